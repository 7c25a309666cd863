// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's item-composer rules without Qt: the output suggested for an input, the start
// paths of the file and folder pickers, the text a folder choice puts into a box, what a launch
// button opens, the help pages and web pages the Help menu opens, and placements in twips.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace braxel::ui {

// The output suggested for a conversion input and the output format: a wildcard input with a
// folder gives that folder + "*." + the extension ("/in/*.tif" -> "/in/*.jpg"); a file input gives
// its text up to its extension's dot + the extension ("/in/a.tif" -> "/in/a.jpg"). nullopt (the
// output box stays) for an input without a "." in its last element, and for a wildcard input
// without a folder.
std::optional<std::string> SuggestOutput(const std::string& input, int32_t outputFormat);

// PickFile's start: folder variables expanded; the folder part when it exists, otherwise the
// nearest existing parent folder followed by the file name; the text itself when none exists.
std::string NearestExistingPath(const std::string& initial);
// PickFolder's start: folder variables expanded, every "*" replaced by "A", one trailing
// separator dropped.
std::string PickFolderStart(const std::string& initial);
// The text of a box after choosing folder F: F + "/" + the format's pattern ("*.*" for -1).
std::string FolderChoiceText(const std::string& folder, int32_t format);

// What a launch button (cmdLaunchOriginal...) does with its box's text.
struct LaunchDecision {
  enum class Kind { kOpenFile, kOpenFolder, kMissing } kind = Kind::kMissing;
  std::string path;  // the file or folder to open, or the expanded text that is missing
};
LaunchDecision DecideLaunch(const std::string& boxText);

// Help topics: the main window's help file entry (1234) and its command-line help (30).
inline constexpr int kHelpTopicContents = 1234;
inline constexpr int kHelpTopicCommandLine = 30;
// The shipped help page of a topic: share/braxel/help/index.html with the anchor "topic-" +
// the number, as a file:// address; "" when the page is not installed.
std::string HelpTopicAddress(int topic);
// ShowHelpTopic: opens the topic's help page; when it is missing, or cannot be opened, the
// fallback address, or the online help home when the fallback is empty. True when something
// was opened.
bool ShowHelpTopic(int topic, const std::string& fallbackAddress);

// The maker's web pages the Help menu opens.
inline constexpr char kOnlineHelpHome[] = "https://www.tarnwell.com/braxel/help/";
inline constexpr char kOnlineCommandLineHelp[] = "https://www.tarnwell.com/braxel/help/command-line.html";
inline constexpr char kRevisionHistoryPage[] = "https://www.tarnwell.com/braxel/revisions.html";
inline constexpr char kProductHomePage[] = "https://www.tarnwell.com/braxel/";
inline constexpr char kMakerHomePage[] = "https://www.tarnwell.com/";
inline constexpr char kMoreToolsPage[] = "https://www.tarnwell.com/tools/";

// Twips (1/1440 inch) and pixels at a logical DPI.
int TwipsToPixels(int32_t twips, double dpi);
int32_t PixelsToTwips(int pixels, double dpi);

}  // namespace braxel::ui

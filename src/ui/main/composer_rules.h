// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's item-composer rules without Qt: the output suggested for an input, the start
// paths of the file and folder pickers, the text a folder choice puts into a box, what a launch
// button opens, the help pages and web pages the Help menu opens, and placements in twips.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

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

// Help topics: the numbers the windows open the shipped help pages with. The table below is the
// one place that says which page and anchor each opens.
inline constexpr int kHelpTopicContents = 1234;   // Help, "&Help File" (F1)
inline constexpr int kHelpTopicCommandLine = 30;  // Help, "Using the &Command Line"
inline constexpr int kHelpTopicOptions = 40;      // the Options window's "&Help"
inline constexpr int kHelpTopicLanguage = 50;     // the Language window's "&Help" (F1)
struct HelpTopic {
  int number = 0;
  std::string_view page;    // a file of share/braxel/help/
  std::string_view anchor;  // an id on that page
};
// Every topic, in number order.
std::span<const HelpTopic> HelpTopics();
// The topic of a number, or nullptr.
const HelpTopic* FindHelpTopic(int topic);
// The shipped help folder: share/braxel/help/ beside the program's folder.
std::string HelpFolder();
// The address of a topic's page and anchor ("file:///usr/share/braxel/help/command-line.html#
// command-line", the path percent-encoded); "" for an unknown topic or a page not installed.
std::string HelpTopicAddress(int topic);
// Opens an address (a file:// page or a web page); false when nothing could be started.
using AddressOpener = std::function<bool(const std::string& address)>;
// ShowHelpTopic: opens the topic's help page with `open`; when the page is missing or cannot be
// opened, the fallback address, or the online help home when the fallback is empty. True when
// something was opened.
bool ShowHelpTopic(int topic, const std::string& fallbackAddress, const AddressOpener& open);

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

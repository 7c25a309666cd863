// SPDX-License-Identifier: GPL-3.0-or-later
// The item-composer rules of the main window.
#include "ui/main/composer_rules.h"

#include <cctype>
#include <cmath>

#include "engine/formats.h"
#include "platform/files.h"
#include "platform/folder_helpers.h"
#include "platform/path.h"
#include "platform/process.h"
#include "platform/text.h"

namespace braxel::ui {

// The name is whatever follows the folder part, and the suggestion replaces its text after the
// last dot. For "/in/a.b.tif" with jpg it keeps "/in/a.b." and gives "/in/a.b.jpg".
std::optional<std::string> SuggestOutput(const std::string& input, int32_t outputFormat) {
  const std::string extension = GetExtensionForFormat(outputFormat);
  const std::string folder = GetFolderPart(input);
  const std::string name = input.substr(folder.size());
  // Only a dot of the last element marks an extension: "/photos.2020/img" has none.
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return std::nullopt;
  if (input.find('*') != std::string::npos) {
    if (folder.empty()) return std::nullopt;
    return folder + "*." + extension;
  }
  return Trim(input.substr(0, folder.size() + dot + 1)) + extension;
}

// When the folder part is empty or exists, the expanded text is returned unchanged. Otherwise
// parents are tried from the longest one down.
std::string NearestExistingPath(const std::string& initial) {
  const std::string expanded = ExpandFolderVariables(initial);
  const std::string folder = GetFolderPart(expanded);
  if (folder.empty() || FolderExists(folder)) return expanded;
  // Walk back to the nearest existing parent and keep the file name.
  for (size_t end = folder.size() - 1; end > 0; --end) {
    // Only cut points just after a separator are tried, so every candidate ends in a separator and
    // FileNameOf can be appended directly. A single leading separator is still tried when end
    // reaches 1.
    if (folder[end - 1] != kPathSeparator) continue;
    const std::string candidate = folder.substr(0, end);
    if (FolderExists(candidate)) return candidate + FileNameOf(expanded);
  }
  return expanded;
}

std::string PickFolderStart(const std::string& initial) {
  // Replacing each "*" with "A" turns a wildcard box text into a plain path that a folder picker
  // can start from.
  std::string start = ReplaceAll(ExpandFolderVariables(initial), "*", "A");
  return WithoutTrailingSeparator(start);
}

std::string FolderChoiceText(const std::string& folder, int32_t format) {
  return JoinPath(folder, GetExtensionForFormat(format, /*asPattern=*/true));
}

// The existing file is tried first, then its folder part. Only when neither exists does the caller
// get the expanded text back as missing.
LaunchDecision DecideLaunch(const std::string& boxText) {
  const std::string path = ExpandFolderVariables(boxText);
  if (!path.empty() && FileExists(path)) return {LaunchDecision::Kind::kOpenFile, path};
  const std::string folder = GetFolderPart(path);
  if (!folder.empty() && FolderExists(folder)) return {LaunchDecision::Kind::kOpenFolder, folder};
  return {LaunchDecision::Kind::kMissing, path};
}

namespace {

constexpr HelpTopic kHelpTopics[] = {
    {kHelpTopicCommandLine, "command-line.html", "command-line"},
    {kHelpTopicOptions, "options.html", "options"},
    {kHelpTopicLanguage, "languages.html", "language-window"},
    {kHelpTopicContents, "index.html", "contents"},
};

// A path as the path of a file:// address: every byte but letters, digits and "-._~/" as %XX.
std::string PercentEncodedPath(const std::string& path) {
  // Each escaped byte becomes two uppercase hex digits: a space (0x20) gives "%20", and each byte
  // of a multi-byte UTF-8 character is escaped separately.
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char c : path) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace

std::span<const HelpTopic> HelpTopics() { return kHelpTopics; }

// Linear search over the four topics; an unknown number gives nullptr.
const HelpTopic* FindHelpTopic(int topic) {
  for (const HelpTopic& entry : kHelpTopics)
    if (entry.number == topic) return &entry;
  return nullptr;
}

std::string HelpFolder() { return JoinPath(SharedDataFolder(), "help"); }

// An empty result covers both an unknown topic and a page absent from the help folder, and
// ShowHelpTopic then falls back.
std::string HelpTopicAddress(int topic) {
  const HelpTopic* entry = FindHelpTopic(topic);
  if (entry == nullptr) return "";
  const std::string page = JoinPath(HelpFolder(), entry->page);
  if (!FileExists(page)) return "";
  return "file://" + PercentEncodedPath(page) + "#" + std::string(entry->anchor);
}

bool ShowHelpTopic(int topic, const std::string& fallbackAddress, const AddressOpener& open) {
  const std::string page = HelpTopicAddress(topic);
  // The fallback is used both when there is no page and when the opener reports failure for the
  // page.
  if (!page.empty() && open(page)) return true;
  return open(fallbackAddress.empty() ? std::string(kOnlineHelpHome) : fallbackAddress);
}

// 1440 twips make one inch, so 1440 twips at 96 dpi give 96 pixels and 2880 at 144 dpi give 288.
// lround rounds halves away from zero.
int TwipsToPixels(int32_t twips, double dpi) {
  return static_cast<int>(std::lround(static_cast<double>(twips) * dpi / 1440.0));
}

int32_t PixelsToTwips(int pixels, double dpi) {
  // A non-positive dpi gives 0 instead of dividing by it.
  if (dpi <= 0) return 0;
  return static_cast<int32_t>(std::lround(static_cast<double>(pixels) * 1440.0 / dpi));
}

}  // namespace braxel::ui

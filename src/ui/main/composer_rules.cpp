// SPDX-License-Identifier: GPL-3.0-or-later
// The item-composer rules of the main window.
#include "ui/main/composer_rules.h"

#include <cmath>

#include "engine/formats.h"
#include "platform/files.h"
#include "platform/folder_helpers.h"
#include "platform/path.h"
#include "platform/process.h"
#include "platform/text.h"

namespace braxel::ui {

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

std::string NearestExistingPath(const std::string& initial) {
  const std::string expanded = ExpandFolderVariables(initial);
  const std::string folder = GetFolderPart(expanded);
  if (folder.empty() || FolderExists(folder)) return expanded;
  // Walk back to the nearest existing parent and keep the file name.
  for (size_t end = folder.size() - 1; end > 0; --end) {
    if (folder[end - 1] != kPathSeparator) continue;
    const std::string candidate = folder.substr(0, end);
    if (FolderExists(candidate)) return candidate + FileNameOf(expanded);
  }
  return expanded;
}

std::string PickFolderStart(const std::string& initial) {
  std::string start = ReplaceAll(ExpandFolderVariables(initial), "*", "A");
  return WithoutTrailingSeparator(start);
}

std::string FolderChoiceText(const std::string& folder, int32_t format) {
  return JoinPath(folder, GetExtensionForFormat(format, /*asPattern=*/true));
}

LaunchDecision DecideLaunch(const std::string& boxText) {
  const std::string path = ExpandFolderVariables(boxText);
  if (!path.empty() && FileExists(path)) return {LaunchDecision::Kind::kOpenFile, path};
  const std::string folder = GetFolderPart(path);
  if (!folder.empty() && FolderExists(folder)) return {LaunchDecision::Kind::kOpenFolder, folder};
  return {LaunchDecision::Kind::kMissing, path};
}

std::string HelpTopicAddress(int topic) {
  const std::string page = JoinPath(JoinPath(SharedDataFolder(), "help"), "index.html");
  if (!FileExists(page)) return "";
  return "file://" + page + "#topic-" + std::to_string(topic);
}

bool ShowHelpTopic(int topic, const std::string& fallbackAddress) {
  const std::string page = HelpTopicAddress(topic);
  if (!page.empty() && OpenWithDefaultApplication(page)) return true;
  return OpenWithDefaultApplication(fallbackAddress.empty() ? std::string(kOnlineHelpHome) : fallbackAddress);
}

int TwipsToPixels(int32_t twips, double dpi) {
  return static_cast<int>(std::lround(static_cast<double>(twips) * dpi / 1440.0));
}

int32_t PixelsToTwips(int pixels, double dpi) {
  if (dpi <= 0) return 0;
  return static_cast<int32_t>(std::lround(static_cast<double>(pixels) * 1440.0 / dpi));
}

}  // namespace braxel::ui

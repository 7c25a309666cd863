// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/frame_settings.h"

#include "engine/process_state.h"

namespace braxel {
namespace {

// The state and placement keys of a window's section, read over the defaults in `s`.
template <typename Placement>
void ReadPlacement(const SettingsReader& reader, std::string_view section, Placement& s) {
  // The extra arguments bound the values; per the header a state outside 0 to 2 or a size below 1
  // counts as wrong-typed and leaves the default already in `s`, while Left and Top take any
  // integer.
  s.WindowState = reader.Integer(section, "WindowState", s.WindowState, 0, 2);
  s.Left = reader.Integer(section, "Left", s.Left);
  s.Top = reader.Integer(section, "Top", s.Top);
  s.Width = reader.Integer(section, "Width", s.Width, 1);
  s.Height = reader.Integer(section, "Height", s.Height, 1);
}

// Adds WindowState and, in the normal state only, the placement to a section's values.
template <typename Placement>
void AddPlacement(const Placement& s, ProfilePairs& values) {
  // WindowState is always written, whatever its value.
  values.emplace_back("WindowState", std::to_string(s.WindowState));
  // Left, Top, Width and Height are added only when the state is 0, so a minimised or maximised
  // save writes no placement keys.
  if (s.WindowState == 0)
    for (const auto& [key, value] :
         {std::pair{"Left", s.Left}, {"Top", s.Top}, {"Width", s.Width}, {"Height", s.Height}})
      values.emplace_back(key, std::to_string(value));
}

}  // namespace

FrameWindowSettings ReadFrameSettings(const SettingsReader& reader) {
  FrameWindowSettings s;
  ReadPlacement(reader, kFrameSection, s);
  // Kept as text with the default "True", so FirstTimeUser() is true only for exactly that text.
  s.bFirstTimeUser = reader.Text(kFrameSection, "bFirstTimeUser", FrameWindowSettings().bFirstTimeUser);
  return s;
}

FrameWindowSettings ReadFrameIniFile(const std::string& iniFile) {
  return ReadFrameSettings(SettingsReader(iniFile));
}

// For example Top 99500 with WindowState 0 gives true, while the same Top with WindowState 2 gives
// false.
bool FramePlacementNeedsRestore(const FrameWindowSettings& current) {
  return current.WindowState == 0 && current.Top > 99000;
}

bool SaveFrameIniFile(const std::string& iniFile, const FrameWindowSettings& s) {
  // Writes nothing and reports false in a command-line run or when no file name is given.
  if (Process().bCommandLineMode || iniFile.empty()) return false;
  // bFirstTimeUser is placed first, ahead of WindowState and the placement.
  ProfileSectionValues section{kFrameSection, {{"bFirstTimeUser", s.bFirstTimeUser}}};
  AddPlacement(s, section.values);
  // The single section is passed as a one-element span.
  return WriteProfileSections(iniFile, std::span(&section, 1));
}

ImageViewerWindowSettings ReadImageViewerSettings(const SettingsReader& reader) {
  ImageViewerWindowSettings s;
  ReadPlacement(reader, kImageViewerSection, s);
  return s;
}

bool SaveImageViewerSettings(const std::string& iniFile, const ImageViewerWindowSettings& s) {
  // Same guard as the frame window's save.
  if (Process().bCommandLineMode || iniFile.empty()) return false;
  ProfileSectionValues section{kImageViewerSection, {}};
  AddPlacement(s, section.values);
  return WriteProfileSections(iniFile, std::span(&section, 1));
}

}  // namespace braxel

// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/frame_settings.h"

#include "engine/process_state.h"

namespace braxel {

FrameWindowSettings ReadFrameSettings(const SettingsReader& reader) {
  const FrameWindowSettings defaults;
  FrameWindowSettings s;
  s.WindowState = reader.Integer(kFrameSection, "WindowState", defaults.WindowState, 0, 2);
  s.Left = reader.Integer(kFrameSection, "Left", defaults.Left);
  s.Top = reader.Integer(kFrameSection, "Top", defaults.Top);
  s.Width = reader.Integer(kFrameSection, "Width", defaults.Width, 1);
  s.Height = reader.Integer(kFrameSection, "Height", defaults.Height, 1);
  s.bFirstTimeUser = reader.Text(kFrameSection, "bFirstTimeUser", defaults.bFirstTimeUser);
  return s;
}

FrameWindowSettings ReadFrameIniFile(const std::string& iniFile) {
  return ReadFrameSettings(SettingsReader(iniFile));
}

bool FramePlacementNeedsRestore(const FrameWindowSettings& current) {
  return current.WindowState == 0 && current.Top > 99000;
}

bool SaveFrameIniFile(const std::string& iniFile, const FrameWindowSettings& s) {
  if (Process().bCommandLineMode || iniFile.empty()) return false;
  ProfileSectionValues section{
      kFrameSection,
      {{"bFirstTimeUser", s.bFirstTimeUser}, {"WindowState", std::to_string(s.WindowState)}}};
  if (s.WindowState == 0)
    for (const auto& [key, value] :
         {std::pair{"Left", s.Left}, {"Top", s.Top}, {"Width", s.Width}, {"Height", s.Height}})
      section.values.emplace_back(key, std::to_string(value));
  return WriteProfileSections(iniFile, std::span(&section, 1));
}

}  // namespace braxel

// SPDX-License-Identifier: GPL-3.0-or-later
// Window placements without the windows: the frame window's section frmMainMDI (its state and
// placement in twips and the first-start flag, read at start-up and written when the frame
// closes) and the image viewer window's section frmImageViewer (read when it loads, written when
// it closes).
#pragma once

#include <cstdint>
#include <string>

#include "settings/settings_values.h"

namespace braxel {

inline constexpr char kFrameSection[] = "frmMainMDI";

struct FrameWindowSettings {
  int32_t WindowState = 0;  // 0 normal, 1 minimised, 2 maximised
  int32_t Left = 150;
  int32_t Top = 150;
  int32_t Width = 16635;
  int32_t Height = 9750;
  // Kept as read and written back unchanged; true exactly when the text is "True".
  std::string bFirstTimeUser = "True";

  bool FirstTimeUser() const { return bFirstTimeUser == "True"; }
  // The placement applies only in the normal state.
  bool PlacementApplies() const { return WindowState != 1 && WindowState != 2; }
  bool operator==(const FrameWindowSettings&) const = default;
};

// ReadIniFile of the frame window; missing and wrong-typed values give the defaults (a state
// other than 0, 1, 2 or a size below 1 is wrong-typed).
FrameWindowSettings ReadFrameSettings(const SettingsReader& reader);
FrameWindowSettings ReadFrameIniFile(const std::string& iniFile);
// The frame's resize handler: the placement read again when the window's top edge lies beyond
// 99000 twips in the normal state.
bool FramePlacementNeedsRestore(const FrameWindowSettings& current);
// SaveIniFile of the frame window: nothing while bCommandLineMode is set; otherwise one save of
// bFirstTimeUser, WindowState and, only in the normal state, Left, Top, Width and Height.
bool SaveFrameIniFile(const std::string& iniFile, const FrameWindowSettings& settings);

inline constexpr char kImageViewerSection[] = "frmImageViewer";

struct ImageViewerWindowSettings {
  int32_t WindowState = 0;  // 0 normal, 1 minimised, 2 maximised; applied only when not 0
  int32_t Left = 1000;
  int32_t Top = 1000;
  int32_t Width = 6500;
  int32_t Height = 7200;
  bool operator==(const ImageViewerWindowSettings&) const = default;
};
// Missing and wrong-typed values give the defaults, as for the frame window.
ImageViewerWindowSettings ReadImageViewerSettings(const SettingsReader& reader);
// One save of WindowState and, in the normal state only, Left, Top, Width and Height; nothing
// while bCommandLineMode is set.
bool SaveImageViewerSettings(const std::string& iniFile, const ImageViewerWindowSettings& settings);

}  // namespace braxel

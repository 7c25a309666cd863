// SPDX-License-Identifier: GPL-3.0-or-later
// frmMainMDI: the frame window of the desktop program. It owns the status bar sbMain with its
// eleven panels, its placement in the settings file (section frmMainMDI) and the program's
// lifetime, and shows the main window frmMain as its only, maximised child. Its own menu bar
// (File, Exit) shows only while no main window is shown.
#pragma once

#include <QLabel>
#include <QMainWindow>
#include <array>

#include "settings/frame_settings.h"

namespace braxel::ui {

class FrmMain;

class FrmMainMDI : public QMainWindow {
  Q_OBJECT
 public:
  explicit FrmMainMDI(QWidget* parent = nullptr);

  FrmMain* main() const { return main_; }
  const FrameWindowSettings& placement() const { return settings_; }

  // ShowMainWindow: the frame made visible in its stored state; the stored placement applies in
  // the normal state only.
  void ShowMainWindow();

  // The status bar panel n (1 to 11).
  QLabel* Panel(int n) const;

 protected:
  // Exit: during a run the run is paused and the window closes after the file in hand. Otherwise
  // the frame writes its section, then the main window unloads (ask to save, its section).
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  void ShowPanels();
  void CaptionChanged(const QString& caption);
  FrameWindowSettings CurrentPlacement() const;

  FrameWindowSettings settings_;
  FrmMain* main_ = nullptr;
  std::array<QLabel*, 12> panels_{};
  QLabel* progressPicture_ = nullptr;
  bool unloaded_ = false;
};

}  // namespace braxel::ui

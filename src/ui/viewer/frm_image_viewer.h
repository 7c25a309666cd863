// SPDX-License-Identifier: GPL-3.0-or-later
// frmImageViewer: the modal image viewer window. It browses a history list of paths, shows any
// picture file frame by frame, saves the shown frame in another format ("Save image to
// file...") and hands a chosen file back to its caller through the list (Apply).
#pragma once

#include <QDialog>
#include <memory>
#include <string>

#include "imaging/core/image.h"
#include "imaging/image_file.h"
#include "settings/mru.h"

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QScrollBar;
class QStatusBar;

namespace braxel::ui {

class ImageView;

class FrmImageViewer : public QDialog {
  Q_OBJECT
 public:
  // Load: the placement of section frmImageViewer of the settings file.
  explicit FrmImageViewer(QWidget* parent = nullptr);
  ~FrmImageViewer() override;

  // Setup: fills the window from the history list, shows the file of its newest entry and shows
  // the window modally; returns when it closes. The caller sets the caption before. Apply adds
  // the path box's text to `list` as its newest entry; Cancel leaves the list alone.
  void Setup(const std::string& name, clsMRU& list);
  // Setup without the modal loop: the window is filled and shown (tests drive it from here).
  void Prepare(const std::string& name, clsMRU& list);

  // The frame count of the shown file (-1 while a file is being chosen) and the decoded frame.
  int FrameCount() const { return frames_; }
  const std::shared_ptr<const imaging::Image>& Shown() const { return shown_; }
  const std::string& RememberedPath() const { return remembered_; }

  // Controls (objectNames as the window names them).
  QComboBox* cbFile;
  QPushButton* cmdGetFilePath;
  QLabel* picSelectSourceFile;
  ImageView* ImageView1;
  QFrame* frameTools;
  QFrame* framePicNav;
  QLabel* Label1;
  QScrollBar* HScrollFrame;
  QPushButton* CommandSave;
  QPushButton* cmdApply;
  QPushButton* cmdCancel;
  QStatusBar* sbStatus;
  QLabel* sbStatusPanel1;
  QLabel* sbStatusPanel2;

 public slots:
  void done(int result) override;

 private:
  void ShowFile();
  void ShowFrame();
  void ClearView();
  void FileBoxChanged();
  void ChooseFile();
  void SaveImage();
  void Apply();
  std::string BoxPath() const;

  clsMRU* list_ = nullptr;
  bool settingUp_ = false;
  int frames_ = -1;
  std::shared_ptr<const imaging::Image> shown_;
  std::string remembered_;
  imaging::ImageFile imageFile_;
};

}  // namespace braxel::ui

// SPDX-License-Identifier: GPL-3.0-or-later
// frmOptions: the Options window. It edits the run options of the main window's session
// (skip processed files, delete or move the inputs, keep time stamps, autodetect on failure, the
// log file) and the viewer's automatic loading, through OptionsModel. Nothing reaches the main
// window except through Apply; Cancel, Escape and the window's close button change nothing.
#pragma once

#include <QDialog>

#include "engine/session.h"
#include "settings/options_model.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace braxel::ui {

// The main window's members the Options window reads and writes.
struct OptionsMother {
  Session& session;       // the run options
  bool& bAutoLoadImages;  // the viewer's automatic loading
};

class FrmOptions : public QDialog {
  Q_OBJECT
 public:
  // Loads the controls from `frmMother`, which must outlive the window.
  explicit FrmOptions(OptionsMother frmMother, QWidget* parent = nullptr);

  OptionsMother frmMother;

  QCheckBox* cbSkipProcessedFiles;
  QCheckBox* cbDeleteAfterProcessing;
  QLabel* Label6;
  QCheckBox* cbUseOriginalTimeStamps;
  QCheckBox* cbMoveAfterProcessing;
  QLineEdit* txtMoveToFolder;
  QPushButton* cmdSelectMoveFolder;
  QCheckBox* cbAutoLoadImages;
  QCheckBox* cbTryAutodetectIfFailed;
  QLineEdit* txtLogFile;
  QPushButton* cmdSelectScheduledJobFile;
  QPushButton* cmdApply;
  QPushButton* cmdCancel;
  QPushButton* cmdHelpRegularExpression;

 private:
  // The controls from the model, without running their click behaviour again.
  void ShowModel();
  // The text boxes into the model.
  void TakeTexts();
  void cmdApply_Click();

  OptionsModel model_;
};

// Opens the Options window modally over `owner`; true when Apply closed it.
bool ShowOptions(QWidget* owner, OptionsMother frmMother);

}  // namespace braxel::ui

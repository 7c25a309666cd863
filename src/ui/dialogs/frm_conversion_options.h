// SPDX-License-Identifier: GPL-3.0-or-later
// frmConversionOptions: the dialog that edits the conversion options text (TIFF pages,
// compression and appending, JPEG quality, the seven image tags).
//
// The opener sets sDataTransfer, calls Setup and shows the dialog modally; after it closes
// sDataTransfer holds the edited text (Done) or the text it was opened with (Cancel, Escape, the
// window's close button). Values the controls cannot show (a compression code outside 0 to 4, a
// quality outside 0 to 100) are kept as they are unless the user picks another value.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "engine/conversion_options.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTabWidget;

namespace braxel::ui {

class FrmConversionOptions : public QDialog {
  Q_OBJECT
 public:
  // `openOptions` opens the general options window (the "Options" button); without it the
  // button is hidden.
  explicit FrmConversionOptions(QWidget* parent = nullptr,
                                std::function<void(QWidget* owner)> openOptions = nullptr);

  // The options text in and out.
  std::string sDataTransfer;
  // Fills the controls from sDataTransfer.
  void Setup();

  QTabWidget* SSTab1;
  QLineEdit* txtTiffPagesToDo;
  QRadioButton* rbTiffCompressionMethod[5];
  QCheckBox* cbTiffAppendTo;
  QScrollBar* HScrollValue;
  QLabel* LabelValue;
  QLineEdit* txtTitle;
  QLineEdit* txtDescription;
  QLineEdit* txtDate;
  QLineEdit* txtAuthor;
  QLineEdit* txtCopyright;
  QLineEdit* txtEquipmentModel;
  QLineEdit* txtEquipmentType;
  QPushButton* cmdDone;
  QPushButton* cmdCancel;
  QPushButton* cmdOptions;

 private:
  void cmdDone_Click();
  void SelectNextTab(int step);

  ConversionOptions opened_;
  bool qualityChosen_ = false;
  std::function<void(QWidget*)> openOptions_;
};

// The main window's "Options" button of the conversion panel: shows the dialog over `owner`
// with `sImageConversionOptions`; true when the text changed (then it holds the new text).
bool EditConversionOptions(QWidget* owner, std::string& sImageConversionOptions,
                           std::function<void(QWidget* owner)> openOptions = nullptr);

}  // namespace braxel::ui

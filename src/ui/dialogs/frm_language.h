// SPDX-License-Identifier: GPL-3.0-or-later
// frmLanguage: the language dialog. It only collects the choice: the language list comes from
// FillLanguageList, and the caller reads Language and sFontName after it closes (both empty
// after Cancel, Escape or the window's close button). ChooseLanguage is the main window's menu
// entry: the choice is stored and applied at once, and every open window is translated anew.
#pragma once

#include <QDialog>
#include <string>

#include "i18n/translator.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace braxel::ui {

class FrmLanguage : public QDialog {
  Q_OBJECT
 public:
  explicit FrmLanguage(QWidget* parent = nullptr);

  // Fills List1 and the Edit button's state from the list.
  void Setup(const LanguageList& list);

  std::string Language;
  std::string sFontName;

  QLabel* Label1;
  QListWidget* List1;
  QPushButton* cmdDone;
  QPushButton* cmdCancel;
  QPushButton* cmdEditLanguageFile;
  QPushButton* cmdSelectFont;
  QPushButton* cmdHelpLanguage;

 protected:
  void reject() override;

 private:
  void cmdDone_Click();
  std::string SelectedLanguage() const;
};

// The dialog behind SelectLanguage.
class WidgetLanguageDialog : public LanguageDialog {
 public:
  explicit WidgetLanguageDialog(QWidget* owner) : owner_(owner) {}
  LanguageChoice Show(const LanguageList& list) override;

 private:
  QWidget* owner_;
};

// The menu entry "Lan&guage": the dialog over `owner`; a new language or font is stored, its
// language file loaded and every open window translated again. True when something changed.
bool ChooseLanguage(QWidget* owner);

}  // namespace braxel::ui

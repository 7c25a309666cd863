// SPDX-License-Identifier: GPL-3.0-or-later
// The small windows: frmPleaseWait (shown during start-up), frmTypeMatchNotification (the
// continue-or-cancel notice of a file-type mismatch) and frmPromptWithDisableOption (a prompt
// whose text the caller sets), both of the latter with "Never show this message again".
#pragma once

#include <QDialog>
#include <memory>
#include <string>

#include "settings/main_settings.h"
#include "settings/privacy_mode.h"

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

namespace braxel::ui {

class FrmPleaseWait : public QDialog {
  Q_OBJECT
 public:
  explicit FrmPleaseWait(QWidget* parent = nullptr);

  QLabel* picTarnwellLogo;
  QFrame* Line1;
  QLabel* lblHeader;
  QLabel* lblLine1;
  QLabel* lblLine2;
};

// The start-up's please-wait window: "Braxel!" with the version line ("V" major "." minor
// revision) and the maker, shown at once and centred; the caller hides it when the frame window
// is up.
std::unique_ptr<FrmPleaseWait> ShowPleaseWait();
// "V16.112" for version 16.1, revision 12.
std::string VersionLine(int major, int minor, int revision);

// The type-mismatch notice. Clicking the check box inverts bDontShowFileMismatchAgain;
// Continue sets bContinueWithMismatchedTypes and closes; Cancel, Escape and the window's close
// button clear it and close.
class FrmTypeMatchNotification : public QDialog {
  Q_OBJECT
 public:
  explicit FrmTypeMatchNotification(QWidget* parent = nullptr);

  bool bDontShowFileMismatchAgain = false;
  bool bContinueWithMismatchedTypes = false;

  QLabel* Label1;
  QCheckBox* chkDontShowAgain;
  QPushButton* cmdContinue;
  QPushButton* cmdCancel;

 protected:
  void showEvent(QShowEvent* event) override;
};

// The item check's question: shows the notice over `owner` and stores the do-not-show-again
// choice in `settings` (and the process's switch the item checks read). True to continue.
bool ConfirmTypeMismatch(QWidget* owner, MainWindowSettings& settings);

// A prompt with "Never show this message again". The caller sets the caption, the text of
// lblNotification and whether cmdCancel shows, shows it modally and reads the two members.
// Continue sets bClickedContinue; Cancel, Escape (on release) and the close button leave it
// false.
class FrmPromptWithDisableOption : public QDialog {
  Q_OBJECT
 public:
  explicit FrmPromptWithDisableOption(QWidget* parent = nullptr);

  bool bClickedCheckBox = false;
  bool bClickedContinue = false;

  QLabel* lblNotification;
  QCheckBox* chkDontShowAgain;
  QPushButton* cmdContinue;
  QPushButton* cmdCancel;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
};

// Shows the prompt modally over `owner` with `caption` and `text`, with the arrow pointer; the
// answer and the check box.
PrivacyPromptAnswer ShowPromptWithDisableOption(QWidget* owner, const std::string& caption,
                                                const std::string& text, bool showCancel);
// The privacy-mode explanation before privacy mode is switched on, with Cancel.
PrivacyPromptAnswer AskPrivacyPrompt(QWidget* owner, const PrivacyPrompt& prompt);

}  // namespace braxel::ui

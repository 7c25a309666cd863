// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/small_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include "cli/version.h"
#include "engine/item_checks.h"
#include "engine/translate.h"
#include "platform/text.h"
#include "ui/common/center_form.h"
#include "ui/common/form_controls.h"
#include "ui/common/translate_form.h"

namespace braxel::ui {
namespace {

// The maker's logo: a blue tile with the product's initial.
QPixmap TarnwellLogo() {
  // Draws a 72 by 72 picture on a transparent ground: a rounded tile inset by 2 pixels, filled
  // with a gradient from the top-left to the bottom-right corner, and a bold white letter centred
  // on it.
  QPixmap logo(72, 72);
  logo.fill(Qt::transparent);
  QPainter painter(&logo);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient gradient(0, 0, 72, 72);
  gradient.setColorAt(0, QColor(0x3a, 0x7b, 0xd5));
  gradient.setColorAt(1, QColor(0x1b, 0x3f, 0x7a));
  QPainterPath tile;
  tile.addRoundedRect(QRectF(2, 2, 68, 68), 14, 14);
  painter.fillPath(tile, gradient);
  QFont font = painter.font();
  font.setBold(true);
  font.setPixelSize(44);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRect(0, 0, 72, 72), Qt::AlignCenter, "B");
  return logo;
}

// The row under a notice: "Never show this message again", then Continue and Cancel.
QHBoxLayout* NewNeverShowAgainRow(QDialog* window, QCheckBox*& chkDontShowAgain,
                                  QPushButton*& cmdContinue, QPushButton*& cmdCancel) {
  // Continue is the default button, so Enter continues. Escape goes to reject.
  chkDontShowAgain =
      NewCheckBox(window, "chkDontShowAgain", TranslatableText("Never show this message again"));
  cmdContinue = NewButton(window, "cmdContinue", TranslatableText("&Continue"));
  cmdCancel = NewButton(window, "cmdCancel", TranslatableText("Ca&ncel"));
  cmdContinue->setDefault(true);
  auto* row = new QHBoxLayout;
  row->addWidget(chkDontShowAgain);
  row->addStretch();
  row->addWidget(cmdContinue);
  row->addWidget(cmdCancel);
  return row;
}

}  // namespace

// The splash screen flag gives a window with no title bar or frame, so the title set here is not
// drawn by it.
FrmPleaseWait::FrmPleaseWait(QWidget* parent) : QDialog(parent, Qt::SplashScreen) {
  setObjectName("frmPleaseWait");
  setWindowTitle(TranslatableText("Braxel"));
  auto* frame = new QFrame(this);
  frame->setObjectName("Frame1");
  frame->setFrameShape(QFrame::StyledPanel);
  picTarnwellLogo = new QLabel(frame);
  picTarnwellLogo->setObjectName("picTarnwellLogo");
  picTarnwellLogo->setPixmap(TarnwellLogo());
  Line1 = new QFrame(frame);
  Line1->setObjectName("Line1");
  Line1->setFrameShape(QFrame::HLine);
  Line1->setFrameShadow(QFrame::Sunken);
  lblHeader = NewLabel(frame, "lblHeader", TranslatableText("Please wait while updating."));
  QFont headerFont = lblHeader->font();
  headerFont.setBold(true);
  // The header is made bold and half as large again as the label's own point size.
  headerFont.setPointSizeF(headerFont.pointSizeF() * 1.5);
  lblHeader->setFont(headerFont);
  lblLine1 = NewLabel(frame, "lblLine1", "");
  lblLine2 = NewLabel(frame, "lblLine2", "");
  SetTag(lblLine1, kTranslateFalse);
  SetTag(lblLine2, kTranslateFalse);

  auto* texts = new QVBoxLayout;
  texts->addWidget(lblHeader);
  texts->addWidget(Line1);
  texts->addWidget(lblLine1);
  texts->addWidget(lblLine2);
  texts->addStretch();
  auto* frameLayout = new QHBoxLayout(frame);
  frameLayout->setContentsMargins(18, 18, 24, 18);
  frameLayout->setSpacing(18);
  frameLayout->addWidget(picTarnwellLogo, 0, Qt::AlignTop);
  frameLayout->addLayout(texts, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(frame);
  setMinimumWidth(320);
  // Translated only after every label exists. The two information lines start empty and are filled
  // by ShowPleaseWait.
  TranslateForm(this);
}

// Major is followed by a dot, and minor and revision are written back to back. For example,
// VersionLine(2, 1, 3) gives "V2.13".
std::string VersionLine(int major, int minor, int revision) {
  return "V" + std::to_string(major) + "." + std::to_string(minor) + std::to_string(revision);
}

// The header set in the constructor is replaced with the translated title. processEvents lets the
// window paint before the caller starts its long work. The window lasts as long as the caller
// keeps the returned pointer.
std::unique_ptr<FrmPleaseWait> ShowPleaseWait() {
  auto window = std::make_unique<FrmPleaseWait>();
  window->lblHeader->setText(Q(Translate("Braxel!")));
  window->lblLine1->setText(Q(VersionLine(kVersionMajor, kVersionMinor, kVersionRevision)));
  window->lblLine2->setText(QStringLiteral("Tarnwell, Inc."));
  CenterFormInWorkArea(window.get());
  window->show();
  QApplication::processEvents();
  return window;
}

// A modal notice whose answer lives in bContinueWithMismatchedTypes and whose check box lives in
// bDontShowFileMismatchAgain.
FrmTypeMatchNotification::FrmTypeMatchNotification(QWidget* parent) : QDialog(parent) {
  setObjectName("frmTypeMatchNotification");
  setWindowTitle(TranslatableText("File Type Mismatch"));
  setModal(true);
  Label1 =
      NewLabel(this, "Label1",
               TranslatableText("'Input File Format' and 'Input File' extension do not match.  "
                                "For example, you may have chosen JPG for the file format, but "
                                "specified \".BMP\" for the Input File extension.  Do you want "
                                "to continue?"));
  Label1->setWordWrap(true);
  QHBoxLayout* buttons = NewNeverShowAgainRow(this, chkDontShowAgain, cmdContinue, cmdCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addLayout(buttons);
  setMinimumWidth(460);

  // Each click flips the stored flag. showEvent sets the box from the same flag, so the flag and
  // the tick stay in step.
  connect(chkDontShowAgain, &QCheckBox::clicked, this,
          [this] { bDontShowFileMismatchAgain = !bDontShowFileMismatchAgain; });
  // The flag is set before accept, so it is true by the time exec returns.
  connect(cmdContinue, &QPushButton::clicked, this, [this] {
    bContinueWithMismatchedTypes = true;
    accept();
  });
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Cancel, Escape and the close button all answer "do not continue".
  connect(this, &QDialog::rejected, this, [this] { bContinueWithMismatchedTypes = false; });
  TranslateForm(this);
}

// A shown notice starts at "do not continue", so an answer left over from an earlier showing never
// carries over.
void FrmTypeMatchNotification::showEvent(QShowEvent* event) {
  // Each showing asks anew; the box shows the stored choice.
  bContinueWithMismatchedTypes = false;
  chkDontShowAgain->setChecked(bDontShowFileMismatchAgain);
  QDialog::showEvent(event);
}

// The stored choice goes in and is written back whatever the answer. The function returns true
// only when Continue closed the notice.
bool ConfirmTypeMismatch(QWidget* owner, MainWindowSettings& settings) {
  FrmTypeMatchNotification notice(owner);
  notice.bDontShowFileMismatchAgain = settings.bDontShowFileMismatchAgain;
  notice.exec();
  settings.bDontShowFileMismatchAgain = notice.bDontShowFileMismatchAgain;
  SetTypeMismatchNoticeOff(notice.bDontShowFileMismatchAgain);
  return notice.bContinueWithMismatchedTypes;
}

FrmPromptWithDisableOption::FrmPromptWithDisableOption(QWidget* parent) : QDialog(parent) {
  setObjectName("frmPromptWithDisableOption");
  setModal(true);
  lblNotification = NewLabel(this, "lblNotification", "");
  lblNotification->setWordWrap(true);
  lblNotification->setMinimumWidth(420);
  // The caller's text arrives translated.
  SetTag(lblNotification, kTranslateFalse);
  QHBoxLayout* buttons = NewNeverShowAgainRow(this, chkDontShowAgain, cmdContinue, cmdCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblNotification);
  layout->addSpacing(8);
  layout->addLayout(buttons);

  // Holds the box's tick state after the last click, so ticking and then unticking it leaves
  // false.
  connect(chkDontShowAgain, &QCheckBox::clicked, this,
          [this](bool ticked) { bClickedCheckBox = ticked; });
  connect(cmdContinue, &QPushButton::clicked, this, [this] {
    bClickedContinue = true;
    accept();
  });
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
  TranslateForm(this);
}

void FrmPromptWithDisableOption::keyPressEvent(QKeyEvent* event) {
  // Escape acts when released, so the release of a key that closed another window does not
  // reach this one as a press.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// A held Escape sends auto-repeated releases, and only the real release closes the prompt, as
// Cancel would.
void FrmPromptWithDisableOption::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && !event->isAutoRepeat()) {
    event->accept();
    reject();
    return;
  }
  QDialog::keyReleaseEvent(event);
}

// With showCancel false, only Continue counts as yes. Escape and the close button still close the
// prompt with bClickedContinue left unset by any click. setOverrideCursor and
// restoreOverrideCursor come in pairs around exec, so the busy pointer comes back afterwards.
PrivacyPromptAnswer ShowPromptWithDisableOption(QWidget* owner, const std::string& caption,
                                                const std::string& text, bool showCancel) {
  // The arrow pointer while the prompt shows, whatever pointer a busy window set.
  QApplication::setOverrideCursor(Qt::ArrowCursor);
  FrmPromptWithDisableOption prompt(owner);
  prompt.setWindowTitle(Q(caption));
  prompt.lblNotification->setText(Q(text));
  prompt.cmdCancel->setVisible(showCancel);
  prompt.exec();
  QApplication::restoreOverrideCursor();
  return {prompt.bClickedContinue, prompt.bClickedCheckBox};
}

// The privacy prompt always offers Cancel.
PrivacyPromptAnswer AskPrivacyPrompt(QWidget* owner, const PrivacyPrompt& prompt) {
  return ShowPromptWithDisableOption(owner, prompt.caption, prompt.text, true);
}

}  // namespace braxel::ui

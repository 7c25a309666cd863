// SPDX-License-Identifier: GPL-3.0-or-later
// The please-wait window, the type-mismatch notice and the prompt with "Never show this message
// again".
#include "ui/dialogs/small_dialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "engine/item_checks.h"
#include "ui/dialogs/dialog_test_support.h"

namespace braxel {
namespace {

using ui::FrmPromptWithDisableOption;
using ui::FrmTypeMatchNotification;

class SmallDialogsTest : public test::WindowTest {};

TEST_F(SmallDialogsTest, PleaseWaitShowsTheProductVersionAndMaker) {
  // The line is "V" + major + "." + minor + revision: 16, 1, 12 gives "V16." + "1" + "12" =
  // "V16.112", and 1, 0, 0 gives "V1.00".
  EXPECT_EQ(ui::VersionLine(16, 1, 12), "V16.112");
  EXPECT_EQ(ui::VersionLine(1, 0, 0), "V1.00");
  // ShowPleaseWait returns the window already shown.
  const auto window = ui::ShowPleaseWait();
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->objectName(), "frmPleaseWait");
  EXPECT_EQ(window->lblHeader->text(), "Braxel!");
  EXPECT_TRUE(window->lblLine1->text().startsWith("V"));
  // The second line and the logo are fixed content of the window.
  EXPECT_EQ(window->lblLine2->text(), "Tarnwell, Inc.");
  EXPECT_FALSE(window->picTarnwellLogo->pixmap().isNull());
}

TEST_F(SmallDialogsTest, PleaseWaitIsTranslatedOnLoad) {
  // The dictionary holds only the header text, and the constructor translates it before any show.
  test::UseDictionary("German",
                      {{"Please wait while updating.", "Bitte warten, es wird aktualisiert."}});
  ui::FrmPleaseWait window;
  EXPECT_EQ(window.lblHeader->text(), "Bitte warten, es wird aktualisiert.");
}

TEST_F(SmallDialogsTest, PromptRecordsTheBoxAndHowItWasClosed) {
  struct Case {
    const char* name;
    int boxClicks;
    bool viaContinue;
    bool expectedBox;
  };
  // Each case sets how many times the box is clicked and which button closes the prompt; the box
  // state is kept even when Cancel is used.
  for (const Case& c :
       {Case{"ticked and unticked, Continue", 2, true, false},
        Case{"ticked, Continue", 1, true, true}, Case{"ticked, Cancel", 1, false, true}}) {
    FrmPromptWithDisableOption prompt;
    prompt.show();
    // An even number of clicks leaves the box unticked.
    for (int i = 0; i < c.boxClicks; ++i)
      QTest::mouseClick(prompt.chkDontShowAgain, Qt::LeftButton);
    (c.viaContinue ? prompt.cmdContinue : prompt.cmdCancel)->click();
    EXPECT_FALSE(prompt.isVisible()) << c.name;
    EXPECT_EQ(prompt.bClickedCheckBox, c.expectedBox) << c.name;
    EXPECT_EQ(prompt.bClickedContinue, c.viaContinue) << c.name;
  }
}

TEST_F(SmallDialogsTest, PromptEscapeActsOnReleaseAndCountsAsCancel) {
  FrmPromptWithDisableOption prompt;
  prompt.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&prompt));
  // A key press alone leaves the prompt open, because it acts only on the release.
  QTest::keyPress(&prompt, Qt::Key_Escape);
  EXPECT_TRUE(prompt.isVisible()) << "a press alone does nothing";
  QTest::keyRelease(&prompt, Qt::Key_Escape);
  EXPECT_FALSE(prompt.isVisible());
  // Escape counts as Cancel, so bClickedContinue stays false.
  EXPECT_FALSE(prompt.bClickedContinue);

  FrmPromptWithDisableOption closed;
  closed.show();
  // Closing the window also counts as not continuing.
  closed.close();
  EXPECT_FALSE(closed.bClickedContinue);
}

TEST_F(SmallDialogsTest, PrivacyPromptShowsTheCallersTextsAndCancel) {
  // AskPrivacyPrompt returns only after the prompt closes, so the callback makes the choices.
  auto ran = test::WhenShown("frmPromptWithDisableOption", [](QWidget* window) {
    auto* prompt = static_cast<FrmPromptWithDisableOption*>(window);
    EXPECT_EQ(prompt->windowTitle(), "Privacy Mode - Beta");
    EXPECT_TRUE(prompt->lblNotification->text().startsWith("Enable Privacy Mode to: \r\n1. "));
    EXPECT_TRUE(prompt->cmdCancel->isVisible());
    prompt->chkDontShowAgain->click();
    prompt->cmdCancel->click();
  });
  // The answer carries the button used and the box state separately, so Cancel with the box ticked
  // gives continued false and neverShowAgain true.
  const PrivacyPromptAnswer answer = ui::AskPrivacyPrompt(nullptr, PrivacyPromptTexts());
  EXPECT_TRUE(*ran);
  EXPECT_FALSE(answer.continued);
  EXPECT_TRUE(answer.neverShowAgain);

  ran = test::WhenShown("frmPromptWithDisableOption", [](QWidget* window) {
    auto* prompt = static_cast<FrmPromptWithDisableOption*>(window);
    // When false is passed as the last argument, Cancel is hidden and Continue is the only way on.
    EXPECT_FALSE(prompt->cmdCancel->isVisible());
    prompt->cmdContinue->click();
  });
  const PrivacyPromptAnswer shell =
      ui::ShowPromptWithDisableOption(nullptr, "Change Options", "text", false);
  EXPECT_TRUE(*ran);
  EXPECT_TRUE(shell.continued);
  EXPECT_FALSE(shell.neverShowAgain);
}

TEST_F(SmallDialogsTest, TypeMismatchBoxInvertsTheStoredChoice) {
  FrmTypeMatchNotification notice;
  notice.bDontShowFileMismatchAgain = false;
  notice.show();
  // Each click flips bDontShowFileMismatchAgain.
  notice.chkDontShowAgain->click();
  EXPECT_TRUE(notice.bDontShowFileMismatchAgain);
  notice.chkDontShowAgain->click();
  EXPECT_FALSE(notice.bDontShowFileMismatchAgain);
  notice.cmdContinue->click();
  // Continue sets the answer to continue.
  EXPECT_TRUE(notice.bContinueWithMismatchedTypes);

  // A later showing asks anew: closing it is no answer to continue.
  notice.show();
  // Showing the notice again resets the answer to false, so an old Continue does not carry over.
  EXPECT_FALSE(notice.bContinueWithMismatchedTypes);
  notice.close();
  EXPECT_FALSE(notice.bContinueWithMismatchedTypes);
}

TEST_F(SmallDialogsTest, ConfirmTypeMismatchStoresTheChoiceEvenOnCancel) {
  MainWindowSettings settings;
  auto ran = test::WhenShown("frmTypeMatchNotification", [](QWidget* window) {
    auto* notice = static_cast<FrmTypeMatchNotification*>(window);
    EXPECT_EQ(notice->windowTitle(), "File Type Mismatch");
    notice->chkDontShowAgain->click();
    notice->cmdCancel->click();
  });
  // Cancel makes the call return false, but the ticked box is still written to settings, and
  // TypeMismatchNoticeOff reports it.
  EXPECT_FALSE(ui::ConfirmTypeMismatch(nullptr, settings));
  EXPECT_TRUE(*ran);
  EXPECT_TRUE(settings.bDontShowFileMismatchAgain);
  EXPECT_TRUE(TypeMismatchNoticeOff());

  // The box opens matching the setting, so resetting the setting gives an unticked box.
  settings.bDontShowFileMismatchAgain = false;
  ran = test::WhenShown("frmTypeMatchNotification", [](QWidget* window) {
    auto* notice = static_cast<FrmTypeMatchNotification*>(window);
    EXPECT_FALSE(notice->chkDontShowAgain->isChecked());
    notice->cmdContinue->click();
  });
  EXPECT_TRUE(ui::ConfirmTypeMismatch(nullptr, settings));
  // Continue with the box left unticked keeps the notice on.
  EXPECT_FALSE(settings.bDontShowFileMismatchAgain);
  EXPECT_FALSE(TypeMismatchNoticeOff());
}

}  // namespace
}  // namespace braxel

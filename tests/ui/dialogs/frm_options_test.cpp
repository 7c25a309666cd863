// SPDX-License-Identifier: GPL-3.0-or-later
// frmOptions bound to a session: loading, the exclusive delete and move boxes, the pickers,
// Apply with its two refusals, and Cancel.
#include "ui/dialogs/frm_options.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "ui/dialogs/dialog_test_support.h"
#include "ui/main/composer_rules.h"

namespace braxel {
namespace {

using ui::FrmOptions;

// The fixture owns the session and the auto-load flag that the dialog writes to, so each test
// checks Apply's results directly on these fields.
class FrmOptionsTest : public test::WindowTest {
 protected:
  Session session;
  bool autoLoad = true;
  // Each new window is bound to the same session and flag.
  ui::OptionsMother Mother() { return {session, autoLoad}; }
};

TEST_F(FrmOptionsTest, LoadsTheSessionAndKeepsDeleteAndMoveExclusive) {
  session.bDeleteOriginalFileAfterProcessing = true;
  // Delete and move are both set, so the window has to settle on one of them when it loads.
  session.bMoveOriginalFileAfterProcessing = true;
  session.sMoveFileToFolder = "/moved";
  session.bSkipProcessedFiles = true;
  session.sLogFile = "/logs/run.log";
  FrmOptions window(Mother());
  window.show();
  EXPECT_EQ(window.objectName(), "frmOptions");
  EXPECT_TRUE(window.cbSkipProcessedFiles->isChecked());
  EXPECT_TRUE(window.cbAutoLoadImages->isChecked());
  EXPECT_TRUE(window.cbMoveAfterProcessing->isChecked());
  // When both flags arrive set, move wins and delete is shown unticked.
  EXPECT_FALSE(window.cbDeleteAfterProcessing->isChecked()) << "only move stays ticked";
  EXPECT_EQ(window.txtMoveToFolder->text(), "/moved");
  EXPECT_TRUE(window.txtMoveToFolder->isEnabled());
  EXPECT_EQ(window.txtLogFile->text(), "/logs/run.log");

  // Ticking delete unticks move and disables the folder box and its picker, but keeps the typed
  // folder.
  window.cbDeleteAfterProcessing->click();
  EXPECT_TRUE(window.cbDeleteAfterProcessing->isChecked());
  EXPECT_FALSE(window.cbMoveAfterProcessing->isChecked());
  EXPECT_FALSE(window.txtMoveToFolder->isEnabled());
  EXPECT_FALSE(window.cmdSelectMoveFolder->isEnabled());
  EXPECT_EQ(window.txtMoveToFolder->text(), "/moved") << "the folder text survives";

  // Ticking move again clears delete and re-enables the picker.
  window.cbMoveAfterProcessing->click();
  EXPECT_FALSE(window.cbDeleteAfterProcessing->isChecked());
  EXPECT_TRUE(window.cmdSelectMoveFolder->isEnabled());
}

TEST_F(FrmOptionsTest, ApplyWritesEveryOptionAndCloses) {
  // Both paths exist, so neither of Apply's existence checks refuses them.
  const std::string moveTo = dir.MakeDir("done");
  const std::string log = dir.WriteFile("run.log", "");
  FrmOptions window(Mother());
  window.show();
  window.cbSkipProcessedFiles->click();
  window.cbUseOriginalTimeStamps->click();
  // autoLoad starts true, so this click unticks the box and Apply writes false.
  window.cbAutoLoadImages->click();
  window.cbTryAutodetectIfFailed->click();
  window.cbMoveAfterProcessing->click();
  // The spaces around both paths are trimmed before the paths are checked and stored, so the
  // session gets the bare paths.
  window.txtMoveToFolder->setText(QString::fromStdString("  " + moveTo + " "));
  window.txtLogFile->setText(QString::fromStdString(log + "  "));
  // Apply accepts the dialog, which hides it.
  window.cmdApply->click();
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(window.result(), QDialog::Accepted);
  EXPECT_TRUE(session.bSkipProcessedFiles);
  EXPECT_TRUE(session.bRetainInputFileTimeStamp);
  EXPECT_FALSE(autoLoad);
  EXPECT_TRUE(session.bTryAutodetectIfFailed);
  EXPECT_TRUE(session.bMoveOriginalFileAfterProcessing);
  EXPECT_FALSE(session.bDeleteOriginalFileAfterProcessing);
  EXPECT_EQ(session.sMoveFileToFolder, moveTo);
  EXPECT_EQ(session.sLogFile, log);
  // A successful Apply raises no message.
  EXPECT_TRUE(prompter->shown.empty());
}

TEST_F(FrmOptionsTest, ApplyRefusesAMissingLogFileOrMoveFolderAndFocusesIt) {
  FrmOptions window(Mother());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // This log file does not exist, so Apply refuses before it writes anything.
  window.txtLogFile->setText(QString::fromStdString(dir.Sub("missing.log")));
  window.cbSkipProcessedFiles->click();
  window.cmdApply->click();
  EXPECT_TRUE(window.isVisible());
  ASSERT_EQ(prompter->shown.size(), 1u);
  // The dialog stays open, and the log box gets the focus with all of its text selected for
  // retyping.
  EXPECT_EQ(prompter->shown[0], "|'Log File' does not exist.");
  EXPECT_EQ(QApplication::focusWidget(), window.txtLogFile);
  EXPECT_EQ(window.txtLogFile->selectedText(), window.txtLogFile->text());
  // The skip tick was not written, which shows that the log check runs before the first write.
  EXPECT_FALSE(session.bSkipProcessedFiles) << "nothing written before the log check";

  // A one-character name is not checked; the move folder is, after skip and time stamps.
  window.txtLogFile->setText("x");
  // The one-letter log name passes, so the missing move folder becomes the first refusal.
  window.cbMoveAfterProcessing->click();
  const std::string missing = dir.Sub("nowhere");
  window.txtMoveToFolder->setText(QString::fromStdString(missing));
  window.cmdApply->click();
  EXPECT_TRUE(window.isVisible());
  ASSERT_EQ(prompter->shown.size(), 2u);
  // The folder message puts the path first, then a blank line, then "does not exist.".
  EXPECT_EQ(prompter->shown[1], "|" + missing + "\n\ndoes not exist.");
  EXPECT_EQ(QApplication::focusWidget(), window.txtMoveToFolder);
  // Skip and the time stamp flag are already written when the folder check fails, but neither move
  // nor the log path is.
  EXPECT_TRUE(session.bSkipProcessedFiles);
  EXPECT_FALSE(session.bMoveOriginalFileAfterProcessing);
  EXPECT_EQ(session.sLogFile, "");

  // Move ticked with an empty folder: the box is unticked and Apply succeeds.
  window.txtMoveToFolder->setText("   ");
  // A blank folder with move ticked is not refused: move is unticked, Apply completes and the log
  // name is stored.
  window.cmdApply->click();
  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(session.bMoveOriginalFileAfterProcessing);
  EXPECT_EQ(session.sLogFile, "x");
}

TEST_F(FrmOptionsTest, PickersAndHelp) {
  session.bMoveOriginalFileAfterProcessing = true;
  session.sMoveFileToFolder = "/start";
  FrmOptions window(Mother());
  // Folder picker answers are consumed in order, and the first one, empty, leaves the box as it
  // was, like a cancel.
  desktop->folders = {"", "/chosen"};
  window.cmdSelectMoveFolder->click();
  EXPECT_EQ(window.txtMoveToFolder->text(), "/start") << "a cancelled choice keeps the folder";
  window.cmdSelectMoveFolder->click();
  EXPECT_EQ(window.txtMoveToFolder->text(), "/chosen");
  // Both pickers open at "/start", the second one too, because the cancelled first choice left the
  // box unchanged.
  EXPECT_EQ(desktop->folderStarts, (std::vector<std::string>{"/start", "/start"}));

  desktop->files = {"", "/logs/report.txt"};
  window.txtLogFile->setText("/old.log");
  // The log file picker follows the same pattern: its empty first answer keeps "/old.log".
  window.cmdSelectScheduledJobFile->click();
  EXPECT_EQ(window.txtLogFile->text(), "/old.log");
  window.cmdSelectScheduledJobFile->click();
  EXPECT_EQ(window.txtLogFile->text(), "/logs/report.txt");
  EXPECT_EQ(desktop->fileTitles[0], "Report File Path");
  // The filter pairs each description with its pattern, using "|" as the separator.
  EXPECT_EQ(desktop->filters[0],
            "Log File(*.LOG)|*.LOG|Text Files (*.TXT)|*.TXT|All Files (*.*)|*.*");

  // This button opens the options help page.
  window.cmdHelpRegularExpression->click();
  // The shipped help page on the options (the web page when it is not installed).
  EXPECT_EQ(desktop->urls, (std::vector<std::string>{ui::HelpTopicAddress(ui::kHelpTopicOptions)}));
  EXPECT_NE(desktop->urls[0], "");
  EXPECT_EQ(window.cmdHelpRegularExpression->toolTip(), "Press for help");
}

// Only Apply writes to the session, so every other way out leaves its fields and autoLoad as they
// were loaded.
TEST_F(FrmOptionsTest, CancelEscapeAndCloseChangeNothing) {
  session.sLogFile = "/kept.log";
  enum class How { kCancel, kEscape, kClose };
  for (How how : {How::kCancel, How::kEscape, How::kClose}) {
    FrmOptions window(Mother());
    window.show();
    window.cbSkipProcessedFiles->click();
    window.cbAutoLoadImages->click();
    window.cbDeleteAfterProcessing->click();
    // Clearing the log box would store an empty path if the window wrote it, so the kept path
    // proves no write took place.
    window.txtLogFile->setText("");
    if (how == How::kCancel) window.cmdCancel->click();
    if (how == How::kEscape) QTest::keyClick(window.txtLogFile, Qt::Key_Escape);
    if (how == How::kClose) window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(session.bSkipProcessedFiles);
    EXPECT_FALSE(session.bDeleteOriginalFileAfterProcessing);
    EXPECT_TRUE(autoLoad);
    EXPECT_EQ(session.sLogFile, "/kept.log");
  }
}

}  // namespace
}  // namespace braxel

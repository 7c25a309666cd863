// SPDX-License-Identifier: GPL-3.0-or-later
// frmLanguage: the list, Done, Cancel, the font, editing the file, help; and the menu entry that
// stores a choice and translates the open windows anew.
#include "ui/dialogs/frm_language.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "engine/process_state.h"
#include "platform/profile.h"
#include "ui/common/translate_form.h"
#include "ui/dialogs/dialog_test_support.h"
#include "ui/main/composer_rules.h"

namespace braxel {
namespace {

using ui::FrmLanguage;

class FrmLanguageTest : public test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The fixture points the process's settings file and data folder into the test's temporary
    // directory, so the stored choice and the language files land there and not in a real profile.
    Process().sIniFilePath = dir.Sub("QV_SearchHistory.INI");
    Process().sAppDataFolder = dir.Sub("data/");
    // Language files are looked up in data/Languages under the data folder, and the edit button
    // builds the German file's path there.
    dir.MakeDir("data/Languages");
  }
  void TearDown() override {
    // Both paths are cleared so later tests do not start with this test's directory.
    Process().sIniFilePath.clear();
    Process().sAppDataFolder.clear();
    WindowTest::TearDown();
  }
  // Three names, with row 0 current when the dialog opens, as the first test checks.
  static LanguageList List() { return {{"English", "French", "German"}, 0, false}; }
};

TEST_F(FrmLanguageTest, EditIsOffForEnglishAndDoneTakesTheSelection) {
  FrmLanguage dialog;
  dialog.Setup(List());
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "Language");
  EXPECT_EQ(dialog.List1->count(), 3);
  EXPECT_EQ(dialog.List1->currentRow(), 0);
  // English in row 0 has no file to edit, so the button stays disabled until another row is
  // current.
  EXPECT_FALSE(dialog.cmdEditLanguageFile->isEnabled());
  dialog.List1->setCurrentRow(2);
  EXPECT_TRUE(dialog.cmdEditLanguageFile->isEnabled());
  // Edit asks the desktop to open the current language's file, and for German at row 2 that is its
  // file under data/Languages.
  dialog.cmdEditLanguageFile->click();
  ASSERT_EQ(desktop->opened.size(), 1u);
  EXPECT_EQ(desktop->opened[0], dir.Sub("data/Languages/German-Braxel.txt"));
  dialog.List1->setCurrentRow(0);
  EXPECT_FALSE(dialog.cmdEditLanguageFile->isEnabled());
  dialog.List1->setCurrentRow(1);
  // Done records the current row's name, and because no font was picked sFontName stays empty.
  dialog.cmdDone->click();
  EXPECT_EQ(dialog.Language, "French");
  EXPECT_EQ(dialog.sFontName, "");
}

TEST_F(FrmLanguageTest, DoubleClickIsDoneAndFontComesWithTheLanguage) {
  FrmLanguage dialog;
  dialog.Setup(List());
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  // The font picker takes its answer from this list, which holds one answer, so the second click
  // gets none and counts as cancelled.
  desktop->fonts = {"DejaVu Serif"};
  dialog.cmdSelectFont->click();
  dialog.cmdSelectFont->click();  // cancelled: the first choice stays
  QListWidgetItem* german = dialog.List1->item(2);
  const QPoint at = dialog.List1->visualItemRect(german).center();
  // The single click makes German current first, and the double click then accepts as Done would,
  // hiding the dialog.
  QTest::mouseClick(dialog.List1->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(dialog.List1->viewport(), Qt::LeftButton, {}, at);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.Language, "German");
  EXPECT_EQ(dialog.sFontName, "DejaVu Serif");
}

TEST_F(FrmLanguageTest, CancelEscapeAndCloseReturnNothing) {
  enum class How { kCancel, kEscape, kClose };
  // Each way of leaving must drop both the row and the font chosen earlier, so both results stay
  // empty.
  for (How how : {How::kCancel, How::kEscape, How::kClose}) {
    FrmLanguage dialog;
    dialog.Setup(List());
    dialog.show();
    desktop->fonts = {"DejaVu Serif"};
    dialog.cmdSelectFont->click();
    dialog.List1->setCurrentRow(2);
    if (how == How::kCancel) dialog.cmdCancel->click();
    if (how == How::kEscape) QTest::keyClick(dialog.List1, Qt::Key_Escape);
    if (how == How::kClose) dialog.close();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.Language, "");
    EXPECT_EQ(dialog.sFontName, "");
  }
}

// The shipped help page on languages (the web page when it is not installed).
TEST_F(FrmLanguageTest, HelpButtonAndF1OpenTheLanguagesPage) {
  // The address is resolved first because an empty one would make the url comparison prove
  // nothing.
  const std::string page = ui::HelpTopicAddress(ui::kHelpTopicLanguage);
  ASSERT_NE(page, "");
  FrmLanguage dialog;
  dialog.Setup(List());
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  dialog.cmdHelpLanguage->click();
  // F1 pressed in the list reaches the dialog's help action, so the two routes record the same
  // page twice, in order.
  QTest::keyClick(dialog.List1, Qt::Key_F1);
  EXPECT_EQ(desktop->urls, (std::vector<std::string>{page, page}));
}

TEST_F(FrmLanguageTest, ChoosingALanguageStoresItAndTranslatesTheOpenWindows) {
  // Two pairs, Title to Titel and Language to Sprache, are the texts the checks below look for.
  dir.WriteFile("data/Languages/German-Braxel.txt",
                "\"! German\n\"Title\",\"Titel\"\n\"Language\",\"Sprache\"\n");
  // The test starts in English with an empty dictionary, so the label keeps its own text until
  // German is chosen.
  test::UseDictionary("English", {});
  QWidget window;
  window.setObjectName("someWindow");
  auto* label = new QLabel("Title", &window);
  ui::TranslateForm(&window);
  window.show();

  // ChooseLanguage returns only after its dialog closes, so the clicks are made from this
  // callback, and ran records that it fired.
  auto ran = test::WhenShown("frmLanguage", [](QWidget* shown) {
    auto* dialog = static_cast<FrmLanguage*>(shown);
    // The list holds English plus the single German file written above, so German is row 1.
    EXPECT_EQ(dialog->List1->count(), 2);
    dialog->List1->setCurrentRow(1);
    dialog->cmdDone->click();
  });
  EXPECT_TRUE(ui::ChooseLanguage(&window));
  EXPECT_TRUE(*ran);
  EXPECT_EQ(Translator().sCurrentLanguage, "German");
  EXPECT_EQ(label->text(), "Titel");
  // The choice is written under section Language, key Language_Code, of the settings file.
  EXPECT_EQ(GetProfileString(Process().sIniFilePath, "Language", "Language_Code", "", 128),
            "German");
  EXPECT_TRUE(prompter->shown.empty()) << "no restart note: the choice applies at once";

  // Cancel changes nothing.
  ran = test::WhenShown(
      "frmLanguage", [](QWidget* shown) { static_cast<FrmLanguage*>(shown)->cmdCancel->click(); });
  // Cancel returns false and leaves German current.
  EXPECT_FALSE(ui::ChooseLanguage(&window));
  EXPECT_EQ(Translator().sCurrentLanguage, "German");

  // Back to English.
  ran = test::WhenShown("frmLanguage", [](QWidget* shown) {
    auto* dialog = static_cast<FrmLanguage*>(shown);
    // The dialog's own title now comes through the German dictionary, which shows the earlier
    // choice is still in effect.
    EXPECT_EQ(dialog->windowTitle(), "Sprache");
    dialog->List1->setCurrentRow(0);
    dialog->cmdDone->click();
  });
  EXPECT_TRUE(ui::ChooseLanguage(&window));
  // Once English is chosen again, the label shows its original text.
  EXPECT_EQ(label->text(), "Title");
}

}  // namespace
}  // namespace braxel

// SPDX-License-Identifier: GPL-3.0-or-later
// The dialogs hooked into the main window, end to end on the offscreen platform: options set in
// frmOptions applied to the next run, privacy mode emptying and restoring the history lists, a
// language chosen in frmLanguage translating the main window from the shipped file, the
// conversion options and the type-mismatch notice, and the scheduler window running a real job
// file every two seconds with the frame's caption counting down.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <chrono>
#include <filesystem>

#include "engine/conversion_fixtures.h"
#include "engine/job_run.h"
#include "engine/process_state.h"
#include "i18n/language_file.h"
#include "job/job_test_support.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "ui/dialogs/dialog_test_support.h"
#include "ui/dialogs/frm_conversion_options.h"
#include "ui/dialogs/frm_language.h"
#include "ui/dialogs/frm_options.h"
#include "ui/dialogs/frm_scheduler.h"
#include "ui/dialogs/small_dialogs.h"
#include "ui/main/commands.h"
#include "ui/main/frm_main.h"
#include "ui/main/frm_main_mdi.h"
#include "ui/main/widgets.h"
#include "ui/main/window_dialogs.h"

namespace braxel::ui {
namespace {

using test::WhenShown;

// The fixture owns the frame, so each test builds a fresh main window through Open(). `dialogs`
// points into what Install hooked onto that frame.
class MainWindowDialogs : public test::MainWindowTest {
 protected:
  void TearDown() override {
    // The frame is destroyed before the base teardown. This way its closing and its settings
    // writes happen while the test directory still exists.
    frame.reset();
    // The global flag is cleared so that a value left behind by one test does not carry into the
    // next.
    Process().bIgnoreGuiEvents = false;
    MainWindowTest::TearDown();
  }
  // The frame window with the dialogs hooked in, shown.
  FrmMain& Open() {
    frame = std::make_unique<FrmMainMDI>();
    dialogs = WindowDialogs::Install(*frame);
    frame->ShowMainWindow();
    // Waiting for exposure makes sure later clicks and key presses reach a visible window on the
    // offscreen platform.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    return *frame->main();
  }
  FrmMain& Main() { return *frame->main(); }
  ItemComposer& Composer() { return *Main().composer(); }
  // The ASSERTs make a missing or disabled action fail the test instead of triggering nothing.
  // Because this is a void function, the macros return early.
  void Trigger(const char* name) {
    QAction* action = Main().Action(name);
    ASSERT_NE(action, nullptr) << name;
    ASSERT_TRUE(action->isEnabled()) << name;
    action->trigger();
  }
  // Composes a conversion of `input` into `output` as format `code` and adds it.
  void AddConversion(const std::string& input, const std::string& output, int32_t code) {
    // Radio button 0 chooses the conversion action. The target format is picked by its item data,
    // not its row.
    Composer().rbActionToDo[0]->click();
    SelectData(Composer().cbFileTypeTarget, code);
    SetBoxText(Composer().cbOriginalFile, input);
    // textEdited is emitted by hand because Qt fires it only for user edits. Handlers that listen
    // to it therefore see the path as if it had been typed.
    emit Composer().cbOriginalFile->lineEdit()->textEdited(QString::fromStdString(input));
    SetBoxText(Composer().cbTargetFile, output);
    emit Composer().cbTargetFile->lineEdit()->textEdited(QString::fromStdString(output));
    Main().Button("cmdAdd")->click();
  }

  std::unique_ptr<FrmMainMDI> frame;
  WindowDialogs* dialogs = nullptr;
};

// a.bmp already exists and b.bmp does not. With the option on, the run must leave a.bmp's text
// untouched and create only b.bmp.
TEST_F(MainWindowDialogs, SkipProcessedFilesSetInOptionsSkipsAnExistingOutputInTheNextRun) {
  test::WriteImage(dir.Sub("in/a.png"), 8, 9);
  test::WriteImage(dir.Sub("in/b.png"), 8, 10);
  const std::string existing = dir.WriteFile("out/a.bmp", "kept as it was");
  Open();
  EXPECT_TRUE(Main().Action("mnuOptions")->isEnabled());
  AddConversion(dir.Sub("in/*.png"), dir.Sub("out/*.bmp"), 2);
  ASSERT_EQ(Main().session().fgToDo.Rows(), 3) << testing::PrintToString(prompter->shown);

  // Cancel first: nothing changes.
  auto shown = WhenShown("frmOptions", [](QWidget* window) {
    auto* options = static_cast<FrmOptions*>(window);
    options->cbSkipProcessedFiles->click();
    options->cmdCancel->click();
  });
  Trigger("mnuOptions");
  EXPECT_TRUE(*shown);
  EXPECT_FALSE(Main().session().bSkipProcessedFiles);

  shown = WhenShown("frmOptions", [](QWidget* window) {
    auto* options = static_cast<FrmOptions*>(window);
    EXPECT_FALSE(options->cbSkipProcessedFiles->isChecked());
    options->cbSkipProcessedFiles->click();
    options->cmdApply->click();
  });
  Trigger("mnuOptions");
  EXPECT_TRUE(*shown);
  EXPECT_TRUE(Main().session().bSkipProcessedFiles);

  Trigger("mnuBeginConversionJob");
  EXPECT_EQ(test::ReadWholeFile(existing), "kept as it was");
  EXPECT_TRUE(FileExists(dir.Sub("out/b.bmp")));
  // The option is kept in the settings file when the program ends.
  frame->close();
  EXPECT_EQ(GetProfileString(Process().sIniFilePath, "frmMain", "bSkipProcessedFiles", "", 500),
            "TRUE");
}

TEST_F(MainWindowDialogs, PrivacyModeEmptiesTheHistoryMenusAndRestoresThem) {
  // The two source entries are followed by the MRU_DONE value. The combo lists them newest key
  // first: mruSource2, then mruSource1.
  WriteProfileString(Process().sIniFilePath, "mruSource", "mruSource1", "/pictures/old/*.png");
  WriteProfileString(Process().sIniFilePath, "mruSource", "mruSource2", "/pictures/new/*.png");
  WriteProfileString(Process().sIniFilePath, "mruSource", "mruSource3", "MRU_DONE");
  WriteProfileString(Process().sIniFilePath, "mruFileOpen", "mruFileOpen1", "/jobs/nightly.bxj");
  WriteProfileString(Process().sIniFilePath, "mruFileOpen", "mruFileOpen2", "MRU_DONE");
  const std::string before = test::ReadWholeFile(Process().sIniFilePath);
  Open();
  const auto historyOf = [this] {
    std::vector<std::string> items;
    for (int i = 0; i < Composer().cbOriginalFile->count(); ++i)
      items.push_back(Composer().cbOriginalFile->itemText(i).toStdString());
    return items;
  };
  const auto recentJobs = [this] {
    // History entries are picked out by the mnuMRU( name prefix. Their text carries the "&1 "
    // number prefix.
    std::vector<std::string> entries;
    for (QAction* action : Main().findChild<QMenu*>("mnuFile")->actions())
      if (action->objectName().startsWith("mnuMRU("))
        entries.push_back(action->text().toStdString());
    return entries;
  };
  const std::vector<std::string> stored = {"/pictures/new/*.png", "/pictures/old/*.png"};
  ASSERT_EQ(historyOf(), stored);
  ASSERT_EQ(recentJobs(), std::vector<std::string>{"&1 /jobs/nightly.bxj"});

  // The explanation first; Cancel changes nothing.
  auto shown = WhenShown("frmPromptWithDisableOption", [](QWidget* window) {
    static_cast<FrmPromptWithDisableOption*>(window)->cmdCancel->click();
  });
  Trigger("mnuEnablePrivacyMode");
  EXPECT_TRUE(*shown);
  EXPECT_FALSE(Main().settings().bEnablePrivacyMode);
  EXPECT_EQ(historyOf(), stored);

  shown = WhenShown("frmPromptWithDisableOption", [](QWidget* window) {
    static_cast<FrmPromptWithDisableOption*>(window)->cmdContinue->click();
  });
  Trigger("mnuEnablePrivacyMode");
  EXPECT_TRUE(*shown);
  EXPECT_TRUE(Main().settings().bEnablePrivacyMode);
  EXPECT_TRUE(Main().Action("mnuEnablePrivacyMode")->isChecked());
  EXPECT_TRUE(historyOf().empty());
  EXPECT_TRUE(recentJobs().empty());

  // Paths used meanwhile are not recorded; switching off brings back exactly the stored ones.
  AddConversion("/private/*.png", "/private/out/*.jpg", 1);
  Trigger("mnuEnablePrivacyMode");
  EXPECT_FALSE(Main().settings().bEnablePrivacyMode);
  EXPECT_FALSE(Main().Action("mnuEnablePrivacyMode")->isChecked());
  EXPECT_EQ(historyOf(), stored);
  EXPECT_EQ(recentJobs(), std::vector<std::string>{"&1 /jobs/nightly.bxj"});
  EXPECT_EQ(test::ReadWholeFile(Process().sIniFilePath), before);
}

TEST_F(MainWindowDialogs, GermanChosenInTheLanguageWindowShowsTheMenusInGerman) {
  const std::string german = dir.Sub("data/Languages/German-Braxel.txt");
  // The shipped German file is copied into the test's data folder, so anything the window appends
  // would show up in this copy.
  std::filesystem::copy_file(std::string(BRAXEL_LANGUAGES_DIR) + "/German-Braxel.txt", german);
  const std::string shipped = test::ReadWholeFile(german);
  // The parsed table is the source of every expected German text below.
  const LanguageTable table = ParseLanguageFileContent(shipped, kLanguageFileAnsi);
  Open();
  EXPECT_EQ(Main().findChild<QMenu*>("mnuFile")->title(), "&File");
  // A target format is chosen before the switch, so the test can check that the choice survives
  // the retranslation.
  SelectData(Composer().cbFileTypeTarget, 2);

  auto shown = WhenShown("frmLanguage", [](QWidget* window) {
    auto* dialog = static_cast<FrmLanguage*>(window);
    const auto found = dialog->List1->findItems("German", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    dialog->List1->setCurrentItem(found[0]);
    dialog->cmdDone->click();
  });
  Trigger("mnuLanguage");
  EXPECT_TRUE(*shown);
  EXPECT_EQ(Translator().sCurrentLanguage, "German");
  EXPECT_EQ(GetProfileString(Process().sIniFilePath, "Language", "Language_Code", "", 128),
            "German");

  // Every menu and its entries show the shipped file's translation of their English caption.
  const auto expected = [&table](std::string_view english) {
    const auto found = table.translations.find(std::string(english));
    EXPECT_NE(found, table.translations.end()) << english;
    return found == table.translations.end() ? std::string(english) : found->second;
  };
  const std::pair<const char*, const char*> menus[] = {
      {"mnuFile", "&File"}, {"mnuConversion", "C&onversion"}, {"mnuHelp", "&Help"}};
  for (const auto& [name, english] : menus)
    EXPECT_EQ(Main().findChild<QMenu*>(name)->title().toStdString(), expected(english)) << name;
  EXPECT_EQ(Main().findChild<QMenu*>("mnuFile")->title(), "&Datei");
  int checked = 0;
  // Every command with a caption is checked, except job buttons. The count above 30 guards against
  // the loop silently checking almost nothing.
  for (const CommandControl& control : CommandTable()) {
    if (control.place == Place::kJobButton || control.caption.empty()) continue;
    QAction* action = Main().Action(control.name);
    ASSERT_NE(action, nullptr) << control.name;
    EXPECT_EQ(action->text().toStdString(), expected(control.caption)) << control.name;
    ++checked;
  }
  EXPECT_GT(checked, 30);
  // The window's lists follow, keeping their choice.
  QComboBox* target = Composer().cbFileTypeTarget;
  EXPECT_EQ(SelectedData(target), 2);
  // The visible text is translated, but the item data stays 2. This shows the list keeps its
  // choice while its texts change.
  EXPECT_EQ(target->currentText(), "[2] Windows-Bitmap (*.bmp)");
  // The examples under the path boxes follow too.
  EXPECT_EQ(Main().findChild<QLabel*>("Label7")->text().toStdString(),
            expected("(i.e. \"~/Pictures/Input/*.jpg\"  or \"~/Pictures/Details.bmp\")"));
  EXPECT_EQ(Main().findChild<QLabel*>("Label15")->text().toStdString(),
            expected("(i.e. \"/usr/bin/convert-pictures.sh\")"));
  // Everything the window showed had a translation: nothing was appended to the file.
  EXPECT_EQ(test::ReadWholeFile(german), shipped);

  // And back to English.
  shown = WhenShown("frmLanguage", [](QWidget* window) {
    auto* dialog = static_cast<FrmLanguage*>(window);
    // The dialog's own title is in German while it is open. Row 0 leads back to the English texts,
    // as the checks after it show.
    EXPECT_EQ(dialog->windowTitle(), "Sprache");
    dialog->List1->setCurrentRow(0);
    dialog->cmdDone->click();
  });
  Trigger("mnuLanguage");
  EXPECT_EQ(Main().findChild<QMenu*>("mnuFile")->title(), "&File");
  EXPECT_EQ(Main().Action("mnuNewConversionJob")->text(), "&New Conversion Job");
  EXPECT_EQ(Main().findChild<QLabel*>("Label7")->text(), "(i.e. \"~/Pictures/Input/*.jpg\"  or \"~/Pictures/Details.bmp\")");
}

TEST_F(MainWindowDialogs, ConversionOptionsAndTheTypeMismatchNotice) {
  Open();
  // The options string is kept so that Cancel can be shown to leave it unchanged, even after the
  // slider has moved.
  const std::string opened = Composer().sImageConversionOptions;
  auto shown = WhenShown("frmConversionOptions", [](QWidget* window) {
    auto* dialog = static_cast<FrmConversionOptions*>(window);
    dialog->HScrollValue->triggerAction(QAbstractSlider::SliderToMaximum);
    dialog->cmdCancel->click();
  });
  Composer().cmdImageConversionAdvancedOptions->click();
  EXPECT_TRUE(*shown);
  EXPECT_EQ(Composer().sImageConversionOptions, opened);
  EXPECT_FALSE(Main().session().bCurrentActionItemDirty);

  shown = WhenShown("frmConversionOptions", [](QWidget* window) {
    auto* dialog = static_cast<FrmConversionOptions*>(window);
    dialog->HScrollValue->triggerAction(QAbstractSlider::SliderToMaximum);
    dialog->cmdDone->click();
  });
  Composer().cmdImageConversionAdvancedOptions->click();
  EXPECT_TRUE(*shown);
  // The slider at its maximum becomes a JPEG quality of 100. Done also marks the current item
  // dirty.
  EXPECT_EQ(ParseConversionOptions(Composer().sImageConversionOptions).lJpegQuality, 100);
  EXPECT_TRUE(Main().session().bCurrentActionItemDirty);

  // An input named .png declared as JPEG: the notice asks; with "Never show" ticked and
  // Continue, the item is added and the notice stays away afterwards.
  test::WriteImage(dir.Sub("in/a.png"), 8, 9);
  SelectData(Composer().cbFileTypeOriginal, 1);
  // The handler is registered before Add because the notice appears during the click.
  shown = WhenShown("frmTypeMatchNotification", [](QWidget* window) {
    auto* notice = static_cast<FrmTypeMatchNotification*>(window);
    notice->chkDontShowAgain->click();
    notice->cmdContinue->click();
  });
  const int rows = Main().session().fgToDo.Rows();
  SetBoxText(Composer().cbOriginalFile, dir.Sub("in/a.png"));
  SetBoxText(Composer().cbTargetFile, dir.Sub("out/a.bmp"));
  SelectData(Composer().cbFileTypeOriginal, 1);
  SelectData(Composer().cbFileTypeTarget, 2);
  Main().Button("cmdAdd")->click();
  EXPECT_TRUE(*shown);
  EXPECT_EQ(Main().session().fgToDo.Rows(), rows + 1);
  EXPECT_TRUE(Main().settings().bDontShowFileMismatchAgain);
  frame->close();
  EXPECT_EQ(GetProfileString(Process().sIniFilePath, "frmTypeMatchNotification",
                             "bDontShowFileMismatchAgain", "", 500),
            "True");
}

// Begun with a 2-second interval on a real job file, the schedule runs the job at least twice
// within 5 seconds while the frame's caption counts down; ending it restores the caption.
TEST_F(MainWindowDialogs, TheSchedulerWindowRunsARealJobEveryTwoSeconds) {
  test::WriteImage(dir.Sub("in/a.png"), 8, 9);
  const std::string job = dir.Sub("every two seconds.bxj");
  ASSERT_TRUE(test::WritePngToBmpJob(job, dir.Sub("in"), dir.Sub("out")));

  Open();
  // The scheduler window already exists before it is shown, so its event can be wrapped here.
  FrmScheduler* window = dialogs->scheduler();
  int runs = 0;
  auto run = window->scheduler().RunTheJobEvent;
  // The wrapper counts runs and deletes the output before each one. Each run must then write a.bmp
  // itself, and the original handler still does the work.
  window->scheduler().RunTheJobEvent = [&](std::string& file) {
    ++runs;
    std::filesystem::remove(dir.Sub("out/a.bmp"));
    run(file);
    EXPECT_TRUE(FileExists(dir.Sub("out/a.bmp"))) << "run " << runs;
  };
  std::vector<std::string> captions;
  // Every caption change of the frame is recorded, so countdown texts that vanish quickly can
  // still be checked afterwards.
  QObject::connect(frame.get(), &QWidget::windowTitleChanged, [&captions](const QString& caption) {
    captions.push_back(caption.toStdString());
  });

  auto shown = WhenShown("frmScheduler", [&job](QWidget* shownWindow) {
    auto* scheduler = static_cast<FrmScheduler*>(shownWindow);
    scheduler->optTimeBased->click();
    scheduler->txtSeconds->setText("2");
    scheduler->cbScheduledJobFile->setEditText(QString::fromStdString(job));
    scheduler->cmdStartTimer->click();
    scheduler->cmdDone->click();
  });
  Trigger("mnuScheduleConversionJob");
  // Timing starts once Trigger returns, after the dialog has been set up and closed.
  const auto begun = std::chrono::steady_clock::now();
  ASSERT_TRUE(*shown);
  // The message indexes shown[0], but gtest evaluates it only when the assertion fails, that is,
  // when the list is not empty.
  ASSERT_TRUE(prompter->shown.empty()) << prompter->shown[0];
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(Main().session().bSchedulerEnabled);
  EXPECT_FALSE(Main().Action("keyConvert")->isEnabled());
  EXPECT_TRUE(Main().Action("keyPause")->isEnabled());

  // With two-second ticks, two runs fit within the five-second limit.
  EXPECT_TRUE(QTest::qWaitFor([&] { return runs >= 2; }, 5000));
  EXPECT_LE(std::chrono::steady_clock::now() - begun, std::chrono::milliseconds(5000));
  EXPECT_GE(runs, 2);
  const auto seen = [&captions](const std::string& caption) {
    return std::find(captions.begin(), captions.end(), caption) != captions.end();
  };
  EXPECT_TRUE(seen("1 seconds before next run.")) << testing::PrintToString(captions);
  EXPECT_TRUE(seen("Job is Running")) << testing::PrintToString(captions);
  // Cell (1, 10) holding "+" shows that the job's item ran in the main window's list.
  EXPECT_EQ(Main().session().fgToDo.Cell(1, 10), "+") << "the job ran in the main window";

  // Pause ends the schedule: the tick stops and the caption is the product's name again.
  Trigger("keyPause");
  EXPECT_FALSE(Main().session().bSchedulerEnabled);
  EXPECT_FALSE(window->Timer1->isActive());
  EXPECT_TRUE(window->cmdStartTimer->isEnabled());
  EXPECT_EQ(frame->windowTitle(), "Braxel");
  EXPECT_TRUE(Main().Action("keyConvert")->isEnabled());
}

}  // namespace
}  // namespace braxel::ui

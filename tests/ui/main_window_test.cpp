// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on the offscreen platform, driven through its controls as a user would:
// composing, adding, updating, moving and removing job rows, saving and reopening the job,
// running it, pausing between files and resuming, closing during a run, and a restart that
// restores the window's settings. File dialogs and message boxes are answered by scripts.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QTest>
#include <chrono>
#include <deque>
#include <thread>

#include "engine/conversion_fixtures.h"
#include "engine/process_state.h"
#include "job/job_file.h"
#include "special/catalogue.h"
#include "special/special_run.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "support/recording_prompter.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "ui/main/frm_main.h"
#include "ui/main/frm_main_mdi.h"
#include "ui/main/widgets.h"
#include "ui/viewer/frm_image_viewer.h"

namespace braxel::ui {
namespace {

using test::TempDir;

QApplication& App() {
  static int argc = 1;
  static char name[] = "ui_tests";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Never destroyed: Qt's input devices must outlive every window the tests made.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// Answers the file and folder dialogs in order; "" (cancel) once the script is used up.
class ScriptedPicker : public FilePicker {
 public:
  std::string PickFile(QWidget*, const std::string& title, const std::string&, const std::string&, bool save) override {
    asked.push_back(title + (save ? " (save)" : ""));
    return Next();
  }
  std::string PickFolder(QWidget*, const std::string&) override {
    asked.push_back("folder");
    return Next();
  }
  std::deque<std::string> answers;
  std::vector<std::string> asked;

 private:
  std::string Next() {
    if (answers.empty()) return "";
    std::string answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

class MainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    Process().bCommandLineMode = false;
    Process().sIniFilePath = dir.MakeDir("config") + "/QV_SearchHistory.INI";
    Process().sAppDataFolder = dir.Sub("data/");
    prompter = std::make_shared<test::RecordingPrompter>();
    SetCurrentPrompter(prompter);
  }
  void TearDown() override {
    frame.reset();
    SetCurrentPrompter(nullptr);
    Process().bIgnoreGuiEvents = false;
  }

  // A new frame window over the test's settings file, shown.
  FrmMain& Open() {
    frame = std::make_unique<FrmMainMDI>();
    auto scripted = std::make_unique<ScriptedPicker>();
    picker = scripted.get();
    frame->main()->SetFilePicker(std::move(scripted));
    frame->ShowMainWindow();
    return *frame->main();
  }
  FrmMain& Main() { return *frame->main(); }
  ItemComposer& Composer() { return *Main().composer(); }
  const Grid& ToDo() { return Main().session().fgToDo; }

  // Types into an editable box as a user does.
  void Type(QComboBox* box, const std::string& text) {
    box->lineEdit()->selectAll();
    QTest::keyClick(box->lineEdit(), Qt::Key_Delete);
    QTest::keyClicks(box->lineEdit(), QString::fromStdString(text));
  }
  void Click(QAbstractButton* button) {
    ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    button->click();
  }
  // Clicks a cell of the input column, as a user selects a row.
  void Select(int row) {
    GridView* grid = Main().jobGrid();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(row - 1, todo::kInput)).center());
  }
  void Trigger(const char* name) {
    QAction* action = Main().Action(name);
    ASSERT_NE(action, nullptr) << name;
    action->trigger();
  }
  // Composes a conversion of `input` as format `code` into `output` and adds it. An output
  // ending in "/" is chosen with the folder button, any other one typed.
  void AddConversion(const std::string& input, const std::string& output, int32_t code) {
    Click(Composer().rbActionToDo[0]);
    SelectData(Composer().cbFileTypeTarget, code);
    Type(Composer().cbOriginalFile, input);
    if (output.ends_with('/')) {
      picker->answers.push_back(output.substr(0, output.size() - 1));
      Click(Composer().cmdSelectTargetFolder);
    } else {
      Type(Composer().cbTargetFile, output);
    }
    const int rows = ToDo().Rows();
    Click(Main().Button("cmdAdd"));
    EXPECT_EQ(ToDo().Rows(), rows + 1) << "not added: " << testing::PrintToString(prompter->shown)
                                       << testing::PrintToString(prompter->asked);
  }
  std::vector<std::string> Column(int column) {
    std::vector<std::string> cells;
    for (int row = 1; row < ToDo().Rows() - 1; ++row) cells.push_back(ToDo().Cell(row, column));
    return cells;
  }

  TempDir dir;
  std::shared_ptr<test::RecordingPrompter> prompter;
  std::unique_ptr<FrmMainMDI> frame;
  ScriptedPicker* picker = nullptr;
};

TEST_F(MainWindow, StartsAsAnEmptyJobWithItsControls) {
  FrmMain& main = Open();
  EXPECT_EQ(frame->objectName(), "frmMainMDI");
  EXPECT_EQ(frame->windowTitle(), "Braxel");
  for (const char* name : {"ts", "fgToDo", "fgLog", "tbMain", "cbOriginalFile", "cbTargetFile", "cbFileTypeOriginal",
                           "cbFileTypeTarget", "cbDoSubfolders", "cbSaveToOriginalFolder", "cbSpecialProcesses",
                           "frameCommandLine", "cbCommandLine", "tsImageViewer", "cmdImageConversionAdvancedOptions"})
    EXPECT_NE(main.findChild<QWidget*>(name), nullptr) << name;
  EXPECT_EQ(frame->Panel(5)->text(), " Progress:");
  EXPECT_EQ(ToDo().Rows(), 2);
  EXPECT_TRUE(main.Action("keyConvert")->isEnabled());
  EXPECT_FALSE(main.Action("keyRemove")->isEnabled());
  EXPECT_FALSE(main.Action("keyPause")->isEnabled());
  EXPECT_TRUE(Composer().rbActionToDo[0]->isChecked());
  // Windows that later parts of the program add are present but not yet offered.
  EXPECT_FALSE(main.Action("mnuOptions")->isEnabled());
  EXPECT_FALSE(Composer().cmdImageConversionAdvancedOptions->isEnabled());
}

// The input box's rules: wildcard controls, the input format, the suggested output, quotes.
TEST_F(MainWindow, InputBoxSuggestsTheOutput) {
  Open();
  SelectData(Composer().cbFileTypeTarget, 1);
  Type(Composer().cbOriginalFile, dir.Sub("in/*.png"));
  EXPECT_TRUE(Composer().cbSaveToOriginalFolder->isVisibleTo(frame.get()));
  EXPECT_TRUE(Composer().cbDoSubfolders->isVisibleTo(frame.get()));
  EXPECT_FALSE(Composer().cmdSelectTargetFile->isVisibleTo(frame.get()));
  EXPECT_EQ(SelectedData(Composer().cbFileTypeOriginal), 8);
  EXPECT_EQ(BoxText(Composer().cbTargetFile), dir.Sub("in/*.jpg"));
  Click(Composer().cbSaveToOriginalFolder);
  EXPECT_FALSE(Composer().frameTargetFile->isVisibleTo(frame.get()));
  Click(Composer().cbSaveToOriginalFolder);
  EXPECT_TRUE(Composer().frameTargetFile->isVisibleTo(frame.get()));

  Type(Composer().cbOriginalFile, "\"" + dir.Sub("in/a.bmp") + "\"");
  EXPECT_EQ(BoxText(Composer().cbOriginalFile), dir.Sub("in/a.bmp"));
  EXPECT_EQ(BoxText(Composer().cbTargetFile), dir.Sub("in/a.jpg"));
  EXPECT_FALSE(Composer().cbSaveToOriginalFolder->isVisibleTo(frame.get()));
  EXPECT_TRUE(Composer().cmdSelectTargetFile->isVisibleTo(frame.get()));
}

// The file buttons keep the chosen path with automatic loading off; a cancelled dialog changes
// nothing.
TEST_F(MainWindow, FileButtonsKeepTheChosenPath) {
  FrmMain& main = Open();
  main.settings().bAutoLoadImages = false;
  Type(Composer().cbOriginalFile, "/keep/me.png");
  Click(Composer().cmdSelectSourceFile);  // cancelled
  EXPECT_EQ(BoxText(Composer().cbOriginalFile), "/keep/me.png");
  picker->answers.push_back(dir.Sub("chosen.tif"));
  Click(Composer().cmdSelectSourceFile);
  EXPECT_EQ(BoxText(Composer().cbOriginalFile), dir.Sub("chosen.tif"));
  EXPECT_EQ(picker->asked.back(), "Select Input");
  picker->answers.push_back(dir.Sub("picked.png"));
  Click(Composer().cmdSelectTargetFile);
  EXPECT_EQ(BoxText(Composer().cbTargetFile), dir.Sub("picked.png"));
}

TEST_F(MainWindow, ComposeAddUpdateMoveRemoveSaveAndReopen) {
  FrmMain& main = Open();
  test::WriteImage(dir.Sub("in/b.png"), 8, 12);
  AddConversion(dir.Sub("in/*.png"), dir.Sub("out/"), 1);
  ASSERT_EQ(ToDo().Rows(), 3) << testing::PrintToString(prompter->shown) << testing::PrintToString(prompter->asked)
                              << BoxText(Composer().cbOriginalFile) << "|" << BoxText(Composer().cbTargetFile);
  EXPECT_EQ(ToDo().Cell(1, todo::kInput), dir.Sub("in/*.png"));
  EXPECT_EQ(ToDo().Cell(1, todo::kOutput), dir.Sub("out/*.jpg"));
  EXPECT_EQ(ToDo().Cell(1, todo::kFlags), "M");
  EXPECT_FALSE(main.session().bCurrentActionItemDirty);
  EXPECT_FALSE(main.Action("keyUpdate")->isEnabled());

  // Edit the item and update its row.
  Click(Composer().cbDoSubfolders);
  EXPECT_TRUE(main.session().bCurrentActionItemDirty);
  ASSERT_TRUE(main.Action("keyUpdate")->isEnabled());
  Trigger("keyUpdate");
  EXPECT_EQ(ToDo().Cell(1, todo::kFlags), "R M");
  EXPECT_FALSE(main.Action("keyUpdate")->isEnabled());

  // A second conversion and a program launch.
  AddConversion(dir.Sub("in/b.png"), dir.Sub("out2/b.bmp"), 2);
  Click(Composer().rbActionToDo[1]);
  QComboBox* processes = Composer().special->cbSpecialProcesses;
  const int launch = processes->findData(100);
  ASSERT_GE(launch, 0);
  processes->setCurrentIndex(launch);
  emit processes->activated(launch);
  EXPECT_TRUE(Composer().special->frameCommandLine->isVisibleTo(frame.get()));
  Type(Composer().special->cbCommandLine, "/bin/true");
  Type(Composer().special->cbCommandLineArguments, "--quiet");
  Click(main.Button("cmdAdd"));
  ASSERT_EQ(ToDo().Rows(), 5) << testing::PrintToString(prompter->shown) << testing::PrintToString(prompter->asked);
  EXPECT_EQ(Column(todo::kAction), (std::vector<std::string>{"C", "C", "S100"}));
  EXPECT_EQ(ToDo().Cell(3, todo::kParams), "32^1^-1");
  EXPECT_EQ(ToDo().Cell(3, todo::kOutput), "--quiet");

  // Move the launch to the top through the pop-up menu, then delete the middle row.
  Select(3);
  EXPECT_TRUE(main.Action("mnuPopupMoveFirst")->isVisible());
  EXPECT_FALSE(main.Action("mnuPopupMoveDown")->isVisible());
  Trigger("mnuPopupMoveFirst");
  EXPECT_EQ(Column(todo::kAction), (std::vector<std::string>{"S100", "C", "C"}));
  EXPECT_EQ(Column(todo::kTask), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(ToDo().currentRow, 1);
  Select(2);
  Click(main.Button("cmdRemove"));
  EXPECT_EQ(Column(todo::kInput), (std::vector<std::string>{"/bin/true", dir.Sub("in/b.png")}));
  EXPECT_EQ(Column(todo::kTask), (std::vector<std::string>{"1", "2"}));

  // Selecting a row shows it in the controls, and leaves nothing to update.
  Select(2);
  EXPECT_TRUE(Composer().rbActionToDo[0]->isChecked());
  EXPECT_EQ(BoxText(Composer().cbOriginalFile), dir.Sub("in/b.png"));
  EXPECT_EQ(SelectedData(Composer().cbFileTypeTarget), 2);
  EXPECT_FALSE(main.Action("keyUpdate")->isEnabled());
  Select(1);
  EXPECT_TRUE(Composer().rbActionToDo[1]->isChecked());
  EXPECT_EQ(BoxText(Composer().special->cbCommandLine), "/bin/true");

  // Save as, start a new job, reopen: the same rows.
  const std::string job = dir.Sub("jobs/two.bxj");
  std::filesystem::create_directories(dir.Sub("jobs"));
  picker->answers.push_back(job);
  Trigger("KeySaveAs");
  ASSERT_TRUE(FileExists(job));
  EXPECT_EQ(frame->windowTitle(), "Braxel - [two.bxj]");
  std::vector<GridRow> saved;
  for (int row = 1; row < ToDo().Rows(); ++row) saved.push_back(ToDo().Row(row));
  Trigger("mnuNewConversionJob");
  EXPECT_EQ(ToDo().Rows(), 2);
  EXPECT_TRUE(prompter->asked.empty());  // the job was saved: nothing to ask
  main.ConversionJobOpen(job);
  ASSERT_EQ(ToDo().Rows(), static_cast<int>(saved.size()) + 1);
  for (int row = 1; row < ToDo().Rows(); ++row) EXPECT_EQ(ToDo().Row(row).cells, saved[row - 1].cells) << row;
  // The job file is the newest entry of the File menu's recent files.
  QAction* recent = main.findChild<QAction*>("mnuMRU(1)");
  ASSERT_NE(recent, nullptr);
  EXPECT_EQ(recent->text().toStdString(), "&1 " + job);
}

TEST_F(MainWindow, BeginRunsTheJobAndMarksThePassCells) {
  FrmMain& main = Open();
  for (int i = 1; i <= 3; ++i) test::WriteImage(dir.Sub("in/" + std::to_string(i) + ".png"), 8, 10 + i);
  AddConversion(dir.Sub("in/*.png"), dir.Sub("out/"), 2);
  AddConversion(dir.Sub("in/1.png"), dir.Sub("single/1.jpg"), 1);
  ASSERT_EQ(ToDo().Rows(), 4);
  EXPECT_FALSE(main.Action("keyRewind")->isEnabled());
  // F5, the shortcut of "&Begin Conversion Job", in the active window.
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
  QTest::keyClick(main.jobGrid(), Qt::Key_F5);
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(FileExists(dir.Sub("out/" + std::to_string(i) + ".bmp"))) << i;
  EXPECT_TRUE(FileExists(dir.Sub("single/1.jpg")));
  EXPECT_EQ(Column(todo::kPass), (std::vector<std::string>{"+", "+"}));
  EXPECT_EQ(ToDo().Row(1).mark, PassMark::kPass);
  EXPECT_EQ(frame->Panel(6)->text(), " 100 Percent Complete ");
  EXPECT_EQ(frame->Panel(3)->text(), "-");
  EXPECT_FALSE(main.session().bRunning);
  EXPECT_TRUE(main.findChild<QTimer*>("Timer1")->isActive());  // the blink of a complete run
  EXPECT_TRUE(main.Action("keyRewind")->isEnabled());
  Trigger("keyRewind");
  EXPECT_EQ(Column(todo::kPass), (std::vector<std::string>{"", ""}));
  EXPECT_FALSE(main.findChild<QTimer*>("Timer1")->isActive());
}

// Pause lets the file in hand finish and stops before the next; Begin resumes the paused item
// where it stopped, and the next item converts every file.
TEST_F(MainWindow, PauseBetweenFilesAndResume) {
  FrmMain& main = Open();
  // Two workers hold at most four files in hand when the pause comes.
  main.session().lWorkerThreads = 2;
  for (int i = 10; i <= 21; ++i) test::WriteImage(dir.Sub("in/" + std::to_string(i) + ".png"), 8, i);
  for (int i = 1; i <= 2; ++i) test::WriteImage(dir.Sub("more/" + std::to_string(i) + ".png"), 8, 20 + i);
  AddConversion(dir.Sub("in/*.png"), dir.Sub("out/"), 2);
  AddConversion(dir.Sub("more/*.png"), dir.Sub("out2/"), 2);
  QTimer pauser;
  bool paused = false;
  QObject::connect(&pauser, &QTimer::timeout, [&] {
    if (!paused && FileExists(dir.Sub("out/11.bmp"))) {
      paused = true;
      EXPECT_TRUE(main.Action("keyPause")->isEnabled());
      EXPECT_FALSE(main.Action("keyConvert")->isEnabled());
      Click(main.Button("cmdPause"));
    }
  });
  pauser.start(0);
  Trigger("keyConvert");
  pauser.stop();
  ASSERT_TRUE(paused);
  EXPECT_EQ(frame->Panel(6)->text(), "Pause");
  EXPECT_FALSE(FileExists(dir.Sub("out/21.bmp")));
  EXPECT_FALSE(FileExists(dir.Sub("out2/1.bmp")));
  EXPECT_EQ(Column(todo::kPass), (std::vector<std::string>{"", ""}));
  EXPECT_TRUE(main.Action("keyConvert")->isEnabled());
  Trigger("keyConvert");
  for (int i = 10; i <= 21; ++i) EXPECT_TRUE(FileExists(dir.Sub("out/" + std::to_string(i) + ".bmp"))) << i;
  for (int i = 1; i <= 2; ++i) EXPECT_TRUE(FileExists(dir.Sub("out2/" + std::to_string(i) + ".bmp"))) << i;
  EXPECT_EQ(Column(todo::kPass), (std::vector<std::string>{"+", "+"}));
}

// Closing during a run pauses it and closes after the files in hand, writing the settings.
TEST_F(MainWindow, ClosingDuringARunClosesAfterTheFilesInHand) {
  Open();
  // Two workers hold at most four files in hand; the others are not started after the close.
  Main().session().lWorkerThreads = 2;
  for (int i = 10; i <= 21; ++i) test::WriteImage(dir.Sub("in/" + std::to_string(i) + ".png"), 8, i);
  AddConversion(dir.Sub("in/*.png"), dir.Sub("out/"), 2);
  QTimer closer;
  bool closed = false;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (!closed && FileExists(dir.Sub("out/10.bmp"))) {
      closed = true;
      EXPECT_FALSE(frame->close());  // refused while the run uses the window
      EXPECT_TRUE(frame->isVisible());
    }
  });
  closer.start(0);
  Trigger("keyConvert");
  closer.stop();
  ASSERT_TRUE(closed);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !frame->isVisible(); }, 5000));
  EXPECT_FALSE(FileExists(dir.Sub("out/21.bmp")));
  EXPECT_TRUE(FileExists(Process().sIniFilePath));
}

TEST_F(MainWindow, RestartRestoresTheWindowsSettings) {
  dir.MakeDir("in");
  {
    Open();
    AddConversion(dir.Sub("in/*.png"), dir.Sub("out/"), 8);
    SelectData(Composer().cbFileTypeOriginal, 3);
    Click(Composer().rbActionToDo[1]);
    Composer().special->cbSpecialProcesses->setCurrentIndex(4);
    Composer().special->cbCommandLineThreadPriority->setCurrentIndex(2);
    Main().jobGrid()->setColumnWidth(todo::kAction, 77);
    frame->close();
  }
  const ProfileDocument profile = ProfileDocument::Load(Process().sIniFilePath);
  EXPECT_EQ(profile.Value("frmMain", "sActionToDO").value_or(""), "S");
  Open();
  EXPECT_TRUE(Composer().rbActionToDo[1]->isChecked());
  EXPECT_EQ(Composer().special->cbSpecialProcesses->currentIndex(), 4);
  EXPECT_EQ(Composer().special->cbCommandLineThreadPriority->currentIndex(), 2);
  EXPECT_EQ(SelectedData(Composer().cbFileTypeTarget), 8);
  EXPECT_EQ(SelectedData(Composer().cbFileTypeOriginal), 3);
  EXPECT_EQ(BoxText(Composer().cbOriginalFile), dir.Sub("in/*.png"));
  EXPECT_EQ(BoxText(Composer().cbTargetFile), dir.Sub("out/*.png"));
  EXPECT_NEAR(Main().jobGrid()->columnWidth(todo::kAction), 77, 1);
}

// braxel /J job /O: the window opens with the job loaded and nothing run.
TEST_F(MainWindow, OpenJobWithoutRunningIt) {
  test::WriteImage(dir.Sub("in/a.png"), 8, 12);
  Grid grid(todo::kColumns);
  ResetToDoGrid(grid);
  grid.InsertRow(1, {"M", "", "1", "C", dir.Sub("in/a.png"), "8", "png", dir.Sub("out/a.bmp"), "2", "bmp", ""});
  const std::string job = dir.Sub("open.bxj");
  ASSERT_TRUE(WriteJobFile(job, grid).ok());

  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("HOME", dir.path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", dir.Sub(".config").c_str(), 1);
    setenv("XDG_DATA_HOME", dir.Sub(".local/share").c_str(), 1);
    const std::string exe = test::BraxelExe();
    execl(exe.c_str(), exe.c_str(), "/J", job.c_str(), "/O", static_cast<char*>(nullptr));
    _exit(127);
  }
  // The window stays open; the job's item does not run.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the window closed by itself: " << status;
  EXPECT_FALSE(FileExists(dir.Sub("out/a.bmp")));
  kill(pid, SIGTERM);
  waitpid(pid, &status, 0);

  // What braxel-gui --open-job does with the job: loaded, marked rows shown, nothing written.
  FrmMain& main = Open();
  main.ConversionJobOpen(job);
  EXPECT_EQ(ToDo().Rows(), 3);
  EXPECT_EQ(ToDo().Cell(1, todo::kInput), dir.Sub("in/a.png"));
  EXPECT_EQ(frame->windowTitle(), "Braxel - [open.bxj]");
  EXPECT_FALSE(FileExists(dir.Sub("out/a.bmp")));
  Trigger("mnuBeginConversionJob");
  EXPECT_TRUE(FileExists(dir.Sub("out/a.bmp")));
}


// A special-process row takes the process's stored parameters behind the window's conversion
// options, and shows itself again when selected.
TEST_F(MainWindow, SpecialProcessRowKeepsItsStoredParameters) {
  FrmMain& main = Open();
  dir.MakeDir("in");
  Click(Composer().rbActionToDo[1]);
  QComboBox* processes = Composer().special->cbSpecialProcesses;
  const int resize = processes->findData(2);
  ASSERT_GE(resize, 0);
  processes->setCurrentIndex(resize);
  emit processes->activated(resize);
  EXPECT_TRUE(Composer().special->frameSelectFilesForSpecialProcessing->isVisibleTo(frame.get()));
  EXPECT_FALSE(Composer().special->frameCommandLine->isVisibleTo(frame.get()));
  SelectData(Composer().special->cbFileTypeOriginalSpecialized, 8);
  Type(Composer().special->cbOriginalFileSpecialized, dir.Sub("in/*.png"));
  EXPECT_TRUE(Composer().special->cbSaveToOriginalFolderSpecialized->isVisibleTo(frame.get()));
  Type(Composer().special->cbTargetFileSpecialized, dir.Sub("small/*.png"));
  Click(main.Button("cmdAdd"));
  ASSERT_EQ(ToDo().Rows(), 3) << testing::PrintToString(prompter->shown) << testing::PrintToString(prompter->asked);
  EXPECT_EQ(ToDo().Cell(1, todo::kAction), "S2");
  EXPECT_EQ(ToDo().Cell(1, todo::kParams), DefaultParameterString(2) + "^");
  EXPECT_EQ(ToDo().Cell(1, todo::kInputType), "8");
  // Back to a conversion, then the row again.
  Click(Composer().rbActionToDo[0]);
  Select(1);
  EXPECT_TRUE(Composer().rbActionToDo[1]->isChecked());
  EXPECT_EQ(SelectedData(Composer().special->cbSpecialProcesses), 2);
  EXPECT_EQ(BoxText(Composer().special->cbTargetFileSpecialized), dir.Sub("small/*.png"));
}

// A job of 40000 lines: its first 29999 items and the reload row are rows of the view's model,
// and the view goes to its last row without a widget per cell.
TEST_F(MainWindow, LargeJobsAreModelRows) {
  std::string lines;
  for (int i = 1; i <= 40000; ++i)
    lines += "M\t\t" + std::to_string(i) + "\tC\t/in/" + std::to_string(i) + ".png\t8\tpng\t/out/" + std::to_string(i) +
             ".jpg\t1\tjpg\t\t\n";
  const std::string job = dir.WriteFile("large.bxj", lines);
  FrmMain& main = Open();
  main.ConversionJobOpen(job);
  ASSERT_EQ(ToDo().Rows(), 1 + 29999 + 1 + 1);  // header, items, reload row, marker row
  EXPECT_EQ(main.jobGrid()->model()->rowCount(), ToDo().Rows() - 1);
  EXPECT_EQ(ToDo().Cell(ToDo().Rows() - 2, todo::kAction), "S1");
  Main().session().fgToDo.currentRow = ToDo().Rows() - 2;
  main.SelectCurrentRow();
  EXPECT_EQ(main.jobGrid()->currentIndex().row(), ToDo().Rows() - 3);
  EXPECT_TRUE(main.jobGrid()->viewport()->rect().intersects(main.jobGrid()->visualRect(main.jobGrid()->currentIndex())));
}


// The Change Options window mode (/0): the process or the conversion shown with the input.
TEST_F(MainWindow, ChangeOptionsModeShowsTheItemsAction) {
  FrmMain& main = Open();
  main.ChangeShellOptions(2, "/in/a.png");
  EXPECT_TRUE(Composer().rbActionToDo[1]->isChecked());
  EXPECT_EQ(SelectedData(Composer().special->cbSpecialProcesses), 2);
  EXPECT_EQ(BoxText(Composer().special->cbOriginalFileSpecialized), "/in/a.png");
  ASSERT_EQ(prompter->shown.size(), 1u);
  EXPECT_TRUE(prompter->shown[0].starts_with("Change Options|Please change any options"));
  main.ChangeShellOptions(0, "/in/b.png");
  EXPECT_TRUE(Composer().rbActionToDo[0]->isChecked());
  EXPECT_EQ(BoxText(Composer().cbOriginalFile), "/in/b.png");
}

// "Open with Braxel": a job file opens without running; an image becomes a conversion's input.
TEST_F(MainWindow, OpenFromDesktop) {
  test::WriteImage(dir.Sub("in/a.png"), 8, 12);
  Grid grid(todo::kColumns);
  ResetToDoGrid(grid);
  grid.InsertRow(1, {"M", "", "1", "C", dir.Sub("in/a.png"), "8", "png", dir.Sub("out/a.bmp"), "2", "bmp", ""});
  ASSERT_TRUE(WriteJobFile(dir.Sub("Nightly.BXJ"), grid).ok());

  FrmMain& main = Open();
  main.OpenFromDesktop(dir.Sub("Nightly.BXJ"));
  EXPECT_EQ(ToDo().Rows(), 3);
  EXPECT_FALSE(FileExists(dir.Sub("out/a.bmp")));

  Click(Composer().rbActionToDo[1]);
  SelectData(Composer().cbFileTypeTarget, 1);
  main.OpenFromDesktop(dir.Sub("in/a.png"));
  EXPECT_TRUE(Composer().rbActionToDo[0]->isChecked());
  EXPECT_EQ(BoxText(Composer().cbOriginalFile), dir.Sub("in/a.png"));
  EXPECT_EQ(BoxText(Composer().cbTargetFile), dir.Sub("in/a.jpg"));
  EXPECT_EQ(ToDo().Rows(), 3);
}

// ---- The viewer and the special-process panel in the window ----

// Chooses a process in the list as a user does.
void ChooseProcess(ItemComposer& composer, int32_t id) {
  QComboBox* processes = composer.special->cbSpecialProcesses;
  const int position = processes->findData(id);
  ASSERT_GE(position, 0) << id;
  processes->setCurrentIndex(position);
  emit processes->activated(position);
}

void TypeInto(QLineEdit* box, const std::string& text) {
  box->selectAll();
  QTest::keyClicks(box, QString::fromStdString(text));
}

// A Resize row composed in the panel, added, selected again after another process was shown,
// updated, and run from the window: the resized files are written.
TEST_F(MainWindow, ResizeRowFromThePanelRunsFromTheWindow) {
  InstallSpecialProcesses();  // as the program's start-up does
  FrmMain& main = Open();
  test::WriteImage(dir.Sub("in/a.png"), 8, 80, 60);
  test::WriteImage(dir.Sub("in/b.png"), 8, 40, 30);
  Click(Composer().rbActionToDo[1]);
  ChooseProcess(Composer(), 2);
  SpecialParameters& parameters = *Composer().special->frameSpecialProcessParameters;
  EXPECT_TRUE(parameters.isVisibleTo(frame.get()));
  EXPECT_EQ(Composer().special->lblSpecialProcessDescription->text(),
            "Resizes an image. Decreases or magnifies image size using various interpolation methods.");
  SelectData(Composer().special->cbFileTypeOriginalSpecialized, 8);
  Type(Composer().special->cbOriginalFileSpecialized, dir.Sub("in/*.png"));
  Type(Composer().special->cbTargetFileSpecialized, dir.Sub("small/*.png"));
  TypeInto(parameters.txtSpecialProcessTextEntry1, "20");
  TypeInto(parameters.txtSpecialProcessTextEntry2, "15");
  EXPECT_TRUE(main.session().bCurrentActionItemDirty);
  const std::string fields = "20^15^0^0^FALSE^";
  EXPECT_EQ(Composer().sSP_Details.Get(2), std::string(kDefaultConversionOptionsPrefix) + fields);
  Click(main.Button("cmdAdd"));
  ASSERT_EQ(ToDo().Rows(), 3) << testing::PrintToString(prompter->shown);
  EXPECT_EQ(ToDo().Cell(1, todo::kAction), "S2");
  EXPECT_EQ(ToDo().Cell(1, todo::kParams), std::string(kDefaultConversionOptionsPrefix) + fields);

  // Another process, then the row again: the panel shows the row's parameters.
  ChooseProcess(Composer(), 15);
  TypeInto(parameters.txtSpecialProcessTextEntry1, "9");
  Select(1);
  EXPECT_EQ(SelectedData(Composer().special->cbSpecialProcesses), 2);
  EXPECT_EQ(parameters.txtSpecialProcessTextEntry1->text(), "20");
  EXPECT_EQ(parameters.txtSpecialProcessTextEntry2->text(), "15");
  EXPECT_FALSE(main.session().bCurrentActionItemDirty);
  // Update the row with a new width: the keep-aspect box follows the loaded input.
  TypeInto(parameters.txtSpecialProcessTextEntry1, "40");
  ASSERT_TRUE(main.Action("keyUpdate")->isEnabled());
  Trigger("keyUpdate");
  EXPECT_EQ(ToDo().Cell(1, todo::kParams), std::string(kDefaultConversionOptionsPrefix) + "40^15^0^0^FALSE^");

  Trigger("mnuBeginConversionJob");
  for (const char* name : {"a", "b"}) {
    imaging::ImageFile file;
    imaging::Image image;
    ASSERT_TRUE(file.LoadImageFile(dir.Sub(std::string("small/") + name + ".png"), image)) << name;
    EXPECT_EQ(image.width(), 40u);
    EXPECT_EQ(image.height(), 15u);
  }
  EXPECT_NE(ToDo().Cell(1, todo::kPass), "");
}

// The viewer's three views follow the action: the input and output of a special item, the
// preview of its process, which edits update; a conversion has no preview; a launch no viewer.
TEST_F(MainWindow, ViewerShowsInputOutputAndThePreview) {
  FrmMain& main = Open();
  EmbeddedViewer& viewer = *main.viewer();
  const std::string input = test::WriteImage(dir.Sub("in/a.png"), 8, 64, 48);
  test::WriteImage(dir.Sub("out/a.png"), 8, 32, 24);
  EXPECT_EQ(viewer.tsImageViewer->count(), 2);
  Click(Composer().rbActionToDo[1]);
  ChooseProcess(Composer(), 24);  // Invert, without parameters
  EXPECT_EQ(viewer.tsImageViewer->count(), 3);
  Type(Composer().special->cbOriginalFileSpecialized, input);
  EXPECT_EQ(viewer.RememberedPath(0), input);
  ASSERT_NE(viewer.LoadedInput(), nullptr);
  Type(Composer().special->cbTargetFileSpecialized, dir.Sub("out/a.png"));
  EXPECT_EQ(viewer.RememberedPath(1), dir.Sub("out/a.png"));
  EXPECT_EQ(frame->Panel(8)->text(), "Image Width: [32], Image Height: [24]");
  // The preview tab computes the process on the input.
  viewer.SelectTab(3);
  ASSERT_TRUE(QTest::qWaitFor([&] { return main.preview()->ShownGeneration() == main.preview()->RequestedGeneration(); }, 30000));
  const auto& shown = viewer.View(EmbeddedViewer::kPreview)->image();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->data()[0], 255 - viewer.LoadedInput()->data()[0]);
  // A parameter edit previews at once and marks the item.
  ChooseProcess(Composer(), 15);
  main.session().bCurrentActionItemDirty = false;
  TypeInto(Composer().special->frameSpecialProcessParameters->txtSpecialProcessTextEntry1, "-255");
  EXPECT_TRUE(main.session().bCurrentActionItemDirty);
  EXPECT_EQ(viewer.SelectedTab(), 3);
  ASSERT_TRUE(QTest::qWaitFor([&] { return main.preview()->ShownGeneration() == main.preview()->RequestedGeneration(); }, 30000));
  EXPECT_EQ(viewer.View(EmbeddedViewer::kPreview)->image()->data()[0], 0);
  // A program launch hides the viewer; a conversion has two tabs again.
  ChooseProcess(Composer(), SP_LAUNCH_PROGRAM);
  EXPECT_FALSE(viewer.tsImageViewer->isVisibleTo(frame.get()));
  EXPECT_FALSE(Composer().special->frameSpecialProcessParameters->isVisibleTo(frame.get()));
  Click(Composer().rbActionToDo[0]);
  EXPECT_TRUE(viewer.tsImageViewer->isVisibleTo(frame.get()));
  EXPECT_EQ(viewer.tsImageViewer->count(), 2);
  EXPECT_EQ(viewer.SelectedTab(), 1);
}

// The magnifier opens frmImageViewer over the input box's history; the file applied there goes
// into the box without marking the item as edited.
TEST_F(MainWindow, MagnifierPicksAFileThroughTheImageViewerWindow) {
  FrmMain& main = Open();
  const std::string first = test::WriteImage(dir.Sub("in/first.png"), 8, 16, 16);
  const std::string second = test::WriteImage(dir.Sub("in/second.png"), 8, 24, 12);
  Type(Composer().cbOriginalFile, first);
  main.session().bCurrentActionItemDirty = false;
  std::string caption, shownPath;
  QTimer::singleShot(0, [&] {
    auto* window = qobject_cast<FrmImageViewer*>(QApplication::activeModalWidget());
    if (window == nullptr) return;
    caption = window->windowTitle().toStdString();
    shownPath = window->RememberedPath();
    window->cbFile->setEditText(QString::fromStdString(second));
    window->cmdApply->click();
  });
  main.viewer()->picZoomMainPicture[0]->click();
  EXPECT_EQ(caption, "View and select Input File");
  EXPECT_EQ(shownPath, first);
  EXPECT_EQ(BoxText(Composer().cbOriginalFile), second);
  EXPECT_EQ(main.historyLists()[HistoryId::mruSource].clnMRU().back(), second);
  EXPECT_FALSE(main.session().bCurrentActionItemDirty);
  EXPECT_EQ(main.viewer()->RememberedPath(0), second);
}

// "I NEED SOMETHING NOT LISTED!!!!!!!": the list goes back to its first entry and the request is
// only asked about; Cancel leaves everything as it was.
TEST_F(MainWindow, RequestEntryAsksAndChangesNothing) {
  FrmMain& main = Open();
  Click(Composer().rbActionToDo[1]);
  ChooseProcess(Composer(), 15);
  main.session().bCurrentActionItemDirty = false;
  const std::string details = Composer().sSP_Details.Get(15);
  ChooseProcess(Composer(), SP_NOT_LISTED);
  QComboBox* processes = Composer().special->cbSpecialProcesses;
  EXPECT_EQ(processes->currentIndex(), 0);
  EXPECT_EQ(processes->currentText(), "[100] (*.*) Launch (Run) a program");
  ASSERT_EQ(prompter->asked.size(), 1u);
  EXPECT_EQ(prompter->asked[0], "Special Request|You can request that Tarnwell add a special processing feature.  Continue?");
  EXPECT_FALSE(main.session().bCurrentActionItemDirty);
  EXPECT_EQ(Composer().sSP_Details.Get(15), details);
  // OK, then Cancel at the second question: the address is shown, no mail is started.
  prompter->answers = {PromptAnswer::kOk, PromptAnswer::kCancel};
  ChooseProcess(Composer(), SP_NOT_LISTED);
  ASSERT_EQ(prompter->asked.size(), 3u);
  EXPECT_NE(prompter->asked[2].find("\n\n EMail to: sales@tarnwell.com\n\n"), std::string::npos) << prompter->asked[2];
  EXPECT_FALSE(main.session().bCurrentActionItemDirty);
}

// A process selected without being shown (as a restored setting selects it) composes an item
// with its own stored values, never with the values of the process the panel shows.
TEST_F(MainWindow, ProcessSelectedWithoutBeingShownComposesItsStoredValues) {
  Open();
  const std::string prefix(kDefaultConversionOptionsPrefix);
  Click(Composer().rbActionToDo[1]);
  ChooseProcess(Composer(), 15);
  TypeInto(Composer().special->frameSpecialProcessParameters->txtSpecialProcessTextEntry1, "33");
  ASSERT_TRUE(Composer().sSP_Details.Set(20, prefix + "0.7^"));
  {
    IgnoreGuiEvents ignore;
    SelectData(Composer().special->cbSpecialProcesses, 20);
  }
  const clsConversionOptions item = Composer().ComposeItem();
  EXPECT_EQ(item.sActionToDo, "S20");
  EXPECT_EQ(item.sExtraParams, prefix + "0.7^");
  EXPECT_EQ(Composer().sSP_Details.Get(15), prefix + "33^");
}

}  // namespace
}  // namespace braxel::ui

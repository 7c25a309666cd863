// SPDX-License-Identifier: GPL-3.0-or-later
// braxel-gui: the desktop program. Started directly (with a file handed over by the desktop's
// "Open with", or none), or by braxel for the window modes (--open-job FILE, --change-options N
// INPUT) after braxel parsed the command line.
#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <cstring>
#include <memory>
#include <string>

#include "app/dialog_prompter.h"
#include "cli/startup.h"
#include "engine/prompter.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/process.h"
#include "platform/text.h"
#include "ui/dialogs/small_dialogs.h"
#include "ui/main/frm_main.h"
#include "ui/main/frm_main_mdi.h"
#include "ui/main/qt_dialogs.h"
#include "ui/main/window_dialogs.h"

namespace {

// braxel-gui --message-box KIND TITLE TEXT: one message box for a batch run; the exit code
// tells the answer.
int ShowMessageBox(const char* kind, const char* title, const char* text) {
  using braxel::PromptAnswer;
  QMessageBox box;
  box.setWindowTitle(QString::fromUtf8(title));
  box.setText(QString::fromUtf8(text));
  const std::string k = kind;
  box.setIcon(k == "warning" ? QMessageBox::Warning : k == "information" ? QMessageBox::Information
                                                                          : QMessageBox::Question);
  if (k == "yesno") box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
  else if (k == "yesnocancel") box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  else if (k == "okcancel") box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
  else box.setStandardButtons(QMessageBox::Ok);
  switch (box.exec()) {
    case QMessageBox::Yes:
      return braxel::MessageBoxExitCode(PromptAnswer::kYes);
    case QMessageBox::No:
      return braxel::MessageBoxExitCode(PromptAnswer::kNo);
    case QMessageBox::Ok:
      return braxel::MessageBoxExitCode(PromptAnswer::kOk);
    default:
      return braxel::MessageBoxExitCode(PromptAnswer::kCancel);
  }
}

// The program's icon in every size the build or the installation holds (share/icons beside
// share/braxel), so the window shows it without an icon theme.
QIcon ProgramIcon() {
  QIcon icon;
  const std::string icons = braxel::JoinPath(braxel::ParentFolder(braxel::SharedDataFolder()), "icons/hicolor");
  for (const char* size : {"16x16", "22x22", "24x24", "32x32", "48x48", "64x64", "128x128", "256x256"}) {
    const std::string file = icons + "/" + size + "/apps/com.tarnwell.Braxel.png";
    if (braxel::FileExists(file)) icon.addFile(QString::fromStdString(file));
  }
  return icon;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc == 5 && std::strcmp(argv[1], "--message-box") == 0) return ShowMessageBox(argv[2], argv[3], argv[4]);
  QApplication::setApplicationName("Braxel");
  // The desktop entry's name, so that Wayland desktops give the window its icon and entry.
  QGuiApplication::setDesktopFileName("com.tarnwell.Braxel");
  QApplication::setWindowIcon(ProgramIcon());
  QApplication::setStyle("Fusion");
  braxel::InitialiseProcess();

  auto pleaseWait = braxel::ui::ShowPleaseWait();
  braxel::ui::FrmMainMDI frame;
  braxel::SetCurrentPrompter(std::make_shared<braxel::ui::MessageBoxPrompter>(&frame));
  braxel::ui::WindowDialogs::Install(frame);
  if (argc == 3 && std::strcmp(argv[1], "--open-job") == 0) {
    // /J with /O: the job is opened, nothing runs.
    frame.main()->ConversionJobOpen(argv[2]);
    frame.ShowMainWindow();
  } else if (argc == 4 && std::strcmp(argv[1], "--change-options") == 0) {
    frame.ShowMainWindow();
    frame.main()->ChangeShellOptions(braxel::ParseInt32(argv[2]).value_or(0), argv[3]);
  } else if (argc == 2 && argv[1][0] != '-') {
    // "Open with Braxel": a job file, or an image to convert.
    const std::string path = argv[1];
    frame.main()->OpenFromDesktop(braxel::IsAbsolutePath(path) ? path : braxel::JoinPath(braxel::CurrentFolder(), path));
    frame.ShowMainWindow();
  } else {
    frame.ShowMainWindow();
  }
  pleaseWait->hide();
  const int status = QApplication::exec();
  braxel::SetCurrentPrompter(nullptr);
  return status;
}

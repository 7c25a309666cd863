// SPDX-License-Identifier: GPL-3.0-or-later
// File and folder dialogs and message boxes of the desktop program.
#include "ui/main/qt_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

#include "engine/translate.h"
#include "platform/text.h"

namespace braxel::ui {

// Shows a modal QFileDialog in save or open mode and returns the first selected path, or "" when
// the dialog is not accepted or nothing is selected.
std::string DialogFilePicker::PickFile(QWidget* owner, const std::string& title, const std::string& filter,
                                       const std::string& start, bool save) {
  QFileDialog dialog(owner, Q(title), Q(start));
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // AnyFile lets the dialog accept a name that does not exist yet, even when it is opened for
  // reading.
  dialog.setFileMode(QFileDialog::AnyFile);
  const QStringList filters = QtNameFilters(filter);
  // The name filters come from QtNameFilters; when it yields none, the dialog keeps its own
  // default filter.
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return "";
  return S(dialog.selectedFiles().first());
}

// Folder picking goes to the desktop services' PickFolder with the same owner and start folder.
std::string DialogFilePicker::PickFolder(QWidget* owner, const std::string& start) {
  return SystemDesktopServices().PickFolder(owner, start);
}

namespace {

// Runs a modal box and maps its button to a PromptAnswer; Yes, No and Ok map to themselves and any
// other result becomes kCancel. An empty title falls back to "Braxel".
PromptAnswer Ask(QWidget* parent, QMessageBox::Icon icon, const std::string& title, const std::string& text,
                 QMessageBox::StandardButtons buttons) {
  QMessageBox box(icon, Q(title.empty() ? std::string("Braxel") : title), Q(text), buttons, parent);
  switch (box.exec()) {
    case QMessageBox::Yes:
      return PromptAnswer::kYes;
    case QMessageBox::No:
      return PromptAnswer::kNo;
    case QMessageBox::Ok:
      return PromptAnswer::kOk;
    default:
      return PromptAnswer::kCancel;
  }
}

}  // namespace

void MessageBoxPrompter::Information(const std::string& title, const std::string& text) {
  Ask(parent_, QMessageBox::Information, title, text, QMessageBox::Ok);
}
void MessageBoxPrompter::Warning(const std::string& title, const std::string& text) {
  Ask(parent_, QMessageBox::Warning, title, text, QMessageBox::Ok);
}
PromptAnswer MessageBoxPrompter::YesNo(const std::string& title, const std::string& text) {
  const PromptAnswer answer = Ask(parent_, QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No);
  // Any answer other than Yes becomes kNo, so callers only ever see two answers.
  return answer == PromptAnswer::kYes ? answer : PromptAnswer::kNo;
}
PromptAnswer MessageBoxPrompter::YesNoCancel(const std::string& title, const std::string& text) {
  return Ask(parent_, QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
}
PromptAnswer MessageBoxPrompter::OkCancel(const std::string& title, const std::string& text) {
  const PromptAnswer answer = Ask(parent_, QMessageBox::Question, title, text, QMessageBox::Ok | QMessageBox::Cancel);
  // Any answer other than Ok becomes kCancel.
  return answer == PromptAnswer::kOk ? answer : PromptAnswer::kCancel;
}

}  // namespace braxel::ui

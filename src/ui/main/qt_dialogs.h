// SPDX-License-Identifier: GPL-3.0-or-later
// The window's standard dialogs behind interfaces, so tests answer them: the file and folder
// pickers (PickFile, PickFolder) and the message boxes of the engine's prompter.
#pragma once

#include <QWidget>
#include <string>

#include "engine/prompter.h"
#include "ui/common/desktop_services.h"

namespace braxel::ui {

class FilePicker {
 public:
  virtual ~FilePicker() = default;
  // The chosen file, "" when cancelled. `filter` is in the "Description|pattern|..." form;
  // `start` is the folder (or a file in the folder) the dialog starts in, "" for none.
  virtual std::string PickFile(QWidget* owner, const std::string& title, const std::string& filter,
                               const std::string& start, bool save) = 0;
  // The chosen folder without a trailing separator, "" when cancelled.
  virtual std::string PickFolder(QWidget* owner, const std::string& start) = 0;
};

// QFileDialog. A dialog opened for reading also accepts the name of a file that does not exist
// yet, so an output can be named in it.
class DialogFilePicker : public FilePicker {
 public:
  std::string PickFile(QWidget* owner, const std::string& title, const std::string& filter,
                       const std::string& start, bool save) override;
  std::string PickFolder(QWidget* owner, const std::string& start) override;
};

// Message boxes (QMessageBox) with the given titles, texts and buttons, over `parent`.
class MessageBoxPrompter : public Prompter {
 public:
  explicit MessageBoxPrompter(QWidget* parent) : parent_(parent) {}
  void Information(const std::string& title, const std::string& text) override;
  void Warning(const std::string& title, const std::string& text) override;
  PromptAnswer YesNo(const std::string& title, const std::string& text) override;
  PromptAnswer YesNoCancel(const std::string& title, const std::string& text) override;
  PromptAnswer OkCancel(const std::string& title, const std::string& text) override;

 private:
  QWidget* parent_;
};

inline QString Q(const std::string& text) { return QString::fromStdString(text); }
inline std::string S(const QString& text) { return text.toStdString(); }

}  // namespace braxel::ui

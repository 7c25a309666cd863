// SPDX-License-Identifier: GPL-3.0-or-later
// Support for the window tests: the application on the offscreen platform, desktop services
// that answer from a script, answering a modal window from inside its own loop, and a
// translator state with a language file of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/prompter.h"
#include "engine/translate.h"
#include "support/recording_prompter.h"
#include "support/temp_dir.h"
#include "ui/common/desktop_services.h"

namespace braxel::test {

// The application, created once, on the offscreen platform.
QApplication& App();

// Answers the pickers from queues ("" / nullopt once a queue is empty) and records what was
// asked and opened.
class ScriptedDesktop : public ui::DesktopServices {
 public:
  std::string PickFile(QWidget* owner, const std::string& title, const std::string& filter,
                       int filterIndex, const std::string& start) override;
  std::string PickSaveFile(QWidget* owner, const std::string& filter, const std::string& start,
                           int& filterIndex) override;
  std::string PickFolder(QWidget* owner, const std::string& start) override;
  std::optional<QFont> PickFont(QWidget* owner, const QFont& start) override;
  std::optional<QColor> PickColour(QWidget* owner, const QColor& start) override;
  bool OpenUrl(const std::string& url) override;
  bool OpenFile(const std::string& path) override;

  std::deque<std::string> files, folders;
  std::deque<std::string> fonts;
  // Save dialogs: the name and the filter entry chosen for it.
  std::deque<std::pair<std::string, int>> saveFiles;
  std::deque<std::optional<QColor>> colours;
  std::vector<std::string> fileTitles, filters, folderStarts, urls, opened;
  std::vector<QColor> colourStarts;
  int saveDialogs = 0;
};

// Installs a recording prompter and scripted desktop for one test and restores the previous
// ones and an empty translator afterwards.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::shared_ptr<RecordingPrompter> prompter = std::make_shared<RecordingPrompter>();
  std::shared_ptr<ScriptedDesktop> desktop = std::make_shared<ScriptedDesktop>();
  TempDir dir;

 private:
  std::shared_ptr<Prompter> previousPrompter_;
  std::shared_ptr<ui::DesktopServices> previousDesktop_;
};

// A WindowTest in window mode with the settings file and the data folder (with its Languages
// folder) inside the test's folder, as the desktop program has them; cleared afterwards.
class MainWindowTest : public WindowTest {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// Runs `action` on the top-level window named `objectName` once it is visible (polling from the
// event loop, so the code under test may open it with exec()); gives up after `timeoutMs`. The
// flag tells whether it ran.
std::shared_ptr<bool> WhenShown(const char* objectName, std::function<void(QWidget* window)> action,
                                int timeoutMs = 5000);

// A translator for `language` whose dictionary is `translations`, appending untranslated texts
// to `languageFile` (none when empty).
void UseDictionary(const std::string& language,
                   const std::map<std::string, std::string>& translations,
                   const std::string& languageFile = "");

// A control of `window` by objectName; fails the test when missing.
template <class Control>
Control* Find(QWidget* window, const char* name) {
  auto* control = window->findChild<Control*>(QString::fromLatin1(name));
  EXPECT_NE(control, nullptr) << name;
  return control;
}

}  // namespace braxel::test

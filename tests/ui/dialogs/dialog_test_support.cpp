// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/dialog_test_support.h"

#include <QTimer>

#include "engine/process_state.h"

namespace braxel::test {

// argc and argv are static because QApplication keeps references to them for as long as it lives.
// The platform variable is set before construction so that it chooses offscreen; the application
// is built only on the first call.
QApplication& App() {
  static int argc = 1;
  static char name[] = "ui_dialogs_tests";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Never destroyed: the test library's input devices outlive every static destructor order,
  // and the process ends right after the tests anyway.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// Records the title and filter of every call, then answers with the next queued file, or "" when
// the queue is empty. The filter index and start are ignored.
std::string ScriptedDesktop::PickFile(QWidget*, const std::string& title, const std::string& filter,
                                      int, const std::string&) {
  fileTitles.push_back(title);
  filters.push_back(filter);
  if (files.empty()) return "";
  std::string file = files.front();
  files.pop_front();
  return file;
}

// Counts every save dialog. `filterIndex` is overwritten only when a scripted answer is queued; an
// empty queue returns "" and leaves it unchanged.
std::string ScriptedDesktop::PickSaveFile(QWidget*, const std::string& filter, const std::string&,
                                          int& filterIndex) {
  filters.push_back(filter);
  ++saveDialogs;
  if (saveFiles.empty()) return "";
  const auto [file, index] = saveFiles.front();
  saveFiles.pop_front();
  filterIndex = index;
  return file;
}

std::string ScriptedDesktop::PickFolder(QWidget*, const std::string& start) {
  folderStarts.push_back(start);
  if (folders.empty()) return "";
  std::string folder = folders.front();
  folders.pop_front();
  return folder;
}

// Only the family of the start font is replaced, so its size and style carry over into the answer.
std::optional<QFont> ScriptedDesktop::PickFont(QWidget*, const QFont& start) {
  if (fonts.empty()) return std::nullopt;
  QFont font = start;
  font.setFamily(QString::fromStdString(fonts.front()));
  fonts.pop_front();
  return font;
}

// The queue holds optionals, so a test can script a cancelled colour picker by queuing nullopt.
std::optional<QColor> ScriptedDesktop::PickColour(QWidget*, const QColor& start) {
  colourStarts.push_back(start);
  if (colours.empty()) return std::nullopt;
  const std::optional<QColor> colour = colours.front();
  colours.pop_front();
  return colour;
}

// Records each URL and always reports success without opening anything.
bool ScriptedDesktop::OpenUrl(const std::string& url) {
  urls.push_back(url);
  return true;
}

bool ScriptedDesktop::OpenFile(const std::string& path) {
  opened.push_back(path);
  return true;
}

// App() comes first so a QApplication exists before any window. The setters return the previous
// prompter and desktop, which TearDown puts back.
void WindowTest::SetUp() {
  App();
  previousPrompter_ = SetCurrentPrompter(prompter);
  previousDesktop_ = ui::SetDesktop(desktop);
  SetTranslatorState({});
}

void WindowTest::TearDown() {
  SetCurrentPrompter(previousPrompter_);
  ui::SetDesktop(previousDesktop_);
  SetTranslatorState({});
}

void MainWindowTest::SetUp() {
  WindowTest::SetUp();
  Process().bCommandLineMode = false;
  Process().sIniFilePath = dir.MakeDir("config") + "/QV_SearchHistory.INI";
  Process().sAppDataFolder = dir.MakeDir("data") + "/";
  dir.MakeDir("data/Languages");
}

// The paths are cleared before the base TearDown restores the prompter and desktop.
void MainWindowTest::TearDown() {
  Process().sIniFilePath.clear();
  Process().sAppDataFolder.clear();
  WindowTest::TearDown();
}

// Polls every 10 ms from the event loop, so it also fires inside a nested exec() loop. The timer
// has no parent and removes itself with deleteLater. The flag is shared because the lambda
// outlives this call.
std::shared_ptr<bool> WhenShown(const char* objectName, std::function<void(QWidget*)> action,
                                int timeoutMs) {
  auto done = std::make_shared<bool>(false);
  auto* timer = new QTimer;
  auto waited = std::make_shared<int>(0);
  const QString name = QString::fromLatin1(objectName);
  QObject::connect(timer, &QTimer::timeout, [timer, action, done, waited, timeoutMs, name] {
    for (QWidget* window : QApplication::topLevelWidgets())
      if (window->objectName() == name && window->isVisible()) {
        // The timer stops before `action` runs, so an action that opens a nested loop cannot
        // trigger it again.
        timer->stop();
        timer->deleteLater();
        *done = true;
        action(window);
        return;
      }
    *waited += timer->interval();
    // `waited` grows by the interval on each miss. With the default 5000 ms, it gives up on the
    // tick that reaches 5010, leaving the flag false.
    if (*waited > timeoutMs) {
      timer->stop();
      timer->deleteLater();
    }
  });
  timer->start(10);
  return done;
}

void UseDictionary(const std::string& language,
                   const std::map<std::string, std::string>& translations,
                   const std::string& languageFile) {
  // A fresh state replaces the whole translator state, so earlier translations are dropped.
  TranslatorState state;
  state.sCurrentLanguage = language;
  state.sLanguageFilePath = languageFile;
  for (const auto& [english, translated] : translations)
    state.dictTranslations[english] = translated;
  SetTranslatorState(std::move(state));
}

}  // namespace braxel::test

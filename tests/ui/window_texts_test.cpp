// SPDX-License-Identifier: GPL-3.0-or-later
// The texts the windows show, walked widget by widget in every state that changes them (both
// actions, every special process with each parameter tab and the preview, the viewers' status
// texts, both tabs, every menu, every dialog): each one passes through Translate, and each
// shipped language translates every text that does.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTextDocument>
#include <algorithm>
#include <functional>
#include <set>

#include "app/tools/program_texts.h"
#include "cli/version.h"
#include "engine/process_state.h"
#include "engine/prompter.h"
#include "engine/translate.h"
#include "i18n/language_file.h"
#include "platform/files.h"
#include "settings/mru.h"
#include "special/catalogue.h"
#include "support/temp_dir.h"
#include "ui/dialogs/dialog_test_support.h"
#include "ui/dialogs/frm_conversion_options.h"
#include "ui/dialogs/frm_language.h"
#include "ui/dialogs/frm_options.h"
#include "ui/dialogs/frm_scheduler.h"
#include "ui/dialogs/small_dialogs.h"
#include "ui/main/frm_main.h"
#include "ui/main/frm_main_mdi.h"
#include "ui/main/item_composer.h"
#include "ui/main/widgets.h"
#include "ui/main/window_dialogs.h"
#include "ui/panels/special_process_panel.h"
#include "ui/panels/special_process_preview.h"
#include "ui/viewer/embedded_viewer.h"
#include "ui/viewer/frm_image_viewer.h"
#include "ui/viewer_harness.h"

namespace braxel::ui {
namespace {

struct ShownText {
  std::string text;
  std::string where;  // the control's name and what of it shows the text
};

// A caption without its mnemonic marks ("&File" -> "File", "A && B" -> "A & B").
std::string WithoutMnemonics(const QString& caption) {
  QString text = caption;
  text.replace("&&", QChar(0x1));
  text.remove('&');
  text.replace(QChar(0x1), "&");
  return text.trimmed().toStdString();
}

std::string PlainText(const QString& text) {
  if (!Qt::mightBeRichText(text)) return text.trimmed().toStdString();
  QTextDocument document;
  document.setHtml(text);
  return document.toPlainText().trimmed().toStdString();
}

std::string NameOf(const QObject* object) {
  std::string name = object->objectName().toStdString();
  return name.empty() ? std::string(object->metaObject()->className()) : name;
}

// Every text a window's widgets show, hidden ones included (they show in other states):
// captions, tool tips, list entries of fixed lists, tab and column captions, menu entries and
// placeholder texts. Editable boxes hold the user's paths and are left out.
std::vector<ShownText> ShownTexts(QWidget* window) {
  std::vector<ShownText> texts;
  const auto add = [&](const std::string& text, const QObject* object, const char* what) {
    if (!text.empty()) texts.push_back({text, NameOf(object) + " " + what});
  };
  QList<QWidget*> widgets = window->findChildren<QWidget*>();
  widgets.prepend(window);
  for (QWidget* widget : widgets) {
    if (widget->isWindow()) add(widget->windowTitle().toStdString(), widget, "title");
    add(PlainText(widget->toolTip()), widget, "tool tip");
    if (auto* label = qobject_cast<QLabel*>(widget)) add(PlainText(label->text()), widget, "text");
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) add(WithoutMnemonics(button->text()), widget, "caption");
    if (auto* group = qobject_cast<QGroupBox*>(widget)) add(WithoutMnemonics(group->title()), widget, "title");
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) add(edit->placeholderText().toStdString(), widget, "hint");
    if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
      for (int i = 0; i < tabs->count(); ++i) {
        add(WithoutMnemonics(tabs->tabText(i)), widget, "tab");
        add(PlainText(tabs->tabToolTip(i)), widget, "tab tool tip");
      }
    }
    // cbAmPm holds "AM" and "PM" as the settings file stores them, like the hours beside it.
    if (auto* list = qobject_cast<QComboBox*>(widget);
        list != nullptr && !list->isEditable() && list->objectName() != "cbAmPm") {
      for (int i = 0; i < list->count(); ++i) add(list->itemText(i).toStdString(), widget, "entry");
    }
    if (auto* view = qobject_cast<QAbstractItemView*>(widget); view != nullptr && view->model() != nullptr) {
      for (int column = 0; column < view->model()->columnCount(); ++column)
        add(view->model()->headerData(column, Qt::Horizontal).toString().toStdString(), widget, "column");
    }
    for (QAction* action : widget->actions()) {
      if (action->isSeparator()) continue;
      add(WithoutMnemonics(action->text()), action, "entry");
      if (action->toolTip() != action->text() && WithoutMnemonics(action->toolTip()) != WithoutMnemonics(action->text()))
        add(PlainText(action->toolTip()), action, "tool tip");
    }
  }
  return texts;
}

// Texts that are the same in every language: the program's name, its maker and its version line
// ("V1.00").
bool IsName(const std::string& text) {
  return text == "Braxel" || text == "Tarnwell, Inc." ||
         text == VersionLine(kVersionMajor, kVersionMinor, kVersionRevision);
}

bool HasLetters(const std::string& text) {
  for (const unsigned char c : text)
    if (std::isalpha(c) || c >= 0x80) return true;
  return false;
}

// Shows every window and brings each into the states whose texts differ, calling `visit` with
// the window in each state.
using Visit = std::function<void(QWidget* window, const std::string& state)>;
struct WindowTour {
  const char* name;
  std::function<void(const Visit&)> run;
};

// Resize shows its interpolation choices as they stand; every other list is translated.
bool ShowsChoicesUntranslated(const QComboBox* processes) {
  const SpecialProcess* process = FindSpecialProcess(processes->currentData().toInt());
  return process != nullptr && !process->translateChoices;
}

// The main window with its dialogs hooked in (the scheduler window among its children), its
// embedded viewer showing a multi-page input and a missing output, and every process of the
// catalogue chosen as a user chooses it, with each of its parameter tabs and the preview.
void TourMainWindow(const Visit& visit) {
  test::TempDir pictures;
  const std::string input = test::WritePagedTiff(pictures.Sub("pages.tif"), {{40, 30}, {20, 10}});
  FrmMainMDI frame;
  WindowDialogs::Install(frame);
  frame.ShowMainWindow();
  FrmMain& main = *frame.main();
  ItemComposer& composer = *main.composer();
  EmbeddedViewer& viewer = *main.viewer();
  visit(&frame, "conversion");
  composer.cbOriginalFile->setEditText(QString::fromStdString(input));
  viewer.LoadImageViewer(EmbeddedViewer::kInput, true);
  visit(&frame, "conversion, a multi-page input shown");
  composer.cbOriginalFile->setEditText(QString::fromStdString(pictures.Sub("missing.png")));
  viewer.LoadImageViewer(EmbeddedViewer::kInput, true);
  visit(&frame, "conversion, a missing input");
  composer.cbTargetFile->setEditText(QString::fromStdString(pictures.Sub("missing.png")));
  viewer.SelectTab(2);
  visit(&frame, "conversion, a missing output");

  composer.SetAction("S");
  composer.RefreshGUIOptions();
  SpecialProcessPanel& panel = *composer.special;
  panel.cbOriginalFileSpecialized->setEditText(QString::fromStdString(input));
  SpecialParameters& parameters = *panel.frameSpecialProcessParameters;
  for (int process = 0; process < panel.cbSpecialProcesses->count(); ++process) {
    const std::string state = "special process " + panel.cbSpecialProcesses->itemText(process).toStdString();
    panel.cbSpecialProcesses->setCurrentIndex(process);
    emit panel.cbSpecialProcesses->activated(process);
    if (panel.cbSpecialProcesses->currentIndex() != process) continue;  // the request entry only asks
    if (viewer.HasPreviewTab()) viewer.SelectTab(3);
    const bool untranslatedChoices = ShowsChoicesUntranslated(panel.cbSpecialProcesses);
    const Visit panelVisit = [&](QWidget* window, const std::string& where) {
      if (untranslatedChoices) parameters.cbSpecialProcessListBox->clear();
      visit(window, where);
    };
    panelVisit(&frame, state);
    for (int tab = 1; tab < parameters.tsSpecialProcessParameters->count(); ++tab) {
      parameters.tsSpecialProcessParameters->setCurrentIndex(tab);
      panelVisit(&frame, state + ", tab " + std::to_string(tab + 1));
    }
  }
  main.tabs()->setCurrentIndex(1);
  visit(&frame, "log tab");
  // The preview's last computation ends before the window goes.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return main.preview()->ShownGeneration() == main.preview()->RequestedGeneration(); }, 30000));
  frame.close();
}

// frmImageViewer over a multi-page file, over a missing one and over a file it cannot read.
void TourImageViewer(const Visit& visit) {
  test::TempDir pictures;
  clsMRU list;
  list.Setup(10, Process().sIniFilePath, "mruSource");
  list.AddUniqueItemToCollection(test::WritePagedTiff(pictures.Sub("pages.tif"), {{40, 30}, {20, 10}}));
  FrmImageViewer window;
  window.setWindowTitle(Tr("View and select Input File"));
  window.Prepare("mruSource", list);
  visit(&window, "a multi-page file");
  window.cbFile->setEditText(QString::fromStdString(pictures.Sub("missing.png")));
  visit(&window, "a missing file");
  window.cbFile->setEditText(QString::fromStdString(pictures.WriteFile("broken.png", "not a picture")));
  visit(&window, "an unreadable file");
  window.setWindowTitle(Tr("View and select Output File"));
  visit(&window, "the output's caption");
  window.close();
}

// The scheduler window in each of its modes and tabs.
void TourScheduler(const Visit& visit) {
  FrmMainMDI frame;
  FrmScheduler& scheduler = *WindowDialogs::Install(frame)->scheduler();
  for (QRadioButton* mode : {scheduler.optTimeBased, scheduler.optCalendarBased}) {
    mode->click();
    for (QRadioButton* period : {scheduler.optDaily, scheduler.optWeekly, scheduler.optMonthly}) {
      period->click();
      for (int tab = 0; tab < scheduler.tsScheduler->count(); ++tab) {
        scheduler.tsScheduler->setCurrentIndex(tab);
        visit(&scheduler, mode->objectName().toStdString() + ", " + period->objectName().toStdString() +
                              ", tab " + std::to_string(tab + 1));
      }
    }
  }
}

void TourDialogs(const Visit& visit) {
  Session session;
  bool autoLoad = false;
  FrmOptions options(OptionsMother{session, autoLoad});
  visit(&options, "options");
  FrmConversionOptions conversion(nullptr, [](QWidget*) {});
  conversion.sDataTransfer = std::string(kDefaultConversionOptionsPrefix);
  conversion.Setup();
  visit(&conversion, "conversion options");
  FrmLanguage language;
  language.Setup(LanguageList{{"English", "German"}, 1, true});
  visit(&language, "language");
  FrmPleaseWait wait;
  visit(&wait, "please wait");
  FrmTypeMatchNotification mismatch;
  visit(&mismatch, "type mismatch");
  FrmPromptWithDisableOption prompt;
  visit(&prompt, "prompt with never show again");
}

const std::vector<WindowTour>& WindowTours() {
  static const std::vector<WindowTour> tours = {
      {"main window", TourMainWindow},
      {"scheduler", TourScheduler},
      {"dialogs", TourDialogs},
      {"image viewer", TourImageViewer},
  };
  return tours;
}

class WindowTexts : public test::MainWindowTest {
 protected:
  // Runs every tour and returns the texts of every state, each once.
  std::map<std::string, std::string> TourTexts() {
    std::map<std::string, std::string> shown;  // text -> where it was first seen
    for (const WindowTour& tour : WindowTours()) {
      tour.run([&](QWidget* window, const std::string& state) {
        for (const ShownText& text : ShownTexts(window))
          shown.emplace(text.text, std::string(tour.name) + ", " + state + ": " + text.where);
      });
    }
    return shown;
  }
};

// Under a language that marks every translated text, every text the windows show carries the
// mark: none reaches the screen without Translate.
TEST_F(WindowTexts, EveryShownTextPassesThroughTranslate) {
  TranslatorState marking;
  marking.sCurrentLanguage = "Marked";
  marking.sLanguageFilePath = dir.WriteFile("Marked-Braxel.txt", "\"! marks every text\n");
  for (const SourceText& text : ProgramTranslatableTexts(BRAXEL_SOURCE_DIR))
    marking.dictTranslations[text.text] = "\u27e6" + text.text + "\u27e7";
  SetTranslatorState(marking);

  const std::map<std::string, std::string> shown = TourTexts();
  // The tours reach every window and state: a text of each is among them.
  for (const char* english : {"Select Files/Folders", "Log", "Schedule a Job", "Calendar Based", "Options",
                              "Select a Language:", "Conversion Options", "Never show this message again",
                              "Transform: Resize Image", "Application Name", "Angle of Rotation",
                              "Background Color", "Preview", "Total frames", "File does not exist:",
                              "Output file may not exist. Check the output folder.",
                              "View and select Output File", "Save image to file...", "Unable to load image"}) {
    const std::string marked = "\u27e6" + std::string(english) + "\u27e7";
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                            [&](const auto& entry) { return entry.first.find(marked) != std::string::npos; }))
        << english;
  }
  EXPECT_GT(shown.size(), 200u);
  std::string unmarked;
  for (const auto& [text, where] : shown) {
    if (!HasLetters(text) || IsName(text) || text.find("\u27e6") != std::string::npos) continue;
    unmarked += "  \"" + text + "\"   (" + where + ")\n";
  }
  EXPECT_EQ(unmarked, "") << "texts shown without Translate:\n" << unmarked;
  // Texts that passed through Translate but that the collector of the sources does not know
  // were appended to the language file.
  EXPECT_EQ(test::ReadWholeFile(marking.sLanguageFilePath), "\"! marks every text\n")
      << "texts translated at run time that the sources do not name (mark them with TranslatableText)";
}

class ShippedLanguageWindows : public WindowTexts, public ::testing::WithParamInterface<const char*> {};

// With a shipped language, touring every window appends nothing to its file: each text that
// passes through Translate has a translation.
TEST_P(ShippedLanguageWindows, TranslateEveryTextTheWindowsShow) {
  const std::string shipped = std::string(BRAXEL_LANGUAGES_DIR) + "/" + GetParam() + "-Braxel.txt";
  const std::string content = test::ReadWholeFile(shipped);
  const std::string copy = dir.WriteFile(std::string(GetParam()) + "-Braxel.txt", content);
  const int16_t format = DetectLanguageFileFormat(copy);
  ASSERT_NE(format, kLanguageFileUnreadable);
  TranslatorState state;
  state.sCurrentLanguage = GetParam();
  state.sLanguageFilePath = copy;
  state.iLanguageFileFormat = format;
  state.dictTranslations = ParseLanguageFileContent(content, format).translations;
  SetTranslatorState(state);

  const std::map<std::string, std::string> shown = TourTexts();
  const std::string after = test::ReadWholeFile(copy);
  EXPECT_EQ(after.size(), content.size()) << "texts the windows show without a translation in " << shipped << ":\n"
                                          << after.substr(std::min(after.size(), content.size()));
  // And none is shown in English where a translation exists.
  std::string english;
  for (const auto& [text, where] : shown) {
    const auto found = state.dictTranslations.find(text);
    if (found != state.dictTranslations.end() && found->second != text && HasLetters(text))
      english += "  \"" + text + "\"   (" + where + ")\n";
  }
  EXPECT_EQ(english, "") << "shown in English although " << GetParam() << " translates them:\n" << english;
}

INSTANTIATE_TEST_SUITE_P(Languages, ShippedLanguageWindows, ::testing::Values("German", "French", "Spanish"));

}  // namespace
}  // namespace braxel::ui

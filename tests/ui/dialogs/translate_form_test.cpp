// SPDX-License-Identifier: GPL-3.0-or-later
// TranslateForm over every kind of control, a second pass after a change of language, the
// language font, and centring in the work area.
#include "ui/common/translate_form.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/common/center_form.h"
#include "ui/dialogs/dialog_test_support.h"

namespace braxel {
namespace {

using test::Find;
using test::UseDictionary;

// A window with one control of each kind, built with English design texts.
struct SampleWindow {
  // Every control gets an object name so that Text() and Find can reach it later. Almost every
  // design text is a key of kGerman and kFrench, so each pass finds a translation for it.
  QMainWindow window;
  SampleWindow() {
    window.setWindowTitle("Options");
    auto* body = new QWidget(&window);
    window.setCentralWidget(body);
    auto* layout = new QVBoxLayout(body);
    // Setting the object name and adding to the layout are done in one step. The layout makes the
    // widget a child of body. The widget comes back as QWidget*, so callers that need its own type
    // cast it with static_cast.
    auto add = [layout](QWidget* w, const char* name) {
      w->setObjectName(name);
      layout->addWidget(w);
      return w;
    };
    add(new QLabel("Title"), "lblPlain");
    // Both labels show the same "Title", so the kTranslateFalse tag is the only thing that keeps
    // lblTagged in English.
    auto* tagged = add(new QLabel("Title"), "lblTagged");
    ui::SetTag(tagged, ui::kTranslateFalse);
    // The check box's tooltip is a different key from its caption, so the test shows that tooltips
    // are translated on their own.
    add(new QCheckBox("Title"), "chkPlain")->setToolTip("Open");
    add(new QRadioButton("Title"), "optPlain");
    add(new QGroupBox("Title"), "fraPlain");
    auto* button = add(new QPushButton("Open"), "cmdTagged");
    ui::SetTag(button, ui::kTranslateFalse);  // buttons translate their caption regardless
    add(new QLineEdit("Title"), "txtPlain");
    // The line edits mirror the labels: the plain one is translated and the tagged one keeps
    // "Title".
    auto* path = add(new QLineEdit("Title"), "txtTagged");
    ui::SetTag(path, ui::kTranslateFalse);
    // Only cbFixed has kTranslateItems set. Its entries are translated, while cbHistory's entry
    // stays "Open" even though cbHistory's tooltip is translated.
    auto* fixed = static_cast<QComboBox*>(add(new QComboBox, "cbFixed"));
    fixed->addItems({"Open", "Title"});
    fixed->setProperty(ui::kTranslateItems, true);
    auto* history = static_cast<QComboBox*>(add(new QComboBox, "cbHistory"));
    history->addItems({"Open"});
    history->setToolTip("Title");
    auto* list = static_cast<QListWidget*>(add(new QListWidget, "lstFixed"));
    list->addItems({"Title"});
    list->setProperty(ui::kTranslateItems, true);
    // Two tabs plus a tooltip on tab 1 cover tab captions and tab tooltips separately.
    auto* tabs = static_cast<QTabWidget*>(add(new QTabWidget, "SSTab1"));
    tabs->addTab(new QWidget, "Open");
    tabs->addTab(new QWidget, "Title");
    tabs->setTabToolTip(1, "Open");

    // The key keeps its ampersand ("&File"), so the mnemonic marker is part of the text that is
    // looked up.
    QMenu* file = window.menuBar()->addMenu("&File");
    file->setObjectName("mnuFile");
    QAction* open = file->addAction("Open");
    open->setObjectName("mnuOpen");
    open->setToolTip("Title");
    file->addSeparator();
    // This entry is tagged kTranslateFalse, and the test expects "&1 Open" unchanged even though
    // "Open" has a translation.
    QAction* recent = file->addAction("&1 Open");
    recent->setObjectName("mnuMRU(1)");
    ui::SetTag(recent, ui::kTranslateFalse);
    QToolBar* bar = window.addToolBar("New");  // its title names it in the bars' menu
    bar->setObjectName("tbMain");
    QAction* newJob = bar->addAction("New");
    newJob->setObjectName("keyNew");
    newJob->setToolTip("Open");
    // The tool button's menu is not a child of the window, so window.findChild cannot see KeySave.
    // Text() therefore goes through the button to reach it.
    auto* openButton = new QToolButton(bar);
    openButton->setObjectName("keyOpenButton");
    auto* dropDown = new QMenu;  // owned by nobody but the button uses it
    dropDown->setObjectName("openMenu");
    dropDown->addAction("Title")->setObjectName("KeySave");
    openButton->setMenu(dropDown);
    openButton->setText("Open");
    bar->addWidget(openButton);
    // The status bar panel is a plain label, which checks that widgets added to the status bar are
    // also visited.
    window.statusBar()->setObjectName("sbMain");
    auto* panel = new QLabel("Title");
    panel->setObjectName("sbPanel");
    window.statusBar()->addWidget(panel);
  }
  // Text() finds the object by name and reads the caption that fits its type. QAbstractButton
  // covers the check box, radio button, push button and tool button. If no object is found, every
  // qobject_cast yields null and the search moves on to the drop-down menu.
  QString Text(const char* name) const {
    QObject* o = window.findChild<QObject*>(name);
    if (auto* a = qobject_cast<QAction*>(o)) return a->text();
    if (auto* l = qobject_cast<QLabel*>(o)) return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->text();
    if (auto* g = qobject_cast<QGroupBox*>(o)) return g->title();
    if (auto* e = qobject_cast<QLineEdit*>(o)) return e->text();
    if (auto* m = qobject_cast<QMenu*>(o)) return m->title();
    // The tool button's drop-down menu belongs to the button.
    if (auto* button = window.findChild<QToolButton*>("keyOpenButton"))
      for (QAction* a : button->menu()->actions())
        if (a->objectName() == name) return a->text();
    // A readable marker takes the place of a crash, so an unknown name shows up in the EXPECT_EQ
    // failure next to its name.
    return "<missing " + QString(name) + ">";
  }
};

// The keys are the English design texts. Both passes look up these keys, not the texts currently
// on screen.
const std::map<std::string, std::string> kGerman = {{"Options", "Optionen"},
                                                    {"Title", "Titel"},
                                                    {"Open", "Öffnen"},
                                                    {"&File", "&Datei"},
                                                    {"New", "Neu"}};
// "Options" maps to itself here, so after the French pass the window title reads the same as the
// English one.
const std::map<std::string, std::string> kFrench = {{"Options", "Options"},
                                                    {"Title", "Titre"},
                                                    {"Open", "Ouvrir"},
                                                    {"&File", "&Fichier"},
                                                    {"New", "Nouveau"}};

class TranslateFormTest : public test::WindowTest {};

TEST_F(TranslateFormTest, TranslatesEachKindOfControlAsItsTypeAllows) {
  UseDictionary("German", kGerman);
  SampleWindow sample;
  ui::TranslateForm(&sample.window);
  QMainWindow& w = sample.window;

  EXPECT_EQ(w.windowTitle(), "Optionen");
  struct Case {
    const char* name;
    const char* expected;
  };
  // Tagged labels and line edits stay English, but the tagged push button is translated anyway.
  // The tagged history entry keeps its text.
  for (const Case& c :
       {Case{"lblPlain", "Titel"}, Case{"lblTagged", "Title"}, Case{"chkPlain", "Titel"},
        Case{"optPlain", "Titel"}, Case{"fraPlain", "Titel"}, Case{"cmdTagged", "Öffnen"},
        Case{"txtPlain", "Titel"}, Case{"txtTagged", "Title"}, Case{"mnuFile", "&Datei"},
        Case{"mnuOpen", "Öffnen"}, Case{"mnuMRU(1)", "&1 Open"}, Case{"keyNew", "Neu"},
        Case{"keyOpenButton", "Öffnen"}, Case{"KeySave", "Titel"}, Case{"sbPanel", "Titel"}})
    EXPECT_EQ(sample.Text(c.name), QString::fromUtf8(c.expected)) << c.name;

  EXPECT_EQ(Find<QCheckBox>(&w, "chkPlain")->toolTip(), "Öffnen");
  EXPECT_EQ(Find<QComboBox>(&w, "cbHistory")->toolTip(), "Titel");
  EXPECT_EQ(w.findChild<QAction*>("mnuOpen")->toolTip(), "Titel");
  EXPECT_EQ(w.findChild<QAction*>("keyNew")->toolTip(), "Öffnen");
  // The toolbar's toggle view action follows the toolbar title "New", so it reads "Neu".
  EXPECT_EQ(w.findChild<QToolBar*>("tbMain")->toggleViewAction()->text(), "Neu");
  auto* fixed = Find<QComboBox>(&w, "cbFixed");
  EXPECT_EQ(fixed->itemText(0), "Öffnen");
  EXPECT_EQ(fixed->itemText(1), "Titel");
  EXPECT_EQ(Find<QComboBox>(&w, "cbHistory")->itemText(0), "Open") << "history entries are data";
  EXPECT_EQ(Find<QListWidget>(&w, "lstFixed")->item(0)->text(), "Titel");
  auto* tabs = Find<QTabWidget>(&w, "SSTab1");
  EXPECT_EQ(tabs->tabText(0), "Öffnen");
  EXPECT_EQ(tabs->tabText(1), "Titel");
  EXPECT_EQ(tabs->tabToolTip(1), "Öffnen");
  // The parentless drop-down menu is deleted by hand, because a QToolButton does not take
  // ownership of its menu.
  delete w.findChild<QToolButton*>("keyOpenButton")->menu();
}

TEST_F(TranslateFormTest, ASecondPassTranslatesFromTheEnglishAndLeavesCodeTextsAlone) {
  // The French language file starts with only a one-line header. The comparison after the pass
  // proves that no lookup appended to it.
  const std::string file = dir.WriteFile("French-Braxel.txt", "\"! French\n");
  UseDictionary("German", kGerman);
  SampleWindow sample;
  ui::TranslateForm(&sample.window);
  // After the pass, code shows data in two controls.
  Find<QLabel>(&sample.window, "lblPlain")->setText("/home/me/in/photo.png");
  Find<QLineEdit>(&sample.window, "txtPlain")->setText("42");

  // The file is handed to the dictionary so that any text missing from it would be written there.
  UseDictionary("French", kFrench, file);
  // kFrench has no key "Titel". Getting "Titre" therefore shows that the pass starts again from
  // the remembered English "Title".
  ui::TranslateForm(&sample.window);
  EXPECT_EQ(sample.window.windowTitle(), "Options");
  EXPECT_EQ(sample.Text("chkPlain"), "Titre");
  EXPECT_EQ(sample.Text("mnuFile"), "&Fichier");
  EXPECT_EQ(sample.Text("keyOpenButton"), "Ouvrir");
  EXPECT_EQ(Find<QTabWidget>(&sample.window, "SSTab1")->tabText(0), "Ouvrir");
  EXPECT_EQ(sample.Text("lblPlain"), "/home/me/in/photo.png");
  EXPECT_EQ(sample.Text("txtPlain"), "42");
  // Nothing the code showed was looked up, so the language file gained no data lines.
  EXPECT_EQ(test::ReadWholeFile(file), "\"! French\n");

  // An empty English dictionary brings back the design texts themselves.
  UseDictionary("English", {});
  ui::TranslateForm(&sample.window);
  EXPECT_EQ(sample.Text("chkPlain"), "Title");
  EXPECT_EQ(sample.Text("mnuOpen"), "Open");
  delete sample.window.findChild<QToolButton*>("keyOpenButton")->menu();
}

TEST_F(TranslateFormTest, AWindowBuiltWithTranslatedTextsIsTranslatedFromTheirEnglish) {
  const std::string german = dir.WriteFile("German-Braxel.txt", "\"Title\",\"Titel\"\n");
  UseDictionary("German", {{"Title", "Titel"}, {"   Open", "   Öffnen"}}, german);
  QWidget window;
  auto* label = new QLabel(QString::fromStdString(Translate("Title")), &window);
  auto* button = new QPushButton(QString::fromStdString(Translate("   Open")).trimmed(), &window);
  ui::TranslateForm(&window);
  EXPECT_EQ(label->text(), "Titel");
  EXPECT_EQ(button->text(), "Öffnen");
  EXPECT_EQ(test::ReadWholeFile(german), "\"Title\",\"Titel\"\n") << "no translation looked up";
  // No language file is passed here, so the second pass writes to no file.
  UseDictionary("French", {{"Title", "Titre"}, {"   Open", "   Ouvrir"}});
  ui::TranslateForm(&window);
  EXPECT_EQ(label->text(), "Titre");
  EXPECT_EQ(button->text(), "Ouvrir");
}

TEST_F(TranslateFormTest, AnUntranslatedDesignTextIsAppendedToTheLanguageFileOnce) {
  const std::string file = dir.WriteFile("German-Braxel.txt", "\"Title\",\"Titel\"\n");
  UseDictionary("German", {{"Title", "Titel"}}, file);
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  // Two labels with the same untranslated text go through two passes, yet the file gains one
  // quoted line with no translation part. "Title" is already in the file and is not added again.
  layout->addWidget(new QLabel("Not yet translated"));
  layout->addWidget(new QLabel("Not yet translated"));
  layout->addWidget(new QLabel("Title"));
  ui::TranslateForm(&window);
  ui::TranslateForm(&window);
  EXPECT_EQ(test::ReadWholeFile(file), "\"Title\",\"Titel\"\n\"Not yet translated\"\n");
}

TEST(ControlFontFamily, FollowsTheLanguageFontJapaneseAndTahomaRules) {
  // The fact sets are built from scratch here. `none` sets no flag, and each of the other sets
  // raises exactly one.
  ui::FontFacts none;
  ui::FontFacts gothic;
  gothic.msUiGothic = true;
  ui::FontFacts microsoft;
  microsoft.microsoftSansSerif = true;
  ui::FontFacts standard;
  standard.standardSansSerif = true;
  ui::FontFacts tahoma;
  tahoma.tahoma = true;
  struct Case {
    const char* name;
    const char* design;
    const char* languageFont;
    const char* language;
    int32_t locale;
    ui::FontFacts facts;
    std::optional<std::string> expected;
  };
  // std::nullopt means the design font is kept. A non-empty language font wins in every case,
  // whatever the locale or facts. The lower-case design name in the sixth row shows that the match
  // ignores case.
  const Case cases[] = {
      {"language font wins", "Tahoma", "DejaVu Serif", "German", 1041, gothic, "DejaVu Serif"},
      {"Japanese locale", "Sans", "", "Japanese", 1041, gothic, "MS UI Gothic"},
      {"Japanese without the font", "Sans", "", "Japanese", 1041, none, std::nullopt},
      {"English on a Japanese locale", "Sans", "", "English", 1041, gothic, std::nullopt},
      {"Tahoma missing, standard", "Tahoma", "", "English", 1033, standard, "MS Sans Serif"},
      {"Tahoma missing, Microsoft", "tahoma", "", "English", 1033, microsoft,
       "Microsoft Sans Serif"},
      {"Tahoma missing, nothing", "Tahoma", "", "English", 1033, none, "MS Shell Dlg"},
      {"Tahoma installed", "Tahoma", "", "English", 1033, tahoma, std::nullopt},
      {"other font", "DejaVu Sans", "", "German", 1031, none, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ui::ControlFontFamily(c.design, c.languageFont, c.language, c.locale, c.facts),
              c.expected)
        << c.name;
}

TEST_F(TranslateFormTest, TheLanguageFontIsAppliedAndGivenBack) {
  QWidget window;
  auto* label = new QLabel("Title", &window);
  // The design family is read before any pass, so the second pass can be checked for giving it
  // back.
  const QString design = label->font().family();
  TranslatorState state;
  state.sCurrentLanguage = "German";
  state.sLanguageFont = "Courier New";
  SetTranslatorState(state);
  ui::TranslateForm(&window);
  EXPECT_EQ(label->font().family(), "Courier New");
  state.sLanguageFont.clear();
  SetTranslatorState(state);
  ui::TranslateForm(&window);
  EXPECT_EQ(label->font().family(), design);
}

TEST(CenteredTopLeft, HalvesTheLeftoverAndKeepsLargeWindowsReachable) {
  struct Case {
    QRect area;
    QSize window;
    QPoint expected;
  };
  // The work area's corner is added to half the leftover, rounded down. Row 3: y = 30 + (770 −
  // 300) / 2 = 265. Row 4: x = 1920 + (1280 − 280) / 2 = 2420. Row 2: 601 / 2 gives 300. When the
  // window is larger than the area, the leftover is negative and the corner, here (0, 0), is used
  // instead.
  const Case cases[] = {
      {{0, 0, 1000, 800}, {400, 300}, {300, 250}},
      {{0, 0, 1001, 801}, {400, 300}, {300, 250}},   // half a pixel dropped
      {{0, 30, 1000, 770}, {400, 300}, {300, 265}},  // a panel at the top
      {{1920, 0, 1280, 1024}, {280, 24}, {2420, 500}},
      {{0, 0, 800, 600}, {1000, 700}, {0, 0}},  // larger than the work area
  };
  for (const Case& c : cases) EXPECT_EQ(ui::CenteredTopLeft(c.area, c.window), c.expected);
}

TEST_F(TranslateFormTest, CenterFormInWorkAreaUsesTheAvailableGeometryOfTheWindowsScreen) {
  QWidget window;
  // The window is never shown. Only its size and screen feed the centring, and the expected point
  // is computed from the same available geometry.
  window.resize(300, 200);
  ui::CenterFormInWorkArea(&window);
  const QRect area = window.screen()->availableGeometry();
  EXPECT_EQ(window.pos(), ui::CenteredTopLeft(area, QSize(300, 200)));
}

}  // namespace
}  // namespace braxel

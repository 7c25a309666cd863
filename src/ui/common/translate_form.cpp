// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/common/translate_form.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSet>
#include <QTabBar>
#include <QToolButton>
#include <QWidget>
#include <unordered_map>

#include "engine/translate.h"

namespace braxel::ui {
namespace {

// A control counts as untranslatable only when its tag property equals kTranslateFalse exactly.
bool HasTranslateFalseTag(const QObject* object) {
  return object->property(kTagProperty).toString() == QLatin1String(kTranslateFalse);
}

// The English text of each translation of the current language, for the pass in progress: the
// translations as they are, and trimmed (windows may show a translation without its blanks).
struct EnglishOf {
  std::unordered_map<std::string, std::string> exact;
  std::unordered_map<std::string, std::string> trimmed;
};
// It is non-null only while an EnglishOfTranslations object lives, that is, during one
// TranslateForm call. Outside that, DesignText takes each text as its own design text.
const EnglishOf* gEnglishOf = nullptr;

// Sets gEnglishOf for one pass.
class EnglishOfTranslations {
 public:
  // Builds reverse maps from each translation to its English. exact holds only translations that
  // differ from their English. trimmed holds only translations that trimming changes. When two
  // English texts share a translation, emplace keeps the first one met.
  EnglishOfTranslations() {
    for (const auto& [english, translated] : Translator().dictTranslations) {
      if (translated != english) map_.exact.emplace(translated, english);
      const std::string trimmed = QString::fromStdString(translated).trimmed().toStdString();
      if (trimmed != translated) map_.trimmed.emplace(trimmed, english);
    }
    gEnglishOf = &map_;
  }
  // Clears the pointer so that no later DesignText call reads a map that has been destroyed.
  ~EnglishOfTranslations() { gEnglishOf = nullptr; }

 private:
  EnglishOf map_;
};

struct Design {
  QString english;
  bool trimmed = false;  // the control shows the translation without its blanks
};

// The design text of a control met for the first time: its text, or the English text it
// translates when the window was built with translated texts.
Design DesignText(const QString& current) {
  const std::string text = current.toStdString();
  // A text that is itself an English key of the dictionary is its own design text. Otherwise the
  // exact reverse lookup is tried first and the trimmed one second; a trimmed match marks the slot
  // so that later translations are trimmed too.
  if (!gEnglishOf || Translator().dictTranslations.contains(text)) return {current};
  if (const auto found = gEnglishOf->exact.find(text); found != gEnglishOf->exact.end())
    return {QString::fromStdString(found->second)};
  if (const auto found = gEnglishOf->trimmed.find(text); found != gEnglishOf->trimmed.end())
    return {QString::fromStdString(found->second), true};
  return {current};
}

// One translatable text of a control (its caption, its tool tip, a tab's text...). The design
// text and the text shown for it are kept on the control, so a later pass translates from the
// English again and leaves texts alone that code replaced since.
void TranslateSlot(QObject* owner, const QString& slot, const QString& current,
                   const std::function<void(const QString&)>& set) {
  // Three properties per slot keep the English source, the text this code last set, and the trim
  // flag between passes.
  const QByteArray sourceKey = ("braxelSource:" + slot).toUtf8();
  const QByteArray shownKey = ("braxelShown:" + slot).toUtf8();
  const QByteArray trimKey = ("braxelTrim:" + slot).toUtf8();
  const QVariant shown = owner->property(shownKey.constData());
  QString source;
  // If the slot has no shown text yet, it is being seen for the first time. If it still shows what
  // the last pass set, it is translated again from the stored English. If it shows anything else,
  // code replaced the text and it is left alone. For example, a label last set to "Öffnen" from
  // "Open" is translated from "Open" into the new language, while one changed to "3 files" is
  // kept.
  if (!shown.isValid()) {
    const Design design = DesignText(current);
    source = design.english;
    if (design.trimmed) owner->setProperty(trimKey.constData(), true);
  } else if (shown.toString() == current) {
    source = owner->property(sourceKey.constData()).toString();
  } else {
    return;
  }
  QString translated = source;
  // A blank source is not looked up, so empty captions stay as they are.
  if (!source.trimmed().isEmpty())
    translated = QString::fromStdString(Translate(source.toStdString()));
  if (owner->property(trimKey.constData()).toBool()) translated = translated.trimmed();
  owner->setProperty(sourceKey.constData(), source);
  owner->setProperty(shownKey.constData(), translated);
  // The setter runs only on a real change, so an unchanged control does not get needless updates
  // or signals.
  if (translated != current) set(translated);
}

// The text Qt shows as an action's tool tip when none was set: without "&" marks and a final
// "...".
QString StrippedActionText(QString text) {
  // Removes "&" marks: "&&" becomes "&", "&x" becomes "x", and a final "&" is dropped. Then the
  // text is trimmed and a trailing "..." is removed. For example, "&Save As..." gives "Save As".
  QString result;
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      if (i + 1 < text.size() && text[i + 1] == '&') result += '&';
      ++i;
      if (i < text.size() && text[i] != '&') result += text[i];
      continue;
    }
    result += text[i];
  }
  result = result.trimmed();
  if (result.endsWith(QLatin1String("..."))) result.chop(3);
  return result;
}

// Separators carry no text. A tool tip equal to the stripped text is taken as Qt's default and is
// not translated. A "-" text or a tagged action keeps its text, but an explicit tool tip on it is
// still translated.
void TranslateAction(QAction* action) {
  if (action->isSeparator()) return;
  // An action's tool tip follows its text unless one was set; only a set one is translated.
  if (action->toolTip() != StrippedActionText(action->text()))
    TranslateSlot(action, "toolTip", action->toolTip(),
                  [action](const QString& t) { action->setToolTip(t); });
  if (action->text() == QLatin1String("-") || HasTranslateFalseTag(action)) return;
  TranslateSlot(action, "text", action->text(), [action](const QString& t) { action->setText(t); });
}

// Adds the menu's own action (its title) and walks its submenus. The contains check means a menu
// reached twice, or one that contains itself, is walked only once.
void CollectMenuActions(QMenu* menu, QSet<QAction*>& actions) {
  if (!menu) return;
  actions.insert(menu->menuAction());
  for (QAction* action : menu->actions()) {
    if (actions.contains(action)) continue;
    actions.insert(action);
    CollectMenuActions(action->menu(), actions);
  }
}

// Each item is a separate slot keyed by its position ("item0", "item1", ...), so its stored
// English belongs to that index.
void TranslateItems(QObject* owner, int count, const std::function<QString(int)>& get,
                    const std::function<void(int, const QString&)>& set) {
  for (int i = 0; i < count; ++i)
    TranslateSlot(owner, "item" + QString::number(i), get(i),
                  [&set, i](const QString& t) { set(i, t); });
}

// Every widget's tool tip is translated, tagged or not. Check and radio buttons are tested before
// other buttons so that their tag is respected; other buttons are translated even when tagged.
void TranslateControl(QWidget* w) {
  TranslateSlot(w, "toolTip", w->toolTip(), [w](const QString& t) { w->setToolTip(t); });
  const bool tagged = HasTranslateFalseTag(w);
  if (auto* bar = qobject_cast<QTabBar*>(w)) {
    for (int i = 0; i < bar->count(); ++i) {
      TranslateSlot(bar, "tab" + QString::number(i), bar->tabText(i),
                    [bar, i](const QString& t) { bar->setTabText(i, t); });
      TranslateSlot(bar, "tabTip" + QString::number(i), bar->tabToolTip(i),
                    [bar, i](const QString& t) { bar->setTabToolTip(i, t); });
    }
  } else if (auto* toolButton = qobject_cast<QToolButton*>(w);
             toolButton && toolButton->defaultAction()) {
    // A tool-bar button shows its action, which is translated with the actions.
  } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
    auto* button = static_cast<QAbstractButton*>(w);
    if (!tagged)
      TranslateSlot(w, "text", button->text(), [button](const QString& t) { button->setText(t); });
  } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    TranslateSlot(w, "text", button->text(), [button](const QString& t) { button->setText(t); });
  } else if (auto* label = qobject_cast<QLabel*>(w)) {
    if (!tagged)
      TranslateSlot(w, "text", label->text(), [label](const QString& t) { label->setText(t); });
  } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
    if (!tagged)
      TranslateSlot(w, "text", group->title(), [group](const QString& t) { group->setTitle(t); });
  } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    // A line edit inside a combo or spin box belongs to that box.
    if (!tagged && !qobject_cast<QComboBox*>(w->parentWidget()) &&
        !qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
      TranslateSlot(w, "text", edit->text(), [edit](const QString& t) { edit->setText(t); });
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
    if (!tagged)
      TranslateSlot(w, "text", plain->toPlainText(),
                    [plain](const QString& t) { plain->setPlainText(t); });
  } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
    // Combo and list items are translated only when the control has the kTranslateItems property
    // set to true.
    if (combo->property(kTranslateItems).toBool())
      TranslateItems(
          combo, combo->count(), [combo](int i) { return combo->itemText(i); },
          [combo](int i, const QString& t) { combo->setItemText(i, t); });
  } else if (auto* list = qobject_cast<QListWidget*>(w)) {
    if (list->property(kTranslateItems).toBool())
      TranslateItems(
          list, list->count(), [list](int i) { return list->item(i)->text(); },
          [list](int i, const QString& t) { list->item(i)->setText(t); });
  }
}

// The language font, or back to the design font when none applies any more.
void ApplyControlFont(QWidget* w, const FontFacts& facts) {
  // When a language font first applies, the control's font and whether it was set explicitly are
  // saved. The saved font, not the current one, is the base each time. When no family applies any
  // more, the control gets back its explicit design font, or an empty QFont so that it inherits
  // again; the saved font is then cleared.
  const TranslatorState& state = Translator();
  const QVariant design = w->property("braxelDesignFont");
  const QFont designFont = design.isValid() ? design.value<QFont>() : w->font();
  const auto family = ControlFontFamily(designFont.family().toStdString(), state.sLanguageFont,
                                        state.sCurrentLanguage, state.iUserLocale, facts);
  if (family) {
    if (!design.isValid()) {
      w->setProperty("braxelDesignFont", w->font());
      w->setProperty("braxelDesignFontSet", w->testAttribute(Qt::WA_SetFont));
    }
    QFont font = designFont;
    font.setFamily(QString::fromStdString(*family));
    if (w->font() != font) w->setFont(font);
  } else if (design.isValid()) {
    w->setFont(w->property("braxelDesignFontSet").toBool() ? designFont : QFont());
    w->setProperty("braxelDesignFont", QVariant());
  }
}

}  // namespace

void SetTag(QObject* control, const char* tag) { control->setProperty(kTagProperty, QString(tag)); }

// The font names are matched regardless of letter case. standardSansSerif is set to false here.
FontFacts InstalledFontFacts() {
  const QStringList families = QFontDatabase::families();
  const auto installed = [&families](const char* name) {
    return families.contains(QLatin1String(name), Qt::CaseInsensitive);
  };
  FontFacts facts;
  facts.tahoma = installed("Tahoma");
  facts.microsoftSansSerif = installed("Microsoft Sans Serif");
  facts.msUiGothic = installed("MS UI Gothic");
  facts.standardSansSerif = false;
  return facts;
}

// The first matching rule wins. A language font always wins. Next, the case the code calls
// japanese gets MS UI Gothic when that font is installed. Next, a Tahoma design without Tahoma
// installed gets a substitute. Otherwise the result is nullopt, meaning the design font is kept.
// For example, "tahoma" with no Tahoma, Microsoft Sans Serif installed and no language font gives
// "Microsoft Sans Serif".
std::optional<std::string> ControlFontFamily(const std::string& designFamily,
                                             const std::string& languageFont,
                                             const std::string& language, int32_t locale,
                                             const FontFacts& facts) {
  if (!languageFont.empty()) return languageFont;
  const bool japanese = language != "English" && !language.empty() && locale == 1041;
  if (japanese && facts.msUiGothic) return "MS UI Gothic";
  if (QString::fromStdString(designFamily).compare("Tahoma", Qt::CaseInsensitive) == 0 &&
      !facts.tahoma) {
    if (facts.standardSansSerif) return "MS Sans Serif";
    if (facts.microsoftSansSerif) return "Microsoft Sans Serif";
    return "MS Shell Dlg";
  }
  return std::nullopt;
}

void TranslateForm(QWidget* window) {
  if (!window) return;
  // This object fills gEnglishOf for the whole pass and clears it on return.
  const EnglishOfTranslations englishOf;
  TranslateSlot(window, "caption", window->windowTitle(),
                [window](const QString& t) { window->setWindowTitle(t); });
  // Actions are gathered into a set from the window, from each widget's action list, and from
  // menus and tool-button menus, so an action reachable in several ways is translated once.
  QList<QWidget*> widgets = window->findChildren<QWidget*>();
  QSet<QAction*> actions;
  for (QAction* action : window->findChildren<QAction*>()) actions.insert(action);
  for (QWidget* w : widgets) {
    for (QAction* action : w->actions()) {
      actions.insert(action);
      CollectMenuActions(action->menu(), actions);
    }
    if (auto* menu = qobject_cast<QMenu*>(w)) CollectMenuActions(menu, actions);
    if (auto* button = qobject_cast<QToolButton*>(w)) CollectMenuActions(button->menu(), actions);
  }
  for (QWidget* w : widgets) TranslateControl(w);
  for (QAction* action : actions) TranslateAction(action);

  // Fonts come last. The window is prepended because findChildren does not return the window
  // itself.
  const FontFacts facts = InstalledFontFacts();
  widgets.prepend(window);
  for (QWidget* w : widgets) ApplyControlFont(w, facts);
}

// Every top-level window except menus is translated again, for example after the language has
// changed.
void RetranslateOpenWindows() {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->isWindow() && !qobject_cast<QMenu*>(window)) TranslateForm(window);
}

}  // namespace braxel::ui

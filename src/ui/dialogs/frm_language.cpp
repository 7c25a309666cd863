// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/frm_language.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "platform/text.h"
#include "ui/common/center_form.h"
#include "ui/common/desktop_services.h"
#include "ui/common/form_controls.h"
#include "ui/common/translate_form.h"
#include "ui/main/composer_rules.h"

namespace braxel::ui {

// Builds the list and the five buttons and wires them. TranslateForm runs once every caption
// exists, then the window is centred. Setup must still fill the list.
FrmLanguage::FrmLanguage(QWidget* parent) : QDialog(parent) {
  setObjectName("frmLanguage");
  setWindowTitle(TranslatableText("Language"));
  setModal(true);
  Label1 = NewLabel(this, "Label1", TranslatableText("Select a Language:"));
  List1 = new QListWidget(this);
  List1->setObjectName("List1");
  List1->setSelectionMode(QAbstractItemView::SingleSelection);
  cmdDone = NewButton(this, "cmdDone", TranslatableText("&Done"));
  cmdCancel = NewButton(this, "cmdCancel", TranslatableText("&Cancel"));
  cmdEditLanguageFile = NewButton(this, "cmdEditLanguageFile", TranslatableText("&Edit Language"));
  cmdSelectFont = NewButton(this, "cmdSelectFont", TranslatableText("&Font"));
  cmdHelpLanguage = NewButton(this, "cmdHelpLanguage", TranslatableText("&Help"));
  cmdDone->setDefault(true);

  auto* buttons = new QVBoxLayout;
  buttons->addWidget(cmdDone);
  buttons->addWidget(cmdCancel);
  buttons->addSpacing(12);
  buttons->addWidget(cmdEditLanguageFile);
  buttons->addWidget(cmdSelectFont);
  buttons->addStretch();
  buttons->addWidget(cmdHelpLanguage);
  auto* layout = new QGridLayout(this);
  layout->addWidget(Label1, 0, 0);
  layout->addWidget(List1, 1, 0);
  layout->addLayout(buttons, 1, 1);
  resize(380, 260);

  // Edit is enabled only for a current item other than English, matching the check in its handler
  // below. A null item, as with an empty list, disables it too.
  connect(List1, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
    cmdEditLanguageFile->setEnabled(item && item->text() != QLatin1String(kEnglish));
  });
  // A double-click confirms like Done, taking the selected row.
  connect(List1, &QListWidget::itemDoubleClicked, this, [this] { cmdDone_Click(); });
  connect(cmdDone, &QPushButton::clicked, this, &FrmLanguage::cmdDone_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &FrmLanguage::reject);
  // The checks are repeated because Setup can enable the button regardless of the current item.
  connect(cmdEditLanguageFile, &QPushButton::clicked, this, [this] {
    const std::string language = SelectedLanguage();
    if (IsUsableLanguageName(language) && language != kEnglish)
      Desktop().OpenFile(GetLanguageFilePath(language));
  });
  // PickFont starts from the button's font. A cancelled picker leaves sFontName as it was.
  connect(cmdSelectFont, &QPushButton::clicked, this, [this] {
    if (const auto font = Desktop().PickFont(this, cmdSelectFont->font()))
      sFontName = S(font->family());
  });
  const auto help = [] { ShowHelpTopic(kHelpTopicLanguage, kLanguageHelpPage, OpenAddress); };
  connect(cmdHelpLanguage, &QPushButton::clicked, this, help);
  connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, help);

  TranslateForm(this);
  CenterFormInWorkArea(this);
}

// An index outside the list selects no row. setCurrentRow fires currentItemChanged first, so the
// editEnabled line after it sets the final state of the Edit button.
void FrmLanguage::Setup(const LanguageList& list) {
  List1->clear();
  for (const std::string& name : list.names) List1->addItem(Q(name));
  if (list.selected >= 0 && list.selected < List1->count()) List1->setCurrentRow(list.selected);
  cmdEditLanguageFile->setEnabled(list.editEnabled);
}

std::string FrmLanguage::SelectedLanguage() const {
  const QList<QListWidgetItem*> selected = List1->selectedItems();
  // With single selection at most one item is selected. None gives an empty Language, the same
  // result as Cancel.
  return selected.isEmpty() ? std::string() : S(selected.last()->text());
}

void FrmLanguage::cmdDone_Click() {
  Language = SelectedLanguage();
  accept();
}

// Clears both results before closing, so Cancel, Escape and the close button all hand back empty
// strings, even after a font was picked.
void FrmLanguage::reject() {
  Language.clear();
  sFontName.clear();
  QDialog::reject();
}

LanguageChoice WidgetLanguageDialog::Show(const LanguageList& list) {
  FrmLanguage dialog(owner_);
  dialog.Setup(list);
  dialog.exec();
  // The exec result is not needed, because the empty strings left by reject carry the cancel.
  return {dialog.Language, dialog.sFontName};
}

bool ChooseLanguage(QWidget* owner) {
  const std::string language = Translator().sCurrentLanguage;
  const std::string font = Translator().sLanguageFont;
  WidgetLanguageDialog dialog(owner);
  if (!SelectLanguage(/*showRestartNote=*/false, dialog)) return false;
  const std::string chosenLanguage = Translator().sCurrentLanguage;
  const std::string chosenFont = Translator().sLanguageFont;
  if (chosenLanguage != language || chosenFont != font) {
    // A pass in the old language first, so a window that was never translated since it was
    // built has its design texts known before the dictionary changes.
    {
      // Sets the stored choice back to the old language and font and keeps the rest of the current
      // state, so the first pass uses the old dictionary.
      TranslatorState old = Translator();
      old.sCurrentLanguage = language;
      old.sLanguageFont = font;
      SetTranslatorState(std::move(old));
      RetranslateOpenWindows();
    }
    ActivateLanguage(chosenLanguage, chosenFont);
    RetranslateOpenWindows();
  }
  // Also true when SelectLanguage succeeds with language and font unchanged, in which case no pass
  // ran.
  return true;
}

}  // namespace braxel::ui

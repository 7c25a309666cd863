// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/frm_options.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "engine/prompter.h"
#include "engine/translate.h"
#include "platform/text.h"
#include "ui/common/desktop_services.h"
#include "ui/common/form_controls.h"
#include "ui/common/translate_form.h"
#include "ui/main/composer_rules.h"

namespace braxel::ui {

// Builds the controls, runs TranslateForm, and only then loads the model and shows it. The paths
// and ticks from the session are therefore written after the translation pass, so TranslateForm
// treats them as the code's own texts and never looks them up.
FrmOptions::FrmOptions(OptionsMother mother, QWidget* parent) : QDialog(parent), frmMother(mother) {
  setObjectName("frmOptions");
  setWindowTitle(TranslatableText("Options"));
  setModal(true);

  auto* general = NewFrame(this, "frameGeneralOptions", TranslatableText("General Options"));
  cbSkipProcessedFiles = NewCheckBox(
      general, "cbSkipProcessedFiles",
      TranslatableText(
          "Skip INPUT files already processed (i.e. Do not overwrite existing Output files)"));
  cbDeleteAfterProcessing = NewCheckBox(general, "cbDeleteAfterProcessing",
                                        TranslatableText("Delete INPUT files after processing"));
  Label6 = NewLabel(general, "Label6",
                    TranslatableText("Please be VERY careful when enabling this option. Back up "
                                     "critical data first.  No deletion will occur if Input and "
                                     "Output are exactly the same file."));
  Label6->setWordWrap(true);
  Label6->setIndent(24);
  cbUseOriginalTimeStamps = NewCheckBox(
      general, "cbUseOriginalTimeStamps",
      TranslatableText("Keep original (INPUT) file timestamp (Last Modified, Created, Accessed)"));
  cbMoveAfterProcessing =
      NewCheckBox(general, "cbMoveAfterProcessing",
                  TranslatableText("Move INPUT files to specified folder after processing"));
  txtMoveToFolder = NewTextBox(general, "txtMoveToFolder", true);
  cmdSelectMoveFolder = NewButton(general, "cmdSelectMoveFolder", TranslatableText("Folder.."));
  cbAutoLoadImages = NewCheckBox(general, "cbAutoLoadImages",
                                 TranslatableText("Automatically load image files into viewer"));
  cbTryAutodetectIfFailed =
      NewCheckBox(general, "cbTryAutodetectIfFailed",
                  TranslatableText("If conversion fails, try using Autodetecting Input File Type"));
  auto* moveRow = new QHBoxLayout;
  // The 24-pixel left margin matches Label6's indent, so the folder row sits under the text of its
  // check box.
  moveRow->setContentsMargins(24, 0, 0, 0);
  moveRow->addWidget(txtMoveToFolder, 1);
  moveRow->addWidget(cmdSelectMoveFolder);
  auto* generalLayout = new QVBoxLayout(general);
  generalLayout->addWidget(cbSkipProcessedFiles);
  generalLayout->addWidget(cbDeleteAfterProcessing);
  generalLayout->addWidget(Label6);
  generalLayout->addWidget(cbUseOriginalTimeStamps);
  generalLayout->addWidget(cbMoveAfterProcessing);
  generalLayout->addLayout(moveRow);
  generalLayout->addWidget(cbAutoLoadImages);
  generalLayout->addWidget(cbTryAutodetectIfFailed);

  auto* report = NewFrame(this, "frameSelectReportFileName",
                          TranslatableText("Create Log of Files Processed (Leave empty for none)"));
  auto* Label2 = NewLabel(
      report, "Label2",
      TranslatableText("Select the file name of the report (e.g. c:\\myoutput\\Report.TXT)"));
  txtLogFile = NewTextBox(report, "txtLogFile", true);
  cmdSelectScheduledJobFile =
      NewButton(report, "cmdSelectScheduledJobFile", TranslatableText("File.."));
  auto* reportLayout = new QGridLayout(report);
  reportLayout->addWidget(Label2, 0, 0, 1, 2);
  reportLayout->addWidget(txtLogFile, 1, 0);
  reportLayout->addWidget(cmdSelectScheduledJobFile, 1, 1);

  cmdApply = NewButton(this, "cmdApply", TranslatableText("&Apply"));
  cmdCancel = NewButton(this, "cmdCancel", TranslatableText("&Cancel"));
  cmdHelpRegularExpression = NewButton(this, "cmdHelpRegularExpression", TranslatableText("&Help"));
  cmdHelpRegularExpression->setToolTip(TranslatableText("Press for help"));
  cmdApply->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdHelpRegularExpression);
  buttons->addStretch();
  buttons->addWidget(cmdApply);
  buttons->addWidget(cmdCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(general);
  layout->addWidget(report);
  layout->addLayout(buttons);
  setMinimumWidth(560);

  // Each handler first copies the edits into the model with TakeTexts, lets the model react, then
  // shows the whole model again. clicked fires only for the user, so the setChecked calls in
  // ShowModel do not re-enter these handlers.
  connect(cbDeleteAfterProcessing, &QCheckBox::clicked, this, [this](bool ticked) {
    TakeTexts();
    model_.ClickDeleteAfterProcessing(ticked);
    ShowModel();
  });
  connect(cbMoveAfterProcessing, &QCheckBox::clicked, this, [this](bool ticked) {
    TakeTexts();
    model_.ClickMoveAfterProcessing(ticked);
    ShowModel();
  });
  connect(cmdSelectMoveFolder, &QPushButton::clicked, this, [this] {
    TakeTexts();
    // The picker starts at the model's folder, which TakeTexts has just taken from the box, so a
    // typed path is honoured.
    const std::string folder = Desktop().PickFolder(this, model_.controls.txtMoveToFolder);
    model_.MoveFolderChosen(folder);
    ShowModel();
  });
  connect(cmdSelectScheduledJobFile, &QPushButton::clicked, this, [this] {
    TakeTexts();
    // Title and filter go through Translate at the time of the click, so they follow the current
    // language. The filter is a run of description and pattern pairs joined by "|".
    const std::string file = Desktop().PickFile(
        this, Translate("Report File Path"),
        Translate("Log File(*.LOG)|*.LOG|Text Files (*.TXT)|*.TXT|All Files (*.*)|*.*"), 1,
        model_.controls.txtLogFile);
    model_.LogFileChosen(file);
    ShowModel();
  });
  connect(cmdHelpRegularExpression, &QPushButton::clicked, this,
          [] { ShowHelpTopic(kHelpTopicOptions, kOptionsHelpPage, OpenAddress); });
  connect(cmdApply, &QPushButton::clicked, this, &FrmOptions::cmdApply_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

  TranslateForm(this);
  model_.Load(frmMother.session, frmMother.bAutoLoadImages);
  ShowModel();
}

void FrmOptions::ShowModel() {
  const OptionsModel::Controls& c = model_.controls;
  const std::pair<QCheckBox*, bool> boxes[] = {
      {cbSkipProcessedFiles, c.cbSkipProcessedFiles},
      {cbAutoLoadImages, c.cbAutoLoadImages},
      {cbTryAutodetectIfFailed, c.cbTryAutodetectIfFailed},
      {cbDeleteAfterProcessing, c.cbDeleteAfterProcessing},
      {cbUseOriginalTimeStamps, c.cbUseOriginalTimeStamps},
      {cbMoveAfterProcessing, c.cbMoveAfterProcessing},
  };
  for (const auto& [box, ticked] : boxes) {
    // The blocker keeps toggled and related signals quiet while the model's values are written.
    const QSignalBlocker block(box);
    box->setChecked(ticked);
  }
  // A box is written only when its text differs, because setText would reset the cursor, selection
  // and undo history of a box the user is editing.
  if (S(txtMoveToFolder->text()) != c.txtMoveToFolder)
    txtMoveToFolder->setText(Q(c.txtMoveToFolder));
  if (S(txtLogFile->text()) != c.txtLogFile) txtLogFile->setText(Q(c.txtLogFile));
  txtMoveToFolder->setEnabled(c.moveFolderEnabled);
  cmdSelectMoveFolder->setEnabled(c.moveFolderEnabled);
}

// The delete and move boxes are not read here. Their clicks reach the model through
// ClickDeleteAfterProcessing and ClickMoveAfterProcessing, so the model already holds those
// values.
void FrmOptions::TakeTexts() {
  OptionsModel::Controls& c = model_.controls;
  c.cbSkipProcessedFiles = cbSkipProcessedFiles->isChecked();
  c.cbAutoLoadImages = cbAutoLoadImages->isChecked();
  c.cbTryAutodetectIfFailed = cbTryAutodetectIfFailed->isChecked();
  c.cbUseOriginalTimeStamps = cbUseOriginalTimeStamps->isChecked();
  c.txtMoveToFolder = S(txtMoveToFolder->text());
  c.txtLogFile = S(txtLogFile->text());
}

// Apply works on the session and may ask through the prompter. Its result names the box that needs
// fixing: the dialog then stays open with that box focused and its text selected. Only kNone
// closes the dialog.
void FrmOptions::cmdApply_Click() {
  TakeTexts();
  const OptionsModel::Focus focus =
      model_.Apply(frmMother.session, frmMother.bAutoLoadImages, CurrentPrompter());
  ShowModel();
  switch (focus) {
    case OptionsModel::Focus::kLogFile:
      FocusAndSelect(txtLogFile);
      return;
    case OptionsModel::Focus::kMoveFolder:
      FocusAndSelect(txtMoveToFolder);
      return;
    case OptionsModel::Focus::kNone:
      accept();
      return;
  }
}

// True only when Apply closed the dialog; Cancel, Escape and the close button all give false.
bool ShowOptions(QWidget* owner, OptionsMother frmMother) {
  FrmOptions dialog(frmMother, owner);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace braxel::ui

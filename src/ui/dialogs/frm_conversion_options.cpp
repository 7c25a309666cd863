// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/frm_conversion_options.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/text.h"
#include "ui/common/form_controls.h"
#include "ui/common/translate_form.h"

namespace braxel::ui {

// Builds the three tab pages and the button row and wires the controls, but leaves them empty;
// Setup fills them from sDataTransfer.
FrmConversionOptions::FrmConversionOptions(QWidget* parent,
                                           std::function<void(QWidget*)> openOptions)
    : QDialog(parent), openOptions_(std::move(openOptions)) {
  setObjectName("frmConversionOptions");
  setWindowTitle(TranslatableText("Conversion Options"));
  setModal(true);

  SSTab1 = new QTabWidget(this);
  SSTab1->setObjectName("SSTab1");

  // TIFF: the pages taken from a multi-page input, and appending and compression of an output.
  auto* tiff = new QWidget(SSTab1);
  auto* from = NewFrame(tiff, "frameTiffFrom", TranslatableText("Converting FROM a TIFF file"));
  auto* pagesPrompt = NewLabel(
      from, "lblTiffPagesToDo",
      TranslatableText("For MULTI-PAGE tiff files, specify which pages you want converted (i.e. "
                       "\"1-3\" or \"2,5-10\" or \"*\" for all:"));
  pagesPrompt->setWordWrap(true);
  txtTiffPagesToDo = NewTextBox(from, "txtTiffPagesToDo", true);
  auto* fromLayout = new QVBoxLayout(from);
  fromLayout->addWidget(pagesPrompt);
  fromLayout->addWidget(txtTiffPagesToDo);

  auto* to = NewFrame(tiff, "frameTiffTo", TranslatableText("Converting TO a TIFF file"));
  cbTiffAppendTo =
      NewCheckBox(to, "cbTiffAppendTo", TranslatableText("Append to an existing TIFF file"));
  auto* compression = NewFrame(to, "frameCompression", TranslatableText("Compression Method"));
  auto* compressionLayout = new QVBoxLayout(compression);
  // Button i stands for compression code i. Setup checks the button whose index equals
  // lTiffCompression, and Done writes the checked index back. The order of kTiffCompressionNames
  // must therefore follow the codes 0 to 4.
  for (int i = 0; i < 5; ++i) {
    const std::string name = "rbTiffCompressionMethod(" + std::to_string(i) + ")";
    rbTiffCompressionMethod[i] =
        NewOption(compression, name.c_str(), kTiffCompressionNames[i].data());
    compressionLayout->addWidget(rbTiffCompressionMethod[i]);
  }
  auto* toLayout = new QVBoxLayout(to);
  toLayout->addWidget(cbTiffAppendTo);
  toLayout->addWidget(compression);
  auto* tiffLayout = new QVBoxLayout(tiff);
  tiffLayout->addWidget(from);
  tiffLayout->addWidget(to);
  tiffLayout->addStretch();
  SSTab1->addTab(tiff, TranslatableText("TIFF"));

  // JPEG: the quality of JPEG and JPEG 2000 outputs.
  auto* jpeg = new QWidget(SSTab1);
  auto* jpegFrame = NewFrame(jpeg, "frameJpeg", TranslatableText("JPEG and JPEG2000"));
  auto* qualityLabel = NewLabel(jpegFrame, "lblQuality", TranslatableText("Quality"));
  HScrollValue = new QScrollBar(Qt::Horizontal, jpegFrame);
  HScrollValue->setObjectName("HScrollValue");
  HScrollValue->setRange(0, 100);
  // A click beside the thumb moves the quality by ten, for example from 75 to 85.
  HScrollValue->setPageStep(10);
  HScrollValue->setMinimumWidth(220);
  LabelValue = NewLabel(jpegFrame, "LabelValue", "");
  // The tag makes TranslateForm skip this label, whose only text is the quality number.
  SetTag(LabelValue, kTranslateFalse);
  LabelValue->setMinimumWidth(40);
  auto* jpegLayout = new QHBoxLayout(jpegFrame);
  jpegLayout->addWidget(qualityLabel);
  jpegLayout->addWidget(HScrollValue, 1);
  jpegLayout->addWidget(LabelValue);
  auto* jpegPage = new QVBoxLayout(jpeg);
  jpegPage->addWidget(jpegFrame);
  jpegPage->addStretch();
  SSTab1->addTab(jpeg, TranslatableText("JPEG"));
  // The label follows the bar whenever it moves; a move is the user's choice of a quality.
  connect(HScrollValue, &QScrollBar::valueChanged, this,
          [this](int value) { LabelValue->setText(QString::number(value)); });
  // actionTriggered and sliderMoved come only from mouse or keyboard use of the bar, never from
  // setValue. qualityChosen_ therefore marks a real choice, while valueChanged alone would also
  // fire for values set in code.
  connect(HScrollValue, &QScrollBar::actionTriggered, this, [this] { qualityChosen_ = true; });
  connect(HScrollValue, &QScrollBar::sliderMoved, this, [this] { qualityChosen_ = true; });

  // Tags written into the outputs.
  auto* tags = new QWidget(SSTab1);
  auto* tagsLayout = new QGridLayout(tags);
  // box holds the address of a member pointer, so the loop can create each line edit and store it
  // in its member, for example txtTitle.
  struct TagRow {
    QLineEdit** box;
    const char* name;
    const char* label;
    const char* caption;
  };
  const TagRow rows[] = {
      {&txtTitle, "txtTitle", "lblTitle", TranslatableText("Title")},
      {&txtDescription, "txtDescription", "lblDescription", TranslatableText("Description")},
      {&txtDate, "txtDate", "lblDate", TranslatableText("Date")},
      {&txtAuthor, "txtAuthor", "lblAuthor", TranslatableText("Author")},
      {&txtCopyright, "txtCopyright", "lblCopyright", TranslatableText("Copyright")},
      {&txtEquipmentModel, "txtEquipmentModel", "lblEquipmentModel",
       TranslatableText("Equipment Model")},
      {&txtEquipmentType, "txtEquipmentType", "lblEquipmentType",
       TranslatableText("Equipment Type")},
  };
  int row = 0;
  for (const TagRow& tag : rows) {
    *tag.box = NewTextBox(tags, tag.name, true);
    tagsLayout->addWidget(NewLabel(tags, tag.label, tag.caption), row, 0);
    tagsLayout->addWidget(*tag.box, row, 1);
    ++row;
  }
  // After the loop row is 7, one past the last tag row. Stretching that empty row keeps the seven
  // rows at the top of the page.
  tagsLayout->setRowStretch(row, 1);
  SSTab1->addTab(tags, TranslatableText("Tags"));

  cmdOptions = NewButton(this, "cmdOptions", TranslatableText("Options"));
  cmdDone = NewButton(this, "cmdDone", TranslatableText("&Done"));
  cmdCancel = NewButton(this, "cmdCancel", TranslatableText("&Cancel"));
  cmdDone->setDefault(true);
  // An empty openOptions_ converts to false, so the button is hidden when no opener was given.
  cmdOptions->setVisible(static_cast<bool>(openOptions_));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdOptions);
  buttons->addStretch();
  buttons->addWidget(cmdDone);
  buttons->addWidget(cmdCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(SSTab1);
  layout->addLayout(buttons);

  connect(cmdDone, &QPushButton::clicked, this, &FrmConversionOptions::cmdDone_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(cmdOptions, &QPushButton::clicked, this, [this] {
    if (openOptions_) openOptions_(this);
  });
  AddTabCycleKeys(this, SSTab1);
  // Runs last, so every caption exists when TranslateForm records the design texts.
  TranslateForm(this);
}

// Parses sDataTransfer into opened_, which Done uses as its base. It also clears qualityChosen_,
// so a quality the user leaves untouched is kept.
void FrmConversionOptions::Setup() {
  opened_ = ParseConversionOptions(sDataTransfer);
  qualityChosen_ = false;
  txtTiffPagesToDo->setText(Q(opened_.sPageRange));
  // A code without an option button selects none; Done then keeps the code.
  for (int i = 0; i < 5; ++i) {
    // Qt does not uncheck the checked button of an auto-exclusive set, so exclusivity is lifted
    // while each button is set. With a stored code of 7, all five buttons end up unchecked.
    rbTiffCompressionMethod[i]->setAutoExclusive(false);
    rbTiffCompressionMethod[i]->setChecked(i == opened_.lTiffCompression);
    rbTiffCompressionMethod[i]->setAutoExclusive(true);
  }
  cbTiffAppendTo->setChecked(opened_.bTiffAppend);
  {
    // The blocker keeps valueChanged from writing the clamped bar value into the label. Without
    // it, a stored 150 would show as 100.
    const QSignalBlocker block(HScrollValue);
    HScrollValue->setValue(std::clamp(opened_.lJpegQuality, 0, 100));
  }
  // The label shows the stored quality, also one the bar cannot reach.
  LabelValue->setText(QString::number(opened_.lJpegQuality));
  txtTitle->setText(Q(opened_.sTitle));
  txtDescription->setText(Q(opened_.sDescription));
  txtDate->setText(Q(opened_.sDateTime));
  txtAuthor->setText(Q(opened_.sAuthor));
  txtCopyright->setText(Q(opened_.sCopyright));
  txtEquipmentModel->setText(Q(opened_.sEquipmentModel));
  txtEquipmentType->setText(Q(opened_.sEquipmentType));
}

void FrmConversionOptions::cmdDone_Click() {
  // Starting from the opened options keeps every value the controls cannot express unless the user
  // changes it.
  ConversionOptions options = opened_;
  // The first checked button wins. With none checked, the code from opened_ stays.
  for (int i = 0; i < 5; ++i)
    if (rbTiffCompressionMethod[i]->isChecked()) {
      options.lTiffCompression = i;
      break;
    }
  // "^" separates the fields; the boxes show their text without it.
  const auto cleaned = [](QLineEdit* box) {
    const std::string text = RemoveFieldSeparators(S(box->text()));
    // Writing the cleaned text back makes each box show exactly the value that goes into the
    // options text.
    box->setText(Q(text));
    return text;
  };
  options.sPageRange = cleaned(txtTiffPagesToDo);
  options.bTiffAppend = cbTiffAppendTo->isChecked();
  // Without a user move the bar may hold a clamped value, so it is read only when qualityChosen_
  // is set. A stored 150 thus survives Done.
  if (qualityChosen_) options.lJpegQuality = HScrollValue->value();
  options.sTitle = cleaned(txtTitle);
  options.sDescription = cleaned(txtDescription);
  options.sDateTime = cleaned(txtDate);
  options.sAuthor = cleaned(txtAuthor);
  options.sCopyright = cleaned(txtCopyright);
  options.sEquipmentModel = cleaned(txtEquipmentModel);
  options.sEquipmentType = cleaned(txtEquipmentType);
  // sDataTransfer changes only here, so every other way of closing leaves it as the opener set it.
  sDataTransfer = BuildConversionOptions(options);
  accept();
}

// opened is taken after Setup, which does not touch sDataTransfer, so it equals the text passed
// in. Cancel, or a Done that rebuilds identical text, returns false and leaves
// sImageConversionOptions unchanged.
bool EditConversionOptions(QWidget* owner, std::string& sImageConversionOptions,
                           std::function<void(QWidget*)> openOptions) {
  FrmConversionOptions dialog(owner, std::move(openOptions));
  dialog.sDataTransfer = sImageConversionOptions;
  dialog.Setup();
  const std::string opened = dialog.sDataTransfer;
  if (dialog.exec() != QDialog::Accepted) return false;
  if (dialog.sDataTransfer == opened) return false;
  sImageConversionOptions = dialog.sDataTransfer;
  return true;
}

}  // namespace braxel::ui

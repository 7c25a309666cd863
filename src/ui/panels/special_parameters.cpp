// SPDX-License-Identifier: GPL-3.0-or-later
// The parameter controls and their binding to the panel model.
#include "ui/panels/special_parameters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabBar>

#include "ui/common/translate_form.h"
#include "ui/common/desktop_services.h"
#include "ui/main/qt_dialogs.h"
#include "ui/main/widgets.h"

namespace braxel::ui {
namespace {

// Each scroll bar works as an up/down spinner: only the direction of a change matters, and it
// starts mid-range at 16000 of 0 to 32000.
constexpr int kSpinnerStart = 16000;
constexpr int kSpinnerEnd = 32000;
// The swatch's caption: 13 blanks give it its width.
constexpr char kSwatchCaption[] = "             ";

// Colour numbers: red + 256 x green + 65536 x blue.
QColor ColourOfNumber(int32_t number) {
  // The number is cast to unsigned so the shifts are defined for negative input. For example,
  // 33023 = 255 + 256 × 128 gives red 255, green 128 and blue 0.
  const auto n = static_cast<uint32_t>(number);
  return QColor(static_cast<int>(n & 0xFF), static_cast<int>((n >> 8) & 0xFF), static_cast<int>((n >> 16) & 0xFF));
}
// The reverse of ColourOfNumber; alpha is dropped.
int32_t NumberOfColour(const QColor& colour) { return colour.red() + 256 * colour.green() + 65536 * colour.blue(); }

}  // namespace

SpecialParameters::SpecialParameters(QWidget* parent) : QFrame(parent) {
  setObjectName("frameSpecialProcessParameters");
  // Grid rows: 0 holds the tabs, 1 caption 1, 2 boxes 1/1b/1c, 3 the list, 4 caption 2, 5 box 2, 6
  // the check box and 7 the colour row. Row 8 stretches to push all of them up.
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(2);
  grid->setVerticalSpacing(4);

  tsSpecialProcessParameters = new QTabBar(this);
  tsSpecialProcessParameters->setObjectName("tsSpecialProcessParameters");
  tsSpecialProcessParameters->setExpanding(false);
  tsSpecialProcessParameters->setDrawBase(true);
  grid->addWidget(tsSpecialProcessParameters, 0, 0, 1, 3);

  const auto label = [this](const char* name) {
    auto* l = new QLabel(this);
    l->setObjectName(name);
    l->setWordWrap(true);
    // kTranslateFalse keeps form translation from overwriting these labels.
    SetTag(l, kTranslateFalse);  // the captions follow the chosen process
    return l;
  };
  lblSpecialProcessTextEntryDescription1 = label("lblSpecialProcessTextEntryDescription1");
  lblSpecialProcessTextEntryDescription1->setAutoFillBackground(true);
  lblSpecialProcessTextEntryDescription1->setBackgroundRole(QPalette::Button);
  lblSpecialProcessTextEntryDescription2 = label("lblSpecialProcessTextEntryDescription2");
  grid->addWidget(lblSpecialProcessTextEntryDescription1, 1, 0, 1, 3);
  grid->addWidget(lblSpecialProcessTextEntryDescription2, 4, 0, 1, 3);

  const char* boxNames[] = {"txtSpecialProcessTextEntry1", "txtSpecialProcessTextEntry1b",
                            "txtSpecialProcessTextEntry1c", "txtSpecialProcessTextEntry2"};
  const char* spinnerNames[] = {"VScrollSpecialProcess1", "VScrollSpecialProcess1b",
                                "VScrollSpecialProcess1c", "VScrollSpecialProcess2"};
  // The index i follows PanelBox order: boxes_, spinners_ and the name arrays all use it, and
  // index 3 is box 2.
  for (int i = 0; i < kPanelBoxCount; ++i) {
    auto* box = new QLineEdit(this);
    box->setObjectName(boxNames[i]);
    box->setMaximumWidth(140);
    auto* spinner = new QScrollBar(Qt::Vertical, this);
    spinner->setObjectName(spinnerNames[i]);
    spinner->setRange(0, kSpinnerEnd);
    spinner->setValue(kSpinnerStart);
    // Each spinner is as tall as its box.
    spinner->setFixedSize(16, box->sizeHint().height());
    // Boxes 1, 1b and 1c share one place (only one shows at a time); box 2 has its own.
    const int row = i == static_cast<int>(PanelBox::k2) ? 5 : 2;
    grid->addWidget(box, row, 0, Qt::AlignLeft);
    grid->addWidget(spinner, row, 1, Qt::AlignLeft);
    boxes_[static_cast<size_t>(i)] = box;
    spinners_[static_cast<size_t>(i)] = spinner;
    // The memory starts at the spinner's own value, so the first move is read in the right
    // direction.
    spinnerMemory_[static_cast<size_t>(i)] = kSpinnerStart;
    const auto which = static_cast<PanelBox>(i);
    connect(box, &QLineEdit::textChanged, this, [this, which] { BoxChanged(which); });
    connect(spinner, &QScrollBar::valueChanged, this,
            [this, which](int value) { SpinnerMoved(which, value); });
  }
  // The named members point to the same widgets as the arrays.
  txtSpecialProcessTextEntry1 = boxes_[0];
  txtSpecialProcessTextEntry1b = boxes_[1];
  txtSpecialProcessTextEntry1c = boxes_[2];
  txtSpecialProcessTextEntry2 = boxes_[3];
  VScrollSpecialProcess1 = spinners_[0];
  VScrollSpecialProcess1b = spinners_[1];
  VScrollSpecialProcess1c = spinners_[2];
  VScrollSpecialProcess2 = spinners_[3];
  grid->setColumnStretch(2, 1);

  cbSpecialProcessListBox = new QComboBox(this);
  cbSpecialProcessListBox->setObjectName("cbSpecialProcessListBox");
  SetTag(cbSpecialProcessListBox, kTranslateFalse);  // filled translated per process
  grid->addWidget(cbSpecialProcessListBox, 3, 0, 1, 3, Qt::AlignLeft);

  cbSpecialProcessBoolean = new QCheckBox(this);
  cbSpecialProcessBoolean->setObjectName("cbSpecialProcessBoolean");
  SetTag(cbSpecialProcessBoolean, kTranslateFalse);
  grid->addWidget(cbSpecialProcessBoolean, 6, 0, 1, 3);

  cmdSpecialProcessShowDialog = new QPushButton(Tr("Choose Color"), this);
  cmdSpecialProcessShowDialog->setObjectName("cmdSpecialProcessShowDialog");
  lblColorSelected1 = new QLabel(kSwatchCaption, this);
  lblColorSelected1->setObjectName("lblColorSelected1");
  SetTag(lblColorSelected1, kTranslateFalse);
  lblColorSelected1->setAutoFillBackground(true);
  lblColorSelected1->setFrameShape(QFrame::Box);
  lblColorSelected1->setCursor(Qt::PointingHandCursor);
  lblColorSelected1->installEventFilter(this);
  lblColorSelected2 = new QLabel("0", this);
  lblColorSelected2->setObjectName("lblColorSelected2");
  SetTag(lblColorSelected2, kTranslateFalse);
  auto* colourRow = new QHBoxLayout;
  colourRow->addWidget(cmdSpecialProcessShowDialog);
  colourRow->addWidget(lblColorSelected1);
  colourRow->addWidget(lblColorSelected2);
  colourRow->addStretch(1);
  grid->addLayout(colourRow, 7, 0, 1, 3);
  grid->setRowStretch(8, 1);

  // Tab changes made while ShowContents rebuilds the strip are ignored, as is -1 from an emptied
  // strip.
  connect(tsSpecialProcessParameters, &QTabBar::currentChanged, this, [this](int index) {
    if (!IgnoringGuiEvents() && index >= 0) ShowTab(index);
  });
  // activated and clicked fire only for user choices, not for setCurrentIndex or setChecked in
  // ShowContents.
  connect(cbSpecialProcessListBox, &QComboBox::activated, this, [this](int index) {
    if (IgnoringGuiEvents()) return;
    panel_.SetListIndex(index);
    emit edited(EditSource::kListOrCheck);
  });
  connect(cbSpecialProcessBoolean, &QCheckBox::clicked, this, [this](bool checked) {
    if (IgnoringGuiEvents()) return;
    panel_.SetChecked(checked);
    emit edited(EditSource::kListOrCheck);
  });
  connect(cmdSpecialProcessShowDialog, &QPushButton::clicked, this, [this] { ChooseColour(); });
  // Brings the controls in line with the model's initial contents.
  ShowContents();
}

void SpecialParameters::ShowProcess(int32_t id, const SpecialProcessDetails& details,
                                    std::string& conversionOptions) {
  // The model is updated first, then the controls are refreshed from it.
  panel_.ShowProcess(id, details, conversionOptions);
  ShowContents();
}

void SpecialParameters::ShowTab(int tab) {
  panel_.ShowTab(tab);
  ShowContents();
}

void SpecialParameters::FillValues(SpecialPanelValues& values) const { panel_.FillValues(values); }

ParameterPanel::Aspect SpecialParameters::KeepAspectRatio(EditSource source, uint32_t imageWidth,
                                                          uint32_t imageHeight) {
  const ParameterPanel::Aspect aspect = panel_.KeepAspectRatio(source, imageWidth, imageHeight);
  // Boxes are rewritten only when the model adjusted them. Under IgnoreGuiEvents, BoxChanged
  // returns early, so no edit is reported, and only boxes whose text differs are set.
  if (aspect == ParameterPanel::Aspect::kAdjusted) {
    const IgnoreGuiEvents ignore;
    for (int i = 0; i < kPanelBoxCount; ++i) {
      const QString text = Q(panel_.contents().boxes[static_cast<size_t>(i)]);
      if (boxes_[static_cast<size_t>(i)]->text() != text)
        boxes_[static_cast<size_t>(i)]->setText(text);
    }
  }
  return aspect;
}

// All widget updates run under IgnoreGuiEvents, so none of the resulting signals reach the model.
void SpecialParameters::ShowContents() {
  const IgnoreGuiEvents ignore;
  const PanelContents& c = panel_.contents();
  QStringList tabs;
  for (const std::string& tab : c.tabs) tabs << Q(tab);
  QStringList shownTabs;
  for (int i = 0; i < tsSpecialProcessParameters->count(); ++i)
    shownTabs << tsSpecialProcessParameters->tabText(i);
  // The tabs are rebuilt only when their texts differ, so an unchanged strip keeps its current
  // tab.
  if (shownTabs != tabs) {
    while (tsSpecialProcessParameters->count() > 0) tsSpecialProcessParameters->removeTab(0);
    for (const QString& tab : tabs) tsSpecialProcessParameters->addTab(tab);
  }
  tsSpecialProcessParameters->setVisible(!c.tabs.empty());
  // A negative c.tab leaves the current tab as it is.
  if (c.tab >= 0) tsSpecialProcessParameters->setCurrentIndex(c.tab);

  for (int i = 0; i < kPanelBoxCount; ++i) {
    QLineEdit* box = boxes_[static_cast<size_t>(i)];
    const QString text = Q(c.boxes[static_cast<size_t>(i)]);
    if (box->text() != text) box->setText(text);
    box->setVisible(c.boxVisible[static_cast<size_t>(i)]);
    spinners_[static_cast<size_t>(i)]->setVisible(c.boxVisible[static_cast<size_t>(i)]);
  }
  lblSpecialProcessTextEntryDescription1->setText(Q(c.caption1));
  lblSpecialProcessTextEntryDescription1->setVisible(c.caption1Visible);
  lblSpecialProcessTextEntryDescription2->setText(Q(c.caption2));
  lblSpecialProcessTextEntryDescription2->setVisible(c.caption2Visible);

  QStringList choices;
  for (const std::string& choice : c.choices) choices << Q(choice);
  QStringList shown;
  for (int i = 0; i < cbSpecialProcessListBox->count(); ++i)
    shown << cbSpecialProcessListBox->itemText(i);
  // The list is refilled only when its texts differ. setCurrentIndex with -1 clears the selection.
  if (shown != choices) {
    cbSpecialProcessListBox->clear();
    cbSpecialProcessListBox->addItems(choices);
  }
  cbSpecialProcessListBox->setCurrentIndex(c.listIndex);
  cbSpecialProcessListBox->setVisible(c.listVisible);

  cbSpecialProcessBoolean->setText(Q(c.checkCaption));
  cbSpecialProcessBoolean->setChecked(c.checked);
  cbSpecialProcessBoolean->setVisible(c.checkVisible);

  // The swatch shows the colour through the Window palette role, which shows because the label
  // fills its background (set in the constructor).
  QPalette swatch = lblColorSelected1->palette();
  swatch.setColor(QPalette::Window, ColourOfNumber(c.colour));
  lblColorSelected1->setPalette(swatch);
  lblColorSelected2->setText(QString::number(c.colour));
  cmdSpecialProcessShowDialog->setVisible(c.colourVisible);
  lblColorSelected1->setVisible(c.colourVisible);
  lblColorSelected2->setVisible(c.colourNumberVisible);
}

void SpecialParameters::BoxChanged(PanelBox box) {
  if (IgnoringGuiEvents()) return;
  // The box's text goes into the model, and the edit is reported with the source that belongs to
  // that box.
  panel_.SetBoxText(box, S(boxes_[static_cast<size_t>(box)]->text()));
  emit edited(EditSourceOfBox(box));
}

void SpecialParameters::SpinnerMoved(PanelBox box, int value) {
  const auto index = static_cast<size_t>(box);
  // The direction is read before any reset. For example, a change from 16000 to 15999 means the up
  // arrow was pressed.
  const bool up = value < spinnerMemory_[index];  // the up arrow lowers a vertical bar's value
  spinnerMemory_[index] = value;
  // A spinner at either end goes back to the middle, so its arrows always work.
  if (value == 0 || value == kSpinnerEnd) {
    const QSignalBlocker block(spinners_[index]);
    spinners_[index]->setValue(kSpinnerStart);
    spinnerMemory_[index] = kSpinnerStart;
  }
  // The memory is kept up to date even while events are ignored; only the step is skipped.
  if (IgnoringGuiEvents()) return;
  // SpinnerStep gives no text when the box cannot be stepped, and the box is then left unchanged.
  if (const auto text = ParameterPanel::SpinnerStep(S(boxes_[index]->text()), up)) {
    boxes_[index]->setText(Q(*text));  // the box's change reports the edit
    boxes_[index]->setFocus();
  }
}

void SpecialParameters::ChooseColour() {
  if (IgnoringGuiEvents()) return;
  const QColor current = ColourOfNumber(panel_.contents().colour);
  const std::optional<QColor> chosen = Desktop().PickColour(this, current);
  // Nothing happens when the picker is cancelled or returns the colour already held.
  if (!chosen || NumberOfColour(*chosen) == panel_.contents().colour) return;
  panel_.SetColour(NumberOfColour(*chosen));
  // Shows the new swatch and number before reporting the edit.
  ShowContents();
  emit edited(EditSource::kColour);
}

bool SpecialParameters::eventFilter(QObject* watched, QEvent* event) {
  // A click on the swatch chooses a colour too, for the processes that have one.
  if (watched == lblColorSelected1 && event->type() == QEvent::MouseButtonRelease &&
      lblColorSelected1->isVisible())
    ChooseColour();
  return QFrame::eventFilter(watched, event);
}

}  // namespace braxel::ui

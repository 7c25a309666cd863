// SPDX-License-Identifier: GPL-3.0-or-later
// Control builders of the desktop program.
#include "ui/main/widgets.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStyle>

#include "engine/process_state.h"
#include "engine/translate.h"
#include "platform/text.h"
#include "ui/main/pictures.h"

namespace braxel::ui {

// The English text goes through Translate and the result is converted to a QString.
QString Tr(std::string_view english) { return QString::fromStdString(Translate(english)); }

// exchange sets the flag and keeps its earlier value in one step, so guards can nest. An inner
// guard sees true and restores true, and only the outermost one clears the flag again.
IgnoreGuiEvents::IgnoreGuiEvents() : previous_(Process().bIgnoreGuiEvents.exchange(true)) {}
IgnoreGuiEvents::~IgnoreGuiEvents() { Process().bIgnoreGuiEvents = previous_; }
bool IgnoringGuiEvents() { return Process().bIgnoreGuiEvents; }

// Each WaitCursor pushes one override cursor and its destructor pops one, so nested scopes stay
// balanced.
WaitCursor::WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
WaitCursor::~WaitCursor() { QApplication::restoreOverrideCursor(); }

QFrame* MakeHeaderFrame(const char* objectName, std::string_view header, QWidget* parent) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(objectName);
  frame->setFrameShape(QFrame::StyledPanel);
  auto* layout = new QVBoxLayout(frame);
  // Only the bottom margin is non-zero, so the header band spans the frame's full width. Because
  // the label is added first, widgets added to this layout later appear below the header.
  layout->setContentsMargins(0, 0, 0, 6);
  layout->setSpacing(4);
  auto* label = new QLabel(Tr(header), frame);
  label->setObjectName("labelHeader");
  label->setStyleSheet(
      "QLabel#labelHeader { color: white; font-weight: bold; padding: 3px 4px;"
      " background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #2f5f98, stop:1 #9dbbe0); }");
  layout->addWidget(label);
  return frame;
}

QLabel* MakeLabel(const char* objectName, std::string_view caption, QWidget* parent) {
  auto* label = new QLabel(Tr(caption), parent);
  label->setObjectName(objectName);
  return label;
}

QCheckBox* MakeCheckBox(const char* objectName, std::string_view caption, QWidget* parent) {
  auto* box = new QCheckBox(Tr(caption), parent);
  box->setObjectName(objectName);
  return box;
}

// With NoInsert, typed text stays in the edit field and is never added to the list. The entries
// come only from FillHistory.
QComboBox* MakeFileBox(const char* objectName, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName(objectName);
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  box->setMinimumContentsLength(20);
  box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  return box;
}

QComboBox* MakeList(const char* objectName, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName(objectName);
  box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  box->setMinimumContentsLength(12);
  box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  return box;
}

// For kLaunch the caption is ignored: the button shows the arrow picture and a tooltip, and its
// width is its height plus 4. For the other kinds the translated caption is trimmed of surrounding
// blanks.
QPushButton* MakeButton(const char* objectName, std::string_view caption, ButtonKind kind, QWidget* parent) {
  auto* button = new QPushButton(parent);
  button->setObjectName(objectName);
  switch (kind) {
    case ButtonKind::kFile:
      button->setIcon(QApplication::style()->standardIcon(QStyle::SP_FileIcon));
      button->setText(Tr(caption).trimmed());
      break;
    case ButtonKind::kFolder:
      button->setIcon(QApplication::style()->standardIcon(QStyle::SP_DirIcon));
      button->setText(Tr(caption).trimmed());
      break;
    case ButtonKind::kLaunch:
      button->setIcon(QApplication::style()->standardIcon(QStyle::SP_ArrowRight));
      button->setToolTip(Tr("Open selected File in default application"));
      button->setFixedWidth(button->sizeHint().height() + 4);
      break;
    case ButtonKind::kPlain:
      button->setText(Tr(caption).trimmed());
      break;
  }
  return button;
}

// Uses up to three grid rows. For example, starting at row 0 with an example text, the label, box
// and launch button go on row 0, the example on row 1 and the buttons on row 2, so nextRow becomes
// 3. Without an example, nextRow becomes 2.
PathField AddPathField(QGridLayout* grid, int row, QWidget* parent, const PathFieldNames& names, int& nextRow,
                       QWidget* extra) {
  PathField field;
  grid->addWidget(MakeLabel(names.label, names.caption, parent), row, 0);
  field.box = MakeFileBox(names.box, parent);
  grid->addWidget(field.box, row, 1);
  field.launch = MakeButton(names.launch, "", ButtonKind::kLaunch, parent);
  grid->addWidget(field.launch, row++, 2);
  if (names.example != nullptr) {
    auto* example = new QLabel(Tr(names.exampleText), parent);
    example->setObjectName(names.example);
    // The example label is disabled so that it shows greyed out.
    example->setEnabled(false);
    grid->addWidget(example, row++, 1, 1, 2);
  }
  auto* buttons = new QHBoxLayout;
  field.file = MakeButton(names.file, TranslatableText("   File.."), ButtonKind::kFile, parent);
  field.folder = MakeButton(names.folder, TranslatableText("      Folder.."), ButtonKind::kFolder, parent);
  buttons->addWidget(field.file);
  buttons->addWidget(field.folder);
  if (extra != nullptr) buttons->addWidget(extra);
  buttons->addStretch(1);
  grid->addLayout(buttons, row++, 1, 1, 2);
  // Every call sets the same minimum width for the caption column.
  grid->setColumnMinimumWidth(0, 90);
  nextRow = row;
  return field;
}

void FillCombo(QComboBox* box, const FormatListContents& contents) {
  box->clear();
  for (const FormatListEntry& entry : contents.entries) box->addItem(QString::fromStdString(entry.text), entry.code);
}

void FillCombo(QComboBox* box, const ChoiceList& list) {
  box->clear();
  for (const ChoiceList::Entry& entry : list.entries) box->addItem(QString::fromStdString(entry.text), entry.itemData);
  // A listIndex of -1 leaves the list with no selection.
  box->setCurrentIndex(list.listIndex);
}

int32_t SelectedData(const QComboBox* box, int32_t fallback) {
  // The fallback applies only when nothing is selected. A selected entry without item data gives 0
  // from toInt.
  if (box->currentIndex() < 0) return fallback;
  return box->currentData().toInt();
}

// findData returns -1 when no entry holds `data`, which clears the selection.
void SelectData(QComboBox* box, int32_t data) { box->setCurrentIndex(box->findData(data)); }

void FillHistory(QComboBox* box, const std::vector<std::string>& items, int selected) {
  // The text is read first because clear() empties an editable box's text as well.
  const QString text = box->currentText();
  box->clear();
  for (const std::string& item : items) box->addItem(QString::fromStdString(item));
  // A `selected` outside 0 to count-1 restores the earlier text. For example, with 3 items and
  // `selected` 5, the text the user had stays in the box.
  if (selected >= 0 && selected < box->count())
    box->setCurrentIndex(selected);
  else
    box->setEditText(text);
}

std::string BoxText(const QComboBox* box) { return box->currentText().toStdString(); }
void SetBoxText(QComboBox* box, const std::string& text) { box->setEditText(QString::fromStdString(text)); }

}  // namespace braxel::ui

// SPDX-License-Identifier: GPL-3.0-or-later
// Small helpers that build the window's controls: frames with their header band, translated
// captions, file boxes with their history, and buttons with pictures.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <string_view>

#include "engine/conversion_item.h"
#include "engine/formats.h"
#include "special/catalogue.h"

namespace braxel::ui {

// The translation of an English text as a QString.
QString Tr(std::string_view english);

// Sets bIgnoreGuiEvents for a scope and restores the previous value, also on early returns.
class IgnoreGuiEvents {
 public:
  IgnoreGuiEvents();
  ~IgnoreGuiEvents();
  IgnoreGuiEvents(const IgnoreGuiEvents&) = delete;
  IgnoreGuiEvents& operator=(const IgnoreGuiEvents&) = delete;

 private:
  bool previous_;
};
// True while the window's change handlers do nothing.
bool IgnoringGuiEvents();

// The hourglass pointer for a scope.
class WaitCursor {
 public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// A frame with its header band (a label on a gradient) above a body; the body's layout is the
// frame's layout below the header.
QFrame* MakeHeaderFrame(const char* objectName, std::string_view header, QWidget* parent);
QLabel* MakeLabel(const char* objectName, std::string_view caption, QWidget* parent);
QCheckBox* MakeCheckBox(const char* objectName, std::string_view caption, QWidget* parent);
// An editable combo box for a path or command (its entries come from a history list).
QComboBox* MakeFileBox(const char* objectName, QWidget* parent);
QComboBox* MakeList(const char* objectName, QWidget* parent);
// "   File.." and "      Folder.." buttons and the launch button.
enum class ButtonKind { kFile, kFolder, kLaunch, kPlain };
QPushButton* MakeButton(const char* objectName, std::string_view caption, ButtonKind kind, QWidget* parent);

// One path field of a frame on `row` of `grid`: its caption label, the editable box and the launch
// button; below them an optional example text, then the "File.." and "Folder.." buttons followed by
// `extra` (a check box, or nothing). Returns the next free row.
struct PathFieldNames {
  const char* label;
  std::string_view caption;  // untranslated
  const char* box;
  const char* launch;
  const char* file;
  const char* folder;
  const char* example = nullptr;  // the example label's name
  const char* exampleText = nullptr;  // its text, untranslated
};
struct PathField {
  QComboBox* box;
  QPushButton* launch;
  QPushButton* file;
  QPushButton* folder;
};
PathField AddPathField(QGridLayout* grid, int row, QWidget* parent, const PathFieldNames& names, int& nextRow,
                       QWidget* extra = nullptr);

// Fills a list from format list entries or a choice list (item data in Qt::UserRole).
void FillCombo(QComboBox* box, const FormatListContents& contents);
void FillCombo(QComboBox* box, const ChoiceList& list);
// The item data of the selected entry, or `fallback` when nothing is selected.
int32_t SelectedData(const QComboBox* box, int32_t fallback = UNSET_FILE_TYPE);
// Selects the entry whose item data is `data` (none when no entry holds it).
void SelectData(QComboBox* box, int32_t data);
// Replaces the entries of an editable box, keeping or setting its text.
void FillHistory(QComboBox* box, const std::vector<std::string>& items, int selected);

// The text of an editable box.
std::string BoxText(const QComboBox* box);
void SetBoxText(QComboBox* box, const std::string& text);

}  // namespace braxel::ui

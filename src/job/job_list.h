// SPDX-License-Identifier: GPL-3.0-or-later
// Job list editing without the window: the to-do grid rows made from a composed item (add and
// update), rows removed and moved, and the item controls' values read back from a row. The
// window copies its controls into these plain values and back; every grid rule lives here.
#pragma once

#include <cstdint>
#include <string>

#include "engine/conversion_item.h"
#include "engine/grid.h"

namespace braxel {

// The conversion controls of the main window as plain values.
struct ConversionControls {
  std::string cbOriginalFile;
  std::string cbTargetFile;
  int32_t lOriginalFileType = UNSET_FILE_TYPE;  // item data of cbFileTypeOriginal's entry
  int32_t lTargetFileType = UNSET_FILE_TYPE;    // item data of cbFileTypeTarget's entry
  bool cbDoSubfolders = false;
  bool cbSaveToOriginalFolder = false;
  std::string sImageConversionOptions;
  int32_t lConversionMethod = 1;
  bool operator==(const ConversionControls&) const = default;
};

// The item of the conversion controls (action "C"), before its checks. With "Save to Input
// folder" ticked the output box first becomes the input's folder + "/" + the output format's
// pattern ("/in/*.jpg"; the pattern alone when the input names no folder), so the window shows
// where the outputs go; `controls` carries that text back.
clsConversionOptions ComposeConversionItem(ConversionControls& controls);

// The option letters of a row: as added, without blanks ("RGM"); as rewritten by an update,
// with them ("R G M"). Special items never carry M.
std::string AddedRowFlags(const clsConversionOptions& item);
std::string UpdatedRowFlags(const clsConversionOptions& item);

// Adds a row for the item just above the marker row (a grid whose row 1 has no "#" cell is reset
// first) with the task number rows - 1, and makes it current. Returns the new row.
int AddItemRow(Grid& fgToDo, const clsConversionOptions& item);
// Rewrites a data row from the item (UpdateGridFromGUI_ConversionItem and _SpecializedItem): the
// "#" and Pass cells stay. False (nothing written) when `row` is not a data row.
bool UpdateItemRow(Grid& fgToDo, int row, const clsConversionOptions& item);

// True for rows 1 .. Rows() - 2 whose "#" cell is not empty.
bool IsDataRow(const Grid& fgToDo, int row);

// Removes a row and renumbers every data row j to j.
void RemoveAllFilesWithJobNumber(Grid& fgToDo, int row);
// RemoveActionItem's grid part: a grid whose row 1 has no "#" cell is reset; otherwise the current
// data row is removed (nothing when only the marker row is left or the marker row is current).
void RemoveActionItem(Grid& fgToDo);

enum class RowMove { kUp, kDown, kFirst, kLast };
// Moves the current row: its cells go to the target row (up: one before, down: one after, first:
// row 1, last: the last data row), the rows between shift towards the gap, and every "#" cell
// stays where it was. Nothing happens without data rows, for a current row that is not a data
// row, or for a target of row 0, the marker row or beyond. The target becomes current. True when
// rows moved.
bool MoveRow(Grid& fgToDo, RowMove move);

// UpdateGUI_ConversionItemViaCellContents: the conversion controls a row shows (method 1).
ConversionControls ConversionControlsFromRow(const Grid& fgToDo, int row);

// What a special-process row puts into the special-process controls.
struct SpecialRowContents {
  int32_t process = 0;  // the number after "S"
  bool doSubfolders = false;
  bool saveToInputFolder = false;
  int32_t inputFormat = UNSET_FILE_TYPE;
  std::string input;   // the input, or the program of a launch
  std::string output;  // the output, or the arguments of a launch
  std::string parameters;
};
SpecialRowContents SpecialRowContentsFromRow(const Grid& fgToDo, int row);

}  // namespace braxel

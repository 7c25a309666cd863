// SPDX-License-Identifier: GPL-3.0-or-later
// Job list editing: rows from items, removing, moving, and rows back into control values.
#include "job/job_list.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/formats.h"
#include "engine/item_checks.h"
#include "job/job_file.h"
#include "platform/path.h"
#include "platform/text.h"

namespace braxel {
namespace {

// The letter may appear anywhere, so flags written as "RGM" and as "R G M" both match.
bool HasLetter(const std::string& text, char letter) { return text.find(letter) != std::string::npos; }

// Reads a trimmed integer. A cell that is not a number, such as an empty one, gives
// UNSET_FILE_TYPE.
int32_t CodeOrUnset(const std::string& cell) {
  if (auto value = ParseInt32(Trim(cell))) return *value;
  return UNSET_FILE_TYPE;
}

// Cells 3 to 9 of an item's row.
void WriteItemCells(Grid& grid, int row, const clsConversionOptions& item) {
  // Conversions get "C". Special processes get "S" plus their number, so process 1 gives "S1", the
  // reload action.
  if (item.IsConversion()) {
    grid.SetCell(row, todo::kAction, "C");
  } else {
    grid.SetCell(row, todo::kAction, "S" + std::to_string(item.lSpecialProcess));
  }
  grid.SetCell(row, todo::kInput, item.sOriginalFile);
  grid.SetCell(row, todo::kInputType, std::to_string(item.lOriginalFileType));
  // The input extension is filled for special processes and for conversion method 1. Other
  // conversions leave that cell empty.
  const bool showInputExtension = !item.IsConversion() || item.lConversionMethod == 1;
  grid.SetCell(row, todo::kInputExt, showInputExtension ? GetExtensionForFormat(item.lOriginalFileType) : "");
  grid.SetCell(row, todo::kOutput, item.sTargetFile);
  grid.SetCell(row, todo::kOutputType, std::to_string(item.lTargetFileType));
  grid.SetCell(row, todo::kOutputExt, GetExtensionForFormat(item.lTargetFileType));
}

// A special item whose process number is not valid gets a single blank instead of its parameter
// string.
std::string ParameterCell(const clsConversionOptions& item) {
  if (!item.IsConversion() && !IsValidSpecialProcess(item.lSpecialProcess)) return " ";
  return item.sExtraParams;
}

// Only data rows 1 to Rows() - 2 are numbered. With five rows, rows 1 to 3 become "1" to "3", and
// the header and marker row keep their cells.
void Renumber(Grid& grid) {
  for (int row = 1; row <= grid.Rows() - 2; ++row) grid.SetCell(row, todo::kTask, std::to_string(row));
}

}  // namespace

clsConversionOptions ComposeConversionItem(ConversionControls& controls) {
  clsConversionOptions item;
  item.sActionToDo = "C";
  // The target is rebuilt as the input's parent folder joined with the target type's pattern. It
  // is written back into the controls, so the caller sees the new target too.
  if (controls.cbSaveToOriginalFolder) {
    const std::string folder = ParentFolder(Trim(controls.cbOriginalFile));
    const std::string pattern = GetExtensionForFormat(controls.lTargetFileType, /*asPattern=*/true);
    controls.cbTargetFile = folder.empty() ? pattern : JoinPath(folder, pattern);
  }
  item.lConversionMethod = controls.lConversionMethod;
  item.lOriginalFileType = controls.lOriginalFileType;
  item.sOriginalFile = Trim(controls.cbOriginalFile);
  item.lTargetFileType = controls.lTargetFileType;
  item.sTargetFile = Trim(controls.cbTargetFile);
  item.bDoSubfolders = controls.cbDoSubfolders;
  item.bSaveInOriginalFolder = controls.cbSaveToOriginalFolder;
  item.sExtraParams = controls.sImageConversionOptions;
  return item;
}

std::string AddedRowFlags(const clsConversionOptions& item) {
  std::string flags;
  if (item.bDoSubfolders) flags += "R";
  if (item.bSaveInOriginalFolder) flags += "G";
  if (item.IsConversion() && item.lConversionMethod == 1) flags += "M";
  return flags;
}

// Unlike AddedRowFlags, a G or M is preceded by a blank, giving "R G M", or " G" without R.
// HasLetter reads both forms.
std::string UpdatedRowFlags(const clsConversionOptions& item) {
  std::string flags;
  if (item.bDoSubfolders) flags += "R";
  if (item.bSaveInOriginalFolder) flags += " G";
  if (item.IsConversion() && item.lConversionMethod == 1) flags += " M";
  return flags;
}

// Excludes the header, the marker row and any row whose "#" cell is empty.
bool IsDataRow(const Grid& grid, int row) {
  return row >= 1 && row <= grid.Rows() - 2 && !grid.Cell(row, todo::kTask).empty();
}

int AddItemRow(Grid& grid, const clsConversionOptions& item) {
  // A grid lacking a numbered first row is rebuilt to header plus marker. The new row is then
  // inserted just above the marker. On a fresh two-row grid, row is 1, the grid grows to 3 rows
  // and the task becomes "1".
  if (grid.Rows() < 2 || grid.Cell(1, todo::kTask).empty()) ResetToDoGrid(grid);
  const int row = grid.Rows() - 1;
  grid.InsertRow(row);
  grid.SetCell(row, todo::kFlags, AddedRowFlags(item));
  grid.SetCell(row, todo::kParams, ParameterCell(item));
  grid.SetCell(row, todo::kTask, std::to_string(grid.Rows() - 2));
  WriteItemCells(grid, row, item);
  grid.currentRow = row;
  return row;
}

bool UpdateItemRow(Grid& grid, int row, const clsConversionOptions& item) {
  // Returns false for the header, the marker row and any row outside the grid.
  if (!IsDataRow(grid, row)) return false;
  grid.SetCell(row, todo::kFlags, UpdatedRowFlags(item));
  grid.SetCell(row, todo::kParams, ParameterCell(item));
  WriteItemCells(grid, row, item);
  return true;
}

void RemoveAllFilesWithJobNumber(Grid& grid, int row) {
  // Rows 0 (header) and Rows() - 1 (marker) are never removed. Renumber then closes the gap in the
  // "#" cells.
  if (row < 1 || row >= grid.Rows() - 1) return;
  grid.RemoveRow(row);
  Renumber(grid);
}

void RemoveActionItem(Grid& grid) {
  // An unset grid is only reset. With just header and marker, nothing is removed.
  if (grid.Rows() < 2 || grid.Cell(1, todo::kTask).empty()) {
    ResetToDoGrid(grid);
    return;
  }
  if (grid.Rows() <= 2) return;
  const int row = grid.currentRow;
  if (row >= 1 && row <= grid.Rows() - 2) RemoveAllFilesWithJobNumber(grid, row);
}

bool MoveRow(Grid& grid, RowMove move) {
  const int lastData = grid.Rows() - 2;
  const int from = grid.currentRow;
  if (lastData < 1 || from < 1 || from > lastData) return false;
  int target = from;
  switch (move) {
    case RowMove::kUp: target = from - 1; break;
    case RowMove::kDown: target = from + 1; break;
    case RowMove::kFirst: target = 1; break;
    case RowMove::kLast: target = lastData; break;
  }
  // Returns false when the current row is not a data row or the move would leave it where it is,
  // such as kUp on row 1.
  if (target <= 0 || target > lastData || target == from) return false;
  // The "#" cells stay in place: keep them, move the rows, put them back.
  const int low = std::min(from, target), high = std::max(from, target);
  std::vector<std::string> tasks;
  for (int row = low; row <= high; ++row) tasks.push_back(grid.Cell(row, todo::kTask));
  GridRow lifted = std::move(grid.Row(from));
  const int step = target > from ? 1 : -1;
  // The moved-from slot at from is refilled on the first pass of this loop, so no emptied row
  // remains.
  for (int row = from; row != target; row += step) grid.Row(row) = std::move(grid.Row(row + step));
  grid.Row(target) = std::move(lifted);
  for (int row = low; row <= high; ++row) grid.SetCell(row, todo::kTask, tasks[static_cast<size_t>(row - low)]);
  grid.currentRow = target;
  return true;
}

ConversionControls ConversionControlsFromRow(const Grid& grid, int row) {
  ConversionControls controls;
  const std::string& flags = grid.Cell(row, todo::kFlags);
  controls.cbDoSubfolders = HasLetter(flags, 'R');
  controls.cbSaveToOriginalFolder = HasLetter(flags, 'G');
  controls.sImageConversionOptions = grid.Cell(row, todo::kParams);
  controls.cbOriginalFile = grid.Cell(row, todo::kInput);
  controls.lOriginalFileType = CodeOrUnset(grid.Cell(row, todo::kInputType));
  controls.cbTargetFile = grid.Cell(row, todo::kOutput);
  controls.lTargetFileType = CodeOrUnset(grid.Cell(row, todo::kOutputType));
  // The method is always 1 here. The M flag and the action cell are not read, and type cells that
  // are not numbers become UNSET_FILE_TYPE.
  controls.lConversionMethod = 1;
  return controls;
}

SpecialRowContents SpecialRowContentsFromRow(const Grid& grid, int row) {
  SpecialRowContents contents;
  const std::string& flags = grid.Cell(row, todo::kFlags);
  contents.doSubfolders = HasLetter(flags, 'R');
  contents.saveToInputFolder = HasLetter(flags, 'G');
  // Every "S" is removed before parsing, so "S1" gives 1. An action that does not parse, such as
  // "C", leaves the default process.
  if (auto id = ParseInt32(ReplaceAll(grid.Cell(row, todo::kAction), "S", ""))) contents.process = *id;
  contents.inputFormat = CodeOrUnset(grid.Cell(row, todo::kInputType));
  contents.input = grid.Cell(row, todo::kInput);
  contents.output = grid.Cell(row, todo::kOutput);
  contents.parameters = grid.Cell(row, todo::kParams);
  return contents;
}

}  // namespace braxel

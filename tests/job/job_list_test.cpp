// SPDX-License-Identifier: GPL-3.0-or-later
// Job list editing on the to-do grid: rows from items, updates, removing, moving, and rows read
// back into the controls' values.
#include "job/job_list.h"

#include <gtest/gtest.h>

#include "job/job_file.h"
#include "job/job_test_support.h"

namespace braxel {
namespace {

clsConversionOptions ConversionItem(const std::string& input, bool subfolders = false, bool next = false) {
  ConversionControls controls;
  controls.cbOriginalFile = "  " + input + " ";
  controls.cbTargetFile = "/out/*.jpg";
  controls.lOriginalFileType = 8;
  controls.lTargetFileType = 1;
  controls.cbDoSubfolders = subfolders;
  controls.cbSaveToOriginalFolder = next;
  controls.sImageConversionOptions = "1^0^FALSE^75^^^^^^^^";
  return ComposeConversionItem(controls);
}

// A reset grid has only the header row 0 and the marker row whose Task cell is "*". That is why
// one added item makes three rows.
Grid NewGrid() {
  Grid grid(todo::kColumns);
  ResetToDoGrid(grid);
  return grid;
}

// Reads the Task column from row 1 through the marker row, so the trailing "*" is included and
// shows that the marker stays last.
std::vector<std::string> Tasks(const Grid& grid) {
  std::vector<std::string> tasks;
  for (int row = 1; row < grid.Rows(); ++row) tasks.push_back(grid.Cell(row, todo::kTask));
  return tasks;
}

// Stops before the last row, so only item rows are listed and the marker row is left out.
std::vector<std::string> Inputs(const Grid& grid) {
  std::vector<std::string> inputs;
  for (int row = 1; row < grid.Rows() - 1; ++row) inputs.push_back(grid.Cell(row, todo::kInput));
  return inputs;
}

TEST(JobList, AddedRowsGoAboveTheMarkerWithTheirCells) {
  Grid grid = NewGrid();
  // AddItemRow inserts above the marker and returns the new row's index. The first item takes row
  // 1 and pushes the marker to row 2.
  EXPECT_EQ(AddItemRow(grid, ConversionItem("/in/*.png", true, true)), 1);
  EXPECT_EQ(grid.Rows(), 3);
  // With subfolders and save-to-original both set, the flags are "RGM". With neither set, as in
  // the second add, they are just "M".
  const std::vector<std::string> expected = {"RGM", "1^0^FALSE^75^^^^^^^^", "1", "C", "/in/*.png", "8", "png",
                                             "/in/*.jpg", "1", "jpg", ""};
  EXPECT_EQ(grid.Row(1).cells, expected);
  EXPECT_EQ(grid.Cell(2, todo::kTask), "*");
  EXPECT_EQ(AddItemRow(grid, ConversionItem("/in/b.png")), 2);
  EXPECT_EQ(grid.Cell(2, todo::kFlags), "M");
  // The added row becomes the current row.
  EXPECT_EQ(grid.currentRow, 2);
  EXPECT_EQ(Tasks(grid), (std::vector<std::string>{"1", "2", "*"}));
}

TEST(JobList, SaveToInputFolderShowsWhereOutputsGo) {
  ConversionControls controls;
  controls.cbOriginalFile = "/in/photos/*.png";
  controls.cbTargetFile = "/elsewhere/x.bmp";
  controls.lTargetFileType = 8;
  controls.cbSaveToOriginalFolder = true;
  const clsConversionOptions item = ComposeConversionItem(controls);
  // Saving to the input folder also rewrites the control's own target. It becomes the input folder
  // plus the input's pattern with type 8's extension, png.
  EXPECT_EQ(controls.cbTargetFile, "/in/photos/*.png");
  EXPECT_EQ(item.sTargetFile, "/in/photos/*.png");
  EXPECT_TRUE(item.bSaveInOriginalFolder);
  controls.cbOriginalFile = "*.tif";  // no folder: the pattern alone, never the root
  controls.lTargetFileType = 1;
  // With type 1 and a bare pattern, the expected target is just `*.jpg`, with no leading
  // separator.
  ComposeConversionItem(controls);
  EXPECT_EQ(controls.cbTargetFile, "*.jpg");
}

// Updating writes the flags with blanks; adding without; both read back the same.
TEST(JobList, UpdateRewritesTheRowButKeepsItsNumberAndPass) {
  Grid grid = NewGrid();
  AddItemRow(grid, ConversionItem("/in/a.png"));
  // A Pass mark is set first so the update can be shown to leave it alone.
  grid.SetCell(1, todo::kPass, "+");
  EXPECT_TRUE(UpdateItemRow(grid, 1, ConversionItem("/in/*.png", false, true)));
  EXPECT_EQ(grid.Cell(1, todo::kFlags), " G M");
  EXPECT_EQ(grid.Cell(1, todo::kInput), "/in/*.png");
  EXPECT_EQ(grid.Cell(1, todo::kTask), "1");
  EXPECT_EQ(grid.Cell(1, todo::kPass), "+");
  // Reading the row back turns the flags and type cells into control values again:
  // save-to-original on, subfolders off, types 8 and 1.
  const ConversionControls back = ConversionControlsFromRow(grid, 1);
  EXPECT_TRUE(back.cbSaveToOriginalFolder);
  EXPECT_FALSE(back.cbDoSubfolders);
  EXPECT_EQ(back.lOriginalFileType, 8);
  EXPECT_EQ(back.lTargetFileType, 1);
  EXPECT_FALSE(UpdateItemRow(grid, 2, ConversionItem("/x.png")));  // the marker row
}

TEST(JobList, SpecialAndLaunchRows) {
  Grid grid = NewGrid();
  clsConversionOptions launch;
  // A launch item has a special-process action. Its program goes in the input field, its arguments
  // in the target field, and its numbers in the extra parameters.
  launch.sActionToDo = "S100";
  launch.lSpecialProcess = 100;
  launch.lConversionMethod = 4;
  launch.sOriginalFile = "/usr/bin/true";
  launch.sTargetFile = "--flag";
  launch.sExtraParams = "32^1^-1";
  AddItemRow(grid, launch);
  EXPECT_EQ(grid.Cell(1, todo::kAction), "S100");
  EXPECT_EQ(grid.Cell(1, todo::kParams), "32^1^-1");
  // Special rows get no conversion flags.
  EXPECT_EQ(grid.Cell(1, todo::kFlags), "");
  // SpecialRowContentsFromRow maps the Input, Output and Params cells back onto the process number
  // and its three texts.
  const SpecialRowContents contents = SpecialRowContentsFromRow(grid, 1);
  EXPECT_EQ(contents.process, 100);
  EXPECT_EQ(contents.input, "/usr/bin/true");
  EXPECT_EQ(contents.output, "--flag");
  EXPECT_EQ(contents.parameters, "32^1^-1");
  clsConversionOptions invalid = launch;
  invalid.sActionToDo = "S77";
  invalid.lSpecialProcess = 77;
  // Process 77 is expected to get " " in Params rather than the item's extra parameters, unlike
  // process 100.
  AddItemRow(grid, invalid);
  EXPECT_EQ(grid.Cell(2, todo::kParams), " ");
}

TEST(JobList, RemovingRenumbers) {
  Grid grid = NewGrid();
  for (const char* input : {"/a.png", "/b.png", "/c.png"}) AddItemRow(grid, ConversionItem(input));
  grid.currentRow = 2;
  // Removes the current row, "/b.png", and renumbers the rows below it, so "/c.png" becomes task
  // 2.
  RemoveActionItem(grid);
  EXPECT_EQ(Inputs(grid), (std::vector<std::string>{"/a.png", "/c.png"}));
  EXPECT_EQ(Tasks(grid), (std::vector<std::string>{"1", "2", "*"}));
  grid.currentRow = grid.Rows() - 1;  // the marker row is never removed
  RemoveActionItem(grid);
  // Header, two items and the marker: four rows, unchanged by the attempt on the marker row.
  EXPECT_EQ(grid.Rows(), 4);
  grid.SetCell(1, todo::kTask, "");  // a grid without a numbered first row is reset
  RemoveActionItem(grid);
  // After the reset only the header and marker remain.
  EXPECT_EQ(grid.Rows(), 2);
}

TEST(JobList, MovesKeepTheNumbersInGridOrder) {
  struct Case {
    const char* name;
    int current;
    RowMove move;
    bool moved;
    std::vector<std::string> inputs;
    int currentAfter;
  };
  // Each case gives the starting current row, whether a move happened, the inputs afterwards and
  // where the current row ends up. The current row follows the moved item, for example "/c" moved
  // first leaves row 1 current. Moving the first row up, the last row down, or the marker row does
  // nothing.
  const Case cases[] = {
      {"up", 3, RowMove::kUp, true, {"/a", "/c", "/b", "/d"}, 2},
      {"down", 2, RowMove::kDown, true, {"/a", "/c", "/b", "/d"}, 3},
      {"first", 3, RowMove::kFirst, true, {"/c", "/a", "/b", "/d"}, 1},
      {"last", 2, RowMove::kLast, true, {"/a", "/c", "/d", "/b"}, 4},
      {"first row up", 1, RowMove::kUp, false, {"/a", "/b", "/c", "/d"}, 1},
      {"last row down", 4, RowMove::kDown, false, {"/a", "/b", "/c", "/d"}, 4},
      {"marker row", 5, RowMove::kFirst, false, {"/a", "/b", "/c", "/d"}, 5},
  };
  for (const Case& c : cases) {
    Grid grid = NewGrid();
    for (const char* input : {"/a", "/b", "/c", "/d"}) AddItemRow(grid, ConversionItem(input));
    // Row 2 ("/b") is marked failed in both the mark and the Pass cell, so the loop below can
    // check that both move with it.
    grid.Row(2).mark = PassMark::kFail;
    grid.SetCell(2, todo::kPass, "-");
    grid.currentRow = c.current;
    EXPECT_EQ(MoveRow(grid, c.move), c.moved) << c.name;
    EXPECT_EQ(Inputs(grid), c.inputs) << c.name;
    // Task numbers are rewritten by grid position, so they read 1 to 4 whatever moved.
    EXPECT_EQ(Tasks(grid), (std::vector<std::string>{"1", "2", "3", "4", "*"})) << c.name;
    EXPECT_EQ(grid.currentRow, c.currentAfter) << c.name;
    // The Pass cell and its mark travel with the row.
    for (int row = 1; row <= 4; ++row)
      EXPECT_EQ(grid.Row(row).mark == PassMark::kFail, grid.Cell(row, todo::kInput) == "/b") << c.name;
  }
  Grid empty = NewGrid();
  // With no item rows there is nothing to move, so false is expected.
  EXPECT_FALSE(MoveRow(empty, RowMove::kUp));
}

}  // namespace
}  // namespace braxel

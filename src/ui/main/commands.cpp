// SPDX-License-Identifier: GPL-3.0-or-later
// The command table of the main window and its enable rules.
#include "ui/main/commands.h"

#include <array>

#include "platform/text.h"

namespace braxel::ui {
namespace {

using C = Command;
using P = Place;

// Captions, shortcuts and tool tips of every control the window builds from this table.
const std::array kTable = {
    // Tool bar tbMain.
    CommandControl{"keyNew", P::kToolBar, C::kNewJob, TranslatableText("New"), {}, TranslatableText("Create a new conversion job"), 1},
    CommandControl{"keyOpen", P::kToolBar, C::kOpenJob, TranslatableText("Open"), {}, {}, 2},
    CommandControl{"keyAdd", P::kToolBar, C::kAdd, TranslatableText("&Add"), {}, TranslatableText("Add a conversion Task"), 3, true, true, true},
    CommandControl{"keyRemove", P::kToolBar, C::kRemove, TranslatableText("&Delete"), {}, TranslatableText("Remove currently selected conversion Task (Del)"), 4},
    CommandControl{"keyUpdate", P::kToolBar, C::kUpdate, TranslatableText("&Update"), {}, TranslatableText("Update currently selected conversion task"), 5},
    CommandControl{"keyRewind", P::kToolBar, C::kRewind, TranslatableText("Rewind"), {}, TranslatableText("Rewind to the first conversion task"), 6, true, true, true},
    CommandControl{"keyConvert", P::kToolBar, C::kBegin, TranslatableText("Convert"), {}, TranslatableText("Begin Conversion (F5)"), 7},
    CommandControl{"keyPause", P::kToolBar, C::kPause, TranslatableText("&Pause"), {}, TranslatableText("Pause conversion process"), 8},
    // The "Open" button's drop-down menu.
    CommandControl{"KeySave", P::kOpenButtonMenu, C::kSaveJob, TranslatableText("Save Conversion Job")},
    CommandControl{"KeySaveAs", P::kOpenButtonMenu, C::kSaveJobAs, TranslatableText("Save Conversion Job As..")},
    CommandControl{"KeyOpen", P::kOpenButtonMenu, C::kOpenJob, TranslatableText("Open Conversion Job..")},
    CommandControl{"KeySaveLogAsConversionJob", P::kOpenButtonMenu, C::kSaveLogAsJob, TranslatableText("Save &Log as a Conversion Job")},
    // File menu (the recent job files follow mnuEnablePrivacyMode, before mnuExit).
    CommandControl{"mnuNewConversionJob", P::kFileMenu, C::kNewJob, TranslatableText("&New Conversion Job"), "Ctrl+N"},
    CommandControl{"mnuOpenConversionJob", P::kFileMenu, C::kOpenJob, TranslatableText("&Open Conversion Job"), "Ctrl+O"},
    CommandControl{"mnuSaveConversionJob", P::kFileMenu, C::kSaveJob, TranslatableText("Save Conversion Job"), "Ctrl+S", {}, 0, false},
    CommandControl{"mnuSaveConversionJobAs", P::kFileMenu, C::kSaveJobAs, TranslatableText("Save Conversion Job &As.."), {}, {}, 0, false},
    CommandControl{"mnuSaveLogAsConversionJob", P::kFileMenu, C::kSaveLogAsJob, TranslatableText("Save &Log as a Conversion Job"), {}, {}, 0, false},
    CommandControl{"mnuLanguage", P::kFileMenu, C::kLanguage, TranslatableText("Lan&guage"), {}, {}, 0, true, true, true},
    CommandControl{"mnuOptions", P::kFileMenu, C::kOptions, TranslatableText("Options")},
    CommandControl{"mnuEnablePrivacyMode", P::kFileMenu, C::kPrivacyMode, TranslatableText("Enable Privacy Mode"), {}, {}, 0, true, true, false, true},
    CommandControl{"mnuExit", P::kFileMenu, C::kExit, TranslatableText("E&xit"), {}, {}, 0, true, true, true},
    // Conversion menu.
    CommandControl{"mnuAddConversionJob", P::kConversionMenu, C::kAdd, TranslatableText("&Add Conversion Job")},
    CommandControl{"mnuRemoveConversionJob", P::kConversionMenu, C::kRemove, TranslatableText("&Delete Conversion Job")},
    CommandControl{"mnuUpdateConversionJob", P::kConversionMenu, C::kUpdate, TranslatableText("&Update Conversion Job")},
    CommandControl{"mnuBeginConversionJob", P::kConversionMenu, C::kBegin, TranslatableText("&Begin Conversion Job"), "F5", {}, 0, true, true, true},
    CommandControl{"mnuPause", P::kConversionMenu, C::kPause, TranslatableText("&Pause Conversion Job"), "F9"},
    CommandControl{"mnuRewindConversionJob", P::kConversionMenu, C::kRewind, TranslatableText("&Rewind Conversion Job"), "F4"},
    CommandControl{"mnuScheduleConversionJob", P::kConversionMenu, C::kSchedule, TranslatableText("&Schedule a Conversion Job"), "F8", {}, 0, true, true, true},
    CommandControl{"mnuConversionOptions", P::kConversionMenu, C::kConversionOptions, TranslatableText("Conversion &Options"), {}, {}, 0, true, false},
    // The Conversion menu's submenu mnuMoveConversionTask "&Move Conversion Task" (the keys of its
    // captions act in the job grid).
    CommandControl{"mnuMoveUp", P::kMoveMenu, C::kMoveUp, TranslatableText("Move Up (Ctrl+U)")},
    CommandControl{"mnuMoveDown", P::kMoveMenu, C::kMoveDown, TranslatableText("Move Down (Ctrl+D)")},
    CommandControl{"mnuMoveFirst", P::kMoveMenu, C::kMoveFirst, TranslatableText("Move to First")},
    CommandControl{"mnuMoveLast", P::kMoveMenu, C::kMoveLast, TranslatableText("Move To Last")},
    // Help menu.
    CommandControl{"mnuLaunchHelpFile", P::kHelpMenu, C::kHelpFile, TranslatableText("&Help File"), "F1"},
    CommandControl{"mnuAbout", P::kHelpMenu, C::kAbout, TranslatableText("&About")},
    CommandControl{"mnuHelpProductUpdates", P::kHelpMenu, C::kProductUpdates, TranslatableText("Product &Updates"), {}, {}, 0, true, true, true},
    CommandControl{"cmdHelpCommandLine", P::kHelpMenu, C::kHelpCommandLine, TranslatableText("Using the &Command Line")},
    CommandControl{"mnuHelpOnLine", P::kHelpMenu, C::kHelpOnline, TranslatableText("Web Help (most up to date)")},
    CommandControl{"mnuHelpProductHomePage", P::kHelpMenu, C::kProductHomePage, TranslatableText("Product Home &Page"), {}, {}, 0, true, true, true},
    CommandControl{"mnuTarnwellHomePage", P::kHelpMenu, C::kMakerHomePage, TranslatableText("&Tarnwell Home Page")},
    CommandControl{"mnuAdditionalImageConversionTools", P::kHelpMenu, C::kMoreConversionTools, TranslatableText("Additional Conversion Tools")},
    // The job grid's pop-up menu.
    CommandControl{"mnuPopupMoveUp", P::kPopupMenu, C::kMoveUp, TranslatableText("Move Up (Ctrl+U)")},
    CommandControl{"mnuPopupMoveDown", P::kPopupMenu, C::kMoveDown, TranslatableText("Move Down (Ctrl+D)")},
    CommandControl{"mnuPopupMoveFirst", P::kPopupMenu, C::kMoveFirst, TranslatableText("Move to First")},
    CommandControl{"mnuPopupMoveLast", P::kPopupMenu, C::kMoveLast, TranslatableText("Move To Last")},
    CommandControl{"mnuPopupDelete", P::kPopupMenu, C::kRemove, TranslatableText("&Delete"), {}, {}, 0, true, true, true},
    // The job buttons of frameToDo.
    CommandControl{"cmdAdd", P::kJobButton, C::kAdd, TranslatableText("&Add")},
    CommandControl{"cmdRemove", P::kJobButton, C::kRemove, TranslatableText("&Delete")},
    CommandControl{"cmdUpdate", P::kJobButton, C::kUpdate, TranslatableText("&Update")},
    CommandControl{"cmdPause", P::kJobButton, C::kPause, TranslatableText("&Pause")},
};

}  // namespace

// The span views the file's static array, so it stays valid for the whole program and every caller
// sees the same controls in table order.
std::span<const CommandControl> CommandTable() { return kTable; }

// Linear search returning the first control whose name matches exactly. The match is
// case-sensitive: "keyOpen" finds the tool bar button and "KeyOpen" finds the entry of the Open
// button's drop-down menu.
const CommandControl* FindCommandControl(std::string_view name) {
  for (const CommandControl& control : kTable)
    if (control.name == name) return &control;
  return nullptr;
}

// Copies what the enable rules need out of the session into a plain value, so UpdateMenuToolbar
// can be run without Qt or a live session.
MenuToolbarState MenuToolbarStateOf(const Session& session, int selectedTab, bool ignoreGuiEvents) {
  MenuToolbarState state;
  const Grid& grid = session.fgToDo;
  state.bSchedularEnabled = session.bSchedulerEnabled;
  state.bRunning = session.bRunning;
  state.bIgnoreGuiEvents = ignoreGuiEvents;
  state.bCurrentActionItemDirty = session.bCurrentActionItemDirty;
  // Rows() counts the header and the marker row as well, so a job of two items gives rows == 4.
  state.rows = grid.Rows();
  state.row = grid.currentRow;
  // The current row has a task when its Task cell is not empty. The marker row and the header give
  // false here.
  state.currentRowHasTask = !grid.Cell(grid.currentRow, todo::kTask).empty();
  // Row 0 is the header, so row 1 is the first item. A non-empty Pass cell there means the run has
  // already passed over it.
  state.firstRowPassed = !grid.Cell(1, todo::kPass).empty();
  state.lResumeFileIndex = session.lResumeFileIndex;
  state.selectedTab = selectedTab;
  state.logRows = session.fgLog.Rows();
  return state;
}

// Each rule writes into `states`, and later rules read earlier results through `enabled`. The
// order of the numbered steps therefore matters: the mirrors in step 8 must come after every step
// that sets a tool bar key.
ControlStates UpdateMenuToolbar(const MenuToolbarState& s) {
  ControlStates states;
  const auto enable = [&](std::string_view name, bool on) { states[std::string(name)].enabled = on; };
  const auto show = [&](std::string_view name, bool on) { states[std::string(name)].visible = on; };
  // Gives false for a name not yet written in this pass. Mirroring a control before its own rule
  // has run would therefore switch the mirror off.
  const auto enabled = [&](std::string_view name) {
    const auto found = states.find(name);
    return found != states.end() && found->second.enabled.value_or(false);
  };

  // 1, 2: the run and edit buttons.
  if (s.bSchedularEnabled || s.bRunning) {
    enable("keyPause", true);
    for (const char* name : {"keyConvert", "keyRewind", "keyAdd", "keyRemove", "keyUpdate", "keyNew", "keyOpen"})
      enable(name, false);
  } else {
    enable("keyOpen", true);
    enable("keyNew", true);
    enable("keyConvert", true);
    enable("keyPause", false);
    // Rewind needs something to rewind: row 1 already passed, or a resume index left from a paused
    // run.
    enable("keyRewind", s.firstRowPassed || s.lResumeFileIndex != 0);
    enable("keyAdd", true);
    // Item rows are 1 to rows-2, and rows-1 is the marker row. With rows == 5, rows 1 to 3 can be
    // removed and row 4 cannot.
    if (s.currentRowHasTask && s.row > 0 && s.row < s.rows - 1) {
      enable("keyRemove", true);
      // Update is offered only after the composer's controls have been edited away from the row
      // they show.
      enable("keyUpdate", s.bCurrentActionItemDirty);
    } else {
      enable("keyRemove", false);
      enable("keyUpdate", false);
    }
    // Tab 2 is the Log tab, where the composer is hidden, so adding, removing and updating are
    // switched off there.
    if (s.selectedTab == 2) {
      enable("keyRemove", false);
      enable("keyUpdate", false);
      enable("keyAdd", false);
    }
  }
  // 3: saving needs a grid.
  const bool canSave = s.rows >= 2;
  enable("KeySave", canSave);
  enable("KeySaveAs", canSave);
  enable("mnuSaveConversionJob", canSave);
  // 4: a job of exactly one item.
  if (s.rows == 3) {
    enable("keyRewind", false);
    enable("keyRemove", false);
  }
  // 5: which move entries a row offers.
  if (!s.bSchedularEnabled && !s.bRunning && !s.bIgnoreGuiEvents) {
    // Sets the submenu shown and pairs Up with First and Down with Last, in both the Conversion
    // submenu and the grid's pop-up menu.
    const auto moves = [&](bool upFirst, bool downLast) {
      show("mnuMoveConversionTask", true);
      show("mnuMoveUp", upFirst);
      show("mnuMoveFirst", upFirst);
      show("mnuMoveDown", downLast);
      show("mnuMoveLast", downLast);
      show("mnuPopupMoveUp", upFirst);
      show("mnuPopupMoveFirst", upFirst);
      show("mnuPopupMoveDown", downLast);
      show("mnuPopupMoveLast", downLast);
    };
    // Zero or one item, or the marker row being current, leaves nothing to move. The submenu and
    // the pop-up move entries are hidden, while the submenu's own entries keep their flags.
    if (s.rows <= 3 || s.row == s.rows - 1) {
      show("mnuMoveConversionTask", false);
      for (const char* name : {"mnuPopupMoveUp", "mnuPopupMoveDown", "mnuPopupMoveFirst", "mnuPopupMoveLast"})
        show(name, false);
    } else if (s.row == 1) {
      moves(false, true);
    } else if (s.row < s.rows - 2) {
      moves(true, true);
    } else {
      moves(true, false);
    }
  }
  // 6, 7: the pop-up delete and saving the log.
  enable("mnuPopupDelete", enabled("keyRemove"));
  // Saving the log as a job needs at least three log grid rows; with the default of 2 it is off.
  enable("KeySaveLogAsConversionJob", s.logRows >= 3);
  // 8: the menus mirror the buttons, and the job buttons mirror the menus.
  for (const auto& [menu, button] :
       {std::pair{"mnuSaveLogAsConversionJob", "KeySaveLogAsConversionJob"},
        {"mnuSaveConversionJob", "KeySave"},
        {"mnuSaveConversionJobAs", "KeySaveAs"},
        {"mnuNewConversionJob", "keyNew"},
        {"mnuBeginConversionJob", "keyConvert"},
        {"mnuAddConversionJob", "keyAdd"},
        {"mnuRemoveConversionJob", "keyRemove"},
        {"mnuUpdateConversionJob", "keyUpdate"},
        {"mnuPause", "keyPause"},
        {"mnuRewindConversionJob", "keyRewind"}})
    enable(menu, enabled(button));
  // This loop must follow the one above, because it reads the menu states that loop has just
  // written.
  for (const auto& [button, menu] : {std::pair{"cmdUpdate", "mnuUpdateConversionJob"},
                                     {"cmdRemove", "mnuRemoveConversionJob"},
                                     {"cmdAdd", "mnuAddConversionJob"},
                                     {"cmdPause", "mnuPause"}})
    enable(button, enabled(menu));
  // Only names written above appear in the map. Every other control is absent, and the window
  // leaves it as it is.
  return states;
}

}  // namespace braxel::ui

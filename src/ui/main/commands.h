// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's commands without Qt: one table of every tool bar button, button-menu entry,
// menu entry, pop-up entry and job button (control name, caption, shortcut, tool tip, picture and
// the operation it calls), read by the window to build its menus, tool bar, pop-up menu and
// buttons, and UpdateMenuToolbar, which computes from the window's state which of them are
// enabled and shown.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/session.h"

namespace braxel::ui {

// The operations the controls call.
enum class Command {
  kNewJob,
  kOpenJob,
  kSaveJob,
  kSaveJobAs,
  kSaveLogAsJob,
  kLanguage,
  kOptions,
  kPrivacyMode,
  kExit,
  kAdd,
  kRemove,
  kUpdate,
  kMoveUp,
  kMoveDown,
  kMoveFirst,
  kMoveLast,
  kBegin,
  kPause,
  kRewind,
  kSchedule,
  kConversionOptions,
  kHelpFile,
  kAbout,
  kProductUpdates,
  kHelpCommandLine,
  kHelpOnline,
  kProductHomePage,
  kMakerHomePage,
  kMoreConversionTools,
};

// Where a control lives.
enum class Place {
  kToolBar,         // a button of tbMain
  kOpenButtonMenu,  // an entry of the "Open" button's drop-down menu
  kFileMenu,
  kConversionMenu,
  kMoveMenu,  // the submenu mnuMoveConversionTask of the Conversion menu
  kHelpMenu,
  kPopupMenu,  // mnuPopup, the job grid's right-click menu
  kJobButton,  // the buttons of frameToDo
};

struct CommandControl {
  std::string_view name;  // objectName ("keyNew", "mnuSaveConversionJob", "cmdAdd")
  Place place;
  Command command;
  std::string_view caption;  // untranslated
  std::string_view shortcut = {};  // portable key text ("Ctrl+N", "F5")
  std::string_view toolTip = {};
  int picture = 0;  // picture number of the tool bar's image list (0: none)
  bool initiallyEnabled = true;
  bool initiallyVisible = true;
  bool separatorBefore = false;
  bool checkable = false;
};

// Every control in display order within its place.
std::span<const CommandControl> CommandTable();
// The control of a name, or nullptr.
const CommandControl* FindCommandControl(std::string_view name);

// The window state UpdateMenuToolbar reads.
struct MenuToolbarState {
  bool bSchedularEnabled = false;
  bool bRunning = false;
  bool bIgnoreGuiEvents = false;
  bool bCurrentActionItemDirty = false;
  int rows = 2;  // fgToDo rows: header, items, marker row
  int row = 1;   // fgToDo's current row
  bool currentRowHasTask = true;  // the "#" cell of the current row is not empty
  bool firstRowPassed = false;    // the Pass cell of row 1 is not empty
  int32_t lResumeFileIndex = 0;
  int selectedTab = 1;  // 1 "Select Files/Folders", 2 "Log"
  int logRows = 2;
};
MenuToolbarState MenuToolbarStateOf(const Session& session, int selectedTab, bool ignoreGuiEvents);

// What UpdateMenuToolbar sets on one control; an unset member leaves that property as it is.
struct ControlState {
  std::optional<bool> enabled;
  std::optional<bool> visible;
  bool operator==(const ControlState&) const = default;
};
using ControlStates = std::map<std::string, ControlState, std::less<>>;

// The command state rules: which run, job, edit, save and move controls are enabled and which
// move entries are shown. Controls it does not name (mnuOpenConversionJob, the schedule entry, the
// help menu...) keep their state.
ControlStates UpdateMenuToolbar(const MenuToolbarState& state);

}  // namespace braxel::ui

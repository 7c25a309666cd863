// SPDX-License-Identifier: GPL-3.0-or-later
// The command table and UpdateMenuToolbar's rules, without a display: one table of window states
// with the enabled and shown state each must give.
#include "ui/main/commands.h"

#include <gtest/gtest.h>

#include <set>

namespace braxel::ui {
namespace {

// One row of the rules table. `enabled` and `visible` list only the controls this case checks.
// `untouched` names controls whose visibility the rules must leave unset; the Open, Schedule and
// KeyOpen entries must be absent from the result altogether.
struct StateCase {
  const char* name;
  MenuToolbarState state;
  std::vector<std::pair<const char*, bool>> enabled;
  std::vector<std::pair<const char*, bool>> visible;
  std::vector<const char*> untouched = {};
};

// The job's rows are the items plus two. The cases treat rows 1 to `items` as items and row items
// + 1 as the marker row: Items(3, 4) is the marker row of a three-item job.
MenuToolbarState Items(int items, int row) {
  MenuToolbarState s;
  s.rows = items + 2;
  s.row = row;
  return s;
}

// Copies the state, applies `change` and returns the copy, so a table entry can be built inline.
// Capture-less lambdas convert to the function pointer this takes.
MenuToolbarState With(MenuToolbarState s, void (*change)(MenuToolbarState&)) {
  change(s);
  return s;
}

const std::vector<const char*> kMoves = {"mnuMoveUp", "mnuMoveFirst", "mnuMoveDown", "mnuMoveLast"};

TEST(UpdateMenuToolbar, Rules) {
  // Each case checks only the controls it lists; every other control in the result is left
  // unchecked for that case.
  const StateCase cases[] = {
      {"empty job", Items(0, 1),
       {{"keyConvert", true}, {"keyAdd", true}, {"keyRemove", false}, {"keyUpdate", false}, {"keyRewind", false},
        {"keyPause", false}, {"KeySave", true}, {"cmdAdd", true}, {"cmdRemove", false}, {"cmdPause", false}},
       {{"mnuMoveConversionTask", false}, {"mnuPopupMoveUp", false}, {"mnuPopupMoveLast", false}}},
      // Three rows: the one item can be neither rewound nor removed, and nothing moves.
      {"one item", With(Items(1, 1), [](MenuToolbarState& s) { s.firstRowPassed = true; s.bCurrentActionItemDirty = true; }),
       {{"keyRewind", false}, {"keyRemove", false}, {"keyUpdate", true}, {"mnuRemoveConversionJob", false},
        {"mnuPopupDelete", false}, {"cmdUpdate", true}},
       {{"mnuMoveConversionTask", false}, {"mnuPopupMoveDown", false}}},
      {"marker row of three items", Items(3, 4),
       {{"keyRemove", false}, {"keyUpdate", false}, {"keyAdd", true}},
       {{"mnuMoveConversionTask", false}, {"mnuPopupMoveUp", false}, {"mnuPopupMoveDown", false},
        {"mnuPopupMoveFirst", false}, {"mnuPopupMoveLast", false}}},
      {"first item", Items(3, 1),
       {{"keyRemove", true}, {"keyUpdate", false}, {"mnuPopupDelete", true}},
       {{"mnuMoveConversionTask", true}, {"mnuMoveUp", false}, {"mnuMoveFirst", false}, {"mnuMoveDown", true},
        {"mnuMoveLast", true}, {"mnuPopupMoveUp", false}, {"mnuPopupMoveFirst", false},
        {"mnuPopupMoveDown", true}, {"mnuPopupMoveLast", true}}},
      {"middle item", Items(3, 2), {{"keyRemove", true}},
       {{"mnuMoveConversionTask", true}, {"mnuMoveUp", true}, {"mnuMoveDown", true}, {"mnuPopupMoveFirst", true},
        {"mnuPopupMoveLast", true}}},
      {"last item", Items(3, 3), {{"keyRemove", true}},
       {{"mnuMoveUp", true}, {"mnuMoveFirst", true}, {"mnuMoveDown", false}, {"mnuMoveLast", false},
        {"mnuPopupMoveUp", true}, {"mnuPopupMoveDown", false}}},
      {"row without a number", With(Items(3, 2), [](MenuToolbarState& s) { s.currentRowHasTask = false; }),
       {{"keyRemove", false}, {"keyUpdate", false}}, {}},
      {"edited item", With(Items(2, 2), [](MenuToolbarState& s) { s.bCurrentActionItemDirty = true; }),
       {{"keyUpdate", true}, {"mnuUpdateConversionJob", true}, {"cmdUpdate", true}}, {}},
      {"log tab", With(Items(3, 2), [](MenuToolbarState& s) { s.selectedTab = 2; s.bCurrentActionItemDirty = true; }),
       {{"keyAdd", false}, {"keyRemove", false}, {"keyUpdate", false}, {"cmdAdd", false}, {"keyConvert", true}}, {}},
      {"run marks", With(Items(3, 2), [](MenuToolbarState& s) { s.firstRowPassed = true; }),
       {{"keyRewind", true}, {"mnuRewindConversionJob", true}}, {}},
      {"paused with a resume position", With(Items(2, 1), [](MenuToolbarState& s) { s.lResumeFileIndex = 3; }),
       {{"keyRewind", true}}, {}},
      {"running", With(Items(3, 2), [](MenuToolbarState& s) { s.bRunning = true; s.firstRowPassed = true; }),
       {{"keyPause", true}, {"mnuPause", true}, {"cmdPause", true}, {"keyConvert", false}, {"keyRewind", false},
        {"keyAdd", false}, {"keyRemove", false}, {"keyUpdate", false}, {"keyNew", false}, {"keyOpen", false},
        {"mnuNewConversionJob", false}, {"mnuBeginConversionJob", false}, {"cmdAdd", false}, {"mnuPopupDelete", false}},
       {},
       {"mnuMoveConversionTask", "mnuPopupMoveUp", "mnuOpenConversionJob", "mnuScheduleConversionJob", "KeyOpen"}},
      // A running schedule without a running job: only Pause of the run buttons.
      {"schedule", With(Items(2, 1), [](MenuToolbarState& s) { s.bSchedularEnabled = true; }),
       {{"keyPause", true}, {"keyConvert", false}, {"keyRewind", false}, {"keyAdd", false}, {"keyNew", false},
        {"keyOpen", false}, {"KeySave", true}, {"mnuSaveConversionJob", true}},
       {},
       {"mnuOpenConversionJob", "mnuScheduleConversionJob", "mnuMoveConversionTask"}},
      {"grid events ignored", With(Items(3, 1), [](MenuToolbarState& s) { s.bIgnoreGuiEvents = true; }),
       {{"keyRemove", true}}, {}, {"mnuMoveConversionTask", "mnuPopupMoveUp"}},
      {"log of one entry", With(Items(1, 1), [](MenuToolbarState& s) { s.logRows = 3; }),
       {{"KeySaveLogAsConversionJob", true}, {"mnuSaveLogAsConversionJob", true}}, {}},
      {"empty log", Items(1, 1), {{"KeySaveLogAsConversionJob", false}, {"mnuSaveLogAsConversionJob", false}}, {}},
  };
  for (const StateCase& c : cases) {
    // The result maps control names to optional enabled and visible values. Comparing against
    // std::optional<bool>(expected) also fails when the rules leave the value unset.
    const ControlStates states = UpdateMenuToolbar(c.state);
    for (const auto& [name, expected] : c.enabled) {
      const auto found = states.find(name);
      // ASSERT stops at the first missing name, because dereferencing `found` at end() would be
      // undefined.
      ASSERT_NE(found, states.end()) << c.name << ": " << name;
      EXPECT_EQ(found->second.enabled, std::optional<bool>(expected)) << c.name << ": " << name;
    }
    for (const auto& [name, expected] : c.visible) {
      const auto found = states.find(name);
      ASSERT_NE(found, states.end()) << c.name << ": " << name;
      EXPECT_EQ(found->second.visible, std::optional<bool>(expected)) << c.name << ": " << name;
    }
    for (const char* name : c.untouched) {
      const auto found = states.find(name);
      // Applied to std::optional, `!` tests for no value, so an explicit visible=false also fails.
      // The rule must not set the visibility at all.
      EXPECT_TRUE(found == states.end() || !found->second.visible) << c.name << ": " << name << " visibility";
      // For these open and schedule controls the rules may not produce an entry at all, not even
      // an empty one.
      if (std::string(name).starts_with("mnuOpen") || std::string(name).starts_with("mnuSchedule") ||
          std::string(name) == "KeyOpen") {
        EXPECT_EQ(found, states.end()) << c.name << ": " << name;
      }
    }
  }
}

// Every control the rules name exists in the command table (or is the move submenu), so the
// window applies each state to a real control.
TEST(CommandTable, NamesAreUniqueAndCoverTheRules) {
  std::set<std::string_view> names;
  // set::insert returns false in `.second` when the name is already present, which flags a
  // duplicate name in the table.
  for (const CommandControl& control : CommandTable()) EXPECT_TRUE(names.insert(control.name).second) << control.name;
  // Four sample states (empty job, middle, first and last item) collect the names the rules emit.
  // Each name must be found in the table, except the move submenu.
  for (const MenuToolbarState& state : {Items(0, 1), Items(3, 2), Items(3, 1), Items(3, 3)})
    for (const auto& [name, st] : UpdateMenuToolbar(state))
      EXPECT_TRUE(name == "mnuMoveConversionTask" || FindCommandControl(name) != nullptr) << name;
  // The key, caption and shortcut of a few controls.
  ASSERT_NE(FindCommandControl("mnuBeginConversionJob"), nullptr);
  EXPECT_EQ(FindCommandControl("mnuBeginConversionJob")->shortcut, "F5");
  EXPECT_EQ(FindCommandControl("keyConvert")->toolTip, "Begin Conversion (F5)");
  EXPECT_EQ(FindCommandControl("keyConvert")->command, Command::kBegin);
  EXPECT_EQ(FindCommandControl("mnuPopupDelete")->command, Command::kRemove);
  EXPECT_FALSE(FindCommandControl("mnuSaveConversionJob")->initiallyEnabled);
  EXPECT_FALSE(FindCommandControl("mnuConversionOptions")->initiallyVisible);
}

// Two items with the first one selected while a job runs; used as the running state of the mirror
// test.
MenuToolbarState Running() {
  MenuToolbarState s = Items(2, 1);
  s.bRunning = true;
  return s;
}

// The menus mirror the buttons, and the job buttons mirror the menus, in every state.
TEST(UpdateMenuToolbar, MirrorsButtonsIntoMenusAndJobButtons) {
  // Pairs of (copy, source): each copy must have exactly the same enabled value as its source.
  const std::pair<const char*, const char*> mirrors[] = {
      {"mnuSaveLogAsConversionJob", "KeySaveLogAsConversionJob"}, {"mnuSaveConversionJobAs", "KeySaveAs"},
      {"mnuNewConversionJob", "keyNew"}, {"mnuBeginConversionJob", "keyConvert"}, {"mnuAddConversionJob", "keyAdd"},
      {"mnuRemoveConversionJob", "keyRemove"}, {"mnuUpdateConversionJob", "keyUpdate"}, {"mnuPause", "keyPause"},
      {"mnuRewindConversionJob", "keyRewind"}, {"cmdAdd", "keyAdd"}, {"cmdRemove", "keyRemove"},
      {"cmdUpdate", "keyUpdate"}, {"cmdPause", "keyPause"}, {"mnuPopupDelete", "keyRemove"}};
  // at() throws when either control is missing from the result, which also fails the test.
  for (const MenuToolbarState& state : {Items(0, 1), Items(1, 1), Items(4, 2), Running()}) {
    const ControlStates states = UpdateMenuToolbar(state);
    for (const auto& [copy, source] : mirrors)
      EXPECT_EQ(states.at(copy).enabled, states.at(source).enabled) << copy;
  }
}

}  // namespace
}  // namespace braxel::ui

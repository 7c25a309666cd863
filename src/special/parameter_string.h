// SPDX-License-Identifier: GPL-3.0-or-later
// Parameter strings of special-process items: "^"-separated fields, 0 to 10 the conversion
// options, from 11 on the process's fields in the order and with the types of the catalogue.
// Reading and writing each value type, the typed values an operation receives, the last-used
// table sSP_Details with its settings keys, and the item built from the parameter panel.
//
// Value texts (the same in every locale; nothing reads LC_NUMERIC):
//   Whole  written as decimal digits with "-" before a negative value; read as a number rounded
//          to the nearest whole, a half to the even neighbour ("2.5" is 2, "3,5" is 4); a text
//          that is not a number or does not fit in 32 bits is ignored.
//   Real   written in plain form with "." and at most 15 significant digits ("0.75", "45");
//          read with "." or "," as the decimal separator; anything else is ignored.
//   Truth  written "True"/"False" (Resize's keep-aspect field "TRUE"/"FALSE"); read from
//          "true"/"false" in any letter case or a number (0 false, any other true); anything
//          else is ignored. Resize's keep-aspect field reads an empty or absent field as false.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/conversion_item.h"
#include "special/catalogue.h"

namespace braxel {

std::optional<int32_t> ReadWholeText(std::string_view text);
std::optional<double> ReadRealText(std::string_view text);
std::optional<bool> ReadTruthText(std::string_view text);

// One field's value, held in the type the field is read as.
struct FieldValue {
  FieldType type = FieldType::kWhole;
  int32_t whole = 0;
  double real = 0;
  bool truth = false;
};

// The typed values of one process's fields (11, 12, ...), each 0 or false until set. This is what
// an operation receives. Asking for a field in another form converts it: a Real asked as Whole
// is rounded half to even (saturating at the 32-bit range), a truth asked as a number is -1 or 0,
// a number asked as a truth is true when not 0. A field the process does not have gives 0/false.
class ProcessValues {
 public:
  ProcessValues() = default;
  explicit ProcessValues(const SpecialProcess& process);

  const SpecialProcess* process() const { return process_; }
  const std::vector<FieldValue>& values() const { return values_; }

  int32_t Whole(int field) const;
  double Real(int field) const;
  bool Truth(int field) const;
  // A field whose argument type is Byte or Short; operations reach them only after their range
  // was checked (CheckArgumentRanges), so the value fits; an unchecked value is clamped.
  uint8_t Byte(int field) const;
  int16_t Short(int field) const;

  void SetWhole(int field, int32_t value);
  void SetReal(int field, double value);
  void SetTruth(int field, bool value);
  // Sets the field from a stored text by its read type; false (the value unchanged) when the
  // text does not read as that type.
  bool SetFromText(int field, std::string_view text);

 private:
  FieldValue* Find(int field);
  const FieldValue* Find(int field) const;
  const SpecialProcess* process_ = nullptr;
  std::vector<FieldValue> values_;
};

// The written text of one field's value.
std::string FieldValueText(const SpecialField& field, const FieldValue& value);

// The prefix (the eleven conversion-option fields, each already followed by "^") followed by each
// value's text and a "^".
std::string WriteSpecialProcessParams(std::string_view prefix, const ProcessValues& values);

// Reads a parameter string into `prefix` and `values` (holding their entry values). A text with
// fewer than two "^"-separated pieces changes nothing and gives false. Otherwise the prefix
// becomes the pieces 0 to 10 that exist, each followed by "^", and each value is read from its
// piece (11, 12, ...); a value whose piece is absent or unreadable keeps its entry value, and
// pieces beyond the process's fields are ignored.
bool ReadSpecialProcessParams(std::string_view text, ProcessValues& values, std::string& prefix);

// Reads an item's process fields, every value starting at 0 or false. nullopt for an identifier
// the catalogue does not hold.
std::optional<ProcessValues> ReadItemProcessValues(const clsConversionOptions& item);

// The last-used table sSP_Details: one parameter string per identifier 0 to 100. Entries with a
// settings key start as their default parameter string, the others empty.
class SpecialProcessDetails {
 public:
  static constexpr int32_t kEntries = 101;
  SpecialProcessDetails();

  // The entry of an identifier; "" outside 0 to 100.
  const std::string& Get(int32_t id) const;
  // Stores the entry of an identifier; a position outside 0 to 100 is a programming error:
  // nothing is stored and the result is false.
  bool Set(int32_t id, std::string text);

  // Reads every entry that has a settings key from section "frmMain" of the settings file, the
  // default parameter string standing in for a missing, empty or overlong value (the rules of
  // settings/settings_values.h). Writes nothing.
  void ReadSettings(const std::string& iniFile);
  // Takes the entries the main window's settings read (MainWindowSettings::sSP_Details, keys
  // compared ignoring letter case); keys it does not hold are ignored.
  void AssignSettings(const std::vector<std::pair<std::string, std::string>>& entries);
  // Every entry that has a settings key as (key, value), in catalogue order: what the settings
  // writer puts into section "frmMain". Of a fresh table, the keys with their defaults that the
  // main window's settings reading takes.
  std::vector<std::pair<std::string, std::string>> SettingsEntries() const;

 private:
  std::vector<std::string> entries_;
};

// The special-process panel as plain values (the window copies its controls into it), so the
// item can be built without a window.
struct SpecialPanelValues {
  int32_t process = SP_TRANSFORM_RESIZE;  // item data of the chosen cbSpecialProcesses entry
  int32_t inputFormat = UNSET_FILE_TYPE;  // item data of cbFileTypeOriginalSpecialized
  std::string inputText;                  // cbOriginalFileSpecialized
  std::string outputText;                 // cbTargetFileSpecialized
  bool doSubfolders = false;              // cbDoSubfoldersSpecialized
  bool saveToInputFolder = false;         // cbSaveToOriginalFolderSpecialized
  std::string box1, box1b, box1c, box2;   // txtSpecialProcessTextEntry1, 1b, 1c and 2
  int listIndex = -1;                     // cbSpecialProcessListBox (-1: nothing chosen)
  bool checkBox = false;                  // cbSpecialProcessBoolean
  std::string colourText;                 // lblColorSelected2
  std::string conversionOptions;          // the window's sImageConversionOptions
  // The launch fields.
  std::string program;               // cbCommandLine
  std::string arguments;             // cbCommandLineArguments
  int32_t priorityClass = 32;        // item data of cbCommandLineThreadPriority
  int32_t windowState = 1;           // item data of cbCommandLineWindowState
  std::string waitSeconds = "-1";    // txtCommandLineWaitTimeInSeconds
};

// Fills `item` from the panel: conversion method 4, the process and action "S<id>"; for a launch
// the program, arguments and launch parameters; otherwise the input format (both codes), the
// input and output texts (with "save to the input folder" the output box becomes the input's
// folder + "*." + the format's extension), the two flags, and the parameter string built from
// the controls with the window's conversion options as prefix, which is also stored in
// `details`. A number box that does not hold a number contributes 0, as does a colour caption.
// False when the identifier has no place in sSP_Details (nothing stored there then).
bool GetSpecialItemFromPanel(SpecialPanelValues& panel, SpecialProcessDetails& details,
                             clsConversionOptions& item);

}  // namespace braxel

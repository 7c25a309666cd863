// SPDX-License-Identifier: GPL-3.0-or-later
// The special-process catalogue: one descriptor per process identifier (symbolic name, list
// text, description, tab captions, and its parameter fields in stored order with type, control,
// caption, choices and default). Everything that knows a process's parameters reads this one
// table: the parameter strings, the settings keys and their defaults, the item checks, the
// operation dispatch, the command-line help and the parameter panel.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace braxel {

// Process identifiers the other layers name.
inline constexpr int32_t SP_NOT_LISTED = -1;
inline constexpr int32_t SP_RUN_JOB_FILE = 1;
inline constexpr int32_t SP_TRANSFORM_RESIZE = 2;
inline constexpr int32_t SP_LAUNCH_PROGRAM = 100;

// The first field number of a process: fields 0 to 10 are the conversion options.
inline constexpr int kFirstProcessField = 11;

// The default conversion-options prefix: eleven fields, each followed by "^".
inline constexpr std::string_view kDefaultConversionOptionsPrefix =
    "1^0^FALSE^75^'Braxel'^The comprehensive image conversion tool^^^^^^";

// How a field's value is held, written and read (see parameter_string.h).
enum class FieldType { kWhole, kReal, kTruth };

// The panel control that edits a field. Number boxes 1, 1b and 1c are captioned by
// lblSpecialProcessTextEntryDescription1, box 2 by lblSpecialProcessTextEntryDescription2.
enum class FieldControl { kBox1, kBox1b, kBox1c, kBox2, kList, kCheck, kColour };

// The range the operation's argument type gives a field: a stored value outside it fails the
// file (the operation is never called with it).
enum class ArgumentRange { kAny, kByte /* 0..255 */, kShort /* -32768..32767 */ };

// How the panel's preview, which works on a copy reduced to the view's size, scales a value: a
// length in pixels shrinks with the copy so the preview looks like the full-size result; with
// kLengthAtLeastOne a length of 1 or more stays at least 1 (the operation needs one pixel).
enum class PreviewScale { kNone, kLength, kLengthAtLeastOne };

struct SpecialField {
  int number = 0;  // 11, 12, ...
  FieldType type = FieldType::kWhole;  // how the value is written
  FieldControl control = FieldControl::kBox1;
  int tab = 1;                      // 1-based tab of tsSpecialProcessParameters
  std::string_view meaning;         // what the value is (untranslated, for the help text)
  std::string_view caption;         // the caption shown with the control (translated)
  std::vector<std::string_view> choices;  // the list's entries (kList)
  std::string_view defaultText;     // the field's text in the default parameter string
  ArgumentRange range = ArgumentRange::kAny;
  bool twoDecimals = false;     // a Real shown with two decimals in its box
  bool upperCaseTruth = false;  // written "TRUE"/"FALSE"; an empty or absent field reads false
  bool readAsReal = false;      // written as Whole, read as Real
  PreviewScale previewScale = PreviewScale::kNone;
  bool showColourNumber = false;  // a colour whose number the panel shows beside its swatch

  // The type the value is read as and held in.
  FieldType ReadType() const { return readAsReal ? FieldType::kReal : type; }
};

struct SpecialProcess {
  int32_t id = 0;
  std::string_view symbolicName;  // "" for identifier 30
  std::string_view listText;      // "" when the list does not offer the process
  std::string_view description;
  std::vector<std::string_view> tabs;
  std::vector<SpecialField> fields;  // in stored order
  // The image operation the process applies ("" when the image passes through unchanged).
  std::string_view operation;
  // The default string's process part when it is not the field defaults joined by "^".
  std::optional<std::string_view> defaultOverride;
  bool defaultEndsWithCaret = false;  // Rotate's "90^0^"
  bool translateChoices = true;       // Resize's interpolation choices are shown as they stand

  bool Listed() const { return !listText.empty(); }
  // True when the settings file keeps the process's last parameters ("sSP_Details_" + name).
  bool HasSettingsKey() const { return !fields.empty() || defaultOverride.has_value(); }
  const SpecialField* Field(int number) const;
};

// Every descriptor: the list entries in list order (the last one is SP_NOT_LISTED), with the
// identifiers the list does not offer (56 and 57 in identifier order among them, 1 and 30 at
// the end). Settings keys are read and written in this order.
const std::vector<SpecialProcess>& SpecialProcessCatalogue();
// The descriptor of an identifier, or nullptr.
const SpecialProcess* FindSpecialProcess(int32_t id);

// The process part of the default parameter string ("100^100^0^0^FALSE"; "" without fields).
std::string DefaultProcessFieldsText(const SpecialProcess& process);
// The default parameter string of an identifier: the default conversion-options prefix followed
// by the process part; the prefix alone for a process without fields; "" for an identifier the
// catalogue does not hold.
std::string DefaultParameterString(int32_t id);

// The settings key of an identifier ("sSP_Details_SP_TRANSFORM_RESIZE"), "" when it has none.
std::string SettingsKeyName(int32_t id);
struct SettingsKeyDefault {
  int32_t id = 0;
  std::string key;
  std::string defaultValue;
};
// Every settings key with its default, in catalogue order.
std::vector<SettingsKeyDefault> SpecialProcessSettingsKeys();

// The catalogue's texts the program shows translated: every list text, description and tab
// caption, every field's caption (its meaning when it has no caption) and the choices of its
// lists (not Resize's interpolation methods, shown as they stand), each once, in catalogue order.
// The language files are checked against them.
std::vector<std::string_view> SpecialProcessTranslatedTexts();

// A plain list a window binds to a combo box: entry texts with their item data, and the
// selected position (-1 when nothing is selected).
struct ChoiceList {
  struct Entry {
    std::string text;
    int32_t itemData = 0;
  };
  std::vector<Entry> entries;
  int listIndex = -1;

  // The item data of the selected entry, or `fallback`.
  int32_t SelectedItemData(int32_t fallback = -1) const;
};

// Fills cbSpecialProcesses: "[" + identifier + "] " + the translated list text per offered
// process, in list order; the last entry ("I NEED SOMETHING NOT LISTED!!!!!!!", translated, item
// data -1) has no prefix. Position 0 is selected.
void FillInSpecialProcessesComboBox(ChoiceList& list);

}  // namespace braxel

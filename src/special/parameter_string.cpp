// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing parameter strings, the sSP_Details table and the panel's item.
#include "special/parameter_string.h"

#include <cmath>
#include <limits>

#include "engine/formats.h"
#include "platform/path.h"
#include "platform/text.h"
#include "settings/main_settings.h"
#include "special/program_launch.h"

namespace braxel {
namespace {

// Rounds to the nearest whole number, a half to the even neighbour; nullopt outside 32 bits.
std::optional<int32_t> RoundToWhole(double value) {
  // The default rounding mode rounds a half to the even neighbour. NaN and infinities fail the
  // finiteness test. For example, 2147483647.4 gives 2147483647, while 2147483647.6 rounds to
  // 2147483648 and gives nullopt.
  const double rounded = std::nearbyint(value);
  if (!std::isfinite(rounded) || rounded < std::numeric_limits<int32_t>::min() ||
      rounded > std::numeric_limits<int32_t>::max())
    return std::nullopt;
  return static_cast<int32_t>(rounded);
}

// A Real as a whole number, saturating at the 32-bit range.
int32_t SaturatingWhole(double value) {
  // NaN becomes 0. Out-of-range values clamp, so 1e10 gives INT32_MAX and minus infinity gives
  // INT32_MIN.
  if (std::isnan(value)) return 0;
  if (const auto whole = RoundToWhole(value)) return *whole;
  return value < 0 ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
}

}  // namespace

std::optional<int32_t> ReadWholeText(std::string_view text) {
  // Exact integer text is tried first. Other numbers are rounded, so "12.6" gives 13 and "12.5"
  // gives 12.
  if (const auto whole = ParseInt32(text)) return whole;
  const auto real = ParseRealNumber(text);
  if (!real) return std::nullopt;
  return RoundToWhole(*real);
}

std::optional<double> ReadRealText(std::string_view text) { return ParseRealNumber(text); }

// Case-insensitive "true" or "false", ignoring surrounding spaces. Otherwise any number counts,
// non-zero being true: "-1" is true and "0.0" is false.
std::optional<bool> ReadTruthText(std::string_view text) {
  const std::string trimmed = Trim(text);
  if (EqualsNoCase(trimmed, "true")) return true;
  if (EqualsNoCase(trimmed, "false")) return false;
  if (const auto number = ParseRealNumber(trimmed)) return *number != 0;
  return std::nullopt;
}

// One value per catalogue field, in catalogue order, typed by the field's ReadType. The rest of
// each value keeps FieldValue's defaults.
ProcessValues::ProcessValues(const SpecialProcess& process) : process_(&process) {
  values_.reserve(process.fields.size());
  for (const SpecialField& field : process.fields) {
    FieldValue value;
    value.type = field.ReadType();
    values_.push_back(value);
  }
}

// Maps field numbers to positions by subtracting kFirstProcessField. This assumes the catalogue
// lists its fields in number order, without gaps. Numbers below the first field, or past the last,
// give nullptr.
FieldValue* ProcessValues::Find(int field) {
  const size_t index = static_cast<size_t>(field - kFirstProcessField);
  return field >= kFirstProcessField && index < values_.size() ? &values_[index] : nullptr;
}

const FieldValue* ProcessValues::Find(int field) const {
  // Reuses the non-const lookup, which only reads.
  return const_cast<ProcessValues*>(this)->Find(field);
}

int32_t ProcessValues::Whole(int field) const {
  const FieldValue* v = Find(field);
  if (v == nullptr) return 0;
  switch (v->type) {
    case FieldType::kWhole:
      return v->whole;
    case FieldType::kReal:
      return SaturatingWhole(v->real);
    case FieldType::kTruth:
      // A true Truth reads as -1, the same convention SetTruth uses when it stores true.
      return v->truth ? -1 : 0;
  }
  return 0;
}

double ProcessValues::Real(int field) const {
  const FieldValue* v = Find(field);
  if (v == nullptr) return 0;
  switch (v->type) {
    case FieldType::kWhole:
      return v->whole;
    case FieldType::kReal:
      return v->real;
    case FieldType::kTruth:
      return v->truth ? -1 : 0;
  }
  return 0;
}

bool ProcessValues::Truth(int field) const {
  const FieldValue* v = Find(field);
  if (v == nullptr) return false;
  switch (v->type) {
    case FieldType::kWhole:
      return v->whole != 0;
    case FieldType::kReal:
      return v->real != 0;
    case FieldType::kTruth:
      return v->truth;
  }
  return false;
}

uint8_t ProcessValues::Byte(int field) const {
  const int32_t v = Whole(field);
  // Clamps rather than wraps: 300 gives 255 and -5 gives 0.
  return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

int16_t ProcessValues::Short(int field) const {
  const int32_t v = Whole(field);
  // Clamps to the 16-bit range: 40000 gives 32767.
  return static_cast<int16_t>(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
}

// Each setter converts to the stored kind. An unknown field number is ignored.
void ProcessValues::SetWhole(int field, int32_t value) {
  if (FieldValue* v = Find(field)) {
    if (v->type == FieldType::kReal) v->real = value;
    else if (v->type == FieldType::kTruth) v->truth = value != 0;
    else v->whole = value;
  }
}

void ProcessValues::SetReal(int field, double value) {
  if (FieldValue* v = Find(field)) {
    // A Real stored into a Whole rounds and saturates: 3.5 gives 4.
    if (v->type == FieldType::kWhole) v->whole = SaturatingWhole(value);
    else if (v->type == FieldType::kTruth) v->truth = value != 0;
    else v->real = value;
  }
}

void ProcessValues::SetTruth(int field, bool value) {
  if (FieldValue* v = Find(field)) {
    if (v->type == FieldType::kWhole) v->whole = value ? -1 : 0;
    else if (v->type == FieldType::kReal) v->real = value ? -1 : 0;
    else v->truth = value;
  }
}

// Unreadable text leaves the stored value unchanged and returns false.
bool ProcessValues::SetFromText(int field, std::string_view text) {
  FieldValue* v = Find(field);
  if (v == nullptr) return false;
  switch (v->type) {
    case FieldType::kWhole:
      if (const auto whole = ReadWholeText(text)) {
        v->whole = *whole;
        return true;
      }
      return false;
    case FieldType::kReal:
      if (const auto real = ReadRealText(text)) {
        v->real = *real;
        return true;
      }
      return false;
    case FieldType::kTruth:
      if (const auto truth = ReadTruthText(text)) {
        v->truth = *truth;
        return true;
      }
      return false;
  }
  return false;
}

// Writes the value in the field's written type, converting from the kind it is stored as, which
// can differ. A Truth written as Whole gives "-1" or "0".
std::string FieldValueText(const SpecialField& field, const FieldValue& value) {
  switch (field.type) {
    case FieldType::kWhole: {
      const int32_t whole = value.type == FieldType::kReal    ? SaturatingWhole(value.real)
                            : value.type == FieldType::kTruth ? (value.truth ? -1 : 0)
                                                              : value.whole;
      return std::to_string(whole);
    }
    case FieldType::kReal: {
      const double real = value.type == FieldType::kWhole   ? value.whole
                          : value.type == FieldType::kTruth ? (value.truth ? -1 : 0)
                                                            : value.real;
      return FormatRealNumber(real);
    }
    case FieldType::kTruth: {
      const bool truth = value.type == FieldType::kWhole  ? value.whole != 0
                         : value.type == FieldType::kReal ? value.real != 0
                                                          : value.truth;
      if (field.upperCaseTruth) return truth ? "TRUE" : "FALSE";
      return truth ? "True" : "False";
    }
  }
  return "";
}

// Every field is followed by "^", including the last. For example, prefix "a^b^" with two fields
// gives "a^b^13^True^".
std::string WriteSpecialProcessParams(std::string_view prefix, const ProcessValues& values) {
  std::string text(prefix);
  const SpecialProcess* process = values.process();
  if (process == nullptr) return text;
  for (size_t i = 0; i < process->fields.size() && i < values.values().size(); ++i) {
    text += FieldValueText(process->fields[i], values.values()[i]);
    text += "^";
  }
  return text;
}

bool ReadSpecialProcessParams(std::string_view text, ProcessValues& values, std::string& prefix) {
  const std::vector<std::string> pieces = Split(text, '^');
  // Text without any "^" leaves both the prefix and the values unchanged.
  if (pieces.size() < 2) return false;
  prefix.clear();
  // The prefix is the pieces before the first process field, each with its "^" restored.
  for (size_t i = 0; i < pieces.size() && i < static_cast<size_t>(kFirstProcessField); ++i)
    prefix += pieces[i] + "^";
  const SpecialProcess* process = values.process();
  if (process == nullptr) return true;
  for (const SpecialField& field : process->fields) {
    // Piece n of the text is field n, so field numbers index the split pieces directly.
    const size_t index = static_cast<size_t>(field.number);
    const bool present = index < pieces.size();
    // A field written in upper case reads as false when missing or blank. Other missing fields
    // keep their current values.
    if (field.upperCaseTruth && (!present || Trim(pieces[index]).empty())) {
      values.SetTruth(field.number, false);
      continue;
    }
    if (present) (void)values.SetFromText(field.number, pieces[index]);
  }
  return true;
}

std::optional<ProcessValues> ReadItemProcessValues(const clsConversionOptions& item) {
  const SpecialProcess* process = FindSpecialProcess(item.lSpecialProcess);
  // nullopt only when the catalogue lacks the process. Unreadable parameters still give values, at
  // their defaults.
  if (process == nullptr) return std::nullopt;
  ProcessValues values(*process);
  std::string prefix;
  (void)ReadSpecialProcessParams(item.sExtraParams, values, prefix);
  return values;
}

SpecialProcessDetails::SpecialProcessDetails() : entries_(kEntries) {
  // Identifiers outside the table are ignored. Slots without a settings key stay empty.
  for (const SettingsKeyDefault& key : SpecialProcessSettingsKeys())
    if (key.id >= 0 && key.id < kEntries) entries_[static_cast<size_t>(key.id)] = key.defaultValue;
}

const std::string& SpecialProcessDetails::Get(int32_t id) const {
  // An identifier outside the table gets a reference to a static empty string, which stays valid
  // after the call.
  static const std::string kNone;
  return id >= 0 && id < kEntries ? entries_[static_cast<size_t>(id)] : kNone;
}

bool SpecialProcessDetails::Set(int32_t id, std::string text) {
  if (id < 0 || id >= kEntries) return false;
  entries_[static_cast<size_t>(id)] = std::move(text);
  return true;
}

void SpecialProcessDetails::ReadSettings(const std::string& iniFile) {
  const SettingsReader reader(iniFile);
  for (const SettingsKeyDefault& key : SpecialProcessSettingsKeys())
    (void)Set(key.id, reader.Text(kMainSection, key.key, key.defaultValue));
}

void SpecialProcessDetails::AssignSettings(const std::vector<std::pair<std::string, std::string>>& entries) {
  // Keys match regardless of case. When several entries match one key, the last one wins. Keys
  // without an entry keep their current text.
  for (const SettingsKeyDefault& key : SpecialProcessSettingsKeys())
    for (const auto& [entryKey, value] : entries)
      if (EqualsNoCase(entryKey, key.key)) (void)Set(key.id, value);
}

std::vector<std::pair<std::string, std::string>> SpecialProcessDetails::SettingsEntries() const {
  std::vector<std::pair<std::string, std::string>> entries;
  for (const SettingsKeyDefault& key : SpecialProcessSettingsKeys()) entries.emplace_back(key.key, Get(key.id));
  return entries;
}

namespace {

// What a panel control contributes to a field.
void ReadControl(const SpecialPanelValues& panel, const SpecialField& field, ProcessValues& values) {
  const auto box = [&]() -> const std::string& {
    switch (field.control) {
      case FieldControl::kBox1b:
        return panel.box1b;
      case FieldControl::kBox1c:
        return panel.box1c;
      case FieldControl::kBox2:
        return panel.box2;
      default:
        return panel.box1;
    }
  };
  switch (field.control) {
    case FieldControl::kList:
      // A Truth list is true only at position 1. A Whole list stores the position itself, -1 when
      // nothing is chosen.
      if (field.type == FieldType::kTruth) values.SetTruth(field.number, panel.listIndex == 1);
      else values.SetWhole(field.number, panel.listIndex);
      return;
    case FieldControl::kCheck:
      values.SetTruth(field.number, panel.checkBox);
      return;
    case FieldControl::kColour:
      // Unreadable colour text stores 0.
      values.SetWhole(field.number, ReadWholeText(panel.colourText).value_or(0));
      return;
    default:
      // A box is read as its written type: a Zoom Blur box holding 12.6 gives 13.
      if (field.type == FieldType::kReal) values.SetReal(field.number, ReadRealText(box()).value_or(0));
      else values.SetWhole(field.number, ReadWholeText(box()).value_or(0));
  }
}

}  // namespace

bool GetSpecialItemFromPanel(SpecialPanelValues& panel, SpecialProcessDetails& details,
                             clsConversionOptions& item) {
  item.lConversionMethod = 4;
  item.lSpecialProcess = panel.process;
  // For example, process 24 gives "S24".
  item.sActionToDo = "S" + std::to_string(panel.process);
  // The launch item stores its program and arguments in the file fields. It returns without
  // updating the details table.
  if (panel.process == SP_LAUNCH_PROGRAM) {
    item.sOriginalFile = panel.program;
    item.sTargetFile = panel.arguments;
    item.sExtraParams = BuildLaunchParameters(panel.priorityClass, panel.windowState,
                                              ReadWholeText(panel.waitSeconds).value_or(0));
    return true;
  }
  if (panel.saveToInputFolder) {
    // Output goes to the input's folder, as that folder, a separator, "*." and the extension of
    // the input format.
    panel.outputText = WithoutTrailingSeparator(ParentFolder(panel.inputText)) + std::string(kPathSeparatorText) +
                       "*." + GetExtensionForFormat(panel.inputFormat);
  }
  item.lTargetFileType = panel.inputFormat;
  item.lOriginalFileType = panel.inputFormat;
  item.sOriginalFile = panel.inputText;
  item.sTargetFile = panel.outputText;
  item.bDoSubfolders = panel.doSubfolders;
  item.bSaveInOriginalFolder = panel.saveToInputFolder;

  const SpecialProcess* process = FindSpecialProcess(panel.process);
  // A process the catalogue lacks keeps the panel's conversion options as its whole parameter
  // string.
  if (process == nullptr) {
    item.sExtraParams = panel.conversionOptions;
  } else {
    ProcessValues values(*process);
    for (const SpecialField& field : process->fields) ReadControl(panel, field, values);
    item.sExtraParams = WriteSpecialProcessParams(panel.conversionOptions, values);
  }
  // The item is already filled when Set refuses an identifier outside the table and returns false.
  return details.Set(panel.process, item.sExtraParams);
}

}  // namespace braxel

// SPDX-License-Identifier: GPL-3.0-or-later
// The parameter panel's contents, driven by the catalogue.
#include "special/parameter_panel.h"

#include <charconv>
#include <cmath>

#include "engine/translate.h"
#include "platform/text.h"

namespace braxel {
namespace {

// A real value with two decimals, the same in every locale ("-0.00" shows as "0.00").
std::string TwoDecimals(double value) {
  // A very large value, such as 1e300, needs more than 64 characters in fixed form. to_chars then
  // reports an error and the general formatter is used instead.
  char buffer[64];
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  if (error != std::errc()) return FormatRealNumber(value);
  std::string text(buffer, end);
  // For example, -0.004 rounds to "-0.00".
  return text == "-0.00" ? "0.00" : text;
}

// What a number box shows for a field's value.
std::string BoxText(const SpecialField& field, const FieldValue& value) {
  // The stored kind (ReadType) decides the format. A Whole value always shows as plain digits.
  if (field.ReadType() == FieldType::kReal)
    return field.twoDecimals ? TwoDecimals(value.real) : FormatRealNumber(value.real);
  return std::to_string(value.whole);
}

bool IsBox(FieldControl control) {
  return control == FieldControl::kBox1 || control == FieldControl::kBox1b ||
         control == FieldControl::kBox1c || control == FieldControl::kBox2;
}

int32_t RoundHalfEven(double value) { return static_cast<int32_t>(std::nearbyint(value)); }

}  // namespace

// Any control that is not a box maps to k1.
PanelBox BoxOfControl(FieldControl control) {
  switch (control) {
    case FieldControl::kBox1b:
      return PanelBox::k1b;
    case FieldControl::kBox1c:
      return PanelBox::k1c;
    case FieldControl::kBox2:
      return PanelBox::k2;
    default:
      return PanelBox::k1;
  }
}

// Relies on EditSource's box members being numbered one above PanelBox's: k1 (0) gives kBox1 (1)
// and k2 (3) gives kBox2 (4).
EditSource EditSourceOfBox(PanelBox box) {
  return static_cast<EditSource>(static_cast<int>(box) + 1);
}

void ParameterPanel::ShowProcess(int32_t id, const SpecialProcessDetails& details,
                                 std::string& conversionOptions) {
  // Resetting first keeps nothing from the previous process when the new identifier is unknown.
  contents_ = PanelContents();
  contents_.process = id;
  process_ = FindSpecialProcess(id);
  if (process_ == nullptr) return;
  if (!process_->description.empty()) contents_.description = Translate(process_->description);
  // The launch item shows only its description: no tabs, values or controls.
  if (id == SP_LAUNCH_PROGRAM) return;
  for (const std::string_view tab : process_->tabs) contents_.tabs.push_back(Translate(tab));

  ProcessValues values(*process_);
  (void)ReadSpecialProcessParams(details.Get(id), values, conversionOptions);
  // values() holds one value per catalogue field, in the same order, so index i matches fields[i].
  for (size_t i = 0; i < process_->fields.size(); ++i) {
    const SpecialField& field = process_->fields[i];
    const FieldValue& value = values.values()[i];
    if (IsBox(field.control)) {
      // Two fields on the same box would overwrite each other, the later field winning.
      contents_.boxes[static_cast<size_t>(BoxOfControl(field.control))] = BoxText(field, value);
    } else if (field.control == FieldControl::kList) {
      for (const std::string_view choice : field.choices)
        contents_.choices.push_back(process_->translateChoices ? Translate(choice)
                                                               : std::string(choice));
      const int count = static_cast<int>(field.choices.size());
      // A Truth list shows position 1 for true and 0 for false. A Whole value outside the choices,
      // such as 5 with 3 choices, shows no selection (-1).
      const int position = field.type == FieldType::kTruth ? (value.truth ? 1 : 0) : value.whole;
      contents_.listIndex = position >= 0 && position < count ? position : -1;
    } else if (field.control == FieldControl::kCheck) {
      contents_.checked = value.truth;
    } else if (field.control == FieldControl::kColour) {
      contents_.colour = value.whole;
    }
  }
  // Sets the visibility that the reset above cleared.
  ShowTab(0);
}

void ParameterPanel::ShowTab(int tab) {
  PanelContents& c = contents_;
  // Hides every control first, so a control of the previous tab never stays visible.
  c.boxVisible = {};
  c.caption1Visible = c.caption2Visible = c.listVisible = c.checkVisible = false;
  c.colourVisible = c.colourNumberVisible = false;
  c.caption1.clear();
  c.caption2.clear();
  c.checkCaption.clear();
  if (process_ == nullptr || c.tabs.empty() || tab < 0 || tab >= static_cast<int>(c.tabs.size())) {
    // An invalid tab keeps the current selection. Only a process without tabs gets -1.
    c.tab = c.tabs.empty() ? -1 : c.tab;
    return;
  }
  c.tab = tab;
  for (const SpecialField& field : process_->fields) {
    // Catalogue tabs count from 1, while the panel's tab counts from 0.
    if (field.tab != tab + 1) continue;
    // An empty caption is left empty rather than translated.
    const std::string caption = field.caption.empty() ? std::string() : Translate(field.caption);
    switch (field.control) {
      case FieldControl::kBox2:
        c.boxVisible[static_cast<size_t>(PanelBox::k2)] = true;
        c.caption2Visible = true;
        c.caption2 = caption;
        break;
      case FieldControl::kBox1:
      case FieldControl::kBox1b:
      case FieldControl::kBox1c:
        c.boxVisible[static_cast<size_t>(BoxOfControl(field.control))] = true;
        c.caption1Visible = true;
        c.caption1 = caption;
        break;
      case FieldControl::kList:
        c.listVisible = true;
        c.caption1Visible = true;
        c.caption1 = caption;
        break;
      case FieldControl::kCheck:
        c.checkVisible = true;
        c.checkCaption = caption;
        break;
      case FieldControl::kColour:
        c.colourVisible = true;
        c.colourNumberVisible = field.showColourNumber;
        break;
    }
  }
}

void ParameterPanel::SetBoxText(PanelBox box, std::string text) {
  contents_.boxes[static_cast<size_t>(box)] = std::move(text);
}

void ParameterPanel::SetListIndex(int index) {
  // An index outside the current choices clears the selection.
  contents_.listIndex =
      index >= 0 && index < static_cast<int>(contents_.choices.size()) ? index : -1;
}

void ParameterPanel::SetChecked(bool checked) { contents_.checked = checked; }

void ParameterPanel::SetColour(int32_t colour) { contents_.colour = colour; }

void ParameterPanel::FillValues(SpecialPanelValues& values) const {
  values.box1 = contents_.boxes[static_cast<size_t>(PanelBox::k1)];
  values.box1b = contents_.boxes[static_cast<size_t>(PanelBox::k1b)];
  values.box1c = contents_.boxes[static_cast<size_t>(PanelBox::k1c)];
  values.box2 = contents_.boxes[static_cast<size_t>(PanelBox::k2)];
  values.listIndex = contents_.listIndex;
  values.checkBox = contents_.checked;
  // Written as decimal text; GetSpecialItemFromPanel reads it back with ReadWholeText.
  values.colourText = std::to_string(contents_.colour);
}

std::optional<std::string> ParameterPanel::SpinnerStep(std::string_view boxText, bool up) {
  const std::optional<double> number = ReadRealText(boxText);
  // The bound keeps the rounded number within RoundHalfEven's 32-bit result. The sum is taken in
  // 64 bits, so adding or subtracting 1 cannot overflow. For example, "2.5" up gives 2 + 1 = "3",
  // and "3.5" down gives 4 - 1 = "3".
  if (!number || std::fabs(*number) > 2147483646.0) return std::nullopt;
  return std::to_string(static_cast<int64_t>(RoundHalfEven(*number)) + (up ? 1 : -1));
}

ParameterPanel::Aspect ParameterPanel::KeepAspectRatio(EditSource source, uint32_t imageWidth,
                                                       uint32_t imageHeight) {
  if (process_ == nullptr || process_->id != SP_TRANSFORM_RESIZE || !contents_.checked)
    return Aspect::kNotApplicable;
  std::string& widthBox = contents_.boxes[static_cast<size_t>(PanelBox::k1)];
  std::string& heightBox = contents_.boxes[static_cast<size_t>(PanelBox::k2)];
  // An unreadable box counts as 0 and so gives kNoPreview.
  const int32_t width = ReadWholeText(widthBox).value_or(0);
  const int32_t height = ReadWholeText(heightBox).value_or(0);
  if (width == 0 || height == 0) return Aspect::kNoPreview;
  // For example, an 800 x 600 image gives r = 1.333. Typing 400 in box 1 sets box 2 to 300, and
  // typing 450 in box 2 sets box 1 to 600.
  const double ratio = imageHeight == 0 ? 1.0 : static_cast<double>(imageWidth) / imageHeight;
  if (source == EditSource::kBox1) {
    const double side = width / ratio;
    // A side outside the 32-bit range is written as 0.
    heightBox = std::to_string(std::fabs(side) < 2147483647.0 ? RoundHalfEven(side) : 0);
  } else {
    const double side = height * ratio;
    widthBox = std::to_string(std::fabs(side) < 2147483647.0 ? RoundHalfEven(side) : 0);
  }
  return Aspect::kAdjusted;
}

}  // namespace braxel

// SPDX-License-Identifier: GPL-3.0-or-later
// The parameter panel without a window: stored values into controls and back, list positions,
// the tabs' controls, the spinner steps and Resize's kept aspect ratio.
#include "special/parameter_panel.h"

#include <gtest/gtest.h>

namespace braxel {
namespace {

const std::string kPrefix(kDefaultConversionOptionsPrefix);

// The item the panel builds, as GetSpecialItemFromPanel makes it.
std::string BuiltString(const ParameterPanel& panel, SpecialProcessDetails& details) {
  SpecialPanelValues values;
  values.process = panel.contents().process;
  values.conversionOptions = kPrefix;
  panel.FillValues(values);
  clsConversionOptions item;
  EXPECT_TRUE(GetSpecialItemFromPanel(values, details, item));
  return item.sExtraParams;
}

TEST(ParameterPanel, EveryStoredStringComesBackUnchangedThroughTheControls) {
  // Each listed process's default string, and a string with other values, survive being shown and
  // built again (the written form: each field followed by "^").
  const std::pair<int32_t, const char*> kStored[] = {
      {2, "640^480^2^255^TRUE^"}, {3, "-12.5^65280^"}, {6, "-3^7^16711680^"}, {7, "True^-30^"},
      {13, "120^-0.5^0.25^"},     {16, "10^20^30^"},   {31, "True^12^"},      {32, "2.5^4^"},
      {34, "90^12.5^3^"},         {37, "0.5^9^"},      {42, "180^2^5^"},      {44, "13^"},
      {60, "False^True^"},
  };
  for (const SpecialProcess& process : SpecialProcessCatalogue()) {
    if (!process.Listed() || process.id == SP_LAUNCH_PROGRAM || process.id == SP_NOT_LISTED)
      continue;
    SCOPED_TRACE(process.id);
    SpecialProcessDetails details;
    std::string options = "x";
    ParameterPanel panel;
    panel.ShowProcess(process.id, details, options);
    // A process without parameters keeps no string, so the options stay as they were.
    EXPECT_EQ(options, process.fields.empty() ? "x" : kPrefix);
    // Built from the shown defaults: the default fields, each followed by "^".
    ProcessValues defaults(process);
    std::string prefix;
    (void)ReadSpecialProcessParams(DefaultParameterString(process.id), defaults, prefix);
    EXPECT_EQ(BuiltString(panel, details), WriteSpecialProcessParams(kPrefix, defaults));
  }
  for (const auto& [id, fields] : kStored) {
    SCOPED_TRACE(fields);
    SpecialProcessDetails details;
    const std::string stored = "2^1^TRUE^90^'a'^b^^^^^^" + std::string(fields);
    ASSERT_TRUE(details.Set(id, stored));
    std::string options;
    ParameterPanel panel;
    panel.ShowProcess(id, details, options);
    EXPECT_EQ(options, "2^1^TRUE^90^'a'^b^^^^^^");
    SpecialPanelValues values;
    values.process = id;
    values.conversionOptions = options;
    panel.FillValues(values);
    clsConversionOptions item;
    ASSERT_TRUE(GetSpecialItemFromPanel(values, details, item));
    EXPECT_EQ(item.sExtraParams, stored);
    EXPECT_EQ(details.Get(id), stored);
  }
}

TEST(ParameterPanel, ValuesShownInTheirControls) {
  SpecialProcessDetails details;
  ASSERT_TRUE(details.Set(3, kPrefix + "7.5^255^"));
  ASSERT_TRUE(details.Set(13, kPrefix + "1^0.333^-1^"));
  ASSERT_TRUE(details.Set(44, kPrefix + "12.6^"));
  std::string options;
  ParameterPanel panel;
  panel.ShowProcess(3, details, options);
  EXPECT_EQ(panel.contents().boxes[0], "7.50");  // two decimals
  EXPECT_EQ(panel.contents().colour, 255);
  panel.ShowProcess(13, details, options);
  EXPECT_EQ(panel.contents().boxes, (std::array<std::string, 4>{"1.00", "0.33", "-1.00", ""}));
  panel.ShowProcess(44, details, options);
  EXPECT_EQ(panel.contents().boxes[0], "12.6");  // read as a real, shown plainly
  // Zoom Blur's box is written as a whole number.
  EXPECT_EQ(BuiltString(panel, details), kPrefix + "13^");
}

TEST(ParameterPanel, ListPositionsOutsideTheChoicesShowNoChoice) {
  struct Case {
    int32_t id;
    const char* fields;
    int listIndex;
  };
  constexpr Case kCases[] = {
      {5, "1", 1},      {5, "7", -1},      {5, "-1", -1},  {47, "7", 7},   {47, "8", -1},
      {7, "True^0", 1}, {7, "False^0", 0}, {60, "1^0", 1}, {60, "0^0", 0}, {31, "yes^3", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.id) + " " + c.fields);
    SpecialProcessDetails details;
    ASSERT_TRUE(details.Set(c.id, kPrefix + c.fields));
    std::string options;
    ParameterPanel panel;
    panel.ShowProcess(c.id, details, options);
    EXPECT_EQ(panel.contents().listIndex, c.listIndex);
    // Nothing chosen stays nothing chosen: the item holds -1 until the user chooses.
    if (c.listIndex < 0) {
      EXPECT_EQ(BuiltString(panel, details), kPrefix + "-1^");
    }
  }
}

TEST(ParameterPanel, TabsShowTheirOwnControlsEachBoxWithItsSpinner) {
  SpecialProcessDetails details;
  std::string options;
  ParameterPanel panel;
  // Hue, lightness, saturation: one box per tab, each with its own spinner and caption 1.
  panel.ShowProcess(13, details, options);
  const PanelContents& c = panel.contents();
  ASSERT_EQ(c.tabs, (std::vector<std::string>{"Hue", "Lightness", "Saturation"}));
  for (int tab = 0; tab < 3; ++tab) {
    panel.ShowTab(tab);
    std::array<bool, 4> expected{};
    expected[static_cast<size_t>(tab)] = true;
    EXPECT_EQ(c.boxVisible, expected) << tab;
    EXPECT_TRUE(c.caption1Visible);
    EXPECT_FALSE(c.caption2Visible);
  }
  EXPECT_EQ(c.caption1, "Saturation [-1.0 to 1.0]");
  // Resize: width, height and the check box; then the list; then the colour (no number).
  panel.ShowProcess(2, details, options);
  EXPECT_EQ(c.boxVisible, (std::array<bool, 4>{true, false, false, true}));
  EXPECT_EQ(c.checkCaption, "Retain Aspect Ratio");
  EXPECT_TRUE(c.checkVisible);
  panel.ShowTab(1);
  EXPECT_TRUE(c.listVisible && c.caption1Visible && !c.checkVisible);
  EXPECT_EQ(c.caption1, "Method of interpolation of pixel color");
  EXPECT_EQ(c.choices, (std::vector<std::string>{"None", "bilinear", "bicubic"}));
  panel.ShowTab(2);
  EXPECT_TRUE(c.colourVisible);
  EXPECT_FALSE(c.colourNumberVisible);
  EXPECT_EQ(c.boxVisible, (std::array<bool, 4>{}));
  // Shift shows the colour's number too.
  panel.ShowProcess(6, details, options);
  panel.ShowTab(1);
  EXPECT_TRUE(c.colourVisible && c.colourNumberVisible);
  // Without parameters, and the launch item: no tabs, nothing shown.
  for (int32_t id : {4, 24, 100}) {
    panel.ShowProcess(id, details, options);
    EXPECT_TRUE(c.tabs.empty());
    EXPECT_EQ(c.tab, -1);
    EXPECT_EQ(c.boxVisible, (std::array<bool, 4>{}));
    EXPECT_FALSE(c.listVisible || c.checkVisible || c.colourVisible);
  }
  EXPECT_EQ(c.description, "Launches a program or batch file.");
}

TEST(ParameterPanel, SpinnerSteps) {
  const std::tuple<const char*, bool, std::optional<std::string>> kCases[] = {
      {"2.6", true, "4"},           {"2.6", false, "2"},         {"2.5", true, "3"},
      {"3.5", true, "5"},           {"-1", false, "-2"},         {" 7 ", true, "8"},
      {"1,5", true, "3"},           {"abc", true, std::nullopt}, {"", false, std::nullopt},
      {"1e20", true, std::nullopt},
  };
  for (const auto& [text, up, expected] : kCases)
    EXPECT_EQ(ParameterPanel::SpinnerStep(text, up), expected) << text << (up ? " up" : " down");
}

TEST(ParameterPanel, ResizeKeepsTheAspectRatioOfTheLoadedImage) {
  SpecialProcessDetails details;
  ASSERT_TRUE(details.Set(2, kPrefix + "100^100^0^0^TRUE"));
  std::string options;
  ParameterPanel panel;
  panel.ShowProcess(2, details, options);
  using A = ParameterPanel::Aspect;
  panel.SetBoxText(PanelBox::k1, "400");
  EXPECT_EQ(panel.KeepAspectRatio(EditSource::kBox1, 800, 600), A::kAdjusted);
  EXPECT_EQ(panel.contents().boxes[3], "300");
  panel.SetBoxText(PanelBox::k2, "150");
  EXPECT_EQ(panel.KeepAspectRatio(EditSource::kBox2, 800, 600), A::kAdjusted);
  EXPECT_EQ(panel.contents().boxes[0], "200");
  // Any other source keeps the height and sets the width; a zero height image counts as 1:1.
  panel.SetBoxText(PanelBox::k2, "90");
  EXPECT_EQ(panel.KeepAspectRatio(EditSource::kListOrCheck, 0, 0), A::kAdjusted);
  EXPECT_EQ(panel.contents().boxes[0], "90");
  panel.SetBoxText(PanelBox::k1, "abc");
  EXPECT_EQ(panel.KeepAspectRatio(EditSource::kBox1, 800, 600), A::kNoPreview);
  panel.SetChecked(false);
  EXPECT_EQ(panel.KeepAspectRatio(EditSource::kBox1, 800, 600), A::kNotApplicable);
  panel.ShowProcess(6, details, options);
  EXPECT_EQ(panel.KeepAspectRatio(EditSource::kBox1, 800, 600), A::kNotApplicable);
}

}  // namespace
}  // namespace braxel

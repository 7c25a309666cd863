// SPDX-License-Identifier: GPL-3.0-or-later
// Parameter strings: value texts, reading and writing whole strings, the panel's item, and
// strings that mean the same in every locale.
#include "special/parameter_string.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include "platform/text.h"

namespace braxel {
namespace {

const std::string kPrefix(kDefaultConversionOptionsPrefix);

ProcessValues ValuesOf(int32_t id) { return ProcessValues(*FindSpecialProcess(id)); }

struct TextCase {
  const char* text;
  std::optional<double> expected;  // nullopt: the text does not read
};

// Whole numbers round half to even, so 3.5 reads 4 but 2.5 reads 2 and -2.5 reads -2. A comma
// counts as the decimal point, as in 3,5. The range is that of int32_t: 2147483647 reads, while
// one past either end does not. Hex, units, inf and nan are refused.
TEST(ValueText, WholeReadsRoundedHalfToEven) {
  constexpr TextCase kCases[] = {
      {"7", 7},         {" -12 ", -12},   {"+3", 3},           {"3.5", 4},        {"2.5", 2},
      {"-2.5", -2},     {"3,5", 4},       {"1e3", 1000},       {"2147483647", 2147483647},
      {"2147483648", {}}, {"-2147483649", {}}, {"abc", {}},    {"", {}},          {"1.2.3", {}},
      {"0x10", {}},     {"12px", {}},     {"inf", {}},         {"nan", {}},
  };
  for (const TextCase& c : kCases) {
    SCOPED_TRACE(c.text);
    const auto v = ReadWholeText(c.text);
    // Presence is checked first, so a case that must not read never dereferences an empty
    // optional.
    ASSERT_EQ(v.has_value(), c.expected.has_value());
    if (v) {
      EXPECT_EQ(*v, *c.expected);
    }
  }
}

// Reals accept a comma or a leading point. "1e400" overflows a double and is refused, as is
// "1,000.5", which holds both separators. Truth reads the words true and false in any letter case,
// and any number, with zero false and every other value true. Other words and empty text do not
// read.
TEST(ValueText, RealAndTruth) {
  constexpr TextCase kReals[] = {{"0.75", 0.75}, {"0,75", 0.75}, {"-1.5e2", -150}, {".5", 0.5},
                                 {"45", 45},     {"1e400", {}},  {"1,000.5", {}},  {"", {}}};
  for (const TextCase& c : kReals) {
    SCOPED_TRACE(c.text);
    const auto v = ReadRealText(c.text);
    ASSERT_EQ(v.has_value(), c.expected.has_value());
    if (v) {
      EXPECT_DOUBLE_EQ(*v, *c.expected);
    }
  }
  const std::pair<const char*, std::optional<bool>> kTruths[] = {
      {"True", true}, {"FALSE", false}, {"tRuE", true}, {"0", false}, {"-1", true},
      {"2", true},    {"0.0", false},   {"yes", {}},    {"", {}}};
  for (const auto& [text, expected] : kTruths) EXPECT_EQ(ReadTruthText(text), expected) << text;
}

// Reals are written with a point and without trailing zeros. Negative zero becomes "0" and one
// third keeps fifteen significant digits.
TEST(ValueText, RealsAreWrittenPlainWithAPoint) {
  const std::pair<double, const char*> kCases[] = {
      {0.75, "0.75"}, {45, "45"}, {-0.0, "0"}, {1.0 / 3, "0.333333333333333"}, {-360, "-360"}, {12.5, "12.5"}};
  for (const auto& [value, text] : kCases) EXPECT_EQ(FormatRealNumber(value), text);
  // Forms with an exponent read back.
  for (const double value : {1e20, 1.5e-9, 1.7976931348623157e308, -1.7976931348623157e308})
    EXPECT_DOUBLE_EQ(ReadRealText(FormatRealNumber(value)).value_or(0), value) << FormatRealNumber(value);
}

// The prefix starts as other text, to show that a successful read overwrites it with the pieces
// before the fields.
TEST(ParameterString, ReadsResizeDefault) {
  ProcessValues values = ValuesOf(2);
  std::string prefix = "untouched";
  ASSERT_TRUE(ReadSpecialProcessParams(DefaultParameterString(2), values, prefix));
  EXPECT_EQ(prefix, kPrefix);
  EXPECT_EQ(values.Whole(11), 100);
  EXPECT_EQ(values.Whole(12), 100);
  EXPECT_EQ(values.Whole(13), 0);
  EXPECT_EQ(values.Whole(14), 0);
  EXPECT_FALSE(values.Truth(15));
}

// Each field's form decides its text. Resize's keep-aspect field is written "TRUE", while
// Deinterlace's truths are written "True" and "False". A process with no fields writes the prefix
// alone.
TEST(ParameterString, WritesEveryValueFollowedByACaret) {
  ProcessValues resize = ValuesOf(2);
  resize.SetWhole(11, 640);
  resize.SetWhole(12, 480);
  resize.SetWhole(13, 2);
  resize.SetWhole(14, 255);
  resize.SetTruth(15, true);
  EXPECT_EQ(WriteSpecialProcessParams(kPrefix, resize), kPrefix + "640^480^2^255^TRUE^");

  ProcessValues brightness = ValuesOf(15);
  brightness.SetWhole(11, 40);
  EXPECT_EQ(WriteSpecialProcessParams(kPrefix, brightness), kPrefix + "40^");
  ProcessValues deinterlace = ValuesOf(60);
  deinterlace.SetTruth(11, true);
  EXPECT_EQ(WriteSpecialProcessParams(kPrefix, deinterlace), kPrefix + "True^False^");
  EXPECT_EQ(WriteSpecialProcessParams(kPrefix, ValuesOf(24)), kPrefix) << "no fields, the prefix alone";
}

// Text with fewer than two caret pieces returns false and leaves both the prefix and the values
// exactly as they came in.
TEST(ParameterString, TextWithoutTwoPiecesChangesNothing) {
  for (const char* text : {"5", "", "TRUE"}) {
    ProcessValues values = ValuesOf(2);
    values.SetWhole(11, 77);
    std::string prefix = "kept";
    EXPECT_FALSE(ReadSpecialProcessParams(text, values, prefix)) << text;
    EXPECT_EQ(prefix, "kept");
    EXPECT_EQ(values.Whole(11), 77);
  }
}

TEST(ParameterString, AbsentAndBadPiecesKeepTheirEntryValues) {
  // Resize stopping after field 12: interpolation, colour and keep-aspect stay 0, 0, false.
  ProcessValues resize = ValuesOf(2);
  std::string prefix;
  // The pieces are counted from the start, so 320 and 200 land in fields 11 and 12. Everything
  // before them becomes the prefix, each piece followed by a caret.
  ASSERT_TRUE(ReadSpecialProcessParams("a^b^c^^^^^^^^^320^200", resize, prefix));
  EXPECT_EQ(prefix, "a^b^c^^^^^^^^^");
  EXPECT_EQ(resize.Whole(11), 320);
  EXPECT_EQ(resize.Whole(12), 200);
  EXPECT_EQ(resize.Whole(13), 0);
  EXPECT_FALSE(resize.Truth(15));

  // One bad piece does not stop the others; extra pieces are ignored; entry values stay.
  ProcessValues dilation = ValuesOf(33);
  dilation.SetWhole(12, 9);
  dilation.SetTruth(11, true);
  // "maybe" is not a truth and "x" not a number, so fields 11 and 12 keep true and 9. 2.5 rounds
  // half to even to 2, and the trailing 99 and 98 have no field.
  ASSERT_TRUE(ReadSpecialProcessParams(kPrefix + "maybe^x^2.5^99^98^", dilation, prefix));
  EXPECT_TRUE(dilation.Truth(11)) << "a word other than true or false leaves the entry value";
  EXPECT_EQ(dilation.Whole(12), 9);
  EXPECT_EQ(dilation.Whole(13), 2);

  // A short prefix adds only the pieces that exist.
  ProcessValues flip = ValuesOf(5);
  // Only two pieces exist, so the prefix is just those two, each with its caret, and no field is
  // read.
  ASSERT_TRUE(ReadSpecialProcessParams("1^0", flip, prefix));
  EXPECT_EQ(prefix, "1^0^");

  // Resize's keep-aspect field reads empty as false, even over a true entry value.
  resize.SetTruth(15, true);
  // Empty text in the keep-aspect field is taken as false rather than as an unreadable piece.
  ASSERT_TRUE(ReadSpecialProcessParams(kPrefix + "1^2^0^0^^", resize, prefix));
  EXPECT_FALSE(resize.Truth(15));
}

// Zoom Blur stores a real but writes it rounded: 12.6 gives 13. Through the panel, 12.5 gives 12,
// half to even.
TEST(ParameterString, ZoomBlurIsReadAsRealAndWrittenWhole) {
  ProcessValues zoom = ValuesOf(44);
  std::string prefix;
  ASSERT_TRUE(ReadSpecialProcessParams(kPrefix + "12.6^", zoom, prefix));
  EXPECT_DOUBLE_EQ(zoom.Real(11), 12.6);
  EXPECT_EQ(WriteSpecialProcessParams(kPrefix, zoom), kPrefix + "13^");
}

// The default is read, written with the prefix that read produced, and read again into fresh
// values. The same prefix variable serves as both input and output of the second read. Every field
// must match as a real and as a truth.
TEST(ParameterString, EveryDefaultSurvivesARoundTrip) {
  for (const SpecialProcess& p : SpecialProcessCatalogue()) {
    if (p.fields.empty()) continue;
    SCOPED_TRACE(p.id);
    ProcessValues first(p);
    std::string prefix;
    ASSERT_TRUE(ReadSpecialProcessParams(DefaultParameterString(p.id), first, prefix));
    ProcessValues second(p);
    ASSERT_TRUE(ReadSpecialProcessParams(WriteSpecialProcessParams(prefix, first), second, prefix));
    EXPECT_EQ(prefix, kPrefix);
    for (const SpecialField& f : p.fields) {
      EXPECT_DOUBLE_EQ(second.Real(f.number), first.Real(f.number)) << f.number;
      EXPECT_EQ(second.Truth(f.number), first.Truth(f.number)) << f.number;
    }
  }
}

// Numbers in stored strings mean the same under every locale: a job written where the decimal
// separator is "," reads back the same where it is ".".
TEST(ParameterString, LocaleDoesNotChangeStoredNumbers) {
  // setlocale's returned text may be overwritten by the next call, so it is copied into a string
  // before switching.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
    GTEST_SKIP() << "locale de_DE.UTF-8 is not installed (scripts/install-deps.sh generates it)";
  // Confirms that the comma really is the decimal separator now, so the written "12.5" proves that
  // the locale is ignored.
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  ProcessValues rotate = ValuesOf(3);
  rotate.SetReal(11, 12.5);
  const std::string written = WriteSpecialProcessParams(kPrefix, rotate);
  EXPECT_EQ(written, kPrefix + "12.5^0^");
  ProcessValues german = ValuesOf(3);
  std::string prefix;
  // "0,75" is read here under the comma locale and compared only after the switch to "C", so the
  // result cannot depend on the locale that was active when it was read.
  ASSERT_TRUE(ReadSpecialProcessParams(kPrefix + "0,75^0^", german, prefix));
  std::setlocale(LC_ALL, "C");
  ProcessValues plain = ValuesOf(3);
  ASSERT_TRUE(ReadSpecialProcessParams(written, plain, prefix));
  EXPECT_DOUBLE_EQ(plain.Real(11), 12.5);
  EXPECT_DOUBLE_EQ(german.Real(11), 0.75);
  std::setlocale(LC_ALL, previous.c_str());
}

// A real field read as whole rounds half to even (2.5 gives 2) and saturates at INT32_MAX for
// 1e12. 300 is a true truth and clamps to 255 as a byte. A missing field, or a default-constructed
// set, reads 0.
TEST(TypedValues, ConversionsBetweenForms) {
  ProcessValues values = ValuesOf(34);  // Real, Real, Whole
  values.SetReal(11, 2.5);
  values.SetReal(12, 1e12);
  values.SetWhole(13, 300);
  EXPECT_EQ(values.Whole(11), 2);
  EXPECT_EQ(values.Whole(12), 2147483647) << "saturates";
  EXPECT_TRUE(values.Truth(13));
  EXPECT_EQ(values.Byte(13), 255) << "clamped when not checked";
  EXPECT_EQ(values.Whole(99), 0) << "a field the process does not have";
  EXPECT_EQ(ProcessValues().Whole(11), 0);
}

TEST(Panel, BuildsTheItemAndRemembersItsString) {
  struct Case {
    int32_t process;
    const char* box1;
    const char* box1b;
    const char* box1c;
    const char* box2;
    int listIndex;
    bool check;
    const char* colour;
    const char* expected;  // after the prefix
  };
  // Box 1 carries the first field, and box1c and box1b fill Color Balance's second and third
  // fields in that order. A list index of -1 is written as -1, and letters in a box or the colour
  // give 0. Process 24, which has no fields, leaves the prefix alone.
  constexpr Case kCases[] = {
      {2, "640", "", "", "480", 2, true, "255", "640^480^2^255^TRUE^"},
      {2, "abc", "", "", "", -1, false, "red", "0^0^-1^0^FALSE^"},  // letters contribute 0
      {3, "12.25", "", "", "", 0, false, "65280", "12.25^65280^"},
      {7, "", "", "", "30,5", 1, false, "", "True^30.5^"},
      {31, "", "", "", "12.5", 0, false, "", "False^12^"},
      {34, "90", "3", "1.5", "", 0, false, "", "90^1.5^3^"},
      {44, "12.6", "", "", "", 0, false, "", "13^"},
      {44, "12.5", "", "", "", 0, false, "", "12^"},
      {60, "", "", "", "", 1, true, "", "True^True^"},
      {24, "5", "", "", "", 3, true, "", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.process) + " " + c.expected);
    SpecialPanelValues panel;
    panel.process = c.process;
    // The input format becomes both the original and the target file type. The conversion method
    // is always 4 for these items.
    panel.inputFormat = 8;
    panel.inputText = "/in/*.png";
    panel.outputText = "/out/*.png";
    panel.box1 = c.box1;
    panel.box1b = c.box1b;
    panel.box1c = c.box1c;
    panel.box2 = c.box2;
    panel.listIndex = c.listIndex;
    panel.checkBox = c.check;
    panel.colourText = c.colour;
    panel.conversionOptions = kPrefix;
    SpecialProcessDetails details;
    clsConversionOptions item;
    ASSERT_TRUE(GetSpecialItemFromPanel(panel, details, item));
    EXPECT_EQ(item.sExtraParams, kPrefix + c.expected);
    EXPECT_EQ(details.Get(c.process), item.sExtraParams);
    EXPECT_EQ(item.sActionToDo, "S" + std::to_string(c.process));
    EXPECT_EQ(item.lSpecialProcess, c.process);
    EXPECT_EQ(item.lConversionMethod, 4);
    EXPECT_EQ(item.lOriginalFileType, 8);
    EXPECT_EQ(item.lTargetFileType, 8);
  }
}

// With saveToInputFolder set, the panel's own outputText is replaced by the input text, and the
// item's target follows it.
TEST(Panel, SaveToInputFolderLaunchAndOutOfTable) {
  SpecialPanelValues panel;
  panel.process = 24;
  panel.inputFormat = 1;
  panel.inputText = "/photos/in/*.jpg";
  panel.outputText = "/elsewhere/*.jpg";
  panel.saveToInputFolder = true;
  panel.doSubfolders = true;
  SpecialProcessDetails details;
  clsConversionOptions item;
  ASSERT_TRUE(GetSpecialItemFromPanel(panel, details, item));
  EXPECT_EQ(panel.outputText, "/photos/in/*.jpg");
  EXPECT_EQ(item.sTargetFile, "/photos/in/*.jpg");
  EXPECT_TRUE(item.bSaveInOriginalFolder);
  EXPECT_TRUE(item.bDoSubfolders);

  // A launch item stores the program as the original file and the arguments as the target.
  // Priority, window state and wait go into the extra parameters as "priority^state^wait", with
  // action "S100".
  SpecialPanelValues launch;
  launch.process = SP_LAUNCH_PROGRAM;
  launch.program = "/bin/sh";
  launch.arguments = "-c 'exit 5'";
  launch.priorityClass = 64;
  launch.windowState = 0;
  launch.waitSeconds = "30";
  clsConversionOptions launchItem;
  ASSERT_TRUE(GetSpecialItemFromPanel(launch, details, launchItem));
  EXPECT_EQ(launchItem.sOriginalFile, "/bin/sh");
  EXPECT_EQ(launchItem.sTargetFile, "-c 'exit 5'");
  EXPECT_EQ(launchItem.sExtraParams, "64^0^30");
  EXPECT_EQ(launchItem.sActionToDo, "S100");

  SpecialPanelValues beyond;
  beyond.process = 101;
  clsConversionOptions beyondItem;
  // Only process ids up to 100 build an item, so 101 returns false.
  EXPECT_FALSE(GetSpecialItemFromPanel(beyond, details, beyondItem)) << "sSP_Details ends at 100";
}

}  // namespace
}  // namespace braxel

// SPDX-License-Identifier: GPL-3.0-or-later
// The special-process catalogue against an independent table of every entry: list texts and
// order, settings keys, default strings, field shapes, and the settings round trip.
#include "special/catalogue.h"

#include <gtest/gtest.h>

#include "platform/profile.h"
#include "special/parameter_string.h"
#include "support/temp_dir.h"

namespace braxel {
namespace {

// The catalogue is checked against this hand-written row per identifier, rather than against
// values built from the catalogue itself.
struct Expected {
  int32_t id;
  const char* name;
  const char* listText;     // "" when the list does not offer it
  const char* defaultPart;  // the process part of the default string; nullptr: no settings key
  const char* shape;        // W, R, T per field as read
};

// Every identifier, in list order, then the ones the list does not offer.
constexpr Expected kCatalogue[] = {
    {100, "SP_LAUNCH_PROGRAM", "(*.*) Launch (Run) a program", nullptr, ""},
    {2, "SP_TRANSFORM_RESIZE", "Transform: Resize Image", "100^100^0^0^FALSE", "WWWWT"},
    {3, "SP_TRANSFORM_ROTATE", "Transform: Rotate Image", "90^0^", "RW"},
    {4, "SP_TRANSFORM_AUTOCROP", "Transform: Autocrop", nullptr, ""},
    {5, "SP_FLIP", "Transform: Flip", "0", "W"},
    {6, "SP_SHIFT", "Transform: Shift", "0^0^0", "WWW"},
    {7, "SP_PERSPECTIVE", "Transform: Perspective", "FALSE^45", "TR"},
    {8, "SP_SKEW", "Transform: Skew", "FALSE^45", "TR"},
    {9, "SP_TWIRL", "Transform: Twirl", "50", "R"},
    {10, "SP_REPRODUCE", "Transform: Reproduce", "2", "W"},
    {11, "SP_AUTOCONTRAST", "Color: Autocontrast", nullptr, ""},
    {12, "SP_AUTOLEVEL", "Color: Auto-level", nullptr, ""},
    {13, "SP_BALANCEHLS", "Color: Hue, lightness, saturation", "0^0^0", "RRR"},
    {14, "SP_BLUE", "Color: Blue", "128", "W"},
    {15, "SP_BRIGHTNESS", "Color: Brightness", "40", "W"},
    {16, "SP_COLORIZE", "Color: Red, Green, Blue (lightness)", "255^255^255", "WWW"},
    {17, "SP_CONTRAST", "Color: Contrast", "0.75", "R"},
    {18, "SP_DESATURATE", "Color: Desaturate", nullptr, ""},
    {19, "SP_EQUALIZE", "Color: Equalize", "0.5", "R"},
    {20, "SP_GAMMA", "Color: Gamma", "0.5", "R"},
    {21, "SP_GREEN", "Color: Green", "128", "W"},
    {22, "SP_HUE", "Color: Hue", "0.0", "R"},
    {23, "SP_INTENSITY", "Color: Intensity", nullptr, ""},
    {24, "SP_INVERT", "Color: Invert", nullptr, ""},
    {25, "SP_LIGHTNESS", "Color: Lightness", "0.2", "R"},
    {26, "SP_POSTERIZE", "Color: Tonal Levels", "5", "W"},
    {27, "SP_RED", "Color: Red", "128", "W"},
    {28, "SP_SATURATION", "Color: Saturation", "0", "R"},
    {29, "SP_THRESHOLD", "Color: Threshold", "100", "W"},
    {31, "SP_ADDNOISE", "Effect: Add Noise", "FALSE^35", "TW"},
    {32, "SP_DIFFUSE", "Effect: Diffuse", "10^10", "RW"},
    {33, "SP_DILATION", "Effect: Dilation", "FALSE^100^100", "TWW"},
    {34, "SP_EMBOSS", "Effect: Emboss", "0^10^1", "RRW"},
    {35, "SP_EROSION", "Effect: Erosion", "FALSE^40^40", "TWW"},
    {36, "SP_GAUSSIANBLUR", "Effect: Gaussian Blurr", "1", "W"},
    {37, "SP_HALFTONES", "Effect: Half tones", "1^1", "RW"},
    {38, "SP_MOSAIC", "Effect: Mosaic", "FALSE^6", "TW"},
    {39, "SP_MOTIONBLUR", "Effect: Motion Blur", "0^10", "RW"},
    {40, "SP_RADIALBLUR", "Effect: Radial Blur", "50", "R"},
    {41, "SP_RELIEF", "Effect: Relief", "0^4^10", "RRR"},
    {42, "SP_TEXTURIZE", "Effect: Texturize", "10^5^0", "RRW"},
    {43, "SP_TRACECONTOURS", "Effect: Trace Contours", "FALSE^100^100", "TWW"},
    {44, "SP_ZOOMBLUR", "Effect: Zoom Blur", "50", "R"},  // read as Real, written as Whole
    {45, "SP_FILTERHIGHPASS", "Filter: High pass", "0", "W"},
    {46, "SP_FILTER_LOWPASS", "Filter: Low Pass", "0", "W"},
    {47, "SP_FILTERDIFFERENCE", "Filter: Difference", "0", "W"},
    {48, "SP_FILTERLAPLAS", "Filter: Laplas", "0", "W"},
    {49, "SP_FILTERSOBEL", "Filter: Sobel", "0", "W"},
    {50, "SP_FILTERPREWITT", "Filter: Prewitt", "0", "W"},
    {51, "SP_FILTERROBERTS", "Filter: Roberts", "0", "W"},
    {52, "SP_FILTERISOTROPIC", "Filter: Isotropic", "0", "W"},
    {53, "SP_FILTERLINEDETECTION", "Filter: Line Detection", "0", "W"},
    {54, "SP_FILTERBLUR", "Filter: Blur", "0", "R"},
    {55, "SP_FILTERSHARPEN", "Filter: Sharpen", "0", "R"},
    {58, "SP_FILTERMINIMAL", "Filter: Minimal", "2", "W"},
    {59, "SP_FILTERMAXIMAL", "Filter: Maximal", "2", "W"},
    {60, "SP_FILTERDEINTERLACE", "Filter: Deinterlace", "1^FALSE", "TT"},
    {-1, "SP_NOT_LISTED", "I NEED SOMETHING NOT LISTED!!!!!!!", nullptr, ""},
    {56, "SP_FILTERMEDIAN", "", "0", "W"},
    {57, "SP_FILTERPOSITIONAL", "", "0", ""},
    {1, "SP_RUN_JOB_FILE", "", nullptr, ""},
    {30, "", "", nullptr, ""},
};

// Maps a field's read type to its shape letter. The '?' after the switch covers any value outside
// the three cases, so it shows up as a shape mismatch.
char ShapeLetter(FieldType type) {
  switch (type) {
    case FieldType::kWhole:
      return 'W';
    case FieldType::kReal:
      return 'R';
    case FieldType::kTruth:
      return 'T';
  }
  return '?';
}

// For each row the entry must exist with the right names, list text and shape. Rows with no
// default part must have no settings key; the others use "sSP_Details_" plus the symbolic name,
// with the prefix plus that part as default.
TEST(Catalogue, EveryEntryNameKeyDefaultAndShape) {
  for (const Expected& e : kCatalogue) {
    SCOPED_TRACE(e.id);
    // ASSERT ends the current row on null, because every later check dereferences p.
    const SpecialProcess* p = FindSpecialProcess(e.id);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->symbolicName, e.name);
    EXPECT_EQ(p->listText, e.listText);
    std::string shape;
    for (const SpecialField& f : p->fields) shape += ShapeLetter(f.ReadType());
    EXPECT_EQ(shape, e.shape);
    const std::string prefix(kDefaultConversionOptionsPrefix);
    if (e.defaultPart == nullptr) {
      EXPECT_EQ(SettingsKeyName(e.id), "");
    } else {
      EXPECT_EQ(SettingsKeyName(e.id), std::string("sSP_Details_") + e.name);
      EXPECT_EQ(DefaultParameterString(e.id), prefix + e.defaultPart);
    }
    // Fields are numbered from 11 in stored order.
    for (size_t i = 0; i < p->fields.size(); ++i) EXPECT_EQ(p->fields[i].number, 11 + static_cast<int>(i));
  }
  EXPECT_EQ(SpecialProcessCatalogue().size(), std::size(kCatalogue)) << "no entry the table does not know";
  // 61, unknown to the catalogue, gives null and an empty default string.
  EXPECT_EQ(FindSpecialProcess(61), nullptr);
  EXPECT_EQ(DefaultParameterString(61), "");
}

// The fill must drop the stale entry and list only rows with non-empty list text, in table order.
// Entry -1 shows its text bare; every other entry shows "[id] text" and carries its id as item
// data.
TEST(Catalogue, ListEntriesInOrder) {
  ChoiceList list;
  list.entries.push_back({"stale", 7});
  FillInSpecialProcessesComboBox(list);
  std::vector<const Expected*> offered;
  for (const Expected& e : kCatalogue)
    if (*e.listText != 0) offered.push_back(&e);
  ASSERT_EQ(list.entries.size(), offered.size());
  for (size_t i = 0; i < offered.size(); ++i) {
    const Expected& e = *offered[i];
    const std::string expected =
        e.id == -1 ? e.listText : "[" + std::to_string(e.id) + "] " + e.listText;
    EXPECT_EQ(list.entries[i].text, expected);
    EXPECT_EQ(list.entries[i].itemData, e.id);
  }
  // Launch takes index 0 and ids 2 to 29 take indexes 1 to 28; 30 is not offered, so 31 is at 29
  // and 36 lands at 34.
  EXPECT_EQ(list.entries[34].text, "[36] Effect: Gaussian Blurr");
  EXPECT_EQ(list.listIndex, 0);
  // The settings default list position 1 is Resize.
  list.listIndex = 1;
  EXPECT_EQ(list.SelectedItemData(), SP_TRANSFORM_RESIZE);
  // An index past the end makes SelectedItemData return the fallback passed in, here -5.
  list.listIndex = 99;
  EXPECT_EQ(list.SelectedItemData(-5), -5);
}

// Pins descriptions as the catalogue holds them, including 51 (Roberts) using the Prewitt wording
// and 41 (Relief) using the emboss wording. Field is looked up by field number (11), not by
// position.
TEST(Catalogue, TextsSharedBetweenProcesses) {
  EXPECT_EQ(FindSpecialProcess(51)->description, "Apply Prewitt filter");
  EXPECT_EQ(FindSpecialProcess(41)->description, "Embossing effect.");
  EXPECT_FALSE(FindSpecialProcess(2)->translateChoices) << "interpolation choices are shown as they stand";
  EXPECT_TRUE(FindSpecialProcess(13)->Field(11)->twoDecimals);
}

// The key list starts at Resize and ends at Deinterlace. The settings file does not exist yet, so
// ReadSettings must fall back to every key's default.
TEST(Catalogue, SettingsKeysDefaultsAndRoundTrip) {
  test::TempDir dir;
  const std::string ini = dir.Sub("QV_SearchHistory.INI");
  const std::vector<SettingsKeyDefault> keys = SpecialProcessSettingsKeys();
  ASSERT_FALSE(keys.empty());
  EXPECT_EQ(keys.front().key, "sSP_Details_SP_TRANSFORM_RESIZE");
  EXPECT_EQ(keys.back().key, "sSP_Details_SP_FILTERDEINTERLACE");

  // A settings file without any key gives the defaults; Deinterlace's "1" reads as "Odd".
  SpecialProcessDetails details;
  details.ReadSettings(ini);
  for (const SettingsKeyDefault& key : keys) EXPECT_EQ(details.Get(key.id), key.defaultValue) << key.key;
  ProcessValues deinterlace(*FindSpecialProcess(60));
  std::string prefix;
  // The default "1^FALSE" for Deinterlace reads field 11 as true and field 12 as false, and the
  // prefix comes back separately.
  ASSERT_TRUE(ReadSpecialProcessParams(details.Get(60), deinterlace, prefix));
  EXPECT_TRUE(deinterlace.Truth(11));
  EXPECT_FALSE(deinterlace.Truth(12));
  EXPECT_EQ(prefix, kDefaultConversionOptionsPrefix);

  // Written and read back, every key keeps its value, the two without a list entry included.
  ASSERT_TRUE(details.Set(56, std::string(kDefaultConversionOptionsPrefix) + "2^"));
  ASSERT_TRUE(details.Set(57, "7"));
  // Every key/value pair goes under section "frmMain", the same section read back below.
  for (const auto& [key, value] : details.SettingsEntries()) ASSERT_TRUE(WriteProfileString(ini, "frmMain", key, value));
  SpecialProcessDetails reread;
  reread.ReadSettings(ini);
  EXPECT_EQ(reread.Get(56), std::string(kDefaultConversionOptionsPrefix) + "2^");
  EXPECT_EQ(reread.Get(57), "7");
  EXPECT_EQ(GetProfileString(ini, "frmMain", "sSP_Details_SP_FILTERPOSITIONAL", ""), "7");
}

// Set accepts identifiers 0 through 100 inclusive and refuses -1 and 101; Get outside that range
// returns "". 24 (Invert) has no settings key, so it starts empty.
TEST(Catalogue, DetailsTableHoldsIdentifiersZeroToHundred) {
  SpecialProcessDetails details;
  EXPECT_EQ(details.Get(24), "") << "a process without a key starts empty";
  EXPECT_TRUE(details.Set(0, "a"));
  EXPECT_TRUE(details.Set(100, "b"));
  EXPECT_EQ(details.Get(100), "b");
  EXPECT_FALSE(details.Set(101, "c"));
  EXPECT_FALSE(details.Set(-1, "c"));
  EXPECT_EQ(details.Get(101), "");
}

}  // namespace
}  // namespace braxel

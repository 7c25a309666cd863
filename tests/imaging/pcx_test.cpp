// SPDX-License-Identifier: GPL-3.0-or-later
// PCX codec: round trips, files made by GraphicsMagick and ImageMagick, our files in them, and
// damaged files.
#include <gtest/gtest.h>

#include "imaging/formats2_support.h"

namespace braxel::imaging::test {
namespace {

// Format code of the PCX codec, used for saving and loading and compared with what the content
// probe picks.
constexpr int kPcx = 7;

// One writer case: colours is handed to MakeTestImage, and expectedPlanes is the plane count the
// writer must put in the header for that picture.
struct RoundTripCase {
  const char* name;
  uint32_t width, height;
  PixelLayout layout;
  int colours;
  int expectedPlanes;
};

constexpr RoundTripCase kRoundTrips[] = {
    {"TrueColour", 37, 21, PixelLayout::kRgb, 0, 3},
    {"Paletted", 33, 17, PixelLayout::kRgb, 200, 1},
    {"Grey", 19, 5, PixelLayout::kGray, 0, 1},
    {"OnePixel", 1, 1, PixelLayout::kRgb, 0, 1},
    {"AlphaIsDropped", 40, 20, PixelLayout::kRgba, 0, 3},
};

class PcxRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(PcxRoundTrip, KeepsPixels) {
  const RoundTripCase& c = GetParam();
  const Image source = MakeTestImage(c.width, c.height, c.layout, c.colours);
  std::string error;
  const ByteVector file = SaveBytes(kPcx, source, {}, &error);
  ASSERT_FALSE(file.empty()) << error;
  // Header byte 65 holds the number of colour planes: three for true colour, one for paletted or
  // grey. OnePixel is true colour but expects one plane, since a single pixel has a single colour.
  EXPECT_EQ(file[65], c.expectedPlanes);
  EXPECT_EQ(FindCodecForContent(Bytes(file.data(), file.size()))->formatCode, kPcx);
  auto loaded = LoadBytes(kPcx, file);
  ASSERT_TRUE(loaded) << loaded.message();
  // The expected picture is a clone, so making its alpha opaque leaves the source untouched.
  Image expected = source.Clone();
  if (HasAlpha(c.layout)) {
    // PCX keeps no alpha: compare colours only.
    for (size_t i = 3; i < expected.byteSize(); i += 4) expected.data()[i] = 255;
  }
  EXPECT_EQ(MaxDifference(*loaded, expected), 0);
  EXPECT_FALSE(HasAlpha(loaded->layout()));
}

INSTANTIATE_TEST_SUITE_P(Pcx, PcxRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

struct ForeignCase {
  const char* name;
  // Points at a converter name from the support code, which HaveConverter, ConverterEncode and
  // ConverterDecode all take.
  const std::string* converter;
  const char* arguments;
  int expectedBitsPerPixel;
  PixelLayout layout = PixelLayout::kRgb;
};

const ForeignCase kForeign[] = {
    {"GmTrueColour", &kGm, "", 8},
    {"GmAlphaPlane", &kGm, "", 8, PixelLayout::kRgba},
    {"ImAlphaPlane", &kIm, "", 8, PixelLayout::kRgba},
    {"GmPalette", &kGm, "-colors 100 -type Palette", 8},
    {"GmBilevel", &kGm, "-monochrome", 1},
    {"ImTrueColour", &kIm, "", 8},
    {"ImPalette", &kIm, "-colors 60 -type Palette", 8},
    {"ImBilevel", &kIm, "-monochrome", 8},
};

class PcxForeign : public ::testing::TestWithParam<ForeignCase> {};

TEST_P(PcxForeign, LoadsWithTheirPixels) {
  const ForeignCase& c = GetParam();
  if (!HaveConverter(*c.converter)) GTEST_SKIP() << *c.converter << " is not installed";
  const Image source = MakeTestImage(41, 23, c.layout);
  const ByteVector file = ConverterEncode(*c.converter, source, c.arguments, "pcx");
  ASSERT_FALSE(file.empty());
  // Header byte 3 is bits per pixel per plane. Only GmBilevel expects 1, while the file ImBilevel
  // writes for the same request keeps 8.
  EXPECT_EQ(file[3], c.expectedBitsPerPixel);
  // Pictures with alpha are expected to come out of the converter with a fourth plane.
  if (HasAlpha(c.layout)) {
    EXPECT_EQ(file[65], 4);
  }
  auto theirs = ConverterDecode(*c.converter, file, "pcx");
  ASSERT_TRUE(theirs) << theirs.message();
  auto ours = LoadBytes(kPcx, file);
  ASSERT_TRUE(ours) << ours.message();
  // Ours is compared with the converter's own reading of the same file, not with the source, so
  // palette reduction or thresholding done by the converter is not counted as a difference.
  EXPECT_EQ(MaxDifference(*ours, *theirs), 0);
}

INSTANTIATE_TEST_SUITE_P(Pcx, PcxForeign, ::testing::ValuesIn(kForeign),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Pcx, ReadsSixteenColourFiles) {
  for (bool planar : {true, false})
    for (bool rle : {true, false}) {
      // MakeSixteenColourPcx is run four times, once for each mix of planar or packed and RLE or
      // plain.
      SCOPED_TRACE(std::string(planar ? "planar" : "packed") + (rle ? " RLE" : " plain"));
      auto loaded = LoadBytes(kPcx, MakeSixteenColourPcx(planar, rle));
      ASSERT_TRUE(loaded) << loaded.message();
      ASSERT_EQ(loaded->layout(), PixelLayout::kRgb);
      // The first sixteen pixels, eight per row, must be (i*16, 255-i*16, 7). For example, i = 9
      // is row 1, column 1, expected as (144, 111, 7).
      for (uint32_t i = 0; i < 16; ++i) {
        const uint8_t* p = loaded->row(i / 8) + (i % 8) * 3;
        EXPECT_EQ(p[0], i * 16);
        EXPECT_EQ(p[1], 255 - i * 16);
        EXPECT_EQ(p[2], 7);
      }
    }
}

TEST(Pcx, OurFilesLoadInConverters) {
  for (const std::string* converter : {&kGm, &kIm}) {
    // A missing converter is passed over with continue, so the test passes when neither is
    // installed.
    if (!HaveConverter(*converter)) continue;
    for (int colours : {0, 50}) {
      SCOPED_TRACE(*converter + " colours " + std::to_string(colours));
      const Image source = MakeTestImage(29, 13, PixelLayout::kRgb, colours);
      const ByteVector file = SaveBytes(kPcx, source);
      auto theirs = ConverterDecode(*converter, file, "pcx");
      ASSERT_TRUE(theirs) << theirs.message();
      // Our files must decode in the converter with no difference at all, both in true colour (0)
      // and with 50 colours.
      EXPECT_EQ(MaxDifference(*theirs, source), 0);
    }
  }
}

TEST(Pcx, DamagedFilesFailCleanly) {
  const Image source = MakeTestImage(40, 30, PixelLayout::kRgb);
  const ByteVector good = SaveBytes(kPcx, source);
  const ByteVector paletted = SaveBytes(kPcx, MakeTestImage(40, 30, PixelLayout::kRgb, 20));
  // Each case below is applied to a fresh copy of the good true-colour file, on top of the cuts
  // from Truncations.
  std::vector<Damage> cases = Truncations(good.size());
  cases.push_back({"header only", [](ByteVector& f) { f.resize(128); }});
  cases.push_back({"last byte missing", [](ByteVector& f) { f.pop_back(); }});
  cases.push_back({"bad manufacturer", [](ByteVector& f) { f[0] = 0x0B; }});
  cases.push_back({"unknown encoding", [](ByteVector& f) { f[2] = 7; }});
  cases.push_back({"unsupported bits", [](ByteVector& f) { f[3] = 3; }});
  cases.push_back({"two 8-bit planes", [](ByteVector& f) { f[65] = 2; }});
  // Bytes 66 and 67 are the little-endian bytes per scanline. A value of 2 is far below the 40
  // bytes a 40-pixel row needs per plane.
  cases.push_back({"scanline too short", [](ByteVector& f) { f[66] = 2; f[67] = 0; }});
  // The right edge (bytes 8 and 9) becomes 0 while the left edge (byte 4) becomes 5, so the right
  // edge lies before the left.
  cases.push_back({"window inverted", [](ByteVector& f) { f[8] = 0; f[9] = 0; f[4] = 5; }});
  // With the right and bottom edges at 0xFFFF and a matching scanline length, the header describes
  // a picture far larger than the file, and loading must fail.
  cases.push_back({"huge window", [](ByteVector& f) { f[8] = f[9] = f[10] = f[11] = 0xFF; f[66] = f[67] = 0xFF; }});
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.name);
    ByteVector file = good;
    d.apply(file);
    auto loaded = LoadBytes(kPcx, file);
    EXPECT_FALSE(loaded);
    if (!loaded) {
      EXPECT_FALSE(loaded.message().empty());
    }
  }
  // The palette of an 8-bit file is optional: without it the indices read as grey.
  ByteVector noPalette(paletted.begin(), paletted.end() - 769);
  auto grey = LoadBytes(kPcx, noPalette);
  ASSERT_TRUE(grey) << grey.message();
  EXPECT_EQ(grey->layout(), PixelLayout::kGray);
}

}  // namespace
}  // namespace braxel::imaging::test

// SPDX-License-Identifier: GPL-3.0-or-later
// Sun rasterfile codec: round trips, RLE files, files made by GraphicsMagick and ImageMagick,
// our files in them, and damaged files.
#include <gtest/gtest.h>

#include "imaging/formats2_support.h"

namespace braxel::imaging::test {
namespace {

// Format code handed to SaveBytes and LoadBytes; the round trip also checks that content sniffing
// through FindCodecForContent reports this same code.
constexpr int kRas = 9;

// One writer case: colours is the palette size MakeTestImage draws from (0 for its gradients),
// paletteInMetadata decides whether the image carries a palette in its metadata, and expectedDepth
// is the value header word 3 must hold in the written file.
struct RoundTripCase {
  const char* name;
  uint32_t width, height;
  PixelLayout layout;
  int colours;
  bool paletteInMetadata;
  uint32_t expectedDepth;
};

// Paletted and FewColoursNotPaletted differ only in paletteInMetadata, so together they pin that
// the 8-bit depth follows the metadata palette and not the number of distinct colours; the RGBA
// case expects 24, so alpha is not written.
constexpr RoundTripCase kRoundTrips[] = {
    {"TrueColour", 37, 21, PixelLayout::kRgb, 0, false, 24},
    {"OddWidthPadsRows", 7, 3, PixelLayout::kRgb, 0, false, 24},
    {"Paletted", 33, 17, PixelLayout::kRgb, 120, true, 8},
    {"FewColoursNotPaletted", 33, 17, PixelLayout::kRgb, 120, false, 24},
    {"Grey", 19, 5, PixelLayout::kGray, 0, false, 8},
    {"AlphaIsDropped", 16, 9, PixelLayout::kRgba, 0, false, 24},
};

class RasRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RasRoundTrip, KeepsPixels) {
  const RoundTripCase& c = GetParam();
  Image source = MakeTestImage(c.width, c.height, c.layout, c.colours);
  // Every entry gets the same value; the loaded pixels are still compared with the source, so only
  // the palette's presence and size matter here, not its colours.
  if (c.paletteInMetadata) source.metadata.palette.assign(c.colours, 0xFF000000u);
  std::string error;
  const ByteVector file = SaveBytes(kRas, source, {}, &error);
  ASSERT_FALSE(file.empty()) << error;
  EXPECT_EQ(RasHeaderWord(file, 3), c.expectedDepth);
  EXPECT_EQ(FindCodecForContent(Bytes(file.data(), file.size()))->formatCode, kRas);
  auto loaded = LoadBytes(kRas, file);
  ASSERT_TRUE(loaded) << loaded.message();
  Image expected = source.Clone();
  // The file keeps no alpha, so the expected image is the source with every alpha byte (offsets 3,
  // 7, 11 and so on in RGBA) set to 255.
  if (HasAlpha(c.layout))
    for (size_t i = 3; i < expected.byteSize(); i += 4) expected.data()[i] = 255;
  EXPECT_EQ(MaxDifference(*loaded, expected), 0);
}

INSTANTIATE_TEST_SUITE_P(Ras, RasRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

// Converts a writer's standard file to the byte-encoded type and reads it back, once true colour
// and once with a 40-entry palette, then checks that shortened copies are rejected.
TEST(Ras, ReadsByteEncodedFiles) {
  for (int colours : {0, 40}) {
    Image source = MakeTestImage(50, 20, PixelLayout::kRgb, colours);
    if (colours) source.metadata.palette.assign(colours, 0);
    // Long runs and literal 0x80 bytes both occur.
    for (uint32_t x = 0; x < 50; ++x) source.row(3)[x * 3] = 0x80;
    const ByteVector rle = ToByteEncodedRas(SaveBytes(kRas, source));
    auto loaded = LoadBytes(kRas, rle);
    ASSERT_TRUE(loaded) << loaded.message();
    EXPECT_EQ(MaxDifference(*loaded, source), 0);
    // Dropping the last byte or two leaves a run or an escape pair unfinished, and halving the
    // file loses whole rows; every cut must make loading fail.
    for (size_t cut : {rle.size() - 1, rle.size() - 2, rle.size() / 2}) {
      ByteVector truncated(rle.begin(), rle.begin() + cut);
      EXPECT_FALSE(LoadBytes(kRas, truncated)) << "cut at " << cut;
    }
  }
}

// converter points at one of the shared converter commands, arguments are extra options for
// encoding, and expectedDepth is header word 3 of the converter's output.
struct ForeignCase {
  const char* name;
  const std::string* converter;
  const char* arguments;
  PixelLayout layout;
  uint32_t expectedDepth;
};

const ForeignCase kForeign[] = {
    {"GmTrueColour", &kGm, "", PixelLayout::kRgb, 24},
    {"GmAlpha", &kGm, "", PixelLayout::kRgba, 32},
    {"GmPalette", &kGm, "-colors 100 -type Palette", PixelLayout::kRgb, 8},
    {"GmBilevel", &kGm, "-monochrome", PixelLayout::kRgb, 1},
    {"ImTrueColour", &kIm, "", PixelLayout::kRgb, 24},
    {"ImAlpha", &kIm, "", PixelLayout::kRgba, 32},
    {"ImPalette", &kIm, "-colors 60 -type Palette", PixelLayout::kRgb, 8},
    {"ImTwoColours", &kIm, "-colors 2 -type Palette", PixelLayout::kRgb, 8},
};

class RasForeign : public ::testing::TestWithParam<ForeignCase> {};

// Pixels are compared with the converter's own decoding of its file rather than with the source,
// since the palette and monochrome options change colours on the way in; the test is skipped when
// the converter is absent.
TEST_P(RasForeign, LoadsWithTheirPixels) {
  const ForeignCase& c = GetParam();
  if (!HaveConverter(*c.converter)) GTEST_SKIP() << *c.converter << " is not installed";
  const Image source = MakeTestImage(41, 23, c.layout);
  const ByteVector file = ConverterEncode(*c.converter, source, c.arguments, "ras");
  // The file must at least hold the 32-byte header before header words are read from it.
  ASSERT_GE(file.size(), 32u);
  EXPECT_EQ(RasHeaderWord(file, 3), c.expectedDepth);
  auto theirs = ConverterDecode(*c.converter, file, "ras");
  ASSERT_TRUE(theirs) << theirs.message();
  auto ours = LoadBytes(kRas, file);
  ASSERT_TRUE(ours) << ours.message();
  EXPECT_EQ(MaxDifference(*ours, *theirs), 0);
}

INSTANTIATE_TEST_SUITE_P(Ras, RasForeign, ::testing::ValuesIn(kForeign),
                         [](const auto& info) { return std::string(info.param.name); });

// The reverse direction: files from SaveBytes, decoded by each installed converter, must match the
// source exactly; a missing converter is passed over with continue rather than a skip, so the test
// passes with none installed.
TEST(Ras, OurFilesLoadInConverters) {
  for (const std::string* converter : {&kGm, &kIm}) {
    if (!HaveConverter(*converter)) continue;
    for (PixelLayout layout : {PixelLayout::kRgb, PixelLayout::kGray}) {
      SCOPED_TRACE(*converter + " channels " + std::to_string(ChannelCount(layout)));
      const Image source = MakeTestImage(29, 13, layout);
      auto theirs = ConverterDecode(*converter, SaveBytes(kRas, source), "ras");
      ASSERT_TRUE(theirs) << theirs.message();
      EXPECT_EQ(MaxDifference(*theirs, source), 0);
    }
  }
}

// Every damaged variant of a true-colour file and of a 20-colour paletted file must fail to load
// and must come with a non-empty message.
TEST(Ras, DamagedFilesFailCleanly) {
  const ByteVector good = SaveBytes(kRas, MakeTestImage(40, 30, PixelLayout::kRgb));
  Image palettedImage = MakeTestImage(40, 30, PixelLayout::kRgb, 20);
  palettedImage.metadata.palette.assign(20, 0);
  const ByteVector paletted = SaveBytes(kRas, palettedImage);
  struct Case {
    const ByteVector* file;
    Damage damage;
  };
  std::vector<Case> cases;
  for (const Damage& d : Truncations(good.size())) cases.push_back({&good, d});
  cases.push_back({&good, {"header only", [](ByteVector& f) { f.resize(32); }}});
  cases.push_back({&good, {"last byte missing", [](ByteVector& f) { f.pop_back(); }}});
  cases.push_back({&good, {"bad magic", [](ByteVector& f) { f[0] = 0; }}});
  cases.push_back({&good, {"depth 4", [](ByteVector& f) { SetRasHeaderWord(f, 3, 4); }}});
  cases.push_back({&good, {"type 5", [](ByteVector& f) { SetRasHeaderWord(f, 5, 5); }}});
  cases.push_back({&good, {"map type 9", [](ByteVector& f) { SetRasHeaderWord(f, 6, 9); }}});
  cases.push_back({&good, {"zero width", [](ByteVector& f) { SetRasHeaderWord(f, 1, 0); }}});
  // Width and height both near 2^31 claim vastly more pixels than the file's 40 by 30 image data
  // holds.
  cases.push_back({&good, {"huge size", [](ByteVector& f) { SetRasHeaderWord(f, 1, 0x7FFFFFFF); SetRasHeaderWord(f, 2, 0x7FFFFFFF); }}});
  // Claims a 768-byte colour map in a file cut to 400 bytes, so the map alone runs past the end.
  cases.push_back({&good, {"map longer than file", [](ByteVector& f) { SetRasHeaderWord(f, 6, 1); SetRasHeaderWord(f, 7, 768); f.resize(400); }}});
  // 59 is not a multiple of 3, so the map cannot split into whole colour triplets.
  cases.push_back({&paletted, {"map length not triplets", [](ByteVector& f) { SetRasHeaderWord(f, 7, 59); }}});
  // With 20 triplets the map is 60 bytes after the 32-byte header, so offset 92 is the first
  // pixel's index, and 200 lies past the 20 entries.
  cases.push_back({&paletted, {"index outside map", [](ByteVector& f) { f[32 + 60] = 200; }}});
  // 60 bytes keeps the header and only the first 28 bytes of the map.
  cases.push_back({&paletted, {"map cut", [](ByteVector& f) { f.resize(60); }}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damage.name);
    ByteVector file = *c.file;
    c.damage.apply(file);
    auto loaded = LoadBytes(kRas, file);
    EXPECT_FALSE(loaded);
    if (!loaded) {
      EXPECT_FALSE(loaded.message().empty());
    }
  }
}

}  // namespace
}  // namespace braxel::imaging::test

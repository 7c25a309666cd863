// SPDX-License-Identifier: GPL-3.0-or-later
// JPEG 2000 codec: lossless and lossy round trips, the quality mapping, codestreams and JP2
// files made by ImageMagick (precisions, sub-sampling), our files in ImageMagick, damaged files.
#include "imaging/codecs/j2k/j2k.h"

#include <gtest/gtest.h>
#include <openjpeg.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "imaging/formats2_support.h"
#include "support/temp_dir.h"

namespace braxel::imaging::test {
namespace {

// The format code the tests save and load with; content detection must also report it for every
// file made here, whether ours, OpenJPEG's or ImageMagick's.
constexpr int kJ2k = 6;

// Sets only jpegQuality, which these tests use as the J2K quality: 100 must round-trip exactly,
// and lower values must give smaller files.
SaveOptions Quality(int quality) {
  SaveOptions options;
  options.jpegQuality = quality;
  return options;
}

// A smooth image, as photographs are: lossy coding is judged on it.
Image MakeSmoothImage(uint32_t width, uint32_t height, PixelLayout layout) {
  Image image = MakeTestImage(width, height, layout);
  const int channels = image.channels();
  // Each channel is a ramp in x and y, masked to 8 bits. For example, channel 0 at (10, 4) is 10*2
  // + 4*3 = 32 and channel 1 is 10*3 + 4*2 = 38. The mask wraps channel 0 back to 0 every 128
  // columns.
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x)
      for (int c = 0; c < channels; ++c)
        image.row(y)[size_t{x} * channels + c] = static_cast<uint8_t>((x * (c + 2) + y * (3 - c % 3)) & 0xFF);
  return image;
}

struct LayoutCase {
  const char* name;
  uint32_t width, height;
  PixelLayout layout;
};

// Odd widths and heights, a single pixel and a 300 x 2 strip are included, so that partial code
// blocks and one-pixel-high wavelet levels are exercised in every layout.
constexpr LayoutCase kLayouts[] = {
    {"Rgb", 64, 48, PixelLayout::kRgb},       {"Rgba", 40, 33, PixelLayout::kRgba},
    {"Grey", 31, 17, PixelLayout::kGray},     {"GreyAlpha", 20, 20, PixelLayout::kGrayAlpha},
    {"OnePixel", 1, 1, PixelLayout::kRgb},    {"Thin", 300, 2, PixelLayout::kRgb},
};

class J2kRoundTrip : public ::testing::TestWithParam<LayoutCase> {};

// Both file forms: a ".jp2" name gives a JP2 file (its signature box first), every other name
// a bare codestream (SOC and SIZ markers first).
TEST_P(J2kRoundTrip, QualityHundredIsLossless) {
  const LayoutCase& c = GetParam();
  const Image source = MakeTestImage(c.width, c.height, c.layout);
  // "j2k" and "jpc" must both give a bare codestream with the same first four bytes. The JP2 form
  // starts with its signature box, whose big-endian length is 12.
  const std::pair<const char*, std::vector<uint8_t>> forms[] = {
      {"j2k", {0xFF, 0x4F, 0xFF, 0x51}},
      {"jpc", {0xFF, 0x4F, 0xFF, 0x51}},
      {"jp2", {0, 0, 0, 12, 'j', 'P', ' ', ' '}}};
  for (const auto& [extension, magic] : forms) {
    SCOPED_TRACE(extension);
    SaveOptions options = Quality(100);
    options.fileExtension = extension;
    std::string error;
    const ByteVector file = SaveBytes(kJ2k, source, options, &error);
    ASSERT_GE(file.size(), magic.size()) << error;
    EXPECT_TRUE(std::equal(magic.begin(), magic.end(), file.begin()));
    // Detection looks at the bytes alone, so all three forms must be recognised without their
    // extension.
    EXPECT_EQ(FindCodecForContent(Bytes(file.data(), file.size()))->formatCode, kJ2k);
    auto loaded = LoadBytes(kJ2k, file);
    ASSERT_TRUE(loaded) << loaded.message();
    EXPECT_EQ(loaded->layout(), c.layout);
    // Exact equality, alpha included, is the whole meaning of quality 100 here.
    EXPECT_EQ(MaxDifference(*loaded, source), 0);
  }
}

TEST_P(J2kRoundTrip, QualitySeventyFiveStaysClose) {
  const LayoutCase& c = GetParam();
  const Image source = MakeSmoothImage(c.width, c.height, c.layout);
  std::string error;
  const ByteVector file = SaveBytes(kJ2k, source, Quality(75), &error);
  ASSERT_FALSE(file.empty()) << error;
  auto loaded = LoadBytes(kJ2k, file);
  ASSERT_TRUE(loaded) << loaded.message();
  EXPECT_EQ(loaded->layout(), c.layout);
  // The smooth image is used because the test pattern's sharp steps would cost far more PSNR at
  // the same quality; 34 dB is the floor for every layout.
  EXPECT_GE(Psnr(*loaded, source), 34.0);
}

INSTANTIATE_TEST_SUITE_P(J2k, J2kRoundTrip, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

// A header that declares a tile for every few pixels is refused before the decoder sets up
// its tiles (which takes it seconds for tens of thousands of them).
TEST(J2k, AbsurdTileCountsAreRefusedFirst) {
  // A 200 x 3 image, so that 1 x 1 tiles give exactly 600 tiles, the count the error message must
  // name.
  ByteVector file = SaveBytes(kJ2k, MakeTestImage(200, 3, PixelLayout::kRgb));
  ASSERT_FALSE(file.empty());
  // Scans for the first FF 51 pair, the SIZ marker, so the offsets below hold whether the writer
  // produced a bare codestream or wrapped it in JP2 boxes.
  size_t siz = 0;
  while (siz + 1 < file.size() && !(file[siz] == 0xFF && file[siz + 1] == 0x51)) ++siz;
  // Both 4-byte tile fields, ending at marker + 29, must lie inside the file.
  ASSERT_LT(siz + 30, file.size());
  // After the marker come Lsiz (2), Rsiz (2) and four 4-byte grid fields, so XTsiz sits at +22 and
  // YTsiz at +26, both big-endian. Setting each to 1 declares 200 * 3 = 600 tiles.
  for (size_t at : {siz + 22, siz + 26}) file[at] = 0, file[at + 1] = 0, file[at + 2] = 0, file[at + 3] = 1;  // 1x1 tiles
  auto loaded = LoadBytes(kJ2k, file);
  ASSERT_FALSE(loaded);
  // The refusal must come from the tile-count check, not from some later decoding failure.
  EXPECT_NE(loaded.message().find("600 tiles"), std::string::npos) << loaded.message();
}

TEST(J2k, LowerQualityGivesSmallerFiles) {
  const Image source = MakeTestImage(128, 96, PixelLayout::kRgb);
  // Starts at SIZE_MAX so that the first quality always passes the size comparison.
  size_t previous = SIZE_MAX;
  // Sizes must fall strictly with each step, down to quality 0.
  for (int quality : {100, 90, 75, 40, 0}) {
    const ByteVector file = SaveBytes(kJ2k, source, Quality(quality));
    ASSERT_FALSE(file.empty()) << "quality " << quality;
    EXPECT_LT(file.size(), previous) << "quality " << quality;
    previous = file.size();
    auto loaded = LoadBytes(kJ2k, file);
    ASSERT_TRUE(loaded);
    if (quality < 100) {
      // The lossy files must come within 3 dB of the PSNR the quality is mapped to.
      EXPECT_GE(Psnr(*loaded, source), J2kTargetPsnr(quality) - 3) << "quality " << quality;
    }
  }
  // Pins one point of the quality-to-PSNR mapping, so that a change to it shows up here as well as
  // in the file sizes.
  EXPECT_DOUBLE_EQ(J2kTargetPsnr(75), 38.75);
}

// A lossless codestream written with OpenJPEG directly, for component layouts our writer does
// not make: `value(c, x, y)` gives the samples of component c on its own grid.
struct ComponentSpec {
  uint32_t dx, dy, precision;
  bool isSigned;
};
ByteVector EncodeComponents(uint32_t width, uint32_t height, const std::vector<ComponentSpec>& specs,
                            OPJ_COLOR_SPACE space, int (*value)(int c, uint32_t x, uint32_t y)) {
  std::vector<opj_image_cmptparm_t> params(specs.size());
  for (size_t c = 0; c < specs.size(); ++c) {
    std::memset(&params[c], 0, sizeof params[c]);
    params[c].dx = specs[c].dx;
    params[c].dy = specs[c].dy;
    // The samples per component round up, so a 9-wide image with dx = 2 gives 5 columns, the last
    // covering only image column 8.
    params[c].w = (width + specs[c].dx - 1) / specs[c].dx;
    params[c].h = (height + specs[c].dy - 1) / specs[c].dy;
    params[c].prec = specs[c].precision;
    params[c].sgnd = specs[c].isSigned;
  }
  opj_image_t* image = opj_image_create(static_cast<OPJ_UINT32>(specs.size()), params.data(), space);
  // The reference grid is the full image, so the sub-sampled components are decoded against 9 x 7
  // rather than their own size.
  image->x1 = width;
  image->y1 = height;
  // `value` receives component-grid coordinates, so for dx = 2 its x runs 0..4, not 0..8.
  for (size_t c = 0; c < specs.size(); ++c)
    for (uint32_t y = 0; y < params[c].h; ++y)
      for (uint32_t x = 0; x < params[c].w; ++x) image->comps[c].data[y * params[c].w + x] = value(static_cast<int>(c), x, y);
  opj_cparameters_t encoding;
  opj_set_default_encoder_parameters(&encoding);
  encoding.tcp_numlayers = 1;
  encoding.cp_disto_alloc = 1;
  encoding.numresolution = 3;
  opj_codec_t* codec = opj_create_compress(OPJ_CODEC_J2K);
  // A folder of its own: tests run as parallel processes.
  const braxel::test::TempDir dir;
  const std::string path = dir.Sub("components.j2k");
  opj_stream_t* stream = opj_stream_create_default_file_stream(path.c_str(), OPJ_FALSE);
  // The && chain stops at the first failing step, but the stream, codec and image are released
  // below either way.
  const bool ok = opj_setup_encoder(codec, &encoding, image) && opj_start_compress(codec, image, stream) &&
                  opj_encode(codec, stream) && opj_end_compress(codec, stream);
  // Destroying the stream closes its file, which must happen before the bytes are read back.
  opj_stream_destroy(stream);
  opj_destroy_codec(codec);
  opj_image_destroy(image);
  EXPECT_TRUE(ok);
  // ReadBytes runs before `dir` is destroyed at return, while the file still exists. A failed
  // encode is reported through EXPECT and returns whatever was written.
  return ReadBytes(path);
}

TEST(J2k, UpsamplesSubsampledComponents) {
  // Full-resolution luma-like first component, the other two on a 2x2 grid (as 4:2:0).
  const ByteVector file = EncodeComponents(9, 7, {{1, 1, 8, false}, {2, 2, 8, false}, {2, 2, 8, false}}, OPJ_CLRSPC_SRGB,
                                           [](int c, uint32_t x, uint32_t y) { return static_cast<int>(c * 70 + x * 9 + y * 5); });
  // Every sample stays below 256: the largest is component 2 at (4, 3), 140 + 36 + 15 = 191.
  auto loaded = LoadBytes(kJ2k, file);
  ASSERT_TRUE(loaded) << loaded.message();
  ASSERT_EQ(loaded->width(), 9u);
  ASSERT_EQ(loaded->height(), 7u);
  for (uint32_t y = 0; y < 7; ++y)
    for (uint32_t x = 0; x < 9; ++x) {
      const uint8_t* p = loaded->row(y) + x * 3;
      // The full-resolution component comes through unchanged; for example (8, 6) gives 72 + 30 =
      // 102.
      EXPECT_EQ(p[0], x * 9 + y * 5);
      // Each output pixel takes the sample of its 2 x 2 cell. For example, pixel (5, 3) reads
      // component sample (2, 1): 70 + 18 + 5 = 93.
      EXPECT_EQ(p[1], 70 + x / 2 * 9 + y / 2 * 5);
      EXPECT_EQ(p[2], 140 + x / 2 * 9 + y / 2 * 5);
    }
}

TEST(J2k, ScalesPrecisionToEightBits) {
  struct Case {
    const char* name;
    ComponentSpec spec;
    int (*value)(int, uint32_t, uint32_t);
    uint8_t expectedFirst, expectedLast;
  };
  // Each ramp spans its whole range across 16 columns. The 12-bit ramp runs 0..4095, the signed
  // 10-bit ramp runs -512..511 and the 2-bit ramp runs 0..3 (x / 4), and every range must map to
  // 0..255.
  const Case cases[] = {
      {"12-bit", {1, 1, 12, false}, [](int, uint32_t x, uint32_t) { return static_cast<int>(x * 4095 / 15); }, 0, 255},
      {"signed 10-bit", {1, 1, 10, true}, [](int, uint32_t x, uint32_t) { return static_cast<int>(x * 1023 / 15) - 512; }, 0, 255},
      {"2-bit", {1, 1, 2, false}, [](int, uint32_t x, uint32_t) { return static_cast<int>(x / 4); }, 0, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto loaded = LoadBytes(kJ2k, EncodeComponents(16, 4, {c.spec}, OPJ_CLRSPC_GRAY, c.value));
    ASSERT_TRUE(loaded) << loaded.message();
    ASSERT_EQ(loaded->layout(), PixelLayout::kGray);
    EXPECT_EQ(loaded->row(0)[0], c.expectedFirst);
    // The value ignores y, so row 1 holds the same ramp; column 15 is its maximum.
    EXPECT_EQ(loaded->row(1)[15], c.expectedLast);
    // Besides the end points, the scaled ramp must never decrease.
    for (uint32_t x = 1; x < 16; ++x) EXPECT_GE(loaded->row(0)[x], loaded->row(0)[x - 1]);
  }
}

TEST(J2k, ComponentCountCountsAgainstTheLimits) {
  Limits limits;
  // An 8 x 8 image is exactly 64 pixels, so the pixel count alone passes. Only the extra
  // components can make the 20-component file exceed the limit, while the 4-component one must
  // not.
  limits.maxPixels = 64;
  auto value = [](int c, uint32_t x, uint32_t y) { return static_cast<int>((c + x + y) & 0xFF); };
  for (size_t count : {4u, 20u}) {
    SCOPED_TRACE(count);
    const ByteVector file = EncodeComponents(8, 8, std::vector<ComponentSpec>(count, {1, 1, 8, false}), OPJ_CLRSPC_UNSPECIFIED, value);
    auto loaded = CodecFor(kJ2k).load(Bytes(file.data(), file.size()), kDefaultPage, limits);
    EXPECT_EQ(static_cast<bool>(loaded), count == 4) << (loaded ? "" : loaded.message());
  }
}

struct ForeignCase {
  const char* name;
  const char* arguments;
  const char* extension;
  PixelLayout layout;
  int tolerance;
};

// All the cases but Lossy are lossless. The tolerance is measured against ImageMagick's own decode
// of the same file, so even the lossy file must match exactly; only the sub-sampled one may differ
// by up to 3 per sample.
const ForeignCase kForeign[] = {
    {"Codestream", "-quality 0", "j2k", PixelLayout::kRgb, 0},
    {"Jp2", "-quality 0", "jp2", PixelLayout::kRgb, 0},
    {"Jp2Alpha", "-quality 0", "jp2", PixelLayout::kRgba, 0},
    {"Grey", "-colorspace Gray -quality 0", "j2k", PixelLayout::kRgb, 0},
    {"SixteenBits", "-depth 16 -quality 0", "jp2", PixelLayout::kRgb, 0},
    {"FourBits", "-depth 4 -quality 0", "j2k", PixelLayout::kRgb, 0},
    // ImageMagick sub-samples every component of the YCbCr image on a 2x2 grid.
    {"SubsampledYcc", "-colorspace YCbCr -sampling-factor 2x2 -quality 0", "jp2", PixelLayout::kRgb, 3},
    {"Lossy", "-quality 40", "j2k", PixelLayout::kRgb, 0},
};

class J2kForeign : public ::testing::TestWithParam<ForeignCase> {};

TEST_P(J2kForeign, ImageMagickFilesLoadWithTheirPixels) {
  const ForeignCase& c = GetParam();
  if (!HaveConverter(kIm)) GTEST_SKIP() << "ImageMagick is not installed";
  // The source's layout only decides what ImageMagick is given; each file's arguments may then
  // change its colour space, depth or sampling.
  const ByteVector file = ConverterEncode(kIm, MakeSmoothImage(45, 27, c.layout), c.arguments, c.extension);
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(FindCodecForContent(Bytes(file.data(), file.size()))->formatCode, kJ2k);
  auto theirs = ConverterDecode(kIm, file, c.extension);
  ASSERT_TRUE(theirs) << theirs.message();
  auto ours = LoadBytes(kJ2k, file);
  ASSERT_TRUE(ours) << ours.message();
  // Comparing with their decode rather than with the source keeps the lossy coding itself out of
  // the comparison.
  EXPECT_LE(MaxDifference(*ours, *theirs), c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(J2k, J2kForeign, ::testing::ValuesIn(kForeign),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(J2k, OurFilesLoadInImageMagick) {
  if (!HaveConverter(kIm)) GTEST_SKIP() << "ImageMagick is not installed";
  for (PixelLayout layout : {PixelLayout::kRgb, PixelLayout::kRgba, PixelLayout::kGray}) {
    SCOPED_TRACE(ChannelCount(layout));
    const Image source = MakeTestImage(29, 13, layout);
    // Our lossless output must decode in ImageMagick to exactly the source, and the lossy output
    // to within 34 dB of it.
    auto lossless = ConverterDecode(kIm, SaveBytes(kJ2k, source, Quality(100)), "j2k");
    ASSERT_TRUE(lossless) << lossless.message();
    EXPECT_EQ(MaxDifference(*lossless, source), 0);
    const Image smooth = MakeSmoothImage(64, 64, layout);
    auto lossy = ConverterDecode(kIm, SaveBytes(kJ2k, smooth, Quality(75)), "j2k");
    ASSERT_TRUE(lossy) << lossy.message();
    EXPECT_GE(Psnr(*lossy, smooth), 34.0);
  }
}

TEST(J2k, DamagedFilesFailCleanly) {
  const ByteVector good = SaveBytes(kJ2k, MakeTestImage(64, 64, PixelLayout::kRgb), Quality(100));
  // The list starts with the support helper's cuts at various lengths; the cases below add fixed
  // damage.
  std::vector<Damage> cases = Truncations(good.size());
  cases.push_back({"magic only", [](ByteVector& f) { f.resize(4); }});
  cases.push_back({"header only", [](ByteVector& f) { f.resize(60); }});
  cases.push_back({"last bytes missing", [](ByteVector& f) { f.resize(f.size() - 40); }});
  // Clears the second byte of the FF 4F start marker, so the file no longer begins as a
  // codestream.
  cases.push_back({"not a codestream", [](ByteVector& f) { f[1] = 0; }});
  // In a bare codestream SIZ follows SOC directly, so bytes 8..11 are Xsiz, the width of the
  // reference grid.
  cases.push_back({"zero width", [](ByteVector& f) { std::fill(f.begin() + 8, f.begin() + 12, 0); }});
  // Xsiz and Ysiz both become 0x7F000000 (2130706432), a size no decoder should try to allocate.
  cases.push_back({"huge size", [](ByteVector& f) {
                     std::fill(f.begin() + 8, f.begin() + 16, 0);
                     f[8] = f[12] = 0x7F;
                   }});
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.name);
    ByteVector file = good;
    d.apply(file);
    auto loaded = LoadBytes(kJ2k, file);
    EXPECT_FALSE(loaded);
    // Each failure must carry a message and not just a false result.
    if (!loaded) {
      EXPECT_FALSE(loaded.message().empty());
    }
  }
}

}  // namespace
}  // namespace braxel::imaging::test

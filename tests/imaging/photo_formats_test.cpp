// SPDX-License-Identifier: GPL-3.0-or-later
// WebP, AVIF, HEIC/HEIF and JPEG XL: round trips, ICC and tags, frames and collections as
// pages, the files' own orientation, limits and damaged files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "imaging/codecs/module/codec_module.h"
#include "imaging/core/geometry.h"
#include "imaging/core/heif_brands.h"
#include "imaging/core/tag_text.h"
#include "imaging/formats2_support.h"
#include "support/temp_dir.h"

namespace braxel::imaging::test {
namespace {

// Format codes of the four photo codecs, as passed to SaveBytes, LoadBytes and CodecFor.
constexpr int kWebp = 15, kAvif = 16, kHeic = 17, kJxl = 18;

// Gives the lower-case name used in test names and messages. Any code other than the first three,
// kJxl included, is named jxl.
const char* FormatName(int format) {
  switch (format) {
    case kWebp: return "webp";
    case kAvif: return "avif";
    case kHeic: return "heic";
    default: return "jxl";
  }
}
// Gives the layout part of the round-trip test names. Any layout other than grey, grey with alpha
// or RGB is named Rgba.
const char* LayoutName(PixelLayout layout) {
  switch (layout) {
    case PixelLayout::kGray: return "Gray";
    case PixelLayout::kGrayAlpha: return "GrayAlpha";
    case PixelLayout::kRgb: return "Rgb";
    default: return "Rgba";
  }
}

// Quality 100 is lossless and must give every sample back; lower qualities are judged by the
// colour error, and alpha, which every writer keeps lossless or nearly so, by its largest error.
using RoundTripParam = std::tuple<int, PixelLayout, int>;
class PhotoRoundTrip : public ::testing::TestWithParam<RoundTripParam> {};

// Each case saves a 61x37 test picture at the given quality and loads it back. It then checks that
// alpha is present when expected and that grey stays grey. Finally it demands exact samples at
// 100, or a PSNR above 25 otherwise.
TEST_P(PhotoRoundTrip, GivesThePixelsBack) {
  const auto [format, layout, quality] = GetParam();
  const Image source = MakeTestImage(61, 37, layout);
  SaveOptions options;
  // jpegQuality serves as the quality of whichever photo writer the case uses.
  options.jpegQuality = quality;
  std::string error;
  const ByteVector file = SaveBytes(format, source, options, &error);
  ASSERT_FALSE(file.empty()) << error;
  auto loaded = LoadBytes(format, file);
  ASSERT_TRUE(loaded.ok()) << loaded.message();
  EXPECT_EQ(HasAlpha(loaded->layout()), HasAlpha(layout));
  // WebP has no grey pictures; the others keep grey as grey.
  const bool gray = layout == PixelLayout::kGray || layout == PixelLayout::kGrayAlpha;
  if (format != kWebp) {
    // Two channels or fewer means grey or grey with alpha.
    EXPECT_EQ(loaded->channels() <= 2, gray);
  }
  if (quality == 100) {
    EXPECT_EQ(MaxDifference(*loaded, source), 0);
    return;
  }
  EXPECT_GT(Psnr(*loaded, source), 25.0);
  if (HasAlpha(layout)) {
    const auto a = ToRgba(*loaded), b = ToRgba(source);
    int worst = 0;
    // Alpha is compared on RGBA copies, reading every fourth byte from index 3, so grey-alpha and
    // RGBA pictures are judged alike.
    for (size_t i = 3; i < a.size(); i += 4) worst = std::max(worst, std::abs(a[i] - b[i]));
    EXPECT_LE(worst, 16);
  }
}

// Three writers times four layouts times two qualities give 24 cases, with names such as
// webpGrayAlphaQ80.
INSTANTIATE_TEST_SUITE_P(Writers, PhotoRoundTrip,
                         ::testing::Combine(::testing::Values(kWebp, kAvif, kJxl),
                                            ::testing::Values(PixelLayout::kGray, PixelLayout::kGrayAlpha,
                                                              PixelLayout::kRgb, PixelLayout::kRgba),
                                            ::testing::Values(100, 80)),
                         [](const auto& info) {
                           return std::string(FormatName(std::get<0>(info.param))) +
                                  LayoutName(std::get<1>(info.param)) + "Q" + std::to_string(std::get<2>(info.param));
                         });

// Every tag field is filled, and the title carries a non-ASCII letter, so the encoding of tag text
// is checked as well.
ImageTags AllTags() {
  return {"Title é", "A description", "2024:05:06 07:08:09", "An author", "(c) someone", "Maker", "Model 7"};
}

class PhotoMetadata : public ::testing::TestWithParam<int> {};

// Runs once lossless (100) and once lossy (70), and the tags must survive both exactly.
TEST_P(PhotoMetadata, KeepsIccProfileAndTags) {
  Image source = MakeTestImage(16, 12, PixelLayout::kRgb);
  source.metadata.iccProfile = MakeIccProfile();
  for (int quality : {100, 70}) {
    SaveOptions options;
    options.jpegQuality = quality;
    options.tags = AllTags();
    std::string error;
    const ByteVector file = SaveBytes(GetParam(), source, options, &error);
    ASSERT_FALSE(file.empty()) << error;
    auto loaded = LoadBytes(GetParam(), file);
    ASSERT_TRUE(loaded.ok()) << loaded.message();
    EXPECT_EQ(loaded->metadata.tags, options.tags) << quality;
    // Lossy JPEG XL stores a profile it can describe by its parameters in that form and gives
    // back an equivalent profile of its own making.
    if (quality == 100 || GetParam() != kJxl) {
      EXPECT_EQ(loaded->metadata.iccProfile, source.metadata.iccProfile) << quality;
    } else {
      EXPECT_FALSE(loaded->metadata.iccProfile.empty());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Writers, PhotoMetadata, ::testing::Values(kWebp, kAvif, kJxl),
                         [](const auto& info) { return std::string(FormatName(info.param)); });

// HEIC has a loader but no saver, which is why WrittenFormats leaves its cases out of
// ReferenceDecoders.
TEST(PhotoFormats, HeicIsInputOnly) {
  EXPECT_NE(CodecFor(kHeic).load, nullptr);
  EXPECT_EQ(CodecFor(kHeic).save, nullptr);
}

// Files of the reference tools load with the pixels their own decoders give, and Braxel's files
// decode in those tools with the pixels Braxel reads back.
struct ReferenceCase {
  const char* name;
  int format;
  const char* encode;  // %in: a PNG, %out: the file to write; empty for no foreign file
  const char* decode;  // %in: a file of the format, %out: the PNG to write
  PixelLayout layout;
  // Largest per-sample difference allowed between our pixels and the reference decoder's.
  int tolerance;
};

// Tolerance is 0 for all WebP cases and for the lossless AVIF and JPEG XL cases. The other AVIF,
// HEIC and JPEG XL cases allow 1.
constexpr ReferenceCase kReference[] = {
    {"CwebpLossy", kWebp, "cwebp -quiet -q 80 %in -o %out", "dwebp -quiet %in -o %out", PixelLayout::kRgb, 0},
    {"CwebpLosslessAlpha", kWebp, "cwebp -quiet -lossless -exact %in -o %out", "dwebp -quiet %in -o %out",
     PixelLayout::kRgba, 0},
    {"CwebpLossyAlpha", kWebp, "cwebp -quiet -q 70 %in -o %out", "dwebp -quiet %in -o %out", PixelLayout::kRgba, 0},
    {"Avifenc", kAvif, "avifenc -j 1 %in %out", "avifdec -j 1 %in %out", PixelLayout::kRgb, 1},
    {"AvifencAlpha420", kAvif, "avifenc -j 1 -y 420 --min 20 --max 30 %in %out", "avifdec -j 1 %in %out",
     PixelLayout::kRgba, 1},
    {"AvifencGray", kAvif, "avifenc -j 1 -y 400 %in %out", "avifdec -j 1 %in %out", PixelLayout::kGray, 1},
    {"Avifenc10Bit", kAvif, "avifenc -j 1 -d 10 %in %out", "avifdec -j 1 -d 8 %in %out", PixelLayout::kRgb, 1},
    {"AvifencLossless", kAvif, "avifenc -j 1 --lossless %in %out", "avifdec -j 1 %in %out", PixelLayout::kRgba, 0},
    {"HeifEnc", kHeic, "heif-enc -q 80 %in -o %out", "heif-convert %in %out", PixelLayout::kRgb, 1},
    {"HeifEncAlpha", kHeic, "heif-enc -q 80 %in -o %out", "heif-convert %in %out", PixelLayout::kRgba, 1},
    {"Cjxl", kJxl, "cjxl -d 1 %in %out", "djxl %in %out", PixelLayout::kRgb, 1},
    {"CjxlLosslessAlpha", kJxl, "cjxl -d 0 %in %out", "djxl %in %out", PixelLayout::kRgba, 0},
    {"CjxlGray", kJxl, "cjxl -d 2 %in %out", "djxl %in %out", PixelLayout::kGray, 1},
};

// Replaces every %in, then every %out, with the single-quoted path, and sends the tool's output
// and errors to /dev/null. For example, djxl %in %out becomes djxl 'a.jxl' 'b.png' >/dev/null
// 2>&1.
std::string Expand(std::string command, const std::string& in, const std::string& out) {
  auto replace = [&command](const std::string& from, const std::string& to) {
    for (size_t at; (at = command.find(from)) != std::string::npos;) command.replace(at, from.size(), to);
  };
  replace("%in", "'" + in + "'");
  replace("%out", "'" + out + "'");
  return command + " >/dev/null 2>&1";
}

// Returns the first word of a command, which is the program HaveTool looks for: a command starting
// "cwebp -quiet" gives cwebp.
std::string ToolOf(const char* command) { return std::string(command).substr(0, std::string(command).find(' ')); }

// Decodes `file` with the reference decoder of `c` into a PNG and loads that.
Result<Image> ReferenceDecode(const ReferenceCase& c, const std::string& file, braxel::test::TempDir& dir) {
  // Each call writes the same reference.png in dir, so a result must be loaded before the next
  // decode overwrites it.
  const std::string png = dir.Sub("reference.png");
  if (!RunCommand(Expand(c.decode, file, png))) return Result<Image>::Fail(std::string("failed: ") + c.decode);
  // Format 8 reads the PNG files exchanged with the tools.
  return LoadBytes(8, ReadBytes(png));
}

class ReferenceTools : public ::testing::TestWithParam<ReferenceCase> {};
class ReferenceDecoders : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(ReferenceTools, ForeignFilesLoadAsTheirDecoderShowsThem) {
  const ReferenceCase& c = GetParam();
  // The case is skipped unless both its encoder and its decoder are present.
  if (!HaveTool(ToolOf(c.encode)) || !HaveTool(ToolOf(c.decode))) GTEST_SKIP() << "reference tools missing";
  braxel::test::TempDir dir;
  const std::string png = dir.Sub("in.png"), file = dir.Sub("in.img");
  // The 57x33 test picture goes to the tool as a PNG. The tool writes the foreign file, which the
  // reference decoder and our loader then both read.
  ASSERT_TRUE(WriteBytes(png, SaveBytes(8, MakeTestImage(57, 33, c.layout))));
  ASSERT_TRUE(RunCommand(Expand(c.encode, png, file))) << c.encode;
  auto reference = ReferenceDecode(c, file, dir);
  ASSERT_TRUE(reference.ok()) << reference.message();
  auto ours = LoadBytes(c.format, ReadBytes(file));
  ASSERT_TRUE(ours.ok()) << ours.message();
  EXPECT_LE(MaxDifference(*ours, *reference), c.tolerance);
}

TEST_P(ReferenceDecoders, BraxelFilesDecodeWithTheSamePixels) {
  const ReferenceCase& c = GetParam();
  if (!HaveTool(ToolOf(c.decode))) GTEST_SKIP() << "reference decoder missing";
  braxel::test::TempDir dir;
  const std::string file = dir.Sub("ours.img");
  // Our file is written once lossless (100) and once lossy (75), each time with every tag, so the
  // metadata we write must not trouble the reference decoder either.
  for (int quality : {100, 75}) {
    SaveOptions options;
    options.jpegQuality = quality;
    options.tags = AllTags();
    const ByteVector bytes = SaveBytes(c.format, MakeTestImage(57, 33, c.layout), options);
    // The same path is rewritten for each quality.
    ASSERT_TRUE(WriteBytes(file, bytes));
    auto reference = ReferenceDecode(c, file, dir);
    ASSERT_TRUE(reference.ok()) << reference.message() << " at quality " << quality;
    auto ours = LoadBytes(c.format, bytes);
    ASSERT_TRUE(ours.ok()) << ours.message();
    EXPECT_LE(MaxDifference(*ours, *reference), c.tolerance) << "quality " << quality;
  }
}

INSTANTIATE_TEST_SUITE_P(Tools, ReferenceTools, ::testing::ValuesIn(kReference),
                         [](const auto& info) { return std::string(info.param.name); });

// The cases of the formats Braxel writes.
std::vector<ReferenceCase> WrittenFormats() {
  std::vector<ReferenceCase> cases;
  for (const ReferenceCase& c : kReference)
    if (FindCodecForFormat(c.format) && FindCodecForFormat(c.format)->save) cases.push_back(c);
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Tools, ReferenceDecoders, ::testing::ValuesIn(WrittenFormats()),
                         [](const auto& info) { return std::string(info.param.name); });

// Frames of animations and sequences and the images of a HEIF collection are pages, in order:
// three single-colour frames made by the reference tools from red, green and blue pictures.
struct PagesCase {
  const char* name;
  int format;
  std::vector<std::string> tools;
  const char* command;  // %1 %2 %3: the three PNG frames, %out the file
};

const PagesCase kPages[] = {
    {"WebpAnimation", kWebp, {"img2webp"}, "img2webp -lossless %1 %2 %3 -o %out"},
    {"AvifSequence", kAvif, {"avifenc"}, "avifenc -j 1 --lossless %1 %2 %3 %out"},
    {"HeicCollection", kHeic, {"heif-enc"}, "heif-enc -q 95 %1 %2 %3 -o %out"},
    {"JxlAnimation", kJxl, {"convert-im6.q16", "cjxl"}, "convert-im6.q16 -delay 10 %1 %2 %3 %out.gif && cjxl %out.gif %out"},
};

class PhotoPages : public ::testing::TestWithParam<PagesCase> {};

TEST_P(PhotoPages, EveryFrameIsAPage) {
  const PagesCase& c = GetParam();
  // Every tool the command uses must be present. JxlAnimation needs the converter that builds its
  // GIF as well as cjxl.
  for (const std::string& tool : c.tools)
    if (!HaveTool(tool)) GTEST_SKIP() << tool << " is missing";
  braxel::test::TempDir dir;
  // Red, green and blue written as 0xRRGGBB, one colour per frame.
  const uint32_t colours[] = {0xE01010, 0x10E010, 0x1010E0};
  std::string expanded = c.command;
  for (int i = 0; i < 3; ++i) {
    Image frame = std::move(Image::Create(24, 16, PixelLayout::kRgb, Limits{}).value());
    // Fills the 24x16 RGB frame three bytes at a time with the red, green and blue bytes of that
    // frame's colour.
    for (size_t p = 0; p < frame.byteSize(); p += 3) {
      frame.data()[p] = static_cast<uint8_t>(colours[i] >> 16);
      frame.data()[p + 1] = static_cast<uint8_t>(colours[i] >> 8);
      frame.data()[p + 2] = static_cast<uint8_t>(colours[i]);
    }
    const std::string png = dir.Sub("f" + std::to_string(i + 1) + ".png");
    ASSERT_TRUE(WriteBytes(png, SaveBytes(8, frame)));
    const std::string token = "%" + std::to_string(i + 1);
    // Only the first %1, %2 or %3 is replaced, each by its own quoted PNG path.
    expanded.replace(expanded.find(token), token.size(), "'" + png + "'");
  }
  const std::string file = dir.Sub("pages.img");
  // Every %out becomes the output path, unquoted, so JxlAnimation's %out.gif becomes that same
  // path with .gif added, which serves as its intermediate GIF.
  for (size_t at; (at = expanded.find("%out")) != std::string::npos;) expanded.replace(at, 4, file);
  ASSERT_TRUE(RunCommand(expanded + " >/dev/null 2>&1")) << expanded;
  const ByteVector bytes = ReadBytes(file);
  // The page count must be three before any page is loaded.
  auto pages = CodecFor(c.format).pageCount(Bytes(bytes.data(), bytes.size()), Limits{});
  ASSERT_TRUE(pages.ok()) << pages.message();
  ASSERT_EQ(*pages, 3);
  for (int page = 0; page < 3; ++page) {
    auto image = LoadBytes(c.format, bytes, page);
    ASSERT_TRUE(image.ok()) << "page " << page << ": " << image.message();
    const auto rgba = ToRgba(*image);
    // Byte offset of the pixel at row 8, column 12 of a 24-pixel-wide RGBA picture: (8*24 + 12)*4
    // = 816, the middle of the frame.
    const size_t centre = (size_t{8} * 24 + 12) * 4;
    for (int channel = 0; channel < 3; ++channel)
      EXPECT_NEAR(rgba[centre + channel], (colours[page] >> (16 - 8 * channel)) & 0xFF, 6)
          << "page " << page << " channel " << channel;
  }
  auto first = LoadBytes(c.format, bytes, kDefaultPage);
  ASSERT_TRUE(first.ok());
  // Index 0 of the RGBA copy is the red of the top-left pixel, which is 0xE0 only on the red first
  // frame.
  EXPECT_NEAR(ToRgba(*first)[0], 0xE0, 6) << "the default page is the first";
  // Page 3 lies past the last of three pages and must fail.
  EXPECT_FALSE(LoadBytes(c.format, bytes, 3).ok());
}

INSTANTIATE_TEST_SUITE_P(Tools, PhotoPages, ::testing::ValuesIn(kPages),
                         [](const auto& info) { return std::string(info.param.name); });

// A 40x20 picture with a red block at the top left and a blue one at the bottom right.
Image Marked() {
  Image image = std::move(Image::Create(40, 20, PixelLayout::kRgb, Limits{}).value());
  std::memset(image.data(), 255, image.byteSize());
  // The picture starts all white. The top-left block keeps only red and the bottom-right block
  // only blue, so any turn or mirror moves a colour to a different corner.
  for (uint32_t y = 0; y < 20; ++y)
    for (uint32_t x = 0; x < 40; ++x) {
      uint8_t* p = image.row(y) + 3 * x;
      if (x < 10 && y < 5) p[1] = p[2] = 0;
      if (x >= 30 && y >= 15) p[0] = p[1] = 0;
    }
  return image;
}

// The transforms an AVIF file carries (rotation, mirroring) are applied as libheif, an
// independent reader, applies them.
TEST(PhotoFormats, AvifRotationAndMirroringMatchLibheif) {
  if (!HaveTool("avifenc") || !HaveTool("heif-convert")) GTEST_SKIP() << "avifenc or heif-convert missing";
  braxel::test::TempDir dir;
  const std::string png = dir.Sub("mark.png"), file = dir.Sub("t.avif"), out = dir.Sub("t.png");
  ASSERT_TRUE(WriteBytes(png, SaveBytes(8, Marked())));
  // Four rotations times three mirror settings give twelve encodings. Each option ends with a
  // space, so the pieces join into one command.
  for (const std::string rotation : {"", "--irot 1 ", "--irot 2 ", "--irot 3 "}) {
    for (const std::string mirror : {"", "--imir 0 ", "--imir 1 "}) {
      const std::string transform = rotation + mirror;
      ASSERT_TRUE(RunCommand("avifenc -j 1 --lossless " + transform + "'" + png + "' '" + file + "' >/dev/null"));
      ASSERT_TRUE(RunCommand("heif-convert '" + file + "' '" + out + "' >/dev/null"));
      auto reference = LoadBytes(8, ReadBytes(out));
      auto ours = LoadBytes(kAvif, ReadBytes(file));
      ASSERT_TRUE(reference.ok() && ours.ok()) << transform;
      // The PNG that libheif writes is the reference, and our pixels must match it exactly for
      // every transform.
      EXPECT_EQ(MaxDifference(*ours, *reference), 0) << transform;
    }
  }
}

// A JPEG with EXIF orientation 6 recompressed by cjxl carries the turn in the JPEG XL header;
// libjxl turns the pixels upright, as djxl shows them, and nothing is left to apply.
TEST(PhotoFormats, JxlPixelsComeUpright) {
  if (!HaveTool("cjxl") || !HaveTool("djxl") || !HaveTool("exiftool")) GTEST_SKIP() << "cjxl, djxl or exiftool missing";
  braxel::test::TempDir dir;
  const std::string jpeg = dir.Sub("turned.jpg"), file = dir.Sub("turned.jxl"), png = dir.Sub("reference.png");
  SaveOptions options;
  options.jpegQuality = 95;
  // Format 1 writes the JPEG that exiftool then marks with orientation 6.
  ASSERT_TRUE(WriteBytes(jpeg, SaveBytes(1, Marked(), options)));
  ASSERT_TRUE(RunCommand("exiftool -q -overwrite_original -n -Orientation=6 '" + jpeg + "'"));
  ASSERT_TRUE(RunCommand("cjxl '" + jpeg + "' '" + file + "' >/dev/null 2>&1 && djxl '" + file + "' '" + png + "' >/dev/null 2>&1"));
  auto ours = LoadBytes(kJxl, ReadBytes(file));
  auto reference = LoadBytes(8, ReadBytes(png));
  ASSERT_TRUE(ours.ok() && reference.ok());
  // The 40x20 picture, turned a quarter, comes out 20 wide and 40 high.
  EXPECT_EQ(ours->width(), 20u);
  EXPECT_EQ(ours->height(), 40u);
  EXPECT_EQ(MaxDifference(*ours, *reference), 0);
  // Orientation 1 tells callers that no further turn is due.
  EXPECT_EQ(ours->metadata.exifOrientation, 1);
}

// WebP leaves the EXIF orientation to the application: it is handed on with the pixels as stored.
TEST(PhotoFormats, WebpRecordsTheExifOrientation) {
  if (!HaveTool("webpmux")) GTEST_SKIP() << "webpmux missing";
  braxel::test::TempDir dir;
  const std::string plain = dir.Sub("plain.webp"), exif = dir.Sub("exif.bin"), tagged = dir.Sub("tagged.webp");
  ASSERT_TRUE(WriteBytes(plain, SaveBytes(kWebp, Marked())));
  // A big-endian TIFF block with Orientation = 6 and Make = "Phone".
  const ByteVector block = {'M', 'M', 0, 42, 0, 0, 0, 8, 0, 2,                     //
                            0x01, 0x0F, 0, 2, 0, 0, 0, 6, 0, 0, 0, 38,           // Make
                            0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, 6, 0, 0,            // Orientation
                            0, 0, 0, 0, 'P', 'h', 'o', 'n', 'e', 0};
  ASSERT_TRUE(WriteBytes(exif, block));
  // webpmux stores the block as the file's EXIF data and leaves the pixels as they were.
  ASSERT_TRUE(RunCommand("webpmux -set exif '" + exif + "' '" + plain + "' -o '" + tagged + "' >/dev/null 2>&1"));
  auto loaded = LoadBytes(kWebp, ReadBytes(tagged));
  ASSERT_TRUE(loaded.ok()) << loaded.message();
  // The orientation and the Make tag come back from the EXIF block. The width of 40 shows the
  // pixels were not turned; turned, the width would be 20.
  EXPECT_EQ(loaded->metadata.exifOrientation, 6);
  EXPECT_EQ(loaded->metadata.tags.equipmentType, "Phone");
  EXPECT_EQ(loaded->width(), 40u);
}

// The size of the picture is checked against the limits before anything is decoded.
TEST(PhotoFormats, LimitsAreCheckedFirst) {
  Limits small;
  // The 40x20 picture has 800 pixels, above this limit of 500, while the default limits accept it.
  small.maxPixels = 500;
  const Image picture = MakeTestImage(40, 20, PixelLayout::kRgb);
  ByteVector heic;
  // HEIC has no writer, so its file comes from heif-enc. If the tool is missing or fails, heic
  // stays empty and the format is skipped.
  if (HaveTool("heif-enc")) {
    braxel::test::TempDir dir;
    ASSERT_TRUE(WriteBytes(dir.Sub("in.png"), SaveBytes(8, picture)));
    if (RunCommand("heif-enc '" + dir.Sub("in.png") + "' -o '" + dir.Sub("in.heic") + "' >/dev/null 2>&1"))
      heic = ReadBytes(dir.Sub("in.heic"));
  }
  for (int format : {kWebp, kAvif, kHeic, kJxl}) {
    const ByteVector file = format == kHeic ? heic : SaveBytes(format, picture);
    if (file.empty()) continue;
    const Codec& codec = CodecFor(format);
    const Bytes bytes(file.data(), file.size());
    // The same bytes must load under the default limits, so a refusal under small comes from the
    // limit alone.
    ASSERT_TRUE(codec.load(bytes, kDefaultPage, Limits{}).ok()) << FormatName(format);
    auto refused = codec.load(bytes, kDefaultPage, small);
    ASSERT_FALSE(refused.ok()) << FormatName(format);
    // libavif applies the limit itself while it parses the file.
    const bool named = refused.message().find("exceeds") != std::string::npos ||
                       refused.message().find("too large") != std::string::npos;
    EXPECT_TRUE(named) << FormatName(format) << ": " << refused.message();
  }
}

// Damaged files fail with a message; none gives a partial picture.
TEST(PhotoFormats, DamagedFilesFail) {
  const Image picture = MakeTestImage(33, 21, PixelLayout::kRgba);
  // Each of the three writers is tried at lossless 100 and lossy 60, and every damaged copy is
  // made from a fresh copy of the good file.
  for (int format : {kWebp, kAvif, kJxl}) {
    for (int quality : {100, 60}) {
      SaveOptions options;
      options.jpegQuality = quality;
      const ByteVector good = SaveBytes(format, picture, options);
      ASSERT_FALSE(good.empty());
      std::vector<Damage> damages = Truncations(good.size());
      // Cuts the file to three quarters of its length, for example from 1000 bytes to 750.
      damages.push_back({"last quarter cut", [](ByteVector& f) { f.resize(f.size() * 3 / 4); }});
      for (const Damage& damage : damages) {
        ByteVector file = good;
        damage.apply(file);
        const Codec& codec = CodecFor(format);
        const Bytes bytes(file.data(), file.size());
        EXPECT_FALSE(codec.load(bytes, kDefaultPage, Limits{}).ok()) << FormatName(format) << " " << damage.name;
      }
    }
  }
}

TEST(PhotoFormats, ContentProbes) {
  // Builds an ftyp box from its size, ftyp, the major brand, a zero minor version and four bytes
  // per compatible brand. Two brands therefore give a size of 24, and the box is padded with zeros
  // to 64 bytes.
  auto ftyp = [](const char* major, std::vector<const char*> compatible) {
    ByteVector box;
    PutBe32(box, static_cast<uint32_t>(16 + 4 * compatible.size()));
    PutText(box, "ftyp");
    PutText(box, major);
    PutBe32(box, 0);
    for (const char* brand : compatible) PutText(box, brand);
    box.resize(64, 0);
    return box;
  };
  // A major brand of avif or avis, or mif1 listing avif, means AVIF. A major brand of heic, plain
  // mif1, or mif1 listing both heic and avif means HEIC. Other brands mean none.
  const std::tuple<const char*, ByteVector, HeifFamily> cases[] = {
      {"avif major", ftyp("avif", {"mif1", "miaf"}), HeifFamily::kAvif},
      {"avis major", ftyp("avis", {"msf1", "avis"}), HeifFamily::kAvif},
      {"mif1 with avif", ftyp("mif1", {"mif1", "avif"}), HeifFamily::kAvif},
      {"heic major", ftyp("heic", {"mif1", "heic"}), HeifFamily::kHeic},
      {"mif1 with heic and avif", ftyp("mif1", {"avif", "heic"}), HeifFamily::kHeic},
      {"plain mif1", ftyp("mif1", {"mif1"}), HeifFamily::kHeic},
      {"mp4 video", ftyp("isom", {"isom", "mp41"}), HeifFamily::kNone},
      {"odd box size", [] { ByteVector b = ByteVector{0, 0, 0, 17}; PutText(b, "ftypavif"); b.resize(64, 0); return b; }(),
       HeifFamily::kNone},
      {"short", ByteVector{0, 0, 0, 16, 'f', 't', 'y', 'p'}, HeifFamily::kNone},
  };
  // A declared size of 17, which 16 plus four bytes per brand can never give, and a head of only 8
  // bytes must both classify as none.
  for (const auto& [name, head, family] : cases) EXPECT_EQ(ClassifyHeifBrands(head), family) << name;

  // Real heads come from the writers. HEIC has no writer, so it uses an ftyp box, and a hand-built
  // 12-byte head padded to 64 must also be found as JPEG XL.
  const std::pair<ByteVector, int> heads[] = {
      {SaveBytes(kWebp, MakeTestImage(4, 4, PixelLayout::kRgb)), kWebp},
      {SaveBytes(kAvif, MakeTestImage(4, 4, PixelLayout::kRgb)), kAvif},
      {SaveBytes(kJxl, MakeTestImage(4, 4, PixelLayout::kRgb)), kJxl},
      {ftyp("heic", {"mif1"}), kHeic},
      {[] { ByteVector b = {0, 0, 0, 0x0C, 'J', 'X', 'L', ' ', 0x0D, 0x0A, 0x87, 0x0A}; b.resize(64, 0); return b; }(), kJxl},
  };
  for (const auto& [head, format] : heads) {
    const Codec* codec = FindCodecForContent(Bytes(head.data(), head.size()));
    ASSERT_NE(codec, nullptr) << format;
    EXPECT_EQ(codec->formatCode, format);
  }
}

// Telling the photo formats, metafiles, JPEG 2000 and GIF files apart by their bytes loads no
// codec module (nor their libraries), and neither does counting a JPEG 2000 file's pages; the
// first photo format page count does. True when that holds in this process.
bool ProbesLeaveTheModuleUnloaded() {
  // Pads a head to 64 bytes with zeros.
  auto head = [](std::string text) {
    ByteVector bytes(text.begin(), text.end());
    bytes.resize(64, 0);
    return bytes;
  };
  const std::pair<ByteVector, int> heads[] = {
      {head(std::string("RIFF\0\0\0\0WEBPVP8 ", 16)), kWebp},
      {head(std::string("\0\0\0\x18" "ftypavif\0\0\0\0mif1avif", 24)), kAvif},
      {head(std::string("\0\0\0\x18" "ftypheic\0\0\0\0mif1heic", 24)), kHeic},
      {head(std::string("\xff\x0a", 2)), kJxl},
  };
  // The photo module must be unloaded at the start and stay unloaded through every probe below.
  bool ok = !PhotoModule().loaded();
  for (const auto& [bytes, format] : heads) {
    const Codec* codec = FindCodecForContent(Bytes(bytes.data(), bytes.size()));
    ok = ok && codec && codec->formatCode == format;
  }
  // An enhanced metafile's header record, and a placeable Windows metafile.
  ByteVector emf(64, 0), wmf = head(std::string("\xd7\xcd\xc6\x9a", 4));
  // Byte 0 set to 1 and " EMF" at offset 40 form the enhanced metafile head. The probe must give
  // code 5 for it and code 11 for the placeable metafile.
  emf[0] = 1;
  std::memcpy(emf.data() + 40, " EMF", 4);
  ok = ok && FindCodecForContent(Bytes(emf.data(), emf.size()))->formatCode == 5 &&
       FindCodecForContent(Bytes(wmf.data(), wmf.size()))->formatCode == 11 && !MetafileModule().loaded();
  // A J2K codestream, a JP2 file and a GIF file.
  const std::pair<ByteVector, int> others[] = {
      {head(std::string("\xff\x4f\xff\x51", 4)), 6},
      {head(std::string("\0\0\0\x0cjP  \r\n\x87\n", 12)), 6},
      {head("GIF89a"), 4},
  };
  for (const auto& [bytes, format] : others) {
    const Codec* codec = FindCodecForContent(Bytes(bytes.data(), bytes.size()));
    ok = ok && codec && codec->formatCode == format;
  }
  // Counting the pages of the J2K codestream through code 6's codec must succeed without loading
  // its module.
  ok = ok && CodecFor(6).pageCount(Bytes(others[0].first.data(), others[0].first.size()), Limits{}).ok();
  ok = ok && !J2kModule().loaded() && !GifModule().loaded();
  const Bytes webp(heads[0].first.data(), heads[0].first.size());
  // The first 8 bytes of the WebP head must match no codec, and the module must still be unloaded
  // afterwards.
  ok = ok && FindCodecForContent(webp.first(8)) == nullptr && !PhotoModule().loaded();
  // Only the WebP page count, which fails on this 64-byte head, is expected to load the photo
  // module. The order of the && checks keeps that call last.
  return ok && !CodecFor(kWebp).pageCount(webp, Limits{}).ok() && PhotoModule().loaded();
}

// Run in a fresh process, where nothing has loaded the module yet.
TEST(PhotoFormats, ProbesLeaveTheModuleUnloaded) {
  // The threadsafe style re-runs the test binary for the child, so modules loaded by earlier tests
  // in this process do not count.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child exits with 0 only when every check in ProbesLeaveTheModuleUnloaded held.
  EXPECT_EXIT(std::exit(ProbesLeaveTheModuleUnloaded() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

TEST(Geometry, Crops) {
  // 3x2 grey picture with samples 1..6 in reading order.
  Image image = std::move(Image::Create(3, 2, PixelLayout::kGray, Limits{}).value());
  for (uint8_t i = 0; i < 6; ++i) image.data()[i] = static_cast<uint8_t>(i + 1);
  // Crops a region two pixels wide and one high at column 1, row 1, giving samples 5 and 6 of the
  // second row.
  auto cropped = Cropped(image, 1, 1, 2, 1, Limits{});
  ASSERT_TRUE(cropped.ok());
  EXPECT_EQ(std::vector<uint8_t>(cropped->data(), cropped->data() + cropped->byteSize()), (std::vector<uint8_t>{5, 6}));
  // Starting at column 2, a width of 2 would reach column 4 of a 3-wide picture, so the crop
  // fails. A zero width is refused too.
  EXPECT_FALSE(Cropped(image, 2, 0, 2, 1, Limits{}).ok());
  EXPECT_FALSE(Cropped(image, 0, 0, 0, 1, Limits{}).ok());
}

}  // namespace
}  // namespace braxel::imaging::test

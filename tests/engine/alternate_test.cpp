// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the alternate library path: formats, depth conversions and messages.
#include "engine/alternate.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/conversion_fixtures.h"
#include "platform/files.h"
#include "support/outside_tools.h"
#include "support/temp_dir.h"

namespace braxel {
namespace {

using test::PageWidths;
using test::TempDir;
using test::WriteImage;

// Runs "gm convert" through the shell and is true only on exit status 0, so a missing gm also
// fails the caller's assertion; callers wrap paths in single quotes themselves.
bool Gm(const std::string& arguments) {
  return std::system(("gm convert " + arguments).c_str()) == 0;
}

// Fills only the files and their type codes; every other field of the item keeps its default.
clsConversionOptions Item(const std::string& in, int inCode, const std::string& out, int outCode) {
  clsConversionOptions item;
  item.sOriginalFile = in;
  item.lOriginalFileType = inCode;
  item.sTargetFile = out;
  item.lTargetFileType = outCode;
  return item;
}

// Converts each of five formats into each of the five, 25 conversions in all; each input has its
// own width, 20 + i, so a page of the wrong input would show up in the width check.
TEST(Alternate, RoundTripsEveryFormatPair) {
  TempDir dir;
  // Codes and extensions are paired by index, and the loops count to 5, so both arrays must keep
  // that length.
  const int codes[] = {1, 2, 3, 4, 8};
  const char* extensions[] = {"jpg", "bmp", "tif", "gif", "png"};
  for (int i = 0; i < 5; ++i) {
    const std::string in =
        WriteImage(dir.Sub(std::string("in.") + extensions[i]), codes[i], 20 + i);
    ASSERT_FALSE(in.empty());
    for (int j = 0; j < 5; ++j) {
      SCOPED_TRACE(std::string(extensions[i]) + " to " + extensions[j]);
      // Each output is named by the input's index and the target extension, so no conversion
      // overwrites another's result.
      const std::string out = dir.Sub("Out/" + std::to_string(i) + "." + extensions[j]);
      clsConversionOptions item = Item(in, codes[i], out, codes[j]);
      EXPECT_EQ(PerformConversionItemAlternate(item), 0) << item.sErr;
      EXPECT_EQ(PageWidths(out), std::vector<uint32_t>{static_cast<uint32_t>(20 + i)});
    }
  }
}

TEST(Alternate, RefusedFormatsAndNames) {
  TempDir dir;
  const std::string png = WriteImage(dir.Sub("a.png"), 8, 20);
  const std::string jpeg = WriteImage(dir.Sub("photo.jpeg"), 1, 20);
  const std::string jpg = WriteImage(dir.Sub("photo.jpg"), 1, 20);
  ASSERT_TRUE(Gm("-size 8x8 xc:red '" + dir.Sub("a.pcx") + "'"));
  struct Case {
    const char* name;
    std::string in;
    int inCode, outCode;
    int32_t result;
    const char* message;
  };
  // -101 marks a source that cannot be loaded and -103 a conversion or save that fails. An input
  // code of -1 asks for autodetection from the name: ".jpeg" is refused, while ".jpg" converts.
  const Case cases[] = {
      {"PCX input", dir.Sub("a.pcx"), 7, 8, -101,
       "ALT: Unsupported source image file format. Unable to load image."},
      {"PCX output", png, 8, 7, -103, "ALT: Unable to convert"},
      {"icon output", png, 8, 12, -103, "ALT: Unable to convert"},
      {"autodetect does not know .jpeg", jpeg, -1, 8, -101,
       "ALT: Unsupported source image file format. Unable to load image."},
      {"autodetect by the last three letters", jpg, -1, 8, 0, ""},
      {"a PNG is not read by the JPEG decoder", png, 1, 8, -101,
       "ALT: Unsupported source image file format. Unable to load image."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = dir.Sub("Out/result.x");
    // The shared output is removed before each case, so the final existence check sees only this
    // case's result.
    RemoveFile(out);
    clsConversionOptions item = Item(c.in, c.inCode, out, c.outCode);
    EXPECT_EQ(PerformConversionItemAlternate(item), c.result);
    EXPECT_EQ(item.sErr, c.message);
    // A refused conversion must leave no output; a successful one must leave a file.
    EXPECT_EQ(FileExists(out), c.result == 0);
  }
}

// Calls the alternate loader and saver directly, without a conversion item.
TEST(Alternate, DepthConversionsAndFirstPageOnly) {
  TempDir dir;
  const std::string pages = test::WriteTiffPages(dir.Sub("pages.tif"), {21, 22, 23});
  ASSERT_TRUE(
      Gm("-size 19x7 gradient: -colorspace gray -depth 16 '" + dir.Sub("grey16.tif") + "'"));
  ASSERT_TRUE(Gm("-size 18x7 xc:gray +dither -monochrome '" + dir.Sub("mono.tif") + "'"));
  struct Case {
    const char* name;
    std::string in;
    int outCode;
    uint32_t width;
    unsigned long loadedDepth;  // 0: not checked
  };
  // A loaded depth of 8 for the 16-bit grey file shows the reduction happens on load; the 1-bit
  // file still has depth 1 after loading, so its widening for JPEG (code 1) happens on save.
  const Case cases[] = {
      {"a multi-page TIFF gives its first page", pages, 3, 21, 0},
      {"16-bit grey is reduced to 8 bits", dir.Sub("grey16.tif"), 8, 19, 8},
      {"a 1-bit image is widened for JPEG", dir.Sub("mono.tif"), 1, 18, 1},
      {"true colour is reduced to a palette for GIF", pages, 4, 21, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    imaging::AltWorkingImage work;
    // Every input here is a TIFF, so the same type code 3 is passed for all of them.
    ASSERT_TRUE(AltLoadImage(work, c.in, 3)) << work.lastError();
    if (c.loadedDepth) {
      EXPECT_EQ(work.depth(), c.loadedDepth);
    }
    // The output's extension is only the number, so the saved format must come from outCode and
    // not from the name.
    const std::string out = dir.Sub("out." + std::to_string(c.outCode));
    ASSERT_TRUE(AltSaveImage(work, out, c.outCode, 75)) << work.lastError();
    EXPECT_EQ(PageWidths(out), std::vector<uint32_t>{c.width});
  }
}

// Checks three rules in order: a save before any load fails, a failed load keeps the image already
// loaded, and the existing output keeps its earlier contents until a save succeeds.
TEST(Alternate, FailedSaveKeepsTheExistingOutput) {
  TempDir dir;
  const std::string out = dir.WriteFile("out.png", "earlier");
  imaging::AltWorkingImage work;
  EXPECT_FALSE(AltSaveImage(work, out, 8, 75)) << "nothing loaded yet";
  ASSERT_TRUE(AltLoadImage(work, WriteImage(dir.Sub("a.png"), 8, 20), 8));
  // Calls Load on the working image directly with a file of junk bytes, so it must fail.
  EXPECT_FALSE(work.Load(dir.WriteFile("bad.png", "junk"), 8));
  EXPECT_EQ(work.width(), 20u) << "a failed load keeps the working image";
  EXPECT_EQ(test::ReadWholeFile(out), "earlier");
  EXPECT_TRUE(AltSaveImage(work, out, 8, 75));
  EXPECT_EQ(PageWidths(out), std::vector<uint32_t>{20});
}

// The alternate library turns photos upright as the built-in loader does (same pixels as
// ImageMagick's -auto-orient) and its outputs declare no turn; switched off, it keeps both.
TEST(Alternate, PhotosComeOutUpright) {
  TempDir dir;
  const std::string base = dir.Sub("base.png");
  ASSERT_TRUE(test::ImageMagick({"-size", "40x30", "gradient:red-blue", "-fill", "white", "-draw",
                                 "rectangle 0,0 9,4", "-depth", "8", base}));
  const std::string jpeg6 = dir.Sub("six.jpg"), jpeg3 = dir.Sub("three.jpg"),
                    tiff8 = dir.Sub("eight.tif");
  ASSERT_TRUE(test::ImageMagick({base, "-quality", "95", jpeg6}));
  ASSERT_TRUE(test::ImageMagick({base, "-quality", "95", jpeg3}));
  // The two JPEGs get Orientation 6 (a quarter turn, which swaps width and height) and 3 (a half
  // turn, which keeps them).
  ASSERT_TRUE(test::ExifToolSet({{jpeg6, "6"}, {jpeg3, "3"}}, "Orientation"));
  ASSERT_TRUE(test::ImageMagick({base, "-orient", "LeftBottom", tiff8}));
  struct Case {
    std::string in;
    int inCode;
    uint32_t width;
  };
  // Expected widths follow from the 40x30 base: the quarter turns of jpeg6 and of the LeftBottom
  // TIFF give 30, and the half turn of jpeg3 keeps 40.
  const Case cases[] = {{jpeg6, 1, 30}, {jpeg3, 1, 40}, {tiff8, 3, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    clsConversionOptions item = Item(c.in, c.inCode, dir.Sub("upright.png"), 8);
    ASSERT_EQ(PerformConversionItemAlternate(item), 0) << item.sErr;
    const test::DecodedPixels out = test::DecodeWithImageMagick(dir.Sub("upright.png"), "rgb");
    const test::DecodedPixels expected =
        test::DecodeWithImageMagick(c.in, "rgb", 8, {"-auto-orient"});
    // Without this guard, two empty decodes would compare equal and the case would pass without
    // checking anything.
    ASSERT_FALSE(expected.samples.empty());
    EXPECT_EQ(out.width, c.width);
    EXPECT_EQ(out.height, expected.height);
    EXPECT_TRUE(out.samples == expected.samples);
  }
  // The second half checks the declared turn: a picture turned on load is saved with no
  // Orientation or with 1, while one loaded with autorotation off keeps its width of 40 and its
  // tag of 6.
  imaging::AltWorkingImage upright;
  ASSERT_TRUE(AltLoadImage(upright, jpeg6, 1));
  ASSERT_TRUE(AltSaveImage(upright, dir.Sub("upright.jpg"), 1, 90));
  imaging::AltWorkingImage raw;
  raw.SetAutoRotateByExif(false);
  ASSERT_TRUE(AltLoadImage(raw, jpeg6, 1));
  EXPECT_EQ(raw.width(), 40u);
  ASSERT_TRUE(AltSaveImage(raw, dir.Sub("raw.jpg"), 1, 90));
  const auto declared =
      test::ExifToolValues({dir.Sub("upright.jpg"), dir.Sub("raw.jpg")}, "Orientation");
  ASSERT_EQ(declared.size(), 2u);
  EXPECT_TRUE(declared[0].empty() || declared[0] == "1") << declared[0];
  EXPECT_EQ(declared[1], "6");
}

// Samples of 16 bits become the nearest 8-bit value, (v * 255 + 32767) / 65535, as in the
// built-in readers (the library itself would drop the low byte).
TEST(Alternate, SixteenBitSamplesRoundToEightBits) {
  TempDir dir;
  const std::string grey = dir.Sub("grey16.tif");
  ASSERT_TRUE(test::WriteAllGreyLevels16(grey));
  const std::string colour = dir.Sub("colour16.png");
  ASSERT_TRUE(test::WriteColourLevels16(grey, colour));
  struct Case {
    std::string in;
    int inCode, outCode;
    const char* map;
  };
  // The three cases are grey TIFF to PNG, colour PNG to PNG and colour PNG to BMP. For example,
  // the 16-bit value 255 gives (255 * 255 + 32767) / 65535 = 1, while dropping the low byte would
  // give 0.
  const Case cases[] = {{grey, 3, 8, "gray"}, {colour, 8, 8, "rgb"}, {colour, 8, 2, "rgb"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in + " to format " + std::to_string(c.outCode));
    const std::string out = dir.Sub("out." + std::to_string(c.outCode));
    clsConversionOptions item = Item(c.in, c.inCode, out, c.outCode);
    ASSERT_EQ(PerformConversionItemAlternate(item), 0) << item.sErr;
    // SamplesNotRounded counts the output samples that differ from the rounded 16-bit input; any
    // count above zero means a sample was truncated or wrong.
    EXPECT_EQ(test::SamplesNotRounded(test::DecodeWithImageMagick(c.in, c.map, 16),
                                      test::DecodeWithImageMagick(out, c.map, 8)),
              0u);
  }
}

// Converts into a 16 KiB file system that the BMP does not fit in: the item fails with -103, the
// message ends with the system's text for ENOSPC, and the folder must be left empty, with no
// partial file.
TEST(Alternate, RefusedWriteSaysWhy) {
  TempDir dir;
  test::SmallFileSystem full(dir.Sub("full"), 16 * 1024);
  // The test is skipped where the small file system cannot be mounted.
  if (!full.mounted()) GTEST_SKIP() << full.reason();
  const std::string in = WriteImage(dir.Sub("big.png"), 8, 200, 200);
  clsConversionOptions item = Item(in, 8, dir.Sub("full/big.bmp"), 2);
  EXPECT_EQ(PerformConversionItemAlternate(item), -103);
  EXPECT_EQ(item.sErr, "ALT: Unable to convert - " + std::string(std::strerror(ENOSPC)));
  EXPECT_TRUE(std::filesystem::is_empty(dir.Sub("full")));
}

}  // namespace
}  // namespace braxel

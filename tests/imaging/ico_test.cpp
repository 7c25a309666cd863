// SPDX-License-Identifier: GPL-3.0-or-later
// ICO, CUR and ANI readers: entries built byte by byte at every depth, files made by
// ImageMagick, the default page, animated cursors with and without a sequence, damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "support/temp_dir.h"

#include "imaging/formats2_support.h"

namespace braxel::imaging::test {
namespace {

// Format codes of the ICO, CUR and ANI codecs, as FindCodecForFormat and FindCodecForContent
// report them.
constexpr int kIco = 12, kCur = 13, kAni = 14;

// One way of storing an entry. bpp is the depth given to MakeDibEntry, colours and softAlpha go to
// MakeIconImage, and zeroAlpha is MakeDibEntry's third argument.
struct DepthCase {
  const char* name;
  int bpp;
  int colours;
  bool softAlpha;
  bool zeroAlpha;
};

// 200 colours exceed the 16 a 4-bit palette can index, and 300 colours exceed any 8-bit palette.
constexpr DepthCase kDepths[] = {
    {"OneBit", 1, 2, false, false},      {"FourBits", 4, 16, false, false},
    {"EightBits", 8, 200, false, false}, {"TwentyFourBits", 24, 300, false, false},
    {"AlphaChannel", 32, 300, true, false}, {"ZeroAlphaUsesMask", 32, 300, false, true},
};

class IcoDepth : public ::testing::TestWithParam<DepthCase> {};

// Whatever the stored depth, the loaded image is RGBA and must match the source exactly. Content
// sniffing must also name the file ICO.
TEST_P(IcoDepth, DecodesColoursAndTransparency) {
  const DepthCase& c = GetParam();
  const Image source = MakeIconImage(c.bpp == 8 ? 40 : 21, c.colours, c.softAlpha);
  const ByteVector file = MakeIconFile({MakeDibEntry(source, c.bpp, c.zeroAlpha)});
  EXPECT_EQ(FindCodecForContent(Bytes(file.data(), file.size()))->formatCode, kIco);
  auto loaded = LoadBytes(kIco, file);
  ASSERT_TRUE(loaded) << loaded.message();
  EXPECT_EQ(loaded->layout(), PixelLayout::kRgba);
  EXPECT_EQ(MaxDifference(*loaded, source), 0);
}

INSTANTIATE_TEST_SUITE_P(Ico, IcoDepth, ::testing::ValuesIn(kDepths),
                         [](const auto& info) { return std::string(info.param.name); });

// Pages are entries in directory order. The default page must be the 32-pixel, 100-colour entry,
// chosen over the 32-pixel 16-colour entry and over the 16-pixel entry that has more colours.
TEST(Ico, EveryEntryIsAPageAndTheDefaultIsLargestWithMostColours) {
  const Image small = MakeIconImage(16, 300, true);
  const Image big4 = MakeIconImage(32, 16);
  const Image big8 = MakeIconImage(32, 100);
  const ByteVector file = MakeIconFile({MakeDibEntry(small, 32), MakeDibEntry(big4, 4), MakeDibEntry(big8, 8)});
  const Codec& codec = CodecFor(kIco);
  auto pages = codec.pageCount(Bytes(file.data(), file.size()), Limits{});
  ASSERT_TRUE(pages);
  EXPECT_EQ(*pages, 3);
  const Image* expected[] = {&small, &big4, &big8};
  for (int page = 0; page < 3; ++page) {
    auto loaded = LoadBytes(kIco, file, page);
    ASSERT_TRUE(loaded) << loaded.message();
    EXPECT_EQ(MaxDifference(*loaded, *expected[page]), 0) << "page " << page;
  }
  auto chosen = LoadBytes(kIco, file);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(MaxDifference(*chosen, big8), 0);
  // Page 3 is one past the last entry and must fail; ICO also has no writer.
  EXPECT_FALSE(LoadBytes(kIco, file, 3));
  EXPECT_EQ(codec.save, nullptr);
}

TEST(Cur, LoadsCursorEntries) {
  const Image image = MakeIconImage(32, 2);
  // With 2 as MakeIconFile's second argument, content sniffing must report CUR.
  const ByteVector file = MakeIconFile({MakeDibEntry(image, 1)}, 2);
  EXPECT_EQ(FindCodecForContent(Bytes(file.data(), file.size()))->formatCode, kCur);
  auto loaded = LoadBytes(kCur, file);
  ASSERT_TRUE(loaded) << loaded.message();
  EXPECT_EQ(MaxDifference(*loaded, image), 0);
  EXPECT_EQ(CodecFor(kCur).save, nullptr);
}

TEST(Ico, PngEntriesGoThroughThePngCodec) {
  if (!HaveConverter(kIm)) GTEST_SKIP() << "ImageMagick is not installed";
  // ImageMagick stores 256-pixel entries as PNG.
  const ByteVector file = ConverterEncode(kIm, MakeTestImage(256, 256, PixelLayout::kRgba), "", "ico");
  ASSERT_GT(file.size(), 30u);
  // The first entry's data starts at 22, after the 6-byte directory header and one 16-byte entry.
  // 0x89 is the first byte of the PNG signature.
  ASSERT_EQ(file[22], 0x89);
  auto loaded = LoadBytes(kIco, file);
  // Without the PNG codec (format 8) the entry cannot be decoded, and the failure must mention
  // PNG.
  if (!FindCodecForFormat(8)) {
    ASSERT_FALSE(loaded);
    EXPECT_NE(loaded.message().find("PNG"), std::string::npos);
    return;
  }
  ASSERT_TRUE(loaded) << loaded.message();
  auto theirs = ConverterDecode(kIm, file, "ico");
  ASSERT_TRUE(theirs);
  EXPECT_EQ(MaxDifference(*loaded, *theirs), 0);
}

struct ForeignCase {
  const char* name;
  const char* arguments;
  // The bit count ImageMagick must write for the given arguments.
  int expectedBits;
};

constexpr ForeignCase kForeign[] = {
    {"TrueColourAlpha", "", 32},
    {"TwoColours", "-colors 2 -type Palette", 1},
    {"SixteenColours", "-colors 16 -type Palette", 4},
    {"ManyColours", "-colors 200 -type Palette", 8},
};

class IcoForeign : public ::testing::TestWithParam<ForeignCase> {};

TEST_P(IcoForeign, ImageMagickFilesLoadWithTheirPixels) {
  const ForeignCase& c = GetParam();
  if (!HaveConverter(kIm)) GTEST_SKIP() << "ImageMagick is not installed";
  // Only the 32-bit case starts from an RGBA image.
  const bool alpha = c.expectedBits == 32;
  const ByteVector file = ConverterEncode(kIm, MakeTestImage(48, 48, alpha ? PixelLayout::kRgba : PixelLayout::kRgb), c.arguments, "ico");
  ASSERT_GT(file.size(), 22u + 40);
  // 22 + 14 is the bit-count field of the first entry's 40-byte bitmap header.
  EXPECT_EQ(file[22 + 14], c.expectedBits);
  auto theirs = ConverterDecode(kIm, file, "ico");
  ASSERT_TRUE(theirs) << theirs.message();
  auto ours = LoadBytes(kIco, file);
  ASSERT_TRUE(ours) << ours.message();
  EXPECT_EQ(MaxDifference(*ours, *theirs), 0);
}

INSTANTIATE_TEST_SUITE_P(Ico, IcoForeign, ::testing::ValuesIn(kForeign),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Ico, ImageMagickMultiImageFilesGiveEveryPage) {
  if (!HaveConverter(kIm)) GTEST_SKIP() << "ImageMagick is not installed";
  ::braxel::test::TempDir dir;
  const std::string a = dir.Sub("a.pam"), b = dir.Sub("b.pam"), c = dir.Sub("c.pam"), ico = dir.Sub("m.ico");
  ASSERT_TRUE(WritePam(a, MakeTestImage(16, 16, PixelLayout::kRgba)));
  ASSERT_TRUE(WritePam(b, MakeTestImage(48, 48, PixelLayout::kRgb)));
  ASSERT_TRUE(WritePam(c, MakeTestImage(32, 32, PixelLayout::kRgba)));
  // The converter writes the three inputs as entries of one ICO, in this order.
  ASSERT_TRUE(RunCommand(kIm + " '" + a + "' '" + b + "' '" + c + "' '" + ico + "'"));
  const ByteVector file = ReadBytes(ico);
  auto pages = CodecFor(kIco).pageCount(Bytes(file.data(), file.size()), Limits{});
  ASSERT_TRUE(pages);
  ASSERT_EQ(*pages, 3);
  for (int page = 0; page < 3; ++page) {
    auto theirs = ConverterDecode(kIm, file, "ico", page);
    ASSERT_TRUE(theirs) << theirs.message();
    auto ours = LoadBytes(kIco, file, page);
    ASSERT_TRUE(ours) << ours.message();
    EXPECT_EQ(MaxDifference(*ours, *theirs), 0) << "page " << page;
  }
  auto chosen = LoadBytes(kIco, file);
  ASSERT_TRUE(chosen);
  // The default page is the 48-pixel entry, the largest, even though it has no alpha.
  EXPECT_EQ(chosen->width(), 48u);
}

TEST(Ani, PagesFollowTheSequence) {
  std::vector<Image> images;
  std::vector<ByteVector> frames;
  // Frames are 16, 24 and 32 pixels wide, so loading the wrong frame makes MaxDifference return
  // -1.
  for (uint32_t i = 0; i < 3; ++i) {
    images.push_back(MakeIconImage(16 + 8 * i, 10 + static_cast<int>(i)));
    frames.push_back(MakeIconFile({MakeDibEntry(images.back(), 8)}, 2));
  }
  struct Case {
    const char* name;
    std::vector<uint32_t> sequence;
    std::vector<uint32_t> expectedFrames;
  };
  // With a sequence, pages are sequence steps, so frame 0 appears twice among four pages. Without
  // one, pages are the three frames in stored order.
  const Case cases[] = {{"with sequence", {2, 0, 1, 0}, {2, 0, 1, 0}}, {"without sequence", {}, {0, 1, 2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ByteVector file = MakeAni(frames, c.sequence);
    EXPECT_EQ(FindCodecForContent(Bytes(file.data(), file.size()))->formatCode, kAni);
    auto pages = CodecFor(kAni).pageCount(Bytes(file.data(), file.size()), Limits{});
    ASSERT_TRUE(pages) << pages.message();
    ASSERT_EQ(*pages, static_cast<int>(c.expectedFrames.size()));
    for (int page = 0; page < *pages; ++page) {
      auto loaded = LoadBytes(kAni, file, page);
      ASSERT_TRUE(loaded) << loaded.message();
      EXPECT_EQ(MaxDifference(*loaded, images[c.expectedFrames[page]]), 0) << "page " << page;
    }
    // The default page is the first step.
    auto first = LoadBytes(kAni, file);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width(), images[c.expectedFrames[0]].width());
    // One past the last page must fail.
    EXPECT_FALSE(LoadBytes(kAni, file, *pages));
  }
  EXPECT_EQ(CodecFor(kAni).save, nullptr);
}

TEST(Ico, DamagedFilesFailCleanly) {
  const ByteVector good = MakeIconFile({MakeDibEntry(MakeIconImage(20, 16), 4)});
  const ByteVector good32 = MakeIconFile({MakeDibEntry(MakeIconImage(20, 300, true), 32)});
  const size_t dib = 22;  // where the only entry's bitmap header starts
  struct Case {
    const ByteVector* file;
    Damage damage;
  };
  std::vector<Case> cases;
  for (const Damage& d : Truncations(good.size())) cases.push_back({&good, d});
  // 15 bytes end inside the only directory entry, which spans bytes 6 to 21.
  cases.push_back({&good, {"directory cut", [](ByteVector& f) { f.resize(15); }}});
  // Byte 4 is the low byte of the entry count.
  cases.push_back({&good, {"no entries", [](ByteVector& f) { f[4] = 0; }}});
  cases.push_back({&good, {"more entries than listed", [](ByteVector& f) { f[4] = 9; }}});
  // Bytes 18 to 20 are the low three bytes of the entry's data offset, so it points far past the
  // end.
  cases.push_back({&good, {"entry offset past end", [](ByteVector& f) { f[18] = f[19] = f[20] = 0x7F; }}});
  cases.push_back({&good, {"bitmap header cut", [&](ByteVector& f) { f.resize(dib + 30); }}});
  // A 4-bit bitmap has a 64-byte palette of 16 four-byte colours after the 40-byte header; this
  // keeps only 20 palette bytes.
  cases.push_back({&good, {"palette cut", [&](ByteVector& f) { f.resize(dib + 40 + 20); }}});
  // Keeps 50 bytes of pixel data after the palette.
  cases.push_back({&good, {"bitmap cut", [&](ByteVector& f) { f.resize(dib + 40 + 64 + 50); }}});
  cases.push_back({&good, {"mask cut", [](ByteVector& f) { f.resize(f.size() - 10); }}});
  // The second byte of the header-size field turns 40 into 0x7F28, 32552 bytes.
  cases.push_back({&good, {"header size huge", [&](ByteVector& f) { f[dib + 1] = 0x7F; }}});
  // Offset 14 is the bit count, and 3 is no bitmap depth.
  cases.push_back({&good, {"depth 3", [&](ByteVector& f) { f[dib + 14] = 3; }}});
  // Offset 16 is the compression field; 2 is RLE4.
  cases.push_back({&good, {"RLE compression", [&](ByteVector& f) { f[dib + 16] = 2; }}});
  // Offset 32 is the colours-used count. 200 exceeds the 16 a 4-bit palette can hold.
  cases.push_back({&good, {"too many colours", [&](ByteVector& f) { f[dib + 32] = 200; }}});
  // With only 2 palette colours, indices above 1 point past the palette.
  cases.push_back({&good, {"index outside palette", [&](ByteVector& f) { f[dib + 32] = 2; }}});
  // Offset 4 starts the width; zeroing its low byte turns 20 into 0.
  cases.push_back({&good, {"zero width", [&](ByteVector& f) { f[dib + 4] = 0; }}});
  // Setting the sign bit of the width's top byte makes the width negative.
  cases.push_back({&good, {"negative width", [&](ByteVector& f) { f[dib + 7] = 0x80; }}});
  // The third byte of the height makes it over 8 million rows.
  cases.push_back({&good, {"huge height", [&](ByteVector& f) { f[dib + 10] = 0x7F; }}});
  // A 20-pixel mask row takes 4 bytes, so cutting 200 bytes reaches past the mask of any icon
  // under 50 rows into its 32-bit colour data.
  cases.push_back({&good32, {"colour bitmap cut", [](ByteVector& f) { f.resize(f.size() - 200); }}});
  // The bitmap header is overwritten with a PNG signature and the start of an IHDR chunk header,
  // so the entry is taken as PNG but its chunk runs into bitmap bytes.
  cases.push_back({&good, {"truncated PNG entry", [&](ByteVector& f) {
                     const uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H'};
                     std::copy(std::begin(png), std::end(png), f.begin() + dib);
                   }}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damage.name);
    ByteVector file = *c.file;
    c.damage.apply(file);
    // Both the default page and page 0 must fail with a message.
    for (int page : {kDefaultPage, 0}) {
      auto loaded = LoadBytes(kIco, file, page);
      EXPECT_FALSE(loaded);
      if (!loaded) {
        EXPECT_FALSE(loaded.message().empty());
      }
    }
  }
}

TEST(Ani, DamagedFilesFailCleanly) {
  const ByteVector frame = MakeIconFile({MakeDibEntry(MakeIconImage(16, 4), 4)});
  const ByteVector good = MakeAni({frame, frame}, {1, 0});
  // Returns the offset of the first occurrence of id, or the file size when it is absent.
  auto findChunk = [](const ByteVector& f, const char* id) {
    return static_cast<size_t>(std::search(f.begin(), f.end(), id, id + 4) - f.begin());
  };
  std::vector<Damage> cases = Truncations(good.size());
  // Byte 7 is the top byte of the RIFF size, which then claims far more than the file holds.
  cases.push_back({"RIFF size past end", [](ByteVector& f) { f[7] = 0x10; }});
  cases.push_back({"cut inside the frames", [](ByteVector& f) { f.resize(f.size() - 30); }});
  cases.push_back({"no header chunk", [&](ByteVector& f) { f[findChunk(f, "anih")] = 'x'; }});
  // Byte at+4 is the low byte of the anih chunk's size, which becomes 8.
  cases.push_back({"short header chunk", [&](ByteVector& f) { const size_t at = findChunk(f, "anih"); f[at + 4] = 8; }});
  // Data offset 32 of anih is the flags field; clearing it marks the frames as raw rather than
  // icon files.
  cases.push_back({"raw frames", [&](ByteVector& f) { f[findChunk(f, "anih") + 8 + 32] = 0; }});
  // The first sequence entry names frame 7 of a two-frame file.
  cases.push_back({"sequence names a missing frame", [&](ByteVector& f) { f[findChunk(f, "seq ") + 8] = 7; }});
  cases.push_back({"no frames", [&](ByteVector& f) { f[findChunk(f, "fram")] = 'x'; }});
  // Byte 6 of the first icon chunk is the third byte of its size, so that frame claims to run past
  // its list.
  cases.push_back({"frame chunk past list end", [&](ByteVector& f) { f[findChunk(f, "icon") + 6] = 0x7F; }});
  // Offset 2 of the first frame's own file is its directory type, set to 9.
  cases.push_back({"broken frame", [&](ByteVector& f) { f[findChunk(f, "icon") + 8 + 2] = 9; }});
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.name);
    ByteVector file = good;
    d.apply(file);
    auto loaded = LoadBytes(kAni, file, 0);
    auto second = LoadBytes(kAni, file, 1);
    // Damage may reach only one frame, so only one of the two pages has to fail.
    EXPECT_FALSE(loaded && second);
  }
}

}  // namespace
}  // namespace braxel::imaging::test

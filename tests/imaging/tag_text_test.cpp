// SPDX-License-Identifier: GPL-3.0-or-later
// The date form of EXIF and TIFF tags, and the EXIF and comment forms read back.
#include "imaging/core/tag_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace braxel::imaging {
namespace {

// Each pair is input and expected output. Dates with dashes, slashes, dots or a T separator become
// the EXIF form, with missing seconds or time filled with zeros and surrounding blanks trimmed.
// For example, "2024/03/05 14:07" gives "2024:03:05 14:07:00". Month 13, hour 25, words and
// day-first dates come back unchanged.
TEST(ExifDateTime, ConvertsDatesAndKeepsOtherText) {
  const std::pair<const char*, const char*> cases[] = {
      {"2024-03-05", "2024:03:05 00:00:00"},
      {"2024/03/05 14:07", "2024:03:05 14:07:00"},
      {"2024-03-05T14:07:09", "2024:03:05 14:07:09"},
      {"2024:03:05 14:07:09", "2024:03:05 14:07:09"},
      {" 2024.12.31 23:59:59 ", "2024:12:31 23:59:59"},
      {"2024-13-05", "2024-13-05"},
      {"2024-03-05 25:00", "2024-03-05 25:00"},
      {"yesterday", "yesterday"},
      {"05/03/2024", "05/03/2024"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(ExifDateTime(in), out) << in;
}

TEST(ExifBlock, RoundTripsAllTags) {
  const ImageTags tags{"Ti\xe2\x82\xac tle", "D", "2020-01-02", "A", "C", "Make", "Model"};
  ImageTags expected = tags;
  // Building converts the date, so the round trip returns the EXIF date form. The UTF-8 title with
  // its multi-byte character comes back byte for byte.
  expected.dateTime = "2020:01:02 00:00:00";
  EXPECT_EQ(ParseExifBlock(BuildExifBlock(tags)), expected);
  EXPECT_TRUE(BuildExifBlock(ImageTags{}).empty());
  // A little-endian TIFF header whose first-directory offset is 65535, far past the 9-byte block,
  // so parsing yields empty tags.
  const std::vector<uint8_t> junk = {'I', 'I', 42, 0, 0xff, 0xff, 0, 0, 1};
  EXPECT_EQ(ParseExifBlock(junk), ImageTags{});
}

TEST(ExifBlock, OrientationIsReadWrittenAndReplaced) {
  // For each orientation the block is read back, then reset to 1. WriteExifOrientation reports a
  // change only when the value was not already 1.
  for (int orientation = 1; orientation <= 8; ++orientation) {
    SCOPED_TRACE(orientation);
    std::vector<uint8_t> block =
        BuildExifBlock(ImageTags{"", "D", "", "", "", "", ""}, orientation);
    EXPECT_EQ(ReadExifOrientation(block), orientation);
    EXPECT_EQ(ParseExifBlock(block).description, "D");
    // Orientation 1 is the default and is not written.
    EXPECT_EQ(WriteExifOrientation(block, 1), orientation != 1);
    EXPECT_EQ(ReadExifOrientation(block), 1);
  }
  // A block with no text tags is written only for a non-default orientation in 1..8. Both 1 and 9
  // give an empty block.
  EXPECT_FALSE(BuildExifBlock(ImageTags{}, 6).empty());
  EXPECT_TRUE(BuildExifBlock(ImageTags{}, 1).empty());
  EXPECT_TRUE(BuildExifBlock(ImageTags{}, 9).empty());
  // A big-endian block as cameras write it: one entry, Orientation = 6.
  std::vector<uint8_t> camera = {'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0,
                                 3,   0,   0, 0,  1, 0, 6, 0, 0, 0, 0,    0,    0};
  // Bytes 10-21 hold one entry: tag 0x0112, type 3, count 1, and the value big-endian in bytes
  // 18-19. The directory starts at offset 8 and follows its count at bytes 8-9.
  EXPECT_EQ(ReadExifOrientation(camera), 6);
  EXPECT_TRUE(WriteExifOrientation(camera, 1));
  EXPECT_EQ(camera[18], 0);
  EXPECT_EQ(camera[19], 1);
  // Out-of-range values and damaged blocks count as 1.
  camera[19] = 9;
  EXPECT_EQ(ReadExifOrientation(camera), 1);
  // Twenty bytes end inside the entry, so the block is damaged. Reading falls back to 1 and
  // writing refuses.
  camera.resize(20);
  EXPECT_EQ(ReadExifOrientation(camera), 1);
  EXPECT_FALSE(WriteExifOrientation(camera, 1));
}

TEST(ExifBlock, TheContainersPrefixesAreSkipped) {
  const std::vector<uint8_t> tiff = BuildExifBlock(ImageTags{"", "D", "", "", "", "", ""}, 6);
  auto with = [&tiff](std::vector<uint8_t> prefix) {
    prefix.insert(prefix.end(), tiff.begin(), tiff.end());
    return prefix;
  };
  // The prefix may be "Exif\0\0", or a 4-byte big-endian offset to the TIFF header. An offset of
  // 256 in a shorter payload, or junk, finds nothing.
  const std::tuple<const char*, std::vector<uint8_t>, bool> payloads[] = {
      {"bare", tiff, true},
      {"Exif prefix", with({'E', 'x', 'i', 'f', 0, 0}), true},
      {"zero offset", with({0, 0, 0, 0}), true},
      {"offset past Exif prefix", with({0, 0, 0, 6, 'E', 'x', 'i', 'f', 0, 0}), true},
      {"offset beyond the payload", with({0, 0, 1, 0}), false},
      {"junk", std::vector<uint8_t>(20, 7), false},
  };
  for (const auto& [name, payload, found] : payloads) {
    const auto part = ExifTiffPart(payload);
    // Found means the exact TIFF block comes back, and a failure returns empty rather than a
    // partial slice.
    EXPECT_EQ(part.size() == tiff.size() && std::equal(part.begin(), part.end(), tiff.begin()), found) << name;
    EXPECT_EQ(part.empty(), !found) << name;
  }
}

TEST(TagComment, RoundTripsAndTakesForeignComments) {
  const ImageTags tags{"T", "", "", "Au", "", "", "Mo"};
  // Only non-empty fields are written, as "Name: value" lines joined by newlines with no trailing
  // one. Text without those names is taken whole as the description.
  EXPECT_EQ(BuildTagComment(tags), "Title: T\nAuthor: Au\nEquipmentModel: Mo");
  EXPECT_EQ(ParseTagComment(BuildTagComment(tags)), tags);
  EXPECT_EQ(ParseTagComment("made with something").description, "made with something");
  EXPECT_TRUE(BuildTagComment(ImageTags{}).empty());
}

}  // namespace
}  // namespace braxel::imaging

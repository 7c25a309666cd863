// SPDX-License-Identifier: GPL-3.0-or-later
// The date form of EXIF and TIFF tags, and the EXIF and comment forms read back.
#include "imaging/core/tag_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace braxel::imaging {
namespace {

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
  expected.dateTime = "2020:01:02 00:00:00";
  EXPECT_EQ(ParseExifBlock(BuildExifBlock(tags)), expected);
  EXPECT_TRUE(BuildExifBlock(ImageTags{}).empty());
  const std::vector<uint8_t> junk = {'I', 'I', 42, 0, 0xff, 0xff, 0, 0, 1};
  EXPECT_EQ(ParseExifBlock(junk), ImageTags{});
}

// An IFD with one Orientation entry (SHORT, count 1) in either byte order.
std::vector<uint8_t> OrientationBlock(bool little, uint16_t value, uint16_t type = 3) {
  auto u16 = [little](uint16_t v) {
    return little ? std::vector<uint8_t>{uint8_t(v), uint8_t(v >> 8)} : std::vector<uint8_t>{uint8_t(v >> 8), uint8_t(v)};
  };
  std::vector<uint8_t> b = little ? std::vector<uint8_t>{'I', 'I', 42, 0, 8, 0, 0, 0} : std::vector<uint8_t>{'M', 'M', 0, 42, 0, 0, 0, 8};
  for (const auto& part : {u16(1), u16(0x0112), u16(type), little ? std::vector<uint8_t>{1, 0, 0, 0} : std::vector<uint8_t>{0, 0, 0, 1},
                           u16(value), u16(0), std::vector<uint8_t>{0, 0, 0, 0}})
    b.insert(b.end(), part.begin(), part.end());
  return b;
}

TEST(ExifBlock, OrientationAndTheContainersPrefixes) {
  const std::tuple<const char*, std::vector<uint8_t>, int> orientations[] = {
      {"little 6", OrientationBlock(true, 6), 6},
      {"big 8", OrientationBlock(false, 8), 8},
      {"out of range", OrientationBlock(true, 9), 1},
      {"wrong type", OrientationBlock(true, 6, 4), 1},
      {"no orientation", BuildExifBlock({"T", "", "", "", "", "", ""}), 1},
      {"truncated", std::vector<uint8_t>{'I', 'I', 42, 0, 8, 0, 0, 0, 1}, 1},
      {"empty", {}, 1},
  };
  for (const auto& [name, block, expected] : orientations) EXPECT_EQ(ReadExifOrientation(block), expected) << name;

  const std::vector<uint8_t> tiff = OrientationBlock(false, 6);
  auto with = [&tiff](std::vector<uint8_t> prefix) {
    prefix.insert(prefix.end(), tiff.begin(), tiff.end());
    return prefix;
  };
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
    EXPECT_EQ(part.size() == tiff.size() && std::equal(part.begin(), part.end(), tiff.begin()), found) << name;
    EXPECT_EQ(part.empty(), !found) << name;
  }
}

TEST(TagComment, RoundTripsAndTakesForeignComments) {
  const ImageTags tags{"T", "", "", "Au", "", "", "Mo"};
  EXPECT_EQ(BuildTagComment(tags), "Title: T\nAuthor: Au\nEquipmentModel: Mo");
  EXPECT_EQ(ParseTagComment(BuildTagComment(tags)), tags);
  EXPECT_EQ(ParseTagComment("made with something").description, "made with something");
  EXPECT_TRUE(BuildTagComment(ImageTags{}).empty());
}

}  // namespace
}  // namespace braxel::imaging

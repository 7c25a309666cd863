// SPDX-License-Identifier: GPL-3.0-or-later
// Turning pixels upright by their declared orientation, and loading and saving with the
// orientation on or off.
#include "imaging/core/orientation.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "imaging/image_file.h"
#include "support/temp_dir.h"

namespace braxel::imaging {
namespace {

// A 3x2 image whose pixel k (1 to 6, row by row) has samples 10k, 10k+1, ... per channel:
//   1 2 3
//   4 5 6
Image Numbered(PixelLayout layout) {
  Image image = std::move(Image::Create(3, 2, layout, Limits{}).value());
  for (int k = 0; k < 6; ++k)
    for (int c = 0; c < image.channels(); ++c)
      image.data()[k * image.channels() + c] = static_cast<uint8_t>(10 * (k + 1) + c);
  return image;
}

// The pixel numbers of an image made by Numbered, row by row.
std::vector<int> PixelNumbers(const Image& image) {
  std::vector<int> numbers;
  for (size_t k = 0; k < size_t{image.width()} * image.height(); ++k) {
    const uint8_t* px = image.data() + k * image.channels();
    for (int c = 1; c < image.channels(); ++c)
      EXPECT_EQ(px[c], px[0] + c) << "channels stay together";
    numbers.push_back(px[0] / 10);
  }
  return numbers;
}

struct OrientationCase {
  int orientation;
  uint32_t width, height;
  std::vector<int> shown;  // pixel numbers as a viewer honouring the orientation shows them
};

TEST(Orientation, EachValueShowsThePixelsAsViewersDo) {
  const OrientationCase cases[] = {
      {1, 3, 2, {1, 2, 3, 4, 5, 6}}, {2, 3, 2, {3, 2, 1, 6, 5, 4}}, {3, 3, 2, {6, 5, 4, 3, 2, 1}},
      {4, 3, 2, {4, 5, 6, 1, 2, 3}}, {5, 2, 3, {1, 4, 2, 5, 3, 6}}, {6, 2, 3, {4, 1, 5, 2, 6, 3}},
      {7, 2, 3, {6, 3, 5, 2, 4, 1}}, {8, 2, 3, {3, 6, 2, 5, 1, 4}},
  };
  for (const PixelLayout layout : {PixelLayout::kGray, PixelLayout::kRgb, PixelLayout::kRgba}) {
    for (const OrientationCase& c : cases) {
      SCOPED_TRACE("orientation " + std::to_string(c.orientation) + ", channels " +
                   std::to_string(ChannelCount(layout)));
      Image image = Numbered(layout);
      image.metadata.exifOrientation = c.orientation;
      image.metadata.resolutionX = 300;
      image.metadata.resolutionY = 150;
      image.metadata.tags.author = "kept";
      ASSERT_TRUE(ApplyExifOrientation(image, Limits{}));
      EXPECT_EQ(image.width(), c.width);
      EXPECT_EQ(image.height(), c.height);
      EXPECT_EQ(image.layout(), layout);
      EXPECT_EQ(PixelNumbers(image), c.shown);
      EXPECT_EQ(image.metadata.exifOrientation, 1);
      EXPECT_EQ(image.metadata.resolutionX, c.orientation >= 5 ? 150 : 300);
      EXPECT_EQ(image.metadata.tags.author, "kept");
    }
  }
}

TEST(Orientation, ValuesOutsideTheRangeChangeNothing) {
  for (const int orientation : {0, 9, -3, 1000}) {
    Image image = Numbered(PixelLayout::kGray);
    image.metadata.exifOrientation = orientation;
    ASSERT_TRUE(ApplyExifOrientation(image, Limits{}));
    EXPECT_EQ(PixelNumbers(image), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(image.metadata.exifOrientation, 1);
  }
  Image empty;
  empty.metadata.exifOrientation = 6;
  EXPECT_TRUE(ApplyExifOrientation(empty, Limits{}));
}

// The built-in writers keep a declared orientation (TIFF's tag, JPEG's EXIF block); loading
// applies it, or with auto-rotation off leaves the stored pixels and the declaration.
TEST(Orientation, LoadingAppliesItUnlessSwitchedOff) {
  test::TempDir dir;
  for (const int code : {1, 3}) {
    SCOPED_TRACE(code == 1 ? "JPEG" : "TIFF");
    const std::string path = dir.Sub(code == 1 ? "turned.jpg" : "turned.tif");
    Image stored = std::move(Image::Create(40, 30, PixelLayout::kRgb, Limits{}).value());
    stored.metadata.exifOrientation = 8;
    ImageFile file;
    ASSERT_TRUE(file.SaveImageAs(path, code, stored)) << file.lastError();
    Image loaded;
    ASSERT_TRUE(file.LoadImageFile(path, loaded)) << file.lastError();
    EXPECT_EQ(loaded.width(), 30u);
    EXPECT_EQ(loaded.metadata.exifOrientation, 1);
    file.SetAutoRotateByExif(false);
    ASSERT_TRUE(file.LoadImageFile(path, loaded));
    EXPECT_EQ(loaded.width(), 40u);
    EXPECT_EQ(loaded.metadata.exifOrientation, 8);
  }
}

}  // namespace
}  // namespace braxel::imaging

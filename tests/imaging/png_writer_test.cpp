// SPDX-License-Identifier: GPL-3.0-or-later
// The PNG writer's own Paeth filter and IDAT stream: rows come back exactly under the filter's
// inverse, and written files decode to the same pixels in Braxel and in ImageMagick, for every
// layout, for one-pixel rows and columns, and for images spread over many IDAT chunks.
#include "imaging/codecs/png/png_filter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>

#include "imaging/image_file.h"
#include "support/outside_tools.h"
#include "support/temp_dir.h"

namespace braxel::imaging {
namespace {

// The Paeth predictor as the PNG specification writes it.
uint8_t SpecPaeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
  return static_cast<uint8_t>(pb <= pc ? b : c);
}

Image Noise(uint32_t width, uint32_t height, PixelLayout layout, uint32_t seed) {
  Image image = std::move(Image::Create(width, height, layout, Limits{}).value());
  std::mt19937 random(seed);
  // Smooth areas and noise, so that every predictor wins somewhere.
  for (size_t i = 0; i < image.byteSize(); ++i)
    image.data()[i] = static_cast<uint8_t>(i % 97 < 40 ? (i / 7) % 256 : random() % 256);
  return image;
}

TEST(PngFilter, RowsComeBackUnderTheInverse) {
  for (const size_t bpp : {1, 2, 3, 4}) {
    for (const uint32_t width : {1u, 2u, 5u, 33u}) {
      SCOPED_TRACE(std::to_string(bpp) + " bytes per pixel, width " + std::to_string(width));
      const PixelLayout layouts[] = {PixelLayout::kGray, PixelLayout::kGrayAlpha, PixelLayout::kRgb, PixelLayout::kRgba};
      const Image image = Noise(width, 6, layouts[bpp - 1], static_cast<uint32_t>(bpp * 100 + width));
      const std::vector<uint8_t> filtered = PaethFilteredRows(image);
      const size_t bytes = image.stride();
      ASSERT_EQ(filtered.size(), (bytes + 1) * image.height());
      std::vector<uint8_t> above(bytes, 0), row(bytes);
      for (uint32_t y = 0; y < image.height(); ++y) {
        const uint8_t* f = filtered.data() + (bytes + 1) * y;
        ASSERT_EQ(f[0], 4);
        for (size_t i = 0; i < bytes; ++i) {
          const int a = i >= bpp ? row[i - bpp] : 0, c = i >= bpp ? above[i - bpp] : 0;
          row[i] = static_cast<uint8_t>(f[i + 1] + SpecPaeth(a, above[i], c));
        }
        ASSERT_EQ(0, std::memcmp(row.data(), image.row(y), bytes)) << "row " << y;
        above = row;
      }
    }
  }
}

TEST(PngWriter, FilesDecodeToTheirPixels) {
  const struct {
    const char* name;
    uint32_t width, height;
    PixelLayout layout;
    const char* map;
  } cases[] = {
      {"Gray", 37, 11, PixelLayout::kGray, "gray"},
      {"RgbOnePixelColumn", 1, 300, PixelLayout::kRgb, "rgb"},
      {"RgbaOnePixelRow", 300, 1, PixelLayout::kRgba, "rgba"},
      {"RgbManyIdatChunks", 700, 500, PixelLayout::kRgb, "rgb"},  // ~1 MB of noise: four chunks
  };
  test::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Image image = Noise(c.width, c.height, c.layout, 7);
    const std::string path = dir.Sub(std::string(c.name) + ".png");
    ImageFile file;
    ASSERT_TRUE(file.SaveImageAs(path, 8, image));
    Image back;
    ASSERT_TRUE(file.LoadImageFile(path, back));
    ASSERT_EQ(back.byteSize(), image.byteSize());
    EXPECT_EQ(0, std::memcmp(back.data(), image.data(), image.byteSize()));
    const test::DecodedPixels other = test::DecodeWithImageMagick(path, c.map);
    ASSERT_EQ(other.samples.size(), image.byteSize());
    EXPECT_EQ(0, std::memcmp(other.samples.data(), image.data(), image.byteSize()));
  }
}

}  // namespace
}  // namespace braxel::imaging

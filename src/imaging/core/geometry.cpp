// SPDX-License-Identifier: GPL-3.0-or-later
// Cropping, quarter turns and mirroring of whole images.
#include "imaging/core/geometry.h"

#include <algorithm>
#include <cstring>

namespace braxel::imaging {

Result<Image> Cropped(const Image& image, uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                      const Limits& limits) {
  if (width == 0 || height == 0 || x > image.width() || y > image.height() || width > image.width() - x ||
      height > image.height() - y)
    return Result<Image>::Fail("crop rectangle lies outside the image");
  auto created = Image::Create(width, height, image.layout(), limits);
  if (!created) return created;
  Image out = std::move(created.value());
  const size_t n = static_cast<size_t>(image.channels());
  for (uint32_t row = 0; row < height; ++row)
    std::memcpy(out.row(row), image.row(y + row) + x * n, out.stride());
  out.metadata = image.metadata;
  return out;
}

Result<Image> RotatedClockwise(const Image& image, int quarterTurns, const Limits& limits) {
  const int turns = ((quarterTurns % 4) + 4) % 4;
  const bool swap = turns % 2 == 1;
  const uint32_t w = image.width(), h = image.height();
  auto created = Image::Create(swap ? h : w, swap ? w : h, image.layout(), limits);
  if (!created) return created;
  Image out = std::move(created.value());
  const size_t n = static_cast<size_t>(image.channels());
  for (uint32_t y = 0; y < h; ++y) {
    const uint8_t* src = image.row(y);
    for (uint32_t x = 0; x < w; ++x) {
      // Where the source pixel (x, y) lands after the turn.
      uint32_t tx = x, ty = y;
      switch (turns) {
        case 1: tx = h - 1 - y, ty = x; break;
        case 2: tx = w - 1 - x, ty = h - 1 - y; break;
        case 3: tx = y, ty = w - 1 - x; break;
        default: break;
      }
      std::memcpy(out.row(ty) + tx * n, src + x * n, n);
    }
  }
  out.metadata = image.metadata;
  return out;
}

void MirrorLeftRight(Image& image) {
  const size_t n = static_cast<size_t>(image.channels());
  const uint32_t w = image.width();
  for (uint32_t y = 0; y < image.height(); ++y) {
    uint8_t* row = image.row(y);
    for (uint32_t x = 0; x < w / 2; ++x) std::swap_ranges(row + x * n, row + (x + 1) * n, row + (w - 1 - x) * n);
  }
}

void MirrorTopBottom(Image& image) {
  const uint32_t h = image.height();
  for (uint32_t y = 0; y < h / 2; ++y)
    std::swap_ranges(image.row(y), image.row(y) + image.stride(), image.row(h - 1 - y));
}

}  // namespace braxel::imaging

// SPDX-License-Identifier: GPL-3.0-or-later
// Cropping whole images.
#include "imaging/core/geometry.h"

#include <cstring>

namespace braxel::imaging {

Result<Image> Cropped(const Image& image, uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                      const Limits& limits) {
  // Each extent is compared with what is left after its offset instead of adding offset and
  // extent, so nothing can overflow. Example: a 100-wide image with x = 90 allows a width of at
  // most 10.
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

}  // namespace braxel::imaging

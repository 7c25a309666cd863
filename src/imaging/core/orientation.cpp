// SPDX-License-Identifier: GPL-3.0-or-later
// Turning decoded pixels upright by their declared orientation.
#include "imaging/core/orientation.h"

#include <cstddef>
#include <cstring>
#include <utility>

namespace braxel::imaging {

Status ApplyExifOrientation(Image& image, const Limits& limits) {
  const int orientation = image.metadata.exifOrientation;
  image.metadata.exifOrientation = kOrientationTopLeft;
  if (orientation == kOrientationTopLeft || !IsValidOrientation(orientation) || image.empty())
    return Status::Ok();
  const uint32_t w = image.width(), h = image.height();
  const bool swaps = orientation >= 5;
  auto created = Image::Create(swaps ? h : w, swaps ? w : h, image.layout(), limits);
  if (!created) {
    image.metadata.exifOrientation = orientation;
    return created.status();
  }
  Image out = std::move(created.value());
  const ptrdiff_t pixel = image.channels();
  const ptrdiff_t stride = static_cast<ptrdiff_t>(image.stride());
  // Each shown row y is read from the stored image starting at (sx, sy) and moving by `step`
  // bytes per shown pixel: along a stored row for 1 to 4, down or up a stored column for 5 to 8.
  for (uint32_t y = 0; y < out.height(); ++y) {
    uint32_t sx = 0, sy = 0;
    ptrdiff_t step = pixel;
    switch (orientation) {
      case 2: sx = w - 1, sy = y, step = -pixel; break;
      case 3: sx = w - 1, sy = h - 1 - y, step = -pixel; break;
      case 4: sx = 0, sy = h - 1 - y, step = pixel; break;
      case 5: sx = y, sy = 0, step = stride; break;
      case 6: sx = y, sy = h - 1, step = -stride; break;
      case 7: sx = w - 1 - y, sy = h - 1, step = -stride; break;
      default: sx = w - 1 - y, sy = 0, step = stride; break;  // 8
    }
    const uint8_t* source = image.data();
    ptrdiff_t at = static_cast<ptrdiff_t>(sy) * stride + static_cast<ptrdiff_t>(sx) * pixel;
    uint8_t* dst = out.row(y);
    for (uint32_t x = 0; x < out.width(); ++x, dst += pixel, at += step)
      std::memcpy(dst, source + at, static_cast<size_t>(pixel));
  }
  out.metadata = std::move(image.metadata);
  if (swaps) {
    std::swap(out.metadata.resolutionX, out.metadata.resolutionY);
    std::swap(out.metadata.storedWidth, out.metadata.storedHeight);
  }
  image = std::move(out);
  return Status::Ok();
}

}  // namespace braxel::imaging

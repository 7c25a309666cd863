// SPDX-License-Identifier: GPL-3.0-or-later
// The Resize steps of a special item: the size it makes of an image from the stored width and
// height (0 meaning "keep the aspect ratio"), and the load hint that lets a JPEG decoder deliver
// the image already reduced towards that size.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/conversion_item.h"
#include "imaging/core/codec.h"

namespace braxel {

struct ResizeSize {
  int64_t width = 0;
  int64_t height = 0;
};

// The size a Resize of `width` x `height` makes of an image of imageWidth x imageHeight: both 0
// leave the image as loaded (nullopt); a 0 becomes the other side times (or divided by) the
// image's aspect ratio, rounded half to even, and at least 1 pixel.
std::optional<ResizeSize> ResizeStepsSize(int32_t width, int32_t height, uint32_t imageWidth, uint32_t imageHeight);

// For a Resize item with bilinear or bicubic interpolation, the hint that tells the decoder the
// size each image will be resized to; an empty hint for every other item (nearest neighbour
// keeps source pixels, so it is always resampled from the whole image).
imaging::LoadSizeHint ResizeLoadHint(const clsConversionOptions& item);

}  // namespace braxel

// SPDX-License-Identifier: GPL-3.0-or-later
// Cropping a whole image, for decoders whose files carry a crop the pixels must undergo. The
// metadata travels with the pixels.
#pragma once

#include <cstdint>

#include "imaging/core/image.h"
#include "imaging/core/limits.h"
#include "platform/result.h"

namespace braxel::imaging {

// The rectangle (x, y, width, height) of `image`; fails when it is empty or reaches outside.
Result<Image> Cropped(const Image& image, uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                      const Limits& limits);

}  // namespace braxel::imaging

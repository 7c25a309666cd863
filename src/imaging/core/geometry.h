// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-image geometry for decoders whose files carry transforms the pixels must undergo:
// cropping, quarter turns and mirroring. The metadata travels with the pixels.
#pragma once

#include <cstdint>

#include "imaging/core/image.h"
#include "imaging/core/limits.h"
#include "platform/result.h"

namespace braxel::imaging {

// The rectangle (x, y, width, height) of `image`; fails when it is empty or reaches outside.
Result<Image> Cropped(const Image& image, uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                      const Limits& limits);
// The image turned clockwise by `quarterTurns` quarter turns (any integer; taken modulo 4).
Result<Image> RotatedClockwise(const Image& image, int quarterTurns, const Limits& limits);
// Exchanges the left and right parts of the image in place.
void MirrorLeftRight(Image& image);
// Exchanges the top and bottom parts of the image in place.
void MirrorTopBottom(Image& image);

}  // namespace braxel::imaging

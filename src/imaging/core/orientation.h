// SPDX-License-Identifier: GPL-3.0-or-later
// Turning decoded pixels upright by the orientation a file declares (EXIF and TIFF Orientation).
#pragma once

#include "imaging/core/image.h"
#include "imaging/core/limits.h"
#include "platform/result.h"

namespace braxel::imaging {

// The orientation values: where the first stored row and column are shown.
//   1 top-left (as stored)      2 mirrored left-right    3 turned 180 degrees
//   4 mirrored top-bottom       5 mirrored along the main diagonal (transposed)
//   6 turned 90 degrees clockwise to show upright        7 transverse
//   8 turned 90 degrees counter-clockwise to show upright
// Values 5 to 8 swap width and height.
inline constexpr int kOrientationTopLeft = 1;

// True for 1..8.
constexpr bool IsValidOrientation(int orientation) { return orientation >= 1 && orientation <= 8; }

// Rearranges the pixels of `image` by image.metadata.exifOrientation so that they appear as a
// viewer honouring the value would show them, then sets the value to 1 (and swaps the
// resolutions and the stored size for 5 to 8). Values 1 and those outside 1..8 leave the image as it is (an invalid
// value becomes 1). Fails only when the new buffer cannot be allocated within `limits`; the
// image is then unchanged.
Status ApplyExifOrientation(Image& image, const Limits& limits);

}  // namespace braxel::imaging

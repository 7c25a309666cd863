// SPDX-License-Identifier: GPL-3.0-or-later
// The rank filter engine: median, minimum and maximum over square windows, and the conditional
// 3 x 3 dilation and erosion, per colour channel (alpha is left alone), edges repeated outward.
#pragma once

#include "imaging/ops/support.h"

namespace braxel::imaging::ops {

// Median over a size x size square (size odd, 3 and above).
Status MedianSquare(Image& image, int size, const OpContext& ctx);

// Minimum (or maximum) over a size x size square (size 1 and above; an even window reaches one
// pixel further right and down than left and up).
Status MinMaxSquare(Image& image, int size, bool maximum, const OpContext& ctx);

// Per channel, the most extreme neighbour over the 3 x 3 square or the cross of five that passes
// `level` (at least it when dilating, at most it when eroding) replaces the sample when it differs
// from it by more than `threshold`.
Status ConditionalMorphology(Image& image, uint8_t level, uint8_t threshold, bool square, bool dilate,
                             const OpContext& ctx);

}  // namespace braxel::imaging::ops

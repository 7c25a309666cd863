// SPDX-License-Identifier: GPL-3.0-or-later
// The separable resampler: rows, then columns (or the reverse, whichever keeps the intermediate
// image smaller), with a kernel that widens by the factor when it shrinks, so nothing aliases.
#pragma once

#include "imaging/ops/support.h"

namespace braxel::imaging::ops {

enum class ResampleKernel { kNearest, kLinear, kCubic };

// `source` resampled to width x height (checked against the limits). Nearest neighbour copies
// source pixels; the linear (triangle) and cubic (Catmull-Rom) kernels work on alpha-weighted
// colours. Pixel centres are aligned: output pixel x covers source (x + 0.5) * in / out - 0.5.
Result<Image> Resample(const Image& source, uint32_t width, uint32_t height, ResampleKernel kernel,
                       const OpContext& ctx);

}  // namespace braxel::imaging::ops

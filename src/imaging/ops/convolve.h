// SPDX-License-Identifier: GPL-3.0-or-later
// The convolution engine: 3 x 3 integer masks, separable kernels and box blurs, on the colour
// channels (alpha is left alone), with the edge pixels repeated outward.
#pragma once

#include <array>
#include <vector>

#include "imaging/ops/support.h"

namespace braxel::imaging::ops {

// out = bias + sum(weight x sample) / divisor, or its absolute value; rounded and clamped.
// Weights are listed row by row, top left first.
struct Mask3 {
  std::array<int, 9> weights;
  int divisor = 1;
  int bias = 0;
  bool absolute = false;
};

Status Convolve3x3(Image& image, const Mask3& mask, const OpContext& ctx);

// Convolves rows, then columns, with a symmetric kernel of odd length (weights summing to 1).
Status ConvolveSeparable(Image& image, const std::vector<float>& kernel, const OpContext& ctx);

// The normalised Gaussian of standard deviation `sigma`, out to 3 sigma.
std::vector<float> GaussianKernel(double sigma);

// Three passes of box means along both axes, of widths that together approximate a Gaussian of
// standard deviation `sigma` (for large sigma, where a direct kernel would be slow).
Status GaussianByBoxes(Image& image, double sigma, const OpContext& ctx);

}  // namespace braxel::imaging::ops

// SPDX-License-Identifier: GPL-3.0-or-later
// Filters: the mask tables of the 3 x 3 filters, blur and sharpen amounts, rank filters, deinterlacing.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

#include "imaging/ops/convolve.h"
#include "imaging/ops/operations.h"
#include "imaging/ops/rank.h"

namespace braxel::imaging::ops {
namespace {

// Smoothing and sharpening masks keep the level of flat areas; edge masks give |response|.
constexpr Mask3 kHighPass[] = {
    {{0, -1, 0, -1, 5, -1, 0, -1, 0}},        // medium
    {{-1, -1, -1, -1, 9, -1, -1, -1, -1}},    // strong
    {{1, -2, 1, -2, 5, -2, 1, -2, 1}},        // weak
};
constexpr Mask3 kLowPass[] = {
    {{1, 1, 1, 1, 1, 1, 1, 1, 1}, 9},         // strong
    {{1, 1, 1, 1, 2, 1, 1, 1, 1}, 10},        // medium
    {{1, 2, 1, 2, 4, 2, 1, 2, 1}, 16},        // weak
};
// Directions as listed: up, up-left, left, down-left, down, down-right, right, up-right.
constexpr Mask3 kDifference[] = {
    {{0, -1, 0, 0, 1, 0, 0, 0, 0}, 1, 0, true},  {{-1, 0, 0, 0, 1, 0, 0, 0, 0}, 1, 0, true},
    {{0, 0, 0, -1, 1, 0, 0, 0, 0}, 1, 0, true},  {{0, 0, 0, 0, 1, 0, -1, 0, 0}, 1, 0, true},
    {{0, 0, 0, 0, 1, 0, 0, -1, 0}, 1, 0, true},  {{0, 0, 0, 0, 1, 0, 0, 0, -1}, 1, 0, true},
    {{0, 0, 0, 0, 1, -1, 0, 0, 0}, 1, 0, true},  {{0, 0, -1, 0, 1, 0, 0, 0, 0}, 1, 0, true},
};
constexpr Mask3 kLaplas[] = {
    {{-1, -1, -1, -1, 8, -1, -1, -1, -1}, 1, 0, true},  // high
    {{0, -1, 0, -1, 4, -1, 0, -1, 0}, 1, 0, true},      // low
};
// Vertical edges (a change from left to right), then horizontal edges.
constexpr Mask3 kSobel[] = {
    {{-1, 0, 1, -2, 0, 2, -1, 0, 1}, 1, 0, true},
    {{-1, -2, -1, 0, 0, 0, 1, 2, 1}, 1, 0, true},
};
constexpr Mask3 kPrewitt[] = {
    {{-1, 0, 1, -1, 0, 1, -1, 0, 1}, 1, 0, true},
    {{-1, -1, -1, 0, 0, 0, 1, 1, 1}, 1, 0, true},
};
// Weights of 1 and the square root of 2, in 128ths.
constexpr Mask3 kIsotropic[] = {
    {{-128, 0, 128, -181, 0, 181, -128, 0, 128}, 128, 0, true},
    {{-128, -181, -128, 0, 0, 0, 128, 181, 128}, 128, 0, true},
};
// On the pixel, its right and lower neighbours: first diagonal, second diagonal.
constexpr Mask3 kRoberts[] = {
    {{0, 0, 0, 0, 1, 0, 0, 0, -1}, 1, 0, true},
    {{0, 0, 0, 0, 0, 1, 0, -1, 0}, 1, 0, true},
};
constexpr Mask3 kLineDetection[] = {
    {{-1, 2, -1, -1, 2, -1, -1, 2, -1}, 1, 0, true},  // vertical
    {{-1, -1, -1, 2, 2, 2, -1, -1, -1}, 1, 0, true},  // horizontal
    {{2, -1, -1, -1, 2, -1, -1, -1, 2}, 1, 0, true},  // first diagonal
    {{-1, -1, 2, -1, 2, -1, 2, -1, -1}, 1, 0, true},  // second diagonal
};

Status ApplyListed(Image& image, std::span<const Mask3> masks, int32_t position, const char* what,
                   const OpContext& ctx) {
  if (Status s = RequireRange(position, 0, static_cast<int64_t>(masks.size()) - 1, what); !s) return s;
  return Convolve3x3(image, masks[position], ctx);
}

// identity + amount x (3 x 3 mean - identity), in 1/900ths so any amount to 1/100 is exact.
Mask3 TowardsMean(double amount) {
  const int part = static_cast<int>(std::lround(amount * 100));  // of 900 per neighbour
  Mask3 mask{{part, part, part, part, 900 - 8 * part, part, part, part, part}, 900};
  return mask;
}

}  // namespace

Status HighPassFilter(Image& image, int32_t kind, const OpContext& ctx) {
  return ApplyListed(image, kHighPass, kind, "High pass filter type", ctx);
}
Status LowPassFilter(Image& image, int32_t kind, const OpContext& ctx) {
  return ApplyListed(image, kLowPass, kind, "Low pass filter type", ctx);
}
Status DifferenceFilter(Image& image, int32_t direction, const OpContext& ctx) {
  return ApplyListed(image, kDifference, direction, "Search direction", ctx);
}
Status LaplasFilter(Image& image, int32_t kind, const OpContext& ctx) {
  return ApplyListed(image, kLaplas, kind, "Filter type", ctx);
}
Status SobelFilter(Image& image, int32_t direction, const OpContext& ctx) {
  return ApplyListed(image, kSobel, direction, "Irregularity direction", ctx);
}
Status PrewittFilter(Image& image, int32_t direction, const OpContext& ctx) {
  return ApplyListed(image, kPrewitt, direction, "Irregularity direction", ctx);
}
Status IsotropicFilter(Image& image, int32_t direction, const OpContext& ctx) {
  return ApplyListed(image, kIsotropic, direction, "Irregularity direction", ctx);
}
Status RobertsFilter(Image& image, int32_t direction, const OpContext& ctx) {
  return ApplyListed(image, kRoberts, direction, "Irregularity direction", ctx);
}
Status LineDetectionFilter(Image& image, int32_t direction, const OpContext& ctx) {
  return ApplyListed(image, kLineDetection, direction, "Irregularity direction", ctx);
}

Status BlurFilter(Image& image, double amount, const OpContext& ctx) {
  if (Status s = RequireFinite(amount, "Amount"); !s) return s;
  const double a = std::clamp(amount, 0.0, 1.0);
  if (a == 0) return Status::Ok();
  return Convolve3x3(image, TowardsMean(a), ctx);
}

Status SharpenFilter(Image& image, double amount, const OpContext& ctx) {
  if (Status s = RequireFinite(amount, "Amount"); !s) return s;
  const double a = std::clamp(amount, 0.0, 1.0);
  if (a == 0) return Status::Ok();
  return Convolve3x3(image, TowardsMean(-2 * a), ctx);
}

Status MedianFilter(Image& image, int32_t kind, const OpContext& ctx) {
  if (Status s = RequireRange(kind, 0, 3, "Median filter kind"); !s) return s;
  return MedianSquare(image, 3 + 2 * kind, ctx);
}

Status MinimalFilter(Image& image, int32_t size, const OpContext& ctx) {
  if (Status s = RequireRange(size, 1, 256, "Size of the filtering"); !s) return s;
  return MinMaxSquare(image, size, false, ctx);
}

Status MaximalFilter(Image& image, int32_t size, const OpContext& ctx) {
  if (Status s = RequireRange(size, 1, 256, "Size of the filtering"); !s) return s;
  return MinMaxSquare(image, size, true, ctx);
}

Status Deinterlace(Image& image, bool oddLines, bool interpolate, const OpContext& ctx) {
  const uint32_t h = image.height();
  if (h < 2) return Status::Ok();  // no other line to take the replacement from
  const size_t stride = image.stride();
  const uint32_t firstLine = oddLines ? 1 : 0;
  const uint32_t lines = (h - firstLine + 1) / 2;
  // Replaced rows read only rows that are kept, so bands of replaced rows are independent.
  ForEachBand(lines, stride, ctx, [&](uint32_t first, uint32_t end) {
    for (uint32_t i = first; i < end; ++i) {
      const uint32_t y = firstLine + 2 * i;
      const uint8_t* above = y > 0 ? image.row(y - 1) : nullptr;
      const uint8_t* below = y + 1 < h ? image.row(y + 1) : nullptr;
      uint8_t* row = image.row(y);
      if (interpolate && above && below) {
        for (size_t j = 0; j < stride; ++j) row[j] = static_cast<uint8_t>((above[j] + below[j] + 1) / 2);
      } else {
        std::memcpy(row, above ? above : below, stride);
      }
    }
  });
  if (interpolate) image.metadata.palette.clear();
  return Status::Ok();
}

}  // namespace braxel::imaging::ops

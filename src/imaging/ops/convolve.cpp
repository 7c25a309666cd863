// SPDX-License-Identifier: GPL-3.0-or-later
// 3 x 3 masks, separable kernels and box blurs over the colour channels.
#include "imaging/ops/convolve.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "imaging/ops/row_kernels.h"

namespace braxel::imaging::ops {
namespace {

// Three padded rows kept as a ring: moving down one row pads only the new row.
class PaddedRows {
 public:
  // Implements 3 x 3 mask convolution, Gaussian blur by a separable kernel, and Gaussian blur
  // approximated by repeated box means. Each operation writes into a second image from
  // NewImageLike and moves it over the input when done. Rows are processed in bands through
  // ForEachBand, and each band keeps its own scratch buffers, so bands share only the read-only
  // source and their own output rows. Edge pixels come from PaddedRow, which widens a row by a
  // given number of pixels on each side, and from ClampRow for rows above and below the image.
  // Alpha is handled after the colour work, either through RestoreAlpha on each band or from a
  // clone taken before the box passes.
  PaddedRows(const Image& image, uint32_t pad) : image_(image), pad_(pad) {
    for (auto& b : buffers_) b.resize(image.stride() + 2 * size_t{pad} * image.channels());
  }
  const uint8_t* Get(uint32_t row) {
    const int slot = static_cast<int>(row % 3);
    // Slot `row % 3` keeps rows y-1, y and y+1 in different buffers. Moving down one row therefore
    // reloads only the slot of the new bottom row, and -1 marks a slot that holds no row yet.
    if (rowOf_[slot] != int64_t{row}) {
      PaddedRow(image_, row, pad_, pad_, buffers_[slot].data());
      rowOf_[slot] = row;
    }
    return buffers_[slot].data();
  }

 private:
  const Image& image_;
  uint32_t pad_;
  std::vector<uint8_t> buffers_[3];
  int64_t rowOf_[3] = {-1, -1, -1};
};

// One pass of box means of radius `r` along rows (horizontal) or columns, from `src` into `dst`.
void BoxPass(const Image& src, Image& dst, int r, bool horizontal, const OpContext& ctx) {
  const int n = src.channels();
  const uint32_t width = src.width(), height = src.height();
  const size_t stride = src.stride();
  // The window spans `r` pixels on each side of the centre. With r = 1, w = 3, half = 1, and
  // samples 10, 20, 40 give (70 + 1) / 3 = 23.
  const uint32_t w = 2 * static_cast<uint32_t>(r) + 1;
  const uint32_t half = w / 2;
  if (horizontal) {
    ForEachBand(height, stride * 2, ctx, [&](uint32_t first, uint32_t end) {
      // The padded row holds `r` extra pixels on each side, so the window never leaves the buffer.
      std::vector<uint8_t> padded(stride + size_t{2} * r * n);
      for (uint32_t y = first; y < end; ++y) {
        PaddedRow(src, y, r, r, padded.data());
        uint8_t* out = dst.row(y);
        for (int c = 0; c < n; ++c) {
          uint32_t sum = 0;
          for (uint32_t k = 0; k < w; ++k) sum += padded[size_t(k) * n + c];
          for (uint32_t x = 0;; ++x) {
            out[size_t{x} * n + c] = static_cast<uint8_t>((sum + half) / w);
            // The loop stops before sliding past the last pixel, because the next step would read
            // one window beyond the padded row.
            if (x + 1 == width) break;
            sum += padded[(size_t{x} + w) * n + c];
            sum -= padded[size_t{x} * n + c];
          }
        }
      }
    });
    return;
  }
  ForEachBand(height, stride * 2, ctx, [&](uint32_t first, uint32_t end) {
    std::vector<uint32_t> sum(stride, 0);
    // Each band starts with a full column sum over rows first-r..first+r, so bands can run
    // independently of one another.
    for (int64_t k = int64_t{first} - r; k <= int64_t{first} + r; ++k) {
      const uint8_t* row = src.row(ClampRow(k, height));
      for (size_t i = 0; i < stride; ++i) sum[i] += row[i];
    }
    for (uint32_t y = first; y < end; ++y) {
      uint8_t* out = dst.row(y);
      for (size_t i = 0; i < stride; ++i) out[i] = static_cast<uint8_t>((sum[i] + half) / w);
      const uint8_t* add = src.row(ClampRow(int64_t{y} + r + 1, height));
      const uint8_t* sub = src.row(ClampRow(int64_t{y} - r, height));
      // The window slides down one row by adding the row that enters and removing the row that
      // leaves.
      for (size_t i = 0; i < stride; ++i) sum[i] += add[i] - sub[i];
    }
  });
}

}  // namespace

Status Convolve3x3(Image& image, const Mask3& mask, const OpContext& ctx) {
  auto made = NewImageLike(image, image.width(), image.height(), image.layout(), ctx);
  if (!made) return made.status();
  Image out = std::move(made.value());
  const int n = image.channels();
  const size_t stride = image.stride();
  const uint32_t height = image.height();
  // The non-zero taps: row (0 above, 1 centre, 2 below), offset into the padded row, weight.
  struct Tap {
    int row;
    size_t offset;
    int weight;
  };
  std::vector<Tap> taps;
  int reach = 0;  // the largest |sum| a pixel can give
  for (int k = 0; k < 9; ++k) {
    if (mask.weights[k] == 0) continue;
    // The offset points into a row padded by one pixel, so column 0 of the mask reads the left
    // neighbour and column 2 the right neighbour.
    taps.push_back({k / 3, static_cast<size_t>(k % 3) * n, mask.weights[k]});
    reach += std::abs(mask.weights[k]) * 255;
  }
  // Whole-number masks whose sums fit 16 bits take the faster 16-bit accumulators.
  const bool narrow = mask.divisor == 1 && reach + std::abs(mask.bias) < 32768;
  ForEachBand(height, stride * taps.size(), ctx, [&](uint32_t first, uint32_t end) {
    // Each band builds its own row ring, so no padded rows are shared between bands.
    PaddedRows rows(image, 1);
    std::vector<int16_t> acc16(narrow ? stride : 0);
    std::vector<int32_t> acc32(narrow ? 0 : stride);
    for (uint32_t y = first; y < end; ++y) {
      const uint8_t* source[3] = {rows.Get(ClampRow(int64_t{y} - 1, height)), rows.Get(y),
                                  rows.Get(ClampRow(int64_t{y} + 1, height))};
      uint8_t* o = out.row(y);
      if (narrow) {
        std::fill(acc16.begin(), acc16.end(), 0);
        for (const Tap& t : taps) AddWeighted16(acc16.data(), source[t.row] + t.offset, static_cast<int16_t>(t.weight), stride);
        FinishWhole(acc16.data(), o, stride, static_cast<int16_t>(mask.bias), mask.absolute);
      } else {
        std::fill(acc32.begin(), acc32.end(), 0);
        for (const Tap& t : taps) AddWeighted(acc32.data(), source[t.row] + t.offset, t.weight, stride);
        FinishScaled(acc32.data(), o, stride, 1.0f / static_cast<float>(mask.divisor), static_cast<float>(mask.bias),
                     mask.absolute);
      }
    }
    // Runs per band after that band's output rows are written, before `out` replaces the image.
    RestoreAlpha(image, out, first, end);
  });
  image = std::move(out);
  return Status::Ok();
}

std::vector<float> GaussianKernel(double sigma) {
  // The kernel reaches three sigmas and never less than one pixel. With sigma 1 the radius is 3
  // and there are 7 taps, scaled to sum to 1.
  const int radius = std::max(1, static_cast<int>(std::ceil(3.0 * sigma)));
  std::vector<float> kernel(2 * radius + 1);
  double sum = 0;
  for (int i = -radius; i <= radius; ++i) sum += kernel[i + radius] = static_cast<float>(std::exp(-i * i / (2 * sigma * sigma)));
  for (float& k : kernel) k = static_cast<float>(k / sum);
  return kernel;
}

Status ConvolveSeparable(Image& image, const std::vector<float>& kernel, const OpContext& ctx) {
  auto made = NewImageLike(image, image.width(), image.height(), image.layout(), ctx);
  if (!made) return made.status();
  Image middle = std::move(made.value());
  const size_t n = static_cast<size_t>(image.channels());
  const size_t stride = image.stride();
  const uint32_t height = image.height();
  const int taps = static_cast<int>(kernel.size());
  const int radius = taps / 2;
  // Fixed-point weights that sum to exactly one, so flat areas stay flat.
  std::vector<int32_t> weights(taps);
  int32_t total = 0;
  for (int k = 0; k < taps; ++k) total += weights[k] = static_cast<int32_t>(std::lround(kernel[k] * (1 << kFixedBits)));
  // Whatever the rounding of the fixed-point weights lost or gained goes to the centre tap, so the
  // weights sum to exactly 1 << kFixedBits.
  weights[radius] += (1 << kFixedBits) - total;
  // Columns first: the pass over whole rows is the cheap one. The kernel is symmetric, so the
  // two rows at the same distance share one multiplication.
  ForEachBand(height, stride * taps, ctx, [&](uint32_t first, uint32_t end) {
    std::vector<int32_t> acc(stride);
    for (uint32_t y = first; y < end; ++y) {
      std::fill(acc.begin(), acc.end(), 0);
      AddWeighted(acc.data(), image.row(y), weights[radius], stride);
      for (int k = 1; k <= radius; ++k)
        AddWeightedPair(acc.data(), image.row(ClampRow(int64_t{y} - k, height)),
                        image.row(ClampRow(int64_t{y} + k, height)), weights[radius + k], stride);
      FinishFixed(acc.data(), middle.row(y), stride);
    }
  });
  ForEachBand(height, stride * taps, ctx, [&](uint32_t first, uint32_t end) {
    std::vector<uint8_t> padded(stride + 2 * static_cast<size_t>(radius) * n);
    std::vector<int32_t> acc(stride);
    for (uint32_t y = first; y < end; ++y) {
      // The row is copied into `padded` first, so the result can be written back into the same row
      // of `middle` without reading values already overwritten.
      PaddedRow(middle, y, radius, radius, padded.data());
      const uint8_t* centre = padded.data() + static_cast<size_t>(radius) * n;
      std::fill(acc.begin(), acc.end(), 0);
      AddWeighted(acc.data(), centre, weights[radius], stride);
      for (int k = 1; k <= radius; ++k)
        AddWeightedPair(acc.data(), centre - k * n, centre + k * n, weights[radius + k], stride);
      FinishFixed(acc.data(), middle.row(y), stride);
    }
    RestoreAlpha(image, middle, first, end);
  });
  image = std::move(middle);
  return Status::Ok();
}

Status GaussianByBoxes(Image& image, double sigma, const OpContext& ctx) {
  auto made = NewImageLike(image, image.width(), image.height(), image.layout(), ctx);
  if (!made) return made.status();
  Image other = std::move(made.value());
  // Widths of three boxes whose variances add up to sigma^2.
  constexpr int kPasses = 3;
  // With sigma 2, ideal = sqrt(17) ≈ 4.12 gives lower 3 (odd) and upper 5. Then smaller =
  // round(-24 / -16) = 2, so passes 0 and 1 use radius 1 and pass 2 uses radius 2.
  const double ideal = std::sqrt(12.0 * sigma * sigma / kPasses + 1.0);
  int lower = static_cast<int>(std::floor(ideal));
  if (lower % 2 == 0) --lower;
  const int upper = lower + 2;
  const int smaller = static_cast<int>(std::lround((12.0 * sigma * sigma - kPasses * lower * lower -
                                                    4.0 * kPasses * lower - 3.0 * kPasses) / (-4.0 * lower - 4.0)));
  // The box passes average every channel, alpha included, so the original alpha is kept aside to
  // be put back afterwards.
  Image original = HasAlpha(image.layout()) ? image.Clone() : Image();
  for (int pass = 0; pass < kPasses; ++pass) {
    const int r = ((pass < smaller) ? lower : upper) / 2;
    // Each pass goes horizontally into `other` and vertically back into `image`, so the result
    // ends in `image` with no final copy.
    BoxPass(image, other, r, true, ctx);
    BoxPass(other, image, r, false, ctx);
  }
  if (!original.empty())
    ForEachBand(image.height(), image.stride(), ctx,
                [&](uint32_t first, uint32_t end) { RestoreAlpha(original, image, first, end); });
  image.metadata.palette.clear();
  return Status::Ok();
}

}  // namespace braxel::imaging::ops

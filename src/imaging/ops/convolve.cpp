// SPDX-License-Identifier: GPL-3.0-or-later
// 3 x 3 masks, separable kernels and box blurs over the colour channels.
#include "imaging/ops/convolve.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace braxel::imaging::ops {
namespace {

// Copies row `y` of `image` into `out` with `pad` pixels repeated on each side.
void PaddedRow(const Image& image, uint32_t y, uint32_t pad, uint8_t* out) {
  const int n = image.channels();
  const uint8_t* row = image.row(y);
  const size_t stride = image.stride();
  for (uint32_t i = 0; i < pad; ++i) std::memcpy(out + size_t(i) * n, row, n);
  std::memcpy(out + size_t{pad} * n, row, stride);
  for (uint32_t i = 0; i < pad; ++i) std::memcpy(out + size_t{pad} * n + stride + size_t(i) * n, row + stride - n, n);
}

// Puts the alpha samples of `from` back into `to` (same size and layout).
void RestoreAlpha(const Image& from, Image& to, uint32_t first, uint32_t end) {
  if (!HasAlpha(from.layout())) return;
  const int n = from.channels();
  const uint32_t width = from.width();
  for (uint32_t y = first; y < end; ++y) {
    const uint8_t* s = from.row(y) + n - 1;
    uint8_t* d = to.row(y) + n - 1;
    for (uint32_t x = 0; x < width; ++x) d[size_t{x} * n] = s[size_t{x} * n];
  }
}

uint32_t ClampRow(int64_t y, uint32_t height) {
  return static_cast<uint32_t>(std::clamp<int64_t>(y, 0, int64_t{height} - 1));
}

// One pass of box means of radius `r` along rows (horizontal) or columns, from `src` into `dst`.
void BoxPass(const Image& src, Image& dst, int r, bool horizontal, const OpContext& ctx) {
  const int n = src.channels();
  const uint32_t width = src.width(), height = src.height();
  const size_t stride = src.stride();
  const uint32_t w = 2 * static_cast<uint32_t>(r) + 1;
  const uint32_t half = w / 2;
  if (horizontal) {
    ForEachBand(height, stride * 2, ctx, [&](uint32_t first, uint32_t end) {
      std::vector<uint8_t> padded(stride + size_t{2} * r * n);
      for (uint32_t y = first; y < end; ++y) {
        PaddedRow(src, y, r, padded.data());
        uint8_t* out = dst.row(y);
        for (int c = 0; c < n; ++c) {
          uint32_t sum = 0;
          for (uint32_t k = 0; k < w; ++k) sum += padded[size_t(k) * n + c];
          for (uint32_t x = 0; x < width; ++x) {
            out[size_t{x} * n + c] = static_cast<uint8_t>((sum + half) / w);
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
    for (int64_t k = int64_t{first} - r; k <= int64_t{first} + r; ++k) {
      const uint8_t* row = src.row(ClampRow(k, height));
      for (size_t i = 0; i < stride; ++i) sum[i] += row[i];
    }
    for (uint32_t y = first; y < end; ++y) {
      uint8_t* out = dst.row(y);
      for (size_t i = 0; i < stride; ++i) out[i] = static_cast<uint8_t>((sum[i] + half) / w);
      const uint8_t* add = src.row(ClampRow(int64_t{y} + r + 1, height));
      const uint8_t* sub = src.row(ClampRow(int64_t{y} - r, height));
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
  const float scale = 1.0f / static_cast<float>(mask.divisor);
  const float bias = static_cast<float>(mask.bias) + 0.5f;
  const std::array<int, 9> w = mask.weights;
  ForEachBand(height, stride * 9, ctx, [&](uint32_t first, uint32_t end) {
    std::vector<uint8_t> rows(3 * (stride + 2 * size_t(n)));
    std::vector<int32_t> acc(stride);
    const size_t padded = stride + 2 * size_t(n);
    for (uint32_t y = first; y < end; ++y) {
      for (int k = 0; k < 3; ++k) PaddedRow(image, ClampRow(int64_t{y} + k - 1, height), 1, rows.data() + k * padded);
      const uint8_t* a = rows.data();
      const uint8_t* b = a + padded;
      const uint8_t* c = b + padded;
      for (size_t i = 0; i < stride; ++i) {
        acc[i] = w[0] * a[i] + w[1] * a[i + n] + w[2] * a[i + 2 * n] + w[3] * b[i] + w[4] * b[i + n] +
                 w[5] * b[i + 2 * n] + w[6] * c[i] + w[7] * c[i + n] + w[8] * c[i + 2 * n];
      }
      uint8_t* o = out.row(y);
      if (mask.absolute) {
        for (size_t i = 0; i < stride; ++i) {
          const float v = std::fabs(static_cast<float>(acc[i]) * scale) + bias;
          o[i] = static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f));
        }
      } else {
        for (size_t i = 0; i < stride; ++i) {
          const float v = static_cast<float>(acc[i]) * scale + bias;
          o[i] = static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f));
        }
      }
    }
    RestoreAlpha(image, out, first, end);
  });
  image = std::move(out);
  return Status::Ok();
}

std::vector<float> GaussianKernel(double sigma) {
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
  const int n = image.channels();
  const size_t stride = image.stride();
  const uint32_t height = image.height();
  const int taps = static_cast<int>(kernel.size());
  const int radius = taps / 2;
  // Columns first: the pass over whole rows is the cheap one.
  ForEachBand(height, stride * taps, ctx, [&](uint32_t first, uint32_t end) {
    std::vector<float> acc(stride);
    for (uint32_t y = first; y < end; ++y) {
      std::fill(acc.begin(), acc.end(), 0.0f);
      for (int k = 0; k < taps; ++k) {
        const uint8_t* row = image.row(ClampRow(int64_t{y} + k - radius, height));
        const float weight = kernel[k];
        for (size_t i = 0; i < stride; ++i) acc[i] += weight * row[i];
      }
      uint8_t* o = middle.row(y);
      for (size_t i = 0; i < stride; ++i) o[i] = static_cast<uint8_t>(std::min(acc[i] + 0.5f, 255.0f));
    }
  });
  ForEachBand(height, stride * taps, ctx, [&](uint32_t first, uint32_t end) {
    std::vector<uint8_t> padded(stride + 2 * size_t(radius) * n);
    std::vector<float> acc(stride);
    for (uint32_t y = first; y < end; ++y) {
      PaddedRow(middle, y, radius, padded.data());
      std::fill(acc.begin(), acc.end(), 0.0f);
      for (int k = 0; k < taps; ++k) {
        const uint8_t* src = padded.data() + size_t(k) * n;
        const float weight = kernel[k];
        for (size_t i = 0; i < stride; ++i) acc[i] += weight * src[i];
      }
      uint8_t* o = middle.row(y);
      for (size_t i = 0; i < stride; ++i) o[i] = static_cast<uint8_t>(std::min(acc[i] + 0.5f, 255.0f));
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
  const double ideal = std::sqrt(12.0 * sigma * sigma / kPasses + 1.0);
  int lower = static_cast<int>(std::floor(ideal));
  if (lower % 2 == 0) --lower;
  const int upper = lower + 2;
  const int smaller = static_cast<int>(std::lround((12.0 * sigma * sigma - kPasses * lower * lower -
                                                    4.0 * kPasses * lower - 3.0 * kPasses) / (-4.0 * lower - 4.0)));
  Image original = HasAlpha(image.layout()) ? image.Clone() : Image();
  for (int pass = 0; pass < kPasses; ++pass) {
    const int r = ((pass < smaller) ? lower : upper) / 2;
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

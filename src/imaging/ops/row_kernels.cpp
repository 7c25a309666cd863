// SPDX-License-Identifier: GPL-3.0-or-later
// Vectorised row loops: plain loops the compiler turns into SIMD, built for AVX2 and the baseline.
#include "imaging/ops/row_kernels.h"

#include <algorithm>
#include <cmath>

#include "imaging/ops/support.h"

namespace braxel::imaging::ops {

BRAXEL_VECTORISE
void AddWeighted(int32_t* __restrict acc, const uint8_t* __restrict src, int32_t weight, size_t count) {
  // __restrict promises acc and src do not overlap, which lets the vectoriser load and store whole
  // blocks.
  for (size_t i = 0; i < count; ++i) acc[i] += weight * src[i];
}

BRAXEL_VECTORISE
void AddWeightedPair(int32_t* __restrict acc, const uint8_t* __restrict a, const uint8_t* __restrict b, int32_t weight, size_t count) {
  // Mirrored taps of a symmetric kernel share one weight, so one multiply serves two samples.
  for (size_t i = 0; i < count; ++i) acc[i] += weight * (a[i] + b[i]);
}

BRAXEL_VECTORISE
void AddWeighted16(int16_t* __restrict acc, const uint8_t* __restrict src, int16_t weight, size_t count) {
  // The cast keeps each sum to 16 bits, which holds only for masks whose sums fit, as the header
  // requires.
  for (size_t i = 0; i < count; ++i) acc[i] = static_cast<int16_t>(acc[i] + weight * src[i]);
}

BRAXEL_VECTORISE
void FinishFixed(const int32_t* __restrict acc, uint8_t* __restrict out, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    // Half is 1 << 13; 3.5 in fixed point, 57344, becomes (57344 + 8192) >> 14 = 4.
    const int32_t v = (acc[i] + (1 << (kFixedBits - 1))) >> kFixedBits;
    out[i] = static_cast<uint8_t>(std::clamp(v, 0, 255));
  }
}

BRAXEL_VECTORISE
void FinishWhole(const int16_t* __restrict acc, uint8_t* __restrict out, size_t count, int16_t bias, bool absolute) {
  if (absolute) {
    for (size_t i = 0; i < count; ++i) {
      const int16_t v = acc[i] < 0 ? static_cast<int16_t>(-acc[i]) : acc[i];
      out[i] = static_cast<uint8_t>(std::min<int16_t>(v, 255));
    }
  } else {
    for (size_t i = 0; i < count; ++i)
      out[i] = static_cast<uint8_t>(std::clamp<int16_t>(static_cast<int16_t>(acc[i] + bias), 0, 255));
  }
}

BRAXEL_VECTORISE
void FinishScaled(const int32_t* __restrict acc, uint8_t* __restrict out, size_t count, float scale, float bias, bool absolute) {
  if (absolute) {
    for (size_t i = 0; i < count; ++i) {
      // Adding 0.5 and letting the cast truncate rounds to nearest; the clamp before the cast
      // keeps the float within a byte.
      const float v = std::fabs(static_cast<float>(acc[i]) * scale) + 0.5f;
      out[i] = static_cast<uint8_t>(std::min(v, 255.0f));
    }
  } else {
    for (size_t i = 0; i < count; ++i) {
      const float v = static_cast<float>(acc[i]) * scale + bias + 0.5f;
      out[i] = static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f));
    }
  }
}

BRAXEL_VECTORISE
void InvertSamples(uint8_t* p, size_t count) {
  for (size_t i = 0; i < count; ++i) p[i] = static_cast<uint8_t>(255 - p[i]);
}

void LookUpSamples(uint8_t* p, size_t count, int channels, int changed, const uint8_t* table) {
  uint8_t local[256];  // a table of its own, which no store to p can change
  std::copy(table, table + 256, local);
  // When every channel changes, the pixels are one flat run of samples; otherwise only the first
  // `changed` of each pixel, e.g. the colours of RGBA with changed 3, leaving alpha.
  if (changed == channels) {
    const size_t samples = count * static_cast<size_t>(channels);
    for (size_t i = 0; i < samples; ++i) p[i] = local[p[i]];
    return;
  }
  for (size_t x = 0; x < count; ++x, p += channels)
    for (int c = 0; c < changed; ++c) p[c] = local[p[c]];
}

namespace {
inline uint8_t Min(uint8_t a, uint8_t b) { return a < b ? a : b; }
inline uint8_t Max(uint8_t a, uint8_t b) { return a > b ? a : b; }
// For 5, 1, 3: Min(5, 1) = 1, Max(5, 1) = 5, Min(5, 3) = 3, and the median is Max(1, 3) = 3.
inline uint8_t Median3(uint8_t a, uint8_t b, uint8_t c) { return Max(Min(a, b), Min(Max(a, b), c)); }
}  // namespace

BRAXEL_VECTORISE
void MedianOfNineRow(const uint8_t* __restrict a, const uint8_t* __restrict b, const uint8_t* __restrict c, size_t n,
                     size_t count, uint8_t* __restrict lo, uint8_t* __restrict mid, uint8_t* __restrict hi,
                     uint8_t* __restrict out) {
  // Sort each column of three; the median of nine is then the median of the largest low, the
  // median middle and the smallest high of three neighbouring columns.
  const size_t padded = count + 2 * n;
  // The padded rows hold one extra pixel on each side, so the column sort runs over count + 2n
  // samples.
  for (size_t j = 0; j < padded; ++j) {
    const uint8_t l = Min(a[j], b[j]), h = Max(a[j], b[j]);
    lo[j] = Min(l, c[j]);
    hi[j] = Max(h, c[j]);
    mid[j] = Max(l, Min(h, c[j]));
  }
  for (size_t i = 0; i < count; ++i) {
    // Offsets 0, n and 2n pick the same channel in the left, centre and right columns of output
    // sample i.
    const uint8_t maxLo = Max(Max(lo[i], lo[i + n]), lo[i + 2 * n]);
    const uint8_t minHi = Min(Min(hi[i], hi[i + n]), hi[i + 2 * n]);
    const uint8_t medMid = Median3(mid[i], mid[i + n], mid[i + 2 * n]);
    out[i] = Median3(maxLo, medMid, minHi);
  }
}

}  // namespace braxel::imaging::ops

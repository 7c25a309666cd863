// SPDX-License-Identifier: GPL-3.0-or-later
// Vectorised row loops: plain loops the compiler turns into SIMD, built for AVX2 and the baseline.
#include "imaging/ops/row_kernels.h"

#include <algorithm>
#include <cmath>

#include "imaging/ops/support.h"

namespace braxel::imaging::ops {

BRAXEL_VECTORISE
void AddWeighted(int32_t* acc, const uint8_t* src, int32_t weight, size_t count) {
  for (size_t i = 0; i < count; ++i) acc[i] += weight * src[i];
}

BRAXEL_VECTORISE
void AddWeightedPair(int32_t* acc, const uint8_t* a, const uint8_t* b, int32_t weight, size_t count) {
  for (size_t i = 0; i < count; ++i) acc[i] += weight * (a[i] + b[i]);
}

BRAXEL_VECTORISE
void AddWeighted16(int16_t* acc, const uint8_t* src, int16_t weight, size_t count) {
  for (size_t i = 0; i < count; ++i) acc[i] = static_cast<int16_t>(acc[i] + weight * src[i]);
}

BRAXEL_VECTORISE
void FinishFixed(const int32_t* acc, uint8_t* out, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const int32_t v = (acc[i] + (1 << (kFixedBits - 1))) >> kFixedBits;
    out[i] = static_cast<uint8_t>(std::clamp(v, 0, 255));
  }
}

BRAXEL_VECTORISE
void FinishWhole(const int16_t* acc, uint8_t* out, size_t count, int16_t bias, bool absolute) {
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
void FinishScaled(const int32_t* acc, uint8_t* out, size_t count, float scale, float bias, bool absolute) {
  if (absolute) {
    for (size_t i = 0; i < count; ++i) {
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

}  // namespace braxel::imaging::ops

// SPDX-License-Identifier: GPL-3.0-or-later
// The vectorised inner loops the engines share: weighted sums of whole rows into accumulators,
// and the rounding of accumulators back to samples. Each runs over `count` samples.
#pragma once

#include <cstddef>
#include <cstdint>

namespace braxel::imaging::ops {

// Weighted sums use fixed-point weights with this many fraction bits.
constexpr int kFixedBits = 14;

// acc[i] += weight * src[i]
void AddWeighted(int32_t* acc, const uint8_t* src, int32_t weight, size_t count);
// acc[i] += weight * (a[i] + b[i])  (the two taps of a symmetric kernel)
void AddWeightedPair(int32_t* acc, const uint8_t* a, const uint8_t* b, int32_t weight, size_t count);
// acc[i] += weight * src[i], for masks whose sums fit 16 bits
void AddWeighted16(int16_t* acc, const uint8_t* src, int16_t weight, size_t count);

// out[i] = clamp((acc[i] + half) >> kFixedBits)
void FinishFixed(const int32_t* acc, uint8_t* out, size_t count);
// out[i] = clamp(acc[i] + bias), or clamp(|acc[i]|) with `absolute`
void FinishWhole(const int16_t* acc, uint8_t* out, size_t count, int16_t bias, bool absolute);
// out[i] = clamp(round(acc[i] * scale + bias)), or of |acc[i] * scale| with `absolute`
void FinishScaled(const int32_t* acc, uint8_t* out, size_t count, float scale, float bias, bool absolute);

// p[i] = 255 - p[i]
void InvertSamples(uint8_t* p, size_t count);
// p[i] = table[p[i]] for the samples of `count` pixels of `channels` samples, the first
// `changed` of each pixel (all of them when equal to `channels`)
void LookUpSamples(uint8_t* p, size_t count, int channels, int changed, const uint8_t* table);

// Median of each 3 x 3 neighbourhood: rows a, b, c padded by one pixel of `n` samples on each
// side; writes `count` samples to out. lo, mid and hi are scratch rows of count + 2n samples.
void MedianOfNineRow(const uint8_t* a, const uint8_t* b, const uint8_t* c, size_t n, size_t count, uint8_t* lo,
                     uint8_t* mid, uint8_t* hi, uint8_t* out);

}  // namespace braxel::imaging::ops

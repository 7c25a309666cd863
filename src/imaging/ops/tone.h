// SPDX-License-Identifier: GPL-3.0-or-later
// The tone engine: lookup tables applied per colour channel, and the histograms they are built from.
#pragma once

#include <array>
#include <cstdint>

#include "imaging/ops/support.h"

namespace braxel::imaging::ops {

using Lut = std::array<uint8_t, 256>;

// A table from a function of the sample value (0..255) to any number, rounded and clamped.
template <typename Fn>
Lut MakeLut(Fn fn) {
  Lut lut{};
  for (int v = 0; v < 256; ++v) lut[v] = ClampByte(static_cast<double>(fn(v)));
  return lut;
}

// Applies one table to every colour channel; alpha is left alone.
void ApplyLut(Image& image, const Lut& lut, const OpContext& ctx);
// Applies a table per colour channel (red, green, blue). A grey image becomes RGB first unless the
// three tables are equal.
void ApplyChannelLuts(Image& image, const Lut& red, const Lut& green, const Lut& blue, const OpContext& ctx);

// Counts of each value per colour channel (one channel for grey images; alpha not counted).
struct Histograms {
  int channels = 0;
  std::array<std::array<uint64_t, 256>, 3> counts{};
};
Histograms ColourHistograms(const Image& image, const OpContext& ctx);

}  // namespace braxel::imaging::ops

// SPDX-License-Identifier: GPL-3.0-or-later
// Lookup tables per colour channel and histograms.
#include "imaging/ops/tone.h"

#include <mutex>
#include <vector>

namespace braxel::imaging::ops {
namespace {

int ColourChannels(PixelLayout layout) { return HasAlpha(layout) ? ChannelCount(layout) - 1 : ChannelCount(layout); }

}  // namespace

void ApplyLut(Image& image, const Lut& lut, const OpContext& ctx) {
  const int n = image.channels();
  const bool alpha = HasAlpha(image.layout());
  const size_t stride = image.stride();
  ForEachBand(image.height(), stride, ctx, [&](uint32_t first, uint32_t end) {
    for (uint32_t y = first; y < end; ++y) {
      uint8_t* p = image.row(y);
      if (!alpha) {
        for (size_t i = 0; i < stride; ++i) p[i] = lut[p[i]];
      } else {
        for (size_t i = 0; i < stride; i += n)
          for (int c = 0; c < n - 1; ++c) p[i + c] = lut[p[i + c]];
      }
    }
  });
  image.metadata.palette.clear();
}

void ApplyChannelLuts(Image& image, const Lut& red, const Lut& green, const Lut& blue, const OpContext& ctx) {
  if (red == green && green == blue) return ApplyLut(image, red, ctx);
  PromoteToColour(image);
  const int n = image.channels();
  const uint32_t width = image.width();
  ForEachBand(image.height(), image.stride(), ctx, [&](uint32_t first, uint32_t end) {
    for (uint32_t y = first; y < end; ++y) {
      uint8_t* p = image.row(y);
      for (uint32_t x = 0; x < width; ++x, p += n) {
        p[0] = red[p[0]];
        p[1] = green[p[1]];
        p[2] = blue[p[2]];
      }
    }
  });
  image.metadata.palette.clear();
}

Histograms ColourHistograms(const Image& image, const OpContext& ctx) {
  Histograms total;
  total.channels = ColourChannels(image.layout());
  const int n = image.channels();
  const uint32_t width = image.width();
  std::mutex lock;
  ForEachBand(image.height(), image.stride(), ctx, [&](uint32_t first, uint32_t end) {
    Histograms part;
    for (uint32_t y = first; y < end; ++y) {
      const uint8_t* p = image.row(y);
      for (uint32_t x = 0; x < width; ++x, p += n)
        for (int c = 0; c < total.channels; ++c) ++part.counts[c][p[c]];
    }
    // Sums of counts do not depend on the order the bands finish in.
    std::lock_guard guard(lock);
    for (int c = 0; c < total.channels; ++c)
      for (int v = 0; v < 256; ++v) total.counts[c][v] += part.counts[c][v];
  });
  return total;
}

}  // namespace braxel::imaging::ops

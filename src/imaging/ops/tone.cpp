// SPDX-License-Identifier: GPL-3.0-or-later
// Lookup tables per colour channel and histograms.
#include "imaging/ops/tone.h"

#include "imaging/ops/row_kernels.h"

#include <mutex>
#include <vector>

namespace braxel::imaging::ops {
namespace {

int ColourChannels(PixelLayout layout) { return HasAlpha(layout) ? ChannelCount(layout) - 1 : ChannelCount(layout); }

}  // namespace

void ApplyLut(Image& image, const Lut& lut, const OpContext& ctx) {
  const int n = image.channels();
  const int colours = ColourChannels(image.layout());
  const uint32_t width = image.width();
  ForEachBand(image.height(), image.stride(), ctx, [&](uint32_t first, uint32_t end) {
    // Rows are contiguous, so a band is one run of pixels.
    LookUpSamples(image.row(first), size_t{width} * (end - first), n, colours, lut.data());
  });
  image.metadata.palette.clear();
}

void ApplyChannelLuts(Image& image, const Lut& red, const Lut& green, const Lut& blue, const OpContext& ctx) {
  if (red == green && green == blue) return ApplyLut(image, red, ctx);
  PromoteToColour(image);
  ForEachPixel(image, ctx, [&](uint8_t* p) {
    p[0] = red[p[0]];
    p[1] = green[p[1]];
    p[2] = blue[p[2]];
  });
  image.metadata.palette.clear();
}

Histograms ColourHistograms(const Image& image, const OpContext& ctx) {
  Histograms total;
  total.channels = ColourChannels(image.layout());
  const size_t n = static_cast<size_t>(image.channels());
  const int channels = total.channels;
  const size_t width = image.width();
  std::mutex lock;
  ForEachBand(image.height(), image.stride(), ctx, [&](uint32_t first, uint32_t end) {
    // Four tables per channel, so that runs of equal samples do not wait on one counter.
    std::vector<uint32_t> counts(4 * 3 * 256, 0);
    auto flush = [&] {
      std::lock_guard guard(lock);  // sums do not depend on the order the bands finish in
      for (int c = 0; c < channels; ++c)
        for (int v = 0; v < 256; ++v)
          for (int k = 0; k < 4; ++k) total.counts[c][v] += counts[(k * 3 + c) * 256 + v];
      std::fill(counts.begin(), counts.end(), 0);
    };
    uint32_t* table = counts.data();
    uint64_t pending = 0;
    for (uint32_t y = first; y < end; ++y) {
      const uint8_t* p = image.row(y);
      for (size_t x = 0; x < width; ++x, p += n)
        for (int c = 0; c < channels; ++c) ++table[((x & 3) * 3 + c) * 256 + p[c]];
      pending += width;
      if (pending > (1u << 30)) flush(), pending = 0;  // 32-bit counters never overflow
    }
    flush();
  });
  return total;
}

}  // namespace braxel::imaging::ops

// SPDX-License-Identifier: GPL-3.0-or-later
// Colour operations: tone tables, hue-lightness-saturation changes, grey conversions.
#include <algorithm>
#include <cmath>

#include "imaging/core/pixel_convert.h"
#include "imaging/ops/hsl.h"
#include "imaging/ops/operations.h"
#include "imaging/ops/row_kernels.h"
#include "imaging/ops/tone.h"

namespace braxel::imaging::ops {
namespace {

// Implements colour and tone operations, most of them by building a 256-entry lookup table and
// handing it to ApplyLut (one table for all channels) or ApplyChannelLuts (one per colour
// channel). AutoContrast, AutoLevel and Equalize first read ColourHistograms and derive their
// tables from those counts. Hue, lightness and saturation changes all go through BalanceHLS, which
// edits each pixel's Hsl value through ApplyHsl. ToGrey replaces a colour image with a newly
// allocated grey or grey-alpha image, filled band by band through ForEachBand. Parameters that a
// stretch, gamma or level depends on are checked with RequireFinite before any pixel changes.
const Lut kIdentity = MakeLut([](int v) { return v; });

// A stretch of [low, high] onto [0, 255]; identity when the range is empty.
Lut StretchLut(int low, int high) {
  // An empty or inverted range would divide by zero or by a negative span. With low 20 and high
  // 220, v = 120 maps to 100 * 255 / 200 = 127.5.
  if (high <= low) return kIdentity;
  return MakeLut([&](int v) { return (v - low) * 255.0 / (high - low); });
}

Lut AddLut(int32_t level) {
  // Any level beyond ±256 already pushes every sample past either end, so a level of 1000 behaves
  // like 256.
  const int add = static_cast<int>(std::clamp<int32_t>(level, -256, 256));
  return MakeLut([&](int v) { return v + add; });
}

Status AdjustOneChannel(Image& image, int channel, int32_t level, const OpContext& ctx) {
  if (level == 0) return Status::Ok();
  const Lut add = AddLut(level);
  // Only the chosen channel gets the offset table; the other two get the identity table and keep
  // their values.
  ApplyChannelLuts(image, channel == 0 ? add : kIdentity, channel == 1 ? add : kIdentity,
                   channel == 2 ? add : kIdentity, ctx);
  return Status::Ok();
}

// Replaces the image by a grey image of grey(r, g, b) per pixel, keeping alpha.
template <typename Grey>
Status ToGrey(Image& image, Grey grey, const OpContext& ctx) {
  const PixelLayout layout = image.layout();
  // These layouts have nothing to convert, so only the palette is dropped and the pixels stay as
  // they are.
  if (layout == PixelLayout::kGray || layout == PixelLayout::kGrayAlpha) {
    image.metadata.palette.clear();
    return Status::Ok();  // every grey pixel is its own lightness and intensity
  }
  // Only RGBA carries alpha into the grey image; any other colour layout becomes plain grey.
  const bool alpha = layout == PixelLayout::kRgba;
  auto made = NewImageLike(image, image.width(), image.height(), alpha ? PixelLayout::kGrayAlpha : PixelLayout::kGray, ctx);
  if (!made) return made.status();
  Image out = std::move(made.value());
  const int n = image.channels(), m = out.channels();
  const uint32_t width = image.width();
  ForEachBand(image.height(), image.stride(), ctx, [&](uint32_t first, uint32_t end) {
    for (uint32_t y = first; y < end; ++y) {
      const uint8_t* s = image.row(y);
      uint8_t* d = out.row(y);
      for (uint32_t x = 0; x < width; ++x, s += n, d += m) {
        // The first three samples of each source pixel are read as r, g, b, and `n` steps over any
        // fourth.
        d[0] = grey(s[0], s[1], s[2]);
        if (alpha) d[1] = s[3];
      }
    }
  });
  image = std::move(out);
  return Status::Ok();
}

}  // namespace

Status AutoContrast(Image& image, const OpContext& ctx) {
  const Histograms h = ColourHistograms(image, ctx);
  uint64_t total = 0;
  std::array<uint64_t, 256> all{};
  for (int c = 0; c < h.channels; ++c)
    for (int v = 0; v < 256; ++v) all[v] += h.counts[c][v], total += h.counts[c][v];
  const uint64_t clip = total / 200;  // 0.5 %
  int low = 0, high = 255;
  // Up to 0.5 % of the samples may be cut off at each end. With 40000 samples, clip is 200, and
  // low moves up past the darkest values as long as at most 200 samples lie below it.
  for (uint64_t seen = 0; low < 255 && seen + all[low] <= clip; ++low) seen += all[low];
  for (uint64_t seen = 0; high > 0 && seen + all[high] <= clip; --high) seen += all[high];
  // When the clipped range collapses (an almost flat image), nothing is stretched.
  if (high <= low) return Status::Ok();
  ApplyLut(image, StretchLut(low, high), ctx);
  return Status::Ok();
}

Status AutoLevel(Image& image, const OpContext& ctx) {
  const Histograms h = ColourHistograms(image, ctx);
  Lut luts[3] = {kIdentity, kIdentity, kIdentity};
  for (int c = 0; c < h.channels; ++c) {
    int low = 0, high = 255;
    while (low < 255 && h.counts[c][low] == 0) ++low;
    while (high > 0 && h.counts[c][high] == 0) --high;
    luts[c] = StretchLut(low, high);
  }
  if (h.channels == 1) ApplyLut(image, luts[0], ctx);
  else ApplyChannelLuts(image, luts[0], luts[1], luts[2], ctx);
  return Status::Ok();
}

Status BalanceHLS(Image& image, double hue, double lightness, double saturation, const OpContext& ctx) {
  if (Status s = RequireFinite(hue, "Hue"); !s) return s;
  if (Status s = RequireFinite(lightness, "Lightness"); !s) return s;
  if (Status s = RequireFinite(saturation, "Saturation"); !s) return s;
  const double turn = std::fmod(hue, 360.0);
  if (turn == 0 && lightness == 0 && saturation == 0) return Status::Ok();
  // A negative turn is brought into [0, 360), so a hue of -90 becomes a turn of 270 degrees.
  const float dh = static_cast<float>(turn < 0 ? turn + 360.0 : turn);
  const float dl = static_cast<float>(Saturate(lightness, 2)), ds = static_cast<float>(Saturate(saturation, 2));
  ApplyHsl(image, [&](Hsl& c) {
    c.h += dh;
    if (c.h >= 360.0f) c.h -= 360.0f;
    c.l = MoveTowardsEnds(c.l, dl);
    // Saturation grows relative to what a pixel has, so grey stays grey.
    if (ds > 0) c.s = ds >= 1 ? (c.s > 0 ? 1.0f : 0.0f) : std::min(1.0f, c.s / (1.0f - ds));
    else c.s = MoveTowardsEnds(c.s, ds);
  }, ctx);
  return Status::Ok();
}

Status Hue(Image& image, double degrees, const OpContext& ctx) { return BalanceHLS(image, degrees, 0, 0, ctx); }
Status Lightness(Image& image, double lightness, const OpContext& ctx) {
  if (Status s = RequireFinite(lightness, "Lightness"); !s) return s;
  return BalanceHLS(image, 0, lightness, 0, ctx);
}
Status Saturation(Image& image, double saturation, const OpContext& ctx) {
  if (Status s = RequireFinite(saturation, "Saturation"); !s) return s;
  return BalanceHLS(image, 0, 0, saturation, ctx);
}

Status AdjustRed(Image& image, int32_t level, const OpContext& ctx) { return AdjustOneChannel(image, 0, level, ctx); }
Status AdjustGreen(Image& image, int32_t level, const OpContext& ctx) { return AdjustOneChannel(image, 1, level, ctx); }
Status AdjustBlue(Image& image, int32_t level, const OpContext& ctx) { return AdjustOneChannel(image, 2, level, ctx); }

Status Brightness(Image& image, int32_t level, const OpContext& ctx) {
  if (level != 0) ApplyLut(image, AddLut(level), ctx);
  return Status::Ok();
}

Status AdjustRGB(Image& image, uint8_t red, uint8_t green, uint8_t blue, const OpContext& ctx) {
  // Each channel is scaled by level / 255, so 255 keeps the channel and 128 roughly halves it.
  auto scale = [](uint8_t level) { return MakeLut([&](int v) { return v * level / 255.0; }); };
  if (red == 255 && green == 255 && blue == 255) return Status::Ok();
  ApplyChannelLuts(image, scale(red), scale(green), scale(blue), ctx);
  return Status::Ok();
}

Status Contrast(Image& image, double coefficient, const OpContext& ctx) {
  if (Status s = RequireFinite(coefficient, "Coefficient of colour stretch"); !s) return s;
  // Factors are floored at 0, so a coefficient of -1 or below maps every value to 127.5, a flat
  // mid grey.
  const double factor = std::max(0.0, 1.0 + coefficient);
  if (factor == 1.0) return Status::Ok();
  ApplyLut(image, MakeLut([&](int v) { return 127.5 + (v - 127.5) * factor; }), ctx);
  return Status::Ok();
}

Status Desaturate(Image& image, const OpContext& ctx) {
  return ToGrey(image, [](int r, int g, int b) {
    // Takes the midpoint of the largest and smallest channel, rounded: (200, 100, 50) gives (200 +
    // 50 + 1) / 2 = 125.
    return static_cast<uint8_t>((std::max({r, g, b}) + std::min({r, g, b}) + 1) / 2);
  }, ctx);
}

Status Intensity(Image& image, const OpContext& ctx) {
  // Takes the rounded mean of the channels: (200, 100, 50) gives 351 / 3 = 117.
  return ToGrey(image, [](int r, int g, int b) { return static_cast<uint8_t>((r + g + b + 1) / 3); }, ctx);
}

Status Equalize(Image& image, double level, const OpContext& ctx) {
  if (Status s = RequireFinite(level, "Brightness level"); !s) return s;
  if (level < 0) return Status::Fail("Brightness level " + std::to_string(level) + " is below 0");
  const Histograms h = ColourHistograms(image, ctx);
  std::array<uint64_t, 256> all{};
  uint64_t total = 0;
  for (int c = 0; c < h.channels; ++c)
    for (int v = 0; v < 256; ++v) all[v] += h.counts[c][v], total += h.counts[c][v];
  if (total == 0) return Status::Ok();
  // The cumulative share of each value, raised to a power that gives the wanted mean: a uniform
  // share u maps to u^p, whose mean is 1 / (p + 1).
  const double power = level >= 1 ? 0 : level <= 0 ? HUGE_VAL : 1.0 / level - 1.0;
  std::array<double, 256> share{};
  uint64_t below = 0;
  for (int v = 0; v < 256; ++v) {
    below += all[v];
    // share[v] is the fraction of samples at or below v, so the brightest used value and
    // everything above it get 1.
    share[v] = static_cast<double>(below) / static_cast<double>(total);
  }
  ApplyLut(image, MakeLut([&](int v) {
             const double u = share[v];
             if (std::isinf(power)) return u >= 1.0 ? 255.0 : 0.0;
             return 255.0 * std::pow(u, power);
           }), ctx);
  return Status::Ok();
}

Status Gamma(Image& image, double gamma, const OpContext& ctx) {
  if (Status s = RequireFinite(gamma, "Gamma"); !s) return s;
  if (gamma <= 0) return Status::Fail("Gamma " + std::to_string(gamma) + " must be above 0");
  if (gamma == 1) return Status::Ok();
  // Gamma above 1 darkens: with gamma 2, v = 128 becomes about 255 * 0.502^2 = 64.
  ApplyLut(image, MakeLut([&](int v) { return 255.0 * std::pow(v / 255.0, gamma); }), ctx);
  return Status::Ok();
}

Status Invert(Image& image, const OpContext& ctx) {
  if (HasAlpha(image.layout())) {
    static const Lut kInverse = MakeLut([](int v) { return 255 - v; });
    ApplyLut(image, kInverse, ctx);
    return Status::Ok();
  }
  const size_t stride = image.stride();
  ForEachBand(image.height(), stride, ctx, [&](uint32_t first, uint32_t end) {
    // Without alpha every byte of a row is a colour sample, so a whole band of rows is inverted as
    // one run of bytes.
    InvertSamples(image.row(first), stride * (end - first));  // rows are contiguous
  });
  image.metadata.palette.clear();
  return Status::Ok();
}

Status Posterize(Image& image, int32_t levels, const OpContext& ctx) {
  if (levels < 2)
    return Status::Fail("Number of tonal levels " + std::to_string(levels) + " is below 2");
  if (levels >= 256) return Status::Ok();
  const int steps = levels - 1;
  ApplyLut(image, MakeLut([&](int v) {
             // With 4 levels (steps 3), v = 100 gives q = (300 + 127) / 255 = 1, which maps back
             // to (255 + 1) / 3 = 85. Each q is spread evenly over 0..255.
             const int q = (v * steps + 127) / 255;
             return (q * 255 + steps / 2) / steps;
           }), ctx);
  return Status::Ok();
}

Status Threshold(Image& image, uint8_t threshold, const OpContext& ctx) {
  const int n = image.channels();
  if (n <= 2) {
    // For grey and grey-alpha images the table is applied directly. Only values strictly above the
    // threshold turn white, so with threshold 128 the value 128 becomes 0.
    ApplyLut(image, MakeLut([&](int v) { return v > threshold ? 255 : 0; }), ctx);
    return Status::Ok();
  }
  // Colour images become grey, with Luma above the threshold giving 255 and alpha kept when the
  // layout is RGBA.
  return ToGrey(image, [&](uint8_t r, uint8_t g, uint8_t b) -> uint8_t {
    return Luma(r, g, b) > threshold ? 255 : 0;
  }, ctx);
}

}  // namespace braxel::imaging::ops

// SPDX-License-Identifier: GPL-3.0-or-later
// The per-pixel hue-lightness-saturation engine.
#pragma once

#include <algorithm>
#include <cmath>

#include "imaging/ops/tone.h"

namespace braxel::imaging::ops {

struct Hsl {
  float h;  // degrees, 0 to 360
  float s;  // 0 to 1
  float l;  // 0 to 1
};

inline Hsl RgbToHsl(float r, float g, float b) {
  const float mx = std::max({r, g, b}), mn = std::min({r, g, b});
  Hsl out{0.0f, 0.0f, (mx + mn) * 0.5f};
  const float d = mx - mn;
  if (d <= 0.0f) return out;
  out.s = out.l > 0.5f ? d / (2.0f - mx - mn) : d / (mx + mn);
  if (mx == r) out.h = (g - b) / d + (g < b ? 6.0f : 0.0f);
  else if (mx == g) out.h = (b - r) / d + 2.0f;
  else out.h = (r - g) / d + 4.0f;
  out.h *= 60.0f;
  return out;
}

inline float HueToChannel(float p, float q, float t) {
  if (t < 0.0f) t += 1.0f;
  if (t > 1.0f) t -= 1.0f;
  if (t < 1.0f / 6.0f) return p + (q - p) * 6.0f * t;
  if (t < 0.5f) return q;
  if (t < 2.0f / 3.0f) return p + (q - p) * (2.0f / 3.0f - t) * 6.0f;
  return p;
}

inline void HslToRgb(const Hsl& c, float& r, float& g, float& b) {
  if (c.s <= 0.0f) {
    r = g = b = c.l;
    return;
  }
  const float q = c.l < 0.5f ? c.l * (1.0f + c.s) : c.l + c.s - c.l * c.s;
  const float p = 2.0f * c.l - q;
  const float h = c.h / 360.0f;
  r = HueToChannel(p, q, h + 1.0f / 3.0f);
  g = HueToChannel(p, q, h);
  b = HueToChannel(p, q, h - 1.0f / 3.0f);
}

// Moves a 0..1 quantity by `amount` (-1..1, beyond saturates): up towards 1, down towards 0.
inline float MoveTowardsEnds(float value, float amount) {
  if (amount >= 0) return amount >= 1 ? 1.0f : value + (1.0f - value) * amount;
  return amount <= -1 ? 0.0f : value * (1.0f + amount);
}

// Calls fn(Hsl&) for every pixel and writes the changed colour back; alpha is left alone. `fn`
// must keep grey (saturation 0) pixels grey, so grey images stay grey (done through a table).
template <typename Fn>
void ApplyHsl(Image& image, Fn fn, const OpContext& ctx) {
  const int n = image.channels();
  if (n <= 2) {
    ApplyLut(image, MakeLut([&](int v) {
               Hsl c{0.0f, 0.0f, v / 255.0f};
               fn(c);
               return c.l * 255.0f;
             }), ctx);
    return;
  }
  const uint32_t width = image.width();
  ForEachBand(image.height(), image.stride() * 8, ctx, [&](uint32_t first, uint32_t end) {
    for (uint32_t y = first; y < end; ++y) {
      uint8_t* p = image.row(y);
      for (uint32_t x = 0; x < width; ++x, p += n) {
        Hsl c = RgbToHsl(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f);
        fn(c);
        float r, g, b;
        HslToRgb(c, r, g, b);
        p[0] = ClampByte(r * 255.0);
        p[1] = ClampByte(g * 255.0);
        p[2] = ClampByte(b * 255.0);
      }
    }
  });
  image.metadata.palette.clear();
}

}  // namespace braxel::imaging::ops

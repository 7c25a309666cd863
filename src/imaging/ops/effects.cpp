// SPDX-License-Identifier: GPL-3.0-or-later
// Effects: noise, diffusion, morphology, reliefs, blurs, halftones, mosaic, textures, contours.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "imaging/core/pixel_convert.h"
#include "imaging/ops/convolve.h"
#include "imaging/ops/operations.h"
#include "imaging/ops/rank.h"
#include "imaging/ops/warp.h"

namespace braxel::imaging::ops {
namespace {

// Upper bound on samples per pixel in RadialBlur and ZoomBlur, so the work per pixel stays bounded
// however far the pixel is from the centre. For example, ZoomBlur at full intensity on a pixel 200
// pixels from the centre would want 100 samples and gets 64.
constexpr int kMaxSamples = 64;  // samples per pixel of the radial and zoom blurs

// Leaves out the last channel when the layout has alpha, so every loop bounded by this count skips
// alpha. Emboss and TraceContours likewise read alpha as the last channel.
int ColourChannels(const Image& image) { return HasAlpha(image.layout()) ? image.channels() - 1 : image.channels(); }

// The luma of every pixel, as floats, for the slope-based effects.
std::vector<float> LumaPlane(const Image& image, const OpContext& ctx) {
  const uint32_t w = image.width();
  const int n = image.channels();
  // Row-major plane, indexed y * w + x. Each band writes only its own rows, so bands never touch
  // the same entries.
  std::vector<float> plane(size_t{w} * image.height());
  ForEachBand(image.height(), w, ctx, [&](uint32_t first, uint32_t end) {
    for (uint32_t y = first; y < end; ++y) {
      const uint8_t* p = image.row(y);
      float* o = plane.data() + size_t{y} * w;
      // Images of one or two channels use the first channel as the level. Three or more channels
      // go through Luma of the first three.
      for (uint32_t x = 0; x < w; ++x, p += n) o[x] = n >= 3 ? Luma(p[0], p[1], p[2]) : p[0];
    }
  });
  return plane;
}

// The slope of a plane along the direction `angle` (degrees counter-clockwise from the right, as
// seen on screen), from Sobel differences normalised to units per pixel.
float SlopeAt(const std::vector<float>& plane, uint32_t w, uint32_t h, uint32_t x, uint32_t y, float cosA, float sinA) {
  // Coordinates are clamped into the image, so neighbours of border pixels repeat the nearest edge
  // sample instead of reading outside the plane.
  auto at = [&](int64_t xx, int64_t yy) {
    xx = std::clamp<int64_t>(xx, 0, w - 1);
    yy = std::clamp<int64_t>(yy, 0, h - 1);
    return plane[static_cast<size_t>(yy) * w + static_cast<size_t>(xx)];
  };
  const int64_t X = x, Y = y;
  // Right column minus left column with weights 1, 2, 1. Each side weighs 4 and the columns are
  // two pixels apart, hence the 8. On a ramp where value = x, each row contributes 2, the weighted
  // sum is 8, and gx is 1 per pixel.
  const float gx = (at(X + 1, Y - 1) + 2 * at(X + 1, Y) + at(X + 1, Y + 1) - at(X - 1, Y - 1) - 2 * at(X - 1, Y) -
                    at(X - 1, Y + 1)) / 8.0f;
  // Lower row minus upper row, built the same way, so gy is positive where values grow downward.
  const float gy = (at(X - 1, Y + 1) + 2 * at(X, Y + 1) + at(X + 1, Y + 1) - at(X - 1, Y - 1) - 2 * at(X, Y - 1) -
                    at(X + 1, Y - 1)) / 8.0f;
  // Projection onto the direction. Angle 0 returns gx, and angle 90 returns -gy, the rise toward
  // the top of the screen.
  return gx * cosA - gy * sinA;  // screen y grows downward
}

// Writes the mean of `count` samples placed by position(i, u, v) into the colour samples of `out`.
template <typename Positions>
void AverageSamples(const Image& image, Image& out, const Positions& positions, const OpContext& ctx) {
  const Sampler sampler(image, nullptr);
  const int n = image.channels(), colours = ColourChannels(image);
  const uint32_t w = image.width();
  // Reads come only from `image` and writes go only to `out`, so no sample sees an already blurred
  // pixel. The callers pass a copy as `out` and then move it into `image`.
  ForEachBand(image.height(), image.stride() * 32, ctx, [&](uint32_t first, uint32_t end) {
    for (uint32_t y = first; y < end; ++y) {
      uint8_t* o = out.row(y);
      for (uint32_t x = 0; x < w; ++x, o += n) {
        float acc[4] = {0, 0, 0, 0};
        // The positions callback calls the add lambda once per sample, and AddBilinear accumulates
        // into the four-slot acc. A true mean needs the weights to sum to 1, and every caller
        // passes 1 / count.
        const int count = positions(x, y, [&](double u, double v, float weight) { sampler.AddBilinear(u, v, weight, acc); });
        (void)count;
        // Only colour channels are written, so alpha in `out` stays as CopyOf made it. Adding 0.5
        // before the cast rounds to nearest; the clamp keeps results in 0..255.
        for (int c = 0; c < colours; ++c) o[c] = static_cast<uint8_t>(std::clamp(acc[c] + 0.5f, 0.0f, 255.0f));
      }
    }
  });
}

Result<Image> CopyOf(const Image& image, const OpContext& ctx) {
  auto made = NewImageLike(image, image.width(), image.height(), image.layout(), ctx);
  if (!made) return made;
  // Both buffers have the same width, height and layout, so one copy of byteSize bytes fills the
  // new image.
  std::memcpy(made->data(), image.data(), image.byteSize());
  return made;
}

// Texture heights in 0..16 for the texture types of Texturize.
float TextureHeight(int type, uint32_t x, uint32_t y) {
  // Value noise: random levels sit on a lattice spaced `cell` pixels apart, each call uses its own
  // stream, and the levels are blended between the four surrounding lattice corners.
  auto noise = [&](double cell, uint64_t stream) {
    const double fx = x / cell, fy = y / cell;
    const auto gx = static_cast<uint64_t>(fx), gy = static_cast<uint64_t>(fy);
    double tx = fx - static_cast<double>(gx), ty = fy - static_cast<double>(gy);
    // Smoothstep, 3t² - 2t³, gives the blend zero slope at lattice points, which avoids creases
    // along lattice lines. For example, t = 0.25 becomes 0.15625 and t = 0.5 stays 0.5.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    // The top 24 bits of the 64-bit value, divided by 2^24, give a corner level in [0, 1).
    auto corner = [&](uint64_t cx, uint64_t cy) { return (PositionRandom(cx, cy, stream) >> 40) / double(1 << 24); };
    const double top = corner(gx, gy) * (1 - tx) + corner(gx + 1, gy) * tx;
    const double bottom = corner(gx, gy + 1) * (1 - tx) + corner(gx + 1, gy + 1) * tx;
    // Corners lie in [0, 1), so the blend does too. Types 0 to 2 thus give heights below 16, and
    // type 1's weights 0.6 and 0.4 sum to 1.
    return top * (1 - ty) + bottom * ty;
  };
  switch (type) {
    case 0: return static_cast<float>(16 * noise(3, 1));
    case 1: return static_cast<float>(16 * (0.6 * noise(8, 2) + 0.4 * noise(4, 3)));
    case 2: return static_cast<float>(16 * noise(1.5, 4));
    default: {
      // Types 3 and 4 get periods of 12 and 24 pixels; every other value reaching here, which
      // after the range check is only 5, gets 6.
      const double period = type == 3 ? 12 : type == 4 ? 24 : 6;
      const double wobble = 2.0 * noise(period, 5);
      // (0.8, 0.6) is a unit vector, so the stripes repeat every `period` pixels across that
      // direction. The noisy wobble of up to 2 radians bends them, and 8 + 8 sin keeps heights in
      // 0..16.
      return static_cast<float>(8 + 8 * std::sin(2 * kPi * (x * 0.8 + y * 0.6) / period + wobble));
    }
  }
}

}  // namespace

Status AddNoise(Image& image, int32_t level, bool monochrome, const OpContext& ctx) {
  if (level < 0) return Status::Fail("Noise level " + std::to_string(level) + " is below 0");
  if (level == 0) return Status::Ok();
  // Span is 2 * level + 1 values, so bits % span - level lies in -level..level; for example, level
  // 3 gives -3..3. It is computed in 64 bits so large levels cannot overflow.
  const uint64_t span = 2 * uint64_t(level) + 1;
  const int n = image.channels(), colours = ColourChannels(image);
  const uint32_t w = image.width();
  ForEachBand(image.height(), image.stride() * 4, ctx, [&](uint32_t first, uint32_t end) {
    for (uint32_t y = first; y < end; ++y) {
      uint8_t* p = image.row(y);
      for (uint32_t x = 0; x < w; ++x, p += n)
        for (int c = 0; c < colours; ++c) {
          // Monochrome mode draws from stream 0 for every channel, so all colours of a pixel move
          // by the same amount. Otherwise each channel uses its own stream, c + 1.
          const uint64_t bits = PositionRandom(x, y, monochrome ? 0 : c + 1);
          const int64_t noise = static_cast<int64_t>(bits % span) - level;
          p[c] = static_cast<uint8_t>(std::clamp<int64_t>(p[c] + noise, 0, 255));
        }
    }
  });
  // The shifted values need not be palette entries, so the palette no longer describes the pixels.
  image.metadata.palette.clear();
  return Status::Ok();
}

Status Diffuse(Image& image, int32_t maxDisplacement, double penetration, const OpContext& ctx) {
  if (maxDisplacement < 0)
    return Status::Fail("Maximum displacement " + std::to_string(maxDisplacement) + " is below 0");
  if (Status s = RequireFinite(penetration, "Penetration"); !s) return s;
  // Penetration is a percentage, clamped to 0..100 and turned into a share of 0..1.
  const double share = std::clamp(penetration, 0.0, 100.0) / 100.0;
  if (maxDisplacement == 0 || share == 0) return Status::Ok();
  auto made = NewImageLike(image, image.width(), image.height(), image.layout(), ctx);
  if (!made) return made.status();
  Image out = std::move(made.value());
  const uint64_t span = 2 * uint64_t(maxDisplacement) + 1;
  // Threshold for the low 16 bits of a random value. Penetration 25 gives 16384, so a quarter of
  // the 65536 possible values move the pixel. At 100 it is 65536, above every 16-bit value, so
  // every pixel moves.
  const auto moved = static_cast<uint64_t>(share * 65536.0);
  const int n = image.channels();
  const int64_t w = image.width(), h = image.height();
  ForEachBand(out.height(), out.stride(), ctx, [&](uint32_t first, uint32_t end) {
    for (uint32_t y = first; y < end; ++y) {
      uint8_t* o = out.row(y);
      for (int64_t x = 0; x < w; ++x, o += n) {
        int64_t sx = x, sy = y;
        if ((PositionRandom(x, y, 0) & 0xFFFF) < moved) {
          // Offsets in -max..max on each axis. Clamping makes pixels near the border copy from the
          // edge instead of from outside.
          sx = std::clamp<int64_t>(x + static_cast<int64_t>(PositionRandom(x, y, 1) % span) - maxDisplacement, 0, w - 1);
          sy = std::clamp<int64_t>(y + static_cast<int64_t>(PositionRandom(x, y, 2) % span) - maxDisplacement, 0, h - 1);
        }
        // Whole pixels, alpha included, are copied from the untouched source into the separate
        // output.
        std::memcpy(o, image.row(static_cast<uint32_t>(sy)) + sx * n, n);
      }
    }
  });
  image = std::move(out);
  return Status::Ok();
}

Status Dilation(Image& image, uint8_t level, uint8_t threshold, bool square, const OpContext& ctx) {
  return ConditionalMorphology(image, level, threshold, square, true, ctx);
}

Status Erosion(Image& image, uint8_t level, uint8_t threshold, bool square, const OpContext& ctx) {
  return ConditionalMorphology(image, level, threshold, square, false, ctx);
}

Status Emboss(Image& image, double angle, int32_t height, double brightness, const OpContext& ctx) {
  if (Status s = RequireFinite(angle, "Angle"); !s) return s;
  if (Status s = RequireFinite(brightness, "Brightness adjustment"); !s) return s;
  const bool alpha = HasAlpha(image.layout());
  // The result is grey, with alpha only when the source had it; colour is discarded.
  auto made = NewImageLike(image, image.width(), image.height(), alpha ? PixelLayout::kGrayAlpha : PixelLayout::kGray, ctx);
  if (!made) return made.status();
  Image out = std::move(made.value());
  const std::vector<float> luma = LumaPlane(image, ctx);
  const float cosA = static_cast<float>(std::cos(angle * kPi / 180)), sinA = static_cast<float>(std::sin(angle * kPi / 180));
  // Brightness goes through Saturate with bound 1e6 and is divided by 10, so a result of 10 leaves
  // gain at 1.
  const float gain = static_cast<float>(Saturate(brightness, 1e6) / 10.0);
  const float depth = static_cast<float>(height);
  const uint32_t w = image.width(), h = image.height();
  const int n = image.channels();
  ForEachBand(h, size_t{w} * 12, ctx, [&](uint32_t first, uint32_t end) {
    for (uint32_t y = first; y < end; ++y) {
      uint8_t* o = out.row(y);
      const uint8_t* s = image.row(y);
      for (uint32_t x = 0; x < w; ++x) {
        // Flat areas have slope 0 and land on 128 * gain. With depth 4, a slope of 2 levels per
        // pixel and gain 1, the value is 136.
        const float v = (128.0f + depth * SlopeAt(luma, w, h, x, y, cosA, sinA)) * gain;
        o[x * (alpha ? 2 : 1)] = ClampByte(static_cast<double>(v));
        // Alpha is copied from the last source channel into the second output channel.
        if (alpha) o[2 * x + 1] = s[size_t{x} * n + n - 1];
      }
    }
  });
  image = std::move(out);
  return Status::Ok();
}

Status GaussianBlur(Image& image, int32_t fuzziness, const OpContext& ctx) {
  if (Status s = RequireRange(fuzziness, 0, 255, "Fuzziness"); !s) return s;
  if (fuzziness == 0) return Status::Ok();
  // A direct kernel up to a radius of 30 pixels; beyond, box passes cost the same at any size.
  if (fuzziness <= 10) return ConvolveSeparable(image, GaussianKernel(fuzziness), ctx);
  // Fuzziness is 11..255 here and serves directly as the standard deviation, as it does for the
  // direct kernel.
  return GaussianByBoxes(image, fuzziness, ctx);
}

Status Halftones(Image& image, int32_t cellSize, double contrast, const OpContext& ctx) {
  if (cellSize < 1) return Status::Fail("Size of halftone cell " + std::to_string(cellSize) + " is below 1");
  if (Status s = RequireFinite(contrast, "Contrasting level"); !s) return s;
  const int n = image.channels(), colours = ColourChannels(image);
  const uint32_t w = image.width();
  const double cell = cellSize;
  // Contrast times cell size. Large values make the dot edge a hard step between ink and paper;
  // small values make a soft ramp.
  const double steepness = Saturate(contrast, 1e6) * cell;
  ForEachBand(image.height(), image.stride() * 2, ctx, [&](uint32_t first, uint32_t end) {
    for (uint32_t y = first; y < end; ++y) {
      uint8_t* p = image.row(y);
      // Position of the pixel centre inside its cell, from -0.5 to 0.5. For example, a cell of 4
      // with y % 4 = 0 gives 0.125 - 0.5 = -0.375.
      const double fy = (y % cellSize + 0.5) / cell - 0.5;
      for (uint32_t x = 0; x < w; ++x, p += n) {
        const double fx = (x % cellSize + 0.5) / cell - 0.5;
        // The share of the cell nearer its centre than this point: a dot of ink grows from the
        // centre as the sample darkens.
        const double order = std::min(1.0, kPi * (fx * fx + fy * fy));
        for (int c = 0; c < colours; ++c) {
          // Darkness minus the pixel's order, centred on 0.5, so a pixel is half inked exactly
          // where darkness equals its order. With cell 4, contrast 1 and a corner pixel, order is
          // π × 0.28125 ≈ 0.884. Sample 128 (darkness ≈ 0.498) then gives (0.498 - 0.884) × 4 +
          // 0.5 < 0, so no ink and the pixel turns white.
          const double ink = std::clamp((1.0 - p[c] / 255.0 - order) * steepness + 0.5, 0.0, 1.0);
          p[c] = ClampByte(255.0 * (1.0 - ink));
        }
      }
    }
  });
  image.metadata.palette.clear();
  return Status::Ok();
}

Status Mosaic(Image& image, int32_t tileSize, bool noColourInterpretation, const OpContext& ctx) {
  if (tileSize < 1) return Status::Fail("Tile size " + std::to_string(tileSize) + " is below 1");
  // With tiles one pixel wide, every tile is its own pixel and nothing changes.
  if (tileSize == 1) return Status::Ok();
  const uint32_t w = image.width(), h = image.height();
  const uint32_t tile = static_cast<uint32_t>(tileSize);
  // Rounded-up tile row count. For example, h = 10 and tile 4 give three rows, the last two pixels
  // high.
  const uint32_t tileRows = static_cast<uint32_t>((uint64_t{h} + tile - 1) / tile);
  const int n = image.channels(), colours = ColourChannels(image);
  // Bands run over tile rows, not pixel rows, so each band owns whole tiles.
  ForEachBand(tileRows, image.stride() * std::min(tile, h), ctx, [&](uint32_t first, uint32_t end) {
    for (uint32_t ty = first; ty < end; ++ty) {
      // The last row of tiles is clipped at h; the sum is taken in 64 bits so y0 + tile cannot
      // wrap.
      const uint32_t y0 = ty * tile, y1 = static_cast<uint32_t>(std::min<uint64_t>(h, uint64_t{y0} + tile));
      for (uint64_t x0 = 0; x0 < w; x0 += tile) {
        const uint32_t x1 = static_cast<uint32_t>(std::min<uint64_t>(w, x0 + tile));
        uint8_t colour[4] = {};
        if (noColourInterpretation) {
          // The tile's centre pixel, rounding down; rows 8..11 give row 9. All n bytes are copied,
          // but only the colour bytes are written back below.
          std::memcpy(colour, image.row((y0 + y1 - 1) / 2) + size_t{(static_cast<uint32_t>(x0) + x1 - 1) / 2} * n, n);
        } else {
          uint64_t sum[4] = {};
          for (uint32_t y = y0; y < y1; ++y) {
            const uint8_t* p = image.row(y) + x0 * n;
            for (uint32_t x = static_cast<uint32_t>(x0); x < x1; ++x, p += n)
              for (int c = 0; c < colours; ++c) sum[c] += p[c];
          }
          const uint64_t count = uint64_t{y1 - y0} * (x1 - x0);
          // Adding count / 2 rounds the mean to nearest. For example, sum 10 over 4 pixels gives
          // 12 / 4 = 3.
          for (int c = 0; c < colours; ++c) colour[c] = static_cast<uint8_t>((sum[c] + count / 2) / count);
        }
        for (uint32_t y = y0; y < y1; ++y) {
          uint8_t* p = image.row(y) + x0 * n;
          // Only colour bytes are written, so each pixel keeps its own alpha.
          for (uint32_t x = static_cast<uint32_t>(x0); x < x1; ++x, p += n) std::memcpy(p, colour, colours);
        }
      }
    }
  });
  image.metadata.palette.clear();
  return Status::Ok();
}

Status MotionBlur(Image& image, double angle, int32_t amount, const OpContext& ctx) {
  if (Status s = RequireFinite(angle, "Angle"); !s) return s;
  if (Status s = RequireRange(amount, 0, 255, "Amount of intensity"); !s) return s;
  // An amount of 0 or 1 would take a single sample at the pixel itself.
  if (amount <= 1) return Status::Ok();
  auto copy = CopyOf(image, ctx);
  if (!copy) return copy.status();
  // Y is negated because screen y grows downward, so angles run counter-clockwise as seen on
  // screen.
  const double dx = std::cos(angle * kPi / 180), dy = -std::sin(angle * kPi / 180);
  const float weight = 1.0f / static_cast<float>(amount);
  AverageSamples(image, *copy, [&](uint32_t x, uint32_t y, const auto& add) {
    for (int i = 0; i < amount; ++i) {
      // Samples are centred on the pixel. Amount 5 gives t = -2..2, and amount 4 gives -1.5, -0.5,
      // 0.5 and 1.5.
      const double t = i - (amount - 1) / 2.0;
      add(x + t * dx, y + t * dy, weight);
    }
    return amount;
  }, ctx);
  image = std::move(copy.value());
  return Status::Ok();
}

Status RadialBlur(Image& image, double displacement, const OpContext& ctx) {
  if (Status s = RequireFinite(displacement, "Displacement level"); !s) return s;
  // Displacement 0..100 maps to an arc of 0 to 30 degrees, in radians.
  const double arc = std::clamp(displacement, 0.0, 100.0) / 100.0 * (30.0 * kPi / 180.0);
  if (arc == 0) return Status::Ok();
  auto copy = CopyOf(image, ctx);
  if (!copy) return copy.status();
  // Centre of the pixel grid; a width of 5 gives 2.
  const double cx = (image.width() - 1) / 2.0, cy = (image.height() - 1) / 2.0;
  AverageSamples(image, *copy, [&](uint32_t x, uint32_t y, const auto& add) {
    const double dx = x - cx, dy = y - cy;
    const double length = std::hypot(dx, dy) * arc;  // pixels along the arc
    // Roughly one sample per pixel of arc, from 1 to kMaxSamples. At radius 100 and full
    // displacement, the arc is 52.4 pixels, giving 53 samples.
    const int count = std::clamp(static_cast<int>(std::ceil(length)), 1, kMaxSamples);
    for (int i = 0; i < count; ++i) {
      // Angles spread evenly from -arc/2 to +arc/2, so the blur is symmetric about the pixel.
      const double phi = count == 1 ? 0 : arc * (static_cast<double>(i) / (count - 1) - 0.5);
      const double c = std::cos(phi), s = std::sin(phi);
      // Turns (dx, dy) by phi about the centre.
      add(cx + c * dx - s * dy, cy + s * dx + c * dy, 1.0f / static_cast<float>(count));
    }
    return count;
  }, ctx);
  image = std::move(copy.value());
  return Status::Ok();
}

Status Relief(Image& image, double angle, double brightness, double evening, const OpContext& ctx) {
  if (Status s = RequireFinite(angle, "Angle"); !s) return s;
  if (Status s = RequireFinite(brightness, "Brightness"); !s) return s;
  if (Status s = RequireFinite(evening, "Evening-out relief map value"); !s) return s;
  // Evening-out, clamped to 0..16, lowers the strength linearly: 8 halves it and 16 cancels the
  // effect.
  const float strength = static_cast<float>(Saturate(brightness, 1e6) * (1.0 - std::clamp(evening, 0.0, 16.0) / 16.0));
  if (strength == 0) return Status::Ok();
  const std::vector<float> luma = LumaPlane(image, ctx);
  const float cosA = static_cast<float>(std::cos(angle * kPi / 180)), sinA = static_cast<float>(std::sin(angle * kPi / 180));
  const uint32_t w = image.width(), h = image.height();
  const int n = image.channels(), colours = ColourChannels(image);
  ForEachBand(h, size_t{w} * 12, ctx, [&](uint32_t first, uint32_t end) {
    for (uint32_t y = first; y < end; ++y) {
      uint8_t* p = image.row(y);
      for (uint32_t x = 0; x < w; ++x, p += n) {
        // Unlike Emboss, the luma slope is added to every colour channel, so hues are kept.
        const float add = strength * SlopeAt(luma, w, h, x, y, cosA, sinA);
        for (int c = 0; c < colours; ++c) p[c] = ClampByte(static_cast<double>(p[c] + add));
      }
    }
  });
  image.metadata.palette.clear();
  return Status::Ok();
}

Status Texturize(Image& image, double angle, double brightness, int32_t textureType, const OpContext& ctx) {
  if (Status s = RequireFinite(angle, "Angle of light"); !s) return s;
  if (Status s = RequireFinite(brightness, "Brightness"); !s) return s;
  if (Status s = RequireRange(textureType, 0, 5, "Type of embossing texture"); !s) return s;
  const uint32_t w = image.width(), h = image.height();
  // The whole texture is filled before shading because SlopeAt reads neighbours from rows outside
  // the current band.
  std::vector<float> texture(size_t{w} * h);
  ForEachBand(h, size_t{w} * 8, ctx, [&](uint32_t first, uint32_t end) {
    for (uint32_t y = first; y < end; ++y)
      for (uint32_t x = 0; x < w; ++x) texture[size_t{y} * w + x] = TextureHeight(textureType, x, y);
  });
  const float cosA = static_cast<float>(std::cos(angle * kPi / 180)), sinA = static_cast<float>(std::sin(angle * kPi / 180));
  const float strength = static_cast<float>(Saturate(brightness, 1e6));
  const int n = image.channels(), colours = ColourChannels(image);
  ForEachBand(h, size_t{w} * 12, ctx, [&](uint32_t first, uint32_t end) {
    for (uint32_t y = first; y < end; ++y) {
      uint8_t* p = image.row(y);
      for (uint32_t x = 0; x < w; ++x, p += n) {
        // Texture heights span only 0..16, so slopes are small until scaled by strength.
        const float add = strength * SlopeAt(texture, w, h, x, y, cosA, sinA);
        for (int c = 0; c < colours; ++c) p[c] = ClampByte(static_cast<double>(p[c] + add));
      }
    }
  });
  image.metadata.palette.clear();
  return Status::Ok();
}

Status TraceContours(Image& image, uint8_t level, uint8_t threshold, bool intensity, const OpContext& ctx) {
  const bool alpha = HasAlpha(image.layout());
  // Intensity mode, or an image with no colour channels, yields one grey plane.
  const bool grey = intensity || image.channels() <= 2;
  const PixelLayout layout = grey ? (alpha ? PixelLayout::kGrayAlpha : PixelLayout::kGray) : image.layout();
  auto made = NewImageLike(image, image.width(), image.height(), layout, ctx);
  if (!made) return made.status();
  Image out = std::move(made.value());
  const uint32_t w = image.width(), h = image.height();
  const int n = image.channels(), m = out.channels();
  const int planes = grey ? 1 : 3;
  // value(x, y, c): the luma (c = 0) in intensity mode, else the channel sample.
  auto value = [&](uint32_t x, uint32_t y, int c) -> int {
    const uint8_t* p = image.row(y) + size_t{x} * n;
    if (grey && n >= 3) return Luma(p[0], p[1], p[2]);
    return p[c];
  };
  ForEachBand(h, size_t{w} * n * 5, ctx, [&](uint32_t first, uint32_t end) {
    for (uint32_t y = first; y < end; ++y) {
      uint8_t* o = out.row(y);
      for (uint32_t x = 0; x < w; ++x, o += m) {
        for (int c = 0; c < planes; ++c) {
          const int v = value(x, y, c);
          bool contour = false;
          // A pixel is on a contour when it is at or above the level and a 4-neighbour is below it
          // by at least the threshold. With level 128 and threshold 10, v = 140 next to 120
          // qualifies.
          if (v >= level) {
            const int64_t near[4][2] = {{x - 1LL, y}, {x + 1LL, y}, {x, y - 1LL}, {x, y + 1LL}};
            for (const auto& q : near) {
              // Neighbours outside the image are skipped, so the image border alone never makes a
              // contour.
              if (q[0] < 0 || q[1] < 0 || q[0] >= w || q[1] >= h) continue;
              const int u = value(static_cast<uint32_t>(q[0]), static_cast<uint32_t>(q[1]), c);
              if (u < level && v - u >= threshold) contour = true;
            }
          }
          // Contours are black on white.
          o[c] = contour ? 0 : 255;
        }
        if (alpha) o[m - 1] = image.row(y)[size_t{x} * n + n - 1];
      }
    }
  });
  image = std::move(out);
  return Status::Ok();
}

Status ZoomBlur(Image& image, double intensity, const OpContext& ctx) {
  if (Status s = RequireFinite(intensity, "Blur intensity"); !s) return s;
  // Intensity 0..100 maps to a reach of 0 to half the way toward the centre.
  const double reach = std::clamp(intensity, 0.0, 100.0) / 100.0 * 0.5;
  if (reach == 0) return Status::Ok();
  auto copy = CopyOf(image, ctx);
  if (!copy) return copy.status();
  const double cx = (image.width() - 1) / 2.0, cy = (image.height() - 1) / 2.0;
  AverageSamples(image, *copy, [&](uint32_t x, uint32_t y, const auto& add) {
    const double dx = x - cx, dy = y - cy;
    const double length = std::hypot(dx, dy) * reach;
    const int count = std::clamp(static_cast<int>(std::ceil(length)), 1, kMaxSamples);
    for (int i = 0; i < count; ++i) {
      // Scale runs from 1 down to 1 - reach. With reach 0.5 and 3 samples it takes 1, 0.75 and
      // 0.5: at the pixel, a quarter of the way in, and halfway to the centre.
      const double scale = 1.0 - reach * (count == 1 ? 0.0 : static_cast<double>(i) / (count - 1));
      add(cx + dx * scale, cy + dy * scale, 1.0f / static_cast<float>(count));
    }
    return count;
  }, ctx);
  image = std::move(copy.value());
  return Status::Ok();
}

}  // namespace braxel::imaging::ops

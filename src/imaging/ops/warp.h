// SPDX-License-Identifier: GPL-3.0-or-later
// The reverse-mapping warper: every output pixel is sampled from the source position a mapping
// gives, by nearest neighbour, bilinear or bicubic (Catmull-Rom) interpolation. Pixel centres are
// at whole coordinates. Taps outside the source take a background pixel, or repeat the edge.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>

#include "imaging/ops/support.h"

namespace braxel::imaging::ops {

enum class Sampling { kNearest, kBilinear, kBicubic };

class Sampler {
 public:
  // With `background` null, taps outside the image repeat the nearest edge pixel.
  Sampler(const Image& source, const uint8_t* background)
      : data_(source.data()), width_(source.width()), height_(source.height()), n_(source.channels()),
        stride_(source.stride()), background_(background) {}

  int channels() const { return n_; }

  // The pixel at whole coordinates (x, y), which may lie outside.
  const uint8_t* Tap(int64_t x, int64_t y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
      if (background_) return background_;
      x = std::clamp<int64_t>(x, 0, width_ - 1);
      y = std::clamp<int64_t>(y, 0, height_ - 1);
    }
    return data_ + static_cast<size_t>(y) * stride_ + static_cast<size_t>(x) * n_;
  }

  void Nearest(double u, double v, uint8_t* out) const {
    std::memcpy(out, Tap(Floor(u + 0.5), Floor(v + 0.5)), n_);
  }

  // Adds the weighted bilinear sample at (u, v) to acc[0..channels).
  void AddBilinear(double u, double v, float weight, float* acc) const {
    Tame(u, v);
    const int64_t x = Floor(u), y = Floor(v);
    const float fx = static_cast<float>(u - static_cast<double>(x)), fy = static_cast<float>(v - static_cast<double>(y));
    const float w00 = (1 - fx) * (1 - fy) * weight, w10 = fx * (1 - fy) * weight;
    const float w01 = (1 - fx) * fy * weight, w11 = fx * fy * weight;
    const uint8_t *p00, *p10, *p01, *p11;
    if (x >= 0 && y >= 0 && x + 1 < width_ && y + 1 < height_) {
      p00 = data_ + static_cast<size_t>(y) * stride_ + static_cast<size_t>(x) * n_;
      p10 = p00 + n_;
      p01 = p00 + stride_;
      p11 = p01 + n_;
    } else {
      p00 = Tap(x, y), p10 = Tap(x + 1, y), p01 = Tap(x, y + 1), p11 = Tap(x + 1, y + 1);
    }
    for (int c = 0; c < n_; ++c) acc[c] += w00 * p00[c] + w10 * p10[c] + w01 * p01[c] + w11 * p11[c];
  }

  void Bilinear(double u, double v, uint8_t* out) const {
    float acc[4] = {0, 0, 0, 0};
    AddBilinear(u, v, 1.0f, acc);
    for (int c = 0; c < n_; ++c) out[c] = static_cast<uint8_t>(std::clamp(acc[c] + 0.5f, 0.0f, 255.0f));
  }

  void Bicubic(double u, double v, uint8_t* out) const {
    Tame(u, v);
    const int64_t x = Floor(u), y = Floor(v);
    float wx[4], wy[4];
    CubicWeights(static_cast<float>(u - static_cast<double>(x)), wx);
    CubicWeights(static_cast<float>(v - static_cast<double>(y)), wy);
    float acc[4] = {0, 0, 0, 0};
    for (int j = 0; j < 4; ++j) {
      float row[4] = {0, 0, 0, 0};
      for (int i = 0; i < 4; ++i) {
        const uint8_t* p = Tap(x - 1 + i, y - 1 + j);
        for (int c = 0; c < n_; ++c) row[c] += wx[i] * p[c];
      }
      for (int c = 0; c < n_; ++c) acc[c] += wy[j] * row[c];
    }
    for (int c = 0; c < n_; ++c) out[c] = static_cast<uint8_t>(std::clamp(acc[c] + 0.5f, 0.0f, 255.0f));
  }

  void Sample(Sampling sampling, double u, double v, uint8_t* out) const {
    switch (sampling) {
      case Sampling::kNearest: Nearest(u, v, out); break;
      case Sampling::kBilinear: Bilinear(u, v, out); break;
      case Sampling::kBicubic: Bicubic(u, v, out); break;
    }
  }

  // Catmull-Rom weights of the four taps around a fraction t (0 <= t < 1).
  static void CubicWeights(float t, float* w) {
    const float t2 = t * t, t3 = t2 * t;
    w[0] = 0.5f * (-t3 + 2 * t2 - t);
    w[1] = 0.5f * (3 * t3 - 5 * t2 + 2);
    w[2] = 0.5f * (-3 * t3 + 4 * t2 + t);
    w[3] = 0.5f * (t3 - t2);
  }

 private:
  // Coordinates far outside (or not numbers) become a position just outside the image, so the
  // interpolation weights stay finite.
  static void Tame(double& u, double& v) {
    if (!(u > -1e9 && u < 1e9)) u = -2;
    if (!(v > -1e9 && v < 1e9)) v = -2;
  }
  static int64_t Floor(double value) {
    if (!(value > -1e9 && value < 1e9)) return -2;
    return static_cast<int64_t>(std::floor(value));
  }

  const uint8_t* data_;
  int64_t width_, height_;
  int n_;
  size_t stride_;
  const uint8_t* background_;
};

// Fills `out` (already allocated, the layout of `source`) with samples at map(x, y, u, v), the
// source position (u, v) of each output pixel (x, y). `background` is a pixel in the layout, or
// null to repeat the edges.
template <typename Map>
void Warp(const Image& source, Image& out, const Map& map, Sampling sampling, const uint8_t* background,
          const OpContext& ctx) {
  const Sampler sampler(source, background);
  const int n = out.channels();
  const uint32_t width = out.width();
  const uint64_t cost = out.stride() * (sampling == Sampling::kBicubic ? 16 : 4);
  ForEachBand(out.height(), cost, ctx, [&](uint32_t first, uint32_t end) {
    for (uint32_t y = first; y < end; ++y) {
      uint8_t* o = out.row(y);
      for (uint32_t x = 0; x < width; ++x, o += n) {
        double u, v;
        map(static_cast<double>(x), static_cast<double>(y), u, v);
        sampler.Sample(sampling, u, v, o);
      }
    }
  });
}

// An affine mapping: output pixel (x, y) samples the source at (u0 + x ux + y uy, v0 + x vx + y vy).
struct Affine {
  double u0, ux, uy, v0, vx, vy;
};

// Bilinear samples along an affine mapping, stepping the source position along each row and
// weighting in 1/256ths; taps outside take `background` (a pixel in the layout).
void WarpAffineBilinear(const Image& source, Image& out, const Affine& map, const uint8_t* background,
                        const OpContext& ctx);

}  // namespace braxel::imaging::ops

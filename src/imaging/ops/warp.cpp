// SPDX-License-Identifier: GPL-3.0-or-later
// The affine bilinear warper: whole-number weights inside the source, the general sampler at its edges.
#include "imaging/ops/warp.h"

namespace braxel::imaging::ops {
namespace {

// Fills output rows first to end for a source with N channels, so each pixel sits N bytes after
// the previous one and the inner channel loop has a fixed count.
template <int N>
void AffineRows(const Image& source, Image& out, const Affine map, const uint8_t* background, uint32_t first,
                uint32_t end) {  // `map` by value: stores of samples cannot change it
  const Sampler sampler(source, background);
  const uint8_t* data = source.data();
  const size_t stride = source.stride();
  // Positions whose four taps all lie inside take the whole-number path.
  const double lastX = static_cast<double>(source.width()) - 1, lastY = static_cast<double>(source.height()) - 1;
  const uint32_t width = out.width();
  for (uint32_t y = first; y < end; ++y) {
    uint8_t* o = out.row(y);
    for (uint32_t x = 0; x < width; ++x, o += N) {
      const double u = map.u0 + x * map.ux + y * map.uy;
      const double v = map.v0 + x * map.vx + y * map.vy;
      // Strict "<" against width - 1 and height - 1 keeps ix + 1 and iy + 1 inside, so all four
      // taps p, p + N, q and q + N are real pixels. A negative or NaN position fails the test and
      // goes to the sampler.
      if (u >= 0 && v >= 0 && u < lastX && v < lastY) {
        const auto ix = static_cast<uint32_t>(u), iy = static_cast<uint32_t>(v);
        // Fractions in 1/256ths, 0 to 255: u = 10.75 gives ix = 10 and fx = 192.
        const auto fx = static_cast<uint32_t>((u - ix) * 256.0), fy = static_cast<uint32_t>((v - iy) * 256.0);
        const uint8_t* p = data + size_t{iy} * stride + size_t{ix} * N;
        const uint8_t* q = p + stride;
        for (int c = 0; c < N; ++c) {
          const uint32_t top = p[c] * (256 - fx) + p[c + N] * fx;
          const uint32_t bottom = q[c] * (256 - fx) + q[c + N] * fx;
          // top and bottom carry a factor of 256, so this sum carries 65536. Adding 32768 rounds
          // before the shift. Taps 100 and 200 at fx = 128 give top = 38400 (150 × 256), and the
          // result is 150.
          o[c] = static_cast<uint8_t>((top * (256 - fy) + bottom * fy + 32768) >> 16);
        }
      } else {
        // Positions near or past an edge use the float sampler, whose Tap supplies the background
        // pixel or repeats the edge.
        sampler.Bilinear(u, v, o);
      }
    }
  }
}

}  // namespace

void WarpAffineBilinear(const Image& source, Image& out, const Affine& map, const uint8_t* background,
                        const OpContext& ctx) {
  // The band cost counts four taps per output byte. One to three channels each get their own
  // instantiation, and any other count takes the four-channel path.
  ForEachBand(out.height(), out.stride() * 4, ctx, [&](uint32_t first, uint32_t end) {
    switch (source.channels()) {
      case 1: AffineRows<1>(source, out, map, background, first, end); break;
      case 2: AffineRows<2>(source, out, map, background, first, end); break;
      case 3: AffineRows<3>(source, out, map, background, first, end); break;
      default: AffineRows<4>(source, out, map, background, first, end); break;
    }
  });
}

}  // namespace braxel::imaging::ops

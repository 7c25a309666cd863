// SPDX-License-Identifier: GPL-3.0-or-later
// What the operation engines share: row bands over threads, colour numbers, layout changes,
// output images checked against the limits, and a position-keyed random generator.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "imaging/ops/operations.h"

// Marks a hot loop function to be compiled twice, for AVX2 and for the baseline processor; the
// loader picks the version the machine runs. Write such loops plainly for the vectoriser.
// ThreadSanitizer cannot run the loader's choice (it calls instrumented code before the sanitizer
// has started), so its builds keep the baseline version.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define BRAXEL_VECTORISE __attribute__((target_clones("avx2", "default")))
#else
#define BRAXEL_VECTORISE
#endif

namespace braxel::imaging::ops {

// Threads an operation may use.
unsigned ThreadCount(const OpContext& ctx);

// Calls band(first, end) for consecutive bands of rows covering [0, rows), on up to
// ThreadCount(ctx) threads (the caller's thread takes the first band). `samplesPerRow`, the work
// of one row, keeps small jobs on one thread. Bands must write disjoint rows.
void ForEachBand(uint32_t rows, uint64_t samplesPerRow, const OpContext& ctx,
                 const std::function<void(uint32_t first, uint32_t end)>& band);

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool IsGrey() const { return r == g && g == b; }
};

// The colour of a colour number (red + 256 x green + 65536 x blue); fails outside 0..0xFFFFFF.
Result<Rgb> ColourFromNumber(int32_t number, const char* what);

// Turns grey into RGB and grey+alpha into RGBA (a new buffer); colour images are left alone.
void PromoteToColour(Image& image);

// The background pixel for `layout` (opaque), in `out` (4 bytes).
void BackgroundPixel(const Rgb& colour, PixelLayout layout, uint8_t* out);

// Checks a width x height result of `channels` samples against the limits, including the rule
// that an output may only exceed Limits::maxOperationPixels when its input was as large.
Status CheckOutputSize(uint64_t width, uint64_t height, int channels, const Image& input, const OpContext& ctx);

// A new zero-filled image with the metadata of `like` (palette dropped), after CheckOutputSize.
Result<Image> NewImageLike(const Image& like, uint64_t width, uint64_t height, PixelLayout layout,
                           const OpContext& ctx);

// Calls pixel(p) for the samples p of every pixel, over bands of rows (`n` samples per pixel).
template <typename PixelFn>
void ForEachPixel(Image& image, const OpContext& ctx, PixelFn pixel) {
  const size_t n = static_cast<size_t>(image.channels());
  const uint32_t width = image.width();
  ForEachBand(image.height(), image.stride(), ctx, [&](uint32_t first, uint32_t end) {
    for (uint32_t y = first; y < end; ++y) {
      uint8_t* p = image.row(y);
      for (uint32_t x = 0; x < width; ++x, p += n) pixel(p);
    }
  });
}

// Row helpers of the neighbourhood engines. A row index clamped into the image (edges repeat):
inline uint32_t ClampRow(int64_t y, uint32_t height) {
  return static_cast<uint32_t>(y < 0 ? 0 : y >= int64_t{height} ? int64_t{height} - 1 : y);
}
// Row `y` into `out` with `before` pixels repeated on the left and `after` on the right.
void PaddedRow(const Image& image, uint32_t y, uint32_t before, uint32_t after, uint8_t* out);
// Puts the alpha samples of rows [first, end) of `from` back into `to` (same size and layout);
// nothing for layouts without alpha.
void RestoreAlpha(const Image& from, Image& to, uint32_t first, uint32_t end);

// Failure helpers with messages naming the parameter.
Status RequireFinite(double value, const char* what);
Status RequireRange(int64_t value, int64_t low, int64_t high, const char* what);

inline uint8_t ClampByte(int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }
// Rounded and clamped; not-a-number gives 0.
inline uint8_t ClampByte(double v) {
  if (!(v > 0)) return 0;
  return v >= 255 ? 255 : static_cast<uint8_t>(static_cast<int>(v + 0.5));
}

// A real parameter brought into [-limit, limit]: beyond, results saturate all the same, and the
// value then fits the float arithmetic of the pixel loops.
inline double Saturate(double value, double limit) { return value < -limit ? -limit : value > limit ? limit : value; }

// Random bits keyed by (x, y, stream): the same position always gives the same number.
inline uint64_t PositionRandom(uint64_t x, uint64_t y, uint64_t stream) {
  uint64_t z = (x * 0x9E3779B97F4A7C15ull) ^ (y * 0xC2B2AE3D27D4EB4Full) ^ (stream * 0x165667B19E3779F9ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Multiplies the colour samples by alpha (before interpolating) and divides them again after.
void PremultiplyAlpha(Image& image, const OpContext& ctx);
void UnpremultiplyAlpha(Image& image, const OpContext& ctx);

constexpr double kPi = 3.14159265358979323846;

}  // namespace braxel::imaging::ops

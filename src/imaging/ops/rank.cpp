// SPDX-License-Identifier: GPL-3.0-or-later
// Median, minimum, maximum and conditional dilation and erosion.
#include "imaging/ops/rank.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "imaging/ops/row_kernels.h"

namespace braxel::imaging::ops {
namespace {

inline uint8_t Min(uint8_t a, uint8_t b) { return a < b ? a : b; }
inline uint8_t Max(uint8_t a, uint8_t b) { return a > b ? a : b; }

// Builds the rows y-1, y and y+1 (clamped, so the top and bottom rows repeat), each padded by one
// repeated pixel on either side, and lets MedianOfNineRow take the 3 x 3 median of every sample
// across the whole stride; the caller restores alpha afterwards.
void Median3x3Rows(const Image& image, Image& out, uint32_t first, uint32_t end) {
  const size_t n = static_cast<size_t>(image.channels());
  const size_t stride = image.stride();
  const size_t padded = stride + 2 * n;
  const uint32_t height = image.height();
  std::vector<uint8_t> rows(3 * padded), scratch(3 * padded);
  for (uint32_t y = first; y < end; ++y) {
    for (int k = 0; k < 3; ++k) PaddedRow(image, ClampRow(int64_t{y} + k - 1, height), 1, 1, rows.data() + k * padded);
    MedianOfNineRow(rows.data(), rows.data() + padded, rows.data() + 2 * padded, n, stride, scratch.data(),
                    scratch.data() + padded, scratch.data() + 2 * padded, out.row(y));
  }
}

// Median over larger squares: a histogram per channel that slides along the row.
void MedianRows(const Image& image, Image& out, int size, uint32_t first, uint32_t end) {
  const int n = image.channels();
  // The alpha sample is skipped here; MedianSquare restores it from the source.
  const int colours = HasAlpha(image.layout()) ? n - 1 : n;
  const uint32_t width = image.width(), height = image.height();
  const uint32_t r = static_cast<uint32_t>(size / 2);
  const size_t padded = image.stride() + 2 * size_t(r) * n;
  // The median is the sample with at most `half` samples strictly below it; for size 5 the window
  // has 25 samples and half is 12, so the 13th smallest wins.
  const int half = size * size / 2;
  std::vector<uint8_t> rows(size * padded);
  for (uint32_t y = first; y < end; ++y) {
    for (int k = 0; k < size; ++k)
      PaddedRow(image, ClampRow(int64_t{y} + k - r, height), r, r, rows.data() + k * padded);
    uint8_t* o = out.row(y);
    for (int c = 0; c < colours; ++c) {
      std::array<int, 256> hist{};
      for (int k = 0; k < size; ++k)
        for (int i = 0; i < size; ++i) ++hist[rows[k * padded + size_t(i) * n + c]];
      // `below` always counts the window's samples strictly less than `med`; this first scan finds
      // the smallest value whose count pushes past `half`.
      int med = 0, below = 0;
      while (below + hist[med] <= half) below += hist[med++];
      // The loop breaks before sliding past the last pixel, so `x + size` never reads beyond the
      // padded row of width + 2r pixels.
      for (uint32_t x = 0;; ++x) {
        o[size_t{x} * n + c] = static_cast<uint8_t>(med);
        if (x + 1 == width) break;
        // Slides one pixel right: the leftmost column leaves, the column just past the window
        // enters, and `below` is updated only for samples under the current median.
        for (int k = 0; k < size; ++k) {
          const uint8_t gone = rows[k * padded + size_t{x} * n + c];
          const uint8_t come = rows[k * padded + (size_t{x} + size) * n + c];
          --hist[gone];
          below -= gone < med;
          ++hist[come];
          below += come < med;
        }
        while (below > half) below -= hist[--med];
        while (below + hist[med] <= half) below += hist[med++];
      }
    }
  }
}

// Van Herk / Gil-Werman: the extreme of every window of `size` along a line of `length` outputs
// read from `in` (length + size - 1 values), in three comparisons per value whatever the size.
template <bool kMax>
void SlidingExtreme(const uint8_t* in, size_t length, size_t size, uint8_t* forward, uint8_t* backward, uint8_t* out) {
  // Forward holds running extremes that restart at every multiple of `size`, and backward holds
  // them running right to left and restarting at each block end; a window starting at x spans at
  // most two blocks, so backward[x] and forward[x + size - 1] cover it. For size 3 and x = 1,
  // backward[1] covers in[1..2] and forward[3] covers in[3].
  const size_t total = length + size - 1;
  auto pick = [](uint8_t a, uint8_t b) { return kMax ? Max(a, b) : Min(a, b); };
  for (size_t i = 0; i < total; ++i) forward[i] = (i % size == 0) ? in[i] : pick(forward[i - 1], in[i]);
  // The last index also restarts, because the final block may be shorter than `size`.
  for (size_t i = total; i-- > 0;)
    backward[i] = (i % size == size - 1 || i == total - 1) ? in[i] : pick(backward[i + 1], in[i]);
  for (size_t x = 0; x < length; ++x) out[x] = pick(backward[x], forward[x + size - 1]);
}

template <bool kMax>
void MinMaxImpl(const Image& image, Image& across, Image& out, int size, const OpContext& ctx) {
  const int n = image.channels();
  const uint32_t width = image.width(), height = image.height();
  const size_t stride = image.stride();
  // For an even size the window reaches one pixel further after the pixel than before it; size 4
  // gives before 1 and after 2.
  const uint32_t before = static_cast<uint32_t>((size - 1) / 2), after = static_cast<uint32_t>(size / 2);
  // Along the rows, one channel at a time.
  ForEachBand(height, stride * 3, ctx, [&](uint32_t first, uint32_t end) {
    const size_t total = width + size_t(size) - 1;
    std::vector<uint8_t> padded(total * n), line(total), forward(total), backward(total), result(width);
    for (uint32_t y = first; y < end; ++y) {
      PaddedRow(image, y, before, after, padded.data());
      uint8_t* o = across.row(y);
      for (int c = 0; c < n; ++c) {
        for (size_t i = 0; i < total; ++i) line[i] = padded[i * n + c];
        SlidingExtreme<kMax>(line.data(), width, size, forward.data(), backward.data(), result.data());
        for (uint32_t x = 0; x < width; ++x) o[size_t{x} * n + c] = result[x];
      }
    }
  });
  // Down the columns, whole rows at a time.
  ForEachBand(height, stride * 3, ctx, [&](uint32_t first, uint32_t end) {
    const size_t window = static_cast<size_t>(size);
    const size_t count = end - first, total = count + window - 1;
    std::vector<uint8_t> forward(total * stride), backward(total * stride);
    // Window index i stands for source row first + i - before, clamped so the edge rows repeat.
    auto source = [&](size_t i) { return across.row(ClampRow(int64_t{first} + int64_t(i) - before, height)); };
    for (size_t i = 0; i < total; ++i) {
      uint8_t* f = forward.data() + i * stride;
      const uint8_t* s = source(i);
      if (i % window == 0) {
        std::memcpy(f, s, stride);
      } else {
        const uint8_t* p = f - stride;
        for (size_t j = 0; j < stride; ++j) f[j] = kMax ? Max(p[j], s[j]) : Min(p[j], s[j]);
      }
    }
    for (size_t i = total; i-- > 0;) {
      uint8_t* b = backward.data() + i * stride;
      const uint8_t* s = source(i);
      if (i % window == window - 1 || i == total - 1) {
        std::memcpy(b, s, stride);
      } else {
        const uint8_t* p = b + stride;
        for (size_t j = 0; j < stride; ++j) b[j] = kMax ? Max(p[j], s[j]) : Min(p[j], s[j]);
      }
    }
    // Output row first + i combines the rows first + i - before through first + i + after.
    for (size_t i = 0; i < count; ++i) {
      const uint8_t* b = backward.data() + i * stride;
      const uint8_t* f = forward.data() + (i + window - 1) * stride;
      uint8_t* o = out.row(first + static_cast<uint32_t>(i));
      for (size_t j = 0; j < stride; ++j) o[j] = kMax ? Max(b[j], f[j]) : Min(b[j], f[j]);
    }
    // Both passes also ran over the alpha samples, so the source alpha is put back.
    RestoreAlpha(image, out, first, end);
  });
}

}  // namespace

Status MedianSquare(Image& image, int size, const OpContext& ctx) {
  auto made = NewImageLike(image, image.width(), image.height(), image.layout(), ctx);
  if (!made) return made.status();
  Image out = std::move(made.value());
  ForEachBand(image.height(), image.stride() * size * 2, ctx, [&](uint32_t first, uint32_t end) {
    if (size == 3) Median3x3Rows(image, out, first, end);
    else MedianRows(image, out, size, first, end);
    RestoreAlpha(image, out, first, end);
  });
  // The image is replaced only after the work is done; an allocation failure above leaves it as it
  // was.
  image = std::move(out);
  return Status::Ok();
}

Status MinMaxSquare(Image& image, int size, bool maximum, const OpContext& ctx) {
  // A window of one pixel is its own extreme, so sizes 1 and below change nothing.
  if (size <= 1) return Status::Ok();
  // Both buffers are allocated before any work starts, so a failure leaves the image untouched.
  auto across = NewImageLike(image, image.width(), image.height(), image.layout(), ctx);
  if (!across) return across.status();
  auto made = NewImageLike(image, image.width(), image.height(), image.layout(), ctx);
  if (!made) return made.status();
  Image out = std::move(made.value());
  if (maximum) MinMaxImpl<true>(image, *across, out, size, ctx);
  else MinMaxImpl<false>(image, *across, out, size, ctx);
  image = std::move(out);
  return Status::Ok();
}

Status ConditionalMorphology(Image& image, uint8_t level, uint8_t threshold, bool square, bool dilate,
                             const OpContext& ctx) {
  auto made = NewImageLike(image, image.width(), image.height(), image.layout(), ctx);
  if (!made) return made.status();
  Image out = std::move(made.value());
  const int n = image.channels();
  const size_t stride = image.stride();
  const size_t padded = stride + 2 * size_t(n);
  const uint32_t height = image.height();
  ForEachBand(height, stride * 9, ctx, [&](uint32_t first, uint32_t end) {
    std::vector<uint8_t> rows(3 * padded);
    for (uint32_t y = first; y < end; ++y) {
      for (int k = 0; k < 3; ++k) PaddedRow(image, ClampRow(int64_t{y} + k - 1, height), 1, 1, rows.data() + k * padded);
      uint8_t* o = out.row(y);
      for (size_t i = 0; i < stride; ++i) {
        // This indexes the middle padded row, shifted by the one padding pixel.
        const size_t centre = padded + i + n;
        const uint8_t v = rows[centre];
        int best = -1;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            // The cross form skips the four diagonal neighbours.
            if (!square && dx != 0 && dy != 0) continue;
            const uint8_t s = rows[centre + dy * static_cast<ptrdiff_t>(padded) + dx * n];
            // Dilation considers only neighbours of at least `level`, and erosion only those of at
            // most `level`; the centre itself is one of the candidates.
            if (dilate ? s < level : s > level) continue;
            if (best < 0 || (dilate ? s > best : s < best)) best = s;
          }
        // The change must exceed `threshold` strictly. For a dilation with v 100, level 120 and
        // threshold 10, a neighbour of 130 gives 30 > 10, so the output is 130. When the centre is
        // the best candidate, the difference is 0 and v stays.
        const bool spreads = best >= 0 && (dilate ? best - v > threshold : v - best > threshold);
        o[i] = spreads ? static_cast<uint8_t>(best) : v;
      }
    }
    // Every sample of the stride, alpha included, went through the test, so the source alpha is
    // restored.
    RestoreAlpha(image, out, first, end);
  });
  image = std::move(out);
  return Status::Ok();
}

}  // namespace braxel::imaging::ops

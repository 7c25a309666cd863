// SPDX-License-Identifier: GPL-3.0-or-later
// Separable resampling with fixed-point weights.
#include "imaging/ops/resample.h"

#include "imaging/ops/row_kernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

namespace braxel::imaging::ops {
namespace {

// Weights share kFixedBits with FinishFixed, so the column pass can use the shared row kernels;
// with 14 bits kOne is 16384, held in int16_t weights.
constexpr int kWeightBits = kFixedBits;
constexpr int32_t kOne = 1 << kWeightBits;

// For each output position: the first source index and `taps` weights (summing to kOne).
struct Axis {
  uint32_t taps = 1;
  std::vector<uint32_t> start;
  // Row-major, out x taps entries: the weights of output x start at x * taps, and weight k applies
  // to source index start[x] + k; a position needing fewer taps leaves the rest zero.
  std::vector<int16_t> weights;
};

double KernelValue(ResampleKernel kernel, double x) {
  x = std::fabs(x);
  // The triangle reaches to 1 and Catmull-Rom to 2; at x = 0.5 they give 0.5 and 0.5625.
  if (kernel == ResampleKernel::kLinear) return x < 1 ? 1 - x : 0;
  // Catmull-Rom.
  if (x < 1) return 1.5 * x * x * x - 2.5 * x * x + 1;
  if (x < 2) return -0.5 * x * x * x + 2.5 * x * x - 4 * x + 2;
  return 0;
}

Axis MakeAxis(uint32_t in, uint32_t out, ResampleKernel kernel) {
  Axis axis;
  axis.start.resize(out);
  const double scale = static_cast<double>(in) / out;
  // Nearest neighbour is one tap of full weight at the source pixel under the output centre;
  // shrinking 4 to 2 picks indices 1 and 3.
  if (kernel == ResampleKernel::kNearest) {
    axis.weights.assign(out, static_cast<int16_t>(kOne));
    for (uint32_t x = 0; x < out; ++x)
      axis.start[x] = std::min(in - 1, static_cast<uint32_t>(std::floor((x + 0.5) * scale)));
    return axis;
  }
  const double support = kernel == ResampleKernel::kLinear ? 1.0 : 2.0;
  const double stretch = std::max(1.0, scale);  // the kernel widens when shrinking
  const double radius = support * stretch;
  // Weights per clamped source index, gathered first to find the common tap count.
  std::vector<std::vector<std::pair<uint32_t, double>>> contributions(out);
  uint32_t taps = 1;
  for (uint32_t x = 0; x < out; ++x) {
    // Shrinking 4 to 2 linearly: radius 2, output 0 centres on 0.5, taps -1..2 weigh 0.25, 0.75,
    // 0.75, 0.25, index -1 folds onto 0, and dividing by the sum 2 gives 0.5, 0.375, 0.125.
    const double centre = (x + 0.5) * scale - 0.5;
    const int64_t left = static_cast<int64_t>(std::ceil(centre - radius));
    const int64_t right = static_cast<int64_t>(std::floor(centre + radius));
    // Keyed by the clamped index, so entries come out in ascending order, which the span taken
    // from front and back below depends on.
    std::map<uint32_t, double> folded;  // edge taps fold onto the edge pixel
    double sum = 0;
    for (int64_t j = left; j <= right; ++j) {
      const double w = KernelValue(kernel, (static_cast<double>(j) - centre) / stretch);
      if (w == 0) continue;
      folded[static_cast<uint32_t>(std::clamp<int64_t>(j, 0, int64_t{in} - 1))] += w;
      sum += w;
    }
    // With no nonzero weight, one full tap at the nearest index keeps each position non-empty, so
    // front and back are valid.
    if (folded.empty() || sum == 0) folded = {{static_cast<uint32_t>(std::clamp<int64_t>(std::llround(centre), 0, in - 1)), 1.0}}, sum = 1;
    for (auto& [index, w] : folded) contributions[x].push_back({index, w / sum});
    taps = std::max(taps, contributions[x].back().first - contributions[x].front().first + 1);
  }
  taps = std::min(taps, in);
  axis.taps = taps;
  axis.weights.assign(size_t{out} * taps, 0);
  for (uint32_t x = 0; x < out; ++x) {
    const auto& c = contributions[x];
    // Near the right edge the start moves left so start + taps stays inside the source; the span
    // never exceeds taps, so each index - start fits the weight row.
    const uint32_t start = std::min(c.front().first, in - taps);
    axis.start[x] = start;
    int16_t* w = axis.weights.data() + size_t{x} * taps;
    // Rounding each weight can miss kOne: three weights of 1/3 give 5461 each, total 16383, and
    // the missing 1 goes to the weight of largest magnitude.
    int32_t total = 0, largest = 0;
    for (const auto& [index, weight] : c) {
      const int32_t fixed = static_cast<int32_t>(std::lround(weight * kOne));
      w[index - start] = static_cast<int16_t>(fixed);
      total += fixed;
      if (std::abs(fixed) > std::abs(w[largest])) largest = static_cast<int32_t>(index - start);
    }
    w[largest] = static_cast<int16_t>(w[largest] + (kOne - total));  // exact unit sum: flat areas stay flat
  }
  return axis;
}

inline uint8_t FromFixed(int32_t acc) {
  // Adds half a unit before the arithmetic shift to round, then clamps, since negative Catmull-Rom
  // lobes can push a sum below 0 or above 255.
  acc = (acc + (kOne >> 1)) >> kWeightBits;
  return static_cast<uint8_t>(acc < 0 ? 0 : acc > 255 ? 255 : acc);
}

// Columns: each output row is a weighted sum of whole source rows.
void ResampleColumns(const Image& in, Image& out, const Axis& axis, const OpContext& ctx) {
  const size_t stride = in.stride();
  // Each row costs stride x taps samples, which sizes the bands; each band owns one accumulator
  // row, reset per output row.
  ForEachBand(out.height(), stride * axis.taps, ctx, [&](uint32_t first, uint32_t end) {
    std::vector<int32_t> acc(stride);
    for (uint32_t y = first; y < end; ++y) {
      const int16_t* w = axis.weights.data() + size_t{y} * axis.taps;
      const uint32_t start = axis.start[y];
      std::fill(acc.begin(), acc.end(), 0);
      // Zero weights are skipped; source rows start..start + taps - 1 lie inside the image by the
      // way MakeAxis chose start.
      for (uint32_t k = 0; k < axis.taps; ++k)
        if (w[k] != 0) AddWeighted(acc.data(), in.row(start + k), w[k], stride);
      FinishFixed(acc.data(), out.row(y), stride);
    }
  });
}

// Rows: each output pixel is a weighted sum of neighbouring source pixels.
template <int N>
inline void ResampleRowN(const uint8_t* s, uint8_t* o, const uint32_t* starts, const int16_t* weights,
                         uint32_t taps, uint32_t width) {
  for (uint32_t x = 0; x < width; ++x, o += N) {
    const int16_t* w = weights + size_t{x} * taps;
    const uint8_t* p = s + size_t{starts[x]} * N;
    int32_t acc[N] = {};
    for (uint32_t k = 0; k < taps; ++k, p += N)
      for (int c = 0; c < N; ++c) acc[c] += w[k] * p[c];
    for (int c = 0; c < N; ++c) o[c] = FromFixed(acc[c]);
  }
}

BRAXEL_VECTORISE
void ResampleRow(int n, const uint8_t* s, uint8_t* o, const uint32_t* starts, const int16_t* weights, uint32_t taps,
                 uint32_t width) {
  switch (n) {
    case 1: ResampleRowN<1>(s, o, starts, weights, taps, width); break;
    case 2: ResampleRowN<2>(s, o, starts, weights, taps, width); break;
    case 3: ResampleRowN<3>(s, o, starts, weights, taps, width); break;
    default: ResampleRowN<4>(s, o, starts, weights, taps, width); break;
  }
}

void ResampleRows(const Image& in, Image& out, const Axis& axis, const OpContext& ctx) {
  ForEachBand(out.height(), out.stride() * axis.taps, ctx, [&](uint32_t first, uint32_t end) {
    for (uint32_t y = first; y < end; ++y)
      ResampleRow(in.channels(), in.row(y), out.row(y), axis.start.data(), axis.weights.data(), axis.taps, out.width());
  });
}

}  // namespace

Result<Image> Resample(const Image& source, uint32_t width, uint32_t height, ResampleKernel kernel,
                       const OpContext& ctx) {
  if (Status allowed = CheckOutputSize(width, height, source.channels(), source, ctx); !allowed) return allowed;
  const uint32_t inWidth = source.width(), inHeight = source.height();
  // Interpolating kernels average neighbours, so colours are weighted by alpha first and
  // transparent pixels do not tint their neighbours; nearest neighbour only copies pixels.
  const bool weighted = kernel != ResampleKernel::kNearest && HasAlpha(source.layout());
  Image premultiplied;
  if (weighted) {
    premultiplied = source.Clone();
    PremultiplyAlpha(premultiplied, ctx);
  }
  const Image& from = weighted ? premultiplied : source;
  // The columns-first intermediate is inWidth x height, the rows-first one width x inHeight; 1000
  // x 100 to 500 x 400 compares 400000 with 50000 and runs the rows first.
  const bool columnsFirst = uint64_t{inWidth} * height <= uint64_t{width} * inHeight;
  const bool doColumns = height != inHeight, doRows = width != inWidth;
  auto make = [&](uint32_t w, uint32_t h) { return Image::Create(w, h, source.layout(), ctx.limits); };

  Image out;
  if (!doColumns && !doRows) {
    out = source.Clone();
  } else if (doColumns && doRows) {
    const Axis columns = MakeAxis(inHeight, height, kernel), rows = MakeAxis(inWidth, width, kernel);
    auto middle = columnsFirst ? make(inWidth, height) : make(width, inHeight);
    if (!middle) return middle.status();
    auto result = make(width, height);
    if (!result) return result.status();
    if (columnsFirst) {
      ResampleColumns(from, *middle, columns, ctx);
      ResampleRows(*middle, *result, rows, ctx);
    } else {
      ResampleRows(from, *middle, rows, ctx);
      ResampleColumns(*middle, *result, columns, ctx);
    }
    out = std::move(result.value());
  } else {
    auto result = make(width, height);
    if (!result) return result.status();
    if (doColumns) ResampleColumns(from, *result, MakeAxis(inHeight, height, kernel), ctx);
    else ResampleRows(from, *result, MakeAxis(inWidth, width, kernel), ctx);
    out = std::move(result.value());
  }
  if (weighted) UnpremultiplyAlpha(out, ctx);
  out.metadata = source.metadata;
  // The result was never stored, so the stored size is zeroed; interpolation can make colours
  // outside the palette, so only nearest neighbour keeps it.
  out.metadata.storedWidth = out.metadata.storedHeight = 0;
  if (kernel != ResampleKernel::kNearest) out.metadata.palette.clear();
  return out;
}

}  // namespace braxel::imaging::ops

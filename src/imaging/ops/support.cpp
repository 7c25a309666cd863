// SPDX-License-Identifier: GPL-3.0-or-later
// Row bands over threads, colour numbers, layout changes and output checks.
#include "imaging/ops/support.h"

#include "imaging/core/codec_threads.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

namespace braxel::imaging::ops {
namespace {

// Below this many samples per thread, starting a thread costs more than it saves.
constexpr uint64_t kMinSamplesPerThread = 1u << 16;

}  // namespace

unsigned ThreadCount(const OpContext& ctx) {
  // An explicit count wins, then the work threads set for this thread, then the core count;
  // hardware_concurrency may report 0, which becomes 1.
  if (ctx.threads > 0) return ctx.threads;
  if (WorkThreadsOfThisThread() > 0) return WorkThreadsOfThisThread();
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : cores;
}

void ForEachBand(uint32_t rows, uint64_t samplesPerRow, const OpContext& ctx,
                 const std::function<void(uint32_t, uint32_t)>& band) {
  if (rows == 0) return;
  // Bands are limited by threads, by rows and by one band per 65536 samples: 100 rows of 1000
  // samples make 1 band on the caller, 1000 rows of 4000 make up to 61.
  uint64_t bands = std::min<uint64_t>(ThreadCount(ctx), rows);
  bands = std::min<uint64_t>(bands, std::max<uint64_t>(1, rows * std::max<uint64_t>(samplesPerRow, 1) /
                                                              kMinSamplesPerThread));
  if (bands <= 1) {
    band(0, rows);
    return;
  }
  std::vector<std::jthread> workers;
  workers.reserve(bands - 1);
  for (uint64_t i = 1; i < bands; ++i) {
    // Boundaries are rows * i / bands in 64 bits: 10 rows in 3 bands give [0, 3), [3, 6) and [6,
    // 10).
    const auto first = static_cast<uint32_t>(rows * i / bands);
    const auto end = static_cast<uint32_t>(rows * (i + 1) / bands);
    try {
      workers.emplace_back([&band, first, end] { band(first, end); });
    } catch (...) {  // no thread to be had: this band runs here
      band(first, end);
    }
  }
  // The caller's band runs last; the jthread destructors then join every worker, so the function
  // returns only when all rows are done.
  band(0, static_cast<uint32_t>(rows / bands));
}  // the workers join here

Result<Rgb> ColourFromNumber(int32_t number, const char* what) {
  if (number < 0 || number > 0xFFFFFF)
    return Result<Rgb>::Fail(std::string(what) + " " + std::to_string(number) +
                             " is not a colour number (0 to 16777215)");
  // The low byte is red: 255 is red, 65280 green and 16711680 blue.
  return Rgb{static_cast<uint8_t>(number & 0xFF), static_cast<uint8_t>((number >> 8) & 0xFF),
             static_cast<uint8_t>((number >> 16) & 0xFF)};
}

void PromoteToColour(Image& image) {
  const PixelLayout from = image.layout();
  if (from != PixelLayout::kGray && from != PixelLayout::kGrayAlpha) return;
  const bool alpha = from == PixelLayout::kGrayAlpha;
  const PixelLayout to = alpha ? PixelLayout::kRgba : PixelLayout::kRgb;
  // The colour image has the grey image's pixel count, which the limits already allowed.
  Limits unlimited;
  // The limits are lifted so they cannot refuse a size the grey image already had, which the
  // unchecked value() relies on.
  unlimited.maxPixels = ~0ull;
  unlimited.maxDimension = ~0u;
  Image colour = std::move(Image::Create(image.width(), image.height(), to, unlimited).value());
  colour.metadata = std::move(image.metadata);
  colour.metadata.palette.clear();
  const size_t count = size_t{image.width()} * image.height();
  const uint8_t* s = image.data();
  uint8_t* d = colour.data();
  for (size_t i = 0; i < count; ++i) {
    // Grey is copied to red, green and blue; alpha, when present, follows as the fourth sample.
    d[0] = d[1] = d[2] = s[0];
    if (alpha) d[3] = s[1];
    s += alpha ? 2 : 1;
    d += alpha ? 4 : 3;
  }
  image = std::move(colour);
}

void BackgroundPixel(const Rgb& colour, PixelLayout layout, uint8_t* out) {
  switch (layout) {
    // Grey layouts take the red component only, and alpha is always 255.
    case PixelLayout::kGray: out[0] = colour.r; break;
    case PixelLayout::kGrayAlpha: out[0] = colour.r, out[1] = 255; break;
    case PixelLayout::kRgb: out[0] = colour.r, out[1] = colour.g, out[2] = colour.b; break;
    case PixelLayout::kRgba: out[0] = colour.r, out[1] = colour.g, out[2] = colour.b, out[3] = 255; break;
  }
}

Status CheckOutputSize(uint64_t width, uint64_t height, int channels, const Image& input, const OpContext& ctx) {
  if (Status allowed = ctx.limits.Check(width, height, channels); !allowed) return allowed;
  const uint64_t pixels = width * height;
  const uint64_t had = uint64_t{input.width()} * input.height();
  // Only growth is limited here: a 4000 x 4000 input may give 5000 x 5000 only if
  // maxOperationPixels is at least 25000000, while a result no larger than its input passes this
  // test.
  if (pixels > had && pixels > ctx.limits.maxOperationPixels)
    return Status::Fail("a result of " + std::to_string(width) + "x" + std::to_string(height) +
                        " exceeds the maximum of " + std::to_string(ctx.limits.maxOperationPixels) +
                        " pixels an operation may make");
  return Status::Ok();
}

Result<Image> NewImageLike(const Image& like, uint64_t width, uint64_t height, PixelLayout layout,
                           const OpContext& ctx) {
  if (Status allowed = CheckOutputSize(width, height, ChannelCount(layout), like, ctx); !allowed) return allowed;
  auto created = Image::Create(static_cast<uint32_t>(width), static_cast<uint32_t>(height), layout, ctx.limits);
  if (!created) return created;
  created->metadata = like.metadata;
  created->metadata.palette.clear();
  created->metadata.storedWidth = created->metadata.storedHeight = 0;  // a new image, stored nowhere
  return created;
}

void PaddedRow(const Image& image, uint32_t y, uint32_t before, uint32_t after, uint8_t* out) {
  const size_t n = static_cast<size_t>(image.channels());
  const uint8_t* row = image.row(y);
  const size_t stride = image.stride();
  // Left padding repeats the first pixel and right padding the last; with before = after = 1 a row
  // p0..p9 becomes p0 p0..p9 p9, so out needs (before + width + after) x n bytes.
  for (uint32_t i = 0; i < before; ++i) std::memcpy(out + i * n, row, n);
  std::memcpy(out + before * n, row, stride);
  uint8_t* tail = out + before * n + stride;
  for (uint32_t i = 0; i < after; ++i) std::memcpy(tail + i * n, row + stride - n, n);
}

void RestoreAlpha(const Image& from, Image& to, uint32_t first, uint32_t end) {
  if (!HasAlpha(from.layout())) return;
  const size_t n = static_cast<size_t>(from.channels());
  const uint32_t width = from.width();
  for (uint32_t y = first; y < end; ++y) {
    // Alpha is the last sample of each pixel, so s and d start there and step by n.
    const uint8_t* s = from.row(y) + n - 1;
    uint8_t* d = to.row(y) + n - 1;
    for (uint32_t x = 0; x < width; ++x) d[x * n] = s[x * n];
  }
}

Status RequireFinite(double value, const char* what) {
  if (std::isfinite(value)) return Status::Ok();
  return Status::Fail(std::string(what) + " is not a finite number");
}

Status RequireRange(int64_t value, int64_t low, int64_t high, const char* what) {
  if (value >= low && value <= high) return Status::Ok();
  return Status::Fail(std::string(what) + " " + std::to_string(value) + " is outside " + std::to_string(low) +
                      " to " + std::to_string(high));
}

void PremultiplyAlpha(Image& image, const OpContext& ctx) {
  if (!HasAlpha(image.layout())) return;
  const int colours = image.channels() - 1;
  ForEachPixel(image, ctx, [colours](uint8_t* p) {
    const unsigned a = p[colours];
    // Rounded to nearest: colour 200 at alpha 128 gives (25600 + 127) / 255 = 100.
    for (int c = 0; c < colours; ++c) p[c] = static_cast<uint8_t>((p[c] * a + 127) / 255);
  });
}

void UnpremultiplyAlpha(Image& image, const OpContext& ctx) {
  if (!HasAlpha(image.layout())) return;
  const int colours = image.channels() - 1;
  ForEachPixel(image, ctx, [colours](uint8_t* p) {
    const unsigned a = p[colours];
    // Alpha 0 would divide by zero and alpha 255 changes nothing, so both keep their samples.
    if (a == 0 || a == 255) return;
    // Rounded division, capped at 255 since interpolation can leave a colour above its alpha: 100
    // at alpha 128 gives (25500 + 64) / 128 = 199.
    for (int c = 0; c < colours; ++c) p[c] = static_cast<uint8_t>(std::min(255u, (p[c] * 255u + a / 2) / a));
  });
}

}  // namespace braxel::imaging::ops

// SPDX-License-Identifier: GPL-3.0-or-later
// The special-process preview on a 6000 x 4000 photo: what the first preview after loading costs
// (the copy reduced to a 640 x 480 view, then a Gaussian blur of 20 on it), what each further
// edit costs (the blur on the kept copy), and, for comparison, the same blur on the full photo,
// which a preview without the reduced copy would have to wait for.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "imaging/ops/operations.h"
#include "special/preview.h"

namespace {

using braxel::imaging::Image;

const Image& Photo() {
  static const Image photo = [] {
    Image image = std::move(Image::Create(6000, 4000, braxel::imaging::PixelLayout::kRgb, {}).value());
    uint32_t noise = 1;
    for (uint32_t y = 0; y < 4000; ++y) {
      uint8_t* row = image.row(y);
      for (uint32_t x = 0; x < 6000; ++x) {
        noise = noise * 1664525u + 1013904223u;
        row[x * 3] = static_cast<uint8_t>(x / 24 + (noise >> 29));
        row[x * 3 + 1] = static_cast<uint8_t>(y / 16 + (noise >> 28 & 3));
        row[x * 3 + 2] = static_cast<uint8_t>(((x / 200) + (y / 200)) % 2 ? 220 : 30);
      }
    }
    return image;
  }();
  return photo;
}

braxel::clsConversionOptions Blur(int fuzziness) {
  braxel::clsConversionOptions item;
  item.lSpecialProcess = 36;
  item.sActionToDo = "S36";
  item.sExtraParams = std::string(braxel::kDefaultConversionOptionsPrefix) + std::to_string(fuzziness) + "^";
  return item;
}

void BM_PreviewFirst(benchmark::State& state) {
  for (auto _ : state) {
    auto reduced = braxel::ReduceForPreview(Photo(), 640, 480);
    auto preview = braxel::ComputePreview(Blur(20), reduced->image, reduced->scale, 6000, 4000);
    benchmark::DoNotOptimize(preview->image.data());
  }
}
BENCHMARK(BM_PreviewFirst)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PreviewNextEdit(benchmark::State& state) {
  auto reduced = braxel::ReduceForPreview(Photo(), 640, 480);
  for (auto _ : state) {
    auto preview = braxel::ComputePreview(Blur(20), reduced->image, reduced->scale, 6000, 4000);
    benchmark::DoNotOptimize(preview->image.data());
  }
}
BENCHMARK(BM_PreviewNextEdit)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BlurFullPhoto(benchmark::State& state) {
  for (auto _ : state) {
    Image image = Photo().Clone();
    (void)braxel::imaging::ops::GaussianBlur(image, 20);
    benchmark::DoNotOptimize(image.data());
  }
}
BENCHMARK(BM_BlurFullPhoto)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

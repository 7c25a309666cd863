// SPDX-License-Identifier: GPL-3.0-or-later
// The image operations against libvips and GraphicsMagick on the same decoded photos, in memory:
// resize to half (bicubic), rotate 17 degrees, Gaussian blur, 3 x 3 median, Sobel, equalise, invert.
// Photos: the JPEGs of the shared benchmark corpus (BRAXEL_BENCH_CORPUS, default
// /tmp/bench/corpus/jpg; p001 to p005, 2.1 to 3.8 megapixels); each iteration processes all five.
// libvips is loaded at run time (its C API, no headers needed); its rows are skipped without it.
// BRAXEL_BENCH_THREADS sets the threads of Braxel and libvips (default 2); set OMP_NUM_THREADS for
// GraphicsMagick to the same number.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <sys/resource.h>
#include <magick/api.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "imaging/image_file.h"
#include "imaging/ops/operations.h"

namespace {

using braxel::imaging::Image;
namespace ops = braxel::imaging::ops;

// CPU seconds of the whole process (every thread), which a busy machine disturbs far less than
// elapsed time.
double ProcessCpuSeconds() {
  // User plus system time of all threads, so work spread over several threads is counted in full.
  // The microseconds of both are summed before dividing by 1e6.
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Reports the process CPU milliseconds per iteration as the counter "cpu_ms".
class CpuCounter {
 public:
  // The start is read when the counter is made, before the benchmark loop. The destructor reads
  // the total when the enclosing function ends.
  explicit CpuCounter(benchmark::State& state) : state_(state), start_(ProcessCpuSeconds()) {}
  ~CpuCounter() {
    // With no iterations run there is nothing to divide by, so no counter is set.
    if (state_.iterations() > 0)
      state_.counters["cpu_ms"] = (ProcessCpuSeconds() - start_) * 1000.0 / static_cast<double>(state_.iterations());
  }

 private:
  benchmark::State& state_;
  double start_;
};

int Threads() {
  // When unset the result is 2; a value atoi cannot read gives 0, which is raised to 1.
  const char* threads = std::getenv("BRAXEL_BENCH_THREADS");
  return threads ? std::max(1, std::atoi(threads)) : 2;
}

const std::vector<Image>& Photos() {
  // The photos are decoded once, on the first call, and shared by every benchmark. A file that
  // fails to load is left out, so the set can hold fewer than five.
  static const std::vector<Image> photos = [] {
    std::vector<Image> loaded;
    const char* corpus = std::getenv("BRAXEL_BENCH_CORPUS");
    const std::string folder = corpus ? corpus : "/tmp/bench/corpus/jpg";
    braxel::imaging::ImageFile file;
    for (const char* stem : {"p001", "p002", "p003", "p004", "p005"}) {
      Image image;
      if (file.LoadImageFile(folder + "/" + stem + ".jpg", image)) loaded.push_back(std::move(image));
    }
    return loaded;
  }();
  return photos;
}

// ---- libvips through its C API, resolved at run time ----

struct Vips {
  using Img = void;
  // Set only when every symbol below has been found and vips_init has succeeded.
  bool ok = false;
  int (*init)(const char*);
  Img* (*fromMemory)(const void*, size_t, int, int, int, int);
  void* (*toMemory)(Img*, size_t*);
  // These operations are variadic: optional arguments come as name and value pairs ended by a null
  // pointer, as in the calls below.
  int (*resize)(Img*, Img**, double, ...);
  int (*rotate)(Img*, Img**, double, ...);
  int (*gaussblur)(Img*, Img**, double, ...);
  int (*median)(Img*, Img**, int, ...);
  int (*conv)(Img*, Img**, Img*, ...);
  Img* (*matrixv)(int, int, ...);
  int (*histEqual)(Img*, Img**, ...);
  int (*invert)(Img*, Img**, ...);
  void (*concurrency)(int);
  void (*cacheMax)(int);
  void (*unref)(void*);
  void (*free)(void*);

  static const Vips& Get() {
    static const Vips vips = [] {
      Vips v;
      // RTLD_NOW resolves the library's symbols at load time. When the library is absent, ok stays
      // false and every libvips row is skipped.
      void* lib = dlopen("libvips.so.42", RTLD_NOW | RTLD_GLOBAL);
      if (!lib) return v;
      // Casts the dlsym result to the exact pointer type of the field passed in and reports
      // whether the symbol was found; the && chain below stops at the first missing one.
      auto get = [&](auto& fn, const char* name) { fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name)); return fn != nullptr; };
      v.ok = get(v.init, "vips_init") && get(v.fromMemory, "vips_image_new_from_memory") &&
             get(v.toMemory, "vips_image_write_to_memory") && get(v.resize, "vips_resize") &&
             get(v.rotate, "vips_rotate") && get(v.gaussblur, "vips_gaussblur") && get(v.median, "vips_median") &&
             get(v.conv, "vips_conv") && get(v.matrixv, "vips_image_new_matrixv") &&
             get(v.histEqual, "vips_hist_equal") && get(v.invert, "vips_invert") &&
             get(v.concurrency, "vips_concurrency_set") && get(v.cacheMax, "vips_cache_set_max") &&
             get(v.unref, "g_object_unref") && get(v.free, "g_free");
      // vips_init returns nonzero when it fails.
      if (v.ok && v.init("ops_bench") != 0) v.ok = false;
      if (v.ok) {
        // The libvips worker threads match Threads(), as Braxel's do.
        v.concurrency(Threads());
        v.cacheMax(0);  // every iteration computes its result
      }
      return v;
    }();
    return vips;
  }
};

// The libvips enum values these names give, passed as plain ints because the libvips headers are
// not included.
constexpr int kVipsUchar = 0, kVipsKernelCubic = 2, kVipsPrecisionInteger = 0;

// Runs `op` on every photo as a libvips image and makes it compute the result into memory.
template <typename Op>
void RunVips(benchmark::State& state, Op op) {
  const Vips& v = Vips::Get();
  // Returning here ends the benchmark before the CPU counter exists, so no cpu_ms is reported.
  if (!v.ok) return state.SkipWithError("libvips not found");
  CpuCounter cpu(state);
  for (auto _ : state) {
    for (const Image& photo : Photos()) {
      // Wraps the photo's bytes as a libvips image with photo.channels() bands of unsigned 8-bit
      // samples.
      void* in = v.fromMemory(photo.data(), photo.byteSize(), photo.width(), photo.height(), photo.channels(), kVipsUchar);
      void* out = nullptr;
      if (op(v, in, &out, photo) != 0) return state.SkipWithError("libvips operation failed");
      size_t size = 0;
      void* pixels = v.toMemory(out, &size);
      benchmark::DoNotOptimize(pixels);
      // The caller owns the written pixels, so they are freed with g_free. Both images are then
      // released, so nothing builds up across iterations.
      v.free(pixels);
      v.unref(out);
      v.unref(in);
    }
  }
}

// ---- GraphicsMagick ----

template <typename Op>
void RunGm(benchmark::State& state, Op op) {
  // InitializeMagick runs once per process, on the first GraphicsMagick benchmark, through this
  // static's initialiser.
  static bool initialised = [] {
    InitializeMagick(nullptr);
    return true;
  }();
  (void)initialised;
  // One exception record is shared by every call in the loop and destroyed after it.
  ExceptionInfo exception;
  GetExceptionInfo(&exception);
  CpuCounter cpu(state);
  for (auto _ : state) {
    for (const Image& photo : Photos()) {
      ::Image* in = ConstituteImage(photo.width(), photo.height(), "RGB", CharPixel, photo.data(), &exception);
      ::Image* out = op(in, &exception);
      if (!out) return state.SkipWithError("GraphicsMagick operation failed");
      // Operations that work in place return their input, so that image is destroyed only once.
      if (out != in) DestroyImage(out);
      DestroyImage(in);
    }
  }
  DestroyExceptionInfo(&exception);
}

// ---- Braxel ----

template <typename Op>
void RunBraxel(benchmark::State& state, Op op) {
  // Only the Braxel rows report a missing corpus; the other rows run on whatever photos were
  // loaded.
  if (Photos().empty()) return state.SkipWithError("no photos: run the corpus maker or set BRAXEL_BENCH_CORPUS");
  ops::OpContext ctx;
  ctx.threads = static_cast<unsigned>(Threads());
  CpuCounter cpu(state);
  for (auto _ : state) {
    for (const Image& photo : Photos()) {
      // The operations change the image in place, so each run starts from a fresh copy;
      // Copy_Braxel times that copy alone.
      Image image = photo.Clone();
      if (!op(image, ctx)) return state.SkipWithError("operation failed");
      benchmark::DoNotOptimize(image.data());
    }
  }
}

// A horizontal-gradient kernel, given row by row as -1 0 1 / -2 0 2 / -1 0 1, shared by libvips
// and GraphicsMagick.
const double kSobel[9] = {-1, 0, 1, -2, 0, 2, -1, 0, 1};

void Resize_Braxel(benchmark::State& s) {
  RunBraxel(s, [](Image& i, const ops::OpContext& c) {
    // Halves width and height with integer division: a 3000 x 2001 photo becomes 1500 x 1000.
    return ops::Resize(i, static_cast<int16_t>(i.width() / 2), static_cast<int16_t>(i.height() / 2), 2, 0, c);
  });
}
void Resize_Vips(benchmark::State& s) {
  // Scale 0.5 with the cubic kernel.
  RunVips(s, [](const Vips& v, void* in, void** out, const Image&) { return v.resize(in, out, 0.5, "kernel", kVipsKernelCubic, nullptr); });
}
void Resize_Gm(benchmark::State& s) {
  // Catmull-Rom is a cubic filter, and a blur factor of 1.0 leaves it as it is.
  RunGm(s, [](::Image* in, ExceptionInfo* e) { return ResizeImage(in, in->columns / 2, in->rows / 2, CatromFilter, 1.0, e); });
}

void Rotate17_Braxel(benchmark::State& s) {
  RunBraxel(s, [](Image& i, const ops::OpContext& c) { return ops::Rotate(i, 17, 0, c); });
}
void Rotate17_Vips(benchmark::State& s) {
  RunVips(s, [](const Vips& v, void* in, void** out, const Image&) { return v.rotate(in, out, 17.0, nullptr); });
}
void Rotate17_Gm(benchmark::State& s) {
  RunGm(s, [](::Image* in, ExceptionInfo* e) { return RotateImage(in, 17, e); });
}

void GaussianBlur2_Braxel(benchmark::State& s) {
  RunBraxel(s, [](Image& i, const ops::OpContext& c) { return ops::GaussianBlur(i, 2, c); });
}
void GaussianBlur2_Vips(benchmark::State& s) {
  // Gaussian blur with sigma 2.0.
  RunVips(s, [](const Vips& v, void* in, void** out, const Image&) { return v.gaussblur(in, out, 2.0, nullptr); });
}
void GaussianBlur2_Gm(benchmark::State& s) {
  // Radius 0 lets GraphicsMagick pick the radius from sigma 2.0.
  RunGm(s, [](::Image* in, ExceptionInfo* e) { return GaussianBlurImage(in, 0, 2.0, e); });
}

void Median3_Braxel(benchmark::State& s) {
  RunBraxel(s, [](Image& i, const ops::OpContext& c) { return ops::MedianFilter(i, 0, c); });
}
void Median3_Vips(benchmark::State& s) {
  // A window of 3 gives a 3 x 3 median; GraphicsMagick's radius 1 below gives the same window.
  RunVips(s, [](const Vips& v, void* in, void** out, const Image&) { return v.median(in, out, 3, nullptr); });
}
void Median3_Gm(benchmark::State& s) {
  RunGm(s, [](::Image* in, ExceptionInfo* e) { return MedianFilterImage(in, 1, e); });
}

void Sobel_Braxel(benchmark::State& s) {
  RunBraxel(s, [](Image& i, const ops::OpContext& c) { return ops::SobelFilter(i, 0, c); });
}
void Sobel_Vips(benchmark::State& s) {
  RunVips(s, [](const Vips& v, void* in, void** out, const Image&) {
    // Builds a 3 x 3 matrix image from the nine kernel values, read row by row. The matrix is made
    // and released for every photo.
    void* mask = v.matrixv(3, 3, kSobel[0], kSobel[1], kSobel[2], kSobel[3], kSobel[4], kSobel[5], kSobel[6],
                           kSobel[7], kSobel[8]);
    // Integer precision keeps the convolution in integer arithmetic.
    const int result = v.conv(in, out, mask, "precision", kVipsPrecisionInteger, nullptr);
    v.unref(mask);
    return result;
  });
}
void Sobel_Gm(benchmark::State& s) {
  // Order 3 gives a 3 x 3 kernel from the same nine values.
  RunGm(s, [](::Image* in, ExceptionInfo* e) { return ConvolveImage(in, 3, kSobel, e); });
}

void Equalize_Braxel(benchmark::State& s) {
  RunBraxel(s, [](Image& i, const ops::OpContext& c) { return ops::Equalize(i, 0.5, c); });
}
void Equalize_Vips(benchmark::State& s) {
  RunVips(s, [](const Vips& v, void* in, void** out, const Image&) { return v.histEqual(in, out, nullptr); });
}
void Equalize_Gm(benchmark::State& s) {
  // EqualizeImage works in place and returns a status. The status is turned into the input image
  // or null so that RunGm's checks apply.
  RunGm(s, [](::Image* in, ExceptionInfo*) { return EqualizeImage(in) ? in : nullptr; });
}

void Invert_Braxel(benchmark::State& s) {
  RunBraxel(s, [](Image& i, const ops::OpContext& c) { return ops::Invert(i, c); });
}
void Invert_Vips(benchmark::State& s) {
  RunVips(s, [](const Vips& v, void* in, void** out, const Image&) { return v.invert(in, out, nullptr); });
}
void Invert_Gm(benchmark::State& s) {
  // With 0 as the grayscale flag every pixel is negated, not only grey ones; the status is mapped
  // as for equalise.
  RunGm(s, [](::Image* in, ExceptionInfo*) { return NegateImage(in, 0) ? in : nullptr; });
}

// Copying the photos is part of every Braxel row (the operations work in place on a copy).
void Copy_Braxel(benchmark::State& s) {
  // The operation does nothing and returns success, so only the clone in RunBraxel is timed.
  RunBraxel(s, [](Image&, const ops::OpContext&) { return braxel::Status::Ok(); });
}

// Registers the three rows of one operation side by side. Real time is reported because the work
// runs on several threads, and cpu_ms adds the CPU time.
#define BRAXEL_OPS_BENCH(name) \
  BENCHMARK(name##_Braxel)->Unit(benchmark::kMillisecond)->UseRealTime(); \
  BENCHMARK(name##_Vips)->Unit(benchmark::kMillisecond)->UseRealTime();   \
  BENCHMARK(name##_Gm)->Unit(benchmark::kMillisecond)->UseRealTime()

BRAXEL_OPS_BENCH(Resize);
BRAXEL_OPS_BENCH(Rotate17);
BRAXEL_OPS_BENCH(GaussianBlur2);
BRAXEL_OPS_BENCH(Median3);
BRAXEL_OPS_BENCH(Sobel);
BRAXEL_OPS_BENCH(Equalize);
BRAXEL_OPS_BENCH(Invert);
BENCHMARK(Copy_Braxel)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

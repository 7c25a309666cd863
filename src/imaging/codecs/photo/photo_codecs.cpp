// SPDX-License-Identifier: GPL-3.0-or-later
// The photo codecs of the program: local probes, and calls forwarded to the module loaded on
// first use.
#include "imaging/codecs/photo/photo_codecs.h"

#include <atomic>
#include <mutex>
#include <string>

#include "imaging/codecs/photo/photo_module_abi.h"
#include "imaging/codecs/photo/photo_probes.h"
#include "imaging/core/codec_threads.h"
#include "platform/dynamic_library.h"

namespace braxel::imaging {
namespace {

// Codes 15 to 18 index both codecs[] and kEntries as code − kFirstCode, so the two orders must
// match.
constexpr int kFirstCode = 15, kLastCode = 18;

struct LoadedModule {
  DynamicLibrary* library = nullptr;  // never unloaded
  // All null unless every code loaded. A partly matching module therefore leaves no codec usable.
  const Codec* codecs[kLastCode - kFirstCode + 1] = {};
  PhotoWorkThreadsFunction setWorkThreads = nullptr;
  std::string error;  // why the module is not available
};

std::atomic<bool> gLoaded{false};

// Loads the module once per process. It is never unloaded: threads and caches of its
// libraries may live until the process ends.
const LoadedModule& Module() {
  static LoadedModule module;
  static std::once_flag once;
  // Runs once per process; concurrent first callers wait for it.
  std::call_once(once, [] {
    const std::string path = ProgramModulePath("braxel-photo.so", "BRAXEL_PHOTO_MODULE");
    auto opened = DynamicLibrary::Open(path);
    if (!opened) {
      module.error = "the photo format module is not available: " + opened.message();
      return;
    }
    // On success this copy is kept and never deleted.
    auto* library = new DynamicLibrary(std::move(opened.value()));
    const auto codecOf = reinterpret_cast<PhotoCodecFunction>(library->Symbol(kPhotoCodecSymbol));
    const auto setThreads = reinterpret_cast<PhotoWorkThreadsFunction>(library->Symbol(kPhotoWorkThreadsSymbol));
    LoadedModule loaded;
    bool complete = codecOf && setThreads;
    // Every code must answer with a codec reporting that same code. The loop stops at the first
    // failure.
    for (int code = kFirstCode; complete && code <= kLastCode; ++code) {
      const Codec* codec = codecOf(PhotoModuleAbi(), code);
      complete = codec && codec->formatCode == code;
      loaded.codecs[code - kFirstCode] = codec;
    }
    if (!complete) {
      module.error = "the photo format module " + path + " does not belong to this program";
      // On failure the library is released and the codecs stay null, so each later call reports
      // this error.
      delete library;
      return;
    }
    loaded.library = library;
    loaded.setWorkThreads = setThreads;
    // The static is filled in one assignment, only after every check has passed.
    module = loaded;
    gLoaded.store(true, std::memory_order_release);
  });
  return module;
}

// The module's codec of `code`, with the calling thread's codec thread number handed over; an
// error naming the format when the module is not available.
Result<const Codec*> ModuleCodec(int code, std::string_view name) {
  const LoadedModule& module = Module();
  // code must lie in 15..18; only the templates below call this, instantiated with those codes.
  const Codec* codec = module.codecs[code - kFirstCode];
  if (!codec)
    return Result<const Codec*>::Fail(std::string(name) + " files cannot be read or written: " + module.error,
                                      kCodecModuleMissing);
  // setWorkThreads is set together with the codecs, so it is non-null here.
  module.setWorkThreads(WorkThreadsOfThisThread());
  return codec;
}

struct Entry {
  std::string_view name;
  bool (*probe)(Bytes);
  bool writes;
};

// In format-code order: 15 WebP, 16 AVIF, 17 HEIC/HEIF, 18 JPEG XL.
constexpr Entry kEntries[] = {
    {"WebP", WebpProbe, true},
    {"AVIF", AvifProbe, true},
    {"HEIC/HEIF", HeifProbe, false},
    {"JPEG XL", JxlProbe, true},
};

template <int kCode>
Result<int> PageCount(Bytes file, const Limits& limits) {
  // Each forwarding call looks the module up again, so the first of them triggers the load.
  auto codec = ModuleCodec(kCode, kEntries[kCode - kFirstCode].name);
  if (!codec) return codec.status();
  return codec.value()->pageCount(file, limits);
}

template <int kCode>
Result<Image> Load(Bytes file, int pageIndex, const Limits& limits) {
  auto codec = ModuleCodec(kCode, kEntries[kCode - kFirstCode].name);
  if (!codec) return codec.status();
  return codec.value()->load(file, pageIndex, limits);
}

template <int kCode>
Status Save(const Image& image, const SaveOptions& options, AtomicOutputFile& out) {
  auto codec = ModuleCodec(kCode, kEntries[kCode - kFirstCode].name);
  if (!codec) return codec.status();
  // Covers a module codec that has no writer even though this entry installs Save.
  if (!codec.value()->save) return Status::Fail(std::string(kEntries[kCode - kFirstCode].name) + " cannot be written");
  return codec.value()->save(image, options, out);
}

template <int kCode>
Codec Forwarding() {
  const Entry& entry = kEntries[kCode - kFirstCode];
  // The probe runs in the program, so telling files apart never loads the module. HEIC/HEIF gets
  // no save function.
  return {kCode, entry.name, entry.probe, PageCount<kCode>, Load<kCode>, entry.writes ? Save<kCode> : nullptr};
}

}  // namespace

Codec PhotoCodec(int formatCode) {
  switch (formatCode) {
    case 15: return Forwarding<15>();
    case 16: return Forwarding<16>();
    case 17: return Forwarding<17>();
    case 18: return Forwarding<18>();
    // Any other code gives a value-initialised codec.
    default: return {};
  }
}

// Stays false when loading failed as well as before any load.
bool PhotoModuleLoaded() { return gLoaded.load(std::memory_order_acquire); }

}  // namespace braxel::imaging

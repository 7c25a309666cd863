// SPDX-License-Identifier: GPL-3.0-or-later
// The alternate working image, backed by the GraphicsMagick module loaded on first use.
#include "imaging/alternate/alternate_image.h"

#include <mutex>

#include "platform/dynamic_library.h"

namespace braxel::imaging {
namespace {

struct GmApi {
  void* (*create)();
  void (*destroy)(void*);
  int (*load)(void*, const char*, int, int);
  int (*save)(void*, const char*, int, int, int);
  const char* (*error)(void*);
  int (*osError)(void*);
  void (*facts)(void*, unsigned long*, unsigned long*, unsigned long*);
};

struct LoadedModule {
  bool loaded = false;
  GmApi api{};
  std::string error;
};

// The module lives in lib/braxel/ beside bin/ (BRAXEL_GM_MODULE overrides the path).
const LoadedModule& Module() {
  static LoadedModule module;
  static std::once_flag once;
  std::call_once(once, [] {
    auto library = OpenProgramModule("braxel-gm.so", "BRAXEL_GM_MODULE");
    if (!library) {
      module.error = "the alternate imaging library is not available: " + library.message();
      return;
    }
    const auto bind = [&](auto& slot, const char* name) {
      slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(library.value()->Symbol(name));
      return slot != nullptr;
    };
    GmApi api{};
    if (!bind(api.create, "braxel_gm_create") || !bind(api.destroy, "braxel_gm_destroy") ||
        !bind(api.load, "braxel_gm_load") || !bind(api.save, "braxel_gm_save") ||
        !bind(api.error, "braxel_gm_error") || !bind(api.osError, "braxel_gm_os_error") ||
        !bind(api.facts, "braxel_gm_facts")) {
      module.error = "the alternate imaging library braxel-gm.so is incomplete";
      return;
    }
    module.api = api;
    module.loaded = true;
  });
  return module;
}

// Every call into the library holds this lock. The library keeps process-wide state (its
// error handlers, resource counters, its own OpenMP threads), and the alternate path is a rare
// fallback, so conversions on several workers take turns here rather than rely on it.
std::mutex& LibraryLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

struct AltWorkingImage::Handle {
  void* image = nullptr;
};

bool AltFormatSupported(int formatCode) {
  return formatCode == kAltJpeg || formatCode == kAltBmp || formatCode == kAltTiff || formatCode == kAltGif ||
         formatCode == kAltPng;
}

AltWorkingImage::AltWorkingImage() : image_(std::make_unique<Handle>()) {}

AltWorkingImage::~AltWorkingImage() {
  if (!image_->image) return;
  std::lock_guard lock(LibraryLock());
  Module().api.destroy(image_->image);
}

// Creates the module's image on first use; false (with lastError) when the module is missing.
static bool EnsureImage(void*& image, std::string& error) {
  if (image) return true;
  const LoadedModule& module = Module();
  if (!module.loaded) {
    error = module.error;
    return false;
  }
  image = module.api.create();
  if (!image) error = "out of memory";
  return image != nullptr;
}

bool AltWorkingImage::Load(const std::string& path, int formatCode) {
  std::lock_guard lock(LibraryLock());
  lastError_.clear();
  if (!EnsureImage(image_->image, lastError_)) return false;
  const bool ok =
      Module().api.load(image_->image, path.c_str(), formatCode, autoRotateByExif_ ? 1 : 0) != 0;
  if (!ok) lastError_ = Module().api.error(image_->image);
  return ok;
}

bool AltWorkingImage::Save(const std::string& path, int formatCode, int jpegQuality) {
  std::lock_guard lock(LibraryLock());
  lastError_.clear();
  lastOsError_ = 0;
  if (!EnsureImage(image_->image, lastError_)) return false;
  const bool ok = Module().api.save(image_->image, path.c_str(), formatCode, jpegQuality, durable_ ? 1 : 0) != 0;
  if (!ok) {
    lastError_ = Module().api.error(image_->image);
    lastOsError_ = Module().api.osError(image_->image);
  }
  return ok;
}

bool AltWorkingImage::empty() const { return width() == 0; }

// The working image's width, height and depth (zeros without one).
static void Facts(void* image, unsigned long& width, unsigned long& height, unsigned long& depth) {
  width = height = depth = 0;
  if (!image) return;
  std::lock_guard lock(LibraryLock());
  Module().api.facts(image, &width, &height, &depth);
}

unsigned long AltWorkingImage::width() const {
  unsigned long w, h, d;
  Facts(image_->image, w, h, d);
  return w;
}

unsigned long AltWorkingImage::height() const {
  unsigned long w, h, d;
  Facts(image_->image, w, h, d);
  return h;
}

unsigned long AltWorkingImage::depth() const {
  unsigned long w, h, d;
  Facts(image_->image, w, h, d);
  return d;
}

}  // namespace braxel::imaging

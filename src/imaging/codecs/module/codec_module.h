// SPDX-License-Identifier: GPL-3.0-or-later
// The program's codec modules and the codec entries that forward to them. A module holds codecs
// whose libraries cost every start-up their initialisers (the photo formats' libheif, libjxl,
// libavif and libwebp; Cairo for the metafile players; OpenJPEG; giflib with libimagequant and
// its OpenMP runtime). Their content probes stay in the program, so telling files apart loads
// nothing; the first page count, load or save that needs a module loads it (lib/braxel/<file>
// beside bin/, or the path in the module's environment variable) and it stays loaded. Without
// the module each such call fails with kCodecModuleMissing and a message naming the module;
// nothing else is affected.
#pragma once

#include <memory>
#include <string>

#include "imaging/core/codec.h"

namespace braxel::imaging {

class CodecModule {
 public:
  // `description` names the module in messages ("photo format").
  CodecModule(const char* fileName, const char* overrideVariable, const char* description);
  ~CodecModule();
  CodecModule(const CodecModule&) = delete;
  CodecModule& operator=(const CodecModule&) = delete;

  // The module's codec of `formatCode`, the module loaded on the first call (once per process),
  // with the calling thread's codec thread number handed over to it.
  Result<const Codec*> Find(int formatCode) const;
  // True once the module has been loaded in this process.
  bool loaded() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// braxel-photo.so (BRAXEL_PHOTO_MODULE): WebP, AVIF, HEIC/HEIF, JPEG XL.
const CodecModule& PhotoModule();
// braxel-metafile.so (BRAXEL_METAFILE_MODULE): the EMF and WMF players.
const CodecModule& MetafileModule();
// braxel-j2k.so (BRAXEL_J2K_MODULE): the JPEG 2000 reader and writer.
const CodecModule& J2kModule();
// braxel-gif.so (BRAXEL_GIF_MODULE): the GIF reader and writer.
const CodecModule& GifModule();

// Codec functions that forward to format `kCode` of a module.
template <const CodecModule& (*kModule)(), int kCode>
Result<int> ModulePageCount(Bytes file, const Limits& limits) {
  auto codec = kModule().Find(kCode);
  if (!codec) return codec.status();
  return codec.value()->pageCount(file, limits);
}

template <const CodecModule& (*kModule)(), int kCode>
Result<Image> ModuleLoad(Bytes file, int pageIndex, const Limits& limits) {
  auto codec = kModule().Find(kCode);
  if (!codec) return codec.status();
  return codec.value()->load(file, pageIndex, limits);
}

template <const CodecModule& (*kModule)(), int kCode>
Status ModuleSave(const Image& image, const SaveOptions& options, AtomicOutputFile& out) {
  auto codec = kModule().Find(kCode);
  if (!codec) return codec.status();
  if (!codec.value()->save) return Status::Fail("the module's " + std::string(codec.value()->name) + " codec writes no files");
  return codec.value()->save(image, options, out);
}

}  // namespace braxel::imaging

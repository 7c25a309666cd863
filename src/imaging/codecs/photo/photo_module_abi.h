// SPDX-License-Identifier: GPL-3.0-or-later
// The interface between the program and its photo format module (braxel-photo.so), which holds
// the WebP, AVIF, HEIC/HEIF and JPEG XL codecs and links their libraries. The module is built
// with the program from the same headers and passes the program's own types (Codec, Image,
// Limits, AtomicOutputFile) across; PhotoModuleAbi() changes with their layout, and a module of
// another build is refused.
#pragma once

#include "imaging/core/codec.h"

namespace braxel::imaging {

inline constexpr int kPhotoModuleVersion = 1;

constexpr int PhotoModuleAbi() {
  return static_cast<int>(kPhotoModuleVersion * 1000003u + sizeof(Codec) * 7919u + sizeof(Image) * 104729u +
                          sizeof(Limits) * 1299709u + sizeof(SaveOptions) * 15485863u +
                          sizeof(AtomicOutputFile) * 179424673u);
}

// Exported by the module (extern "C", these names):
// The module's codec of `formatCode` (15 WebP, 16 AVIF, 17 HEIC/HEIF, 18 JPEG XL), or nullptr
// for another code or when `abi` is not the module's PhotoModuleAbi().
using PhotoCodecFunction = const Codec* (*)(int abi, int formatCode);
inline constexpr const char kPhotoCodecSymbol[] = "braxel_photo_codec";
// Sets the threads a codec may use on the calling thread (see codec_threads.h): the module
// keeps its own copy of that per-thread number, so the program passes its value before each call.
using PhotoWorkThreadsFunction = void (*)(unsigned threads);
inline constexpr const char kPhotoWorkThreadsSymbol[] = "braxel_photo_set_work_threads";

}  // namespace braxel::imaging

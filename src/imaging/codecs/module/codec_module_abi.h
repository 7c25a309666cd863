// SPDX-License-Identifier: GPL-3.0-or-later
// The interface between the program and its codec modules (lib/braxel/braxel-photo.so,
// braxel-metafile.so, braxel-j2k.so, braxel-gif.so), which hold codecs whose libraries the program loads only when a file
// needs them. A module is built with the program from the same headers and passes the program's
// own types (Codec, Image, Limits, AtomicOutputFile) across; CodecModuleAbi() changes with their
// layout, and a module of another build is refused.
#pragma once

#include <span>

#include "imaging/core/codec.h"

namespace braxel::imaging {

inline constexpr int kCodecModuleVersion = 1;

constexpr int CodecModuleAbi() {
  return static_cast<int>(kCodecModuleVersion * 1000003u + sizeof(Codec) * 7919u + sizeof(Image) * 104729u +
                          sizeof(Limits) * 1299709u + sizeof(SaveOptions) * 15485863u +
                          sizeof(AtomicOutputFile) * 179424673u);
}

// Exported by every module (extern "C", these names; codec_module_exports.cpp defines them):
// The module's codec of `formatCode`, or nullptr for a code it does not hold or when `abi` is
// not the module's CodecModuleAbi().
using ModuleCodecFunction = const Codec* (*)(int abi, int formatCode);
inline constexpr const char kModuleCodecSymbol[] = "braxel_module_codec";
// Sets the threads a codec may use on the calling thread (see codec_threads.h): a module keeps
// its own copy of that per-thread number, so the program passes its value before each call.
using ModuleWorkThreadsFunction = void (*)(unsigned threads);
inline constexpr const char kModuleWorkThreadsSymbol[] = "braxel_module_set_work_threads";
// Called by the program once, right after loading: the program's own FindCodecForFormat, which
// the module's FindCodecForFormat then answers with (a metafile's PNG and JPEG bitmaps are
// decoded by the program's codecs).
using ModuleHostFunction = void (*)(const Codec* (*findCodecForFormat)(int formatCode));
inline constexpr const char kModuleHostSymbol[] = "braxel_module_set_host";

// The codecs of a module, defined once in each module (its *_module.cpp).
std::span<const Codec> ModuleCodecList();

}  // namespace braxel::imaging

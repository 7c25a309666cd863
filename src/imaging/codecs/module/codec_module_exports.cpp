// SPDX-License-Identifier: GPL-3.0-or-later
// The exports of a codec module, built into each module over its ModuleCodecList().
#include <atomic>
#include <type_traits>

#include "imaging/codecs/module/codec_module_abi.h"
#include "imaging/core/codec_threads.h"

// Plain C names with default visibility, so the program finds these functions by the symbol
// strings in codec_module_abi.h.
#define BRAXEL_MODULE_EXPORT extern "C" __attribute__((visibility("default")))

namespace braxel::imaging {
namespace {

// Null until the program calls braxel_module_set_host. Until then every registry lookup inside the
// module answers null.
std::atomic<const Codec* (*)(int)> gProgramFindCodecForFormat{nullptr};

}  // namespace

// Inside a module the codec registry is the program's.
const Codec* FindCodecForFormat(int formatCode) {
  // Acquire pairs with the release store in braxel_module_set_host.
  const auto find = gProgramFindCodecForFormat.load(std::memory_order_acquire);
  return find ? find(formatCode) : nullptr;
}

}  // namespace braxel::imaging

BRAXEL_MODULE_EXPORT void braxel_module_set_host(const braxel::imaging::Codec* (*findCodecForFormat)(int)) {
  braxel::imaging::gProgramFindCodecForFormat.store(findCodecForFormat, std::memory_order_release);
}

BRAXEL_MODULE_EXPORT const braxel::imaging::Codec* braxel_module_codec(int abi, int formatCode) {
  using namespace braxel::imaging;
  // On an interface mismatch every code answers null, which the program takes as a foreign module.
  if (abi != CodecModuleAbi()) return nullptr;
  for (const Codec& codec : ModuleCodecList())
    if (codec.formatCode == formatCode) return &codec;
  return nullptr;
}

BRAXEL_MODULE_EXPORT void braxel_module_set_work_threads(unsigned threads) {
  braxel::imaging::SetWorkThreadsOfThisThread(threads);
}

// Keep the exported signatures identical to the pointer types the program casts the symbols to.
static_assert(std::is_same_v<decltype(&braxel_module_codec), braxel::imaging::ModuleCodecFunction>);
static_assert(std::is_same_v<decltype(&braxel_module_set_host), braxel::imaging::ModuleHostFunction>);
static_assert(std::is_same_v<decltype(&braxel_module_set_work_threads), braxel::imaging::ModuleWorkThreadsFunction>);

// SPDX-License-Identifier: GPL-3.0-or-later
// The photo format module's exports: its four codecs and the per-thread codec thread number.
#include <type_traits>

#include "imaging/codecs/avif/avif.h"
#include "imaging/codecs/heif/heif.h"
#include "imaging/codecs/jxl/jxl.h"
#include "imaging/codecs/photo/photo_module_abi.h"
#include "imaging/codecs/webp/webp.h"
#include "imaging/core/codec_threads.h"

#define BRAXEL_PHOTO_EXPORT extern "C" __attribute__((visibility("default")))

namespace braxel::imaging {
namespace {

const Codec kCodecs[] = {WebpCodec(), AvifCodec(), HeifCodec(), JxlCodec()};

}  // namespace
}  // namespace braxel::imaging

BRAXEL_PHOTO_EXPORT const braxel::imaging::Codec* braxel_photo_codec(int abi, int formatCode) {
  using namespace braxel::imaging;
  if (abi != PhotoModuleAbi()) return nullptr;
  for (const Codec& codec : kCodecs)
    if (codec.formatCode == formatCode) return &codec;
  return nullptr;
}

BRAXEL_PHOTO_EXPORT void braxel_photo_set_work_threads(unsigned threads) {
  braxel::imaging::SetWorkThreadsOfThisThread(threads);
}

static_assert(std::is_same_v<decltype(&braxel_photo_codec), braxel::imaging::PhotoCodecFunction>);
static_assert(std::is_same_v<decltype(&braxel_photo_set_work_threads), braxel::imaging::PhotoWorkThreadsFunction>);

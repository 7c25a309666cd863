// SPDX-License-Identifier: GPL-3.0-or-later
// The codec of the GIF module: the giflib reader and the writer quantising with libimagequant.
#include "imaging/codecs/gif/gif.h"
#include "imaging/codecs/gif/gif_internal.h"
#include "imaging/codecs/module/codec_module_abi.h"

namespace braxel::imaging {

std::span<const Codec> ModuleCodecList() {
  static const Codec kCodecs[] = {{4, "GIF", GifProbe, gif::PageCount, gif::Load, gif::Save}};
  return kCodecs;
}

}  // namespace braxel::imaging

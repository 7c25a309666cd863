// SPDX-License-Identifier: GPL-3.0-or-later
// The codecs of the photo format module: WebP, AVIF, HEIC/HEIF and JPEG XL.
#include "imaging/codecs/avif/avif.h"
#include "imaging/codecs/heif/heif.h"
#include "imaging/codecs/jxl/jxl.h"
#include "imaging/codecs/module/codec_module_abi.h"
#include "imaging/codecs/webp/webp.h"

namespace braxel::imaging {

std::span<const Codec> ModuleCodecList() {
  static const Codec kCodecs[] = {WebpCodec(), AvifCodec(), HeifCodec(), JxlCodec()};
  return kCodecs;
}

}  // namespace braxel::imaging

// SPDX-License-Identifier: GPL-3.0-or-later
// The codec of the JPEG 2000 module: the OpenJPEG reader and writer.
#include "imaging/codecs/j2k/j2k.h"
#include "imaging/codecs/module/codec_module_abi.h"

namespace braxel::imaging {

std::span<const Codec> ModuleCodecList() {
  static const Codec kCodecs[] = {{6, "J2K", J2kProbe, J2kPageCount, J2kLoad, J2kSave}};
  return kCodecs;
}

}  // namespace braxel::imaging

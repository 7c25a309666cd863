// SPDX-License-Identifier: GPL-3.0-or-later
// The codecs of the metafile module: the EMF and WMF players, which draw through Cairo. Their
// writers need no drawing and stay in the program.
#include "imaging/codecs/emf/emf.h"
#include "imaging/codecs/module/codec_module_abi.h"
#include "imaging/codecs/wmf/wmf.h"

namespace braxel::imaging {

std::span<const Codec> ModuleCodecList() {
  static const Codec kCodecs[] = {
      {5, "EMF", EmfProbe, EmfPageCount, EmfLoad, nullptr},
      {11, "WMF", WmfProbe, WmfPageCount, WmfLoad, nullptr},
  };
  return kCodecs;
}

}  // namespace braxel::imaging

// SPDX-License-Identifier: GPL-3.0-or-later
// The one list of built-in codecs, in probe order (most specific magic first; Targa, which has
// no magic number, last). The photo formats, the metafile players, JPEG 2000 and GIF live in
// codec modules, loaded when a file first needs them (module/codec_module.h).
#include "imaging/codecs/bmp/bmp.h"
#include "imaging/codecs/emf/emf.h"
#include "imaging/codecs/gif/gif.h"
#include "imaging/codecs/ico/ico.h"
#include "imaging/codecs/j2k/j2k.h"
#include "imaging/codecs/jpeg/jpeg.h"
#include "imaging/codecs/pcx/pcx.h"
#include "imaging/codecs/module/codec_module.h"
#include "imaging/codecs/photo/photo_probes.h"
#include "imaging/codecs/png/png.h"
#include "imaging/codecs/ras/ras.h"
#include "imaging/codecs/tga/tga.h"
#include "imaging/codecs/tiff/tiff.h"
#include "imaging/codecs/wmf/wmf.h"
#include "imaging/core/codec.h"

namespace braxel::imaging {

std::span<const Codec> BuiltinCodecs() {
  static const Codec kCodecs[] = {
      PngCodec(),
      JpegCodec(),
      TiffCodec(),
      {4, "GIF", GifProbe, ModulePageCount<GifModule, 4>, ModuleLoad<GifModule, 4>, ModuleSave<GifModule, 4>},
      BmpCodec(),
      {9, "Sun Rasterfile", RasProbe, RasPageCount, RasLoad, RasSave},
      {6, "J2K", J2kProbe, J2kPageCount, ModuleLoad<J2kModule, 6>, ModuleSave<J2kModule, 6>},
      {15, "WebP", WebpProbe, ModulePageCount<PhotoModule, 15>, ModuleLoad<PhotoModule, 15>, ModuleSave<PhotoModule, 15>},
      {16, "AVIF", AvifProbe, ModulePageCount<PhotoModule, 16>, ModuleLoad<PhotoModule, 16>, ModuleSave<PhotoModule, 16>},
      {17, "HEIC/HEIF", HeifProbe, ModulePageCount<PhotoModule, 17>, ModuleLoad<PhotoModule, 17>, nullptr},
      {18, "JPEG XL", JxlProbe, ModulePageCount<PhotoModule, 18>, ModuleLoad<PhotoModule, 18>, ModuleSave<PhotoModule, 18>},
      {14, "Windows Animated Cursor", AniProbe, AniPageCount, AniLoad, nullptr},
      {7, "PCX", PcxProbe, PcxPageCount, PcxLoad, PcxSave},
      {12, "Windows Icon", IcoProbe, IcoPageCount, IcoLoad, nullptr},
      {13, "Windows Cursor", CurProbe, IcoPageCount, IcoLoad, nullptr},
      {5, "EMF", EmfProbe, ModulePageCount<MetafileModule, 5>, ModuleLoad<MetafileModule, 5>, EmfSave},
      {11, "WMF", WmfProbe, ModulePageCount<MetafileModule, 11>, ModuleLoad<MetafileModule, 11>, WmfSave},
      {10, "Targa", TgaProbe, TgaPageCount, TgaLoad, TgaSave},
  };
  return kCodecs;
}

}  // namespace braxel::imaging

// SPDX-License-Identifier: GPL-3.0-or-later
// GIF (format code 4) through giflib, quantising with libimagequant when needed. The probe
// (gif_probe.cpp) is in the program; the reader and the writer are the codec module
// braxel-gif.so (gif_module.cpp), the only code linking giflib and libimagequant.
#pragma once

#include "imaging/core/codec.h"

namespace braxel::imaging {

// "GIF87a" or "GIF89a".
bool GifProbe(Bytes head);

}  // namespace braxel::imaging

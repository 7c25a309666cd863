// SPDX-License-Identifier: GPL-3.0-or-later
// The photo formats as the program lists them: WebP (15), AVIF (16), HEIC/HEIF (17, read only)
// and JPEG XL (18). Their content probes run in the program; page counts, loads and saves go to
// the photo format module (lib/braxel/braxel-photo.so beside bin/, or the path in
// BRAXEL_PHOTO_MODULE), which is loaded on the first of them, so a run that meets no such file
// never loads those libraries. Without the module each of those calls fails with a message
// naming the module; nothing else is affected.
#pragma once

#include "imaging/core/codec.h"

namespace braxel::imaging {

// The codec of one of the four format codes above.
Codec PhotoCodec(int formatCode);

// True once the module has been loaded in this process (false before, and when loading failed).
bool PhotoModuleLoaded();

}  // namespace braxel::imaging

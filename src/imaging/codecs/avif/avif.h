// SPDX-License-Identifier: GPL-3.0-or-later
// AVIF (format code 16) through libavif: still images and image sequences (each frame a page),
// alpha, grey, ICC profiles and EXIF tags; quality 100 writes lossless.
#pragma once

#include "imaging/core/codec.h"

namespace braxel::imaging {

Codec AvifCodec();

}  // namespace braxel::imaging

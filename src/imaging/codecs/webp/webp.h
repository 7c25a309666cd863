// SPDX-License-Identifier: GPL-3.0-or-later
// WebP (format code 15) through libwebp: still and animated files (each frame a page), alpha,
// ICC profiles and EXIF tags; quality 100 writes lossless.
#pragma once

#include "imaging/core/codec.h"

namespace braxel::imaging {

Codec WebpCodec();

}  // namespace braxel::imaging

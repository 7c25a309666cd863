// SPDX-License-Identifier: GPL-3.0-or-later
// JPEG XL (format code 18) through libjxl: still images and animations (each shown frame a
// page), grey, alpha, ICC profiles and EXIF tags; quality 100 writes lossless.
#pragma once

#include "imaging/core/codec.h"

namespace braxel::imaging {

Codec JxlCodec();

}  // namespace braxel::imaging

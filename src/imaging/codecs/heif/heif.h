// SPDX-License-Identifier: GPL-3.0-or-later
// HEIC/HEIF (format code 17) through libheif, read only: the primary image and the other
// top-level images of a collection as pages, alpha, ICC profiles and EXIF tags.
#pragma once

#include "imaging/core/codec.h"

namespace braxel::imaging {

Codec HeifCodec();

}  // namespace braxel::imaging

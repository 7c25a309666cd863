// SPDX-License-Identifier: GPL-3.0-or-later
// Content probes of the photo formats (WebP, AVIF, HEIC/HEIF, JPEG XL). They look at bytes
// only, so the program can tell these files apart without loading the photo format module.
#pragma once

#include "imaging/core/codec.h"

namespace braxel::imaging {

bool WebpProbe(Bytes head);  // "RIFF" .... "WEBP"
bool AvifProbe(Bytes head);  // an ISO base media file whose brands name AV1 images
bool HeifProbe(Bytes head);  // an ISO base media file whose brands name HEVC or generic HEIF images
bool JxlProbe(Bytes head);   // a bare JPEG XL codestream or the JPEG XL container

}  // namespace braxel::imaging

// SPDX-License-Identifier: GPL-3.0-or-later
// The image family an ISO base media file declares in its leading 'ftyp' box: AVIF (AV1 images
// and sequences) or HEIC/HEIF (HEVC images, and any other HEIF image the brands name).
#pragma once

#include <cstdint>
#include <span>

namespace braxel::imaging {

enum class HeifFamily { kNone, kAvif, kHeic };

// The family of a file from its first bytes. The major brand decides when it names a codec;
// otherwise an HEVC brand among the compatible brands makes it HEIC, then an AV1 brand AVIF,
// and a generic HEIF brand ("mif1", "msf1", "mif2", "miaf") HEIC.
HeifFamily ClassifyHeifBrands(std::span<const uint8_t> head);

}  // namespace braxel::imaging

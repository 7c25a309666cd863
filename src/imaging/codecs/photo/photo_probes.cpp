// SPDX-License-Identifier: GPL-3.0-or-later
// Content probes of the photo formats.
#include "imaging/codecs/photo/photo_probes.h"

#include <cstring>

#include "imaging/core/heif_brands.h"

namespace braxel::imaging {
namespace {

// These are the two signatures JxlProbe accepts: a bare JPEG XL codestream and the start of the
// JPEG XL container.
constexpr uint8_t kJxlCodestreamMagic[] = {0xFF, 0x0A};
constexpr uint8_t kJxlContainerMagic[] = {0, 0, 0, 0x0C, 'J', 'X', 'L', ' ', 0x0D, 0x0A, 0x87, 0x0A};

// Is true only when head holds at least size bytes and they equal magic, so a short head fails
// without reading past its end.
bool StartsWith(Bytes head, const uint8_t* magic, size_t size) {
  return head.size() >= size && std::memcmp(head.data(), magic, size) == 0;
}

}  // namespace

// Needs 12 bytes, with "RIFF" at offset 0 and "WEBP" at offset 8; the four bytes between them are
// not checked.
bool WebpProbe(Bytes head) {
  return head.size() >= 12 && std::memcmp(head.data(), "RIFF", 4) == 0 && std::memcmp(head.data() + 8, "WEBP", 4) == 0;
}

// AVIF and HEIC share one brand classification, so a file taken by this probe is never also taken
// by HeifProbe.
bool AvifProbe(Bytes head) { return ClassifyHeifBrands(head) == HeifFamily::kAvif; }

bool HeifProbe(Bytes head) { return ClassifyHeifBrands(head) == HeifFamily::kHeic; }

bool JxlProbe(Bytes head) {
  return StartsWith(head, kJxlCodestreamMagic, sizeof kJxlCodestreamMagic) ||
         StartsWith(head, kJxlContainerMagic, sizeof kJxlContainerMagic);
}

}  // namespace braxel::imaging

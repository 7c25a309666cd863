// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the brands of an 'ftyp' box.
#include "imaging/core/heif_brands.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "imaging/core/byte_order.h"

namespace braxel::imaging {
namespace {

// These brand lists are compared as 4-character strings against the major brand and each
// compatible brand.
constexpr std::string_view kHevcBrands[] = {"heic", "heix", "hevc", "hevx", "heim", "heis", "hevm", "hevs"};
constexpr std::string_view kAv1Brands[] = {"avif", "avis"};
constexpr std::string_view kGenericBrands[] = {"mif1", "msf1", "mif2", "miaf"};

template <size_t N>
bool IsOneOf(std::string_view brand, const std::string_view (&list)[N]) {
  return std::find(std::begin(list), std::end(list), brand) != std::end(list);
}

}  // namespace

HeifFamily ClassifyHeifBrands(std::span<const uint8_t> head) {
  // An ftyp box has a size, a type, a major brand and a minor version, which take 16 bytes before
  // the first compatible brand.
  if (head.size() < 16 || std::memcmp(head.data() + 4, "ftyp", 4) != 0) return HeifFamily::kNone;
  const uint32_t boxSize = Be32(head.data());
  // A size of 0 means the box runs to the end of the file, so brands are read to the end of
  // `head`. Any other size must cover the 16-byte header and a whole number of 4-byte brands.
  if (boxSize != 0 && (boxSize < 16 || boxSize % 4 != 0)) return HeifFamily::kNone;
  // A box larger than `head` is read only as far as `head` reaches. For example, size 32 with 24
  // bytes of head reads the brands at 16 and 20.
  const size_t end = boxSize == 0 ? head.size() : std::min<size_t>(boxSize, head.size());
  auto brandAt = [&head](size_t at) { return std::string_view(reinterpret_cast<const char*>(head.data()) + at, 4); };
  const std::string_view major = brandAt(8);
  if (IsOneOf(major, kAv1Brands)) return HeifFamily::kAvif;
  if (IsOneOf(major, kHevcBrands)) return HeifFamily::kHeic;
  bool hevc = false, av1 = false, generic = IsOneOf(major, kGenericBrands);
  // The condition `at + 4 <= end` stops before a partial brand. All compatible brands are scanned
  // before deciding, so an HEVC brand outranks an AV1 brand wherever it appears.
  for (size_t at = 16; at + 4 <= end; at += 4) {
    const std::string_view brand = brandAt(at);
    hevc = hevc || IsOneOf(brand, kHevcBrands);
    av1 = av1 || IsOneOf(brand, kAv1Brands);
    generic = generic || IsOneOf(brand, kGenericBrands);
  }
  if (hevc) return HeifFamily::kHeic;
  if (av1) return HeifFamily::kAvif;
  // A generic brand with no codec brand anywhere is taken as HEIC.
  return generic ? HeifFamily::kHeic : HeifFamily::kNone;
}

}  // namespace braxel::imaging

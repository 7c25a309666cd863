// SPDX-License-Identifier: GPL-3.0-or-later
// Device-independent bitmaps inside metafile records.
#include "imaging/codecs/metafile/metafile_dib.h"

#include <algorithm>
#include <cmath>

#include "imaging/codecs/bmp/bmp.h"
#include "imaging/core/byte_order.h"

namespace braxel::imaging::metafile {
namespace {

// Compression codes read from offset 16 of a bitmap info header; JPEG and PNG mean the pixel bytes
// hold a complete compressed image rather than rows.
constexpr uint32_t kBiRgb = 0, kBiBitfields = 3, kBiJpeg = 4, kBiPng = 5, kBiAlphaBitfields = 6;
// Format codes under which the JPEG and PNG codecs are looked up in the codec registry.
constexpr int kJpegFormat = 1, kPngFormat = 8;

}  // namespace

Result<Image> DecodeDib(Bytes info, Bytes bits, const Limits& limits) {
  // The compression field exists only when the header is at least 20 bytes long. A 12-byte core
  // header, or a buffer too short to hold the field, goes straight to the uncompressed decoder.
  if (info.size() >= 20 && Le32(info.data()) >= 20) {
    const uint32_t compression = Le32(info.data() + 16);
    if (compression == kBiJpeg || compression == kBiPng) {
      // Inside the metafile module this lookup answers with the program's registry, which is
      // handed over at load. Before that handover it yields null, so the bitmap is reported as
      // unsupported.
      const Codec* codec = FindCodecForFormat(compression == kBiJpeg ? kJpegFormat : kPngFormat);
      if (!codec || !codec->load) return Result<Image>::Fail("bitmap compression is not supported");
      // The whole pixel buffer is decoded as one file with the default page. Width, height and bit
      // count from the info header are not consulted on this path.
      auto image = codec->load(bits, kDefaultPage, limits);
      if (!image) return Result<Image>::Fail("bitmap: " + image.message());
      return image;
    }
  }
  // Every other compression, and any header too short to name one, is left to the BMP decoder.
  auto image = bmp::DecodeDib(info, bits, limits, /*alphaInRgb32=*/true);
  if (!image) return Result<Image>::Fail("bitmap: " + image.message());
  return image;
}

// Adds the header size, any separate bit masks and the colour table to get the split point, and
// the bits are the rest. For example, a 40-byte header at 8 bits with no colour count gives 40 +
// 256 × 4 = 1064, or 40 + 256 × 2 = 552 for palette indices.
std::optional<DibParts> SplitPackedDib(Bytes dib, bool paletteIndices) {
  if (dib.size() < 12) return std::nullopt;
  const uint32_t headerSize = Le32(dib.data());
  if (headerSize < 12 || headerSize > dib.size()) return std::nullopt;
  uint32_t bitCount, compression = kBiRgb, coloursUsed = 0;
  if (headerSize == 12) {
    bitCount = Le16(dib.data() + 10);
  } else {
    // Sizes from 13 to 15 cannot hold the bit count at offset 14.
    if (headerSize < 16) return std::nullopt;
    bitCount = Le16(dib.data() + 14);
    if (headerSize >= 20) compression = Le32(dib.data() + 16);
    if (headerSize >= 36) coloursUsed = Le32(dib.data() + 32);
  }
  uint64_t length = headerSize;
  // Only the 40-byte header is followed by separate masks: three of 4 bytes, or four with alpha.
  // Larger headers hold their masks inside.
  if (headerSize == 40 && compression == kBiBitfields) length += 12;
  if (headerSize == 40 && compression == kBiAlphaBitfields) length += 16;
  if (bitCount <= 8) {
    // A bit count of 0 gives a full table of 1 entry. A used-colour count above the full table is
    // clamped to the full table.
    const uint64_t full = uint64_t{1} << bitCount;
    const uint64_t colours = coloursUsed == 0 || coloursUsed > full ? full : coloursUsed;
    length += colours * (paletteIndices ? 2 : headerSize == 12 ? 3 : 4);
  } else if (coloursUsed > 0 && coloursUsed <= 256) {
    length += uint64_t{coloursUsed} * 4;  // an optional table for palette devices
  }
  // The length is summed in 64 bits, so huge counts cannot wrap. A table that runs past the buffer
  // rejects the bitmap.
  if (length > dib.size()) return std::nullopt;
  return DibParts{dib.first(static_cast<size_t>(length)), dib.subspan(static_cast<size_t>(length))};
}

bool IsBottomUp(Bytes info) {
  // A header too short to hold a height, and a 12-byte core header, count as bottom-up.
  if (info.size() < 12) return true;
  if (Le32(info.data()) == 12) return true;
  // The 32-bit height at offset 8 is read as signed. Zero and negative heights read as top-down.
  return static_cast<int32_t>(Le32(info.data() + 8)) > 0;
}

SourceRect SourceRectangle(const Image& bitmap, bool bottomUp, bool lowerLeftOrigin, double x, double y,
                           double width, double height) {
  const double w = bitmap.width(), h = bitmap.height();
  // Flips y into the top-row-first image. For example, h = 100, y = 10 and height = 20 give y =
  // 70, covering rows 70 to 90.
  if (bottomUp && lowerLeftOrigin) y = h - y - height;
  const double x0 = std::min(x, x + width), x1 = std::max(x, x + width);
  const double y0 = std::min(y, y + height), y1 = std::max(y, y + height);
  // Bounds are tested on the normalised corners, so negative extents pass. However, the signed
  // values are returned unchanged.
  if (!(x0 >= 0 && y0 >= 0 && x1 <= w && y1 <= h) || width == 0 || height == 0) return {0, 0, w, h};
  return {x, y, width, height};
}

std::vector<uint8_t> DibInfoHeader(const Image& image, bool alpha) {
  std::vector<uint8_t> header(40, 0);
  uint8_t* p = header.data();
  PutLe32(p, 40);
  PutLe32(p + 4, image.width());
  PutLe32(p + 8, image.height());  // positive: bottom row first
  PutLe16(p + 12, 1);
  PutLe16(p + 14, alpha ? 32 : 24);
  PutLe32(p + 16, kBiRgb);
  const uint64_t size = DibPixelBytes(image, alpha);
  // A size too large for 32 bits is stored as 0, which uncompressed bitmaps allow.
  PutLe32(p + 20, size <= 0xFFFFFFFFu ? static_cast<uint32_t>(size) : 0);
  // Converts dots per inch to pixels per metre. For example, 96 dpi gives 96 / 0.0254 = 3779.5,
  // rounded to 3780. An unset or absurd resolution also gets 3780.
  auto ppm = [](double dpi) { return dpi > 0 && dpi < 1e6 ? static_cast<uint32_t>(std::lround(dpi / 0.0254)) : 3780u; };
  PutLe32(p + 24, ppm(image.metadata.resolutionX));
  PutLe32(p + 28, ppm(image.metadata.resolutionY));
  return header;
}

uint64_t DibPixelBytes(const Image& image, bool alpha) {
  // Each row is padded to a multiple of 4 bytes. For example, width 3 at 24 bits gives (72 + 31) /
  // 32 × 4 = 12 bytes per row: 9 pixel bytes and 3 of padding.
  return (uint64_t{image.width()} * (alpha ? 32 : 24) + 31) / 32 * 4 * image.height();
}

}  // namespace braxel::imaging::metafile

// SPDX-License-Identifier: GPL-3.0-or-later
// Device-independent bitmaps inside metafile records: decoding (including the JPEG and PNG
// compressions printers use), splitting a packed bitmap into header and pixels, the source
// rectangle conventions, and the uncompressed 24/32-bit form both writers store.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "imaging/core/codec.h"
#include "imaging/core/image.h"

namespace braxel::imaging::metafile {

// Decodes a bitmap from its info header (with colour table) and pixel bytes. Uncompressed
// 32-bit pixels carry alpha in their fourth byte unless every one of those bytes is zero.
Result<Image> DecodeDib(Bytes info, Bytes bits, const Limits& limits);

// A packed bitmap (info header, colour table, pixels back to back) split in two. Colour tables
// of palette indices (`paletteIndices`) hold 16-bit entries.
struct DibParts {
  Bytes info, bits;
};
std::optional<DibParts> SplitPackedDib(Bytes dib, bool paletteIndices);

// True when the bitmap's rows are stored bottom row first (a positive height).
bool IsBottomUp(Bytes info);

// The source rectangle, in the decoded image (top row first), of a bitmap record's source
// coordinates. `lowerLeftOrigin`: the y coordinate counts from the bottom of a bottom-up
// bitmap. A rectangle that does not lie within the bitmap means the whole bitmap (writers
// often store only the part of the source device they copy, with its device coordinates).
struct SourceRect {
  double x, y, width, height;
};
SourceRect SourceRectangle(const Image& bitmap, bool bottomUp, bool lowerLeftOrigin, double x, double y,
                           double width, double height);

// The 40-byte info header of an uncompressed bottom-up bitmap of `image`: 24-bit, or 32-bit
// with alpha in the fourth byte when `alpha`.
std::vector<uint8_t> DibInfoHeader(const Image& image, bool alpha);
// Size of the pixel rows of that bitmap (written by bmp::WriteRows).
uint64_t DibPixelBytes(const Image& image, bool alpha);

}  // namespace braxel::imaging::metafile

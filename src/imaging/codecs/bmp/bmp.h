// SPDX-License-Identifier: GPL-3.0-or-later
// Windows Bitmap (format code 2): Braxel's own reader and writer.
#pragma once

#include "imaging/core/byte_sink.h"
#include "imaging/core/codec.h"

namespace braxel::imaging {

Codec BmpCodec();

namespace bmp {
// Decodes a device-independent bitmap as metafiles store it: `info` holds the info header and
// colour table, `bits` the pixel rows. With `alphaInRgb32`, the fourth byte of uncompressed
// 32-bit pixels is alpha (when every one of them is zero the bitmap is opaque).
Result<Image> DecodeDib(Bytes info, Bytes bits, const Limits& limits, bool alphaInRgb32);
// Writes the pixels of `image` as uncompressed bitmap rows, bottom row first, each padded to
// four bytes: 24-bit BGR, or 32-bit BGRA with `alpha` (other layouts converted, alpha over
// white when dropped).
void WriteRows(const Image& image, bool alpha, OutputSink& sink);
}  // namespace bmp

}  // namespace braxel::imaging

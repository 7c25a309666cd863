// SPDX-License-Identifier: GPL-3.0-or-later
// Windows Bitmap writer: 24-bit, 32-bit with alpha (V4 header with bit fields), or 8-bit with
// the source's palette when every pixel has an entry in it.
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "imaging/codecs/bmp/bmp.h"
#include "imaging/codecs/bmp/bmp_format.h"
#include "imaging/codecs/bmp/bmp_internal.h"
#include "imaging/core/byte_sink.h"
#include "imaging/core/pixel_convert.h"

namespace braxel::imaging::bmp {

// Picks the pixel format first: 8-bit indexed when the palette has 1 to 256 entries, every entry
// is opaque and MapToPalette yields indices; otherwise 32-bit when the layout has alpha, else
// 24-bit. It then builds the whole header and palette in memory, writes it, and writes the rows
// bottom-up.
Status Save(const Image& image, const SaveOptions& /*options*/, AtomicOutputFile& out) {
  if (image.empty()) return Status::Fail("no image to save");
  const uint32_t w = image.width(), h = image.height();
  const std::vector<uint32_t>& palette = image.metadata.palette;
  std::optional<std::vector<uint8_t>> indices;
  bool paletteOpaque = true;
  // The top byte of each palette word is its alpha. The 8-bit path writes no alpha, so one
  // translucent entry sends the image down the direct-colour path.
  for (uint32_t c : palette) paletteOpaque = paletteOpaque && (c >> 24) == 0xff;
  // When MapToPalette's result is an empty optional, indices stays empty and the image is written
  // as 24- or 32-bit.
  if (!palette.empty() && palette.size() <= 256 && paletteOpaque) indices = MapToPalette(image, palette);
  const bool alpha = !indices && HasAlpha(image.layout());
  const uint32_t bits = indices ? 8 : alpha ? 32 : 24;
  const uint32_t headerSize = alpha ? kV4HeaderSize : kInfoHeaderSize;
  const uint32_t paletteEntries = indices ? static_cast<uint32_t>(palette.size()) : 0;
  // Each row is padded to a multiple of 4 bytes. For example, w = 5 at 24 bits gives (120 + 31) /
  // 32 * 4 = 16 bytes.
  const uint64_t rowBytes = (uint64_t{w} * bits + 31) / 32 * 4;
  // The pixel data starts after the file header, the info header and 4 bytes per palette entry.
  const uint64_t offset = kFileHeaderSize + headerSize + 4ull * paletteEntries;
  const uint64_t total = offset + rowBytes * h;
  // BMP size fields hold 32 bits. The sums above are done in 64 bits so that a larger total is
  // caught here rather than wrapping.
  if (total > 0xFFFFFFFFull) return Status::Fail("image is too large for a BMP file");

  // Zero-filling leaves every field not set below at 0, including the fourth byte of each palette
  // entry.
  std::vector<uint8_t> header(offset, 0);
  uint8_t* p = header.data();
  p[0] = 'B';
  p[1] = 'M';
  PutLe32(p + 2, static_cast<uint32_t>(total));
  PutLe32(p + 10, static_cast<uint32_t>(offset));
  uint8_t* info = p + kFileHeaderSize;
  PutLe32(info, headerSize);
  PutLe32(info + 4, w);
  PutLe32(info + 8, h);  // positive: rows bottom-up
  PutLe16(info + 12, 1);
  PutLe16(info + 14, bits);
  // 32-bit output uses bit-field compression, whose channel masks follow in the V4 header.
  PutLe32(info + 16, alpha ? kBitfields : kRgb);
  PutLe32(info + 20, static_cast<uint32_t>(rowBytes * h));
  // Converts dots per inch to pixels per metre (1 inch = 0.0254 m). For example, 96 dpi gives
  // 3779.5, rounded to 3780. A resolution of zero or less becomes 2835, which is 72 dpi.
  auto ppm = [](double dpi) { return dpi > 0 ? static_cast<uint32_t>(std::lround(dpi / 0.0254)) : 2835u; };
  PutLe32(info + 24, ppm(image.metadata.resolutionX));
  PutLe32(info + 28, ppm(image.metadata.resolutionY));
  PutLe32(info + 32, paletteEntries);
  if (alpha) {
    // These masks exist only in the V4 header. They describe bytes stored blue, green, red, alpha,
    // with alpha in the top byte, matching WriteRows.
    PutLe32(info + 40, 0x00FF0000);
    PutLe32(info + 44, 0x0000FF00);
    PutLe32(info + 48, 0x000000FF);
    PutLe32(info + 52, 0xFF000000);
    PutLe32(info + 56, kColourSpaceSrgb);
  }
  for (uint32_t i = 0; i < paletteEntries; ++i) {
    uint8_t* e = info + headerSize + 4 * i;
    // The low byte is written first, so a 0xAARRGGBB word lands as blue, green, red, and the
    // reserved byte stays zero.
    e[0] = static_cast<uint8_t>(palette[i]);
    e[1] = static_cast<uint8_t>(palette[i] >> 8);
    e[2] = static_cast<uint8_t>(palette[i] >> 16);
  }

  OutputSink sink(out);
  sink.Write(header.data(), header.size());
  if (!indices) {
    WriteRows(image, alpha, sink);
    return sink.Finish();
  }
  // Only the first w bytes are overwritten on each pass, so the padding bytes stay zero for every
  // row.
  std::vector<uint8_t> row(rowBytes, 0);
  for (uint32_t fileRow = 0; fileRow < h && !sink.failed(); ++fileRow) {
    // The height was stored as positive, so the first row in the file is the image's bottom row.
    const uint32_t y = h - 1 - fileRow;
    std::copy_n(indices->data() + size_t{y} * w, w, row.data());
    sink.Write(row.data(), row.size());
  }
  return sink.Finish();
}

// Converts each source row to RGB or RGBA, reorders it to BGR or BGRA as BMP requires, and writes
// it padded to 4 bytes. Rows are written bottom-up, and writing stops once the sink reports a
// failure.
void WriteRows(const Image& image, bool alpha, OutputSink& sink) {
  const uint32_t w = image.width(), h = image.height();
  const size_t pixelBytes = alpha ? 4 : 3;
  // The padded length equals Save's rowBytes for 24 and 32 bits, so the total written matches the
  // size in the header.
  std::vector<uint8_t> row((size_t{w} * pixelBytes + 3) / 4 * 4, 0), converted(size_t{w} * pixelBytes);
  for (uint32_t fileRow = 0; fileRow < h && !sink.failed(); ++fileRow) {
    const uint32_t y = h - 1 - fileRow;
    if (alpha) RowToRgba(image.row(y), image.layout(), w, converted.data());
    else RowToRgb(image.row(y), image.layout(), w, converted.data());
    for (uint32_t x = 0; x < w; ++x) {
      const uint8_t* in = converted.data() + x * pixelBytes;
      uint8_t* out = row.data() + x * pixelBytes;
      // Swaps red and blue; green and alpha keep their places.
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
      if (alpha) out[3] = in[3];
    }
    sink.Write(row.data(), row.size());
  }
}

}  // namespace braxel::imaging::bmp

// SPDX-License-Identifier: GPL-3.0-or-later
// Windows Bitmap reader: 1/4/8/16/24/32 bits, uncompressed, RLE4, RLE8 and bit fields, bottom-up
// and top-down rows, OS/2 1.x/2.x, Windows 3 and V4/V5 headers (with alpha masks); the same
// decoding serves the device-independent bitmaps stored in metafiles.
#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "imaging/codecs/bmp/bmp.h"
#include "imaging/codecs/bmp/bmp_format.h"
#include "imaging/codecs/bmp/bmp_internal.h"

namespace braxel::imaging::bmp {
namespace {

// The facts ParseInfo gathers from an info header: width and height are stored positive, with
// topDown set when the file gave a negative height; palette entries are packed with the alpha byte
// forced to ff; haveMasks is set only when bit-field compression supplied the R, G, B (and A)
// masks.
struct Header {
  uint32_t headerSize = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  bool topDown = false;
  uint32_t bitCount = 0;
  uint32_t compression = kRgb;
  uint32_t coloursUsed = 0;
  // masks[3] can be set without haveMasks, from a V4/V5 header's alpha mask on uncompressed 32-bit
  // pixels.
  uint32_t masks[4] = {0, 0, 0, 0};  // R, G, B, A
  bool haveMasks = false;
  double dpiX = 0, dpiY = 0;
  std::vector<uint32_t> palette;  // 0xAARRGGBB
  std::vector<uint8_t> icc;
};

// Where each 8-bit channel sits in a 16- or 32-bit pixel.
struct Channel {
  // Get isolates the field and scales it to 8 bits. A field of 8 or more bits keeps its top 8
  // bits: a 10-bit field drops its low 2. A narrower field is stretched: 5 bits at 31 gives
  // 31*255/31 = 255, and 16 gives 131.
  uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
  uint8_t Get(uint32_t pixel) const {
    if (bits == 0) return 0;
    const uint32_t v = (pixel & mask) >> shift;
    if (bits >= 8) return static_cast<uint8_t>(v >> (bits - 8));
    return static_cast<uint8_t>(v * 255u / ((1u << bits) - 1u));
  }
};

// A zero mask leaves bits at 0, so that channel reads as 0. Shifted down, a contiguous mask has
// the form 2^k-1, which is the only case where ANDing it with itself plus one gives zero: 0xF0
// becomes 0xF, and 0xF & 0x10 = 0, so it passes; 0x50 becomes 0x5, and 5 & 6 = 4, so it fails.
Result<Channel> MakeChannel(uint32_t mask) {
  Channel c;
  c.mask = mask;
  if (mask == 0) return c;
  c.shift = std::countr_zero(mask);
  const uint32_t shifted = mask >> c.shift;
  if ((shifted & (shifted + 1)) != 0) return Result<Channel>::Fail("BMP colour mask is not contiguous");
  c.bits = std::popcount(shifted);
  return c;
}

// Parses the info header and colour table at the start of `info`; the colour table may use the
// first `tableEnd` bytes of it (the pixels may follow directly).
Result<Header> ParseInfo(Bytes info, uint64_t tableEnd, const Limits& limits) {
  using R = Result<Header>;
  Header h;
  if (info.size() < 4) return R::Fail("BMP header is truncated or invalid");
  h.headerSize = Le32(info.data());
  // The size must reach the smallest header, stay within 4096 and lie inside `info`; every later
  // fixed-offset read relies on this bound.
  if (h.headerSize < kCoreHeaderSize || h.headerSize > 4096 || h.headerSize > info.size())
    return R::Fail("BMP header is truncated or invalid");
  const uint8_t* p = info.data();
  int64_t height = 0;
  int64_t width = 0;
  bool os2 = false;
  // The smallest header holds 16-bit unsigned dimensions, so its rows can never be declared
  // top-down.
  if (h.headerSize == kCoreHeaderSize) {
    width = Le16(p + 4);
    height = Le16(p + 6);
    h.bitCount = Le16(p + 10);
    os2 = true;
  } else {
    if (h.headerSize < 16) return R::Fail("BMP header is truncated or invalid");
    // Larger headers hold signed 32-bit dimensions; widening to int64 lets the negation below
    // handle INT32_MIN without overflow.
    width = static_cast<int32_t>(Le32(p + 4));
    height = static_cast<int32_t>(Le32(p + 8));
    h.bitCount = Le16(p + 14);
    if (h.headerSize >= 20) h.compression = Le32(p + 16);
    if (h.headerSize >= 32) {
      const uint32_t ppmX = Le32(p + 24), ppmY = Le32(p + 28);
      // Pixels per metre to dots per inch: 3780 ppm gives 96.012 dpi.
      h.dpiX = ppmX * 0.0254;
      h.dpiY = ppmY * 0.0254;
    }
    if (h.headerSize >= 36) h.coloursUsed = Le32(p + 32);
    os2 = h.headerSize == kOs2V2HeaderSize || h.headerSize < kInfoHeaderSize;
  }
  // In OS/2 headers the compression values from kBitfields up mean Huffman or RLE24, not bit
  // fields.
  if (os2 && h.compression >= kBitfields)
    return R::Fail("OS/2 BMP with Huffman or RLE24 compression is not supported");
  if (h.compression == kJpeg || h.compression == kPng)
    return R::Fail("BMP with embedded JPEG or PNG data is not supported");
  if (height < 0) {
    h.topDown = true;
    height = -height;
  }
  if (width <= 0 || height <= 0) return R::Fail("BMP has no pixels");
  // Checked against the limits before any table or pixel buffer is allocated.
  if (Status allowed = limits.Check(width, height, 4); !allowed) return allowed;
  h.width = static_cast<uint32_t>(width);
  h.height = static_cast<uint32_t>(height);

  switch (h.bitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return R::Fail("BMP with " + std::to_string(h.bitCount) + " bits per pixel is not supported");
  }
  // Run-length coding is accepted only with its matching bit count, and bit fields only with 16 or
  // 32 bits.
  const bool rleOk = (h.compression == kRle8 && h.bitCount == 8) ||
                     (h.compression == kRle4 && h.bitCount == 4);
  const bool fieldsOk = (h.compression == kBitfields || h.compression == kAlphaBitfields) &&
                        (h.bitCount == 16 || h.bitCount == 32);
  if (h.compression != kRgb && !rleOk && !fieldsOk)
    return R::Fail("BMP compression " + std::to_string(h.compression) + " with " +
                   std::to_string(h.bitCount) + " bits per pixel is not supported");

  // Bit-field masks: inside V3+ headers from 52 bytes on, or after a 40-byte header.
  uint64_t tableAt = h.headerSize;
  // Headers of 52 bytes or more hold the masks at offset 40. Otherwise the masks follow the
  // header, and tableAt moves past them.
  if (fieldsOk) {
    const int count = h.compression == kAlphaBitfields ? 4 : 3;
    const uint8_t* masks = nullptr;
    if (h.headerSize >= 52) {
      masks = p + 40;
    } else {
      if (tableAt + 4u * count > info.size()) return R::Fail("BMP colour masks are truncated");
      masks = p + tableAt;
      tableAt += 4u * count;
    }
    for (int i = 0; i < count; ++i) h.masks[i] = Le32(masks + 4 * i);
    h.haveMasks = true;
  }
  // V4/V5 headers carry an alpha mask that applies to 32-bit pixels.
  if (h.headerSize >= 56 && (h.compression == kBitfields || h.compression == kAlphaBitfields))
    h.masks[3] = Le32(p + 52);
  // With uncompressed 32-bit pixels, a non-zero V4/V5 alpha mask is honoured, while the colour
  // masks keep their defaults in DecodePixels.
  if (h.headerSize >= kV4HeaderSize && h.compression == kRgb && h.bitCount == 32 && Le32(p + 52))
    h.masks[3] = Le32(p + 52);

  // Table entries take 3 bytes after the smallest header and 4 otherwise. The count is
  // coloursUsed, or 2^bitCount when that is 0, capped at 2^bitCount and then at what fits before
  // tableEnd. For example, 8-bit with 64 bytes available gives 16 entries.
  if (h.bitCount <= 8) {
    const uint32_t entrySize = h.headerSize == kCoreHeaderSize ? 3 : 4;
    uint32_t count = h.coloursUsed == 0 ? 1u << h.bitCount : h.coloursUsed;
    if (count > (1u << h.bitCount)) count = 1u << h.bitCount;
    // A tableEnd that lies before the table start is ignored, and the rest of `info` is used
    // instead.
    const uint64_t end = std::min<uint64_t>(info.size(), tableEnd >= tableAt ? tableEnd : info.size());
    // Some writers store fewer entries than they declare; take what lies before the pixels.
    const uint64_t available = end > tableAt ? (end - tableAt) / entrySize : 0;
    count = static_cast<uint32_t>(std::min<uint64_t>(count, available));
    if (count == 0) return R::Fail("BMP colour table is missing");
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t* e = p + tableAt + uint64_t{i} * entrySize;
      // Entries are stored blue, green, red; any fourth byte is ignored.
      h.palette.push_back(0xff000000u | uint32_t{e[2]} << 16 | uint32_t{e[1]} << 8 | e[0]);
    }
  }
  // The V5 profile offset counts from the start of the info header. A profile that does not fit
  // inside `info` is dropped without failing the load.
  if (h.headerSize >= kV5HeaderSize && Le32(p + 56) == kProfileEmbedded) {
    const uint64_t at = Le32(p + 112);
    const uint64_t size = Le32(p + 116);
    if (size > 0 && at + size <= info.size()) h.icc.assign(p + at, p + at + size);
  }
  return h;
}

// The header of a whole BMP file and where its pixels start.
Result<Header> ParseHeader(Bytes file, const Limits& limits, uint32_t* dataOffset) {
  using R = Result<Header>;
  // The file header plus 4 bytes are needed to read the info header's size.
  if (file.size() < kFileHeaderSize + 4 || file[0] != 'B' || file[1] != 'M') return R::Fail("not a BMP file");
  *dataOffset = Le32(file.data() + 10);
  const uint32_t headerSize = Le32(file.data() + kFileHeaderSize);
  // tableEnd is measured from the start of the info header, so the colour table may run up to the
  // pixel data.
  const uint64_t tableEnd = *dataOffset >= kFileHeaderSize ? *dataOffset - kFileHeaderSize : file.size();
  auto h = ParseInfo(file.subspan(kFileHeaderSize), tableEnd, limits);
  if (!h) return h;
  // The pixels must start after both headers and inside the file. Errors in the info header are
  // reported before this one.
  if (*dataOffset < kFileHeaderSize + uint64_t{headerSize} || *dataOffset >= file.size())
    return R::Fail("BMP pixel data offset is outside the file");
  return h;
}

// Decodes RLE4/RLE8 data into one index per pixel (top row first).
Status DecodeRle(const Header& h, Bytes bits, std::vector<uint8_t>& indices) {
  // `indices` must already hold width*height zeros; pixels that no run reaches stay at index 0.
  const uint8_t* p = bits.data();
  const uint8_t* end = bits.data() + bits.size();
  const bool four = h.compression == kRle4;
  uint32_t x = 0, y = 0;  // y counts rows in file order (bottom-up unless top-down)
  // Pixels past the width or past the last row are dropped, but x still advances, so later runs on
  // that line stay aligned.
  auto put = [&](uint8_t index) {
    if (x < h.width && y < h.height) {
      const uint32_t row = h.topDown ? y : h.height - 1 - y;
      indices[size_t{row} * h.width + x] = index;
    }
    ++x;
  };
  while (true) {
    if (end - p < 2) {
      // Running out of data is fine only once every row has been written.
      if (y >= h.height) return Status::Ok();
      return Status::Fail("BMP run-length data is truncated");
    }
    const uint8_t count = p[0], value = p[1];
    p += 2;
    if (count > 0) {
      for (uint32_t i = 0; i < count; ++i)
        put(four ? ((i & 1) ? value & 0x0F : value >> 4) : value);
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of bitmap
      return Status::Ok();
    } else if (value == 2) {  // delta
      if (end - p < 2) return Status::Fail("BMP run-length data is truncated");
      x += p[0];
      y += p[1];
      p += 2;
    } else {  // absolute run of `value` pixels, padded to 16 bits
      // An absolute run is padded to an even byte count: RLE4 with 5 pixels takes 3 bytes plus 1
      // pad, and RLE8 with 3 pixels takes 4.
      const size_t bytes = four ? (value + 1u) / 2u : value;
      const size_t padded = (bytes + 1) & ~size_t{1};
      // Only the unpadded bytes must be present; skipping the pad is clamped at the end of the
      // data.
      if (static_cast<size_t>(end - p) < bytes) return Status::Fail("BMP run-length data is truncated");
      for (uint32_t i = 0; i < value; ++i) put(four ? ((i & 1) ? p[i / 2] & 0x0F : p[i / 2] >> 4) : p[i]);
      p += std::min<size_t>(padded, end - p);
    }
    // Strictly greater than the height, so after a final end-of-line the end-of-bitmap marker can
    // still be read.
    if (y > h.height) return Status::Ok();
  }
}

// True when red, green and blue are equal in every entry; the output then has one channel.
bool PaletteIsGray(const std::vector<uint32_t>& palette) {
  return std::all_of(palette.begin(), palette.end(), [](uint32_t c) {
    return ((c >> 16) & 0xff) == ((c >> 8) & 0xff) && ((c >> 8) & 0xff) == (c & 0xff);
  });
}

// The pixels of a parsed header, read from `bits`.
Result<Image> DecodePixels(const Header& h, Bytes bits, const Limits& limits) {
  const uint32_t w = h.width;

  // Indexed pixels.
  if (h.bitCount <= 8) {
    std::vector<uint8_t> indices;
    // Rows are padded to 32 bits: 5 pixels at 4 bits use 20 bits, which round up to 4 bytes; 5
    // pixels at 24 bits use 120 bits, which round up to 16 bytes.
    const uint64_t rowBytes = (uint64_t{w} * h.bitCount + 31) / 32 * 4;
    if (h.compression == kRgb) {
      // Only uncompressed rows are size-checked here; DecodeRle checks its own input.
      if (rowBytes * h.height > bits.size()) return Result<Image>::Fail("BMP pixel data is truncated");
    } else {
      indices.assign(size_t{w} * h.height, 0);
      if (Status rle = DecodeRle(h, bits, indices); !rle) return rle;
    }
    const bool gray = PaletteIsGray(h.palette);
    auto created = Image::Create(w, h.height, gray ? PixelLayout::kGray : PixelLayout::kRgb, limits);
    if (!created) return created;
    Image image = std::move(created.value());
    const size_t paletteSize = h.palette.size();
    for (uint32_t y = 0; y < h.height; ++y) {
      uint8_t* out = image.row(y);
      // Uncompressed rows are read in file order, bottom-up unless topDown, whereas the RLE
      // indices are already top row first.
      const uint8_t* src = h.compression == kRgb
                               ? bits.data() + rowBytes * (h.topDown ? y : h.height - 1 - y)
                               : indices.data() + size_t{y} * w;
      for (uint32_t x = 0; x < w; ++x) {
        uint32_t index;
        if (h.compression != kRgb) index = src[x];
        else if (h.bitCount == 8) index = src[x];
        else if (h.bitCount == 4) index = (src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F;
        else index = (src[x >> 3] >> (7 - (x & 7))) & 1;
        // An index beyond the table is shown black, as other readers do.
        const uint32_t c = index < paletteSize ? h.palette[index] : 0xff000000u;
        if (gray) {
          // For a grey palette the low (blue) byte equals the other two.
          out[x] = static_cast<uint8_t>(c);
        } else {
          out[3 * x] = static_cast<uint8_t>(c >> 16);
          out[3 * x + 1] = static_cast<uint8_t>(c >> 8);
          out[3 * x + 2] = static_cast<uint8_t>(c);
        }
      }
    }
    // The raw table and the file's bit count are kept alongside the pixels.
    image.metadata.sourceBitsPerSample = static_cast<int>(h.bitCount);
    image.metadata.palette = h.palette;
    image.metadata.resolutionX = h.dpiX;
    image.metadata.resolutionY = h.dpiY;
    image.metadata.iccProfile = h.icc;
    return image;
  }

  // Direct colour.
  const uint64_t rowBytes = (uint64_t{w} * h.bitCount + 31) / 32 * 4;
  if (rowBytes * h.height > bits.size()) return Result<Image>::Fail("BMP pixel data is truncated");
  uint32_t masks[4] = {h.masks[0], h.masks[1], h.masks[2], h.masks[3]};
  // Without masks, 16-bit pixels are 5-5-5 and 32-bit pixels are 8-8-8, with the top byte unused
  // unless an alpha mask was set.
  if (!h.haveMasks) {
    if (h.bitCount == 16) masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    else masks[0] = 0x00FF0000, masks[1] = 0x0000FF00, masks[2] = 0x000000FF;
  }
  // An alpha mask above bit 15 cannot apply to 16-bit pixels.
  if (h.bitCount == 16) masks[3] &= 0xFFFF;
  Channel channels[4];
  for (int i = 0; i < 4; ++i) {
    auto c = MakeChannel(masks[i]);
    if (!c) return c.status();
    channels[i] = *c;
  }
  bool alpha = channels[3].bits > 0 && h.bitCount != 24;
  if (alpha) {
    // Many writers declare an alpha mask but leave every alpha sample zero: that is opaque.
    bool anyAlpha = false;
    // The scan stops at the first non-zero alpha sample; row order does not matter for this test.
    for (uint32_t y = 0; y < h.height && !anyAlpha; ++y) {
      const uint8_t* src = bits.data() + rowBytes * y;
      for (uint32_t x = 0; x < w; ++x) {
        const uint32_t px = h.bitCount == 16 ? Le16(src + 2 * x) : Le32(src + 4 * x);
        if (px & channels[3].mask) {
          anyAlpha = true;
          break;
        }
      }
    }
    alpha = anyAlpha;
  }
  auto created = Image::Create(w, h.height, alpha ? PixelLayout::kRgba : PixelLayout::kRgb, limits);
  if (!created) return created;
  Image image = std::move(created.value());
  // The standard layout is copied byte for byte, BGRA to RGBA, instead of going through the masks.
  const bool plain32 = h.bitCount == 32 && masks[0] == 0x00FF0000 && masks[1] == 0x0000FF00 &&
                       masks[2] == 0x000000FF && (!alpha || masks[3] == 0xFF000000u);
  for (uint32_t y = 0; y < h.height; ++y) {
    const uint8_t* src = bits.data() + rowBytes * (h.topDown ? y : h.height - 1 - y);
    uint8_t* out = image.row(y);
    if (h.bitCount == 24) {
      for (uint32_t x = 0; x < w; ++x, src += 3, out += 3) {
        out[0] = src[2];
        out[1] = src[1];
        out[2] = src[0];
      }
    } else if (plain32) {
      const int n = alpha ? 4 : 3;
      for (uint32_t x = 0; x < w; ++x, src += 4, out += n) {
        out[0] = src[2];
        out[1] = src[1];
        out[2] = src[0];
        if (alpha) out[3] = src[3];
      }
    } else {
      const int n = alpha ? 4 : 3;
      for (uint32_t x = 0; x < w; ++x, out += n) {
        const uint32_t px = h.bitCount == 16 ? Le16(src + 2 * x) : Le32(src + 4 * x);
        out[0] = channels[0].Get(px);
        out[1] = channels[1].Get(px);
        out[2] = channels[2].Get(px);
        if (alpha) out[3] = channels[3].Get(px);
      }
    }
  }
  // 16-bit pixels are recorded as 5 bits per sample, whatever their masks; 24- and 32-bit pixels
  // as 8.
  image.metadata.sourceBitsPerSample = h.bitCount == 16 ? 5 : 8;
  image.metadata.resolutionX = h.dpiX;
  image.metadata.resolutionY = h.dpiY;
  image.metadata.iccProfile = h.icc;
  return image;
}

}  // namespace

// Parsing checks the headers; a valid BMP always has exactly one page.
Result<int> PageCount(Bytes file, const Limits& limits) {
  uint32_t dataOffset = 0;
  auto header = ParseHeader(file, limits, &dataOffset);
  if (!header) return header.status();
  return 1;
}

Result<Image> Load(Bytes file, int pageIndex, const Limits& limits) {
  // Any index that is not above 0 loads the single image.
  if (pageIndex > 0) return Result<Image>::Fail("BMP files have a single page");
  uint32_t dataOffset = 0;
  auto parsed = ParseHeader(file, limits, &dataOffset);
  if (!parsed) return parsed.status();
  // The pixel data runs from dataOffset to the end of the file.
  return DecodePixels(*parsed, file.subspan(dataOffset), limits);
}

Result<Image> DecodeDib(Bytes info, Bytes bits, const Limits& limits, bool alphaInRgb32) {
  // With tableEnd set to the whole of `info`, the colour table may use everything after the
  // header.
  auto parsed = ParseInfo(info, info.size(), limits);
  if (!parsed) return parsed.status();
  Header& h = *parsed;
  // The fourth byte becomes alpha, yet DecodePixels still treats a bitmap whose alpha samples are
  // all zero as opaque.
  if (alphaInRgb32 && h.bitCount == 32 && h.compression == kRgb && h.masks[3] == 0) h.masks[3] = 0xFF000000u;
  return DecodePixels(h, bits, limits);
}

bool Probe(Bytes head) {
  // 18 bytes cover the signature and the info header size at offset 14, which must be one of the
  // accepted header sizes.
  if (head.size() < 18 || head[0] != 'B' || head[1] != 'M') return false;
  const uint32_t size = Le32(head.data() + 14);
  return size == kCoreHeaderSize || (size >= 16 && size <= 64) || size == kV4HeaderSize ||
         size == kV5HeaderSize;
}

}  // namespace braxel::imaging::bmp

// SPDX-License-Identifier: GPL-3.0-or-later
// Files built byte by byte for the codec tests and the fuzz seed maker.
#include "imaging/sample_files.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

namespace braxel::imaging::test {

// Reads the whole file in binary; a file that cannot be opened yields an empty vector, the same as
// an empty file.
ByteVector ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return ByteVector(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Returns the stream's state after the write, so false when the file could not be created or the
// write failed.
bool WriteBytes(const std::string& path, const ByteVector& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// Low byte first; bits above 16 are dropped.
void PutLe16(ByteVector& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
// Little-endian 32 bits as two 16-bit halves, low half first.
void PutLe32(ByteVector& out, uint32_t v) {
  PutLe16(out, v & 0xFFFF);
  PutLe16(out, v >> 16);
}
// Big-endian, highest byte first, as the ICC profile below needs.
void PutBe32(ByteVector& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}
// Appends the characters without a terminating zero.
void PutText(ByteVector& out, const std::string& text) { out.insert(out.end(), text.begin(), text.end()); }

// A linear congruential value seeded with 12345 advances once per pixel, so equal arguments always
// give equal bytes. With colours > 0 each pixel takes one of `colours` index-derived colours;
// otherwise channels hold gradients and patterns.
Image MakeTestImage(uint32_t width, uint32_t height, PixelLayout layout, int colours) {
  Image image = std::move(Image::Create(width, height, layout, Limits{}).value());
  const int channels = image.channels();
  uint32_t noise = 12345;
  for (uint32_t y = 0; y < height; ++y) {
    uint8_t* row = image.row(y);
    for (uint32_t x = 0; x < width; ++x) {
      noise = noise * 1103515245u + 12345u;
      for (int c = 0; c < channels; ++c) {
        int v;
        if (colours > 0) {
          // A palette of `colours` entries picked by position.
          const int index = static_cast<int>((x / 3 + y / 2 * 7 + (noise >> 28)) % colours);
          // Each channel is a different multiple of the index, e.g. index 5 in channel 1 gives (5
          // * 66 + 11) & 0xFF = 85; distinct indices need not give distinct colours.
          v = (index * (37 + 29 * c) + 11 * c) & 0xFF;
        } else if (c == 0) {
          // Horizontal ramp from 0 at x = 0 to 255 at the last column; the max with 1 keeps width
          // 1 from dividing by zero (x is then always 0).
          v = static_cast<int>(x * 255 / std::max(1u, width - 1));
        } else if (c == 1) {
          v = static_cast<int>(y * 255 / std::max(1u, height - 1));
        } else if (c == 2) {
          // A diagonal ramp plus three bits of noise, wrapping at 256.
          v = static_cast<int>((x + y) * 4 + ((noise >> 24) & 7)) & 0xFF;
        } else {
          v = static_cast<int>((x * 16) ^ (y * 8)) & 0xFF;
        }
        const bool alphaSample = HasAlpha(layout) && c == channels - 1;
        // The last channel of an alpha layout is replaced: in paletted mode by 0, 127 or 254 in a
        // diagonal pattern, otherwise by a wrapping ramp.
        if (alphaSample) v = colours > 0 ? (((x + y) % 3) * 127) : static_cast<int>((x * 7 + y * 13) & 0xFF);
        row[size_t{x} * channels + c] = static_cast<uint8_t>(v);
      }
    }
  }
  return image;
}

// Builds a small RGB display profile from scratch: nine tags whose data follows a 128-byte header,
// a 4-byte tag count and a 12-byte table entry per tag.
ByteVector MakeIccProfile() {
  // Fixed-point 16.16: the value times 65536, rounded, stored big-endian through int32 so
  // negatives keep two's complement; 1.0 becomes 0x00010000.
  auto fixed = [](ByteVector& out, double v) { PutBe32(out, static_cast<uint32_t>(static_cast<int32_t>(std::lround(v * 65536)))); };
  // An XYZ tag: type signature, four zero bytes, then three fixed-point numbers, 20 bytes in all.
  auto xyz = [&fixed](double x, double y, double z) {
    ByteVector t;
    PutText(t, "XYZ ");
    PutBe32(t, 0);
    fixed(t, x);
    fixed(t, y);
    fixed(t, z);
    return t;
  };
  ByteVector desc;
  PutText(desc, "desc");
  PutBe32(desc, 0);
  const std::string name = "Braxel test RGB";
  // The count includes the terminating zero pushed two lines below.
  PutBe32(desc, static_cast<uint32_t>(name.size() + 1));
  PutText(desc, name);
  desc.push_back(0);
  desc.resize(desc.size() + 4 + 4 + 2 + 1 + 67, 0);  // no Unicode or ScriptCode description
  ByteVector curve;
  PutText(curve, "curv");
  PutBe32(curve, 0);
  PutBe32(curve, 1);
  curve.push_back(0x02);  // gamma 2.2 as u8Fixed8 (563 / 256)
  curve.push_back(0x33);
  ByteVector text;
  PutText(text, "text");
  PutBe32(text, 0);
  PutText(text, "No copyright");
  text.push_back(0);
  const std::pair<const char*, ByteVector> tags[] = {
      {"desc", desc},
      {"wtpt", xyz(0.9642, 1.0, 0.8249)},
      {"rXYZ", xyz(0.4361, 0.2225, 0.0139)},
      {"gXYZ", xyz(0.3851, 0.7169, 0.0971)},
      {"bXYZ", xyz(0.1431, 0.0606, 0.7141)},
      {"rTRC", curve},
      {"gTRC", curve},
      {"bTRC", curve},
      {"cprt", text},
  };
  const size_t count = std::size(tags);
  ByteVector table, data;
  // Data starts after the header, the count and 12 table bytes per tag: 128 + 4 + 12 * 9 = 240.
  size_t offset = 128 + 4 + 12 * count;
  for (const auto& [signature, bytes] : tags) {
    PutText(table, signature);
    // Each offset is taken before its tag's bytes are added, with the earlier tags' padding
    // already in data.size().
    PutBe32(table, static_cast<uint32_t>(offset + data.size()));
    PutBe32(table, static_cast<uint32_t>(bytes.size()));
    data.insert(data.end(), bytes.begin(), bytes.end());
    // Pads each tag's data to a multiple of 4 so the next offset is aligned; the 14-byte curve tag
    // takes 16.
    data.resize((data.size() + 3) / 4 * 4, 0);
  }
  ByteVector profile;
  // The size word counts everything: the first data offset plus all padded data.
  PutBe32(profile, static_cast<uint32_t>(offset + data.size()));
  PutBe32(profile, 0);           // preferred colour engine
  PutBe32(profile, 0x02100000);  // version 2.1
  PutText(profile, "mntrRGB XYZ ");
  profile.resize(profile.size() + 12, 0);  // date
  PutText(profile, "acsp");
  profile.resize(profile.size() + 4 + 4 + 4 + 4 + 8 + 4, 0);  // platform, flags, device, attributes, intent
  fixed(profile, 0.9642);  // illuminant D50
  fixed(profile, 1.0);
  fixed(profile, 0.8249);
  // Zero-fills the rest of the 128-byte header before the tag count.
  profile.resize(128, 0);
  PutBe32(profile, static_cast<uint32_t>(count));
  profile.insert(profile.end(), table.begin(), table.end());
  profile.insert(profile.end(), data.begin(), data.end());
  return profile;
}

// A 16-colour PCX of 8 by 2 pixels where pixel (x, y) has value y * 8 + x, so each of the 16
// palette entries is used exactly once; planar stores four 1-bit planes, otherwise 4 bits per
// pixel in one plane.
ByteVector MakeSixteenColourPcx(bool planar, bool rle) {
  ByteVector f(128, 0);
  // Bytes 2 and 3 are the encoding flag and bits per pixel: 1 for planar files, 4 for packed.
  f[0] = 0x0A, f[1] = 5, f[2] = rle ? 1 : 0, f[3] = planar ? 1 : 4;
  // Window maxima at bytes 8 and 10, little-endian, with the minima left at zero.
  f[8] = 7, f[10] = 1;  // window 0..7 x 0..1
  // Byte 65 is the plane count and 66 the bytes per line per plane: eight 1-bit pixels fit in 1
  // byte, padded to 2; eight 4-bit pixels take 4.
  f[65] = planar ? 4 : 1;
  const int bytesPerLine = planar ? 2 : 4;
  f[66] = static_cast<uint8_t>(bytesPerLine);
  // The 16-entry header palette, 3 bytes per entry from byte 16: red rises by 16, green falls by
  // 16, blue is 7.
  for (int i = 0; i < 16; ++i) f[16 + i * 3] = static_cast<uint8_t>(i * 16), f[17 + i * 3] = static_cast<uint8_t>(255 - i * 16), f[18 + i * 3] = 7;
  for (int y = 0; y < 2; ++y) {
    ByteVector line;
    if (planar) {
      for (int plane = 0; plane < 4; ++plane) {
        uint8_t bits = 0;
        // Plane p holds bit p of each pixel value, leftmost pixel in the top bit; e.g. y = 1, x =
        // 3 gives 11 = 1011b, so planes 0, 1 and 3 set that bit and plane 2 leaves it clear.
        for (int x = 0; x < 8; ++x) bits |= static_cast<uint8_t>((((y * 8 + x) >> plane) & 1) << (7 - x));
        line.push_back(bits);
        // Padding byte that fills each plane's 2-byte line.
        line.push_back(0);
      }
    } else {
      // Two pixels per byte, the left one in the high nibble; row 1 starts with 0x89.
      for (int x = 0; x < 8; x += 2) line.push_back(static_cast<uint8_t>((y * 8 + x) << 4 | (y * 8 + x + 1)));
    }
    for (uint8_t b : line) {
      // 0xC1 marks a run of one, so every byte, even one that would itself look like a run marker,
      // is carried as its own run.
      if (rle) f.push_back(0xC1);
      f.push_back(b);
    }
  }
  return f;
}

// An uncompressed true-colour TGA of 2 by 2 pixels: an 18-byte header with image type 2 and width
// and height 2 at bytes 12 and 14, then the four 16-bit pixels little-endian; pixelBits and
// descriptor fill bytes 16 and 17.
ByteVector MakeTga16Bit(uint8_t descriptor, int pixelBits, const uint16_t (&pixels)[4]) {
  ByteVector f = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, static_cast<uint8_t>(pixelBits), descriptor};
  for (uint16_t p : pixels) PutLe16(f, p);
  return f;
}

// Reads big-endian header word `index`, bytes 4 * index to 4 * index + 3; the file must hold at
// least 4 * (index + 1) bytes.
uint32_t RasHeaderWord(const ByteVector& f, int index) {
  const uint8_t* p = f.data() + index * 4;
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}
// Writes big-endian word `index` in place, with the same size precondition.
void SetRasHeaderWord(ByteVector& f, int index, uint32_t v) {
  for (int i = 0; i < 4; ++i) f[index * 4 + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// Turns a standard rasterfile into the byte-encoded type: header and colour map (32 bytes plus the
// map length in word 7) are copied, type word 5 becomes 2, and the pixel bytes are run-length
// coded.
ByteVector ToByteEncodedRas(const ByteVector& standard) {
  const size_t start = 32 + RasHeaderWord(standard, 7);
  ByteVector out(standard.begin(), standard.begin() + start);
  SetRasHeaderWord(out, 5, 2);
  for (size_t i = start; i < standard.size();) {
    size_t run = 1;
    while (i + run < standard.size() && run < 256 && standard[i + run] == standard[i]) ++run;
    if (run > 2) {
      // Runs of three or more become 0x80, count - 1, value; e.g. five 0x10 bytes give 80 04 10.
      out.insert(out.end(), {0x80, static_cast<uint8_t>(run - 1), standard[i]});
    } else {
      // Shorter runs are copied literally, and a literal 0x80 is escaped as 80 00 so it is not
      // read as a run marker; two 0x80 bytes thus become 80 00 80 00.
      for (size_t k = 0; k < run; ++k) {
        out.push_back(standard[i]);
        if (standard[i] == 0x80) out.push_back(0);
      }
    }
    i += run;
  }
  return out;
}

// A square RGBA icon image; colours must be positive, and softAlpha needs size > 1 because it
// divides by size - 1.
Image MakeIconImage(uint32_t size, int colours, bool softAlpha) {
  Image image = std::move(Image::Create(size, size, PixelLayout::kRgba, Limits{}).value());
  for (uint32_t y = 0; y < size; ++y)
    for (uint32_t x = 0; x < size; ++x) {
      uint8_t* p = image.row(y) + x * 4;
      // Each index covers two columns, and each row shifts it by 3.
      const int index = static_cast<int>((x / 2 + y * 3) % colours);
      p[0] = static_cast<uint8_t>(index * 53 + 7);
      p[1] = static_cast<uint8_t>(index * 101 + size);
      p[2] = static_cast<uint8_t>(255 - index * 17);
      // Soft alpha ramps from 0 at the left edge to 255 at the right; hard alpha makes pixels with
      // (x + y) % 5 == 0 fully transparent and the rest opaque.
      p[3] = softAlpha ? static_cast<uint8_t>(x * 255 / (size - 1)) : ((x + y) % 5 == 0 ? 0 : 255);
    }
  return image;
}

// One icon image in DIB form: a 40-byte header whose height is doubled, an optional palette, the
// colour rows and the 1-bit AND mask, both bottom-up with rows padded to 32 bits.
ByteVector MakeDibEntry(const Image& image, int bpp, bool zeroAlpha) {
  const uint32_t w = image.width(), h = image.height();
  std::vector<uint32_t> palette;
  std::map<uint32_t, uint32_t> lookup;
  auto rgbAt = [&](uint32_t x, uint32_t y) {
    const uint8_t* p = image.row(y) + x * 4;
    return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
  };
  // For bpp up to 8 the palette lists distinct RGB values in first-seen order, scanning top to
  // bottom; the image may hold at most 2^bpp of them.
  if (bpp <= 8) {
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x)
        if (lookup.emplace(rgbAt(x, y), palette.size()).second) palette.push_back(rgbAt(x, y));
  }
  ByteVector e;
  PutLe32(e, 40);
  PutLe32(e, w);
  PutLe32(e, h * 2);
  PutLe16(e, 1);
  PutLe16(e, bpp);
  PutLe32(e, 0);
  PutLe32(e, 0);
  PutLe32(e, 0);
  PutLe32(e, 0);
  // The colours-used field equals the palette size, 0 when there is none.
  PutLe32(e, static_cast<uint32_t>(palette.size()));
  PutLe32(e, 0);
  // 0x00RRGGBB written little-endian gives the B, G, R, 0 byte order.
  for (uint32_t c : palette) PutLe32(e, c);  // B, G, R, 0 in file order
  // Rows pad to whole 32-bit words: a width of 5 at 4 bpp needs 20 bits, so 4 bytes, and its 5-bit
  // mask row also takes 4.
  const size_t xorStride = (size_t{w} * bpp + 31) / 32 * 4, andStride = (size_t{w} + 31) / 32 * 4;
  for (uint32_t row = 0; row < h; ++row) {
    const uint32_t y = h - 1 - row;  // bottom-up
    ByteVector line(xorStride, 0);
    for (uint32_t x = 0; x < w; ++x) {
      const uint8_t* p = image.row(y) + x * 4;
      if (bpp <= 8) {
        const uint32_t index = lookup[rgbAt(x, y)];
        const size_t bit = size_t{x} * bpp;
        // Indices fill each byte from the high bits: at 4 bpp pixel 0 shifts by 4 and pixel 1 by 0
        // into the same byte.
        line[bit / 8] |= static_cast<uint8_t>(index << (8 - bpp - bit % 8));
      } else {
        const size_t at = size_t{x} * (bpp / 8);
        line[at] = p[2], line[at + 1] = p[1], line[at + 2] = p[0];
        // zeroAlpha writes 0 into every alpha byte, leaving only the AND mask to mark transparent
        // pixels.
        if (bpp == 32) line[at + 3] = zeroAlpha ? 0 : p[3];
      }
    }
    e.insert(e.end(), line.begin(), line.end());
  }
  for (uint32_t row = 0; row < h; ++row) {
    const uint32_t y = h - 1 - row;
    ByteVector line(andStride, 0);
    for (uint32_t x = 0; x < w; ++x)
      if (image.row(y)[x * 4 + 3] < 128) line[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    e.insert(e.end(), line.begin(), line.end());
  }
  return e;
}

// Wraps DIB entries into an icon (type 1) or cursor file: a 6-byte header, a 16-byte directory
// entry per image, then the images in order, each offset counted from the start of the file.
ByteVector MakeIconFile(const std::vector<ByteVector>& entries, uint16_t type) {
  ByteVector f;
  PutLe16(f, 0);
  PutLe16(f, type);
  PutLe16(f, static_cast<uint32_t>(entries.size()));
  uint32_t offset = static_cast<uint32_t>(6 + 16 * entries.size());
  for (const ByteVector& e : entries) {
    // Width comes from the entry's own header (bytes 4 and 5, the low half of its width field);
    // the images are square, so it fills both the width and height bytes.
    const uint32_t w = e[4] | (e[5] << 8);
    f.push_back(static_cast<uint8_t>(w));
    f.push_back(static_cast<uint8_t>(w));
    f.push_back(0);
    f.push_back(0);
    PutLe16(f, type == 1 ? 1 : 3);    // planes, or the hot spot x of a cursor
    // Byte 14 of the entry header is the low byte of its bit count; cursors put the hot spot (3,
    // 5) in these two words instead.
    PutLe16(f, type == 1 ? e[14] : 5);  // bits, or the hot spot y
    PutLe32(f, static_cast<uint32_t>(e.size()));
    PutLe32(f, offset);
    offset += static_cast<uint32_t>(e.size());
  }
  for (const ByteVector& e : entries) f.insert(f.end(), e.begin(), e.end());
  return f;
}

// An animated cursor as a RIFF file: an ACON form with a name list, the anih header, optional rate
// and seq chunks, and a fram list of icon chunks holding the given frame files.
ByteVector MakeAni(const std::vector<ByteVector>& frames, const std::vector<uint32_t>& sequence) {
  // Appends id, little-endian size and data; an odd size gets one pad byte that the size does not
  // count.
  auto chunk = [](ByteVector& out, const char* id, const ByteVector& data) {
    PutText(out, id);
    PutLe32(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    if (data.size() % 2) out.push_back(0);
  };
  ByteVector body;
  PutText(body, "ACON");
  ByteVector info;
  PutText(info, "INFO");
  chunk(info, "INAM", {'a', 'b', 'c'});
  chunk(body, "LIST", info);
  ByteVector anih;
  // Without a sequence each frame plays once, so the step count equals the frame count.
  const uint32_t steps = sequence.empty() ? static_cast<uint32_t>(frames.size()) : static_cast<uint32_t>(sequence.size());
  // Nine words: the header's own size 36, frame count, step count, four zeros, 10 for the rate,
  // and flags with bit 0 always set and bit 1 set only when a sequence is given.
  for (uint32_t v : {36u, static_cast<uint32_t>(frames.size()), steps, 0u, 0u, 0u, 0u, 10u, 1u | (sequence.empty() ? 0u : 2u)})
    PutLe32(anih, v);
  chunk(body, "anih", anih);
  if (!sequence.empty()) {
    ByteVector seq, rate;
    // Every step gets the same rate of 10 as the header.
    for (uint32_t s : sequence) PutLe32(seq, s), PutLe32(rate, 10);
    chunk(body, "rate", rate);
    chunk(body, "seq ", seq);
  }
  ByteVector list;
  PutText(list, "fram");
  for (const ByteVector& f : frames) chunk(list, "icon", f);
  chunk(body, "LIST", list);
  ByteVector file;
  // The outer chunk's size covers "ACON" and every inner chunk with its padding.
  chunk(file, "RIFF", body);
  return file;
}

// --- Metafiles ---------------------------------------------------------------------------------

namespace {

// Record types and functions used below, as the format description numbers them.
enum : uint32_t {
  EMR_HEADER = 1, EMR_POLYBEZIER = 2, EMR_POLYLINE = 4, EMR_POLYBEZIERTO = 5, EMR_POLYLINETO = 6,
  EMR_POLYPOLYLINE = 7, EMR_SETWINDOWEXTEX = 9, EMR_SETWINDOWORGEX = 10, EMR_SETVIEWPORTEXTEX = 11,
  EMR_SETVIEWPORTORGEX = 12, EMR_EOF = 14, EMR_SETPIXELV = 15, EMR_SETMAPMODE = 17, EMR_SETBKMODE = 18,
  EMR_SETPOLYFILLMODE = 19, EMR_SETROP2 = 20, EMR_SETSTRETCHBLTMODE = 21, EMR_SETTEXTALIGN = 22,
  EMR_SETTEXTCOLOR = 24, EMR_SETBKCOLOR = 25, EMR_OFFSETCLIPRGN = 26, EMR_MOVETOEX = 27,
  EMR_EXCLUDECLIPRECT = 29, EMR_INTERSECTCLIPRECT = 30, EMR_SCALEVIEWPORTEXTEX = 31, EMR_SAVEDC = 33,
  EMR_RESTOREDC = 34, EMR_SETWORLDTRANSFORM = 35, EMR_MODIFYWORLDTRANSFORM = 36, EMR_SELECTOBJECT = 37,
  EMR_CREATEPEN = 38, EMR_CREATEBRUSHINDIRECT = 39, EMR_DELETEOBJECT = 40, EMR_ANGLEARC = 41,
  EMR_ELLIPSE = 42, EMR_RECTANGLE = 43, EMR_ROUNDRECT = 44, EMR_ARC = 45, EMR_CHORD = 46, EMR_PIE = 47,
  EMR_LINETO = 54, EMR_ARCTO = 55, EMR_POLYDRAW = 56, EMR_SETARCDIRECTION = 57, EMR_BEGINPATH = 59,
  EMR_ENDPATH = 60, EMR_CLOSEFIGURE = 61, EMR_FILLPATH = 62, EMR_STROKEANDFILLPATH = 63,
  EMR_STROKEPATH = 64, EMR_SELECTCLIPPATH = 67, EMR_ABORTPATH = 68, EMR_COMMENT = 70, EMR_FILLRGN = 71,
  EMR_FRAMERGN = 72, EMR_INVERTRGN = 73, EMR_PAINTRGN = 74, EMR_EXTSELECTCLIPRGN = 75, EMR_BITBLT = 76,
  EMR_STRETCHBLT = 77, EMR_SETDIBITSTODEVICE = 80, EMR_STRETCHDIBITS = 81, EMR_EXTCREATEFONTINDIRECTW = 82,
  EMR_EXTTEXTOUTA = 83, EMR_EXTTEXTOUTW = 84, EMR_POLYGON16 = 86, EMR_POLYLINE16 = 87,
  EMR_POLYLINETO16 = 89, EMR_POLYPOLYGON16 = 91, EMR_CREATEDIBPATTERNBRUSHPT = 94, EMR_EXTCREATEPEN = 95,
  EMR_SMALLTEXTOUT = 108, EMR_ALPHABLEND = 114, EMR_TRANSPARENTBLT = 116, EMR_GRADIENTFILL = 118,
};
enum : uint16_t {
  META_SAVEDC = 0x001E, META_SETBKMODE = 0x0102, META_SETMAPMODE = 0x0103, META_SETROP2 = 0x0104,
  META_SETPOLYFILLMODE = 0x0106, META_RESTOREDC = 0x0127, META_SELECTCLIPREGION = 0x012C,
  META_SELECTOBJECT = 0x012D, META_SETTEXTALIGN = 0x012E, META_DIBCREATEPATTERNBRUSH = 0x0142,
  META_DELETEOBJECT = 0x01F0, META_SETBKCOLOR = 0x0201, META_SETTEXTCOLOR = 0x0209, META_SETWINDOWORG = 0x020B,
  META_SETWINDOWEXT = 0x020C, META_LINETO = 0x0213, META_MOVETO = 0x0214, META_FILLREGION = 0x0228,
  META_CREATEPENINDIRECT = 0x02FA, META_CREATEFONTINDIRECT = 0x02FB, META_CREATEBRUSHINDIRECT = 0x02FC,
  META_POLYGON = 0x0324, META_POLYLINE = 0x0325, META_EXCLUDECLIPRECT = 0x0415,
  META_INTERSECTCLIPRECT = 0x0416, META_ELLIPSE = 0x0418, META_RECTANGLE = 0x041B, META_SETPIXEL = 0x041F,
  META_FRAMEREGION = 0x0429, META_TEXTOUT = 0x0521, META_POLYPOLYGON = 0x0538, META_ROUNDRECT = 0x061C,
  META_PATBLT = 0x061D, META_CREATEREGION = 0x06FF, META_ARC = 0x0817, META_PIE = 0x081A, META_CHORD = 0x0830,
  META_DIBBITBLT = 0x0940, META_EXTTEXTOUT = 0x0A32, META_DIBSTRETCHBLT = 0x0B41, META_SETDIBTODEV = 0x0D33,
  META_STRETCHDIB = 0x0F43, META_ESCAPE = 0x0626,
};
constexpr int32_t kSrcCopy = 0x00CC0020, kSrcAnd = 0x008800C6, kPatCopy = 0x00F00021;
// These stock values have the top bit set, keeping them apart from the table slots 1 to 5 that the
// records below create.
constexpr int32_t kNullBrush = int32_t(0x80000005u), kNullPen = int32_t(0x80000008u), kBlackPen = int32_t(0x80000007u);

// Copies a float's bits into a record parameter, for world transforms and arc angles.
int32_t FloatBits(float f) {
  int32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}
// COLORREF (0x00BBGGRR) of 0xRRGGBB.
int32_t ColourRef(uint32_t rgb) {
  // e.g. 0x3030F0 becomes 0xF03030.
  return static_cast<int32_t>(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}
// Two 16-bit values packed into one 32-bit parameter (the low one first).
int32_t Pack(int32_t low, int32_t high) { return static_cast<int32_t>((low & 0xFFFF) | (uint32_t(high) << 16)); }

// Little-endian code units with no terminating zero; callers pad where a record needs it.
ByteVector Utf16(const std::u16string& text) {
  ByteVector out;
  for (char16_t c : text) PutLe16(out, c);
  return out;
}

ByteVector Concat(const ByteVector& a, const ByteVector& b) {
  ByteVector out = a;
  out.insert(out.end(), b.begin(), b.end());
  return out;
}

// A region (RGNDATA) of rectangles.
ByteVector RegionData(const std::vector<std::array<int32_t, 4>>& rects) {
  // A 32-byte header (its own size, type 1, rectangle count, rectangle bytes, zeroed bounds) then
  // 16 bytes per rectangle; two rectangles make 64 bytes, the size the records below pass along
  // with them.
  ByteVector out;
  PutLe32(out, 32);
  PutLe32(out, 1);
  PutLe32(out, static_cast<uint32_t>(rects.size()));
  PutLe32(out, static_cast<uint32_t>(rects.size() * 16));
  for (int i = 0; i < 4; ++i) PutLe32(out, 0);
  for (const auto& r : rects)
    for (int32_t v : r) PutLe32(out, static_cast<uint32_t>(v));
  return out;
}

}  // namespace

// A 40-byte header for a 24-bit bottom-up DIB with no palette; compression, size and resolution
// fields are zero.
ByteVector DibHeader(const Image& image) {
  ByteVector out;
  PutLe32(out, 40);
  PutLe32(out, image.width());
  PutLe32(out, image.height());
  PutLe16(out, 1);
  PutLe16(out, 24);
  for (int i = 0; i < 6; ++i) PutLe32(out, 0);
  return out;
}

// Pixel rows to follow DibHeader: bottom row first, each pixel as B, G, R, each row padded to 4
// bytes; one- and two-channel images repeat the grey sample three times, and alpha is dropped.
ByteVector DibPixels(const Image& image) {
  ByteVector out;
  // Width 8 gives 24 bytes with no padding; width 5 gives 15, padded to 16.
  const size_t stride = (size_t{image.width()} * 3 + 3) / 4 * 4;
  for (uint32_t row = 0; row < image.height(); ++row) {
    const uint8_t* p = image.row(image.height() - 1 - row);
    const size_t start = out.size();
    for (uint32_t x = 0; x < image.width(); ++x) {
      const uint8_t* px = p + size_t{x} * image.channels();
      const bool grey = image.channels() <= 2;
      out.push_back(grey ? px[0] : px[2]);
      out.push_back(grey ? px[0] : px[1]);
      out.push_back(px[0]);
    }
    out.resize(start + stride, 0);
  }
  return out;
}

// An EMF record: type, total size, 32-bit parameters, then the tail padded to 4 bytes; the size
// counts the padding, so 17 parameters and a 2-byte tail give 8 + 68 + 4 = 80.
ByteVector EmfRecord(uint32_t type, const std::vector<int32_t>& params, const ByteVector& tail) {
  ByteVector out;
  const size_t padded = (tail.size() + 3) / 4 * 4;
  PutLe32(out, type);
  PutLe32(out, static_cast<uint32_t>(8 + 4 * params.size() + padded));
  for (int32_t p : params) PutLe32(out, static_cast<uint32_t>(p));
  out.insert(out.end(), tail.begin(), tail.end());
  out.resize(8 + 4 * params.size() + padded, 0);
  return out;
}

// An EMF file: the header record, the given records and an end record; total size and record count
// (the records plus header and end) are known before the header is built.
ByteVector MakeEmf(int32_t left, int32_t top, int32_t right, int32_t bottom, const std::vector<ByteVector>& records,
                   double deviceDpi) {
  // Three parameters make the end record 20 bytes, and its last parameter repeats that size.
  const ByteVector eof = EmfRecord(EMR_EOF, {0, 16, 20});
  // 25 header parameters make the header record 8 + 100 = 108 bytes.
  size_t total = 108 + eof.size();
  for (const ByteVector& r : records) total += r.size();
  // Device pixels to hundredths of a millimetre at deviceDpi; the frame covers whole pixels, so
  // right 119 at 96 dpi gives frame(120) - 1 = 3175 - 1 = 3174.
  auto frame = [&](int32_t v) { return static_cast<int32_t>(std::lround(v * 2540.0 / deviceDpi)); };
  // The reference device is 20 by 15 inches: its pixel size follows deviceDpi, then 508 by 381
  // millimetres, and the same in micrometres.
  const std::vector<int32_t> header = {
      left, top, right, bottom, frame(left), frame(top), frame(right + 1) - 1, frame(bottom + 1) - 1,
      0x464D4520, 0x10000, static_cast<int32_t>(total), static_cast<int32_t>(records.size() + 2),
      16,  // handles (16-bit) and reserved
      0, 0, 0,
      static_cast<int32_t>(std::lround(deviceDpi * 20)), static_cast<int32_t>(std::lround(deviceDpi * 15)), 508, 381,
      0, 0, 0, 508000, 381000};
  ByteVector out = EmfRecord(EMR_HEADER, header);
  for (const ByteVector& r : records) out.insert(out.end(), r.begin(), r.end());
  out.insert(out.end(), eof.begin(), eof.end());
  return out;
}

// 18 parameters put the record's fixed part at 80 bytes, so the DIB header starts at offset 80 and
// the pixels at 80 + 40 = 120, as the offsets say.
ByteVector EmfStretchDiBits(const Image& bitmap, int32_t x, int32_t y, int32_t width, int32_t height) {
  const ByteVector header = DibHeader(bitmap), pixels = DibPixels(bitmap);
  return EmfRecord(EMR_STRETCHDIBITS,
                   {0, 0, 0, 0, x, y, 0, 0, int32_t(bitmap.width()), int32_t(bitmap.height()), 80, 40, 120,
                    int32_t(pixels.size()), 0, kSrcCopy, width, height},
                   Concat(header, pixels));
}

// 17 parameters make the fixed part 76 bytes, where the UTF-16 string begins; no spacing array is
// given.
ByteVector EmfTextOut(int32_t x, int32_t y, const std::u16string& text) {
  return EmfRecord(EMR_EXTTEXTOUTW,
                   {0, 0, 0, 0, 1, 0, 0, x, y, int32_t(text.size()), 76, 0, 0, 0, 0, 0, 0}, Utf16(text));
}

// The face name is padded or cut to 64 bytes (32 UTF-16 units); weight is 400, index and height as
// given.
ByteVector EmfFont(uint32_t index, int32_t height, const std::u16string& face) {
  ByteVector name = Utf16(face);
  name.resize(64, 0);
  return EmfRecord(EMR_EXTCREATEFONTINDIRECTW, {int32_t(index), height, 0, 0, 0, 400, 0, 0}, name);
}

// A WMF record: size in 16-bit words, function, parameters, then the tail padded to even length;
// with no parameters and no tail it is 3 words.
ByteVector WmfRecord(uint16_t function, const std::vector<int16_t>& params, const ByteVector& tail) {
  ByteVector out;
  const size_t padded = (tail.size() + 1) / 2 * 2;
  PutLe32(out, static_cast<uint32_t>(3 + params.size() + padded / 2));
  PutLe16(out, function);
  for (int16_t p : params) PutLe16(out, static_cast<uint16_t>(p));
  out.insert(out.end(), tail.begin(), tail.end());
  out.resize(6 + 2 * params.size() + padded, 0);
  return out;
}

// A WMF file: when inch is non-zero, a 22-byte placeable header with bounds and units per inch
// comes first, then the 18-byte standard header, the records and an end record.
ByteVector MakeWmf(int16_t left, int16_t top, int16_t right, int16_t bottom, uint16_t inch,
                   const std::vector<ByteVector>& records, uint16_t objects) {
  ByteVector out;
  if (inch != 0) {
    PutLe32(out, 0x9AC6CDD7);
    PutLe16(out, 0);
    for (int16_t v : {left, top, right, bottom}) PutLe16(out, static_cast<uint16_t>(v));
    PutLe16(out, inch);
    PutLe32(out, 0);
    uint16_t checksum = 0;
    // The checksum is the XOR of the ten 16-bit words written so far.
    for (size_t i = 0; i < 20; i += 2) checksum ^= static_cast<uint16_t>(out[i] | out[i + 1] << 8);
    PutLe16(out, checksum);
  }
  const ByteVector eof = WmfRecord(0, {});
  // The word count covers the 9-word standard header, every record and the end record, but not the
  // placeable header; largest starts at the end record's 3 words.
  size_t words = 9 + eof.size() / 2, largest = 3;
  for (const ByteVector& r : records) words += r.size() / 2, largest = std::max(largest, r.size() / 2);
  PutLe16(out, 1);
  PutLe16(out, 9);
  PutLe16(out, 0x0300);
  PutLe32(out, static_cast<uint32_t>(words));
  PutLe16(out, objects);
  PutLe32(out, static_cast<uint32_t>(largest));
  PutLe16(out, 0);
  for (const ByteVector& r : records) out.insert(out.end(), r.begin(), r.end());
  out.insert(out.end(), eof.begin(), eof.end());
  return out;
}

// Parameters go in reverse order as WMF stores them: raster operation (low word first), usage,
// source height, width and origin, then destination height, width, y and x.
ByteVector WmfStretchDib(const Image& bitmap, int16_t x, int16_t y, int16_t width, int16_t height) {
  return WmfRecord(META_STRETCHDIB,
                   {int16_t(kSrcCopy & 0xFFFF), int16_t(kSrcCopy >> 16), 0, int16_t(bitmap.height()),
                    int16_t(bitmap.width()), 0, 0, height, width, y, x},
                   Concat(DibHeader(bitmap), DibPixels(bitmap)));
}

// --- The sample scene ----------------------------------------------------------------------------

Image SceneBitmap() {
  // An 8 by 6 bitmap of cells 2 pixels wide and 3 rows tall cycling through the four colours;
  // pixel (4, 3) takes colour (2 + 1) % 4 = 3.
  Image image = std::move(Image::Create(8, 6, PixelLayout::kRgb, Limits{}).value());
  static const uint8_t kColours[4][3] = {{255, 128, 0}, {0, 128, 255}, {40, 40, 40}, {250, 250, 250}};
  for (uint32_t y = 0; y < 6; ++y)
    for (uint32_t x = 0; x < 8; ++x) std::memcpy(image.row(y) + x * 3, kColours[(x / 2 + y / 3) % 4], 3);
  return image;
}

// Draws in pixel units; the clip from ClipTo holds only for the rectangle before Unclip, and every
// later shape is drawn unclipped.
void DrawSampleScene(SceneCanvas& c) {
  const uint32_t none = SceneCanvas::kNone;
  c.Rectangle({0, 0}, {120, 90}, 0xDDDDDD, none, 0);
  c.Rectangle({10, 10}, {50, 40}, 0xE02020, 0x2020C0, 4);
  c.Ellipse({60, 8}, {112, 48}, 0x20A040);
  c.Polygon({{8, 84}, {36, 52}, {64, 84}}, 0xF0D000);
  c.Polyline({{56, 60}, {82, 86}, {100, 86}}, 0x000000, 6);
  c.Bitmap(SceneBitmap(), {88, 60}, {24, 18});
  c.ClipTo({20, 44}, {44, 88});
  c.Rectangle({12, 48}, {60, 76}, 0x3030F0, none, 0);
  c.Unclip();
  c.PathPolygon({{66, 52}, {76, 58}, {66, 64}, {56, 58}}, 0xC020C0);
}

namespace {

// Writes the scene as EMF records; logical = pixel * scale + offset.
class EmfScene final : public SceneCanvas {
 public:
  // Each filled or stroked shape is framed by Use and Release, so brush slot 1 and pen slot 2 are
  // created, used and deleted again per shape.
  EmfScene(double sx, double sy, double ox, double oy) : sx_(sx), sy_(sy), ox_(ox), oy_(oy) {}
  std::vector<ByteVector> records;

  void Rectangle(ScenePoint a, ScenePoint b, uint32_t fill, uint32_t pen, int penWidth) override {
    Use(fill, pen, penWidth);
    records.push_back(EmfRecord(EMR_RECTANGLE, {X(a.x), Y(a.y), X(b.x), Y(b.y)}));
    Release();
  }
  void Ellipse(ScenePoint a, ScenePoint b, uint32_t fill) override {
    Use(fill, kNone, 0);
    records.push_back(EmfRecord(EMR_ELLIPSE, {X(a.x), Y(a.y), X(b.x), Y(b.y)}));
    Release();
  }
  void Polygon(const std::vector<ScenePoint>& points, uint32_t fill) override {
    Use(fill, kNone, 0);
    records.push_back(EmfRecord(EMR_POLYGON16, Points16(points)));
    Release();
  }
  void Polyline(const std::vector<ScenePoint>& points, uint32_t pen, int penWidth) override {
    Use(kNone, pen, penWidth);
    records.push_back(EmfRecord(EMR_POLYLINE16, Points16(points)));
    Release();
  }
  void Bitmap(const Image& image, ScenePoint at, ScenePoint size) override {
    // Width and height are differences of mapped corners, so they round like the edges and turn
    // negative when a scale is negative.
    records.push_back(EmfStretchDiBits(image, X(at.x), Y(at.y), X(at.x + size.x) - X(at.x), Y(at.y + size.y) - Y(at.y)));
  }
  // SAVEDC first lets Unclip's RESTOREDC -1 bring back the unclipped state; each ClipTo needs a
  // matching Unclip.
  void ClipTo(ScenePoint a, ScenePoint b) override {
    records.push_back(EmfRecord(EMR_SAVEDC, {}));
    records.push_back(EmfRecord(EMR_INTERSECTCLIPRECT, {X(a.x), Y(a.y), X(b.x), Y(b.y)}));
  }
  void Unclip() override { records.push_back(EmfRecord(EMR_RESTOREDC, {-1})); }
  // points must not be empty: the first point starts the figure and the rest become line segments
  // inside a path that is closed and filled.
  void PathPolygon(const std::vector<ScenePoint>& points, uint32_t fill) override {
    Use(fill, kNone, 0);
    records.push_back(EmfRecord(EMR_BEGINPATH, {}));
    records.push_back(EmfRecord(EMR_MOVETOEX, {X(points[0].x), Y(points[0].y)}));
    records.push_back(EmfRecord(EMR_POLYLINETO16, Points16({points.begin() + 1, points.end()})));
    records.push_back(EmfRecord(EMR_CLOSEFIGURE, {}));
    records.push_back(EmfRecord(EMR_ENDPATH, {}));
    records.push_back(EmfRecord(EMR_FILLPATH, {0, 0, 0, 0}));
    Release();
  }

 private:
  int32_t X(int x) const { return static_cast<int32_t>(std::lround(x * sx_ + ox_)); }
  int32_t Y(int y) const { return static_cast<int32_t>(std::lround(y * sy_ + oy_)); }
  // Bounds left zero, the count, then each point packed as two 16-bit values, x low; mapped values
  // beyond 16 bits lose their high bits in Pack.
  std::vector<int32_t> Points16(const std::vector<ScenePoint>& points) const {
    std::vector<int32_t> params = {0, 0, 0, 0, int32_t(points.size())};
    for (const ScenePoint& p : points) params.push_back(Pack(X(p.x), Y(p.y)));
    return params;
  }
  void Use(uint32_t fill, uint32_t pen, int penWidth) {
    if (fill == kNone) {
      records.push_back(EmfRecord(EMR_SELECTOBJECT, {kNullBrush}));
    } else {
      // Slot 1, style 0, the fill colour and hatch 0.
      records.push_back(EmfRecord(EMR_CREATEBRUSHINDIRECT, {1, 0, ColourRef(fill), 0}));
      records.push_back(EmfRecord(EMR_SELECTOBJECT, {1}));
    }
    if (pen == kNone) {
      records.push_back(EmfRecord(EMR_SELECTOBJECT, {kNullPen}));
    } else {
      // The pen width scales with |sx| so the line keeps its pixel width; the lometric scale of
      // about 2.646 turns width 4 into 11.
      const int32_t width = static_cast<int32_t>(std::lround(penWidth * std::fabs(sx_)));
      // Slot 2, style 0, the width, a zero second width and the colour.
      records.push_back(EmfRecord(EMR_CREATEPEN, {2, 0, width, 0, ColourRef(pen)}));
      records.push_back(EmfRecord(EMR_SELECTOBJECT, {2}));
    }
  }
  void Release() {
    // Stock objects are selected before the deletes so neither slot is deleted while selected.
    records.push_back(EmfRecord(EMR_SELECTOBJECT, {kNullBrush}));
    records.push_back(EmfRecord(EMR_SELECTOBJECT, {kBlackPen}));
    records.push_back(EmfRecord(EMR_DELETEOBJECT, {1}));
    records.push_back(EmfRecord(EMR_DELETEOBJECT, {2}));
  }
  double sx_, sy_, ox_, oy_;
};

// Writes the scene as WMF records; logical = pixel * scale + offset.
class WmfScene final : public SceneCanvas {
 public:
  // One scale for both axes and integer offsets; records list coordinates as bottom, right, top,
  // left, the reverse of the EMF order.
  WmfScene(double scale, int ox, int oy) : scale_(scale), ox_(ox), oy_(oy) {}
  std::vector<ByteVector> records;

  void Rectangle(ScenePoint a, ScenePoint b, uint32_t fill, uint32_t pen, int penWidth) override {
    Use(fill, pen, penWidth);
    records.push_back(WmfRecord(META_RECTANGLE, {Y(b.y), X(b.x), Y(a.y), X(a.x)}));
    Release();
  }
  void Ellipse(ScenePoint a, ScenePoint b, uint32_t fill) override {
    Use(fill, kNone, 0);
    records.push_back(WmfRecord(META_ELLIPSE, {Y(b.y), X(b.x), Y(a.y), X(a.x)}));
    Release();
  }
  void Polygon(const std::vector<ScenePoint>& points, uint32_t fill) override {
    Use(fill, kNone, 0);
    records.push_back(WmfRecord(META_POLYGON, Points(points)));
    Release();
  }
  void Polyline(const std::vector<ScenePoint>& points, uint32_t pen, int penWidth) override {
    Use(kNone, pen, penWidth);
    records.push_back(WmfRecord(META_POLYLINE, Points(points)));
    Release();
  }
  void Bitmap(const Image& image, ScenePoint at, ScenePoint size) override {
    records.push_back(WmfStretchDib(image, X(at.x), Y(at.y), int16_t(X(at.x + size.x) - X(at.x)),
                                    int16_t(Y(at.y + size.y) - Y(at.y))));
  }
  void ClipTo(ScenePoint a, ScenePoint b) override {
    records.push_back(WmfRecord(META_SAVEDC, {}));
    records.push_back(WmfRecord(META_INTERSECTCLIPRECT, {Y(b.y), X(b.x), Y(a.y), X(a.x)}));
  }
  void Unclip() override { records.push_back(WmfRecord(META_RESTOREDC, {-1})); }
  // No path records are written for WMF; the fill is that of a plain polygon.
  void PathPolygon(const std::vector<ScenePoint>& points, uint32_t fill) override { Polygon(points, fill); }

 private:
  // The result is cast to 16 bits, so mapped coordinates must stay within int16.
  int16_t X(int x) const { return static_cast<int16_t>(std::lround(x * scale_ + ox_)); }
  int16_t Y(int y) const { return static_cast<int16_t>(std::lround(y * scale_ + oy_)); }
  std::vector<int16_t> Points(const std::vector<ScenePoint>& points) const {
    std::vector<int16_t> params = {int16_t(points.size())};
    for (const ScenePoint& p : points) params.push_back(X(p.x)), params.push_back(Y(p.y));
    return params;
  }
  // The brush takes slot 0 and the pen slot 1 (the lowest free slots).
  void Use(uint32_t fill, uint32_t pen, int penWidth) {
    // A missing fill still creates a brush, with style 1 and colour 0, so slot 0 is always taken;
    // a missing pen likewise is created with style 5.
    const int32_t brush = fill == kNone ? 0 : ColourRef(fill);
    records.push_back(WmfRecord(META_CREATEBRUSHINDIRECT,
                                {int16_t(fill == kNone ? 1 : 0), int16_t(brush & 0xFFFF), int16_t(brush >> 16), 0}));
    records.push_back(WmfRecord(META_SELECTOBJECT, {0}));
    const int32_t colour = pen == kNone ? 0 : ColourRef(pen);
    records.push_back(WmfRecord(META_CREATEPENINDIRECT,
                                {int16_t(pen == kNone ? 5 : 0), int16_t(std::lround(penWidth * scale_)), 0,
                                 int16_t(colour & 0xFFFF), int16_t(colour >> 16)}));
    records.push_back(WmfRecord(META_SELECTOBJECT, {1}));
  }
  // Freeing both slots lets the next Use find 0 and 1 free again.
  void Release() {
    records.push_back(WmfRecord(META_DELETEOBJECT, {0}));
    records.push_back(WmfRecord(META_DELETEOBJECT, {1}));
  }
  double scale_;
  int ox_, oy_;
};

}  // namespace

// Each mapping writes setup records and gives EmfScene the matching scale and offset, so every
// variant describes the same pixels as the plain case.
ByteVector SampleSceneEmf(EmfMapping mapping) {
  // Logical units per pixel in the lometric case, about 2.646.
  const double lometric = 254.0 / 96;
  std::vector<ByteVector> setup;
  double sx = 1, sy = 1, ox = 0, oy = 0, dpi = 96;
  switch (mapping) {
    case EmfMapping::kText: break;
    case EmfMapping::kAnisotropic:
      // A 240 by 180 window on a 120 by 90 viewport is 2 logical units per pixel on each axis.
      setup = {EmfRecord(EMR_SETMAPMODE, {8}), EmfRecord(EMR_SETWINDOWEXTEX, {240, 180}),
               EmfRecord(EMR_SETVIEWPORTEXTEX, {120, 90})};
      sx = sy = 2;
      break;
    case EmfMapping::kIsotropicOffset:
      // The viewport is wider than the window's shape: isotropic mode keeps units square.
      setup = {EmfRecord(EMR_SETMAPMODE, {7}), EmfRecord(EMR_SETWINDOWORGEX, {1000, 2000}),
               EmfRecord(EMR_SETWINDOWEXTEX, {360, 270}), EmfRecord(EMR_SETVIEWPORTEXTEX, {200, 90})};
      // Isotropic mode takes the smaller ratio: 200 / 360 ≈ 0.56 and 90 / 270 ≈ 0.33 pixels per
      // unit, so 3 units per pixel, with the window origin (1000, 2000) as pixel 0.
      sx = sy = 3, ox = 1000, oy = 2000;
      break;
    case EmfMapping::kLoMetric:
      setup = {EmfRecord(EMR_SETMAPMODE, {2})};
      // The y axis points up in this mode, hence the negative scale.
      sx = lometric, sy = -lometric;
      break;
    case EmfMapping::kWorldTransform:
      // Page = world * 0.5 + (10, -5), so world = 2 * page - 20 for x and 2 * page + 10 for y;
      // pixel x 0 is written as -20, and 0.5 * -20 + 10 gives 0 back.
      setup = {EmfRecord(EMR_SETWORLDTRANSFORM,
                         {FloatBits(0.5f), 0, 0, FloatBits(0.5f), FloatBits(10.f), FloatBits(-5.f)})};
      sx = sy = 2, ox = -20, oy = 10;
      break;
    case EmfMapping::kHighDpiDevice:
      // Device bounds double below with dpi 192, so logical units equal device pixels at twice the
      // scene size.
      sx = sy = 2, dpi = 192;
      break;
  }
  EmfScene scene(sx, sy, ox, oy);
  // Assigning before drawing puts the mapping records ahead of every shape.
  scene.records = setup;
  DrawSampleScene(scene);
  // Bounds are inclusive, so the last pixel is the size minus 1.
  const int32_t device = mapping == EmfMapping::kHighDpiDevice ? 2 : 1;
  return MakeEmf(0, 0, kSceneWidth * device - 1, kSceneHeight * device - 1, scene.records, dpi);
}

// WMF window records take height before width and y before x; each case pairs them with the scale
// and origin handed to WmfScene.
ByteVector SampleSceneWmf(WmfMapping mapping) {
  switch (mapping) {
    case WmfMapping::kPixels: {
      WmfScene scene(1, 0, 0);
      scene.records = {WmfRecord(META_SETWINDOWORG, {0, 0}), WmfRecord(META_SETWINDOWEXT, {kSceneHeight, kSceneWidth})};
      DrawSampleScene(scene);
      return MakeWmf(0, 0, kSceneWidth, kSceneHeight, 96, scene.records);
    }
    case WmfMapping::kTwips: {
      // 15 units per pixel at 1440 per inch keeps 96 pixels per inch (1440 / 15).
      WmfScene scene(15, 0, 0);
      scene.records = {WmfRecord(META_SETMAPMODE, {8}), WmfRecord(META_SETWINDOWORG, {0, 0}),
                       WmfRecord(META_SETWINDOWEXT, {kSceneHeight * 15, kSceneWidth * 15})};
      DrawSampleScene(scene);
      return MakeWmf(0, 0, kSceneWidth * 15, kSceneHeight * 15, 1440, scene.records);
    }
    case WmfMapping::kOffsetOrigin: {
      // Scale 2 from an origin at (-500, -300), given to the origin record as y then x; 192 units
      // per inch again keeps 96 pixels per inch.
      WmfScene scene(2, -500, -300);
      scene.records = {WmfRecord(META_SETWINDOWORG, {-300, -500}),
                       WmfRecord(META_SETWINDOWEXT, {kSceneHeight * 2, kSceneWidth * 2})};
      DrawSampleScene(scene);
      return MakeWmf(-500, -300, -500 + kSceneWidth * 2, -300 + kSceneHeight * 2, 192, scene.records);
    }
    case WmfMapping::kPlain: {
      WmfScene scene(1, 0, 0);
      scene.records = {WmfRecord(META_SETMAPMODE, {8}), WmfRecord(META_SETWINDOWORG, {0, 0}),
                       WmfRecord(META_SETWINDOWEXT, {kSceneHeight, kSceneWidth})};
      DrawSampleScene(scene);
      // inch 0 writes no placeable header, so the bounds passed are not used.
      return MakeWmf(0, 0, 0, 0, 0, scene.records);
    }
  }
  return {};
}

// --- Every record ------------------------------------------------------------------------------

ByteVector SampleEmfAllRecords() {
  // One record of every type in the EMF enum, ordered so each has state to act on: mapping,
  // objects, shapes, clipping, regions, transforms, paths, gradients, bitmaps and text, then
  // cleanup.
  const Image bitmap = SceneBitmap();
  const ByteVector header = DibHeader(bitmap), pixels = DibPixels(bitmap), dib = Concat(header, pixels);
  const int32_t bw = int32_t(bitmap.width()), bh = int32_t(bitmap.height()), bits = int32_t(pixels.size());
  // A 32-bit bitmap with alpha for the alpha blend.
  ByteVector alphaDib;
  // Header of a 4 by 4, 32-bit DIB, followed by 16 pixels alternating between two values.
  for (int32_t v : {40, 4, 4}) PutLe32(alphaDib, uint32_t(v));
  PutLe16(alphaDib, 1), PutLe16(alphaDib, 32);
  for (int i = 0; i < 6; ++i) PutLe32(alphaDib, 0);
  for (int i = 0; i < 16; ++i) PutLe32(alphaDib, i % 2 ? 0x80402010u : 0xFF00FF00u);
  const std::vector<int32_t> identity = {FloatBits(1), 0, 0, FloatBits(1), 0, 0};
  // Appends the bitmap offset, header size 40, pixel offset and pixel byte count; offBmi must
  // equal the record's fixed size, 8 plus 4 per parameter once these four are added.
  auto blt = [&](uint32_t type, std::vector<int32_t> head, const ByteVector& data, int32_t offBmi) {
    head.insert(head.end(), {offBmi, 40, offBmi + 40, int32_t(data.size()) - 40});
    return EmfRecord(type, head, data);
  };
  // 11 + 6 + 2 = 19 parameters, plus the 4 from blt, make 23, so offBmi is 8 + 92 = 100.
  std::vector<int32_t> bitblt = {0, 0, 0, 0, 120, 100, 16, 12, kSrcCopy, 0, 0};
  bitblt.insert(bitblt.end(), identity.begin(), identity.end());
  bitblt.insert(bitblt.end(), {0xFFFFFF, 0});
  // With 19 + 6 = 25 parameters this record's fixed part is 108 bytes, the header offset used
  // below, and its pixels start at 148.
  std::vector<int32_t> stretchblt = {0, 0, 0, 0, 140, 100, 24, 18, kSrcAnd, 0, 0};
  stretchblt.insert(stretchblt.end(), identity.begin(), identity.end());
  stretchblt.insert(stretchblt.end(), {0xFFFFFF, 0});
  std::vector<int32_t> alphablend = {0, 0, 0, 0, 170, 100, 12, 12, int32_t(0x01800000), 0, 0};
  alphablend.insert(alphablend.end(), identity.begin(), identity.end());
  alphablend.insert(alphablend.end(), {0, 0});
  std::vector<int32_t> transparent = {0, 0, 0, 0, 170, 120, 16, 12, 0x282828, 0, 0};
  transparent.insert(transparent.end(), identity.begin(), identity.end());
  transparent.insert(transparent.end(), {0, 0});
  // A pattern blit: BITBLT with zeros where the source bitmap fields go and no tail.
  std::vector<int32_t> patblt = {0, 0, 0, 0, 4, 130, 30, 10, kPatCopy, 0, 0};
  patblt.insert(patblt.end(), identity.begin(), identity.end());
  patblt.insert(patblt.end(), {0, 0, 0, 0, 0, 0});

  ByteVector comment;  // an EMF+ record inside a comment, to be skipped
  PutText(comment, "EMF+");
  // Words after the "EMF+" marker form one embedded record.
  for (uint32_t v : {0x4001u, 28u, 16u, 0xDBC01002u, 96u, 96u}) PutLe32(comment, v);

  const std::vector<ByteVector> records = {
      EmfRecord(EMR_COMMENT, {int32_t(comment.size())}, comment),
      EmfRecord(EMR_SETMAPMODE, {8}),
      EmfRecord(EMR_SETWINDOWORGEX, {0, 0}),
      EmfRecord(EMR_SETWINDOWEXTEX, {400, 300}),
      EmfRecord(EMR_SETVIEWPORTORGEX, {0, 0}),
      EmfRecord(EMR_SETVIEWPORTEXTEX, {200, 150}),
      EmfRecord(EMR_SCALEVIEWPORTEXTEX, {1, 1, 1, 1}),
      EmfRecord(EMR_SETMAPMODE, {1}),
      EmfRecord(EMR_SETBKMODE, {1}),
      EmfRecord(EMR_SETPOLYFILLMODE, {2}),
      EmfRecord(EMR_SETSTRETCHBLTMODE, {4}),
      EmfRecord(EMR_SETBKCOLOR, {0x00FFFF}),
      EmfRecord(EMR_CREATEBRUSHINDIRECT, {1, 2, 0x0000FF, 5}),
      EmfRecord(EMR_SELECTOBJECT, {1}),
      EmfRecord(EMR_CREATEPEN, {2, 1, 1, 0, 0xFF0000}),
      EmfRecord(EMR_SELECTOBJECT, {2}),
      EmfRecord(EMR_RECTANGLE, {4, 4, 60, 40}),
      EmfRecord(EMR_ROUNDRECT, {64, 4, 120, 40, 16, 12}),
      EmfRecord(EMR_SETARCDIRECTION, {2}),
      EmfRecord(EMR_ARC, {124, 4, 160, 40, 160, 22, 142, 4}),
      EmfRecord(EMR_CHORD, {164, 4, 196, 40, 196, 22, 180, 40}),
      EmfRecord(EMR_SETARCDIRECTION, {1}),
      EmfRecord(EMR_PIE, {4, 44, 40, 80, 40, 62, 22, 44}),
      EmfRecord(EMR_EXTCREATEPEN, {3, 0, 0, 0, 0, 0x00010207, 3, 0, 0x008000, 0, 2, 6, 3}),
      EmfRecord(EMR_SELECTOBJECT, {3}),
      EmfRecord(EMR_POLYBEZIER, {0, 0, 0, 0, 4, 4, 44, 40, 60, 60, 30, 96, 44}),
      EmfRecord(EMR_MOVETOEX, {100, 44}),
      EmfRecord(EMR_LINETO, {130, 60}),
      EmfRecord(EMR_POLYLINETO, {0, 0, 0, 0, 2, 140, 44, 150, 60}),
      EmfRecord(EMR_POLYBEZIERTO, {0, 0, 0, 0, 3, 160, 44, 170, 80, 180, 44}),
      EmfRecord(EMR_ARCTO, {150, 50, 190, 80, 190, 65, 170, 50}),
      EmfRecord(EMR_ANGLEARC, {170, 65, 10, FloatBits(30), FloatBits(200)}),
      EmfRecord(EMR_POLYDRAW, {0, 0, 0, 0, 4, 4, 84, 20, 84, 20, 96, 4, 96, Pack(6 | 2 << 8, 2 | 3 << 8)}),
      EmfRecord(EMR_POLYPOLYGON16,
                {0, 0, 0, 0, 2, 8, 4, 4, Pack(30, 84), Pack(44, 84), Pack(44, 98), Pack(30, 98), Pack(34, 88),
                 Pack(40, 88), Pack(40, 94), Pack(34, 94)}),
      EmfRecord(EMR_POLYPOLYLINE, {0, 0, 0, 0, 2, 4, 2, 2, 50, 84, 60, 98, 60, 84, 50, 98}),
      EmfRecord(EMR_SETPIXELV, {64, 90, 0x0000FF}),
      EmfRecord(EMR_SETROP2, {7}),
      EmfRecord(EMR_RECTANGLE, {70, 84, 90, 98}),
      EmfRecord(EMR_SETROP2, {13}),
      EmfRecord(EMR_SAVEDC, {}),
      EmfRecord(EMR_EXTSELECTCLIPRGN, {64, 1}, RegionData({{94, 84, 110, 92}, {94, 92, 104, 98}})),
      EmfRecord(EMR_EXCLUDECLIPRECT, {96, 86, 98, 88}),
      EmfRecord(EMR_OFFSETCLIPRGN, {1, 1}),
      EmfRecord(EMR_ELLIPSE, {90, 80, 114, 100}),
      EmfRecord(EMR_EXTSELECTCLIPRGN, {0, 5}),
      EmfRecord(EMR_RESTOREDC, {-1}),
      EmfRecord(EMR_FILLRGN, {0, 0, 0, 0, 64, int32_t(0x80000002u)}, RegionData({{116, 84, 126, 94}, {120, 94, 130, 98}})),
      EmfRecord(EMR_FRAMERGN, {0, 0, 0, 0, 32 + 16, int32_t(0x80000004u), 1, 1}, RegionData({{132, 84, 146, 98}})),
      EmfRecord(EMR_INVERTRGN, {0, 0, 0, 0, 48}, RegionData({{150, 84, 160, 98}})),
      EmfRecord(EMR_PAINTRGN, {0, 0, 0, 0, 48}, RegionData({{162, 84, 170, 98}})),
      EmfRecord(EMR_SETWORLDTRANSFORM, {FloatBits(0.866f), FloatBits(0.5f), FloatBits(-0.5f), FloatBits(0.866f),
                                        FloatBits(176), FloatBits(84)}),
      EmfRecord(EMR_RECTANGLE, {0, 0, 14, 8}),
      EmfRecord(EMR_MODIFYWORLDTRANSFORM, {FloatBits(1), 0, 0, FloatBits(1), 0, 0, 1}),
      EmfRecord(EMR_BEGINPATH, {}),
      EmfRecord(EMR_MOVETOEX, {4, 104}),
      EmfRecord(EMR_LINETO, {30, 104}),
      EmfRecord(EMR_LINETO, {17, 124}),
      EmfRecord(EMR_CLOSEFIGURE, {}),
      EmfRecord(EMR_ELLIPSE, {32, 104, 52, 124}),
      EmfRecord(EMR_ENDPATH, {}),
      EmfRecord(EMR_STROKEANDFILLPATH, {0, 0, 0, 0}),
      EmfRecord(EMR_BEGINPATH, {}),
      EmfRecord(EMR_RECTANGLE, {56, 104, 80, 124}),
      EmfRecord(EMR_ENDPATH, {}),
      EmfRecord(EMR_STROKEPATH, {0, 0, 0, 0}),
      EmfRecord(EMR_SAVEDC, {}),
      EmfRecord(EMR_BEGINPATH, {}),
      EmfRecord(EMR_ELLIPSE, {84, 104, 108, 128}),
      EmfRecord(EMR_ENDPATH, {}),
      EmfRecord(EMR_SELECTCLIPPATH, {5}),
      EmfRecord(EMR_RECTANGLE, {84, 104, 108, 128}),
      EmfRecord(EMR_RESTOREDC, {-1}),
      EmfRecord(EMR_BEGINPATH, {}),
      EmfRecord(EMR_LINETO, {1, 1}),
      EmfRecord(EMR_ABORTPATH, {}),
      EmfRecord(EMR_GRADIENTFILL, {0, 0, 0, 0, 2, 1, 0, 4, 130, Pack(0xFF00, 0), Pack(0, 0xFF00), 30, 148,
                                   Pack(0, 0xFF00), Pack(0xFF00, 0xFF00), 0, 1}),
      EmfRecord(EMR_GRADIENTFILL, {0, 0, 0, 0, 3, 1, 2, 34, 148, Pack(0xFF00, 0), Pack(0, 0xFF00), 50, 130,
                                   Pack(0, 0xFF00), Pack(0, 0xFF00), 66, 148, Pack(0, 0), Pack(0xFF00, 0xFF00), 0,
                                   1, 2}),
      blt(EMR_CREATEDIBPATTERNBRUSHPT, {4, 0}, dib, 32),
      EmfRecord(EMR_SELECTOBJECT, {4}),
      EmfRecord(EMR_RECTANGLE, {70, 130, 110, 148}),
      EmfRecord(EMR_DELETEOBJECT, {4}),
      blt(EMR_BITBLT, bitblt, dib, 100),
      EmfRecord(EMR_BITBLT, patblt),
      [&] {
        std::vector<int32_t> p = stretchblt;
        p.insert(p.end(), {108, 40, 148, bits, bw, bh});
        return EmfRecord(EMR_STRETCHBLT, p, dib);
      }(),
      [&] {
        std::vector<int32_t> p = alphablend;
        // 25 parameters put the 32-bit DIB at 108 and its pixels at 148, as with the other blits.
        p.insert(p.end(), {108, 40, 148, int32_t(alphaDib.size()) - 40, 4, 4});
        return EmfRecord(EMR_ALPHABLEND, p, alphaDib);
      }(),
      [&] {
        std::vector<int32_t> p = transparent;
        p.insert(p.end(), {108, 40, 148, bits, bw, bh});
        return EmfRecord(EMR_TRANSPARENTBLT, p, dib);
      }(),
      EmfRecord(EMR_SETDIBITSTODEVICE, {0, 0, 0, 0, 120, 120, 0, 0, bw, bh, 76, 40, 116, bits, 0, 0, bh}, dib),
      EmfFont(5, -14, u"Arial"),
      EmfRecord(EMR_SELECTOBJECT, {5}),
      EmfRecord(EMR_SETTEXTCOLOR, {0x800000}),
      EmfRecord(EMR_SETTEXTALIGN, {24}),
      EmfRecord(EMR_EXTTEXTOUTW, {0, 0, 0, 0, 1, 0, 0, 120, 146, 3, 76, 2, 118, 134, 160, 148, 84}, [] {
        // "Abc" (6 bytes) padded to 8 puts the spacing array at 76 + 8 = 84, as the record's
        // offset says; one 9-unit advance per character.
        ByteVector t = Utf16(u"Abc");
        t.resize(8, 0);
        for (uint32_t d : {9u, 9u, 9u}) PutLe32(t, d);
        return t;
      }()),
      EmfRecord(EMR_EXTTEXTOUTA, {0, 0, 0, 0, 1, 0, 0, 150, 130, 2, 76, 0x100, 0, 0, 0, 0, 0}, {'O', 'k'}),
      EmfRecord(EMR_SMALLTEXTOUT, {160, 146, 2, 0x300, 1, 0, 0}, {'h', 'i'}),
      EmfRecord(EMR_SELECTOBJECT, {kBlackPen}),
      EmfRecord(EMR_DELETEOBJECT, {1}),
      EmfRecord(EMR_DELETEOBJECT, {2}),
      EmfRecord(EMR_DELETEOBJECT, {3}),
  };
  // Inclusive bounds give 200 by 150 device pixels, the viewport extent set in the records.
  return MakeEmf(0, 0, 199, 149, records);
}

// One record of every WMF function in the enum; brush 0 and pen 1 stay selected throughout, while
// the region, the pattern brush and the font each take slot 2 after its previous holder is
// deleted.
ByteVector SampleWmfAllRecords() {
  const Image bitmap = SceneBitmap();
  const ByteVector dib = Concat(DibHeader(bitmap), DibPixels(bitmap));
  const int16_t bw = int16_t(bitmap.width()), bh = int16_t(bitmap.height());
  ByteVector face;
  PutText(face, "Times New Roman");
  // The face name padded with zeros to 32 bytes.
  face.resize(32, 0);
  ByteVector region;  // two scans of one rectangle each
  for (int16_t v : {0, 6, 0, 0, 40, 2, 2, 80, 100, 96, 130}) PutLe16(region, uint16_t(v));
  for (int16_t v : {2, 100, 110, 80, 96, 2, 2, 110, 130, 88, 130, 2}) PutLe16(region, uint16_t(v));
  const std::vector<ByteVector> records = {
      WmfRecord(META_SETMAPMODE, {8}),
      WmfRecord(META_SETWINDOWORG, {0, 0}),
      WmfRecord(META_SETWINDOWEXT, {150, 200}),
      WmfRecord(META_SETBKMODE, {1}),
      WmfRecord(META_SETPOLYFILLMODE, {1}),
      WmfRecord(META_SETBKCOLOR, {0x7F7F, 0}),
      WmfRecord(META_CREATEBRUSHINDIRECT, {2, 0x00FF, 0, 3}),
      WmfRecord(META_SELECTOBJECT, {0}),
      WmfRecord(META_CREATEPENINDIRECT, {2, 1, 0, 0, 0x00FF}),
      WmfRecord(META_SELECTOBJECT, {1}),
      WmfRecord(META_RECTANGLE, {40, 60, 4, 4}),
      WmfRecord(META_ROUNDRECT, {12, 16, 40, 120, 4, 64}),
      WmfRecord(META_ARC, {4, 142, 22, 160, 40, 160, 4, 124}),
      WmfRecord(META_CHORD, {40, 180, 22, 196, 40, 196, 4, 164}),
      WmfRecord(META_PIE, {44, 22, 62, 40, 80, 40, 44, 4}),
      WmfRecord(META_ELLIPSE, {80, 80, 44, 44}),
      WmfRecord(META_MOVETO, {44, 100}),
      WmfRecord(META_LINETO, {60, 130}),
      WmfRecord(META_POLYLINE, {3, 140, 44, 150, 60, 160, 44}),
      WmfRecord(META_POLYGON, {3, 170, 44, 190, 44, 180, 60}),
      WmfRecord(META_POLYPOLYGON, {2, 4, 3, 30, 84, 44, 84, 44, 98, 30, 98, 50, 84, 60, 98, 50, 98}),
      WmfRecord(META_SETPIXEL, {0x00FF, 0, 90, 64}),
      WmfRecord(META_SETROP2, {7}),
      WmfRecord(META_RECTANGLE, {98, 90, 84, 70}),
      WmfRecord(META_SETROP2, {13}),
      WmfRecord(META_SAVEDC, {}),
      WmfRecord(META_INTERSECTCLIPRECT, {100, 120, 84, 92}),
      WmfRecord(META_EXCLUDECLIPRECT, {90, 100, 86, 96}),
      WmfRecord(META_ELLIPSE, {100, 114, 80, 90}),
      WmfRecord(META_RESTOREDC, {-1}),
      WmfRecord(META_CREATEREGION, {}, region),
      WmfRecord(META_FILLREGION, {2, 0}),
      WmfRecord(META_FRAMEREGION, {2, 0, 1, 1}),
      WmfRecord(META_SAVEDC, {}),
      WmfRecord(META_SELECTCLIPREGION, {2}),
      WmfRecord(META_RECTANGLE, {140, 140, 0, 0}),
      WmfRecord(META_RESTOREDC, {-1}),
      WmfRecord(META_DELETEOBJECT, {2}),
      WmfRecord(META_DIBCREATEPATTERNBRUSH, {5, 0}, dib),
      WmfRecord(META_SELECTOBJECT, {2}),
      WmfRecord(META_PATBLT, {int16_t(kPatCopy & 0xFFFF), int16_t(kPatCopy >> 16), 18, 40, 130, 70}),
      WmfRecord(META_DELETEOBJECT, {2}),
      WmfRecord(META_DIBBITBLT, {int16_t(kSrcCopy & 0xFFFF), int16_t(kSrcCopy >> 16), 0, 0, bh, bw, 100, 120}, dib),
      WmfRecord(META_DIBSTRETCHBLT,
                {int16_t(kSrcAnd & 0xFFFF), int16_t(kSrcAnd >> 16), bh, bw, 0, 0, 18, 24, 100, 140}, dib),
      WmfRecord(META_SETDIBTODEV, {0, bh, 0, 0, 0, bh, bw, 120, 120}, dib),
      WmfStretchDib(bitmap, 170, 100, 24, 18),
      WmfRecord(META_ESCAPE, {15, 4, 1, 2}),
      WmfRecord(META_CREATEFONTINDIRECT, {-16, 0, 0, 0, 700, 1, 0, 0, 0}, face),  // bold italic
      WmfRecord(META_SELECTOBJECT, {2}),
      WmfRecord(META_SETTEXTCOLOR, {0, 0x80}),
      WmfRecord(META_SETTEXTALIGN, {0}),
      WmfRecord(META_TEXTOUT, {3, 'A' | 'b' << 8, 'c', 130, 120}),
      WmfRecord(META_EXTTEXTOUT, {146, 150, 2, 2, 150, 134, 180, 148}, {'O', 'k', 8, 0, 8, 0}),
      WmfRecord(META_SELECTOBJECT, {0}),
      WmfRecord(META_DELETEOBJECT, {1}),
  };
  // Placeable bounds 0..200 by 0..150 at 96 units per inch.
  return MakeWmf(0, 0, 200, 150, 96, records);
}

}  // namespace braxel::imaging::test

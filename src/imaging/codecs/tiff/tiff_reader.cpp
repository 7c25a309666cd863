// SPDX-License-Identifier: GPL-3.0-or-later
// TIFF reader: strips and tiles of 1-16 bit grey, palette and RGB pages decoded straight into the
// image buffer; CMYK, YCbCr, separate planes and the rest through libtiff's RGBA interface.
#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "imaging/codecs/tiff/tiff_internal.h"

namespace braxel::imaging::tiff {
namespace {

// The caller's bytes serve as libtiff's file, so they must outlive the TIFF handle opened on them.
struct MemoryFile {
  const uint8_t* data;
  uint64_t size;
  uint64_t pos;
};

tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t size) {
  auto* file = static_cast<MemoryFile*>(handle);
  // Reads stop at the end of the buffer: a read that runs past it returns the bytes that remain,
  // or 0.
  if (size <= 0 || file->pos >= file->size) return 0;
  const uint64_t n = std::min<uint64_t>(static_cast<uint64_t>(size), file->size - file->pos);
  std::memcpy(buffer, file->data + file->pos, n);
  file->pos += n;
  return static_cast<tmsize_t>(n);
}
// The handle is opened read-only, so any write fails.
tmsize_t WriteProc(thandle_t, void*, tmsize_t) { return -1; }
toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
  auto* file = static_cast<MemoryFile*>(handle);
  uint64_t base = whence == SEEK_CUR ? file->pos : whence == SEEK_END ? file->size : 0;
  // Guards base + offset against wrap-around. A position past the end is allowed, and later reads
  // there return 0.
  if (offset > UINT64_MAX - base) return static_cast<toff_t>(-1);
  file->pos = base + offset;
  return file->pos;
}
// The bytes belong to the caller, so closing frees nothing.
int CloseProc(thandle_t) { return 0; }
toff_t SizeProc(thandle_t handle) { return static_cast<MemoryFile*>(handle)->size; }
// Hands libtiff the buffer itself as a mapping, so it can read without copying through ReadProc.
int MapProc(thandle_t handle, void** base, toff_t* size) {
  auto* file = static_cast<MemoryFile*>(handle);
  *base = const_cast<uint8_t*>(file->data);  // libtiff only reads a read-only mapping
  *size = file->size;
  return 1;
}
void UnmapProc(thandle_t, void*, toff_t) {}

// Members are destroyed in reverse order, so tif is closed while memory and diagnostics, which its
// callbacks use, still exist. An OpenFile must not move after Open, because libtiff holds pointers
// to both.
struct OpenFile {
  MemoryFile memory;
  Diagnostics diagnostics;
  TiffHandle tif;
};

Status Open(Bytes bytes, const Limits& limits, OpenFile& file) {
  file.memory = {bytes.data(), bytes.size(), 0};
  // Caps libtiff's single allocations at 8 bytes per allowed pixel plus 64 MiB.
  OpenOptions options = MakeOpenOptions(file.diagnostics, limits.maxPixels * 8 + (64u << 20));
  if (!options) return Status::Fail("out of memory");
  file.tif.reset(TIFFClientOpenExt("memory", "r", &file.memory, ReadProc, WriteProc, SeekProc, CloseProc,
                                   SizeProc, MapProc, UnmapProc, options.get()));
  if (!file.tif) return Status::Fail("cannot read TIFF: " + file.diagnostics.Message("not a TIFF file"));
  return Status::Ok();
}

// More samples per pixel than colour, alpha and a few extra channels are refused.
constexpr uint16_t kMaxSamplesPerPixel = 16;

// The defaults follow TIFF's defaults for absent tags. Width and height are left at 0 when
// missing.
struct PageInfo {
  uint32_t width = 0, height = 0;
  uint16_t bits = 1, samples = 1, photometric = PHOTOMETRIC_MINISBLACK, planar = PLANARCONFIG_CONTIG;
  uint16_t sampleFormat = SAMPLEFORMAT_UINT, orientation = ORIENTATION_TOPLEFT, compression = 1;
  uint16_t extraCount = 0;
  // Points into libtiff's storage for the current directory.
  const uint16_t* extraTypes = nullptr;
  bool tiled = false;
};

PageInfo ReadPageInfo(TIFF* tif) {
  PageInfo p;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &p.width);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &p.height);
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &p.bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &p.samples);
  // Without a photometric tag, three or more samples are read as RGB and fewer as min-is-black.
  if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &p.photometric))
    p.photometric = p.samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &p.planar);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &p.sampleFormat);
  TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &p.orientation);
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &p.compression);
  TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &p.extraCount, &p.extraTypes);
  p.tiled = TIFFIsTiled(tif);
  return p;
}

// How the fast path turns one row of file samples into image samples.
struct RowFormat {
  uint32_t width = 0;
  int bits = 8;
  int samples = 1;       // per pixel in the file
  int colour = 1;        // colour samples used (1 grey/palette, 3 RGB)
  bool alpha = false;    // the sample after the colour samples is alpha
  // The colour samples are premultiplied by alpha, and ConvertRow divides it back out.
  bool associated = false;
  bool invert = false;   // min-is-white
  const uint8_t* palette = nullptr;  // 3 x 256 entries, 8-bit
};

// Returns sample index of a row. A 16-bit sample becomes an 8-bit value with rounding (65535 gives
// 255, 32768 gives 128); samples of 8 bits or fewer come back as raw values.
inline uint32_t Sample(const uint8_t* row, int bits, size_t index) {
  switch (bits) {
    case 8: return row[index];
    case 16: {
      uint16_t v;
      std::memcpy(&v, row + 2 * index, 2);  // libtiff delivers host byte order
      return (v * 255u + 32767u) / 65535u;
    }
    default: {
      const size_t bit = index * bits;
      // Samples under 8 bits are packed from the most significant bit. Example: with 4 bits, index
      // 1 sits at bit 4, so the shift is 8 - 4 - 4 = 0 and the value is the low nibble of the
      // first byte.
      const uint32_t v = (row[bit >> 3] >> (8 - bits - (bit & 7))) & ((1u << bits) - 1);
      return v;
    }
  }
}

void ConvertRow(const RowFormat& f, const uint8_t* src, uint8_t* dst) {
  // Palette indices expand to three channels, plus one more when alpha is used.
  const int outChannels = (f.palette ? 3 : f.colour) + (f.alpha ? 1 : 0);
  // Values under 8 bits are stretched to 0..255 by v * 255 / maxValue, so a 2-bit value of 1
  // becomes 85.
  const uint32_t maxValue = f.bits >= 8 ? 255 : (1u << f.bits) - 1;
  for (uint32_t x = 0; x < f.width; ++x, dst += outChannels) {
    const size_t first = size_t{x} * f.samples;
    if (f.palette) {
      const uint32_t index = f.bits == 16 ? 0 : Sample(src, f.bits, first);
      dst[0] = f.palette[index];
      dst[1] = f.palette[256 + index];
      dst[2] = f.palette[512 + index];
    } else {
      for (int c = 0; c < f.colour; ++c) {
        uint32_t v = Sample(src, f.bits, first + c);
        if (f.bits < 8) v = v * 255 / maxValue;
        // Min-is-white flips the value after stretching.
        dst[c] = static_cast<uint8_t>(f.invert ? 255 - v : v);
      }
    }
    if (f.alpha) {
      uint32_t a = Sample(src, f.bits, first + f.colour);
      if (f.bits < 8) a = a * 255 / maxValue;
      dst[outChannels - 1] = static_cast<uint8_t>(a);
      // Associated alpha is undone with rounding: colour 64 at alpha 128 becomes (64 * 255 + 64) /
      // 128 = 128. Alpha 0 and 255 are left as they are, and results are capped at 255.
      if (f.associated && a > 0 && a < 255)
        for (int c = 0; c < outChannels - 1; ++c)
          dst[c] = static_cast<uint8_t>(std::min<uint32_t>(255, (dst[c] * 255u + a / 2) / a));
    }
  }
}

// Colour map entries as 8-bit values; old writers stored 8-bit values in the 16-bit fields.
bool ReadPalette(TIFF* tif, int bits, std::vector<uint8_t>& palette, std::vector<uint32_t>& argb) {
  uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
  if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b) || !r || !g || !b) return false;
  // The colour map holds 2^bits entries for each of red, green and blue; bits is at most 8 here.
  const size_t count = size_t{1} << bits;
  bool eightBit = true;
  // If every entry is under 256, the values are taken as 8-bit; otherwise each is scaled down from
  // 16 bits with rounding.
  for (size_t i = 0; i < count; ++i) eightBit = eightBit && r[i] < 256 && g[i] < 256 && b[i] < 256;
  // Entries past count stay 0, and any index up to 255 stays inside the three 256-entry planes.
  palette.assign(3 * 256, 0);
  for (size_t i = 0; i < count; ++i) {
    auto to8 = [eightBit](uint32_t v) { return static_cast<uint8_t>(eightBit ? v : (v * 255 + 32767) / 65535); };
    palette[i] = to8(r[i]);
    palette[256 + i] = to8(g[i]);
    palette[512 + i] = to8(b[i]);
    // The same entries, fully opaque, are appended as ARGB words for the image's palette metadata.
    argb.push_back(0xff000000u | uint32_t{palette[i]} << 16 | uint32_t{palette[256 + i]} << 8 | palette[512 + i]);
  }
  return true;
}

// Decodes strips or tiles and converts each row into the image.
Status ReadFast(TIFF* tif, const PageInfo& p, const RowFormat& f, Image& image, Diagnostics& diag,
                uint64_t maxPixels) {
  // The size of one decoded row of the page, as libtiff lays it out.
  const tmsize_t rowBytes = TIFFScanlineSize(tif);
  if (rowBytes <= 0) return Status::Fail("cannot read TIFF: " + diag.Message("invalid row size"));
  // Samples laid out exactly as the image holds them are decoded in place.
  const bool direct = f.bits == 8 && !f.palette && !f.invert && !f.associated &&
                      f.samples == image.channels() && static_cast<size_t>(rowBytes) == image.stride();
  // Direct strips decode straight into image rows. Each strip covers whole consecutive rows, and
  // image rows are one stride apart, so a strip's bytes land on row y and the rows after it.
  if (!p.tiled) {
    uint32_t rowsPerStrip = p.height;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    // A RowsPerStrip of zero, or one above the height, is brought into the range 1..height.
    rowsPerStrip = std::clamp<uint32_t>(rowsPerStrip, 1, p.height);
    // Like a tile, a strip is never allowed to need more memory than the largest image allowed.
    if (!direct && static_cast<uint64_t>(rowBytes) * rowsPerStrip > maxPixels * 8)
      return Status::Fail("TIFF strips of " + std::to_string(rowsPerStrip) + " rows exceed the size limits");
    std::vector<uint8_t> strip;
    // The strip buffer is needed only when rows must be converted.
    if (!direct) strip.resize(static_cast<size_t>(rowBytes) * rowsPerStrip);
    for (uint32_t y = 0; y < p.height; y += rowsPerStrip) {
      const uint32_t rows = std::min(rowsPerStrip, p.height - y);
      // The last strip may hold fewer rows; only its real rows are requested.
      const tmsize_t want = rowBytes * rows;
      uint8_t* target = direct ? image.row(y) : strip.data();
      // A short decode, or any error libtiff reported while decoding, fails the page.
      if (TIFFReadEncodedStrip(tif, TIFFComputeStrip(tif, y, 0), target, want) != want || diag.errors)
        return Status::Fail("cannot read TIFF: " + diag.Message("a strip is truncated"));
      if (!direct)
        for (uint32_t r = 0; r < rows; ++r) ConvertRow(f, strip.data() + r * rowBytes, image.row(y + r));
    }
    return Status::Ok();
  }
  // For tiled pages, each tile is decoded whole and its rows are converted at the tile's width.
  // Only the columns inside the image are copied.
  uint32_t tileWidth = 0, tileHeight = 0;
  TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tileWidth);
  TIFFGetField(tif, TIFFTAG_TILELENGTH, &tileHeight);
  const tmsize_t tileRowBytes = TIFFTileRowSize(tif);
  const tmsize_t tileSize = TIFFTileSize(tif);
  if (tileWidth == 0 || tileHeight == 0 || tileRowBytes <= 0 || tileSize <= 0)
    return Status::Fail("cannot read TIFF: " + diag.Message("invalid tile size"));
  // A tile is never allowed to need more memory than the largest image the limits allow.
  if (uint64_t{tileWidth} * tileHeight > maxPixels || static_cast<uint64_t>(tileSize) > maxPixels * 8)
    return Status::Fail("TIFF tiles of " + std::to_string(tileWidth) + "x" + std::to_string(tileHeight) +
                        " exceed the size limits");
  std::vector<uint8_t> tile(static_cast<size_t>(tileSize));
  // Holds one converted tile row: tileFormat converts tileWidth pixels, the number tileRowBytes
  // carries.
  std::vector<uint8_t> converted(size_t{tileWidth} * image.channels());
  RowFormat tileFormat = f;
  tileFormat.width = tileWidth;
  const size_t pixelBytes = image.channels();
  for (uint32_t ty = 0; ty < p.height; ty += tileHeight) {
    for (uint32_t tx = 0; tx < p.width; tx += tileWidth) {
      if (TIFFReadEncodedTile(tif, TIFFComputeTile(tif, tx, ty, 0, 0), tile.data(), tileSize) != tileSize ||
          diag.errors)
        return Status::Fail("cannot read TIFF: " + diag.Message("a tile is truncated"));
      const uint32_t rows = std::min(tileHeight, p.height - ty);
      // Edge tiles are cropped: a 100-pixel-wide page in 64-pixel tiles copies 64 columns, then
      // 36.
      const uint32_t cols = std::min(tileWidth, p.width - tx);
      for (uint32_t r = 0; r < rows; ++r) {
        ConvertRow(tileFormat, tile.data() + r * tileRowBytes, converted.data());
        std::memcpy(image.row(ty + r) + tx * pixelBytes, converted.data(), cols * pixelBytes);
      }
    }
  }
  return Status::Ok();
}

// Everything else: libtiff converts to 8-bit RGBA (premultiplied), straight into the buffer.
// Asking for the page's own orientation keeps the rows and columns as stored.
Status ReadThroughRgba(TIFF* tif, const PageInfo& p, int orientation, const Limits& limits,
                       Image& image, Diagnostics& diag) {
  // TIFFRGBAImageOK writes the reason a page cannot be read into message.
  char message[1024] = {0};
  if (!TIFFRGBAImageOK(tif, message)) return Status::Fail(std::string("unsupported TIFF: ") + message);
  auto created = Image::Create(p.width, p.height, PixelLayout::kRgba, limits);
  if (!created) return created.status();
  image = std::move(created.value());
  static_assert(std::endian::native == std::endian::little, "RGBA raster bytes assume little-endian");
  // Each raster word holds R in its low byte, so on little-endian hosts its bytes lie in memory as
  // R, G, B, A, the kRgba layout.
  if (!TIFFReadRGBAImageOriented(tif, p.width, p.height, reinterpret_cast<uint32_t*>(image.data()),
                                 orientation, 1) ||
      diag.errors)
    return Status::Fail("cannot read TIFF: " + diag.Message("the image data is damaged"));
  // Each partly transparent pixel is divided back out with rounding, and fully transparent pixels
  // keep their zeros. If every pixel has alpha 255, the alpha channel is dropped.
  bool opaque = true;
  uint8_t* px = image.data();
  const size_t count = size_t{p.width} * p.height;
  for (size_t i = 0; i < count; ++i, px += 4) {
    const unsigned a = px[3];
    if (a == 255) continue;
    opaque = false;
    if (a == 0) continue;
    for (int c = 0; c < 3; ++c) px[c] = static_cast<uint8_t>(std::min(255u, (px[c] * 255u + a / 2) / a));
  }
  if (opaque) image.DropAlphaChannel();
  return Status::Ok();
}

// Returns an empty string when the tag is absent.
std::string TextField(TIFF* tif, uint32_t tag) {
  const char* value = nullptr;
  if (TIFFGetField(tif, tag, &value) && value) return value;
  return {};
}

}  // namespace

// Opens the whole file and counts its directories, one per page.
Result<int> PageCount(Bytes file, const Limits& limits) {
  OpenFile open;
  if (Status opened = Open(file, limits, open); !opened) return opened;
  const tdir_t count = TIFFNumberOfDirectories(open.tif.get());
  if (count == 0) return Result<int>::Fail("TIFF file has no pages");
  return static_cast<int>(count);
}

Result<Image> Load(Bytes file, int pageIndex, const Limits& limits) {
  using R = Result<Image>;
  OpenFile open;
  if (Status opened = Open(file, limits, open); !opened) return opened;
  TIFF* tif = open.tif.get();
  Diagnostics& diag = open.diagnostics;
  // A negative index reads the first page; TIFFSetDirectory fails for a page past the last.
  const int page = pageIndex < 0 ? 0 : pageIndex;
  if (page > 0 && !TIFFSetDirectory(tif, static_cast<tdir_t>(page)))
    return R::Fail("TIFF file has no page " + std::to_string(page + 1));
  const PageInfo p = ReadPageInfo(tif);
  // Checked at 4 bytes per pixel, as the RGBA path may need.
  if (Status allowed = limits.Check(p.width, p.height, 4); !allowed) return allowed;
  // Colour, alpha and a few extra samples at most: a header claiming thousands of samples per
  // pixel would make every row (and libtiff's strip buffers) thousands of times the image's size.
  if (p.samples == 0 || p.samples > kMaxSamplesPerPixel)
    return R::Fail("TIFF pages of " + std::to_string(p.samples) + " samples per pixel are not supported (at most " +
                   std::to_string(kMaxSamplesPerPixel) + ")");
  // Errors reported while reading the directory tags are let go; from here on, any counted error
  // fails the decode.
  diag.errors = 0;

  ImageMetadata meta;
  meta.sourceBitsPerSample = p.bits;
  RowFormat f;
  f.width = p.width;
  f.bits = p.bits;
  f.samples = p.samples;
  // Pixels are decoded as stored; the page's orientation is recorded for the loader to apply.
  meta.exifOrientation =
      p.orientation >= ORIENTATION_TOPLEFT && p.orientation <= ORIENTATION_LEFTBOT
          ? p.orientation
          : ORIENTATION_TOPLEFT;
  // The fast path needs unsigned integer samples, interleaved, or a single sample per pixel, where
  // the planar layout makes no difference.
  bool fast =
      (p.planar == PLANARCONFIG_CONTIG || p.samples == 1) && p.sampleFormat == SAMPLEFORMAT_UINT;
  std::vector<uint8_t> palette;
  uint16_t photometric = p.photometric;
  // Only 8-bit JPEG-compressed YCbCr is turned into RGB by libtiff's codec; other YCbCr pages take
  // the RGBA path.
  if (photometric == PHOTOMETRIC_YCBCR && p.compression == COMPRESSION_JPEG && p.bits == 8) {
    // libtiff's JPEG codec converts YCbCr to RGB itself.
    TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    photometric = PHOTOMETRIC_RGB;
  }
  switch (photometric) {
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_MINISWHITE:
      f.colour = 1;
      f.invert = photometric == PHOTOMETRIC_MINISWHITE;
      fast = fast && (p.bits == 1 || p.bits == 2 || p.bits == 4 || p.bits == 8 || p.bits == 16);
      break;
    case PHOTOMETRIC_RGB:
      f.colour = 3;
      fast = fast && (p.bits == 8 || p.bits == 16);
      break;
    case PHOTOMETRIC_PALETTE:
      f.colour = 1;
      // ReadPalette runs only when the earlier conditions hold, and a page without a colour map
      // leaves the fast path.
      fast = fast && p.bits <= 8 && p.samples == 1 && ReadPalette(tif, p.bits, palette, meta.palette);
      f.palette = palette.data();
      break;
    default:
      fast = false;
      break;
  }
  if (fast && p.samples > f.colour) {
    // One extra sample is taken as alpha when it is marked so (or unspecified in a 2/4-sample image).
    const uint16_t type = p.extraCount > 0 && p.extraTypes ? p.extraTypes[0] : EXTRASAMPLE_UNSPECIFIED;
    // Example: grey with 2 samples and no ExtraSamples tag gets alpha. RGB with 5 samples and no
    // tag gets none, and ConvertRow's per-pixel stride skips the extra samples.
    f.alpha = type == EXTRASAMPLE_ASSOCALPHA || type == EXTRASAMPLE_UNASSALPHA ||
              (type == EXTRASAMPLE_UNSPECIFIED && p.samples == f.colour + 1);
    f.associated = type == EXTRASAMPLE_ASSOCALPHA;
    // A palette page with extra samples takes the RGBA path.
    if (f.palette) fast = false;
  }
  // Example: an RGB photometric with only one sample cannot fill three channels, so it takes the
  // RGBA path.
  if (fast && p.samples < f.colour) fast = false;

  Image image;
  if (fast) {
    // Palette pages become RGB, and the channel count matches PixelLayout's values 1 to 4.
    const int channels = (f.palette ? 3 : f.colour) + (f.alpha ? 1 : 0);
    auto created = Image::Create(p.width, p.height, static_cast<PixelLayout>(channels), limits);
    if (!created) return created;
    image = std::move(created.value());
    if (Status read = ReadFast(tif, p, f, image, diag, limits.maxPixels); !read) return read;
  } else {
    // ReadPalette may have filled the palette before the fast path was abandoned, and the RGBA
    // output keeps none.
    meta.palette.clear();
    if (Status read = ReadThroughRgba(tif, p, meta.exifOrientation, limits, image, diag); !read)
      return read;
  }

  uint32_t iccLength = 0;
  void* icc = nullptr;
  // The ICC profile is copied out of libtiff's storage before the handle closes.
  if (TIFFGetField(tif, TIFFTAG_ICCPROFILE, &iccLength, &icc) && icc && iccLength)
    meta.iccProfile.assign(static_cast<uint8_t*>(icc), static_cast<uint8_t*>(icc) + iccLength);
  float resX = 0, resY = 0;
  uint16_t unit = RESUNIT_INCH;
  TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
  // Resolution is stored per inch. Centimetre values are multiplied by 2.54, so 118.11 per cm
  // gives 300, and a missing unit leaves the resolution unset.
  if (TIFFGetField(tif, TIFFTAG_XRESOLUTION, &resX) && TIFFGetField(tif, TIFFTAG_YRESOLUTION, &resY) &&
      unit != RESUNIT_NONE) {
    const double scale = unit == RESUNIT_CENTIMETER ? 2.54 : 1.0;
    meta.resolutionX = resX * scale;
    meta.resolutionY = resY * scale;
  }
  // These are the same seven tags the PNG text keys carry, read from their TIFF fields; absent
  // tags stay empty.
  meta.tags.title = TextField(tif, TIFFTAG_DOCUMENTNAME);
  meta.tags.description = TextField(tif, TIFFTAG_IMAGEDESCRIPTION);
  meta.tags.dateTime = TextField(tif, TIFFTAG_DATETIME);
  meta.tags.author = TextField(tif, TIFFTAG_ARTIST);
  meta.tags.copyright = TextField(tif, TIFFTAG_COPYRIGHT);
  meta.tags.equipmentType = TextField(tif, TIFFTAG_MAKE);
  meta.tags.equipmentModel = TextField(tif, TIFFTAG_MODEL);
  image.metadata = std::move(meta);
  return image;
}

}  // namespace braxel::imaging::tiff

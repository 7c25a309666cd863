// SPDX-License-Identifier: GPL-3.0-or-later
// TIFF writer: grey, RGB (with or without alpha), the source's palette, or bilevel pages, with
// no compression, LZW with the horizontal predictor, or CCITT RLE / Group 3 / Group 4. The CCITT
// codes need a bilevel image: other images are thresholded at mid grey after compositing any
// alpha over white.
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "imaging/codecs/tiff/tiff_internal.h"
#include "imaging/core/pixel_convert.h"
#include "imaging/core/tag_text.h"

namespace braxel::imaging {
namespace {

// Target byte size of one uncompressed strip; the rows per strip are derived from it further down.
constexpr size_t kStripBytes = 256 * 1024;

// How a page's pixels are stored: one bit per pixel, one 8-bit index into a colour map per pixel,
// or the image's own samples copied row by row.
enum class PageKind { kBilevel, kPalette, kDirect };

// libtiff reaches the output file through these, so every write goes through the output file
// object, which keeps the operating system's reason when one fails.
AtomicOutputFile& OutputOf(thandle_t handle) { return *static_cast<AtomicOutputFile*>(handle); }
tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t size) {
  return size < 0 ? -1
                  : static_cast<tmsize_t>(OutputOf(handle).Read(buffer, static_cast<size_t>(size)));
}
// libtiff sees either the whole requested size or -1, never a partial count, so any failed write
// shows up as an error at the libtiff level.
tmsize_t WriteProc(thandle_t handle, void* buffer, tmsize_t size) {
  if (size < 0) return -1;
  return OutputOf(handle).Write(buffer, static_cast<size_t>(size)) ? size : -1;
}
toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
  return static_cast<toff_t>(OutputOf(handle).Seek(static_cast<int64_t>(offset), whence));
}
int CloseProc(thandle_t) { return 0; }  // the output file closes itself when committed
toff_t SizeProc(thandle_t handle) { return static_cast<toff_t>(OutputOf(handle).Size()); }
// Mapping is refused by returning 0, so libtiff reaches the file only through the read, write and
// seek procedures above.
int MapProc(thandle_t, void**, toff_t*) { return 0; }
void UnmapProc(thandle_t, void*, toff_t) {}

}  // namespace

// The options route libtiff's messages into diagnostics_, which every later failure quotes; the
// client handle is the address of out, so out must outlive the writer and every call on it.
Result<std::unique_ptr<TiffWriter>> TiffWriter::Open(AtomicOutputFile& out) {
  std::unique_ptr<TiffWriter> writer(new TiffWriter());
  tiff::OpenOptions options = tiff::MakeOpenOptions(writer->diagnostics_, 1ull << 40);
  if (!options) return Status::Fail("out of memory");
  writer->tif_ =
      TIFFClientOpenExt(out.targetPath().c_str(), "w", &out, ReadProc, WriteProc, SeekProc,
                        CloseProc, SizeProc, MapProc, UnmapProc, options.get());
  if (!writer->tif_)
    return Status::Fail("cannot write TIFF: " +
                        writer->diagnostics_.Message("cannot open the file"));
  return writer;
}

// Only reached with an open handle when Close was never called; an error while closing here is not
// reported to anyone.
TiffWriter::~TiffWriter() {
  if (tif_) TIFFClose(tif_);
}

// The flush result is taken before closing, and tif_ is cleared even on failure so that neither a
// second Close nor the destructor closes the handle again.
Status TiffWriter::Close() {
  if (!tif_) return Status::Fail("the TIFF file is already closed");
  const int flushed = TIFFFlush(tif_);
  TIFFClose(tif_);
  tif_ = nullptr;
  if (!flushed || diagnostics_.errors)
    return Status::Fail("cannot write TIFF: " + diagnostics_.Message("cannot flush the file"));
  return Status::Ok();
}

// Each call writes one TIFF directory, ending with TIFFWriteDirectory, so pages appear in call
// order; multiPage marks each of them as a page of a multi-page document.
Status TiffWriter::WritePage(const Image& image, const SaveOptions& options, bool multiPage) {
  if (!tif_) return Status::Fail("the TIFF file is already closed");
  if (image.empty()) return Status::Fail("no image to save");
  const int code = options.tiffCompression;
  // The code indexes kCompression below, so this range check keeps that lookup inside the five
  // entries.
  if (code < 0 || code > 4) return Status::Fail("unknown TIFF compression code " + std::to_string(code));
  TIFF* tif = tif_;
  const uint32_t w = image.width(), h = image.height();

  PageKind kind = PageKind::kDirect;
  std::optional<std::vector<uint8_t>> indices;
  // Bilevel wins for any CCITT code (2 to 4), or for a 1-bit source that still holds only two
  // greys; a palette is used only when every entry has alpha byte 0xff and MapToPalette succeeds,
  // so a palette holding 0x80ff0000 falls back to direct samples.
  if (code >= 2 || (image.metadata.sourceBitsPerSample == 1 && IsBilevelGray(image))) {
    kind = PageKind::kBilevel;
  } else if (!image.metadata.palette.empty()) {
    bool opaque = true;
    for (uint32_t c : image.metadata.palette) opaque = opaque && (c >> 24) == 0xff;
    if (opaque) indices = MapToPalette(image, image.metadata.palette);
    if (indices) kind = PageKind::kPalette;
  }

  const int channels = image.channels();
  uint16_t bits = 8, samples = 1, photometric = PHOTOMETRIC_MINISBLACK;
  size_t rowBytes = w;
  switch (kind) {
    case PageKind::kBilevel:
      bits = 1;
      photometric = PHOTOMETRIC_MINISWHITE;
      // Eight pixels per byte, rounded up: a width of 10 needs 2 bytes per row.
      rowBytes = (w + 7) / 8;
      break;
    case PageKind::kPalette:
      photometric = PHOTOMETRIC_PALETTE;
      break;
    case PageKind::kDirect:
      samples = static_cast<uint16_t>(channels);
      photometric = channels >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
      rowBytes = image.stride();
      break;
  }
  static const uint16_t kCompression[] = {COMPRESSION_NONE, COMPRESSION_LZW, COMPRESSION_CCITTRLE,
                                          COMPRESSION_CCITTFAX3, COMPRESSION_CCITTFAX4};
  uint16_t compression = kCompression[code];
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bits);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  // Pixels turned upright on loading are top-left; pixels kept as stored keep their orientation.
  const int orientation = image.metadata.exifOrientation;
  // Values 1 to 8 pass through unchanged; anything else, such as 0 for an image with no
  // orientation, is written as top-left.
  TIFFSetField(tif, TIFFTAG_ORIENTATION,
               orientation >= 1 && orientation <= 8 ? static_cast<uint16_t>(orientation)
                                                    : ORIENTATION_TOPLEFT);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
  // Only 8-bit samples get the horizontal predictor; with LZW a page is 1-bit only when the source
  // was bilevel, and that page goes without it.
  if (compression == COMPRESSION_LZW && bits == 8) TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
  if (multiPage) TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
  // Alpha is declared as an unassociated extra sample, which matches colour samples that are not
  // premultiplied.
  if (kind == PageKind::kDirect && HasAlpha(image.layout())) {
    const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
  }
  std::vector<uint16_t> map;
  if (kind == PageKind::kPalette) {
    // The colour map always holds 256 entries per channel, red then green then blue; entries past
    // the palette stay 0. Times 257 widens 8 bits to 16: 0xff becomes 65535 and 0x80 becomes
    // 32896.
    map.assign(3 * 256, 0);
    const auto& palette = image.metadata.palette;
    for (size_t i = 0; i < palette.size(); ++i) {
      map[i] = static_cast<uint16_t>(((palette[i] >> 16) & 0xff) * 257);
      map[256 + i] = static_cast<uint16_t>(((palette[i] >> 8) & 0xff) * 257);
      map[512 + i] = static_cast<uint16_t>((palette[i] & 0xff) * 257);
    }
    TIFFSetField(tif, TIFFTAG_COLORMAP, map.data(), map.data() + 256, map.data() + 512);
  }
  // Example: 3000-byte rows give 262144 / 3000 = 87 rows per strip; a row wider than 256 KiB gives
  // 0, raised to 1, and a short image is capped at its height. The max with 1 keeps the divisor
  // non-zero.
  const uint32_t rowsPerStrip =
      static_cast<uint32_t>(std::clamp<size_t>(kStripBytes / std::max<size_t>(rowBytes, 1), 1, h));
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
  const ImageMetadata& meta = image.metadata;
  // Resolution is written only when both axes are positive, and always in inches.
  if (meta.resolutionX > 0 && meta.resolutionY > 0) {
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<float>(meta.resolutionX));
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<float>(meta.resolutionY));
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  }
  if (!meta.iccProfile.empty())
    TIFFSetField(tif, TIFFTAG_ICCPROFILE, static_cast<uint32_t>(meta.iccProfile.size()), meta.iccProfile.data());
  const ImageTags& tags = options.tags;
  const std::string dateTime = ExifDateTime(tags.dateTime);
  const std::pair<uint32_t, const std::string*> texts[] = {
      {TIFFTAG_DOCUMENTNAME, &tags.title}, {TIFFTAG_IMAGEDESCRIPTION, &tags.description},
      {TIFFTAG_DATETIME, &dateTime},       {TIFFTAG_ARTIST, &tags.author},
      {TIFFTAG_COPYRIGHT, &tags.copyright}, {TIFFTAG_MAKE, &tags.equipmentType},
      {TIFFTAG_MODEL, &tags.equipmentModel},
  };
  // Only non-empty texts become tags, so an empty title or an empty converted date leaves that tag
  // out.
  for (const auto& [tag, text] : texts)
    if (!text->empty()) TIFFSetField(tif, tag, text->c_str());

  // Each strip is assembled in a scratch buffer: libtiff's predictor and byte swapping may
  // change the buffer it is given, and the image is const.
  std::vector<uint8_t> strip(rowBytes * rowsPerStrip);
  // s is the strip index that TIFFWriteEncodedStrip expects; the last strip may be short: a height
  // of 200 with 87 rows per strip gives strips of 87, 87 and 26 rows.
  for (uint32_t y = 0, s = 0; y < h; y += rowsPerStrip, ++s) {
    const uint32_t rows = std::min(rowsPerStrip, h - y);
    for (uint32_t r = 0; r < rows; ++r) {
      uint8_t* dst = strip.data() + r * rowBytes;
      switch (kind) {
        case PageKind::kBilevel: RowToBilevelMinIsWhite(image.row(y + r), image.layout(), w, dst); break;
        // indices holds w bytes per row, row after row, so row y + r starts at (y + r) * w.
        case PageKind::kPalette: std::copy_n(indices->data() + size_t{y + r} * w, w, dst); break;
        case PageKind::kDirect: std::copy_n(image.row(y + r), rowBytes, dst); break;
      }
    }
    const tmsize_t bytes = static_cast<tmsize_t>(rowBytes * rows);
    // A strip also fails when diagnostics_ has recorded an error, even if the full byte count came
    // back.
    if (TIFFWriteEncodedStrip(tif, s, strip.data(), bytes) != bytes || diagnostics_.errors)
      return Status::Fail("cannot write TIFF: " + diagnostics_.Message("cannot write a strip"));
  }
  if (!TIFFWriteDirectory(tif) || diagnostics_.errors)
    return Status::Fail("cannot write TIFF: " + diagnostics_.Message("cannot write the page"));
  return Status::Ok();
}

}  // namespace braxel::imaging

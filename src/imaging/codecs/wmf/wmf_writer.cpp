// SPDX-License-Identifier: GPL-3.0-or-later
// WMF writer: the image as one stretch-bitmap record, one logical unit a pixel, with a
// placeable header that gives the units per inch from the image's resolution.
#include <cmath>
#include <string>
#include <vector>

#include "imaging/codecs/bmp/bmp.h"
#include "imaging/codecs/metafile/gdi_canvas.h"
#include "imaging/codecs/metafile/metafile_dib.h"
#include "imaging/codecs/wmf/wmf.h"
#include "imaging/codecs/wmf/wmf_format.h"
#include "imaging/core/byte_order.h"
#include "imaging/core/byte_sink.h"

namespace braxel::imaging {
namespace {

using namespace wmf;

double Dpi(double dpi) { return dpi >= 1 && dpi <= 65535 ? dpi : 96; }

// Appends a record of `function` with 16-bit parameters.
void PutRecord(std::vector<uint8_t>& out, uint16_t function, std::initializer_list<int32_t> params) {
  const size_t at = out.size();
  out.resize(at + 6 + 2 * params.size());
  PutLe32(out.data() + at, static_cast<uint32_t>(3 + params.size()));
  PutLe16(out.data() + at + 4, function);
  size_t p = at + 6;
  for (int32_t v : params) PutLe16(out.data() + p, static_cast<uint32_t>(v)), p += 2;
}

}  // namespace

Status WmfSave(const Image& image, const SaveOptions&, AtomicOutputFile& out) {
  if (image.empty()) return Status::Fail("no image to save");
  const int64_t w = image.width(), h = image.height();
  const std::string tooLarge = "image of " + std::to_string(w) + "x" + std::to_string(h) +
                               " is too large for WMF (at most " + std::to_string(kMaxCoordinate) +
                               " pixels a side)";
  if (w > kMaxCoordinate || h > kMaxCoordinate) return Status::Fail(tooLarge, kExceedsFormatLimits);
  // One unit per pixel; the units per inch are the horizontal resolution, and the box's height
  // carries a different vertical resolution.
  const double dpiX = Dpi(image.metadata.resolutionX), dpiY = Dpi(image.metadata.resolutionY);
  const uint16_t inch = static_cast<uint16_t>(std::lround(dpiX));
  const int64_t boxHeight = std::max<int64_t>(1, std::llround(h * dpiX / dpiY));
  if (boxHeight > kMaxCoordinate) return Status::Fail(tooLarge, kExceedsFormatLimits);

  const bool alpha = HasAlpha(image.layout());
  const std::vector<uint8_t> info = metafile::DibInfoHeader(image, alpha);
  const uint64_t pixelBytes = metafile::DibPixelBytes(image, alpha);
  const uint64_t bitmapWords = (28 + info.size() + pixelBytes) / 2;

  std::vector<uint8_t> head(kPlaceableSize + kHeaderSize, 0);
  uint8_t* p = head.data();
  PutLe32(p, kPlaceableKey);
  PutLe16(p + kOffBox + 4, static_cast<uint32_t>(w));
  PutLe16(p + kOffBox + 6, static_cast<uint32_t>(boxHeight));
  PutLe16(p + kOffInch, inch);
  uint16_t checksum = 0;
  for (size_t i = 0; i < kOffChecksum; i += 2) checksum ^= Le16(p + i);
  PutLe16(p + kOffChecksum, checksum);
  PutRecord(head, kSetWindowOrg, {0, 0});
  PutRecord(head, kSetWindowExt, {static_cast<int32_t>(h), static_cast<int32_t>(w)});
  const size_t recordsEnd = head.size();
  // The bitmap record: raster operation, colour usage, source size and origin, destination.
  PutRecord(head, kStretchDib, {int32_t(metafile::gdi::kSrcCopy & 0xFFFF), int32_t(metafile::gdi::kSrcCopy >> 16), 0,
                                static_cast<int32_t>(h), static_cast<int32_t>(w), 0, 0, static_cast<int32_t>(h),
                                static_cast<int32_t>(w), 0, 0});
  PutLe32(head.data() + recordsEnd, static_cast<uint32_t>(bitmapWords));
  const uint64_t totalWords = (head.size() - kPlaceableSize + info.size() + pixelBytes) / 2 + 3;
  if (totalWords > 0xFFFFFFFFull) return Status::Fail(tooLarge, kExceedsFormatLimits);

  uint8_t* m = head.data() + kPlaceableSize;
  PutLe16(m, 1);  // a memory metafile
  PutLe16(m + 2, kHeaderWords);
  PutLe16(m + 4, kVersion);
  PutLe32(m + 6, static_cast<uint32_t>(totalWords));
  PutLe16(m + 10, 0);  // no objects
  PutLe32(m + 12, static_cast<uint32_t>(bitmapWords));
  PutLe16(m + 16, 0);

  std::vector<uint8_t> eof;
  PutRecord(eof, kEof, {});

  OutputSink sink(out);
  sink.Write(head.data(), head.size());
  sink.Write(info.data(), info.size());
  bmp::WriteRows(image, alpha, sink);
  sink.Write(eof.data(), eof.size());
  return sink.Finish();
}

}  // namespace braxel::imaging

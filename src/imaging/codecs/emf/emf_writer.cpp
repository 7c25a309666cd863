// SPDX-License-Identifier: GPL-3.0-or-later
// EMF writer: the image as one stretch-bitmap record on a 96-dpi reference device.
#include <cmath>
#include <vector>

#include "imaging/codecs/bmp/bmp.h"
#include "imaging/codecs/emf/emf.h"
#include "imaging/codecs/emf/emf_format.h"
#include "imaging/codecs/metafile/gdi_canvas.h"
#include "imaging/codecs/metafile/metafile_dib.h"
#include "imaging/core/byte_order.h"
#include "imaging/core/byte_sink.h"

namespace braxel::imaging {
namespace {

using namespace emf;

// The reference device: 1920 x 1440 pixels on 508 x 381 mm, exactly 96 dpi.
constexpr uint32_t kDeviceWidth = 1920, kDeviceHeight = 1440, kDeviceWidthMm = 508, kDeviceHeightMm = 381;

// Writes a 16-byte rectangle as four little-endian 32-bit values in the order left, top, right,
// bottom; a negative coordinate keeps its two's-complement bits through the unsigned cast.
void PutRect(uint8_t* p, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  PutLe32(p, static_cast<uint32_t>(left));
  PutLe32(p + 4, static_cast<uint32_t>(top));
  PutLe32(p + 8, static_cast<uint32_t>(right));
  PutLe32(p + 12, static_cast<uint32_t>(bottom));
}

// The image's resolution; 96 dpi when it has none (or an unusable one).
double Dpi(double dpi) { return dpi >= 1 && dpi <= 1e6 ? dpi : 96; }

}  // namespace

Status EmfSave(const Image& image, const SaveOptions&, AtomicOutputFile& out) {
  if (image.empty()) return Status::Fail("no image to save");
  const bool alpha = HasAlpha(image.layout());
  // Each axis is checked on its own by Dpi, so a value outside 1 to 1e6 on either axis becomes 96
  // for that axis; NaN fails both comparisons and also becomes 96.
  const double dpiX = Dpi(image.metadata.resolutionX), dpiY = Dpi(image.metadata.resolutionY);
  // The picture on the 96-dpi device, and its frame in 0.01 mm.
  const double width96 = image.width() * 96.0 / dpiX, height96 = image.height() * 96.0 / dpiY;
  // This bound keeps the rounded device size within int32_t. For example, 2000 pixels at 300 dpi
  // gives 2000 * 96 / 300 = 640 device pixels.
  if (width96 > 0x3FFFFFFF || height96 > 0x3FFFFFFF)
    return Status::Fail("image resolution is too low for EMF", kExceedsFormatLimits);
  // lround rounds to the nearest whole pixel, and the max with 1 keeps a tiny picture at a high
  // resolution at least one device pixel wide or tall.
  const int32_t deviceWidth = std::max(1, static_cast<int32_t>(std::lround(width96)));
  const int32_t deviceHeight = std::max(1, static_cast<int32_t>(std::lround(height96)));
  // The frame is in 0.01 mm units, where one inch is 2540 units. For example, 2000 pixels at 300
  // dpi gives 2000 * 2540 / 300 = 16933.3, which rounds to 16933.
  const int32_t frameWidth = std::max(1, static_cast<int32_t>(std::lround(image.width() * 2540.0 / dpiX)));
  const int32_t frameHeight = std::max(1, static_cast<int32_t>(std::lround(image.height() * 2540.0 / dpiY)));

  const std::vector<uint8_t> info = metafile::DibInfoHeader(image, alpha);
  const uint64_t pixelBytes = metafile::DibPixelBytes(image, alpha);
  // The bitmap record is its fixed fields, then the DIB info header, then the pixel rows. The file
  // total adds the header before it and the EOF record after it.
  const uint64_t bitmapRecord = kStretchDiBitsSize + info.size() + pixelBytes;
  const uint64_t total = kHeaderSizeWithMicrometres + bitmapRecord + kEofSize;
  // The header stores the file size as a 32-bit count, so a larger total cannot be described.
  if (total > 0xFFFFFFFFull)
    return Status::Fail("image is too large for EMF (the file would exceed 4 GiB)", kExceedsFormatLimits);

  // Zero-filled, so every header or record field not set below stays 0. It holds the header and
  // the fixed part of the stretch record back to back, so one write covers both.
  std::vector<uint8_t> head(kHeaderSizeWithMicrometres + kStretchDiBitsSize, 0);
  uint8_t* h = head.data();
  PutLe32(h, kHeader);
  PutLe32(h + 4, kHeaderSizeWithMicrometres);
  // EMF rectangles are inclusive, so a 640-pixel-wide picture has right = 639.
  PutRect(h + kOffBounds, 0, 0, deviceWidth - 1, deviceHeight - 1);
  PutRect(h + kOffFrame, 0, 0, frameWidth - 1, frameHeight - 1);
  PutLe32(h + kOffSignature, kSignature);
  PutLe32(h + kOffVersion, kVersion);
  // This cast cannot truncate because of the 4 GiB check above.
  PutLe32(h + kOffBytes, static_cast<uint32_t>(total));
  // The file holds three records: the header, the stretch-bitmap record and the EOF record.
  PutLe32(h + kOffRecords, 3);
  PutLe16(h + kOffHandles, 1);  // the reserved object index 0
  PutLe32(h + kOffDevice, kDeviceWidth);
  PutLe32(h + kOffDevice + 4, kDeviceHeight);
  PutLe32(h + kOffMillimetres, kDeviceWidthMm);
  PutLe32(h + kOffMillimetres + 4, kDeviceHeightMm);
  PutLe32(h + kOffMicrometres, kDeviceWidthMm * 1000);
  PutLe32(h + kOffMicrometres + 4, kDeviceHeightMm * 1000);

  // The stretch record starts immediately after the header, at the offset the header size
  // declares.
  uint8_t* r = h + kHeaderSizeWithMicrometres;
  PutLe32(r, kStretchDiBits);
  PutLe32(r + 4, static_cast<uint32_t>(bitmapRecord));
  PutRect(r + 8, 0, 0, deviceWidth - 1, deviceHeight - 1);
  PutLe32(r + 24, 0);  // destination x, y
  PutLe32(r + 28, 0);
  PutLe32(r + 32, 0);  // source x, y
  PutLe32(r + 36, 0);
  // The source extent is the whole image in pixels, while the destination extent at r + 72 is the
  // device size. A bitmap at other than 96 dpi is therefore stretched to its 96-dpi size when
  // played.
  PutLe32(r + 40, image.width());
  PutLe32(r + 44, image.height());
  // These offsets count from the start of this record. The info header follows the fixed fields,
  // and the pixels follow the info header.
  PutLe32(r + 48, kStretchDiBitsSize);  // bitmap header
  PutLe32(r + 52, static_cast<uint32_t>(info.size()));
  PutLe32(r + 56, static_cast<uint32_t>(kStretchDiBitsSize + info.size()));  // pixels
  PutLe32(r + 60, static_cast<uint32_t>(pixelBytes));
  PutLe32(r + 64, 0);  // colours are RGB values
  PutLe32(r + 68, metafile::gdi::kSrcCopy);
  PutLe32(r + 72, static_cast<uint32_t>(deviceWidth));
  PutLe32(r + 76, static_cast<uint32_t>(deviceHeight));

  // The palette entry count at offset 8 stays 0. The last field repeats the record size.
  uint8_t eof[kEofSize] = {};
  PutLe32(eof, kEof);
  PutLe32(eof + 4, kEofSize);
  PutLe32(eof + 12, 16);  // offset of the (empty) palette
  PutLe32(eof + 16, kEofSize);

  OutputSink sink(out);
  sink.Write(head.data(), head.size());
  sink.Write(info.data(), info.size());
  // The record and file sizes above count on the rows written here totalling exactly pixelBytes.
  bmp::WriteRows(image, alpha, sink);
  sink.Write(eof, sizeof eof);
  return sink.Finish();
}

}  // namespace braxel::imaging

// SPDX-License-Identifier: GPL-3.0-or-later
// AVIF reader (any bit depth and chroma layout reduced to 8-bit grey or RGB with or without
// alpha; the file's crop, rotation and mirroring applied) and writer (4:2:0 below quality 90,
// 4:4:4 from 90, lossless RGB or grey at 100; alpha always lossless).
#include "imaging/codecs/avif/avif.h"

#include <avif/avif.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "imaging/codecs/photo/photo_probes.h"
#include "imaging/core/codec_threads.h"
#include "imaging/core/geometry.h"
#include "imaging/core/orientation.h"
#include "imaging/core/pixel_convert.h"
#include "imaging/core/tag_text.h"

namespace braxel::imaging {
namespace {

struct DecoderDeleter {
  void operator()(avifDecoder* d) const { avifDecoderDestroy(d); }
};
struct EncoderDeleter {
  void operator()(avifEncoder* e) const { avifEncoderDestroy(e); }
};
struct ImageDeleter {
  void operator()(avifImage* i) const { avifImageDestroy(i); }
};
using DecoderPtr = std::unique_ptr<avifDecoder, DecoderDeleter>;

std::string Failure(const char* what, avifResult result, const avifDiagnostics& diag) {
  std::string message = std::string(what) + ": " + avifResultToString(result);
  if (diag.error[0]) message += std::string(" (") + diag.error + ")";
  return message;
}

// A decoder that has parsed the whole file, with the size limits set before parsing.
Result<DecoderPtr> Parse(Bytes file, const Limits& limits) {
  if (!AvifProbe(file)) return Result<DecoderPtr>::Fail("not an AVIF file");
  DecoderPtr decoder(avifDecoderCreate());
  if (!decoder) return Result<DecoderPtr>::Fail("out of memory");
  decoder->maxThreads = CodecThreadCount();
  // libavif only lowers its pixel limit (a larger value is refused as not implemented).
  decoder->imageSizeLimit = static_cast<uint32_t>(std::min<uint64_t>(limits.maxPixels, AVIF_DEFAULT_IMAGE_SIZE_LIMIT));
  decoder->imageDimensionLimit = limits.maxDimension;
  // Conformance details that other readers accept (a missing pixel information box, say) do not
  // make a file unreadable here either.
  decoder->strictFlags = AVIF_STRICT_DISABLED;
  decoder->ignoreXMP = AVIF_TRUE;
  avifResult result = avifDecoderSetIOMemory(decoder.get(), file.data(), file.size());
  if (result == AVIF_RESULT_OK) result = avifDecoderParse(decoder.get());
  if (result != AVIF_RESULT_OK) return Result<DecoderPtr>::Fail(Failure("cannot read AVIF", result, decoder->diag));
  if (decoder->imageCount < 1) return Result<DecoderPtr>::Fail("AVIF file holds no image");
  if (Status allowed = limits.Check(decoder->image->width, decoder->image->height, 4); !allowed) return allowed;
  return decoder;
}

Result<int> PageCount(Bytes file, const Limits& limits) {
  auto decoder = Parse(file, limits);
  if (!decoder) return decoder.status();
  return (*decoder)->imageCount;
}

// The decoded frame as 8-bit samples: grey for 4:0:0 files, RGB otherwise, alpha when present.
Result<Image> ToImage(const avifImage& frame, const Limits& limits) {
  const bool alpha = frame.alphaPlane != nullptr;
  const bool gray = frame.yuvFormat == AVIF_PIXEL_FORMAT_YUV400;
  auto created = Image::Create(frame.width, frame.height, alpha ? PixelLayout::kRgba : PixelLayout::kRgb, limits);
  if (!created) return created;
  Image rgbImage = std::move(created.value());
  avifRGBImage rgb;
  avifRGBImageSetDefaults(&rgb, &frame);
  rgb.depth = 8;
  rgb.format = alpha ? AVIF_RGB_FORMAT_RGBA : AVIF_RGB_FORMAT_RGB;
  rgb.pixels = rgbImage.data();
  rgb.rowBytes = static_cast<uint32_t>(rgbImage.stride());
  if (avifResult result = avifImageYUVToRGB(&frame, &rgb); result != AVIF_RESULT_OK)
    return Result<Image>::Fail(std::string("cannot convert AVIF pixels: ") + avifResultToString(result));
  if (!gray) return rgbImage;
  auto grayCreated = Image::Create(frame.width, frame.height, alpha ? PixelLayout::kGrayAlpha : PixelLayout::kGray, limits);
  if (!grayCreated) return grayCreated;
  Image grayImage = std::move(grayCreated.value());
  const int from = rgbImage.channels(), to = grayImage.channels();
  const size_t count = size_t{frame.width} * frame.height;
  const uint8_t* src = rgbImage.data();
  uint8_t* dst = grayImage.data();
  for (size_t i = 0; i < count; ++i) {
    dst[i * to] = src[i * from];
    if (alpha) dst[i * to + 1] = src[i * from + 3];
  }
  return grayImage;
}

// Applies the file's clean aperture, rotation and mirroring, in that order: they are part of the
// picture, whatever the run's auto-rotation says.
Result<Image> Transformed(Image image, const avifImage& frame, const Limits& limits) {
  if (frame.transformFlags & AVIF_TRANSFORM_CLAP) {
    avifCropRect rect{};
    avifDiagnostics diag{};
    // An impossible aperture is ignored, as other readers do.
    if (avifCropRectConvertCleanApertureBox(&rect, &frame.clap, frame.width, frame.height, frame.yuvFormat, &diag) &&
        (rect.x != 0 || rect.y != 0 || rect.width != frame.width || rect.height != frame.height)) {
      auto cropped = Cropped(image, rect.x, rect.y, rect.width, rect.height, limits);
      if (!cropped) return cropped;
      image = std::move(cropped.value());
    }
  }
  // Rotation (anti-clockwise quarter turns) then mirroring (0 top-bottom, 1 left-right), as the
  // EXIF orientation that does the same.
  constexpr int kOrientation[4][3] = {{1, 4, 2}, {8, 5, 7}, {3, 2, 4}, {6, 7, 5}};
  const int turns = (frame.transformFlags & AVIF_TRANSFORM_IROT) ? frame.irot.angle % 4 : 0;
  const int mirror = (frame.transformFlags & AVIF_TRANSFORM_IMIR) ? 1 + (frame.imir.mode & 1) : 0;
  image.metadata.exifOrientation = kOrientation[turns][mirror];
  if (Status turned = ApplyExifOrientation(image, limits); !turned) return turned;
  return image;
}

Result<Image> Load(Bytes file, int pageIndex, const Limits& limits) {
  auto parsed = Parse(file, limits);
  if (!parsed) return parsed.status();
  avifDecoder* decoder = parsed->get();
  const int page = pageIndex == kDefaultPage ? 0 : pageIndex;
  if (page < 0 || page >= decoder->imageCount)
    return Result<Image>::Fail("AVIF file has no page " + std::to_string(page + 1));
  if (avifResult result = avifDecoderNthImage(decoder, static_cast<uint32_t>(page)); result != AVIF_RESULT_OK)
    return Result<Image>::Fail(Failure("cannot decode AVIF", result, decoder->diag));
  const avifImage& frame = *decoder->image;
  auto converted = ToImage(frame, limits);
  if (!converted) return converted;
  auto transformed = Transformed(std::move(converted.value()), frame, limits);
  if (!transformed) return transformed;
  Image image = std::move(transformed.value());
  ImageMetadata& meta = image.metadata;
  meta.sourceBitsPerSample = static_cast<int>(frame.depth);
  if (frame.icc.size) meta.iccProfile.assign(frame.icc.data, frame.icc.data + frame.icc.size);
  // The file's rotation and mirroring are the orientation; its EXIF orientation only repeats it.
  if (frame.exif.size) meta.tags = ParseExifBlock(ExifTiffPart({frame.exif.data, frame.exif.size}));
  return image;
}

// libavif's quantizer (0 best .. 63 worst) for a quality of 0..99.
int QuantizerForQuality(int quality) { return ((100 - quality) * 63 + 50) / 100; }

// Copies grey samples (and alpha) straight into the Y (and alpha) planes of a 4:0:0 image.
void FillGrayPlanes(const Image& image, avifImage& target) {
  const bool alpha = HasAlpha(image.layout());
  const int n = image.channels();
  for (uint32_t y = 0; y < image.height(); ++y) {
    const uint8_t* src = image.row(y);
    uint8_t* luma = target.yuvPlanes[AVIF_CHAN_Y] + size_t{y} * target.yuvRowBytes[AVIF_CHAN_Y];
    uint8_t* a = alpha ? target.alphaPlane + size_t{y} * target.alphaRowBytes : nullptr;
    for (uint32_t x = 0; x < image.width(); ++x) {
      luma[x] = src[x * n];
      if (a) a[x] = src[x * n + 1];
    }
  }
}

Status Save(const Image& image, const SaveOptions& options, AtomicOutputFile& out) {
  if (image.empty()) return Status::Fail("no image to save");
  const int quality = std::clamp(options.jpegQuality, 0, 100);
  const bool lossless = quality == 100;
  const bool gray = OpaqueLayout(image.layout()) == PixelLayout::kGray;
  const bool alpha = HasAlpha(image.layout());
  const avifPixelFormat format = gray                      ? AVIF_PIXEL_FORMAT_YUV400
                                 : lossless || quality >= 90 ? AVIF_PIXEL_FORMAT_YUV444
                                                             : AVIF_PIXEL_FORMAT_YUV420;
  std::unique_ptr<avifImage, ImageDeleter> target(avifImageCreate(image.width(), image.height(), 8, format));
  if (!target) return Status::Fail("out of memory");
  target->yuvRange = AVIF_RANGE_FULL;
  target->colorPrimaries = AVIF_COLOR_PRIMARIES_BT709;
  target->transferCharacteristics = AVIF_TRANSFER_CHARACTERISTICS_SRGB;
  // Lossless colour needs the identity matrix: any YUV transform would round.
  target->matrixCoefficients =
      lossless && !gray ? AVIF_MATRIX_COEFFICIENTS_IDENTITY : AVIF_MATRIX_COEFFICIENTS_BT601;
  const std::vector<uint8_t>& icc = image.metadata.iccProfile;
  if (!icc.empty()) avifImageSetProfileICC(target.get(), icc.data(), icc.size());
  // libavif turns an orientation in the EXIF block into the file's rotation and mirroring.
  const std::vector<uint8_t> exif = BuildExifBlock(options.tags, image.metadata.exifOrientation);
  if (!exif.empty()) avifImageSetMetadataExif(target.get(), exif.data(), exif.size());

  if (gray) {
    const avifResult allocated =
        avifImageAllocatePlanes(target.get(), alpha ? AVIF_PLANES_ALL : AVIF_PLANES_YUV);
    if (allocated != AVIF_RESULT_OK) return Status::Fail("out of memory");
    FillGrayPlanes(image, *target);
  } else {
    avifRGBImage rgb;
    avifRGBImageSetDefaults(&rgb, target.get());
    rgb.format = alpha ? AVIF_RGB_FORMAT_RGBA : AVIF_RGB_FORMAT_RGB;
    rgb.pixels = const_cast<uint8_t*>(image.data());  // only read when converting to YUV
    rgb.rowBytes = static_cast<uint32_t>(image.stride());
    if (avifResult result = avifImageRGBToYUV(target.get(), &rgb); result != AVIF_RESULT_OK)
      return Status::Fail(std::string("cannot convert pixels for AVIF: ") + avifResultToString(result));
  }

  std::unique_ptr<avifEncoder, EncoderDeleter> encoder(avifEncoderCreate());
  if (!encoder) return Status::Fail("out of memory");
  encoder->maxThreads = CodecThreadCount();
  encoder->speed = 6;
  const int quantizer = lossless ? AVIF_QUANTIZER_LOSSLESS : QuantizerForQuality(quality);
  encoder->minQuantizer = encoder->maxQuantizer = quantizer;
  encoder->minQuantizerAlpha = encoder->maxQuantizerAlpha = AVIF_QUANTIZER_LOSSLESS;
  avifRWData output = AVIF_DATA_EMPTY;
  const avifResult result = avifEncoderWrite(encoder.get(), target.get(), &output);
  if (result != AVIF_RESULT_OK) {
    avifRWDataFree(&output);
    return Status::Fail(Failure("cannot encode AVIF", result, encoder->diag));
  }
  Status written = out.Write(output.data, output.size);
  avifRWDataFree(&output);
  return written;
}

}  // namespace

Codec AvifCodec() { return {16, "AVIF", AvifProbe, PageCount, Load, Save}; }

}  // namespace braxel::imaging

// SPDX-License-Identifier: GPL-3.0-or-later
// WebP reader (still images through the plain decoder, animations composited frame by frame on
// the canvas) and writer (lossy, or lossless at quality 100), with ICC and EXIF chunks.
#include "imaging/codecs/webp/webp.h"

#include <webp/decode.h>
#include <webp/demux.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "imaging/codecs/photo/photo_probes.h"
#include "imaging/core/pixel_convert.h"
#include "imaging/core/tag_text.h"

namespace braxel::imaging {
namespace {

// Deleters so that unique_ptr frees each libwebp object with its own release function.
struct DemuxDeleter {
  void operator()(WebPDemuxer* d) const { WebPDemuxDelete(d); }
};
struct AnimDecoderDeleter {
  void operator()(WebPAnimDecoder* d) const { WebPAnimDecoderDelete(d); }
};
struct MuxDeleter {
  void operator()(WebPMux* m) const { WebPMuxDelete(m); }
};
using DemuxPtr = std::unique_ptr<WebPDemuxer, DemuxDeleter>;

// The demuxer of a whole file; it checks the RIFF structure and every chunk's size.
Result<DemuxPtr> OpenDemux(Bytes file) {
  // The probe runs first, so bytes that are not WebP at all get their own message instead of the
  // damaged-file one.
  if (!WebpProbe(file)) return Result<DemuxPtr>::Fail("not a WebP file");
  const WebPData data{file.data(), file.size()};
  DemuxPtr demux(WebPDemux(&data));
  if (!demux) return Result<DemuxPtr>::Fail("WebP file is damaged or truncated");
  return demux;
}

// The frame count becomes the page count, capped at the largest int; a file with zero frames is
// rejected. The limits are not consulted here.
Result<int> PageCount(Bytes file, const Limits&) {
  auto demux = OpenDemux(file);
  if (!demux) return demux.status();
  const uint32_t frames = WebPDemuxGetI(demux->get(), WEBP_FF_FRAME_COUNT);
  if (frames == 0) return Result<int>::Fail("WebP file holds no image");
  return static_cast<int>(std::min<uint32_t>(frames, 0x7fffffff));
}

// Copies the first chunk with this fourcc (libwebp numbers chunks from 1), or returns an empty
// vector when there is none; the iterator is released either way.
std::vector<uint8_t> Chunk(WebPDemuxer* demux, const char fourcc[4]) {
  WebPChunkIterator it;
  std::vector<uint8_t> bytes;
  if (WebPDemuxGetChunk(demux, fourcc, 1, &it)) bytes.assign(it.chunk.bytes, it.chunk.bytes + it.chunk.size);
  WebPDemuxReleaseChunkIterator(&it);
  return bytes;
}

// Decodes straight into the Image's own buffer (external memory), so its layout follows the
// bitstream: RGBA when it has alpha, else RGB; Image::Create applies the limits to the bitstream's
// size. WebPFreeDecBuffer releases only libwebp's own memory, and the pixels stay in the image.
Result<Image> DecodeStill(Bytes file, const Limits& limits) {
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) return Result<Image>::Fail("incompatible libwebp");
  if (WebPGetFeatures(file.data(), file.size(), &config.input) != VP8_STATUS_OK)
    return Result<Image>::Fail("WebP file is damaged");
  const bool alpha = config.input.has_alpha != 0;
  auto created = Image::Create(static_cast<uint32_t>(config.input.width), static_cast<uint32_t>(config.input.height),
                               alpha ? PixelLayout::kRgba : PixelLayout::kRgb, limits);
  if (!created) return created;
  Image image = std::move(created.value());
  config.output.colorspace = alpha ? MODE_RGBA : MODE_RGB;
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = image.data();
  config.output.u.RGBA.stride = static_cast<int>(image.stride());
  config.output.u.RGBA.size = image.byteSize();
  const VP8StatusCode status = WebPDecode(file.data(), file.size(), &config);
  WebPFreeDecBuffer(&config.output);
  if (status != VP8_STATUS_OK) return Result<Image>::Fail("WebP file is damaged or truncated");
  return image;
}

// Frame `page` of an animation as the canvas shows it, frames before it composited in turn.
Result<Image> DecodeFrame(Bytes file, int page, uint32_t width, uint32_t height, const Limits& limits) {
  auto created = Image::Create(width, height, PixelLayout::kRgba, limits);
  if (!created) return created;
  Image image = std::move(created.value());
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) return Result<Image>::Fail("incompatible libwebp");
  options.color_mode = MODE_RGBA;
  options.use_threads = 0;
  const WebPData data{file.data(), file.size()};
  std::unique_ptr<WebPAnimDecoder, AnimDecoderDeleter> decoder(WebPAnimDecoderNew(&data, &options));
  if (!decoder) return Result<Image>::Fail("WebP animation is damaged");
  uint8_t* canvas = nullptr;
  int timestamp = 0;
  // The animation decoder only moves forward, so reaching frame page takes page + 1 calls: page 2
  // decodes frames 1, 2 and 3, each composited onto the canvas in turn.
  for (int i = 0; i <= page; ++i) {
    if (!WebPAnimDecoderGetNext(decoder.get(), &canvas, &timestamp) || !canvas)
      return Result<Image>::Fail("WebP animation frame " + std::to_string(i + 1) + " is damaged");
  }
  // The canvas belongs to the decoder and is freed with it, so its pixels are copied out before
  // returning.
  std::memcpy(image.data(), canvas, image.byteSize());
  // An animation whose shown frame is opaque everywhere comes back as RGB, the same layout as an
  // opaque still.
  if (IsOpaque(image)) image.DropAlphaChannel();
  return image;
}

Result<Image> Load(Bytes file, int pageIndex, const Limits& limits) {
  auto opened = OpenDemux(file);
  if (!opened) return opened.status();
  WebPDemuxer* demux = opened->get();
  const uint32_t width = WebPDemuxGetI(demux, WEBP_FF_CANVAS_WIDTH);
  const uint32_t height = WebPDemuxGetI(demux, WEBP_FF_CANVAS_HEIGHT);
  const uint32_t frames = WebPDemuxGetI(demux, WEBP_FF_FRAME_COUNT);
  const bool animated = (WebPDemuxGetI(demux, WEBP_FF_FORMAT_FLAGS) & ANIMATION_FLAG) != 0;
  // The canvas size is checked against the limits, with four channels, before either decoding path
  // allocates anything.
  if (Status allowed = limits.Check(width, height, 4); !allowed) return allowed;
  const int page = pageIndex == kDefaultPage ? 0 : pageIndex;
  // kDefaultPage means the first page; otherwise the index must be below the frame count: with 3
  // frames, index 3 fails as "no page 4".
  if (page < 0 || static_cast<uint32_t>(page) >= frames)
    return Result<Image>::Fail("WebP file has no page " + std::to_string(page + 1));

  auto decoded = animated ? DecodeFrame(file, page, width, height, limits) : DecodeStill(file, limits);
  if (!decoded) return decoded;
  Image image = std::move(decoded.value());
  // A missing chunk gives an empty vector, so the profile and the tags stay empty for files
  // without them.
  image.metadata.iccProfile = Chunk(demux, "ICCP");
  const std::vector<uint8_t> exif = Chunk(demux, "EXIF");
  const auto block = ExifTiffPart(exif);
  image.metadata.tags = ParseExifBlock(block);
  // WebP decoders leave the orientation to the application.
  image.metadata.exifOrientation = ReadExifOrientation(block);
  return image;
}

// The image as RGB or RGBA rows for the encoder's import: the pixels themselves when they are
// in one of those layouts, else a converted copy in `scratch`.
const uint8_t* RgbRows(const Image& image, std::vector<uint8_t>& scratch, bool& alpha) {
  alpha = HasAlpha(image.layout());
  // RGB and RGBA images are handed over without copying; every other layout is converted into
  // tightly packed rows in scratch.
  if (image.layout() == PixelLayout::kRgb || image.layout() == PixelLayout::kRgba) return image.data();
  // Four bytes per pixel with alpha, three without, with no padding between rows.
  const size_t stride = size_t{image.width()} * (alpha ? 4 : 3);
  scratch.resize(stride * image.height());
  for (uint32_t y = 0; y < image.height(); ++y) {
    if (alpha) RowToRgba(image.row(y), image.layout(), image.width(), scratch.data() + y * stride);
    else RowToRgb(image.row(y), image.layout(), image.width(), scratch.data() + y * stride);
  }
  return scratch.data();
}

Status Save(const Image& image, const SaveOptions& options, AtomicOutputFile& out) {
  if (image.empty()) return Status::Fail("no image to save");
  if (image.width() > WEBP_MAX_DIMENSION || image.height() > WEBP_MAX_DIMENSION)
    return Status::Fail("image is too large for a WebP file (at most " + std::to_string(WEBP_MAX_DIMENSION) +
                        " pixels a side)");
  // The JPEG quality setting doubles as WebP quality: 0 to 99 gives lossy files, exactly 100
  // switches to lossless.
  const int quality = std::clamp(options.jpegQuality, 0, 100);
  WebPConfig config;
  if (!WebPConfigInit(&config)) return Status::Fail("incompatible libwebp");
  // Method runs from 0 (fastest) to 6 (smallest output); 4 is a middle setting used for both
  // modes.
  config.method = 4;
  if (quality == 100) {
    config.lossless = 1;
    config.exact = 1;     // colours under transparent pixels stay as they are: lossless is lossless
    config.quality = 75;  // for lossless files: how hard the encoder tries
  } else {
    config.quality = static_cast<float>(quality);
  }
  WebPPicture picture;
  if (!WebPPictureInit(&picture)) return Status::Fail("incompatible libwebp");
  picture.width = static_cast<int>(image.width());
  picture.height = static_cast<int>(image.height());
  // The lossless encoder works on ARGB pixels and the lossy one on YUV, so the picture's storage
  // follows the mode.
  picture.use_argb = config.lossless;
  std::vector<uint8_t> scratch;
  bool alpha = false;
  const uint8_t* rows = RgbRows(image, scratch, alpha);
  // Matches the packed rows from RgbRows: width times 4 with alpha, times 3 without.
  const int stride = static_cast<int>(image.width() * (alpha ? 4 : 3));
  const int imported = alpha ? WebPPictureImportRGBA(&picture, rows, stride) : WebPPictureImportRGB(&picture, rows, stride);
  WebPMemoryWriter writer;
  WebPMemoryWriterInit(&writer);
  // Frees the encoded bytes on every return path; it lasts to the end of the function because the
  // mux below refers to those bytes without copying them.
  struct WriterGuard {
    WebPMemoryWriter* w;
    ~WriterGuard() { WebPMemoryWriterClear(w); }
  } writerGuard{&writer};
  picture.writer = WebPMemoryWrite;
  picture.custom_ptr = &writer;
  const bool encoded = imported && WebPEncode(&config, &picture);
  // The error code is taken before the picture is freed, for the message; when the import failed
  // it is whatever the picture held then.
  const int error = picture.error_code;
  WebPPictureFree(&picture);
  if (!encoded) return Status::Fail("cannot encode WebP (libwebp error " + std::to_string(error) + ")");

  const std::vector<uint8_t> exif = BuildExifBlock(options.tags, image.metadata.exifOrientation);
  const std::vector<uint8_t>& icc = image.metadata.iccProfile;
  // With neither an ICC profile nor EXIF tags, the bare encoder output is written as the file.
  if (exif.empty() && icc.empty()) return out.Write(writer.mem, writer.size);

  // ICC profile and EXIF go into chunks of the extended file layout.
  std::unique_ptr<WebPMux, MuxDeleter> mux(WebPMuxNew());
  if (!mux) return Status::Fail("out of memory");
  const WebPData bitstream{writer.mem, writer.size};
  // The 0 tells the mux not to copy the bitstream, so writer.mem must stay alive until assembly,
  // which the guard above ensures.
  if (WebPMuxSetImage(mux.get(), &bitstream, 0) != WEBP_MUX_OK) return Status::Fail("cannot assemble the WebP file");
  if (!icc.empty()) {
    const WebPData chunk{icc.data(), icc.size()};
    if (WebPMuxSetChunk(mux.get(), "ICCP", &chunk, 0) != WEBP_MUX_OK) return Status::Fail("cannot store the ICC profile");
  }
  if (!exif.empty()) {
    const WebPData chunk{exif.data(), exif.size()};
    if (WebPMuxSetChunk(mux.get(), "EXIF", &chunk, 0) != WEBP_MUX_OK) return Status::Fail("cannot store the EXIF tags");
  }
  WebPData assembled;
  WebPDataInit(&assembled);
  if (WebPMuxAssemble(mux.get(), &assembled) != WEBP_MUX_OK) return Status::Fail("cannot assemble the WebP file");
  // The assembled buffer belongs to this function and is cleared whether or not the write
  // succeeded.
  Status written = out.Write(assembled.bytes, assembled.size);
  WebPDataClear(&assembled);
  return written;
}

}  // namespace

// Only the probe, page counter, loader and saver are reachable from outside; every helper above
// stays inside this file.
Codec WebpCodec() { return {15, "WebP", WebpProbe, PageCount, Load, Save}; }

}  // namespace braxel::imaging

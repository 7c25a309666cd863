// SPDX-License-Identifier: GPL-3.0-or-later
// JPEG XL reader (8-bit grey or RGB with or without alpha, in the file's orientation applied by
// libjxl) and writer (the quality mapped onto libjxl's distance as its own tools map it;
// lossless at 100), with ICC profiles and an EXIF box.
#include "imaging/codecs/jxl/jxl.h"

#include <jxl/decode.h>
#include <jxl/decode_cxx.h>
#include <jxl/encode.h>
#include <jxl/encode_cxx.h>
#include <jxl/thread_parallel_runner.h>
#include <jxl/thread_parallel_runner_cxx.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "imaging/codecs/photo/photo_probes.h"
#include "imaging/core/codec_threads.h"
#include "imaging/core/pixel_convert.h"
#include "imaging/core/tag_text.h"

namespace braxel::imaging {
namespace {

// Upper bound on the collected EXIF box, 16 MiB. Starting from 4096 bytes and doubling, the buffer
// reaches this after twelve doublings. If the box still does not fit, the load fails instead of
// keeping part of the box.
constexpr size_t kMaxExifBox = 16u << 20;

// The decoder keeps a float plane per channel: the colour channels and every extra channel
// must fit in the memory an RGBA image of the largest allowed size would take.
Status CheckBasicInfo(const JxlBasicInfo& info, const Limits& limits) {
  // The dimensions are checked first as if the image were RGBA. Then the plane count is checked
  // against the same budget. For example, 1000 x 1000 RGB with two extra channels needs 5,000,000
  // plane samples, which fails when maxPixels * 4 is 4,000,000.
  if (Status allowed = limits.Check(info.xsize, info.ysize, 4); !allowed) return allowed;
  // Widened to 64 bits before adding and multiplying, so large sizes and channel counts cannot
  // wrap.
  const uint64_t planes = uint64_t{info.num_color_channels} + info.num_extra_channels;
  if (uint64_t{info.xsize} * info.ysize * planes > limits.maxPixels * 4)
    return Status::Fail("JPEG XL image has too many channels for its size");
  return Status::Ok();
}

// Keeps the decoder and its thread runner together so both are freed when the value goes out of
// scope. If either cannot be created, the pointer is left null and StartDecoding reports it.
struct Decoding {
  JxlDecoderPtr decoder = JxlDecoderMake(nullptr);
  JxlThreadParallelRunnerPtr runner = JxlThreadParallelRunnerMake(nullptr, static_cast<size_t>(CodecThreadCount()));
};

// Must run before any JxlDecoderProcessInput call. It checks the signature, attaches the runner,
// subscribes the requested events and hands over the whole file at once.
Status StartDecoding(Decoding& d, Bytes file, int events) {
  if (!JxlProbe(file)) return Status::Fail("not a JPEG XL file");
  if (!d.decoder || !d.runner) return Status::Fail("out of memory");
  JxlDecoder* dec = d.decoder.get();
  if (JxlDecoderSetParallelRunner(dec, JxlThreadParallelRunner, d.runner.get()) != JXL_DEC_SUCCESS ||
      JxlDecoderSubscribeEvents(dec, events) != JXL_DEC_SUCCESS ||
      JxlDecoderSetInput(dec, file.data(), file.size()) != JXL_DEC_SUCCESS)
    return Status::Fail("cannot start the JPEG XL decoder");
  // The input is closed because no more bytes will come. A later JXL_DEC_NEED_MORE_INPUT therefore
  // means the file is truncated, not that the caller should feed more.
  JxlDecoderCloseInput(dec);
  return Status::Ok();
}

// Only basic info and frame events are subscribed, so frames are counted without decoding any
// pixels. The size limits are enforced here too, so an oversized file fails before its pages are
// counted.
Result<int> PageCount(Bytes file, const Limits& limits) {
  Decoding d;
  if (Status started = StartDecoding(d, file, JXL_DEC_BASIC_INFO | JXL_DEC_FRAME); !started) return started;
  int frames = 0;
  for (;;) {
    switch (JxlDecoderProcessInput(d.decoder.get())) {
      case JXL_DEC_BASIC_INFO: {
        JxlBasicInfo info;
        if (JxlDecoderGetBasicInfo(d.decoder.get(), &info) != JXL_DEC_SUCCESS) return Result<int>::Fail("JPEG XL file is damaged");
        if (Status allowed = CheckBasicInfo(info, limits); !allowed) return allowed;
        break;
      }
      case JXL_DEC_FRAME:
        // Stops at INT_MAX so the increment below cannot overflow the int result.
        if (frames == 0x7fffffff) return Result<int>::Fail("JPEG XL file has too many frames");
        ++frames;
        break;
      case JXL_DEC_SUCCESS:
        // A stream that ends without a single frame event is rejected rather than reported as zero
        // pages.
        if (frames == 0) return Result<int>::Fail("JPEG XL file holds no image");
        return frames;
      case JXL_DEC_NEED_MORE_INPUT: return Result<int>::Fail("JPEG XL file is truncated");
      default: return Result<int>::Fail("JPEG XL file is damaged");
    }
  }
}

// The ICC profile of the decoded pixels, or nothing when the file says plain sRGB (or grey with
// the sRGB curve), which every reader assumes anyway.
std::vector<uint8_t> ColourProfile(const JxlDecoder* dec) {
  // First asks for the colour description in its enumerated form. Files that carry only an ICC
  // profile fail this query and fall through to the ICC branch below. The empty result is taken
  // only for a D65 white point with the sRGB curve, and either grey or sRGB primaries.
  JxlColorEncoding encoding;
  if (JxlDecoderGetColorAsEncodedProfile(dec, nullptr, JXL_COLOR_PROFILE_TARGET_ORIGINAL, &encoding) == JXL_DEC_SUCCESS &&
      encoding.white_point == JXL_WHITE_POINT_D65 && encoding.transfer_function == JXL_TRANSFER_FUNCTION_SRGB &&
      (encoding.color_space == JXL_COLOR_SPACE_GRAY || encoding.primaries == JXL_PRIMARIES_SRGB))
    return {};
  size_t size = 0;
  // The profile is asked for the data target, the colour space of the pixels as decoded. Any
  // failure, or a zero size, yields an empty profile rather than an error.
  if (JxlDecoderGetICCProfileSize(dec, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &size) != JXL_DEC_SUCCESS || size == 0)
    return {};
  std::vector<uint8_t> icc(size);
  if (JxlDecoderGetColorAsICCProfile(dec, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, icc.data(), size) != JXL_DEC_SUCCESS)
    return {};
  return icc;
}

// Collects the first EXIF box while the decoder runs.
class ExifCollector {
 public:
  // At a box event: starts taking the box when it is EXIF.
  Status OnBox(JxlDecoder* dec) {
    // A new box event means the previous box has ended, so it is closed before the new one is
    // looked at.
    Finish(dec);
    JxlBoxType type;
    // The type is asked for with decompression on, so an EXIF box stored brotli-compressed also
    // reads as Exif.
    if (JxlDecoderGetBoxType(dec, type, JXL_TRUE) != JXL_DEC_SUCCESS) return Status::Fail("JPEG XL file is damaged");
    // Only the first EXIF box is taken. Once taken_ is set, later EXIF boxes get no buffer and are
    // skipped.
    if (!taken_ && std::memcmp(type, "Exif", 4) == 0) {
      buffer_.resize(4096);
      used_ = 0;
      active_ = true;
      JxlDecoderSetBoxBuffer(dec, buffer_.data(), buffer_.size());
    }
    return Status::Ok();
  }
  // When the box buffer is full: gives the decoder more room, up to the cap.
  Status Grow(JxlDecoder* dec) {
    // A request for more room when no box is being taken is treated as a damaged file.
    if (!active_) return Status::Fail("JPEG XL file is damaged");
    // The release returns the bytes left unwritten, counted to the end of the vector. Worked
    // example: a full 4096-byte buffer gives used_ 4096, the vector grows to 8192, and 4096 bytes
    // are handed over at offset 4096. If the box then ends after 1000 more bytes, 3096 are left,
    // so used_ becomes 5096.
    used_ = buffer_.size() - JxlDecoderReleaseBoxBuffer(dec);
    if (buffer_.size() >= kMaxExifBox) return Status::Fail("JPEG XL EXIF box is too large");
    // The buffer is released before the resize, because the resize may move the vector. The
    // pointer handed back is computed after the resize, past the bytes already written.
    buffer_.resize(std::min(buffer_.size() * 2, kMaxExifBox));
    JxlDecoderSetBoxBuffer(dec, buffer_.data() + used_, buffer_.size() - used_);
    return Status::Ok();
  }
  // At any other event: the box being taken, if any, is complete.
  void Finish(JxlDecoder* dec) {
    // Trims the buffer to the bytes actually written and marks the box as taken, so bytes() then
    // holds the whole EXIF payload.
    if (!active_) return;
    used_ = buffer_.size() - JxlDecoderReleaseBoxBuffer(dec);
    buffer_.resize(used_);
    active_ = false;
    taken_ = true;
  }
  const std::vector<uint8_t>& bytes() const { return buffer_; }
  bool taken() const { return taken_; }

 private:
  // Grows while a box is collected. After Finish it holds exactly the box contents.
  std::vector<uint8_t> buffer_;
  size_t used_ = 0;
  // True only between OnBox accepting an EXIF box and Finish.
  bool active_ = false;
  bool taken_ = false;
};

Result<Image> Load(Bytes file, int pageIndex, const Limits& limits) {
  using R = Result<Image>;
  // The default page maps to the first frame. A negative index is reported with the same 1-based
  // number as other missing pages.
  const int page = pageIndex == kDefaultPage ? 0 : pageIndex;
  if (page < 0) return R::Fail("JPEG XL file has no page " + std::to_string(page + 1));
  Decoding d;
  const int events = JXL_DEC_BASIC_INFO | JXL_DEC_COLOR_ENCODING | JXL_DEC_FULL_IMAGE | JXL_DEC_BOX;
  if (Status started = StartDecoding(d, file, events); !started) return started;
  JxlDecoder* dec = d.decoder.get();
  // Boxes are decompressed so a compressed EXIF box is delivered with its plain type and contents.
  JxlDecoderSetDecompressBoxes(dec, JXL_TRUE);
  ExifCollector exif;
  Image image;
  // Eight-bit samples with no row alignment. The channel count of 4 is replaced at basic info with
  // the image's own count, so libjxl writes straight into the image.
  JxlPixelFormat format{4, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
  std::vector<uint8_t> icc;
  int sourceBits = 8;
  for (;;) {
    const JxlDecoderStatus status = JxlDecoderProcessInput(dec);
    // Any event other than the two box events ends the box being collected. This runs before the
    // switch, so the EXIF bytes are already final when JXL_DEC_FULL_IMAGE reads them.
    if (status != JXL_DEC_BOX_NEED_MORE_OUTPUT && status != JXL_DEC_BOX) exif.Finish(dec);
    switch (status) {
      case JXL_DEC_BOX:
        if (Status box = exif.OnBox(dec); !box) return box;
        break;
      case JXL_DEC_BOX_NEED_MORE_OUTPUT:
        if (Status grown = exif.Grow(dec); !grown) return grown;
        break;
      case JXL_DEC_BASIC_INFO: {
        JxlBasicInfo info;
        if (JxlDecoderGetBasicInfo(dec, &info) != JXL_DEC_SUCCESS) return R::Fail("JPEG XL file is damaged");
        if (Status allowed = CheckBasicInfo(info, limits); !allowed) return allowed;
        const bool gray = info.num_color_channels == 1;
        const bool alpha = info.alpha_bits > 0;
        // One colour channel means grey, and any alpha bits add alpha. For example, an RGB file
        // with an alpha channel becomes kRgba and is decoded with four channels.
        const PixelLayout layout = gray ? (alpha ? PixelLayout::kGrayAlpha : PixelLayout::kGray)
                                        : (alpha ? PixelLayout::kRgba : PixelLayout::kRgb);
        auto created = Image::Create(info.xsize, info.ysize, layout, limits);
        if (!created) return created;
        image = std::move(created.value());
        format.num_channels = static_cast<uint32_t>(image.channels());
        // The file's own depth is kept only as metadata. libjxl converts the samples to the 8-bit
        // format asked for above.
        sourceBits = static_cast<int>(info.bits_per_sample);
        // Frames before the requested page are skipped. If the page is past the last frame, no
        // full-image event comes and the decoder reaches JXL_DEC_SUCCESS, which is reported as a
        // missing page.
        if (page > 0) JxlDecoderSkipFrames(dec, static_cast<size_t>(page));
        break;
      }
      case JXL_DEC_COLOR_ENCODING:
        icc = ColourProfile(dec);
        break;
      case JXL_DEC_NEED_IMAGE_OUT_BUFFER: {
        size_t size = 0;
        // An output buffer is refused if it is requested before the image exists, or if libjxl's
        // byte count differs from the image's, so libjxl never writes past the image.
        if (image.empty() || JxlDecoderImageOutBufferSize(dec, &format, &size) != JXL_DEC_SUCCESS ||
            size != image.byteSize())
          return R::Fail("JPEG XL image size does not match its header");
        if (JxlDecoderSetImageOutBuffer(dec, &format, image.data(), image.byteSize()) != JXL_DEC_SUCCESS)
          return R::Fail("JPEG XL file is damaged");
        break;
      }
      // Returning here stops decoding. The EXIF tags therefore come only from a box met before
      // this frame's pixels.
      case JXL_DEC_FULL_IMAGE: {
        ImageMetadata& meta = image.metadata;
        meta.sourceBitsPerSample = sourceBits;
        meta.iccProfile = std::move(icc);
        if (exif.taken()) meta.tags = ParseExifBlock(ExifTiffPart(exif.bytes()));
        // libjxl has turned the pixels upright already.
        return image;
      }
      case JXL_DEC_SUCCESS: return R::Fail("JPEG XL file has no page " + std::to_string(page + 1));
      case JXL_DEC_NEED_MORE_INPUT: return R::Fail("JPEG XL file is truncated");
      default: return R::Fail("JPEG XL file is damaged");
    }
  }
}

// libjxl's butteraugli distance for a quality of 0..99, as its command-line encoder maps them
// (quality 90 is distance 1, visually lossless).
float DistanceForQuality(int quality) {
  // At or above 30 the mapping is linear: quality 90 gives 0.1 + 10 * 0.09 = 1.0, and 30 gives
  // 6.4. Below 30 the distance grows exponentially: quality 0 gives 6.4 + 2.5^6 / 6.25, about
  // 45.5. That value is then capped at 25.
  const double distance = quality >= 30 ? 0.1 + (100 - quality) * 0.09 : 6.4 + std::pow(2.5, (30 - quality) / 5.0) / 6.25;
  return static_cast<float>(std::min(distance, 25.0));
}

Status Save(const Image& image, const SaveOptions& options, AtomicOutputFile& out) {
  if (image.empty()) return Status::Fail("no image to save");
  // The JPEG quality setting is reused, clamped to 0..100. Only 100 selects lossless, so
  // DistanceForQuality sees 0..99.
  const int quality = std::clamp(options.jpegQuality, 0, 100);
  const bool lossless = quality == 100;
  // Grey with or without alpha both count as one colour channel. Alpha adds the one extra channel
  // declared below.
  const bool gray = OpaqueLayout(image.layout()) == PixelLayout::kGray;
  const bool alpha = HasAlpha(image.layout());
  JxlEncoderPtr encoder = JxlEncoderMake(nullptr);
  JxlThreadParallelRunnerPtr runner = JxlThreadParallelRunnerMake(nullptr, static_cast<size_t>(CodecThreadCount()));
  if (!encoder || !runner) return Status::Fail("out of memory");
  JxlEncoder* enc = encoder.get();
  auto failed = [enc](const char* what) {
    return Status::Fail(std::string("cannot encode JPEG XL: ") + what + " (libjxl error " +
                        std::to_string(static_cast<int>(JxlEncoderGetError(enc))) + ")");
  };
  if (JxlEncoderSetParallelRunner(enc, JxlThreadParallelRunner, runner.get()) != JXL_ENC_SUCCESS)
    return failed("parallel runner");
  // An empty EXIF block means no box is written. Boxes are switched on only when one will be
  // added.
  const std::vector<uint8_t> exif = BuildExifBlock(options.tags, image.metadata.exifOrientation);
  if (!exif.empty() && JxlEncoderUseBoxes(enc) != JXL_ENC_SUCCESS) return failed("boxes");

  JxlBasicInfo info;
  JxlEncoderInitBasicInfo(&info);
  info.xsize = image.width();
  info.ysize = image.height();
  info.bits_per_sample = 8;
  info.exponent_bits_per_sample = 0;
  info.num_color_channels = gray ? 1 : 3;
  info.num_extra_channels = alpha ? 1 : 0;
  info.alpha_bits = alpha ? 8 : 0;
  // Only lossless keeps the original colour space. Lossy frames let libjxl encode in its internal
  // space.
  info.uses_original_profile = lossless ? JXL_TRUE : JXL_FALSE;
  // Pixels kept as stored carry the turn they still need, which JPEG XL readers apply.
  const int orientation = image.metadata.exifOrientation;
  // Values outside 1..8 leave the orientation that JxlEncoderInitBasicInfo set.
  if (orientation >= 1 && orientation <= 8) info.orientation = static_cast<JxlOrientation>(orientation);
  if (JxlEncoderSetBasicInfo(enc, &info) != JXL_ENC_SUCCESS) return failed("image header");
  const std::vector<uint8_t>& icc = image.metadata.iccProfile;
  // A profile libjxl cannot use (one for another colour model, say) is dropped: the pixels are
  // then written as sRGB.
  if (icc.empty() || JxlEncoderSetICCProfile(enc, icc.data(), icc.size()) != JXL_ENC_SUCCESS) {
    JxlColorEncoding srgb;
    JxlColorEncodingSetToSRGB(&srgb, gray ? JXL_TRUE : JXL_FALSE);
    if (JxlEncoderSetColorEncoding(enc, &srgb) != JXL_ENC_SUCCESS) return failed("colour encoding");
  }
  if (!exif.empty()) {
    // The box starts with the offset of the TIFF header within the rest: 0.
    std::vector<uint8_t> box(4, 0);
    box.insert(box.end(), exif.begin(), exif.end());
    if (JxlEncoderAddBox(enc, "Exif", box.data(), box.size(), JXL_FALSE) != JXL_ENC_SUCCESS) return failed("EXIF box");
  }
  JxlEncoderFrameSettings* settings = JxlEncoderFrameSettingsCreate(enc, nullptr);
  if (!settings) return failed("frame settings");
  const bool set = lossless ? JxlEncoderSetFrameLossless(settings, JXL_TRUE) == JXL_ENC_SUCCESS
                            : JxlEncoderSetFrameDistance(settings, DistanceForQuality(quality)) == JXL_ENC_SUCCESS;
  if (!set) return failed("quality");
  // The channel count follows the image layout, so it agrees with the colour and extra channels
  // declared in the basic info.
  const JxlPixelFormat format{static_cast<uint32_t>(image.channels()), JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
  if (JxlEncoderAddImageFrame(settings, &format, image.data(), image.byteSize()) != JXL_ENC_SUCCESS)
    return failed("pixels");
  // Input is closed before the output loop, so JxlEncoderProcessOutput can finish with
  // JXL_ENC_SUCCESS rather than wait for more frames.
  JxlEncoderCloseInput(enc);

  // One 1 MiB chunk is reused. Each pass writes only the part filled, and a need-more-output
  // status simply loops again.
  std::vector<uint8_t> chunk(1u << 20);
  for (;;) {
    uint8_t* next = chunk.data();
    size_t available = chunk.size();
    const JxlEncoderStatus status = JxlEncoderProcessOutput(enc, &next, &available);
    if (status == JXL_ENC_ERROR) return failed("encoding");
    // The filled bytes are written before the success check, so the final chunk is not lost.
    if (Status written = out.Write(chunk.data(), chunk.size() - available); !written) return written;
    if (status == JXL_ENC_SUCCESS) return Status::Ok();
  }
}

}  // namespace

// Joins the probe, page counter, loader and saver into one codec entry.
Codec JxlCodec() { return {18, "JPEG XL", JxlProbe, PageCount, Load, Save}; }

}  // namespace braxel::imaging

// SPDX-License-Identifier: GPL-3.0-or-later
// HEIC/HEIF reader. Page 1 is the primary image, the other top-level images follow in file
// order (thumbnails, depth maps and alpha planes belong to their image and are no pages).
// libheif applies the file's crop, rotation and mirroring, so the EXIF orientation is not
// applied again. Writing HEIC is not offered: the HEVC encoders need patent licences.
#include "imaging/codecs/heif/heif.h"

#include <libheif/heif.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "imaging/codecs/photo/photo_probes.h"
#include "imaging/core/codec_threads.h"
#include "imaging/core/tag_text.h"

namespace braxel::imaging {
namespace {

struct ContextDeleter {
  void operator()(heif_context* c) const { heif_context_free(c); }
};
struct HandleDeleter {
  void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
};
struct ImageDeleter {
  void operator()(heif_image* i) const { heif_image_release(i); }
};
struct OptionsDeleter {
  void operator()(heif_decoding_options* o) const { heif_decoding_options_free(o); }
};
using ContextPtr = std::unique_ptr<heif_context, ContextDeleter>;
using HandlePtr = std::unique_ptr<heif_image_handle, HandleDeleter>;

// Builds "what: message" from a libheif error, using "error" when libheif gives a null or empty
// message.
std::string Failure(const char* what, const heif_error& error) {
  return std::string(what) + ": " + (error.message && *error.message ? error.message : "error");
}

// A context that has read the file, with libheif's size limit set first, and its pages.
struct Parsed {
  ContextPtr context;
  // Item IDs in page order: index 0 is page 1.
  std::vector<heif_item_id> pages;  // primary first
};

// Each call probes the bytes, builds a fresh context and lists the pages, so PageCount and Load
// each parse the whole file again. The context reads `file` without copying it, so those bytes
// must stay alive as long as the returned Parsed.
Result<Parsed> Parse(Bytes file, const Limits& limits) {
  if (!HeifProbe(file)) return Result<Parsed>::Fail("not a HEIC/HEIF file");
  // Registers the decoder plugins once; libheif counts the calls.
  static const bool initialised = [] {
    heif_init(nullptr);
    return true;
  }();
  (void)initialised;
  Parsed parsed;
  parsed.context.reset(heif_context_alloc());
  if (!parsed.context) return Result<Parsed>::Fail("out of memory");
  heif_context* context = parsed.context.get();
  // Clamping keeps the cast to int from turning a huge maxDimension into a negative limit; for
  // example, 0xFFFFFFFF would become -1.
  heif_context_set_maximum_image_size_limit(context, static_cast<int>(std::min<uint32_t>(limits.maxDimension, 0x7fffffff)));
  heif_context_set_max_decoding_threads(context, CodecThreadCount());
  const heif_error read = heif_context_read_from_memory_without_copy(context, file.data(), file.size(), nullptr);
  if (read.code != heif_error_Ok) return Result<Parsed>::Fail(Failure("cannot read HEIF", read));
  const int count = heif_context_get_number_of_top_level_images(context);
  if (count < 1) return Result<Parsed>::Fail("HEIF file holds no image");
  std::vector<heif_item_id> ids(static_cast<size_t>(count));
  // The list call returns how many IDs it actually wrote, so the vector shrinks to that count.
  ids.resize(static_cast<size_t>(heif_context_get_list_of_top_level_image_IDs(context, ids.data(), count)));
  heif_item_id primary = 0;
  // The primary goes first and the loop below skips it, so the other IDs keep their file order;
  // ids {3,1,7} with primary 1 give pages {1,3,7}. If there is no primary, the pages are just the
  // IDs in order.
  if (heif_context_get_primary_image_ID(context, &primary).code == heif_error_Ok) parsed.pages.push_back(primary);
  for (heif_item_id id : ids)
    if (parsed.pages.empty() || id != parsed.pages.front()) parsed.pages.push_back(id);
  if (parsed.pages.empty()) return Result<Parsed>::Fail("HEIF file holds no image");
  return parsed;
}

// Reports the number of pages only; no pixels are decoded.
Result<int> PageCount(Bytes file, const Limits& limits) {
  auto parsed = Parse(file, limits);
  if (!parsed) return parsed.status();
  return static_cast<int>(parsed->pages.size());
}

void ReadMetadata(const heif_image_handle* handle, ImageMetadata& meta) {
  // Keeps sourceBitsPerSample at 1 or more whatever libheif reports for the luma depth.
  meta.sourceBitsPerSample = std::max(1, heif_image_handle_get_luma_bits_per_pixel(handle));
  const heif_color_profile_type profile = heif_image_handle_get_color_profile_type(handle);
  // Only embedded ICC profile types are copied; any other colour description leaves iccProfile
  // unchanged.
  if (profile == heif_color_profile_type_prof || profile == heif_color_profile_type_rICC) {
    std::vector<uint8_t> icc(heif_image_handle_get_raw_color_profile_size(handle));
    if (!icc.empty() && heif_image_handle_get_raw_color_profile(handle, icc.data()).code == heif_error_Ok)
      meta.iccProfile = std::move(icc);
  }
  heif_item_id exifId = 0;
  // Asks for at most one ID, so only the first Exif block is parsed and any others are ignored.
  if (heif_image_handle_get_list_of_metadata_block_IDs(handle, "Exif", &exifId, 1) == 1) {
    std::vector<uint8_t> exif(heif_image_handle_get_metadata_size(handle, exifId));
    if (!exif.empty() && heif_image_handle_get_metadata(handle, exifId, exif.data()).code == heif_error_Ok)
      meta.tags = ParseExifBlock(ExifTiffPart(exif));
  }
}

// Undoes premultiplied alpha in place.
void Unpremultiply(Image& image) {
  // Assumes four bytes per pixel, so it may only be called on an RGBA image.
  const size_t count = size_t{image.width()} * image.height();
  uint8_t* p = image.data();
  for (size_t i = 0; i < count; ++i, p += 4) {
    const unsigned a = p[3];
    if (a == 0 || a == 255) continue;
    // Rounds colour * 255 / alpha and caps it at 255; a = 128, c = 64 gives (16320 + 64) / 128 =
    // 128. Pixels with alpha 0 or 255 are left as they are.
    for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(std::min(255u, (p[c] * 255u + a / 2) / a));
  }
}

Result<Image> Load(Bytes file, int pageIndex, const Limits& limits) {
  auto parsed = Parse(file, limits);
  if (!parsed) return parsed.status();
  // kDefaultPage picks page 0, the primary image; the error message counts pages from 1.
  const int page = pageIndex == kDefaultPage ? 0 : pageIndex;
  if (page < 0 || static_cast<size_t>(page) >= parsed->pages.size())
    return Result<Image>::Fail("HEIF file has no page " + std::to_string(page + 1));
  heif_image_handle* rawHandle = nullptr;
  // The raw handle is wrapped before its error is checked, so it is released on every path.
  const heif_error got = heif_context_get_image_handle(parsed->context.get(), parsed->pages[static_cast<size_t>(page)], &rawHandle);
  HandlePtr handle(rawHandle);
  if (got.code != heif_error_Ok) return Result<Image>::Fail(Failure("cannot read HEIF image", got));
  const int width = heif_image_handle_get_width(handle.get()), height = heif_image_handle_get_height(handle.get());
  const int ispeWidth = heif_image_handle_get_ispe_width(handle.get());
  const int ispeHeight = heif_image_handle_get_ispe_height(handle.get());
  if (width <= 0 || height <= 0) return Result<Image>::Fail("HEIF image has no pixels");
  // Four bytes per pixel matches the RGBA case, the largest output this function produces.
  if (Status allowed = limits.Check(static_cast<uint64_t>(width), static_cast<uint64_t>(height), 4); !allowed) return allowed;
  // The coded size before cropping is what the decoder allocates.
  if (ispeWidth > 0 && ispeHeight > 0) {
    if (Status allowed = limits.Check(static_cast<uint64_t>(ispeWidth), static_cast<uint64_t>(ispeHeight), 4); !allowed)
      return allowed;
  }
  const bool alpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;

  std::unique_ptr<heif_decoding_options, OptionsDeleter> options(heif_decoding_options_alloc());
  if (!options) return Result<Image>::Fail("out of memory");
  // 10- and 12-bit images come out as 8-bit samples, which the 24/32 bits-per-pixel check below
  // relies on.
  options->convert_hdr_to_8bit = 1;
  heif_image* rawDecoded = nullptr;
  const heif_error decodedError = heif_decode_image(handle.get(), &rawDecoded, heif_colorspace_RGB,
                                                    alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                                                    options.get());
  std::unique_ptr<heif_image, ImageDeleter> decoded(rawDecoded);
  if (decodedError.code != heif_error_Ok || !decoded) return Result<Image>::Fail(Failure("cannot decode HEIF", decodedError));
  // The Image is sized from the decoded plane, not from the handle.
  const int outWidth = heif_image_get_width(decoded.get(), heif_channel_interleaved);
  const int outHeight = heif_image_get_height(decoded.get(), heif_channel_interleaved);
  int stride = 0;
  const uint8_t* plane = heif_image_get_plane_readonly(decoded.get(), heif_channel_interleaved, &stride);
  if (!plane || outWidth <= 0 || outHeight <= 0 || heif_image_get_bits_per_pixel(decoded.get(), heif_channel_interleaved) != (alpha ? 32 : 24))
    return Result<Image>::Fail("HEIF decoder gave no usable pixels");
  auto created = Image::Create(static_cast<uint32_t>(outWidth), static_cast<uint32_t>(outHeight),
                               alpha ? PixelLayout::kRgba : PixelLayout::kRgb, limits);
  if (!created) return created;
  Image image = std::move(created.value());
  // Each copied row is image.stride() bytes long, so a narrower libheif stride would read past the
  // row; a wider, padded one is allowed.
  if (static_cast<size_t>(stride) < image.stride()) return Result<Image>::Fail("HEIF decoder gave no usable pixels");
  // Copies row by row because the libheif stride may include padding that the Image rows lack.
  for (uint32_t y = 0; y < image.height(); ++y) std::memcpy(image.row(y), plane + size_t{y} * static_cast<size_t>(stride), image.stride());
  // libheif may hand back premultiplied colour; undoing it keeps the RGBA output straight
  // (unpremultiplied).
  if (alpha && heif_image_is_premultiplied_alpha(decoded.get())) Unpremultiply(image);
  // Metadata comes from the handle and is set after the pixels, once the copy has succeeded.
  ReadMetadata(handle.get(), image.metadata);
  return image;
}

}  // namespace

// Format code 17 with a null save entry, so the codec can read HEIC/HEIF files but not write them.
Codec HeifCodec() { return {17, "HEIC/HEIF", HeifProbe, PageCount, Load, nullptr}; }

}  // namespace braxel::imaging

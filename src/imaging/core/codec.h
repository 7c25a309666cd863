// SPDX-License-Identifier: GPL-3.0-or-later
// A codec module: content probe, page count, load and save for one file format.
// Every codec is listed once in codecs/builtin_codecs.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "imaging/core/image.h"
#include "imaging/core/limits.h"
#include "platform/files.h"
#include "platform/result.h"

namespace braxel::imaging {

// The page a plain load gives: the first page, or the codec's best entry (ICO: the largest
// entry with the most colours).
inline constexpr int kDefaultPage = -1;

// The error code of a save refused because the image exceeds what the format can hold (its
// message says how); operating-system refusals carry their positive error number instead.
inline constexpr int kExceedsFormatLimits = -2;

struct SaveOptions {
  int jpegQuality = 75;     // JPEG and J2K, 0..100
  int tiffCompression = 0;  // 0 none, 1 LZW, 2 CCITT RLE, 3 CCITT G3, 4 CCITT G4
  ImageTags tags;           // empty texts are not written
  // The lower-case extension of the output's name, without the dot (ImageFile sets it for each
  // save). A format with more than one file form picks the form by it: J2K writes the JP2 file
  // format for "jp2" and a bare codestream otherwise.
  std::string fileExtension;
};

using Bytes = std::span<const uint8_t>;

// The error code of a page count, load or save whose codec lives in a module of the program that
// cannot be loaded (the message says which and why).
inline constexpr int kCodecModuleMissing = -3;

// The size a caller will reduce an image to, given the image's full size; {0, 0} when it will not
// reduce it. Lets a decoder deliver the image already reduced (never below that size).
struct LoadSize {
  uint32_t width = 0, height = 0;
};
using LoadSizeHint = std::function<LoadSize(uint32_t width, uint32_t height)>;
// The same for a decoder, which knows the stored size and the orientation the file declares
// (1..8, see core/orientation.h) and wants the size in stored rows and columns.
using DecodeSizeHint = std::function<LoadSize(uint32_t storedWidth, uint32_t storedHeight, int orientation)>;

struct Codec {
  int formatCode;          // the format code of the catalogue (1 JPEG ... 18 JPEG XL)
  std::string_view name;   // for messages
  // True when the first bytes of a file (at least 64 when the file has them) are this format.
  bool (*probe)(Bytes head);
  // Number of pages of a whole file in memory; an error for a corrupt file.
  Result<int> (*pageCount)(Bytes file, const Limits& limits);
  // Decodes one page (0-based, or kDefaultPage). A truncated or corrupt file is an error, never a
  // partial image.
  Result<Image> (*load)(Bytes file, int pageIndex, const Limits& limits);
  // Encodes into the open output file (written under a temporary name by the caller, who
  // commits it). nullptr for read-only formats.
  Status (*save)(const Image& image, const SaveOptions& options, AtomicOutputFile& out);
  // Like `load`, but may deliver the page reduced by a whole factor towards the hint's size,
  // recording the full size in the metadata. nullptr for formats that cannot reduce while decoding.
  Result<Image> (*loadReduced)(Bytes file, int pageIndex, const DecodeSizeHint& hint, const Limits& limits) = nullptr;
};

// The built-in codecs, in probe order.
std::span<const Codec> BuiltinCodecs();
// The codec whose probe accepts the file head, or nullptr.
const Codec* FindCodecForContent(Bytes head);
// The codec of a format code, or nullptr.
const Codec* FindCodecForFormat(int formatCode);

}  // namespace braxel::imaging

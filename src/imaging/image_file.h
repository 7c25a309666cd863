// SPDX-License-Identifier: GPL-3.0-or-later
// The file operations the conversion relies on: load (by content, never by extension), page
// counts, save by format code, multi-page TIFF writing, and the settings that later saves use.
// One ImageFile per caller; it holds no global state, so each worker thread may own one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "imaging/core/codec.h"
#include "imaging/core/image.h"
#include "imaging/core/limits.h"

namespace braxel::imaging {

class MultiPageTiffWriter;

class ImageFile {
 public:
  explicit ImageFile(Limits limits = Limits::FromEnvironment());
  ~ImageFile();
  ImageFile(const ImageFile&) = delete;
  ImageFile& operator=(const ImageFile&) = delete;

  // Loads the default page of a file into `image`. False (and lastError()) for an unreadable,
  // unsupported, truncated or oversized file; `image` is then left empty. With
  // AutoRotateByExif on (the default), the orientation the file (or the TIFF page) declares is
  // applied to the pixels and the image's exifOrientation is 1; off, the pixels stay as stored
  // and exifOrientation keeps the declared value.
  bool LoadImageFile(const std::string& path, Image& image);
  // Loads page `pageIndex` (0 = first).
  bool LoadImagePage(const std::string& path, int pageIndex, Image& image);
  // Number of pages; 0 when the file cannot be read.
  int GetPageCount(const std::string& path);

  // Saves `image` in the format of `formatCode` (a code whose codec has a writer). The file is written under a temporary
  // name and renamed over `path` only when complete. Codes without a writer fail.
  // With MultiPageMode on, a TIFF save starts a multi-page file that stays open for
  // AppendTiffPage; it appears under `path` when AppendTiffPage(..., true) completes it.
  bool SaveImageAs(const std::string& path, int formatCode, const Image& image);
  // Adds a page to the multi-page TIFF begun by SaveImageAs; lastPage completes the file.
  bool AppendTiffPage(const Image& image, bool lastPage);
  // Drops an unfinished multi-page file: its temporary file is removed, `path` untouched.
  void AbandonMultiPage();

  void SetMultiPageMode(bool on) { multiPageMode_ = on; }
  bool MultiPageMode() const { return multiPageMode_; }
  void SetJpegQuality(int quality) { options_.jpegQuality = quality; }
  int JpegQuality() const { return options_.jpegQuality; }
  void SetTiffCompression(int compression) { options_.tiffCompression = compression; }
  int TiffCompression() const { return options_.tiffCompression; }
  void SetImageTags(const ImageTags& tags) { options_.tags = tags; }
  const ImageTags& GetImageTags() const { return options_.tags; }
  // A hint that lets decoders that can (JPEG) deliver images already reduced towards the size the
  // caller will resize them to; an empty hint turns it off. Applies to later loads.
  void SetLoadSizeHint(LoadSizeHint hint) { loadSizeHint_ = std::move(hint); }
  // With `durable`, saved files are flushed to disk before they are renamed into place.
  void SetDurableWrites(bool durable) { durable_ = durable; }
  void SetAutoRotateByExif(bool on) { autoRotateByExif_ = on; }
  bool AutoRotateByExif() const { return autoRotateByExif_; }

  // Gives this object the save and load settings of `other` (quality, compression, tags, durable
  // writes, orientation, load size hint), so that a helper converting some pages of a file
  // writes what `other` would. Multi-page state and outcomes are not copied.
  void CopySettingsFrom(const ImageFile& other) {
    options_ = other.options_;
    durable_ = other.durable_;
    autoRotateByExif_ = other.autoRotateByExif_;
    loadSizeHint_ = other.loadSizeHint_;
  }
  // Takes the outcome of `other`'s last operations (lastError, lastOsError, lastFormatLimit) as if
  // this object had done them, and a module `other` found missing.
  void TakeOutcomeOf(const ImageFile& other) {
    lastError_ = other.lastError_;
    lastOsError_ = other.lastOsError_;
    lastFormatLimit_ = other.lastFormatLimit_;
    if (!other.missingModule_.empty()) missingModule_ = other.missingModule_;
  }

  const std::string& lastError() const { return lastError_; }
  // The operating system's error number when the last save or page operation failed because a
  // write was refused (no space, no permission...); 0 otherwise.
  int lastOsError() const { return lastOsError_; }
  // Why a codec this object needed could not be used because the program module holding it
  // cannot be loaded; empty when that never happened. Kept for the object's life: a module
  // that failed to load stays unavailable.
  const std::string& missingModule() const { return missingModule_; }
  // Why the last save was refused when the image exceeds what its format can hold ("image of
  // 40000x20 is too large for WMF ..."); empty otherwise.
  const std::string& lastFormatLimit() const { return lastFormatLimit_; }
  const Limits& limits() const { return limits_; }

 private:
  Limits limits_;
  SaveOptions options_;
  bool multiPageMode_ = false;
  bool durable_ = false;
  bool autoRotateByExif_ = true;
  std::string lastError_;
  LoadSizeHint loadSizeHint_;
  int lastOsError_ = 0;
  std::string missingModule_;
  std::string lastFormatLimit_;
  std::unique_ptr<MultiPageTiffWriter> multiPage_;

  void NoteCodecFailure(const Error& error) {
    if (error.code == kCodecModuleMissing) missingModule_ = error.message;
  }
};

inline uint32_t ImageWidth(const Image& image) { return image.width(); }
inline uint32_t ImageHeight(const Image& image) { return image.height(); }

}  // namespace braxel::imaging

// SPDX-License-Identifier: GPL-3.0-or-later
// Independent references for real-file tests: pixels as ImageMagick decodes them, tags as
// exiftool reads and writes them, and small file systems and closed folders that refuse writes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace braxel::test {

// Pixels decoded by ImageMagick 6 (convert-im6.q16) after `options` (such as "-auto-orient"):
// samples of `map` ("gray", "rgb", "rgba"), interleaved, 8 bits each, or 16 bits each stored
// big-endian. Empty samples when ImageMagick failed.
struct DecodedPixels {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> samples;
};
DecodedPixels DecodeWithImageMagick(const std::string& path, const std::string& map, int depth = 8,
                                    const std::vector<std::string>& options = {});

// Runs ImageMagick 6 (convert-im6.q16) with `args`; true on success.
bool ImageMagick(const std::vector<std::string>& args);

// A 256x256 image holding each 16-bit grey level once, written by ImageMagick to `path` (its
// extension picks the format); and a 48-bit colour image made of it (grey, inverted, mirrored).
bool WriteAllGreyLevels16(const std::string& path);
bool WriteColourLevels16(const std::string& greyLevels, const std::string& path);
// The samples of `narrow` (8 bits) that are not the nearest 8-bit value of the matching sample
// of `wide` (16 bits): (v * 255 + 32767) / 65535. Every sample counts when the sizes differ.
size_t SamplesNotRounded(const DecodedPixels& wide, const DecodedPixels& narrow);

// exiftool's numeric value of a tag in each file ("6"), "" for a file without it.
std::vector<std::string> ExifToolValues(const std::vector<std::string>& paths,
                                        const std::string& tag);
// Sets a tag with exiftool by its numeric value (-Tag#=value) in each file, in place, in one
// exiftool run (a run costs about half a second); true on success.
struct ExifToolEdit {
  std::string path;
  std::string value;
};
bool ExifToolSet(const std::vector<ExifToolEdit>& edits, const std::string& tag);

// A tmpfs of `bytes` mounted on `folder` (created when missing) for as long as the object
// lives. Mounting needs privileges: mounted() says whether it worked, reason() why not.
class SmallFileSystem {
 public:
  SmallFileSystem(const std::string& folder, uint64_t bytes);
  ~SmallFileSystem();
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;
  bool mounted() const { return mounted_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string folder_;
  bool mounted_ = false;
  std::string reason_;
};

// A folder (created when missing) in which nobody may create files while the object lives:
// without write permission, or for root, who ignores permissions, marked immutable.
// closed() says whether that worked, reason() why not.
class ClosedFolder {
 public:
  explicit ClosedFolder(const std::string& folder);
  ~ClosedFolder();
  ClosedFolder(const ClosedFolder&) = delete;
  ClosedFolder& operator=(const ClosedFolder&) = delete;
  bool closed() const { return closed_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string folder_;
  bool closed_ = false;
  bool immutable_ = false;
  std::string reason_;
};

}  // namespace braxel::test

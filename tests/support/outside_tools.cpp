// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/outside_tools.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "support/run_program.h"

namespace braxel::test {
namespace {

// ImageMagick 6 and exiftool are called by absolute path, so no search path picks another binary.
constexpr const char* kImageMagick = "/usr/bin/convert-im6.q16";
constexpr const char* kExifTool = "/usr/bin/exiftool";

// Takes `a` by value and appends `b`, so callers can start an argument list from a literal.
std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

bool ImageMagick(const std::vector<std::string>& args) {
  return RunProgram(kImageMagick, args).exitCode == 0;
}

bool WriteAllGreyLevels16(const std::string& path) {
  // -fx gives pixel (i, j) the level (j*256+i)/65535 on a 0–1 scale. Across 256x256 each 16-bit
  // level from 0 to 65535 appears once; for example, i = 1, j = 1 is level 257.
  return ImageMagick({"-size", "256x256", "xc:", "-fx", "(j*256+i)/65535", "-depth", "16", "-type",
                      "Grayscale", path});
}

bool WriteColourLevels16(const std::string& greyLevels, const std::string& path) {
  // The three 16-bit channels are the grey image, its negation and its left-right mirror. png48:
  // forces a 48-bit PNG.
  return ImageMagick({greyLevels, "(", greyLevels, "-negate", ")", "(", greyLevels, "-flop", ")",
                      "-combine", "-depth", "16", "-type", "TrueColor", "png48:" + path});
}

size_t SamplesNotRounded(const DecodedPixels& wide, const DecodedPixels& narrow) {
  if (wide.samples.size() != 2 * narrow.samples.size() || narrow.samples.empty())
    return std::max(wide.samples.size(), narrow.samples.size()) + 1;
  size_t wrong = 0;
  for (size_t k = 0; k < narrow.samples.size(); ++k) {
    const uint32_t v = uint32_t{wide.samples[2 * k]} << 8 | wide.samples[2 * k + 1];
    // Worked example: wide bytes 0x01 0x01 give v = 257, and (257*255+32767)/65535 = 1, so a
    // narrow sample of 1 is correct. At v = 65535, the expected value is 255.
    if (narrow.samples[k] != (v * 255 + 32767) / 65535) ++wrong;
  }
  return wrong;
}

DecodedPixels DecodeWithImageMagick(const std::string& path, const std::string& map, int depth,
                                    const std::vector<std::string>& options) {
  DecodedPixels pixels;
  const std::vector<std::string> start = Concat({path}, options);
  // The first run prints "width height" through info:. If it fails, both stay 0, and the expected
  // size below is 0.
  const ProgramResult size = RunProgram(kImageMagick, Concat(start, {"-format", "%w %h", "info:"}));
  std::istringstream(size.out) >> pixels.width >> pixels.height;
  const ProgramResult raw = RunProgram(
      kImageMagick, Concat(start, {"-depth", std::to_string(depth), "-endian", "MSB", map + ":-"}));
  const size_t channels = map == "gray" ? 1 : map.size();  // "rgb", "rgba": one letter each
  // For example, a 256x256 rgb image at depth 16 needs 256*256*3*2 = 393216 bytes.
  const size_t expected =
      size_t{pixels.width} * pixels.height * channels * static_cast<size_t>(depth / 8);
  // Samples are kept only when both runs succeeded and the byte count matches. Otherwise the
  // result has none.
  if (size.exitCode == 0 && raw.exitCode == 0 && raw.out.size() == expected && expected > 0)
    pixels.samples.assign(raw.out.begin(), raw.out.end());
  return pixels;
}

std::vector<std::string> ExifToolValues(const std::vector<std::string>& paths,
                                        const std::string& tag) {
  // One line per file in table form; "-" stands for a missing tag.
  const ProgramResult result = RunProgram(kExifTool, Concat({"-n", "-T", "-" + tag}, paths));
  std::vector<std::string> values;
  std::istringstream lines(result.out);
  for (std::string line; std::getline(lines, line);) values.push_back(line == "-" ? "" : line);
  return values;
}

bool ExifToolSet(const std::vector<ExifToolEdit>& edits, const std::string& tag) {
  std::vector<std::string> args;
  for (const ExifToolEdit& edit : edits) {
    // -execute separates the edits so one exiftool process applies each to its own file.
    // -common_args adds -q and -overwrite_original to every one.
    if (!args.empty()) args.push_back("-execute");
    args.push_back("-" + tag + "#=" + edit.value);
    args.push_back(edit.path);
  }
  args.insert(args.end(), {"-common_args", "-q", "-overwrite_original"});
  return RunProgram(kExifTool, args).exitCode == 0;
}

SmallFileSystem::SmallFileSystem(const std::string& folder, uint64_t bytes) : folder_(folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
  // A failed mount leaves mounted_ false and keeps errno's text in reason_.
  if (::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0) {
    mounted_ = true;
  } else {
    reason_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
  }
}

SmallFileSystem::~SmallFileSystem() {
  // MNT_DETACH unmounts even while files in the folder are still open.
  if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
}

ClosedFolder::ClosedFolder(const std::string& folder) : folder_(folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // Other users lose write permission through mode 0500. Root ignores permission bits, so the
  // folder is made immutable with chattr instead.
  if (::geteuid() != 0) {
    closed_ = ::chmod(folder.c_str(), 0500) == 0;
    if (!closed_)
      reason_ = std::string("cannot remove the write permission: ") + std::strerror(errno);
    return;
  }
  immutable_ = RunProgram("/usr/bin/chattr", {"+i", folder}).exitCode == 0;
  closed_ = immutable_;
  if (!closed_) reason_ = "chattr +i is not supported here";
}

ClosedFolder::~ClosedFolder() {
  // This undoes only what the constructor managed: chattr -i for the immutable mark, or mode 0700
  // after a successful chmod.
  if (immutable_)
    RunProgram("/usr/bin/chattr", {"-i", folder_});
  else if (closed_)
    ::chmod(folder_.c_str(), 0700);
}

}  // namespace braxel::test

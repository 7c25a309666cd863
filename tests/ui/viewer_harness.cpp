// SPDX-License-Identifier: GPL-3.0-or-later
// Image fixtures of the desktop program's tests.
#include "ui/viewer_harness.h"

#include <cstring>

#include "imaging/image_file.h"

namespace braxel::test {

// Creates an RGB image, gives every pixel the same three bytes, and saves it in the given format;
// returns the path, or "" if the image cannot be created or saved.
std::string WriteFlatPicture(const std::string& path, int32_t format, uint32_t width,
                             uint32_t height, uint8_t red, uint8_t green, uint8_t blue) {
  auto image = imaging::Image::Create(width, height, imaging::PixelLayout::kRgb, imaging::Limits());
  if (!image) return "";
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      // Three bytes per pixel in kRgb, red first.
      uint8_t* p = image->row(y) + x * 3;
      p[0] = red;
      p[1] = green;
      p[2] = blue;
    }
  imaging::ImageFile file;
  return file.SaveImageAs(path, format, *image) ? path : "";
}

// Writes each size as one grey page into a single file; any failure returns "".
std::string WritePagedTiff(const std::string& path,
                           const std::vector<std::pair<uint32_t, uint32_t>>& sizes) {
  imaging::ImageFile file;
  file.SetMultiPageMode(true);
  for (size_t i = 0; i < sizes.size(); ++i) {
    auto page = imaging::Image::Create(sizes[i].first, sizes[i].second, imaging::PixelLayout::kGray,
                                       imaging::Limits());
    if (!page) return "";
    // Page i is filled with 40 x (i + 1): the first page 40, the third 120.
    std::memset(page->data(), static_cast<int>(40 * (i + 1)), page->byteSize());
    // The first page creates the file; each later page is appended, and the second argument is
    // true only for the last, for example index 2 of three sizes.
    const bool ok = i == 0 ? file.SaveImageAs(path, 3, *page)
                           : file.AppendTiffPage(*page, i + 1 == sizes.size());
    if (!ok) return "";
  }
  return path;
}

}  // namespace braxel::test

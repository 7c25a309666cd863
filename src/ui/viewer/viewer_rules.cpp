// SPDX-License-Identifier: GPL-3.0-or-later
// The image viewers' rules.
#include "ui/viewer/viewer_rules.h"

#include <algorithm>
#include <cmath>

#include "engine/formats.h"
#include "engine/translate.h"
#include "platform/folder_helpers.h"
#include "platform/path.h"
#include "platform/text.h"

namespace braxel::ui {
namespace {

constexpr SaveFormatEntry kSaveFormats[] = {
    {"BMP Files (*.bmp)", "*.bmp", 2},
    {"JPEG Files (*.jpg)", "*.jpg", 1},
    {"GIF Files (*.gif)", "*.gif", 4},
    {"TIFF Files (*.tiff)", "*.tif;*.tiff;*.cpt", 3},
    {"PCX Files (*.pcx)", "*.pcx", 7},
    {"WMF Files (*.wmf)", "*.wmf", 11},
    {"EMF Files (*.emf)", "*.emf", 5},
    {"TGA Files (*.tga)", "*.tga", 10},
    {"PNG Files (*.png)", "*.png", 8},
    {"RAS Files (*.ras)", "*.ras", 9},
    {"JPEG2000 Files (*.j2k)", "*.j2k", 6},
    // The photo formats Braxel also writes.
    {"WebP Files (*.webp)", "*.webp", 15},
    {"AVIF Files (*.avif)", "*.avif", 16},
    {"JPEG XL Files (*.jxl)", "*.jxl", 18},
};

}  // namespace

int ScrollValueForCentre(double centre, uint32_t size) {
  // An empty axis gives the centred value instead of dividing by zero.
  if (size == 0) return kScrollCentre;
  // On a 1000-pixel axis, centre 500 maps to 250, 1000 to 500 and 0 to 0; a centre beyond the
  // picture goes past the bar's range.
  const double value = kScrollCentre + (centre - size * 0.5) * 500.0 / size;
  // The clamp keeps the truncating cast within int range for centres far off the picture.
  return static_cast<int>(std::trunc(std::clamp(value, -1e9, 1e9)));
}

double CentreForScrollValue(int value, uint32_t size) {
  // The inverse of ScrollValueForCentre: value 500 on a 1000-pixel axis gives centre 1000; the
  // truncation there means a round trip can lose up to one step.
  return (value - kScrollCentre) / 500.0 * size + size * 0.5;
}

bool ScrollBarNeeded(double zoom, uint32_t imageSize, uint32_t displayedSize) {
  return zoom * imageSize > displayedSize;
}

double FitZoom(uint32_t width, uint32_t height, uint32_t shownWidth, uint32_t shownHeight) {
  if (width == 0 || height == 0) return 1;
  // For example 4000 x 3000 in 800 x 600 gives min(1, 0.2, 0.2) = 0.2, and 400 x 300 gives 1; a
  // zero shown size falls to the 0.01 floor.
  const double zoom = std::min(
      {1.0, static_cast<double>(shownWidth) / width, static_cast<double>(shownHeight) / height});
  return std::max(zoom, kZoomMinimum / 100.0);
}

std::string ImageFactsText(int frames, int currentFrame, uint32_t width, uint32_t height) {
  std::string text;
  if (frames >= 2) {
    text = Translate("Total frames") + ": [" + std::to_string(frames) + "], " +
           Translate("Current frame") + ": [" + std::to_string(currentFrame) + "], ";
  }
  return text + Translate("Image Width") + ": [" + std::to_string(width) + "], " +
         Translate("Image Height") + ": [" + std::to_string(height) + "]";
}

std::string ViewPath(std::string_view boxText) {
  // Blanks are trimmed both before the folder variables are expanded and after.
  return Trim(ExpandFolderVariables(Trim(boxText)));
}

bool ViewerOffersFrames(std::string_view path) {
  return HasSelectablePages(GetFormatForExtension(GetExtension(path)));
}

std::span<const SaveFormatEntry> SaveFormatEntries() { return kSaveFormats; }

std::string SaveImageFilter() {
  std::string filter;
  for (const SaveFormatEntry& entry : kSaveFormats)
    filter += std::string(entry.label) + "|" + std::string(entry.patterns) + "|";
  return filter;
}

int32_t SaveFormatForFilterIndex(int index) {
  // Indices are 1-based, so index 1 gives the first entry's code.
  if (index < 1 || index > static_cast<int>(std::size(kSaveFormats))) return 0;
  return kSaveFormats[index - 1].format;
}

}  // namespace braxel::ui

// SPDX-License-Identifier: GPL-3.0-or-later
// The Resize steps and the shrink-on-load hint of Resize items.
#include "special/resize_steps.h"

#include <cmath>

#include "special/catalogue.h"
#include "special/parameter_string.h"

namespace braxel {
namespace {

// A computed side: rounded to the nearest whole number, a half to the even neighbour (the default
// rounding mode), and at least one pixel (a very narrow image made 100 high would otherwise get a
// width of 0, which no image can have). Sides far beyond any image are capped, so the caller's
// range check reports them.
int64_t ComputedSide(double value) {
  if (!(value < 1e12)) return static_cast<int64_t>(1e12);
  const auto side = static_cast<int64_t>(std::nearbyint(value));
  return side < 1 ? 1 : side;
}

}  // namespace

std::optional<ResizeSize> ResizeStepsSize(int32_t width, int32_t height, uint32_t imageWidth, uint32_t imageHeight) {
  if (width == 0 && height == 0) return std::nullopt;
  ResizeSize size{width, height};
  if (width != 0 && height != 0) return size;
  const double ratio = imageHeight == 0 ? 1.0 : static_cast<double>(imageWidth) / imageHeight;
  if (size.width == 0) size.width = ComputedSide(size.height * ratio);
  if (ratio != 0 && size.height == 0) size.height = ComputedSide(size.width / ratio);
  return size;
}

imaging::LoadSizeHint ResizeLoadHint(const clsConversionOptions& item) {
  if (item.lSpecialProcess != SP_TRANSFORM_RESIZE) return {};
  const std::optional<ProcessValues> values = ReadItemProcessValues(item);
  if (!values) return {};
  const int32_t interpolation = values->Whole(13);
  if (interpolation != 1 && interpolation != 2) return {};
  const int32_t width = values->Whole(11), height = values->Whole(12);
  return [width, height](uint32_t imageWidth, uint32_t imageHeight) {
    const std::optional<ResizeSize> size = ResizeStepsSize(width, height, imageWidth, imageHeight);
    if (!size || size->width < 1 || size->height < 1 || size->width > 32767 || size->height > 32767)
      return imaging::LoadSize{};
    return imaging::LoadSize{static_cast<uint32_t>(size->width), static_cast<uint32_t>(size->height)};
  };
}

}  // namespace braxel

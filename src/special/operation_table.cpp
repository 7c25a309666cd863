// SPDX-License-Identifier: GPL-3.0-or-later
// The one table that binds special-process identifiers to the image operations, with each
// operation's arguments in their order and types taken from the process fields (11, 12, ...).
// See special/operations.h for what an operation receives and returns.
#include <string>

#include "imaging/ops/operations.h"
#include "special/operations.h"
#include "special/resize_steps.h"

namespace braxel {
namespace {

namespace ops = imaging::ops;
using imaging::Image;
using V = ProcessValues;

// Resize: the stored width and height become the output size by the Resize steps, measured on the
// image as stored in the file (a JPEG may have been delivered already reduced towards it).
Status ApplyResize(Image& image, const V& v) {
  // The size is measured on the image as stored in the file when the metadata records one; a
  // stored width or height of 0 falls back to the image's current size, so an image delivered
  // already reduced is still resized from its full stored dimensions.
  const uint32_t width = image.metadata.storedWidth ? image.metadata.storedWidth : image.width();
  const uint32_t height = image.metadata.storedHeight ? image.metadata.storedHeight : image.height();
  // Fields 11 and 12 hold the requested width and height; ResizeStepsSize turns them and the
  // measured size into the output size, or into no size at all.
  const std::optional<ResizeSize> size = ResizeStepsSize(v.Whole(11), v.Whole(12), width, height);
  // With no size to reach, the operation succeeds and leaves the image exactly as delivered.
  if (!size) return Status::Ok();
  // A side computed from the aspect ratio must fit the Short argument as a stored one must.
  for (const auto& [side, caption] : {std::pair{size->width, "(pixels) Width of image"},
                                      std::pair{size->height, "(pixels) Height of image"}}) {
    // The catalogue's range check covers only the stored fields, so a side derived from the aspect
    // ratio is checked here; otherwise the int16_t cast below would change it. For example, a
    // computed width of 40000 fails with "(pixels) Width of image computed from the aspect ratio =
    // 40000, allowed -32768 .. 32767".
    if (side < -32768 || side > 32767)
      return Status::Fail(std::string(caption) + " computed from the aspect ratio = " + std::to_string(side) +
                          ", allowed -32768 .. 32767");
  }
  // Both sides are now known to fit, so the casts keep their values; fields 13 and 14 follow as
  // whole numbers in stored order.
  return ops::Resize(image, static_cast<int16_t>(size->width), static_cast<int16_t>(size->height), v.Whole(13),
                     v.Whole(14));
}

}  // namespace

// Builds a new table on each call, pairing an identifier with a callable that reads its values and
// calls one image operation. An identifier with no entry here, such as 1, 30 or 57, gets no
// operation from this table. Each callable reads a field with the accessor that matches its
// argument's type: Whole, Real, Truth, or Byte for arguments limited to 0..255.
std::vector<OperationBinding> BuiltInOperations() {
  // Field numbers need not follow argument order. For example, 31 passes field 12 before field 11,
  // and 34 passes fields 11, 13 and then 12. Flip (5) turns field 11 into a flag that is true only
  // for the value 1. Entries that ignore their values take no fields at all.
  return {
      // {identifier, operation}, in identifier order.
      {2, ApplyResize},
      {3, [](Image& i, const V& v) { return ops::Rotate(i, v.Real(11), v.Whole(12)); }},
      {4, [](Image& i, const V&) { return ops::AutoCrop(i); }},
      {5, [](Image& i, const V& v) { return ops::Flip(i, v.Whole(11) == 1); }},
      {6, [](Image& i, const V& v) { return ops::Shift(i, v.Whole(11), v.Whole(12), v.Whole(13)); }},
      {7, [](Image& i, const V& v) { return ops::Perspective(i, v.Truth(11), v.Real(12)); }},
      {8, [](Image& i, const V& v) { return ops::Skew(i, v.Truth(11), v.Real(12)); }},
      {9, [](Image& i, const V& v) { return ops::Twirl(i, v.Real(11)); }},
      {10, [](Image& i, const V& v) { return ops::Reproduce(i, v.Whole(11)); }},
      {11, [](Image& i, const V&) { return ops::AutoContrast(i); }},
      {12, [](Image& i, const V&) { return ops::AutoLevel(i); }},
      {13, [](Image& i, const V& v) { return ops::BalanceHLS(i, v.Real(11), v.Real(12), v.Real(13)); }},
      {14, [](Image& i, const V& v) { return ops::AdjustBlue(i, v.Whole(11)); }},
      {15, [](Image& i, const V& v) { return ops::Brightness(i, v.Whole(11)); }},
      {16, [](Image& i, const V& v) { return ops::AdjustRGB(i, v.Byte(11), v.Byte(12), v.Byte(13)); }},
      {17, [](Image& i, const V& v) { return ops::Contrast(i, v.Real(11)); }},
      {18, [](Image& i, const V&) { return ops::Desaturate(i); }},
      {19, [](Image& i, const V& v) { return ops::Equalize(i, v.Real(11)); }},
      {20, [](Image& i, const V& v) { return ops::Gamma(i, v.Real(11)); }},
      {21, [](Image& i, const V& v) { return ops::AdjustGreen(i, v.Whole(11)); }},
      {22, [](Image& i, const V& v) { return ops::Hue(i, v.Real(11)); }},
      {23, [](Image& i, const V&) { return ops::Intensity(i); }},
      {24, [](Image& i, const V&) { return ops::Invert(i); }},
      {25, [](Image& i, const V& v) { return ops::Lightness(i, v.Real(11)); }},
      {26, [](Image& i, const V& v) { return ops::Posterize(i, v.Whole(11)); }},
      {27, [](Image& i, const V& v) { return ops::AdjustRed(i, v.Whole(11)); }},
      {28, [](Image& i, const V& v) { return ops::Saturation(i, v.Real(11)); }},
      {29, [](Image& i, const V& v) { return ops::Threshold(i, v.Byte(11)); }},
      {31, [](Image& i, const V& v) { return ops::AddNoise(i, v.Whole(12), v.Truth(11)); }},
      {32, [](Image& i, const V& v) { return ops::Diffuse(i, v.Whole(12), v.Real(11)); }},
      {33, [](Image& i, const V& v) { return ops::Dilation(i, v.Byte(12), v.Byte(13), v.Truth(11)); }},
      {34, [](Image& i, const V& v) { return ops::Emboss(i, v.Real(11), v.Whole(13), v.Real(12)); }},
      {35, [](Image& i, const V& v) { return ops::Erosion(i, v.Byte(12), v.Byte(13), v.Truth(11)); }},
      {36, [](Image& i, const V& v) { return ops::GaussianBlur(i, v.Whole(11)); }},
      {37, [](Image& i, const V& v) { return ops::Halftones(i, v.Whole(12), v.Real(11)); }},
      {38, [](Image& i, const V& v) { return ops::Mosaic(i, v.Whole(12), v.Truth(11)); }},
      {39, [](Image& i, const V& v) { return ops::MotionBlur(i, v.Real(11), v.Whole(12)); }},
      {40, [](Image& i, const V& v) { return ops::RadialBlur(i, v.Real(11)); }},
      {41, [](Image& i, const V& v) { return ops::Relief(i, v.Real(11), v.Real(12), v.Real(13)); }},
      {42, [](Image& i, const V& v) { return ops::Texturize(i, v.Real(11), v.Real(12), v.Whole(13)); }},
      {43, [](Image& i, const V& v) { return ops::TraceContours(i, v.Byte(12), v.Byte(13), v.Truth(11)); }},
      {44, [](Image& i, const V& v) { return ops::ZoomBlur(i, v.Real(11)); }},
      {45, [](Image& i, const V& v) { return ops::HighPassFilter(i, v.Whole(11)); }},
      {46, [](Image& i, const V& v) { return ops::LowPassFilter(i, v.Whole(11)); }},
      {47, [](Image& i, const V& v) { return ops::DifferenceFilter(i, v.Whole(11)); }},
      {48, [](Image& i, const V& v) { return ops::LaplasFilter(i, v.Whole(11)); }},
      {49, [](Image& i, const V& v) { return ops::SobelFilter(i, v.Whole(11)); }},
      {50, [](Image& i, const V& v) { return ops::PrewittFilter(i, v.Whole(11)); }},
      {51, [](Image& i, const V& v) { return ops::RobertsFilter(i, v.Whole(11)); }},
      {52, [](Image& i, const V& v) { return ops::IsotropicFilter(i, v.Whole(11)); }},
      {53, [](Image& i, const V& v) { return ops::LineDetectionFilter(i, v.Whole(11)); }},
      {54, [](Image& i, const V& v) { return ops::BlurFilter(i, v.Real(11)); }},
      {55, [](Image& i, const V& v) { return ops::SharpenFilter(i, v.Real(11)); }},
      {56, [](Image& i, const V& v) { return ops::MedianFilter(i, v.Whole(11)); }},
      {58, [](Image& i, const V& v) { return ops::MinimalFilter(i, v.Whole(11)); }},
      {59, [](Image& i, const V& v) { return ops::MaximalFilter(i, v.Whole(11)); }},
      {60, [](Image& i, const V& v) { return ops::Deinterlace(i, v.Truth(11), v.Truth(12)); }},
  };
}

}  // namespace braxel

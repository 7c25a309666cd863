// SPDX-License-Identifier: GPL-3.0-or-later
// Geometry operations: resize, rotation, flips, shifts, perspective, skew, twirl, autocrop, tiling.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "imaging/ops/operations.h"
#include "imaging/ops/resample.h"
#include "imaging/ops/warp.h"

namespace braxel::imaging::ops {
namespace {

// The background pixel of a colour in the image's layout. Call once the operation cannot fail any
// more: a grey image becomes colour first when the colour is not grey.
void UseBackground(Image& image, const Rgb& colour, uint8_t* pixel) {
  // Promotion must come before BackgroundPixel so the pixel is built for the layout the image will
  // finally have.
  if (!colour.IsGrey()) PromoteToColour(image);
  BackgroundPixel(colour, image.layout(), pixel);
}

// The channel count an image will have once a background colour is used on it.
int ChannelsWithBackground(const Image& image, const Rgb& colour) {
  // For example, a grey-alpha image with a red background ends with 4 channels; any grey colour
  // leaves the count unchanged.
  return colour.IsGrey() ? image.channels() : (HasAlpha(image.layout()) ? 4 : 3);
}

// A size computed in floating point, checked before it is turned into a whole number.
Result<uint64_t> CanvasSide(double side, const char* what) {
  // The negated comparison also rejects NaN, since every comparison with NaN is false.
  if (!(side >= 1.0) || side > 4.0e9) return Result<uint64_t>::Fail(std::string("the ") + what + " is too large");
  return static_cast<uint64_t>(side);
}

// Quarter turns clockwise (1, 2 or 3) by moving pixels.
Status QuarterTurns(Image& image, int turns, const OpContext& ctx) {
  const uint32_t w = image.width(), h = image.height();
  // One or three turns swap width and height.
  const bool swap = turns != 2;
  auto made = NewImageLike(image, swap ? h : w, swap ? w : h, image.layout(), ctx);
  if (!made) return made.status();
  Image out = std::move(made.value());
  out.metadata.palette = image.metadata.palette;  // the same pixels, moved
  const int n = image.channels();
  const uint32_t outWidth = out.width();
  ForEachBand(out.height(), out.stride(), ctx, [&](uint32_t first, uint32_t end) {
    for (uint32_t y = first; y < end; ++y) {
      uint8_t* o = out.row(y);
      for (uint32_t x = 0; x < outWidth; ++x, o += n) {
        uint32_t sx, sy;
        // For one turn, output (x, y) takes source (y, h - 1 - x). On a 3 × 2 source, output (0,
        // 0) takes the bottom-left pixel, which a clockwise turn brings to the top left.
        if (turns == 1) sx = y, sy = h - 1 - x;
        else if (turns == 2) sx = w - 1 - x, sy = h - 1 - y;
        else sx = w - 1 - y, sy = x;
        std::memcpy(o, image.row(sy) + size_t{sx} * n, n);
      }
    }
  });
  image = std::move(out);
  return Status::Ok();
}

// Bilinear sampling over alpha-weighted colours, when the image has alpha.
template <typename Map>
Status WarpInto(Image& image, uint64_t width, uint64_t height, const Map& map, const uint8_t* background,
                const OpContext& ctx) {
  auto made = NewImageLike(image, width, height, image.layout(), ctx);
  if (!made) return made.status();
  Image out = std::move(made.value());
  // The source is altered in place, which is harmless because it is replaced by `out` below.
  PremultiplyAlpha(image, ctx);
  Warp(image, out, map, Sampling::kBilinear, background, ctx);
  UnpremultiplyAlpha(out, ctx);
  image = std::move(out);
  return Status::Ok();
}

constexpr uint8_t kClear[4] = {0, 0, 0, 0};  // black, or transparent with alpha

}  // namespace

Status Resize(Image& image, int16_t width, int16_t height, int32_t interpolation, int32_t background,
              const OpContext& ctx) {
  if (width < 1) return Status::Fail("Width " + std::to_string(width) + " is below 1");
  if (height < 1) return Status::Fail("Height " + std::to_string(height) + " is below 1");
  if (Status s = RequireRange(interpolation, 0, 2, "Method of interpolation"); !s) return s;
  if (auto colour = ColourFromNumber(background, "Background colour"); !colour) return colour.status();
  if (image.width() == static_cast<uint32_t>(width) && image.height() == static_cast<uint32_t>(height)) {
    image.metadata.storedWidth = image.metadata.storedHeight = 0;
    return Status::Ok();  // already that size (a JPEG may have been decoded to it)
  }
  // Indexed by interpolation, which the range check above keeps to 0..2.
  static constexpr ResampleKernel kKernels[] = {ResampleKernel::kNearest, ResampleKernel::kLinear,
                                                ResampleKernel::kCubic};
  auto resized = Resample(image, static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                          kKernels[interpolation], ctx);
  if (!resized) return resized.status();
  image = std::move(resized.value());
  return Status::Ok();
}

Status Rotate(Image& image, double degrees, int32_t background, const OpContext& ctx) {
  if (Status s = RequireFinite(degrees, "Angle of rotation"); !s) return s;
  auto colour = ColourFromNumber(background, "Background colour");
  if (!colour) return colour.status();
  double turn = std::fmod(degrees, 360.0);
  // fmod keeps the sign of its argument, so -90 gives -90 and becomes 270 here.
  if (turn < 0) turn += 360.0;
  if (turn == 0) return Status::Ok();
  // Exact quarter turns move pixels without resampling, so no interpolation blur occurs.
  if (turn == 90 || turn == 180 || turn == 270) return QuarterTurns(image, static_cast<int>(turn / 90), ctx);
  const double radians = turn * kPi / 180.0;
  const double c = std::cos(radians), s = std::sin(radians);
  const double w = image.width(), h = image.height();
  // The bounding box of the turned image; a hair of tolerance keeps exact sizes from rounding up.
  auto newWidth = CanvasSide(std::ceil(std::fabs(w * c) + std::fabs(h * s) - 1e-6), "rotated width");
  auto newHeight = CanvasSide(std::ceil(std::fabs(w * s) + std::fabs(h * c) - 1e-6), "rotated height");
  if (!newWidth) return newWidth.status();
  if (!newHeight) return newHeight.status();
  // The check uses the channel count the image will have after promotion, and it runs before
  // UseBackground changes the image.
  if (Status st = CheckOutputSize(*newWidth, *newHeight, ChannelsWithBackground(image, *colour), image, ctx); !st)
    return st;
  uint8_t pixel[4];
  UseBackground(image, *colour, pixel);
  // Output pixel centre (x + 0.5, y + 0.5) turned back about the centres onto the source.
  const double ow = static_cast<double>(*newWidth), oh = static_cast<double>(*newHeight);
  const double dx0 = 0.5 - ow / 2, dy0 = 0.5 - oh / 2;
  // With no turn (c = 1, s = 0), the constant terms reduce to (w - ow) / 2 and (h - oh) / 2, the
  // offset between the two centred canvases.
  const Affine map{c * dx0 + s * dy0 + w / 2 - 0.5, c, s, -s * dx0 + c * dy0 + h / 2 - 0.5, -s, c};
  auto made = NewImageLike(image, *newWidth, *newHeight, image.layout(), ctx);
  if (!made) return made.status();
  Image out = std::move(made.value());
  PremultiplyAlpha(image, ctx);
  WarpAffineBilinear(image, out, map, pixel, ctx);
  UnpremultiplyAlpha(out, ctx);
  image = std::move(out);
  return Status::Ok();
}

Status AutoCrop(Image& image, const OpContext& ctx) {
  const int n = image.channels();
  const uint32_t w = image.width(), h = image.height();
  uint8_t corner[4];
  // The top-left pixel sets the border colour that rows and columns are compared against.
  std::memcpy(corner, image.row(0), n);
  auto plainRow = [&](uint32_t y, uint32_t x0, uint32_t x1) {
    const uint8_t* p = image.row(y) + size_t{x0} * n;
    for (uint32_t x = x0; x < x1; ++x, p += n)
      if (std::memcmp(p, corner, n) != 0) return false;
    return true;
  };
  auto plainColumn = [&](uint32_t x, uint32_t y0, uint32_t y1) {
    for (uint32_t y = y0; y < y1; ++y)
      if (std::memcmp(image.row(y) + size_t{x} * n, corner, n) != 0) return false;
    return true;
  };
  uint32_t top = 0, bottom = h;
  while (top < h && plainRow(top, 0, w)) ++top;
  if (top == h) return Status::Ok();  // one colour: nothing to keep apart from the border
  while (bottom > top && plainRow(bottom - 1, 0, w)) --bottom;
  uint32_t left = 0, right = w;
  while (left < w && plainColumn(left, top, bottom)) ++left;
  while (right > left && plainColumn(right - 1, top, bottom)) --right;
  if (left == 0 && top == 0 && right == w && bottom == h) return Status::Ok();
  auto made = NewImageLike(image, right - left, bottom - top, image.layout(), ctx);
  if (!made) return made.status();
  Image out = std::move(made.value());
  // Pixels are only cut, not changed, so the palette still applies.
  out.metadata.palette = image.metadata.palette;
  for (uint32_t y = top; y < bottom; ++y)
    std::memcpy(out.row(y - top), image.row(y) + size_t{left} * n, out.stride());
  image = std::move(out);
  return Status::Ok();
}

Status Flip(Image& image, bool vertical, const OpContext& ctx) {
  const uint32_t h = image.height();
  const size_t stride = image.stride();
  if (vertical) {
    ForEachBand(h / 2, stride, ctx, [&](uint32_t first, uint32_t end) {
      // Row y swaps with row h - 1 - y for y below h / 2, and an odd middle row stays put. Each
      // band touches its own pairs of rows.
      for (uint32_t y = first; y < end; ++y) std::swap_ranges(image.row(y), image.row(y) + stride, image.row(h - 1 - y));
    });
    return Status::Ok();
  }
  const int n = image.channels();
  const uint32_t w = image.width();
  ForEachBand(h, stride, ctx, [&](uint32_t first, uint32_t end) {
    for (uint32_t y = first; y < end; ++y) {
      uint8_t* row = image.row(y);
      // Pixel x swaps with pixel w - 1 - x within the row; the palette still fits because pixels
      // only move.
      for (uint32_t x = 0; x < w / 2; ++x) std::swap_ranges(row + size_t{x} * n, row + size_t{x + 1} * n, row + size_t{w - 1 - x} * n);
    }
  });
  return Status::Ok();
}

Status Shift(Image& image, int32_t dx, int32_t dy, int32_t background, const OpContext& ctx) {
  auto colour = ColourFromNumber(background, "Background colour");
  if (!colour) return colour.status();
  if (Status st = CheckOutputSize(image.width(), image.height(), ChannelsWithBackground(image, *colour), image, ctx); !st)
    return st;
  uint8_t pixel[4];
  UseBackground(image, *colour, pixel);
  Image& work = image;
  auto made = NewImageLike(work, work.width(), work.height(), work.layout(), ctx);
  if (!made) return made.status();
  Image out = std::move(made.value());
  out.metadata.palette = image.metadata.palette;
  const int n = work.channels();
  const int64_t w = work.width(), h = work.height();
  ForEachBand(out.height(), out.stride(), ctx, [&](uint32_t first, uint32_t end) {
    for (uint32_t y = first; y < end; ++y) {
      uint8_t* o = out.row(y);
      // Source row for output row y; rows outside 0..h-1 become all background.
      const int64_t sy = int64_t{y} - dy;
      // Source columns [x0, x1) land on [x0 + dx, x1 + dx).
      const int64_t x0 = std::clamp<int64_t>(-int64_t{dx}, 0, w), x1 = std::clamp<int64_t>(w - dx, 0, w);
      const bool inside = sy >= 0 && sy < h && x1 > x0;
      for (int64_t x = 0; x < w; ++x) {
        // Pixels that the copied run will fill are skipped; every other pixel gets the background.
        if (inside && x - dx >= x0 && x - dx < x1) continue;
        std::memcpy(o + x * n, pixel, n);
      }
      if (inside) std::memcpy(o + (x0 + dx) * n, work.row(static_cast<uint32_t>(sy)) + x0 * n, (x1 - x0) * n);
    }
  });
  image = std::move(out);
  return Status::Ok();
}

Status Perspective(Image& image, bool vertical, double angle, const OpContext& ctx) {
  if (Status s = RequireFinite(angle, "Pitch angle"); !s) return s;
  // Multiples of 360 degrees leave the plane facing the camera.
  if (std::fmod(angle, 360.0) == 0) return Status::Ok();
  const double radians = angle * kPi / 180.0;
  const double c = std::cos(radians), s = std::sin(radians);
  const double w = image.width(), h = image.height();
  const double cx = (w - 1) / 2, cy = (h - 1) / 2;
  // The camera stands at this distance from the plane's centre; the plane's half width is at
  // most half of it, so the far side never passes behind the camera.
  const double distance = std::max(w, h);
  auto map = [&](double x, double y, double& u, double& v) {
    const double px = x - cx, py = y - cy;
    const double along = vertical ? py : px;  // the coordinate that goes into depth
    // With w = h = 100 and angle 30, a point 49.5 pixels along the depth axis gets 100 / 124.75 ≈
    // 0.80, while the opposite side gets about 1.33.
    const double scale = distance / (distance + along * s);
    if (vertical) {
      u = cx + px * scale;
      // The depth coordinate is also shortened by the cosine of the pitch.
      v = cy + py * c * scale;
    } else {
      u = cx + px * c * scale;
      v = cy + py * scale;
    }
  };
  return WarpInto(image, image.width(), image.height(), map, kClear, ctx);
}

Status Skew(Image& image, bool vertical, double angle, const OpContext& ctx) {
  if (Status s = RequireFinite(angle, "Pitch angle"); !s) return s;
  const double t = std::tan(angle * kPi / 180.0);
  // The tangent is 0 at multiples of 180 degrees, so nothing shears.
  if (t == 0) return Status::Ok();
  const double w = image.width(), h = image.height();
  const double along = vertical ? w : h;  // the side along which the shift grows
  // For 100 × 50 sheared horizontally at 45 degrees, the width grows to 100 + 49 × 1 = 149.
  auto grown = CanvasSide(std::ceil((vertical ? h : w) + (along - 1) * std::fabs(t) - 1e-6), "skewed size");
  if (!grown) return grown.status();
  const double extra = static_cast<double>(*grown) - (vertical ? h : w);
  auto map = [&](double x, double y, double& u, double& v) {
    if (vertical) {
      u = x;
      // Half of the extra size is taken off so the sheared content sits centred, with the middle
      // column unshifted.
      v = y - extra / 2 - (x - (w - 1) / 2) * t;
    } else {
      u = x - extra / 2 - (y - (h - 1) / 2) * t;
      v = y;
    }
  };
  return WarpInto(image, vertical ? image.width() : *grown, vertical ? *grown : image.height(), map, kClear, ctx);
}

Status Twirl(Image& image, double angle, const OpContext& ctx) {
  if (Status s = RequireFinite(angle, "Angle"); !s) return s;
  if (angle == 0) return Status::Ok();
  const double radians = angle * kPi / 180.0;
  const double w = image.width(), h = image.height();
  const double cx = (w - 1) / 2, cy = (h - 1) / 2;
  // The twist fades out at half the diagonal, and the reach is at least 1 so the division below
  // never uses zero.
  const double reach = std::max(1.0, std::hypot(w, h) / 2);
  auto map = [&](double x, double y, double& u, double& v) {
    const double dx = x - cx, dy = y - cy;
    const double r = std::hypot(dx, dy);
    // Points at or beyond the reach map to themselves.
    if (r >= reach) {
      u = x, v = y;
      return;
    }
    const double fall = 1 - r / reach;
    // The angle falls off with the square of the distance: the full angle at the centre and a
    // quarter of it at half the reach.
    const double phi = radians * fall * fall;
    const double c = std::cos(phi), s = std::sin(phi);
    u = cx + c * dx + s * dy;
    v = cy - s * dx + c * dy;
  };
  return WarpInto(image, image.width(), image.height(), map, nullptr, ctx);
}

Status Reproduce(Image& image, int32_t copies, const OpContext& ctx) {
  const int64_t smaller = std::min(image.width(), image.height());
  // At most as many copies as the shorter side has pixels, so every tile is at least one pixel
  // wide and high.
  if (Status s = RequireRange(copies, 1, smaller, "Number of copies"); !s) return s;
  if (copies == 1) return Status::Ok();
  const uint32_t w = image.width(), h = image.height(), n = static_cast<uint32_t>(copies);
  auto made = NewImageLike(image, w, h, image.layout(), ctx);
  if (!made) return made.status();
  Image out = std::move(made.value());
  // Tile edges at i * size / n: tiles are floor or ceiling of size / n wide, so at most four
  // reduced copies are needed.
  std::vector<Image> reduced;
  std::vector<std::pair<uint32_t, uint32_t>> sizes;
  const int channels = image.channels();
  for (uint32_t ty = 0; ty < n; ++ty) {
    // For h = 10 and 3 copies, the edges are 0, 3, 6 and 10, giving heights 3, 3 and 4.
    const uint32_t y0 = static_cast<uint32_t>(uint64_t{ty} * h / n), y1 = static_cast<uint32_t>(uint64_t{ty + 1} * h / n);
    for (uint32_t tx = 0; tx < n; ++tx) {
      const uint32_t x0 = static_cast<uint32_t>(uint64_t{tx} * w / n), x1 = static_cast<uint32_t>(uint64_t{tx + 1} * w / n);
      const std::pair<uint32_t, uint32_t> size{x1 - x0, y1 - y0};
      // Tiles of a size already made reuse that resampled image.
      auto found = std::find(sizes.begin(), sizes.end(), size);
      if (found == sizes.end()) {
        // The whole image is resampled with the cubic kernel to the tile's size.
        auto tile = Resample(image, size.first, size.second, ResampleKernel::kCubic, ctx);
        if (!tile) return tile.status();
        reduced.push_back(std::move(tile.value()));
        sizes.push_back(size);
        found = sizes.end() - 1;
      }
      // `reduced` and `sizes` are filled in step, so the position in one indexes the other.
      const Image& tile = reduced[found - sizes.begin()];
      for (uint32_t y = y0; y < y1; ++y)
        std::memcpy(out.row(y) + size_t{x0} * channels, tile.row(y - y0), tile.stride());
    }
  }
  image = std::move(out);
  return Status::Ok();
}

}  // namespace braxel::imaging::ops

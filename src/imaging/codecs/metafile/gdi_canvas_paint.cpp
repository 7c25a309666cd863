// SPDX-License-Identifier: GPL-3.0-or-later
// The metafile drawing surface on Cairo: bitmaps, raster operations, gradients, text, and the
// finished picture.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "imaging/codecs/metafile/gdi_canvas.h"
#include "imaging/codecs/metafile/gdi_canvas_impl.h"
#include "imaging/core/byte_order.h"
#include "platform/text.h"

namespace braxel::imaging::metafile {

// --- Bitmaps ----------------------------------------------------------------------------------

void GdiCanvas::DrawBitmap(Image bitmap, double sx, double sy, double sw, double sh, PointD dest, PointD destSize,
                           uint32_t rop) {
  Impl& d = *impl_;
  // Nothing is drawn for an empty bitmap, a non-finite destination, a canvas that cannot be used,
  // or one whose drawing budget is already spent.
  if (bitmap.empty() || !Finite(dest) || !Finite(destSize) || !d.Usable() || d.exhausted()) return;
  // These raster operations never read the source, so they are handed to PatternBlt and the bitmap
  // is ignored.
  if (rop == kBlackness || rop == kWhiteness || rop == kPatCopy || rop == kPatInvert || rop == kDstInvert)
    return PatternBlt(dest, destSize, rop);
  // The source rectangle is kept within the bitmap; the destination shrinks with it.
  const double bw = bitmap.width(), bh = bitmap.height();
  // A zero source width or height would make clip1 divide by zero. Any NaN or infinity among the
  // four values makes their sum non-finite, so one test catches them all.
  if (!std::isfinite(sx + sy + sw + sh) || sw == 0 || sh == 0) return;
  // Trims one axis of the source to [0, limit] and moves the destination by the same proportion; a
  // negative sLen is a mirrored source and keeps its direction. Example: s0=-10, sLen=20, d0=0,
  // dLen=40, limit=100 gives scale 2, d0=20, s0=0, sLen=10, dLen=20.
  auto clip1 = [](double& s0, double& sLen, double& d0, double& dLen, double limit) {
    double s1 = s0 + sLen;
    const double lo = std::min(s0, s1), hi = std::max(s0, s1);
    const double nlo = std::max(lo, 0.0), nhi = std::min(hi, limit);
    // The source lies wholly outside the bitmap on this axis, so the caller draws nothing.
    if (nhi <= nlo) return false;
    const double scale = dLen / sLen;
    if (sLen > 0) {
      d0 += (nlo - s0) * scale;
      s0 = nlo, s1 = nhi;
    } else {
      // In the mirrored case the source starts at its high end. Example: s0=110, sLen=-20,
      // limit=100 becomes s0=100, sLen=-10, and d0 moves by -10 times scale.
      d0 += (nhi - s0) * scale;
      s0 = nhi, s1 = nlo;
    }
    sLen = s1 - s0;
    dLen = sLen * scale;
    return true;
  };
  double dx = dest.x, dy = dest.y, dw = destSize.x, dh = destSize.y;
  if (!clip1(sx, sw, dx, dw, bw) || !clip1(sy, sh, dy, dh, bh)) return;
  // Three raster corners (origin, end of the x edge, end of the y edge) describe a parallelogram,
  // so rotation and shear survive the mapping.
  const PointD p0 = d.ToRaster({dx, dy}), p1 = d.ToRaster({dx + dw, dy}), p2 = d.ToRaster({dx, dy + dh});
  if (!Finite(p0) || !Finite(p1) || !Finite(p2)) return;
  // The first drawing, a plain copy of the whole bitmap onto the whole raster: keep the bitmap.
  const bool wholeSource = sx == 0 && sy == 0 && sw == bw && sh == bh;
  // Each corner must land within one pixel of the matching raster corner: p0 at (0,0), p1 at
  // (width,0), p2 at (0,height).
  const bool fills = std::fabs(p0.x) <= 1 && std::fabs(p0.y) <= 1 && std::fabs(p1.x - d.width_) <= 1 &&
                     std::fabs(p1.y) <= 1 && std::fabs(p2.x) <= 1 && std::fabs(p2.y - d.height_) <= 1;
  // Only a first, unclipped, plain copy of the whole bitmap in copy-pen mode is kept aside; Finish
  // then returns that bitmap itself instead of the painted raster.
  if (!d.drawnAnything() && !d.s.clip && rop == kSrcCopy && wholeSource && fills && d.s.rop2 == kR2CopyPen) {
    d.whole_ = Impl::Whole{std::move(bitmap), p0, p1, p2};
    return;
  }
  // Every other case paints the clipped source rectangle into the parallelogram with the given
  // raster operation.
  d.PaintImage(bitmap, sx, sy, sw, sh, p0, p1, p2, rop);
}

void GdiCanvas::PatternBlt(PointD dest, PointD destSize, uint32_t rop) {
  Impl& d = *impl_;
  // kDstCopy leaves the destination as it is, so there is nothing to do.
  if (!Finite(dest) || !Finite(destSize) || !d.Usable() || rop == kDstCopy) return;
  // The filled area is the axis-aligned box spanned by the two transformed corners of the
  // destination's diagonal.
  Box box;
  box.Add(d.ToRaster(dest));
  box.Add(d.ToRaster({dest.x + destSize.x, dest.y + destSize.y}));
  switch (rop) {
    case kBlackness: return d.FillRaster({box}, nullptr, 0x000000);
    case kWhiteness: return d.FillRaster({box}, nullptr, 0xFFFFFF);
    // A difference with white inverts each colour channel of the destination.
    case kDstInvert: return d.FillRaster({box}, nullptr, 0xFFFFFF, CAIRO_OPERATOR_DIFFERENCE);
    case kPatInvert: return d.FillRaster({box}, &d.s.brush, 0, CAIRO_OPERATOR_DIFFERENCE);
    // kPatCopy, and any other operation that reaches this point, fills with the current brush.
    default: return d.FillRaster({box}, &d.s.brush, 0);
  }
}

namespace {
// Unpacks ARGB with alpha in the top byte and red in bits 16 to 23. Example: 0x80FF0000 gives red
// 1.0 and alpha 128/255.
void AddStop(cairo_pattern_t* p, double offset, uint32_t argb) {
  cairo_pattern_add_color_stop_rgba(p, offset, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                                    (argb & 0xFF) / 255.0, (argb >> 24) / 255.0);
}
}  // namespace

void GdiCanvas::GradientRect(PointD a, PointD b, uint32_t from, uint32_t to, bool vertical) {
  Impl& d = *impl_;
  if (!Finite(a) || !Finite(b) || !d.Usable()) return;
  const PointD ra = d.ToRaster(a), rb = d.ToRaster(b);
  Box box;
  box.Add(ra), box.Add(rb);
  // An empty box is skipped. The visible area is charged against the drawing budget before any
  // pixel is touched, and nothing is drawn if the charge is refused.
  if (box.empty() || !d.Charge(d.VisibleArea(box))) return;
  cairo_t* cr = d.Context();
  if (d.exhausted() || !d.ApplyClip(cr)) return;
  // The gradient runs along one raster axis between the two transformed points; the other
  // coordinate is fixed at 0, so colour is constant across it.
  cairo_pattern_t* p = vertical ? cairo_pattern_create_linear(0, ra.y, 0, rb.y)
                                : cairo_pattern_create_linear(ra.x, 0, rb.x, 0);
  AddStop(p, 0, from);
  AddStop(p, 1, to);
  cairo_set_source(cr, p);
  // cairo_set_source holds its own reference to the pattern, so this local reference can be
  // released at once.
  cairo_pattern_destroy(p);
  cairo_new_path(cr);
  cairo_rectangle(cr, box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
  cairo_fill(cr);
}

void GdiCanvas::GradientTriangle(const PointD (&p)[3], const uint32_t (&colours)[3]) {
  Impl& d = *impl_;
  if (!Finite(p[0]) || !Finite(p[1]) || !Finite(p[2]) || !d.Usable()) return;
  PointD r[3];
  Box box;
  for (int i = 0; i < 3; ++i) box.Add(r[i] = d.ToRaster(p[i]));
  if (box.empty() || !d.Charge(d.VisibleArea(box))) return;
  cairo_t* cr = d.Context();
  if (d.exhausted() || !d.ApplyClip(cr)) return;
  // Cairo shades a mesh patch point by point over its whole extent, visible or not, at a cost
  // that grows with the square of its longest side: a triangle much larger than the picture is
  // filled with its average colour instead.
  double side = 0;
  // Finds the longest of the three sides on the raster.
  for (int i = 0; i < 3; ++i) side = std::max(side, std::hypot(r[i].x - r[(i + 1) % 3].x, r[i].y - r[(i + 1) % 3].y));
  // Example: on an 800×600 raster, triangles with a side longer than 1664 pixels take the
  // flat-colour path.
  if (side > 2.0 * std::max(d.width_, d.height_) + 64) {
    // Byte k of each colour is summed, k=0 blue up to k=3 alpha. Dividing by 765 (3×255) gives the
    // normalised average: pure red, green and blue give one third of each.
    double sum[4] = {0, 0, 0, 0};
    for (uint32_t c : colours)
      for (int k = 0; k < 4; ++k) sum[k] += (c >> (8 * k)) & 0xFF;
    cairo_set_source_rgba(cr, sum[2] / 765, sum[1] / 765, sum[0] / 765, sum[3] / 765);
  } else {
    // The budget is charged in proportion to the squared side, matching the shading cost described
    // above.
    if (!d.Charge(32 * side * side)) return;
    cairo_pattern_t* mesh = cairo_pattern_create_mesh();
    cairo_mesh_pattern_begin_patch(mesh);
    cairo_mesh_pattern_move_to(mesh, r[0].x, r[0].y);
    cairo_mesh_pattern_line_to(mesh, r[1].x, r[1].y);
    cairo_mesh_pattern_line_to(mesh, r[2].x, r[2].y);
    // A mesh patch has four corners. The three edges drawn form a triangle, so corner 3 coincides
    // with corner 0 and takes colours[0] again through i % 3.
    for (unsigned i = 0; i < 4; ++i) {
      const uint32_t c = colours[i % 3];
      cairo_mesh_pattern_set_corner_color_rgba(mesh, i, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                                               (c & 0xFF) / 255.0, (c >> 24) / 255.0);
    }
    cairo_mesh_pattern_end_patch(mesh);
    cairo_set_source(cr, mesh);
    cairo_pattern_destroy(mesh);
  }
  // Only the triangle itself is filled, whichever source was chosen.
  cairo_new_path(cr);
  cairo_move_to(cr, r[0].x, r[0].y);
  cairo_line_to(cr, r[1].x, r[1].y);
  cairo_line_to(cr, r[2].x, r[2].y);
  cairo_close_path(cr);
  cairo_fill(cr);
}

// --- Text -------------------------------------------------------------------------------------

void GdiCanvas::TextOut(PointD reference, const std::u32string& text, const std::vector<double>& dx, uint32_t options,
                        const std::optional<std::pair<PointD, PointD>>& rect) {
  Impl& d = *impl_;
  DcState& s = d.s;
  if (!d.Usable() || d.exhausted()) return;
  // With the update flag set, text starts at the stored current position and the reference point
  // is ignored.
  const bool updateCp = (s.textAlign & kTaUpdateCp) != 0;
  const PointD start = updateCp ? s.current : reference;
  if (!Finite(start)) return;
  const Affine& m = d.Full();
  const PointD origin = d.ToRaster(start);
  // Sizes on the raster: the font height along the transformed y axis.
  const double yScale = std::hypot(m.c, m.d), xScale = std::hypot(m.a, m.b);
  const Font& font = s.font;
  // A negative height is used as the em directly; a positive one is divided by 1.16; zero falls
  // back to 13 pixels. Example: -20 gives 20, and 20 gives about 17.2.
  double em = font.height < 0 ? -double(font.height) : font.height > 0 ? font.height / 1.16 : 0;
  double emPx = em > 0 ? em * yScale : 13;
  if (!std::isfinite(emPx) || emPx < 0.5) return;
  // The em is capped at four times the larger raster side plus 64.
  emPx = std::min(emPx, 4.0 * std::max(d.width_, d.height_) + 64);
  double emX = emPx;
  // A set width is doubled and scaled, then kept between a quarter and four times the height.
  // Example: emPx 20, width 8, xScale 1 gives 16.
  if (font.width > 0) emX = std::clamp(font.width * xScale * 2.0, emPx / 4, emPx * 4);
  // Escapement is in tenths of a degree, so 900 becomes a quarter turn.
  const double angle = std::isfinite(font.escapement * 1.0) ? font.escapement / 10.0 * std::numbers::pi / 180 : 0;
  // The sine is negated because raster y grows downward, so a positive escapement turns the text
  // counter-clockwise on screen.
  const PointD u{std::cos(angle), -std::sin(angle)};  // along the baseline on the raster
  const PointD v{std::sin(angle), std::cos(angle)};   // down

  // Each character is charged roughly an em square, plus a fixed 64.
  if (!d.Charge(double(text.size()) * emPx * emPx + 64)) return;
  cairo_t* cr = d.Context();
  if (d.exhausted() || !d.ApplyClip(cr)) return;
  // Saving the context lets the restore below undo the font, the kEtoClipped clip and the line
  // width.
  cairo_save(cr);
  cairo_select_font_face(cr, FamilyOf(font).c_str(), font.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                         font.weight >= 600 ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_matrix_t scale, rotate, fm;
  cairo_matrix_init_scale(&scale, emX, emPx);
  cairo_matrix_init_rotate(&rotate, -angle);
  cairo_matrix_multiply(&fm, &scale, &rotate);
  cairo_set_font_matrix(cr, &fm);
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);

  // Advances of the characters along the baseline (and across it with kEtoPdy).
  std::vector<std::string> glyphs;
  std::vector<PointD> advance;
  // With kEtoPdy the dx array holds an (x, y) pair for each character, so character i reads
  // entries 2i and 2i+1.
  const bool pairs = (options & kEtoPdy) != 0;
  for (size_t i = 0; i < text.size(); ++i) {
    std::string g;
    // A NUL code point is drawn as a space, since cairo takes NUL-terminated strings.
    AppendUtf8(g, text[i] == 0 ? U' ' : text[i]);
    PointD a{};
    const size_t k = pairs ? 2 * i : i;
    if (k < dx.size() && std::isfinite(dx[k])) {
      a.x = dx[k] * xScale;
      // The vertical advance is negated and flipped again when the transform mirrors y.
      if (pairs && k + 1 < dx.size() && std::isfinite(dx[k + 1])) a.y = -dx[k + 1] * yScale * (m.d < 0 ? -1 : 1);
    } else {
      cairo_text_extents_t te;
      cairo_text_extents(cr, g.c_str(), &te);
      // The extents are on the rotated raster; measure along the baseline.
      a.x = te.x_advance * u.x + te.y_advance * u.y;
    }
    a.x = std::clamp(a.x, -kMaxCoordinate, kMaxCoordinate);
    a.y = std::clamp(a.y, -kMaxCoordinate, kMaxCoordinate);
    glyphs.push_back(std::move(g));
    advance.push_back(a);
  }
  double total = 0;
  for (const PointD& a : advance) total += a.x;
  double x0 = 0;
  // Right alignment makes the text end at the origin and centre alignment straddles it. Example:
  // total 100 with centre alignment gives x0 = -50.
  switch (s.textAlign & kTaHorizontalMask) {
    case kTaRight: x0 = -total; break;
    case kTaCenter: x0 = -total / 2; break;
    default: break;
  }
  double y0 = 0;
  // Baseline alignment keeps the origin on the baseline and bottom raises the text by the descent;
  // the default (top) lowers it by the ascent, so the tops of the letters meet the origin.
  switch (s.textAlign & kTaVerticalMask) {
    case kTaBaseline: y0 = 0; break;
    case kTaBottom: y0 = -fe.descent; break;
    default: y0 = fe.ascent; break;
  }
  // Maps a position in the text's own frame (along the baseline, down across it) to a clamped
  // raster point.
  auto at = [&](double along, double down) {
    return Clamp(PointD{origin.x + u.x * along + v.x * down, origin.y + u.y * along + v.y * down});
  };

  // An opaque rectangle takes precedence over the background box. The box spans the total advance
  // from ascent to descent and is not drawn while a path is being recorded.
  if ((options & kEtoOpaque) && rect && Finite(rect->first) && Finite(rect->second)) {
    const RectI r = RasterRect(d.ToRaster(rect->first), d.ToRaster(rect->second));
    SetSourceColour(cr, s.bkColour);
    cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_fill(cr);
  } else if (s.bkMode == kOpaque && !text.empty() && !d.inPath) {
    const PointD c0 = at(x0, y0 - fe.ascent), c1 = at(x0 + total, y0 - fe.ascent), c2 = at(x0 + total, y0 + fe.descent),
                 c3 = at(x0, y0 + fe.descent);
    SetSourceColour(cr, s.bkColour);
    cairo_move_to(cr, c0.x, c0.y);
    cairo_line_to(cr, c1.x, c1.y);
    cairo_line_to(cr, c2.x, c2.y);
    cairo_line_to(cr, c3.x, c3.y);
    cairo_close_path(cr);
    cairo_fill(cr);
  }
  // This clip stays until the restore, so it also limits the glyphs and the underline and
  // strike-out strokes.
  if ((options & kEtoClipped) && rect && Finite(rect->first) && Finite(rect->second)) {
    const RectI r = RasterRect(d.ToRaster(rect->first), d.ToRaster(rect->second));
    cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_clip(cr);
  }
  SetSourceColour(cr, s.textColour);
  cairo_new_path(cr);
  double along = x0, across = 0;
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const PointD p = at(along, y0 + across);
    cairo_move_to(cr, p.x, p.y);
    // While a path is recorded, glyph outlines accumulate in cairo's current path instead of being
    // painted.
    if (d.inPath) cairo_text_path(cr, glyphs[i].c_str());
    else cairo_show_text(cr, glyphs[i].c_str());
    along += advance[i].x;
    across += advance[i].y;
  }
  if (d.inPath) {
    // The outlines are copied back segment by segment into d.path. Each entry's header.length
    // covers the header plus its points, which is why the loop steps by it.
    cairo_path_t* glyphPath = cairo_copy_path(cr);
    if (glyphPath && glyphPath->status == CAIRO_STATUS_SUCCESS) {
      for (int i = 0; i < glyphPath->num_data; i += glyphPath->data[i].header.length) {
        const cairo_path_data_t* e = &glyphPath->data[i];
        switch (e->header.type) {
          case CAIRO_PATH_MOVE_TO: d.path.push_back({Segment::kMove, {{e[1].point.x, e[1].point.y}}}); break;
          case CAIRO_PATH_LINE_TO: d.path.push_back({Segment::kLine, {{e[1].point.x, e[1].point.y}}}); break;
          case CAIRO_PATH_CURVE_TO:
            d.path.push_back({Segment::kCurve,
                              {{e[1].point.x, e[1].point.y}, {e[2].point.x, e[2].point.y}, {e[3].point.x, e[3].point.y}}});
            break;
          case CAIRO_PATH_CLOSE_PATH: d.path.push_back({Segment::kClose, {}}); break;
        }
      }
    }
    cairo_path_destroy(glyphPath);
    // Clearing cairo's path keeps the copied outlines from being drawn by a later fill.
    cairo_new_path(cr);
  } else if ((font.underline || font.strikeOut) && total != 0) {
    const double thickness = std::max(1.0, emPx / 14);
    // NAN marks a decoration that is off. The underline sits 0.12 em below the line the glyphs
    // stand on, and the strike-out 0.28 em above it.
    for (double offset : {font.underline ? emPx * 0.12 : NAN, font.strikeOut ? -emPx * 0.28 : NAN}) {
      if (std::isnan(offset)) continue;
      const PointD a = at(x0, y0 + offset), b = at(x0 + total, y0 + offset);
      cairo_move_to(cr, a.x, a.y);
      cairo_line_to(cr, b.x, b.y);
      cairo_set_line_width(cr, thickness);
      cairo_stroke(cr);
    }
  }
  cairo_restore(cr);
  // The next text continues where this one ended.
  if (updateCp) {
    // The inverse of the full transform maps the raster end point back into the caller's
    // coordinates.
    cairo_matrix_t inverse;
    cairo_matrix_init(&inverse, m.a, m.b, m.c, m.d, m.e, m.f);
    if (cairo_matrix_invert(&inverse) == CAIRO_STATUS_SUCCESS) {
      // The end point is taken on the origin's line (across 0), not offset by y0.
      PointD end = at(x0 + total, 0);
      // Right-aligned text grows leftward, so the position moves to its left end. Centred text
      // leaves the current position unchanged.
      if ((s.textAlign & kTaHorizontalMask) == kTaRight) end = at(x0, 0);
      if ((s.textAlign & kTaHorizontalMask) != kTaCenter) {
        double ex = end.x, ey = end.y;
        cairo_matrix_transform_point(&inverse, &ex, &ey);
        if (std::isfinite(ex) && std::isfinite(ey)) s.current = {ex, ey};
      }
    }
  }
}

// --- Result -----------------------------------------------------------------------------------

Result<Image> GdiCanvas::Finish() {
  Impl& d = *impl_;
  // A failed surface reports the size error, even when the budget is also spent.
  if (d.exhausted() && !d.surfaceFailed_) return Result<Image>::Fail("metafile drawing is too complex to render");
  if (d.surfaceFailed_) return Result<Image>::Fail("metafile picture is too large to render");
  if (d.whole_) {
    Image image = std::move(d.whole_->image);
    // The picture's size at 96 dpi gives the bitmap its resolution.
    const double inchesX = d.inches_.x > 0 ? d.inches_.x : d.width_ / 96.0;
    const double inchesY = d.inches_.y > 0 ? d.inches_.y : d.height_ / 96.0;
    const double dpiX = image.width() / inchesX, dpiY = image.height() / inchesY;
    image.metadata.resolutionX = std::round(dpiX * 100) / 100;
    image.metadata.resolutionY = std::round(dpiY * 100) / 100;
    return image;
  }
  // No surface was ever created.
  if (!d.surface_) {
    // Nothing was drawn: a transparent picture.
    auto blank = Image::Create(d.width_, d.height_, PixelLayout::kRgba, d.limits_);
    if (!blank) return blank;
    blank->metadata.resolutionX = blank->metadata.resolutionY = 96;
    return blank;
  }
  // The drawing context is destroyed and the surface flushed before its pixel memory is read.
  if (d.cr_) {
    cairo_destroy(d.cr_);
    d.cr_ = nullptr;
  }
  cairo_surface_flush(d.surface_.get());
  const uint8_t* data = cairo_image_surface_get_data(d.surface_.get());
  const int stride = cairo_image_surface_get_stride(d.surface_.get());
  // The scan stops at the first pixel whose alpha is not 255; the outer loop ends through its
  // condition.
  bool opaque = true;
  for (uint32_t y = 0; y < d.height_ && opaque; ++y) {
    // Rows are addressed by the surface stride, which may exceed four bytes per pixel.
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(stride) * y);
    for (uint32_t x = 0; x < d.width_; ++x)
      if ((row[x] >> 24) != 0xFF) {
        opaque = false;
        break;
      }
  }
  // An all-opaque picture is stored as RGB, any other as RGBA.
  auto created = Image::Create(d.width_, d.height_, opaque ? PixelLayout::kRgb : PixelLayout::kRgba, d.limits_);
  if (!created) return created;
  Image image = std::move(created.value());
  for (uint32_t y = 0; y < d.height_; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(stride) * y);
    uint8_t* out = image.row(y);
    for (uint32_t x = 0; x < d.width_; ++x) {
      const uint32_t p = row[x], a = p >> 24;
      // Undoes premultiplied alpha with rounding, capped at 255, and alpha 0 gives 0. Example:
      // a=128, v=64 gives 128.
      auto un = [a](uint32_t v) { return static_cast<uint8_t>(a == 0 ? 0 : std::min<uint32_t>(255, (v * 255 + a / 2) / a)); };
      // At full alpha the premultiplied channels already equal the straight ones, so they are
      // copied as they are.
      if (opaque) {
        out[3 * x] = static_cast<uint8_t>(p >> 16), out[3 * x + 1] = static_cast<uint8_t>(p >> 8),
        out[3 * x + 2] = static_cast<uint8_t>(p);
      } else {
        out[4 * x] = un((p >> 16) & 0xFF), out[4 * x + 1] = un((p >> 8) & 0xFF), out[4 * x + 2] = un(p & 0xFF),
        out[4 * x + 3] = static_cast<uint8_t>(a);
      }
    }
  }
  image.metadata.resolutionX = image.metadata.resolutionY = 96;
  return image;
}

// --- Helpers ----------------------------------------------------------------------------------

std::u32string FromUtf16(const uint8_t* data, size_t units) {
  std::u32string out;
  out.reserve(units);
  for (size_t i = 0; i < units; ++i) {
    // Units are read little-endian, and data must hold 2×units bytes.
    char32_t cp = Le16(data + 2 * i);
    // A high surrogate followed by a low one forms one code point. Example: D83D DE00 gives
    // 0x1F600.
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < units) {
      const char32_t low = Le16(data + 2 * i + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        out += 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        ++i;
        continue;
      }
    }
    // A surrogate left unpaired becomes U+FFFD.
    if (cp >= 0xD800 && cp < 0xE000) cp = 0xFFFD;
    out += cp;
  }
  return out;
}

std::string ToUtf8(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) AppendUtf8(out, c);
  return out;
}

std::u32string FromWindows1252(const uint8_t* data, size_t length) {
  std::u32string out;
  out.reserve(length);
  // Each byte maps to exactly one code point.
  for (size_t i = 0; i < length; ++i) out += Windows1252CodePoint(data[i]);
  return out;
}

Result<RasterSize> FitRaster(double width, double height, const Limits& limits) {
  // A picture under half a unit on either side is rejected.
  if (!std::isfinite(width) || !std::isfinite(height) || width < 0.5 || height < 0.5)
    return Result<RasterSize>::Fail("metafile has no picture size");
  RasterSize r;
  // The side is capped at 32767 whatever the limits allow.
  const double maxSide = std::min<double>(limits.maxDimension, 32767);
  const double maxPixels = std::min<double>(double(limits.maxPixels), kMaxDrawnPixels);
  // The scale never enlarges. It first fits the longer side, then shrinks further by the square
  // root of the pixel ratio if the area is still too large.
  double scale = std::min(1.0, maxSide / std::max(width, height));
  const double pixels = width * height * scale * scale;
  if (pixels > maxPixels) scale *= std::sqrt(maxPixels / pixels);
  r.scale = scale;
  // Rounds half up and keeps each side between 1 and maxSide.
  r.width = static_cast<uint32_t>(std::clamp(std::floor(width * scale + 0.5), 1.0, maxSide));
  r.height = static_cast<uint32_t>(std::clamp(std::floor(height * scale + 0.5), 1.0, maxSide));
  // Rounding can push the area just over the limit, so the longer side is trimmed one pixel at a
  // time.
  while (double(r.width) * r.height > maxPixels && (r.width > 1 || r.height > 1)) {
    if (r.width >= r.height) --r.width;
    else --r.height;
  }
  // The final size is checked against the limits at four bytes per pixel.
  if (Status allowed = limits.Check(r.width, r.height, 4); !allowed) return allowed;
  return r;
}

}  // namespace braxel::imaging::metafile

// SPDX-License-Identifier: GPL-3.0-or-later
// The inside of GdiCanvas, shared by its source files: paths in raster coordinates, clip
// states, the device-context state and the Cairo context with its drawing budget.
#pragma once

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "imaging/codecs/metafile/gdi_canvas.h"
#include "imaging/core/pixel_convert.h"

namespace braxel::imaging::metafile {
namespace detail {

using namespace gdi;

// Cairo keeps coordinates in 24.8 fixed point; everything drawn stays well inside that.
inline constexpr double kMaxCoordinate = 1 << 22;
// Saved states kept at most; further saves are ignored (their restores then find less).
inline constexpr size_t kMaxSavedStates = 4096;
// The largest picture a drawing is rendered at (a quarter of a GiB of pixels): a drawing has no
// pixel size of its own, and a few bytes of header must not claim gigabytes.
inline constexpr double kMaxDrawnPixels = 1 << 26;
// Dash segments one stroke may produce before it is drawn solid instead.
inline constexpr double kMaxDashes = 200000;

inline bool Finite(PointD p) { return std::isfinite(p.x) && std::isfinite(p.y); }
inline double ClampCoordinate(double v) { return std::clamp(v, -kMaxCoordinate, kMaxCoordinate); }
inline PointD Clamp(PointD p) { return {ClampCoordinate(p.x), ClampCoordinate(p.y)}; }

inline void SetSourceColour(cairo_t* cr, uint32_t colourRef) {
  cairo_set_source_rgb(cr, (colourRef & 0xFF) / 255.0, ((colourRef >> 8) & 0xFF) / 255.0,
                       ((colourRef >> 16) & 0xFF) / 255.0);
}

// --- Paths in raster coordinates ----------------------------------------------------------

struct Segment {
  enum Kind : uint8_t { kMove, kLine, kCurve, kClose } kind;
  PointD p[3];
};
using Path = std::vector<Segment>;

inline void AddToCairo(cairo_t* cr, const Path& path, PointD offset = {}) {
  for (const Segment& s : path) {
    switch (s.kind) {
      case Segment::kMove: cairo_move_to(cr, s.p[0].x + offset.x, s.p[0].y + offset.y); break;
      case Segment::kLine: cairo_line_to(cr, s.p[0].x + offset.x, s.p[0].y + offset.y); break;
      case Segment::kCurve:
        cairo_curve_to(cr, s.p[0].x + offset.x, s.p[0].y + offset.y, s.p[1].x + offset.x, s.p[1].y + offset.y,
                       s.p[2].x + offset.x, s.p[2].y + offset.y);
        break;
      case Segment::kClose: cairo_close_path(cr); break;
    }
  }
}

struct Box {
  double x0 = 0, y0 = 0, x1 = -1, y1 = -1;
  bool empty() const { return x1 < x0 || y1 < y0; }
  void Add(PointD p) {
    if (empty()) {
      x0 = x1 = p.x;
      y0 = y1 = p.y;
      return;
    }
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
};

inline Box BoundsOf(const Path& path) {
  Box box;
  for (const Segment& s : path) {
    if (s.kind == Segment::kClose) continue;
    const int n = s.kind == Segment::kCurve ? 3 : 1;
    for (int i = 0; i < n; ++i) box.Add(s.p[i]);
  }
  return box;
}

// Length of the path (curves by their control polygon, an upper bound).
inline double LengthOf(const Path& path) {
  double length = 0;
  PointD at{}, start{};
  for (const Segment& s : path) {
    auto step = [&](PointD to) {
      length += std::hypot(to.x - at.x, to.y - at.y);
      at = to;
    };
    switch (s.kind) {
      case Segment::kMove: at = start = s.p[0]; break;
      case Segment::kLine: step(s.p[0]); break;
      case Segment::kCurve: step(s.p[0]), step(s.p[1]), step(s.p[2]); break;
      case Segment::kClose: step(start); break;
    }
  }
  return length;
}

// --- Clip regions ---------------------------------------------------------------------------

struct RegionDeleter {
  void operator()(cairo_region_t* r) const { cairo_region_destroy(r); }
};
using RegionPtr = std::unique_ptr<cairo_region_t, RegionDeleter>;

inline RegionPtr MakeRegion(const std::vector<RectI>& rects) {
  std::vector<cairo_rectangle_int_t> list;
  list.reserve(rects.size());
  for (const RectI& r : rects)
    if (r.right > r.left && r.bottom > r.top) list.push_back({r.left, r.top, r.right - r.left, r.bottom - r.top});
  return RegionPtr(cairo_region_create_rectangles(list.data(), static_cast<int>(list.size())));
}

struct ClipPath {
  Path path;
  bool evenOdd = false;
  bool outside = false;  // the clip keeps what lies outside the path
};

// The clip of a state; shared between saved states and copied when changed.
struct ClipState {
  RegionPtr region;  // null: no rectangle clip
  std::vector<ClipPath> paths;
  ClipState Copy() const {
    ClipState c;
    if (region) c.region.reset(cairo_region_copy(region.get()));
    c.paths = paths;
    return c;
  }
};

// --- Text ------------------------------------------------------------------------------------

// The font family to ask fontconfig for: the face name, or a generic family when it has none.
inline std::string FamilyOf(const Font& font) {
  std::string face;
  for (char c : font.face)
    if (static_cast<unsigned char>(c) >= 0x20) face += c;
  return face.empty() ? std::string("sans-serif") : face;
}

// --- Images ----------------------------------------------------------------------------------

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// The image as a premultiplied ARGB surface; null when Cairo cannot hold it.
inline SurfacePtr ToSurface(const Image& image, bool invert = false) {
  if (image.empty() || image.width() > 32767 || image.height() > 32767) return nullptr;
  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(image.width()),
                                                static_cast<int>(image.height())));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  cairo_surface_flush(surface.get());
  uint8_t* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  for (uint32_t y = 0; y < image.height(); ++y) {
    auto* out = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(stride) * y);
    const uint8_t* row = image.row(y);
    for (uint32_t x = 0; x < image.width(); ++x) {
      uint32_t argb = PixelArgb(row, image.layout(), x);
      if (invert) argb ^= 0x00FFFFFFu;
      const uint32_t a = argb >> 24;
      auto pre = [a](uint32_t v) { return (v * a + 127) / 255; };
      out[x] = a << 24 | pre((argb >> 16) & 0xFF) << 16 | pre((argb >> 8) & 0xFF) << 8 | pre(argb & 0xFF);
    }
  }
  cairo_surface_mark_dirty(surface.get());
  return surface;
}

// The pixel rectangle of two raster corners.
inline RectI RasterRect(PointD a, PointD b) {
  const double l = std::min(a.x, b.x), r = std::max(a.x, b.x), t = std::min(a.y, b.y), bo = std::max(a.y, b.y);
  return {static_cast<int32_t>(std::lround(l)), static_cast<int32_t>(std::lround(t)),
          static_cast<int32_t>(std::lround(r)), static_cast<int32_t>(std::lround(bo))};
}

}  // namespace detail

using namespace detail;

struct DcState {
  Pen pen;
  Brush brush;
  Font font;
  int mapMode = kMmText;
  PointD windowOrg, windowExt{1, 1}, viewportOrg, viewportExt{1, 1};
  Affine world;
  uint32_t textColour = 0, bkColour = 0xFFFFFF;
  int bkMode = kOpaque, polyFillMode = kAlternate, rop2 = kR2CopyPen, stretchMode = 1;
  uint32_t textAlign = 0;
  int arcDirection = kAdCounterClockwise;
  double miterLimit = 10;
  PointD current;  // logical
  std::shared_ptr<const ClipState> clip;
};

class GdiCanvas::Impl {
 public:
  Impl(uint32_t width, uint32_t height, const Affine& deviceToRaster, PointD unitsPerMm, const Limits& limits)
      : width_(width), height_(height), deviceToRaster_(deviceToRaster), unitsPerMm_(unitsPerMm), limits_(limits) {
    // Generous for real drawings (hundreds of full-picture fills), short for hostile files: a
    // few seconds of drawing at most.
    budget_ = std::min(256.0 * width * height, 4e9) + double(1 << 26);
  }
  ~Impl() {
    if (cr_) cairo_destroy(cr_);
  }

  DcState s;
  std::vector<DcState> saved;
  // The open path bracket, and the path it left behind.
  bool inPath = false;
  Path path;
  bool pathWidened = false;

  // In an open path, starts a figure at the current position unless one is open.
  void EnsureFigure() {
    if (inPath && (path.empty() || path.back().kind == Segment::kClose))
      path.push_back({Segment::kMove, {ToRaster(s.current)}});
  }

  // --- Mapping ---------------------------------------------------------------------------

  Affine PageTransform() const {
    double sx = 1, sy = 1;
    switch (s.mapMode) {
      case kMmLoMetric: sx = unitsPerMm_.x * 0.1, sy = -unitsPerMm_.y * 0.1; break;
      case kMmHiMetric: sx = unitsPerMm_.x * 0.01, sy = -unitsPerMm_.y * 0.01; break;
      case kMmLoEnglish: sx = unitsPerMm_.x * 0.254, sy = -unitsPerMm_.y * 0.254; break;
      case kMmHiEnglish: sx = unitsPerMm_.x * 0.0254, sy = -unitsPerMm_.y * 0.0254; break;
      case kMmTwips: sx = unitsPerMm_.x * 25.4 / 1440, sy = -unitsPerMm_.y * 25.4 / 1440; break;
      case kMmIsotropic:
      case kMmAnisotropic:
        sx = s.viewportExt.x / s.windowExt.x;
        sy = s.viewportExt.y / s.windowExt.y;
        if (s.mapMode == kMmIsotropic) {
          const double m = std::min(std::fabs(sx), std::fabs(sy));
          sx = std::copysign(m, sx);
          sy = std::copysign(m, sy);
        }
        break;
      default: break;
    }
    return {sx, 0, 0, sy, s.viewportOrg.x - s.windowOrg.x * sx, s.viewportOrg.y - s.windowOrg.y * sy};
  }
  // Logical to raster.
  const Affine& Full() {
    if (!fullValid_) {
      full_ = deviceToRaster_.After(PageTransform()).After(s.world);
      fullValid_ = true;
    }
    return full_;
  }
  void Changed() { fullValid_ = false; }
  void SetOrigin(PointD& origin, PointD p) {
    if (!Finite(p)) return;
    origin = p;
    Changed();
  }
  // Extents count in the scaling modes only, and never as zero.
  void SetExtent(PointD& extent, PointD e) {
    const bool usable = Finite(e) && e.x != 0 && e.y != 0 && std::fabs(e.x) < 1e12 && std::fabs(e.y) < 1e12;
    if (!usable || (s.mapMode != kMmIsotropic && s.mapMode != kMmAnisotropic)) return;
    extent = e;
    Changed();
  }
  PointD ToRaster(PointD p) { return Clamp(Full().Apply(p)); }
  // Device units to raster (for regions given in device units).
  PointD DeviceToRaster(PointD p) const { return Clamp(deviceToRaster_.Apply(p)); }
  bool Usable() {
    const Affine& m = Full();
    return m.Finite() && std::fabs(m.Determinant()) > 1e-12;
  }
  double LineScale() { return std::sqrt(std::fabs(Full().Determinant())); }

  // --- Work budget ------------------------------------------------------------------------

  bool Charge(double work) {
    if (!(work >= 0)) work = budget_;
    work_ += work + 16;
    if (work_ > budget_) exhausted_ = true;
    return !exhausted_;
  }
  double VisibleArea(const Box& b) const {
    if (b.empty()) return 0;
    const double w = std::min<double>(b.x1, width_) - std::max(b.x0, 0.0);
    const double h = std::min<double>(b.y1, height_) - std::max(b.y0, 0.0);
    return w > 0 && h > 0 ? w * h : 0;
  }
  bool exhausted() const { return exhausted_; }

  // --- Surface ----------------------------------------------------------------------------

  // The Cairo context, created at the first drawing, with the whole-picture bitmap painted in
  // when drawing goes on after it.
  cairo_t* Context() {
    if (!surface_) {
      surface_.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width_),
                                                static_cast<int>(height_)));
      if (cairo_surface_status(surface_.get()) != CAIRO_STATUS_SUCCESS) {
        exhausted_ = true;  // cannot happen within the limits; fail rather than draw nothing
        surfaceFailed_ = true;
      }
    }
    if (cr_ && cairo_status(cr_) != CAIRO_STATUS_SUCCESS) {
      // A Cairo error is sticky; start a fresh context on the same pixels.
      cairo_destroy(cr_);
      cr_ = nullptr;
    }
    if (!cr_) {
      cr_ = cairo_create(surface_.get());
      appliedClip_ = nullptr;
      clipApplied_ = false;
    }
    if (whole_) PaintWhole();
    return cr_;
  }

  // Paints the kept whole-picture bitmap, unclipped (it was drawn before any clip).
  void PaintWhole() {
    Whole whole = std::move(*whole_);
    whole_.reset();
    cairo_reset_clip(cr_);
    clipApplied_ = false;
    SurfacePtr surface = ToSurface(whole.image);
    if (!surface) return;
    cairo_matrix_t m;
    cairo_matrix_init(&m, (whole.p1.x - whole.p0.x) / whole.image.width(), (whole.p1.y - whole.p0.y) / whole.image.width(),
                      (whole.p2.x - whole.p0.x) / whole.image.height(), (whole.p2.y - whole.p0.y) / whole.image.height(),
                      whole.p0.x, whole.p0.y);
    if (cairo_matrix_invert(&m) != CAIRO_STATUS_SUCCESS) return;
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface.get());
    cairo_pattern_set_matrix(pattern, &m);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    cairo_set_source(cr_, pattern);
    cairo_pattern_destroy(pattern);
    cairo_paint(cr_);
  }

  // Applies the state's clip to the context; false when nothing can be visible.
  bool ApplyClip(cairo_t* cr) {
    const ClipState* clip = s.clip.get();
    if (clip && clip->region && cairo_region_is_empty(clip->region.get())) return false;
    if (clipApplied_ && appliedClip_.get() == clip) return true;
    if (clip) {
      // A clip path may cost Cairo a mask of the whole picture.
      double work = clip->region ? 16.0 * cairo_region_num_rectangles(clip->region.get()) : 0;
      for (const ClipPath& p : clip->paths) work += p.path.size() + double(width_) * height_;
      if (!Charge(work)) return false;
    }
    cairo_reset_clip(cr);
    cairo_new_path(cr);
    if (clip) {
      if (clip->region) {
        const int n = cairo_region_num_rectangles(clip->region.get());
        for (int i = 0; i < n; ++i) {
          cairo_rectangle_int_t r;
          cairo_region_get_rectangle(clip->region.get(), i, &r);
          cairo_rectangle(cr, r.x, r.y, r.width, r.height);
        }
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        cairo_clip(cr);
      }
      for (const ClipPath& p : clip->paths) {
        if (p.outside) {
          cairo_rectangle(cr, -kMaxCoordinate, -kMaxCoordinate, 2 * kMaxCoordinate, 2 * kMaxCoordinate);
          cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        } else {
          cairo_set_fill_rule(cr, p.evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        }
        AddToCairo(cr, p.path);
        cairo_clip(cr);
      }
    }
    appliedClip_ = s.clip;
    clipApplied_ = true;
    return true;
  }

  // --- Sources ----------------------------------------------------------------------------

  // A repeating 8x8 hatch tile in the brush colour over the background (or transparent).
  SurfacePtr HatchTile(const Brush& brush) const {
    SurfacePtr tile(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8));
    cairo_t* t = cairo_create(tile.get());
    if (s.bkMode == kOpaque) {
      SetSourceColour(t, s.bkColour);
      cairo_paint(t);
    }
    SetSourceColour(t, brush.colour);
    cairo_set_antialias(t, CAIRO_ANTIALIAS_NONE);
    const uint32_t h = brush.hatch;
    if (h == kHsHorizontal || h == kHsCross) cairo_rectangle(t, 0, 3, 8, 1);
    if (h == kHsVertical || h == kHsCross) cairo_rectangle(t, 3, 0, 1, 8);
    for (int i = 0; i < 8; ++i) {
      if (h == kHsFDiagonal || h == kHsDiagCross) cairo_rectangle(t, i, i, 1, 1);
      if (h == kHsBDiagonal || h == kHsDiagCross) cairo_rectangle(t, 7 - i, i, 1, 1);
    }
    cairo_fill(t);
    cairo_destroy(t);
    return tile;
  }

  // A tile repeated over the raster, pixel for pixel, as the source.
  static void SetTileSource(cairo_t* cr, SurfacePtr tile) {
    cairo_pattern_t* p = cairo_pattern_create_for_surface(tile.get());
    cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
  }

  // Sets the brush as the source; false for the null brush.
  bool SetBrushSource(cairo_t* cr, const Brush& brush) {
    switch (brush.style) {
      case kBsNull: return false;
      case kBsHatched: SetTileSource(cr, HatchTile(brush)); return true;
      case kBsPattern:
      case kBsDibPattern:
      case kBsDibPatternPt:
        if (brush.pattern && Charge(double(brush.pattern->width()) * brush.pattern->height())) {
          if (SurfacePtr tile = ToSurface(*brush.pattern)) {
            SetTileSource(cr, std::move(tile));
            return true;
          }
        }
        SetSourceColour(cr, brush.colour);
        return true;
      default: SetSourceColour(cr, brush.colour); return true;
    }
  }

  // The operator and, for the fixed-colour modes, the colour a binary raster operation draws
  // with; false when it draws nothing.
  bool Rop2(cairo_t* cr, uint32_t* fixedColour) const {
    switch (s.rop2) {
      case kR2Nop: return false;
      case kR2Black: *fixedColour = 0x000000; cairo_set_operator(cr, CAIRO_OPERATOR_OVER); return true;
      case kR2White: *fixedColour = 0xFFFFFF; cairo_set_operator(cr, CAIRO_OPERATOR_OVER); return true;
      case kR2Not: *fixedColour = 0xFFFFFF; cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE); return true;
      case kR2XorPen: cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE); return true;
      case kR2MaskPen: cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY); return true;
      case kR2MergePen: cairo_set_operator(cr, CAIRO_OPERATOR_ADD); return true;
      default: cairo_set_operator(cr, CAIRO_OPERATOR_OVER); return true;
    }
  }

  // --- Drawing ----------------------------------------------------------------------------

  double PenWidth(const Pen& pen) {
    const bool cosmetic = !(pen.style & kPsGeometric) && pen.width <= 1;
    if (pen.width <= 0 || cosmetic) return 1;
    const double w = pen.width * LineScale();
    return std::isfinite(w) ? std::clamp(w, 1.0, kMaxCoordinate) : 1;
  }

  void SetStroke(cairo_t* cr, const Pen& pen, double width, double length) {
    cairo_set_line_width(cr, width);
    const uint32_t cap = pen.style & kPsEndcapMask, join = pen.style & kPsJoinMask;
    const bool thin = width <= 1.5;
    cairo_set_line_cap(cr, thin || cap == kPsEndcapFlat ? CAIRO_LINE_CAP_BUTT
                           : cap == kPsEndcapSquare      ? CAIRO_LINE_CAP_SQUARE
                                                         : CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, join == kPsJoinBevel ? CAIRO_LINE_JOIN_BEVEL
                            : join == kPsJoinMiter ? CAIRO_LINE_JOIN_MITER
                                                   : CAIRO_LINE_JOIN_ROUND);
    cairo_set_miter_limit(cr, std::clamp(s.miterLimit, 1.0, 100.0));
    std::vector<double> dashes;
    const bool geometric = (pen.style & kPsGeometric) != 0;
    const double unit = geometric ? width : 1;
    // A simple pen wider than one unit is solid whatever its style says.
    const uint32_t style = !geometric && pen.width > 1 ? kPsSolid : pen.style & kPsStyleMask;
    switch (style) {
      case kPsDash: dashes = {18, 6}; break;
      case kPsDot: dashes = {3, 3}; break;
      case kPsDashDot: dashes = {9, 6, 3, 6}; break;
      case kPsDashDotDot: dashes = {9, 3, 3, 3, 3, 3}; break;
      case kPsAlternate: dashes = {1, 1}; break;
      case kPsUserStyle:
        for (double d : pen.userDashes) dashes.push_back(std::fabs(d) * ((pen.style & kPsGeometric) ? LineScale() : 1));
        break;
      default: break;
    }
    if (style != kPsUserStyle)
      for (double& d : dashes) d *= unit;
    double period = 0, widestGap = 0;
    for (size_t i = 0; i < dashes.size(); ++i) {
      period += std::isfinite(dashes[i]) ? dashes[i] : 0;
      if (i % 2) widestGap = std::max(widestGap, dashes[i]);
    }
    // Round or square caps close gaps no wider than the pen: such a line is solid (and drawing
    // its overlapping dashes one by one would cost a width squared each).
    const bool capsCloseGaps = !thin && cap != kPsEndcapFlat && widestGap <= width;
    if (dashes.empty() || !(period > 0) || capsCloseGaps || length / period * dashes.size() > kMaxDashes) {
      cairo_set_dash(cr, nullptr, 0, 0);
    } else {
      cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), 0);
    }
  }

  // Fills and/or strokes a path with the current brush and pen, or adds it to the open path.
  void Emit(Path&& p, bool fill, bool stroke) {
    if (inPath) {
      path.insert(path.end(), p.begin(), p.end());
      return;
    }
    Draw(p, fill ? &s.brush : nullptr, stroke ? &s.pen : nullptr);
  }

  void Draw(const Path& p, const Brush* brush, const Pen* pen) {
    if (p.empty() || exhausted_) return;
    if (brush && brush->style == kBsNull) brush = nullptr;
    if (pen && (pen->style & kPsStyleMask) == kPsNull) pen = nullptr;
    if (!brush && !pen) return;
    const Box box = BoundsOf(p);
    const double length = LengthOf(p);
    const double width = pen ? PenWidth(*pen) : 0;
    if (!Charge((brush ? VisibleArea(box) : 0) + (pen ? length * width : 0) + p.size())) return;
    cairo_t* cr = Context();
    if (exhausted_ || !ApplyClip(cr)) return;
    uint32_t fixed = 0xFF000000u;
    if (!Rop2(cr, &fixed)) return;
    if (brush) {
      cairo_new_path(cr);
      AddToCairo(cr, p);
      cairo_set_fill_rule(cr, s.polyFillMode == kWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
      if (fixed != 0xFF000000u) SetSourceColour(cr, fixed);
      else SetBrushSource(cr, *brush);
      cairo_fill(cr);
    }
    if (pen) {
      cairo_new_path(cr);
      // Odd pixel widths on pixel edges would blur over two pixels: put them on pixel centres.
      const double rounded = std::round(width);
      const bool centre = std::fabs(width - rounded) < 0.01 && std::fmod(rounded, 2) == 1;
      AddToCairo(cr, p, centre ? PointD{0.5, 0.5} : PointD{});
      SetStroke(cr, *pen, width, length);
      SetSourceColour(cr, fixed != 0xFF000000u ? fixed : pen->colour);
      cairo_stroke(cr);
      cairo_set_dash(cr, nullptr, 0, 0);
    }
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  }

  // Fills raster rectangles with a solid colour, the brush, or an operator.
  void FillRaster(const std::vector<Box>& boxes, const Brush* brush, uint32_t colour,
                  cairo_operator_t op = CAIRO_OPERATOR_OVER) {
    double area = 0;
    for (const Box& b : boxes) area += VisibleArea(b);
    if (!Charge(area + boxes.size())) return;
    cairo_t* cr = Context();
    if (exhausted_ || !ApplyClip(cr)) return;
    cairo_new_path(cr);
    for (const Box& b : boxes) cairo_rectangle(cr, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    if (brush) {
      if (!SetBrushSource(cr, *brush)) {
        cairo_new_path(cr);
        return;
      }
    } else {
      SetSourceColour(cr, colour);
    }
    cairo_set_operator(cr, op);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  }

  // --- Path building (logical input) -------------------------------------------------------

  void AddPolyline(Path& p, const std::vector<PointD>& points, bool close) {
    bool first = true;
    for (const PointD& pt : points) {
      if (!Finite(pt)) continue;
      p.push_back({first ? Segment::kMove : Segment::kLine, {ToRaster(pt)}});
      first = false;
    }
    if (close && !first) p.push_back({Segment::kClose, {}});
  }

  // Bezier segments of an elliptic arc around `centre` (logical) from parameter t0 sweeping by
  // `sweep` radians; with `join` the arc's start is joined with a line to the figure drawn so
  // far (in `p`, or the open path), otherwise it starts a figure.
  void AddArc(Path& p, PointD centre, double rx, double ry, double t0, double sweep, bool join) {
    const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (std::numbers::pi / 2) - 1e-9)));
    const double step = sweep / pieces;
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    auto at = [&](double t) { return PointD{centre.x + rx * std::cos(t), centre.y + ry * std::sin(t)}; };
    auto tangent = [&](double t) { return PointD{-rx * std::sin(t), ry * std::cos(t)}; };
    p.push_back({join && (!p.empty() || inPath) ? Segment::kLine : Segment::kMove, {ToRaster(at(t0))}});
    for (int i = 0; i < pieces; ++i) {
      const double a = t0 + step * i, b = a + step;
      const PointD p0 = at(a), p3 = at(b), d0 = tangent(a), d3 = tangent(b);
      p.push_back({Segment::kCurve,
                   {ToRaster({p0.x + k * d0.x, p0.y + k * d0.y}), ToRaster({p3.x - k * d3.x, p3.y - k * d3.y}),
                    ToRaster(p3)}});
    }
  }

  // The arc of a bounding box between the rays to `start` and `end`, in the arc direction.
  struct ArcGeometry {
    PointD centre;
    double rx, ry, t0, sweep;
  };
  std::optional<ArcGeometry> ArcOf(PointD a, PointD b, PointD start, PointD end) {
    ArcGeometry g;
    g.centre = {(a.x + b.x) / 2, (a.y + b.y) / 2};
    g.rx = std::fabs(b.x - a.x) / 2;
    g.ry = std::fabs(b.y - a.y) / 2;
    if (!(g.rx > 0 && g.ry > 0) || !std::isfinite(g.rx * g.ry)) return std::nullopt;
    auto angle = [&](PointD pt) { return std::atan2((pt.y - g.centre.y) * g.rx, (pt.x - g.centre.x) * g.ry); };
    g.t0 = angle(start);
    const double t1 = angle(end);
    if (!std::isfinite(g.t0) || !std::isfinite(t1)) return std::nullopt;
    // Counter-clockwise on the raster (y down) is decreasing angle unless the mapping flips.
    const bool flipped = Full().Determinant() < 0;
    const bool decreasing = (s.arcDirection == kAdCounterClockwise) != flipped;
    const double twoPi = 2 * std::numbers::pi;
    double sweep = decreasing ? g.t0 - t1 : t1 - g.t0;
    sweep = std::fmod(sweep, twoPi);
    if (sweep <= 1e-9) sweep += twoPi;
    g.sweep = decreasing ? -sweep : sweep;
    return g;
  }

  // --- Bitmaps ----------------------------------------------------------------------------

  // Draws the source rectangle of `image` onto the raster parallelogram p0 (top-left), p1
  // (top-right), p2 (bottom-left).
  void PaintImage(const Image& image, double sx, double sy, double sw, double sh, PointD p0, PointD p1, PointD p2,
                  uint32_t rop) {
    const Box box = [&] {
      Box b;
      b.Add(p0), b.Add(p1), b.Add(p2), b.Add({p1.x + p2.x - p0.x, p1.y + p2.y - p0.y});
      return b;
    }();
    if (!Charge(VisibleArea(box) + double(image.width()) * image.height())) return;
    cairo_t* cr = Context();
    if (exhausted_ || !ApplyClip(cr)) return;
    const bool invert = rop == kNotSrcCopy;
    SurfacePtr surface = ToSurface(image, invert);
    if (!surface) return;
    cairo_matrix_t m;
    cairo_matrix_init(&m, (p1.x - p0.x) / sw, (p1.y - p0.y) / sw, (p2.x - p0.x) / sh, (p2.y - p0.y) / sh, 0, 0);
    m.x0 = p0.x - m.xx * sx - m.xy * sy;
    m.y0 = p0.y - m.yx * sx - m.yy * sy;
    if (cairo_matrix_invert(&m) != CAIRO_STATUS_SUCCESS) return;
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface.get());
    cairo_pattern_set_matrix(pattern, &m);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    // Enlarged or copied pixel for pixel: sharp; reduced: smoothed.
    const double scaleX = std::hypot(p1.x - p0.x, p1.y - p0.y) / std::fabs(sw);
    const double scaleY = std::hypot(p2.x - p0.x, p2.y - p0.y) / std::fabs(sh);
    const bool reduced = scaleX < 0.999 || scaleY < 0.999;
    cairo_pattern_set_filter(pattern, reduced || s.stretchMode == kStretchHalftone ? CAIRO_FILTER_GOOD
                                                                                  : CAIRO_FILTER_NEAREST);
    cairo_set_source(cr, pattern);
    cairo_pattern_destroy(pattern);
    switch (rop) {
      case kSrcPaint: cairo_set_operator(cr, CAIRO_OPERATOR_ADD); break;
      case kSrcAnd: cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY); break;
      case kSrcInvert: cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE); break;
      default: cairo_set_operator(cr, CAIRO_OPERATOR_OVER); break;
    }
    cairo_new_path(cr);
    cairo_move_to(cr, p0.x, p0.y);
    cairo_line_to(cr, p1.x, p1.y);
    cairo_line_to(cr, p1.x + p2.x - p0.x, p1.y + p2.y - p0.y);
    cairo_line_to(cr, p2.x, p2.y);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  }

  // The whole picture as one bitmap, kept as stored until something else is drawn.
  struct Whole {
    Image image;
    PointD p0, p1, p2;
  };
  std::optional<Whole> whole_;
  bool drawnAnything() const { return surface_ != nullptr || whole_.has_value(); }

  uint32_t width_, height_;
  Affine deviceToRaster_;
  PointD unitsPerMm_;
  PointD inches_;  // the picture's physical size when the file gives it
  Limits limits_;
  double budget_ = 0, work_ = 0;
  bool exhausted_ = false;
  bool surfaceFailed_ = false;
  SurfacePtr surface_;
  cairo_t* cr_ = nullptr;
  // The clip the context has; held so that its address cannot be taken by a newer clip.
  std::shared_ptr<const ClipState> appliedClip_;
  bool clipApplied_ = false;
  Affine full_;
  bool fullValid_ = false;
};

}  // namespace braxel::imaging::metafile

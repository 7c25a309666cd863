// SPDX-License-Identifier: GPL-3.0-or-later
// The metafile drawing surface on Cairo: device-context state, mapping, paths, clipping,
// pens, brushes, bitmaps and text.
#include "imaging/codecs/metafile/gdi_canvas.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "imaging/core/byte_order.h"
#include "imaging/core/pixel_convert.h"
#include "platform/text.h"

namespace braxel::imaging::metafile {
namespace {

using namespace gdi;

// Cairo keeps coordinates in 24.8 fixed point; everything drawn stays well inside that.
constexpr double kMaxCoordinate = 1 << 22;
// Saved states kept at most; further saves are ignored (their restores then find less).
constexpr size_t kMaxSavedStates = 4096;
// The largest picture a drawing is rendered at (a quarter of a GiB of pixels): a drawing has no
// pixel size of its own, and a few bytes of header must not claim gigabytes.
constexpr double kMaxDrawnPixels = 1 << 26;
// Dash segments one stroke may produce before it is drawn solid instead.
constexpr double kMaxDashes = 200000;

bool Finite(PointD p) { return std::isfinite(p.x) && std::isfinite(p.y); }
double ClampCoordinate(double v) { return std::clamp(v, -kMaxCoordinate, kMaxCoordinate); }
PointD Clamp(PointD p) { return {ClampCoordinate(p.x), ClampCoordinate(p.y)}; }

void SetSourceColour(cairo_t* cr, uint32_t colourRef) {
  cairo_set_source_rgb(cr, (colourRef & 0xFF) / 255.0, ((colourRef >> 8) & 0xFF) / 255.0,
                       ((colourRef >> 16) & 0xFF) / 255.0);
}

// --- Paths in raster coordinates ----------------------------------------------------------

struct Segment {
  enum Kind : uint8_t { kMove, kLine, kCurve, kClose } kind;
  PointD p[3];
};
using Path = std::vector<Segment>;

void AddToCairo(cairo_t* cr, const Path& path, PointD offset = {}) {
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

Box BoundsOf(const Path& path) {
  Box box;
  for (const Segment& s : path) {
    if (s.kind == Segment::kClose) continue;
    const int n = s.kind == Segment::kCurve ? 3 : 1;
    for (int i = 0; i < n; ++i) box.Add(s.p[i]);
  }
  return box;
}

// Length of the path (curves by their control polygon, an upper bound).
double LengthOf(const Path& path) {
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

RegionPtr MakeRegion(const std::vector<RectI>& rects) {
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
std::string FamilyOf(const Font& font) {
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
SurfacePtr ToSurface(const Image& image, bool invert = false) {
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

}  // namespace

Affine Affine::After(const Affine& first) const {
  return {a * first.a + c * first.b,       b * first.a + d * first.b,       a * first.c + c * first.d,
          b * first.c + d * first.d,       a * first.e + c * first.f + e,   b * first.e + d * first.f + f};
}

bool Affine::Finite() const {
  return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) && std::isfinite(e) &&
         std::isfinite(f);
}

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

  // Sets the brush as the source; false for the null brush.
  bool SetBrushSource(cairo_t* cr, const Brush& brush) {
    switch (brush.style) {
      case kBsNull: return false;
      case kBsHatched: {
        SurfacePtr tile = HatchTile(brush);
        cairo_pattern_t* p = cairo_pattern_create_for_surface(tile.get());
        cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
        cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST);
        cairo_set_source(cr, p);
        cairo_pattern_destroy(p);
        return true;
      }
      case kBsPattern:
      case kBsDibPattern:
      case kBsDibPatternPt:
        if (brush.pattern && Charge(double(brush.pattern->width()) * brush.pattern->height())) {
          SurfacePtr tile = ToSurface(*brush.pattern);
          if (tile) {
            cairo_pattern_t* p = cairo_pattern_create_for_surface(tile.get());
            cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
            cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST);
            cairo_set_source(cr, p);
            cairo_pattern_destroy(p);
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

GdiCanvas::GdiCanvas(uint32_t width, uint32_t height, const Affine& deviceToRaster, PointD deviceUnitsPerMm,
                     const Limits& limits)
    : impl_(std::make_unique<Impl>(width, height, deviceToRaster, deviceUnitsPerMm, limits)) {}
GdiCanvas::~GdiCanvas() = default;

// --- State ------------------------------------------------------------------------------------

void GdiCanvas::SetMapMode(int mode) {
  DcState& s = impl_->s;
  if (mode < kMmText || mode > kMmAnisotropic || mode == s.mapMode) return;
  if ((mode == kMmIsotropic || mode == kMmAnisotropic) && s.mapMode != kMmIsotropic && s.mapMode != kMmAnisotropic) {
    // The extents take over the scale of the mode being left.
    const Affine page = impl_->PageTransform();
    s.windowExt = {1, 1};
    s.viewportExt = {page.a, page.d};
  }
  s.mapMode = mode;
  impl_->Changed();
}

void GdiCanvas::SetWindowOrg(PointD p) { impl_->SetOrigin(impl_->s.windowOrg, p); }
void GdiCanvas::SetWindowExt(PointD e) { impl_->SetExtent(impl_->s.windowExt, e); }
void GdiCanvas::SetViewportOrg(PointD p) { impl_->SetOrigin(impl_->s.viewportOrg, p); }
void GdiCanvas::SetViewportExt(PointD e) { impl_->SetExtent(impl_->s.viewportExt, e); }
void GdiCanvas::OffsetWindowOrg(PointD d) {
  SetWindowOrg({impl_->s.windowOrg.x + d.x, impl_->s.windowOrg.y + d.y});
}
void GdiCanvas::OffsetViewportOrg(PointD d) {
  SetViewportOrg({impl_->s.viewportOrg.x + d.x, impl_->s.viewportOrg.y + d.y});
}
void GdiCanvas::ScaleWindowExt(double xNum, double xDenom, double yNum, double yDenom) {
  if (xDenom == 0 || yDenom == 0) return;
  SetWindowExt({impl_->s.windowExt.x * xNum / xDenom, impl_->s.windowExt.y * yNum / yDenom});
}
void GdiCanvas::ScaleViewportExt(double xNum, double xDenom, double yNum, double yDenom) {
  if (xDenom == 0 || yDenom == 0) return;
  SetViewportExt({impl_->s.viewportExt.x * xNum / xDenom, impl_->s.viewportExt.y * yNum / yDenom});
}
void GdiCanvas::SetWorldTransform(const Affine& m) {
  if (!m.Finite() || std::fabs(m.Determinant()) < 1e-12) return;
  impl_->s.world = m;
  impl_->Changed();
}
void GdiCanvas::ModifyWorldTransform(const Affine& m, int mode) {
  Affine& world = impl_->s.world;
  switch (mode) {
    case 1: world = Affine{}; impl_->Changed(); return;
    case 2: SetWorldTransform(world.After(m)); return;
    case 3: SetWorldTransform(m.After(world)); return;
    case 4: SetWorldTransform(m); return;
    default: return;
  }
}

void GdiCanvas::SetTextColour(uint32_t c) { impl_->s.textColour = c & 0xFFFFFF; }
void GdiCanvas::SetBkColour(uint32_t c) { impl_->s.bkColour = c & 0xFFFFFF; }
void GdiCanvas::SetBkMode(int mode) {
  if (mode == kTransparent || mode == kOpaque) impl_->s.bkMode = mode;
}
void GdiCanvas::SetPolyFillMode(int mode) {
  if (mode == kAlternate || mode == kWinding) impl_->s.polyFillMode = mode;
}
void GdiCanvas::SetRop2(int rop) {
  if (rop >= 1 && rop <= 16) impl_->s.rop2 = rop;
}
void GdiCanvas::SetStretchMode(int mode) { impl_->s.stretchMode = mode; }
void GdiCanvas::SetTextAlign(uint32_t align) { impl_->s.textAlign = align; }
void GdiCanvas::SetArcDirection(int direction) {
  if (direction == kAdCounterClockwise || direction == kAdClockwise) impl_->s.arcDirection = direction;
}
void GdiCanvas::SetMiterLimit(double limit) {
  if (std::isfinite(limit) && limit >= 1) impl_->s.miterLimit = limit;
}
void GdiCanvas::SelectPen(const Pen& pen) { impl_->s.pen = pen; }
void GdiCanvas::SelectBrush(const Brush& brush) { impl_->s.brush = brush; }
void GdiCanvas::SelectFont(const Font& font) { impl_->s.font = font; }
const Brush& GdiCanvas::brush() const { return impl_->s.brush; }
bool GdiCanvas::Spend(double work) { return impl_->Charge(work); }
bool GdiCanvas::exhausted() const { return impl_->exhausted(); }

void GdiCanvas::SetPictureInches(PointD inches) {
  if (Finite(inches) && inches.x > 0 && inches.y > 0) impl_->inches_ = inches;
}

void GdiCanvas::SaveDc() {
  if (impl_->saved.size() < kMaxSavedStates) impl_->saved.push_back(impl_->s);
}

void GdiCanvas::RestoreDc(int level) {
  auto& saved = impl_->saved;
  if (saved.empty() || level == 0) return;
  // Level n (positive) is the state saved n-th; -n goes back n saves.
  const int64_t keep = level < 0 ? static_cast<int64_t>(saved.size()) + level : int64_t{level} - 1;
  if (keep < 0 || keep >= static_cast<int64_t>(saved.size())) return;
  impl_->s = std::move(saved[static_cast<size_t>(keep)]);
  saved.resize(static_cast<size_t>(keep));
  impl_->Changed();
}

// --- Shapes -----------------------------------------------------------------------------------

void GdiCanvas::MoveTo(PointD p) {
  if (!Finite(p)) return;
  impl_->s.current = p;
  if (impl_->inPath) impl_->path.push_back({Segment::kMove, {impl_->ToRaster(p)}});
}

void GdiCanvas::LineTo(PointD p) {
  if (!Finite(p) || !impl_->Usable()) return;
  Path path;
  impl_->AddPolyline(path, {impl_->s.current, p}, false);
  if (impl_->inPath) {
    impl_->EnsureFigure();
    impl_->path.push_back({Segment::kLine, {impl_->ToRaster(p)}});
    impl_->s.current = p;
    return;
  }
  impl_->s.current = p;
  impl_->Draw(path, nullptr, &impl_->s.pen);
}

void GdiCanvas::Polyline(const std::vector<PointD>& points) {
  if (points.size() < 2 || !impl_->Usable()) return;
  Path path;
  impl_->AddPolyline(path, points, false);
  impl_->Emit(std::move(path), false, true);
}

void GdiCanvas::PolylineTo(const std::vector<PointD>& points) {
  if (points.empty() || !impl_->Usable()) return;
  std::vector<PointD> all{impl_->s.current};
  all.insert(all.end(), points.begin(), points.end());
  impl_->EnsureFigure();
  impl_->s.current = points.back();
  if (impl_->inPath) {
    for (const PointD& p : points)
      if (Finite(p)) impl_->path.push_back({Segment::kLine, {impl_->ToRaster(p)}});
    return;
  }
  Path path;
  impl_->AddPolyline(path, all, false);
  impl_->Draw(path, nullptr, &impl_->s.pen);
}

namespace {
// Curves of a point list that starts at the current point: groups of three points.
void AddBeziers(GdiCanvas::Impl* impl, Path& path, const std::vector<PointD>& points, size_t from) {
  for (size_t i = from; i + 2 < points.size(); i += 3)
    path.push_back({Segment::kCurve,
                    {impl->ToRaster(points[i]), impl->ToRaster(points[i + 1]), impl->ToRaster(points[i + 2])}});
}
bool AllFinite(const std::vector<PointD>& points) { return std::all_of(points.begin(), points.end(), Finite); }
}  // namespace

void GdiCanvas::PolyBezier(const std::vector<PointD>& points) {
  if (points.size() < 4 || !AllFinite(points) || !impl_->Usable()) return;
  Path path{{Segment::kMove, {impl_->ToRaster(points[0])}}};
  AddBeziers(impl_.get(), path, points, 1);
  impl_->Emit(std::move(path), false, true);
}

void GdiCanvas::PolyBezierTo(const std::vector<PointD>& points) {
  if (points.size() < 3 || !AllFinite(points) || !impl_->Usable()) return;
  Path path;
  impl_->EnsureFigure();
  if (!impl_->inPath) path.push_back({Segment::kMove, {impl_->ToRaster(impl_->s.current)}});
  AddBeziers(impl_.get(), path, points, 0);
  impl_->s.current = points[(points.size() / 3) * 3 - 1];
  impl_->Emit(std::move(path), false, true);
}

void GdiCanvas::PolyPolyline(const std::vector<std::vector<PointD>>& lines) {
  if (!impl_->Usable()) return;
  Path path;
  for (const auto& line : lines)
    if (line.size() >= 2) impl_->AddPolyline(path, line, false);
  impl_->Emit(std::move(path), false, true);
}

void GdiCanvas::PolyPolygon(const std::vector<std::vector<PointD>>& polygons) {
  if (!impl_->Usable()) return;
  Path path;
  for (const auto& polygon : polygons)
    if (polygon.size() >= 2) impl_->AddPolyline(path, polygon, true);
  impl_->Emit(std::move(path), true, true);
}

void GdiCanvas::PolyDraw(const std::vector<PointD>& points, const std::vector<uint8_t>& types) {
  if (!impl_->Usable() || points.size() != types.size()) return;
  Path path;
  PointD current = impl_->s.current;
  impl_->EnsureFigure();
  if (!impl_->inPath) path.push_back({Segment::kMove, {impl_->ToRaster(current)}});
  for (size_t i = 0; i < points.size(); ++i) {
    if (!Finite(points[i])) return;
    const uint8_t type = types[i] & ~1;
    if (type == 6) {
      path.push_back({Segment::kMove, {impl_->ToRaster(points[i])}});
    } else if (type == 2) {
      path.push_back({Segment::kLine, {impl_->ToRaster(points[i])}});
    } else if (type == 4 && i + 2 < points.size()) {
      path.push_back({Segment::kCurve,
                      {impl_->ToRaster(points[i]), impl_->ToRaster(points[i + 1]), impl_->ToRaster(points[i + 2])}});
      i += 2;
    } else {
      return;  // malformed type list: GDI draws nothing
    }
    current = points[i];
    if (types[i] & 1) path.push_back({Segment::kClose, {}});
  }
  impl_->s.current = current;
  impl_->Emit(std::move(path), false, true);
}

void GdiCanvas::Rectangle(PointD a, PointD b) {
  if (!Finite(a) || !Finite(b) || !impl_->Usable()) return;
  Path path;
  impl_->AddPolyline(path, {a, {b.x, a.y}, b, {a.x, b.y}}, true);
  impl_->Emit(std::move(path), true, true);
}

void GdiCanvas::RoundRect(PointD a, PointD b, PointD corner) {
  if (!Finite(a) || !Finite(b) || !Finite(corner) || !impl_->Usable()) return;
  const double l = std::min(a.x, b.x), r = std::max(a.x, b.x), t = std::min(a.y, b.y), bo = std::max(a.y, b.y);
  const double rx = std::min(std::fabs(corner.x) / 2, (r - l) / 2), ry = std::min(std::fabs(corner.y) / 2, (bo - t) / 2);
  if (!(rx > 0 && ry > 0)) return Rectangle(a, b);
  const double pi = std::numbers::pi;
  Path path;
  impl_->AddArc(path, {r - rx, t + ry}, rx, ry, -pi / 2, pi / 2, false);
  impl_->AddArc(path, {r - rx, bo - ry}, rx, ry, 0, pi / 2, true);
  impl_->AddArc(path, {l + rx, bo - ry}, rx, ry, pi / 2, pi / 2, true);
  impl_->AddArc(path, {l + rx, t + ry}, rx, ry, pi, pi / 2, true);
  path.push_back({Segment::kClose, {}});
  impl_->Emit(std::move(path), true, true);
}

void GdiCanvas::Ellipse(PointD a, PointD b) {
  if (!Finite(a) || !Finite(b) || !impl_->Usable()) return;
  const PointD centre{(a.x + b.x) / 2, (a.y + b.y) / 2};
  const double rx = std::fabs(b.x - a.x) / 2, ry = std::fabs(b.y - a.y) / 2;
  if (!std::isfinite(rx * ry)) return;
  Path path;
  impl_->AddArc(path, centre, rx, ry, 0, 2 * std::numbers::pi, false);
  path.push_back({Segment::kClose, {}});
  impl_->Emit(std::move(path), true, true);
}

void GdiCanvas::Arc(ArcKind kind, PointD boxA, PointD boxB, PointD start, PointD end) {
  if (!Finite(boxA) || !Finite(boxB) || !Finite(start) || !Finite(end) || !impl_->Usable()) return;
  const auto g = impl_->ArcOf(boxA, boxB, start, end);
  if (!g) return;
  Path path;
  if (kind == ArcKind::kPie) path.push_back({Segment::kMove, {impl_->ToRaster(g->centre)}});
  if (kind == ArcKind::kArcTo) {
    impl_->EnsureFigure();
    if (!impl_->inPath) path.push_back({Segment::kMove, {impl_->ToRaster(impl_->s.current)}});
  }
  const bool join = kind == ArcKind::kPie || kind == ArcKind::kArcTo;
  impl_->AddArc(path, g->centre, g->rx, g->ry, g->t0, g->sweep, join);
  if (kind == ArcKind::kArcTo) {
    const double t1 = g->t0 + g->sweep;
    impl_->s.current = {g->centre.x + g->rx * std::cos(t1), g->centre.y + g->ry * std::sin(t1)};
  }
  const bool closed = kind == ArcKind::kChord || kind == ArcKind::kPie;
  if (closed) path.push_back({Segment::kClose, {}});
  impl_->Emit(std::move(path), closed, true);
}

void GdiCanvas::AngleArc(PointD centre, double radius, double startDegrees, double sweepDegrees) {
  if (!Finite(centre) || !std::isfinite(radius) || !std::isfinite(startDegrees) || !std::isfinite(sweepDegrees) ||
      !impl_->Usable())
    return;
  sweepDegrees = std::clamp(sweepDegrees, -3600.0, 3600.0);
  const double toRad = std::numbers::pi / 180;
  // Angles count counter-clockwise with y up: negate for the y-down logical space.
  Path path;
  impl_->EnsureFigure();
  if (!impl_->inPath) path.push_back({Segment::kMove, {impl_->ToRaster(impl_->s.current)}});
  if (std::fabs(sweepDegrees) > 1e-9)
    impl_->AddArc(path, centre, radius, radius, -startDegrees * toRad, -sweepDegrees * toRad, true);
  const double t1 = -(startDegrees + sweepDegrees) * toRad;
  impl_->s.current = {centre.x + radius * std::cos(t1), centre.y + radius * std::sin(t1)};
  impl_->Emit(std::move(path), false, true);
}

void GdiCanvas::SetPixel(PointD p, uint32_t colour) {
  if (!Finite(p) || !impl_->Usable()) return;
  const PointD r = impl_->ToRaster(p);
  Box box;
  box.Add({std::floor(r.x), std::floor(r.y)});
  box.Add({std::floor(r.x) + 1, std::floor(r.y) + 1});
  impl_->FillRaster({box}, nullptr, colour);
}

// --- Paths ------------------------------------------------------------------------------------

void GdiCanvas::BeginPath() {
  impl_->inPath = true;
  impl_->path.clear();
  impl_->pathWidened = false;
}
void GdiCanvas::EndPath() { impl_->inPath = false; }
void GdiCanvas::CloseFigure() {
  if (impl_->inPath && !impl_->path.empty()) impl_->path.push_back({Segment::kClose, {}});
}
void GdiCanvas::AbortPath() {
  impl_->inPath = false;
  impl_->path.clear();
}
void GdiCanvas::WidenPath() {
  if (!impl_->inPath) impl_->pathWidened = true;
}

namespace {
// Closes the open figures of a path for filling (as filling does implicitly).
Path ClosedForFill(const Path& path) {
  Path out;
  bool open = false;
  for (const Segment& s : path) {
    if (s.kind == Segment::kMove && open) out.push_back({Segment::kClose, {}});
    out.push_back(s);
    open = s.kind != Segment::kClose;
  }
  if (open) out.push_back({Segment::kClose, {}});
  return out;
}
}  // namespace

void GdiCanvas::FillPath() {
  if (impl_->inPath) return;
  Path path = std::move(impl_->path);
  impl_->path.clear();
  if (impl_->pathWidened) {
    // A widened path is the outline of the pen's stroke: fill that with the brush.
    Pen pen = impl_->s.pen;
    pen.style = (pen.style & ~kPsStyleMask) | kPsSolid;
    pen.colour = impl_->s.brush.colour;
    if (impl_->s.brush.style != kBsNull) impl_->Draw(path, nullptr, &pen);
    return;
  }
  impl_->Draw(ClosedForFill(path), &impl_->s.brush, nullptr);
}

void GdiCanvas::StrokePath() {
  if (impl_->inPath) return;
  Path path = std::move(impl_->path);
  impl_->path.clear();
  impl_->Draw(path, nullptr, &impl_->s.pen);
}

void GdiCanvas::StrokeAndFillPath() {
  if (impl_->inPath) return;
  Path path = std::move(impl_->path);
  impl_->path.clear();
  impl_->Draw(ClosedForFill(path), &impl_->s.brush, nullptr);
  impl_->Draw(path, nullptr, &impl_->s.pen);
}

// --- Clipping and regions ---------------------------------------------------------------------

namespace {
RectI RasterRect(PointD a, PointD b) {
  const double l = std::min(a.x, b.x), r = std::max(a.x, b.x), t = std::min(a.y, b.y), bo = std::max(a.y, b.y);
  return {static_cast<int32_t>(std::lround(l)), static_cast<int32_t>(std::lround(t)),
          static_cast<int32_t>(std::lround(r)), static_cast<int32_t>(std::lround(bo))};
}
}  // namespace

void GdiCanvas::SelectClipPath(int mode) {
  if (impl_->inPath) return;
  Path path = ClosedForFill(impl_->path);
  impl_->path.clear();
  DcState& s = impl_->s;
  ClipState clip = s.clip ? s.clip->Copy() : ClipState{};
  switch (mode) {
    case kRgnCopy:
      clip = ClipState{};
      [[fallthrough]];
    case kRgnAnd: clip.paths.push_back({std::move(path), s.polyFillMode != kWinding, false}); break;
    case kRgnDiff: clip.paths.push_back({std::move(path), false, true}); break;
    default:
      // A union (or exclusive or) with the path shows at least everything: drop the clip.
      clip = ClipState{};
      break;
  }
  s.clip = std::make_shared<const ClipState>(std::move(clip));
}

namespace {
void CombineRegion(DcState& s, int mode, RegionPtr rgn, uint32_t width, uint32_t height) {
  ClipState clip = s.clip ? s.clip->Copy() : ClipState{};
  const bool unclipped = !clip.region && clip.paths.empty();
  auto base = [&]() {
    if (!clip.region) clip.region = MakeRegion({RectI{0, 0, int32_t(width), int32_t(height)}});
    return clip.region.get();
  };
  switch (mode) {
    case kRgnCopy: clip = ClipState{}, clip.region = std::move(rgn); break;
    case kRgnAnd: cairo_region_intersect(base(), rgn.get()); break;
    case kRgnOr:
      if (unclipped) return;  // everything is visible already
      cairo_region_union(base(), rgn.get());
      break;
    case kRgnXor: cairo_region_xor(base(), rgn.get()); break;
    case kRgnDiff: cairo_region_subtract(base(), rgn.get()); break;
    default: return;
  }
  s.clip = std::make_shared<const ClipState>(std::move(clip));
}
}  // namespace

void GdiCanvas::IntersectClipRect(PointD a, PointD b) {
  if (!Finite(a) || !Finite(b) || !impl_->Usable()) return;
  CombineRegion(impl_->s, kRgnAnd, MakeRegion({RasterRect(impl_->ToRaster(a), impl_->ToRaster(b))}), impl_->width_,
                impl_->height_);
}

void GdiCanvas::ExcludeClipRect(PointD a, PointD b) {
  if (!Finite(a) || !Finite(b) || !impl_->Usable()) return;
  CombineRegion(impl_->s, kRgnDiff, MakeRegion({RasterRect(impl_->ToRaster(a), impl_->ToRaster(b))}), impl_->width_,
                impl_->height_);
}

void GdiCanvas::OffsetClipRegion(PointD d) {
  DcState& s = impl_->s;
  if (!s.clip || !Finite(d) || !impl_->Usable()) return;
  const PointD v = impl_->Full().ApplyVector(d);
  if (!Finite(v)) return;
  ClipState clip = s.clip->Copy();
  if (clip.region)
    cairo_region_translate(clip.region.get(), static_cast<int>(std::lround(ClampCoordinate(v.x))),
                           static_cast<int>(std::lround(ClampCoordinate(v.y))));
  for (ClipPath& p : clip.paths)
    for (Segment& seg : p.path)
      for (PointD& pt : seg.p) pt = Clamp({pt.x + v.x, pt.y + v.y});
  s.clip = std::make_shared<const ClipState>(std::move(clip));
}

void GdiCanvas::SelectClipRegion(int mode, const std::vector<RectI>& rects, bool reset, bool logicalUnits) {
  DcState& s = impl_->s;
  if (reset) {
    if (mode == kRgnCopy) s.clip.reset();
    return;
  }
  if (logicalUnits && !impl_->Usable()) return;
  std::vector<RectI> raster;
  raster.reserve(rects.size());
  for (const RectI& r : rects) {
    const PointD a{double(r.left), double(r.top)}, b{double(r.right), double(r.bottom)};
    raster.push_back(logicalUnits ? RasterRect(impl_->ToRaster(a), impl_->ToRaster(b))
                                  : RasterRect(impl_->DeviceToRaster(a), impl_->DeviceToRaster(b)));
  }
  CombineRegion(s, mode, MakeRegion(raster), impl_->width_, impl_->height_);
}

namespace {
std::vector<Box> RegionBoxes(GdiCanvas::Impl* impl, const std::vector<RectI>& rects) {
  std::vector<Box> boxes;
  for (const RectI& r : rects) {
    Box b;
    b.Add(impl->ToRaster({double(r.left), double(r.top)}));
    b.Add(impl->ToRaster({double(r.right), double(r.bottom)}));
    boxes.push_back(b);
  }
  return boxes;
}
}  // namespace

void GdiCanvas::FillRegion(const std::vector<RectI>& rects, const Brush& brush) {
  if (!impl_->Usable()) return;
  impl_->FillRaster(RegionBoxes(impl_.get(), rects), &brush, 0);
}

void GdiCanvas::FrameRegion(const std::vector<RectI>& rects, const Brush& brush, PointD stroke) {
  if (!impl_->Usable() || !Finite(stroke)) return;
  const PointD t = impl_->Full().ApplyVector(stroke);
  const double tx = std::clamp(std::fabs(t.x), 1.0, kMaxCoordinate), ty = std::clamp(std::fabs(t.y), 1.0, kMaxCoordinate);
  std::vector<Box> frames;
  for (const Box& b : RegionBoxes(impl_.get(), rects)) {
    frames.push_back({b.x0, b.y0, b.x1, std::min(b.y1, b.y0 + ty)});
    frames.push_back({b.x0, std::max(b.y0, b.y1 - ty), b.x1, b.y1});
    frames.push_back({b.x0, b.y0, std::min(b.x1, b.x0 + tx), b.y1});
    frames.push_back({std::max(b.x0, b.x1 - tx), b.y0, b.x1, b.y1});
  }
  impl_->FillRaster(frames, &brush, 0);
}

void GdiCanvas::InvertRegion(const std::vector<RectI>& rects) {
  if (!impl_->Usable()) return;
  impl_->FillRaster(RegionBoxes(impl_.get(), rects), nullptr, 0xFFFFFF, CAIRO_OPERATOR_DIFFERENCE);
}

// --- Bitmaps ----------------------------------------------------------------------------------

void GdiCanvas::DrawBitmap(Image bitmap, double sx, double sy, double sw, double sh, PointD dest, PointD destSize,
                           uint32_t rop) {
  Impl& d = *impl_;
  if (bitmap.empty() || !Finite(dest) || !Finite(destSize) || !d.Usable() || d.exhausted()) return;
  if (rop == kBlackness || rop == kWhiteness || rop == kPatCopy || rop == kPatInvert || rop == kDstInvert)
    return PatternBlt(dest, destSize, rop);
  // The source rectangle is kept within the bitmap; the destination shrinks with it.
  const double bw = bitmap.width(), bh = bitmap.height();
  if (!std::isfinite(sx + sy + sw + sh) || sw == 0 || sh == 0) return;
  auto clip1 = [](double& s0, double& sLen, double& d0, double& dLen, double limit) {
    double s1 = s0 + sLen;
    const double lo = std::min(s0, s1), hi = std::max(s0, s1);
    const double nlo = std::max(lo, 0.0), nhi = std::min(hi, limit);
    if (nhi <= nlo) return false;
    const double scale = dLen / sLen;
    if (sLen > 0) {
      d0 += (nlo - s0) * scale;
      s0 = nlo, s1 = nhi;
    } else {
      d0 += (nhi - s0) * scale;
      s0 = nhi, s1 = nlo;
    }
    sLen = s1 - s0;
    dLen = sLen * scale;
    return true;
  };
  double dx = dest.x, dy = dest.y, dw = destSize.x, dh = destSize.y;
  if (!clip1(sx, sw, dx, dw, bw) || !clip1(sy, sh, dy, dh, bh)) return;
  const PointD p0 = d.ToRaster({dx, dy}), p1 = d.ToRaster({dx + dw, dy}), p2 = d.ToRaster({dx, dy + dh});
  if (!Finite(p0) || !Finite(p1) || !Finite(p2)) return;
  // The first drawing, a plain copy of the whole bitmap onto the whole raster: keep the bitmap.
  const bool wholeSource = sx == 0 && sy == 0 && sw == bw && sh == bh;
  const bool fills = std::fabs(p0.x) <= 1 && std::fabs(p0.y) <= 1 && std::fabs(p1.x - d.width_) <= 1 &&
                     std::fabs(p1.y) <= 1 && std::fabs(p2.x) <= 1 && std::fabs(p2.y - d.height_) <= 1;
  if (!d.drawnAnything() && !d.s.clip && rop == kSrcCopy && wholeSource && fills && d.s.rop2 == kR2CopyPen) {
    d.whole_ = Impl::Whole{std::move(bitmap), p0, p1, p2};
    return;
  }
  d.PaintImage(bitmap, sx, sy, sw, sh, p0, p1, p2, rop);
}

void GdiCanvas::PatternBlt(PointD dest, PointD destSize, uint32_t rop) {
  Impl& d = *impl_;
  if (!Finite(dest) || !Finite(destSize) || !d.Usable() || rop == kDstCopy) return;
  Box box;
  box.Add(d.ToRaster(dest));
  box.Add(d.ToRaster({dest.x + destSize.x, dest.y + destSize.y}));
  switch (rop) {
    case kBlackness: return d.FillRaster({box}, nullptr, 0x000000);
    case kWhiteness: return d.FillRaster({box}, nullptr, 0xFFFFFF);
    case kDstInvert: return d.FillRaster({box}, nullptr, 0xFFFFFF, CAIRO_OPERATOR_DIFFERENCE);
    case kPatInvert: return d.FillRaster({box}, &d.s.brush, 0, CAIRO_OPERATOR_DIFFERENCE);
    default: return d.FillRaster({box}, &d.s.brush, 0);
  }
}

namespace {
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
  if (box.empty() || !d.Charge(d.VisibleArea(box))) return;
  cairo_t* cr = d.Context();
  if (d.exhausted() || !d.ApplyClip(cr)) return;
  cairo_pattern_t* p = vertical ? cairo_pattern_create_linear(0, ra.y, 0, rb.y)
                                : cairo_pattern_create_linear(ra.x, 0, rb.x, 0);
  AddStop(p, 0, from);
  AddStop(p, 1, to);
  cairo_set_source(cr, p);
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
  // Cairo shades a mesh patch over its whole extent, visible or not: a triangle far larger than
  // the picture is filled with its average colour instead.
  const double extent = (box.x1 - box.x0) * (box.y1 - box.y0);
  if (extent > 16.0 * d.width_ * d.height_ + 65536) {
    double sum[4] = {0, 0, 0, 0};
    for (uint32_t c : colours)
      for (int k = 0; k < 4; ++k) sum[k] += (c >> (8 * k)) & 0xFF;
    cairo_set_source_rgba(cr, sum[2] / 765, sum[1] / 765, sum[0] / 765, sum[3] / 765);
  } else {
    if (!d.Charge(extent)) return;
    cairo_pattern_t* mesh = cairo_pattern_create_mesh();
    cairo_mesh_pattern_begin_patch(mesh);
    cairo_mesh_pattern_move_to(mesh, r[0].x, r[0].y);
    cairo_mesh_pattern_line_to(mesh, r[1].x, r[1].y);
    cairo_mesh_pattern_line_to(mesh, r[2].x, r[2].y);
    for (unsigned i = 0; i < 4; ++i) {
      const uint32_t c = colours[i % 3];
      cairo_mesh_pattern_set_corner_color_rgba(mesh, i, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                                               (c & 0xFF) / 255.0, (c >> 24) / 255.0);
    }
    cairo_mesh_pattern_end_patch(mesh);
    cairo_set_source(cr, mesh);
    cairo_pattern_destroy(mesh);
  }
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
  const bool updateCp = (s.textAlign & kTaUpdateCp) != 0;
  const PointD start = updateCp ? s.current : reference;
  if (!Finite(start)) return;
  const Affine& m = d.Full();
  const PointD origin = d.ToRaster(start);
  // Sizes on the raster: the font height along the transformed y axis.
  const double yScale = std::hypot(m.c, m.d), xScale = std::hypot(m.a, m.b);
  const Font& font = s.font;
  double em = font.height < 0 ? -double(font.height) : font.height > 0 ? font.height / 1.16 : 0;
  double emPx = em > 0 ? em * yScale : 13;
  if (!std::isfinite(emPx) || emPx < 0.5) return;
  emPx = std::min(emPx, 4.0 * std::max(d.width_, d.height_) + 64);
  double emX = emPx;
  if (font.width > 0) emX = std::clamp(font.width * xScale * 2.0, emPx / 4, emPx * 4);
  const double angle = std::isfinite(font.escapement * 1.0) ? font.escapement / 10.0 * std::numbers::pi / 180 : 0;
  const PointD u{std::cos(angle), -std::sin(angle)};  // along the baseline on the raster
  const PointD v{std::sin(angle), std::cos(angle)};   // down

  if (!d.Charge(double(text.size()) * emPx * emPx + 64)) return;
  cairo_t* cr = d.Context();
  if (d.exhausted() || !d.ApplyClip(cr)) return;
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
  const bool pairs = (options & kEtoPdy) != 0;
  for (size_t i = 0; i < text.size(); ++i) {
    std::string g;
    AppendUtf8(g, text[i] == 0 ? U' ' : text[i]);
    PointD a{};
    const size_t k = pairs ? 2 * i : i;
    if (k < dx.size() && std::isfinite(dx[k])) {
      a.x = dx[k] * xScale;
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
  switch (s.textAlign & kTaHorizontalMask) {
    case kTaRight: x0 = -total; break;
    case kTaCenter: x0 = -total / 2; break;
    default: break;
  }
  double y0 = 0;
  switch (s.textAlign & kTaVerticalMask) {
    case kTaBaseline: y0 = 0; break;
    case kTaBottom: y0 = -fe.descent; break;
    default: y0 = fe.ascent; break;
  }
  auto at = [&](double along, double down) {
    return Clamp(PointD{origin.x + u.x * along + v.x * down, origin.y + u.y * along + v.y * down});
  };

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
    if (d.inPath) cairo_text_path(cr, glyphs[i].c_str());
    else cairo_show_text(cr, glyphs[i].c_str());
    along += advance[i].x;
    across += advance[i].y;
  }
  if (d.inPath) {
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
    cairo_new_path(cr);
  } else if ((font.underline || font.strikeOut) && total != 0) {
    const double thickness = std::max(1.0, emPx / 14);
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
    cairo_matrix_t inverse;
    cairo_matrix_init(&inverse, m.a, m.b, m.c, m.d, m.e, m.f);
    if (cairo_matrix_invert(&inverse) == CAIRO_STATUS_SUCCESS) {
      PointD end = at(x0 + total, 0);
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
  if (!d.surface_) {
    // Nothing was drawn: a transparent picture.
    auto blank = Image::Create(d.width_, d.height_, PixelLayout::kRgba, d.limits_);
    if (!blank) return blank;
    blank->metadata.resolutionX = blank->metadata.resolutionY = 96;
    return blank;
  }
  if (d.cr_) {
    cairo_destroy(d.cr_);
    d.cr_ = nullptr;
  }
  cairo_surface_flush(d.surface_.get());
  const uint8_t* data = cairo_image_surface_get_data(d.surface_.get());
  const int stride = cairo_image_surface_get_stride(d.surface_.get());
  bool opaque = true;
  for (uint32_t y = 0; y < d.height_ && opaque; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(stride) * y);
    for (uint32_t x = 0; x < d.width_; ++x)
      if ((row[x] >> 24) != 0xFF) {
        opaque = false;
        break;
      }
  }
  auto created = Image::Create(d.width_, d.height_, opaque ? PixelLayout::kRgb : PixelLayout::kRgba, d.limits_);
  if (!created) return created;
  Image image = std::move(created.value());
  for (uint32_t y = 0; y < d.height_; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(stride) * y);
    uint8_t* out = image.row(y);
    for (uint32_t x = 0; x < d.width_; ++x) {
      const uint32_t p = row[x], a = p >> 24;
      auto un = [a](uint32_t v) { return static_cast<uint8_t>(a == 0 ? 0 : std::min<uint32_t>(255, (v * 255 + a / 2) / a)); };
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
    char32_t cp = Le16(data + 2 * i);
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < units) {
      const char32_t low = Le16(data + 2 * i + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        out += 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        ++i;
        continue;
      }
    }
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
  for (size_t i = 0; i < length; ++i) out += Windows1252CodePoint(data[i]);
  return out;
}

Result<RasterSize> FitRaster(double width, double height, const Limits& limits) {
  if (!std::isfinite(width) || !std::isfinite(height) || width < 0.5 || height < 0.5)
    return Result<RasterSize>::Fail("metafile has no picture size");
  RasterSize r;
  const double maxSide = std::min<double>(limits.maxDimension, 32767);
  const double maxPixels = std::min<double>(double(limits.maxPixels), kMaxDrawnPixels);
  double scale = std::min(1.0, maxSide / std::max(width, height));
  const double pixels = width * height * scale * scale;
  if (pixels > maxPixels) scale *= std::sqrt(maxPixels / pixels);
  r.scale = scale;
  r.width = static_cast<uint32_t>(std::clamp(std::floor(width * scale + 0.5), 1.0, maxSide));
  r.height = static_cast<uint32_t>(std::clamp(std::floor(height * scale + 0.5), 1.0, maxSide));
  while (double(r.width) * r.height > maxPixels && (r.width > 1 || r.height > 1)) {
    if (r.width >= r.height) --r.width;
    else --r.height;
  }
  if (Status allowed = limits.Check(r.width, r.height, 4); !allowed) return allowed;
  return r;
}

}  // namespace braxel::imaging::metafile

// SPDX-License-Identifier: GPL-3.0-or-later
// The metafile drawing surface on Cairo: device-context state, mapping, shapes, paths,
// clipping and regions.
#include "imaging/codecs/metafile/gdi_canvas.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "imaging/codecs/metafile/gdi_canvas_impl.h"

namespace braxel::imaging::metafile {

// Composes so that first is applied before this. With x' = a x + c y + e and y' = b x + d y + f,
// take first as a shift of 5 in x and this as a scale by 2. The result has e = 2 * 5 = 10, so the
// origin maps to 5 and then to 10.
Affine Affine::After(const Affine& first) const {
  return {a * first.a + c * first.b,       b * first.a + d * first.b,       a * first.c + c * first.d,
          b * first.c + d * first.d,       a * first.e + c * first.f + e,   b * first.e + d * first.f + f};
}

bool Affine::Finite() const {
  return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) && std::isfinite(e) &&
         std::isfinite(f);
}

// All drawing state lives in Impl. The methods here only validate arguments and forward.
GdiCanvas::GdiCanvas(uint32_t width, uint32_t height, const Affine& deviceToRaster, PointD deviceUnitsPerMm,
                     const Limits& limits)
    : impl_(std::make_unique<Impl>(width, height, deviceToRaster, deviceUnitsPerMm, limits)) {}
GdiCanvas::~GdiCanvas() = default;

// --- State ------------------------------------------------------------------------------------

void GdiCanvas::SetMapMode(int mode) {
  DcState& s = impl_->s;
  // Out-of-range modes are ignored. Selecting the current mode again changes nothing, so its
  // extents are kept.
  if (mode < kMmText || mode > kMmAnisotropic || mode == s.mapMode) return;
  // On entering isotropic or anisotropic from another mode, the extents are seeded with the page
  // scale of that mode. For example, page.a 0.5 and page.d -0.5 give a viewport extent of {0.5,
  // -0.5}, so drawing looks the same until new extents are set.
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
  // A zero denominator leaves the extent unchanged instead of dividing by zero.
  if (xDenom == 0 || yDenom == 0) return;
  SetWindowExt({impl_->s.windowExt.x * xNum / xDenom, impl_->s.windowExt.y * yNum / yDenom});
}
void GdiCanvas::ScaleViewportExt(double xNum, double xDenom, double yNum, double yDenom) {
  if (xDenom == 0 || yDenom == 0) return;
  SetViewportExt({impl_->s.viewportExt.x * xNum / xDenom, impl_->s.viewportExt.y * yNum / yDenom});
}
void GdiCanvas::SetWorldTransform(const Affine& m) {
  // Non-finite or near-singular matrices (|det| below 1e-12) are ignored, and the previous world
  // transform stays.
  if (!m.Finite() || std::fabs(m.Determinant()) < 1e-12) return;
  impl_->s.world = m;
  impl_->Changed();
}
void GdiCanvas::ModifyWorldTransform(const Affine& m, int mode) {
  Affine& world = impl_->s.world;
  switch (mode) {
    // Mode 1 resets to identity. Mode 2 applies m before the current world, and mode 3 applies it
    // after. Mode 4 replaces the world, and any other mode is ignored. Modes 2 to 4 go through the
    // same finiteness and determinant check.
    case 1: world = Affine{}; impl_->Changed(); return;
    case 2: SetWorldTransform(world.After(m)); return;
    case 3: SetWorldTransform(m.After(world)); return;
    case 4: SetWorldTransform(m); return;
    default: return;
  }
}

// Only the low 24 bits are kept, so any top byte is dropped.
void GdiCanvas::SetTextColour(uint32_t c) { impl_->s.textColour = c & 0xFFFFFF; }
void GdiCanvas::SetBkColour(uint32_t c) { impl_->s.bkColour = c & 0xFFFFFF; }
void GdiCanvas::SetBkMode(int mode) {
  if (mode == kTransparent || mode == kOpaque) impl_->s.bkMode = mode;
}
void GdiCanvas::SetPolyFillMode(int mode) {
  if (mode == kAlternate || mode == kWinding) impl_->s.polyFillMode = mode;
}
void GdiCanvas::SetRop2(int rop) {
  // Only raster operations 1..16 are accepted. Others leave the current one in place.
  if (rop >= 1 && rop <= 16) impl_->s.rop2 = rop;
}
void GdiCanvas::SetStretchMode(int mode) { impl_->s.stretchMode = mode; }
void GdiCanvas::SetTextAlign(uint32_t align) { impl_->s.textAlign = align; }
void GdiCanvas::SetArcDirection(int direction) {
  if (direction == kAdCounterClockwise || direction == kAdClockwise) impl_->s.arcDirection = direction;
}
void GdiCanvas::SetMiterLimit(double limit) {
  // Limits below 1 or non-finite are ignored.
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
  // Saves beyond kMaxSavedStates are dropped, so the stack depth stops growing at that count.
  if (impl_->saved.size() < kMaxSavedStates) impl_->saved.push_back(impl_->s);
}

void GdiCanvas::RestoreDc(int level) {
  auto& saved = impl_->saved;
  if (saved.empty() || level == 0) return;
  // Level n (positive) is the state saved n-th; -n goes back n saves.
  const int64_t keep = level < 0 ? static_cast<int64_t>(saved.size()) + level : int64_t{level} - 1;
  if (keep < 0 || keep >= static_cast<int64_t>(saved.size())) return;
  impl_->s = std::move(saved[static_cast<size_t>(keep)]);
  // The restored entry and every later one are removed.
  saved.resize(static_cast<size_t>(keep));
  impl_->Changed();
}

// --- Shapes -----------------------------------------------------------------------------------

void GdiCanvas::MoveTo(PointD p) {
  if (!Finite(p)) return;
  impl_->s.current = p;
  // Recorded path points are converted to raster at once, so later mapping changes do not move
  // them.
  if (impl_->inPath) impl_->path.push_back({Segment::kMove, {impl_->ToRaster(p)}});
}

void GdiCanvas::LineTo(PointD p) {
  if (!Finite(p) || !impl_->Usable()) return;
  Path path;
  // The stroke path is built from the current point before the mode check. Only the non-path
  // branch draws it.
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
  // The drawn line starts at the current point, ahead of the given points.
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
  // Leftover points that do not make a full group of three are ignored. For example, eight points
  // read from index 1 give curves at 1 and 4, and point 7 is dropped.
  for (size_t i = from; i + 2 < points.size(); i += 3)
    path.push_back({Segment::kCurve,
                    {impl->ToRaster(points[i]), impl->ToRaster(points[i + 1]), impl->ToRaster(points[i + 2])}});
}
bool AllFinite(const std::vector<PointD>& points) { return std::all_of(points.begin(), points.end(), Finite); }
}  // namespace

void GdiCanvas::PolyBezier(const std::vector<PointD>& points) {
  if (points.size() < 4 || !AllFinite(points) || !impl_->Usable()) return;
  // The first point is only the start. At least one full curve of three more points is required.
  Path path{{Segment::kMove, {impl_->ToRaster(points[0])}}};
  AddBeziers(impl_.get(), path, points, 1);
  impl_->Emit(std::move(path), false, true);
}

void GdiCanvas::PolyBezierTo(const std::vector<PointD>& points) {
  if (points.size() < 3 || !AllFinite(points) || !impl_->Usable()) return;
  Path path;
  impl_->EnsureFigure();
  // Outside path recording the curves start from the current point. Inside it they continue the
  // recorded figure.
  if (!impl_->inPath) path.push_back({Segment::kMove, {impl_->ToRaster(impl_->s.current)}});
  AddBeziers(impl_.get(), path, points, 0);
  // The current point becomes the end of the last complete curve. Seven points give index
  // (7/3)*3-1 = 5, and point 6 is ignored.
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
    // A non-finite point abandons the whole call, so nothing is drawn and the current point stays
    // as it was.
    if (!Finite(points[i])) return;
    // The low bit is the close flag. Type 6 moves, 2 draws a line, and 4 starts a curve that uses
    // the next two points.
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
    // The current point and the close flag come from the last point consumed, which for a curve is
    // its third point.
    current = points[i];
    if (types[i] & 1) path.push_back({Segment::kClose, {}});
  }
  impl_->s.current = current;
  impl_->Emit(std::move(path), false, true);
}

void GdiCanvas::Rectangle(PointD a, PointD b) {
  if (!Finite(a) || !Finite(b) || !impl_->Usable()) return;
  Path path;
  // The four corners are listed in order, so the figure closes back to a.
  impl_->AddPolyline(path, {a, {b.x, a.y}, b, {a.x, b.y}}, true);
  impl_->Emit(std::move(path), true, true);
}

void GdiCanvas::RoundRect(PointD a, PointD b, PointD corner) {
  if (!Finite(a) || !Finite(b) || !Finite(corner) || !impl_->Usable()) return;
  const double l = std::min(a.x, b.x), r = std::max(a.x, b.x), t = std::min(a.y, b.y), bo = std::max(a.y, b.y);
  // Each radius is half the corner size, capped at half the box. For example, a 100 x 40 box with
  // a 60 x 60 corner gives rx 30 and ry 20.
  const double rx = std::min(std::fabs(corner.x) / 2, (r - l) / 2), ry = std::min(std::fabs(corner.y) / 2, (bo - t) / 2);
  // A zero radius on either axis falls back to a plain rectangle.
  if (!(rx > 0 && ry > 0)) return Rectangle(a, b);
  const double pi = std::numbers::pi;
  Path path;
  // Four quarter arcs go around from the top edge's right end, clockwise in y-down space. The
  // first arc starts the figure, and each later one is joined to it by a line.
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
  // Coordinates so large that the radius product overflows draw nothing.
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
  // A pie starts at the centre, so closing runs back through it. A chord closes straight between
  // the arc ends.
  if (kind == ArcKind::kPie) path.push_back({Segment::kMove, {impl_->ToRaster(g->centre)}});
  if (kind == ArcKind::kArcTo) {
    impl_->EnsureFigure();
    if (!impl_->inPath) path.push_back({Segment::kMove, {impl_->ToRaster(impl_->s.current)}});
  }
  // Joining draws a line from the previous point to the arc's start.
  const bool join = kind == ArcKind::kPie || kind == ArcKind::kArcTo;
  impl_->AddArc(path, g->centre, g->rx, g->ry, g->t0, g->sweep, join);
  if (kind == ArcKind::kArcTo) {
    const double t1 = g->t0 + g->sweep;
    // ArcTo moves the current point to the arc's end, computed from the end angle.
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
  // The sweep is limited to ten turns either way.
  sweepDegrees = std::clamp(sweepDegrees, -3600.0, 3600.0);
  const double toRad = std::numbers::pi / 180;
  // Angles count counter-clockwise with y up: negate for the y-down logical space.
  Path path;
  impl_->EnsureFigure();
  if (!impl_->inPath) path.push_back({Segment::kMove, {impl_->ToRaster(impl_->s.current)}});
  // A sweep under 1e-9 degrees adds no arc, but the current point still moves.
  if (std::fabs(sweepDegrees) > 1e-9)
    impl_->AddArc(path, centre, radius, radius, -startDegrees * toRad, -sweepDegrees * toRad, true);
  // For a start of 90 and a sweep of 90, t1 is -pi, so the current point becomes the centre moved
  // left by the radius.
  const double t1 = -(startDegrees + sweepDegrees) * toRad;
  impl_->s.current = {centre.x + radius * std::cos(t1), centre.y + radius * std::sin(t1)};
  impl_->Emit(std::move(path), false, true);
}

void GdiCanvas::SetPixel(PointD p, uint32_t colour) {
  if (!Finite(p) || !impl_->Usable()) return;
  const PointD r = impl_->ToRaster(p);
  Box box;
  // Covers the single raster pixel that holds the mapped point: (3.7, 2.2) fills the square from
  // 3,2 to 4,3.
  box.Add({std::floor(r.x), std::floor(r.y)});
  box.Add({std::floor(r.x) + 1, std::floor(r.y) + 1});
  impl_->FillRaster({box}, nullptr, colour);
}

// --- Paths ------------------------------------------------------------------------------------

void GdiCanvas::BeginPath() {
  impl_->inPath = true;
  // Starting a path discards any earlier path and its widened mark.
  impl_->path.clear();
  impl_->pathWidened = false;
}
void GdiCanvas::EndPath() { impl_->inPath = false; }
void GdiCanvas::CloseFigure() {
  // A close is added only when something has been recorded.
  if (impl_->inPath && !impl_->path.empty()) impl_->path.push_back({Segment::kClose, {}});
}
void GdiCanvas::AbortPath() {
  impl_->inPath = false;
  impl_->path.clear();
}
void GdiCanvas::WidenPath() {
  // Widening only marks the finished path. FillPath then strokes its outline with the pen instead
  // of filling its area.
  if (!impl_->inPath) impl_->pathWidened = true;
}

namespace {
// Closes the open figures of a path for filling (as filling does implicitly).
Path ClosedForFill(const Path& path) {
  // A close is inserted before each move that follows an open figure, and one is added at the end.
  // For example, Move, Line, Move, Line becomes Move, Line, Close, Move, Line, Close.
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
  // Nothing happens while a path is still recorded. Each call consumes the path, so a second call
  // draws nothing.
  if (impl_->inPath) return;
  Path path = std::move(impl_->path);
  impl_->path.clear();
  if (impl_->pathWidened) {
    // A widened path is the outline of the pen's stroke: fill that with the brush.
    Pen pen = impl_->s.pen;
    // Only the dash style bits are forced to solid, and the pen's other bits are kept. The brush
    // colour is used, and a null brush draws nothing.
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
  // The fill is drawn first, so the outline lies on top of it.
  impl_->Draw(ClosedForFill(path), &impl_->s.brush, nullptr);
  impl_->Draw(path, nullptr, &impl_->s.pen);
}

// --- Clipping and regions ---------------------------------------------------------------------

void GdiCanvas::SelectClipPath(int mode) {
  if (impl_->inPath) return;
  Path path = ClosedForFill(impl_->path);
  impl_->path.clear();
  DcState& s = impl_->s;
  // The clip state is shared and immutable. It is copied before any edit, so saved states that
  // hold the same pointer keep their clip.
  ClipState clip = s.clip ? s.clip->Copy() : ClipState{};
  switch (mode) {
    case kRgnCopy:
      clip = ClipState{};
      [[fallthrough]];
    // Copy clears the clip first and then falls through to intersect. The second field records
    // whether the current fill mode is anything other than winding.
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
// Combines rectangles into the clip. Unknown modes leave the clip untouched.
void CombineRegion(DcState& s, int mode, RegionPtr rgn, uint32_t width, uint32_t height) {
  ClipState clip = s.clip ? s.clip->Copy() : ClipState{};
  const bool unclipped = !clip.region && clip.paths.empty();
  auto base = [&]() {
    // Intersect, exclusive-or and difference act on the whole raster when no region exists yet.
    // For example, a difference with no clip leaves the full canvas minus the rectangles.
    if (!clip.region) clip.region = MakeRegion({RectI{0, 0, int32_t(width), int32_t(height)}});
    return clip.region.get();
  };
  switch (mode) {
    // Copy replaces the whole clip, including any clip paths.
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
  // The offset is mapped as a vector, without translation. The region moves by rounded, clamped
  // whole pixels, while clip path points move exactly and are clamped one by one.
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
  // A reset removes the clip only in copy mode. Any other reset changes nothing.
  if (reset) {
    if (mode == kRgnCopy) s.clip.reset();
    return;
  }
  // Rectangles in device units do not depend on the logical mapping, so they need no Usable check.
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
  // Frame thickness is mapped to raster units and kept between 1 and kMaxCoordinate.
  const double tx = std::clamp(std::fabs(t.x), 1.0, kMaxCoordinate), ty = std::clamp(std::fabs(t.y), 1.0, kMaxCoordinate);
  std::vector<Box> frames;
  for (const Box& b : RegionBoxes(impl_.get(), rects)) {
    // Four bands are added (top, bottom, left, right), each kept inside its box. For a box 6 high
    // with ty 2, the top band spans y 0..2 and the bottom band 4..6.
    frames.push_back({b.x0, b.y0, b.x1, std::min(b.y1, b.y0 + ty)});
    frames.push_back({b.x0, std::max(b.y0, b.y1 - ty), b.x1, b.y1});
    frames.push_back({b.x0, b.y0, std::min(b.x1, b.x0 + tx), b.y1});
    frames.push_back({std::max(b.x0, b.x1 - tx), b.y0, b.x1, b.y1});
  }
  impl_->FillRaster(frames, &brush, 0);
}

void GdiCanvas::InvertRegion(const std::vector<RectI>& rects) {
  if (!impl_->Usable()) return;
  // White drawn with Cairo's difference operator turns each opaque channel value v into 255 - v.
  impl_->FillRaster(RegionBoxes(impl_.get(), rects), nullptr, 0xFFFFFF, CAIRO_OPERATOR_DIFFERENCE);
}

}  // namespace braxel::imaging::metafile

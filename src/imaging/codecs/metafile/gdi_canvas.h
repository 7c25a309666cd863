// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing surface both metafile players draw on: a graphics device context (pens, brushes,
// fonts, mapping modes, world transform, paths, clipping, saved states) that renders onto a
// Cairo image surface. Coordinates handed in are logical; the canvas maps them through the world
// transform, the mapping mode and the device-to-raster placement given at construction.
//
// Everything here is fed from untrusted files: non-finite numbers are dropped, coordinates are
// clamped to what Cairo can hold, and the drawing work is metered so that a small file cannot
// keep the reader busy for long (Finish() then fails).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "imaging/core/image.h"
#include "imaging/core/limits.h"
#include "platform/result.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace braxel::imaging::metafile {

// Constants of the graphics device interface the records use.
namespace gdi {
inline constexpr int kMmText = 1, kMmLoMetric = 2, kMmHiMetric = 3, kMmLoEnglish = 4, kMmHiEnglish = 5,
                     kMmTwips = 6, kMmIsotropic = 7, kMmAnisotropic = 8;
inline constexpr int kTransparent = 1, kOpaque = 2;
inline constexpr int kAlternate = 1, kWinding = 2;
inline constexpr int kAdCounterClockwise = 1, kAdClockwise = 2;
inline constexpr int kRgnAnd = 1, kRgnOr = 2, kRgnXor = 3, kRgnDiff = 4, kRgnCopy = 5;
inline constexpr int kR2Black = 1, kR2Not = 6, kR2XorPen = 7, kR2MaskPen = 9, kR2Nop = 11, kR2CopyPen = 13,
                     kR2MergePen = 15, kR2White = 16;
inline constexpr int kStretchHalftone = 4;
// Pen styles: the style, end cap and join fields and the geometric flag.
inline constexpr uint32_t kPsSolid = 0, kPsDash = 1, kPsDot = 2, kPsDashDot = 3, kPsDashDotDot = 4, kPsNull = 5,
                          kPsInsideFrame = 6, kPsUserStyle = 7, kPsAlternate = 8, kPsStyleMask = 0xF;
inline constexpr uint32_t kPsEndcapSquare = 0x100, kPsEndcapFlat = 0x200, kPsEndcapMask = 0xF00;
inline constexpr uint32_t kPsJoinBevel = 0x1000, kPsJoinMiter = 0x2000, kPsJoinMask = 0xF000;
inline constexpr uint32_t kPsGeometric = 0x10000;
// Brush styles and hatches.
inline constexpr uint32_t kBsSolid = 0, kBsNull = 1, kBsHatched = 2, kBsPattern = 3, kBsDibPattern = 5,
                          kBsDibPatternPt = 6;
inline constexpr uint32_t kHsHorizontal = 0, kHsVertical = 1, kHsFDiagonal = 2, kHsBDiagonal = 3, kHsCross = 4,
                          kHsDiagCross = 5;
// Text alignment.
inline constexpr uint32_t kTaUpdateCp = 1, kTaRight = 2, kTaCenter = 6, kTaHorizontalMask = 6, kTaBottom = 8,
                          kTaBaseline = 24, kTaVerticalMask = 24;
// Text output options.
inline constexpr uint32_t kEtoOpaque = 2, kEtoClipped = 4, kEtoPdy = 0x2000;
// Ternary raster operations of the bitmap records.
inline constexpr uint32_t kSrcCopy = 0x00CC0020, kSrcPaint = 0x00EE0086, kSrcAnd = 0x008800C6,
                          kSrcInvert = 0x00660046, kSrcErase = 0x00440328, kNotSrcCopy = 0x00330008,
                          kMergePaint = 0x00BB0226, kPatCopy = 0x00F00021, kPatInvert = 0x005A0049,
                          kDstInvert = 0x00550009, kBlackness = 0x00000042, kWhiteness = 0x00FF0062,
                          kDstCopy = 0x00AA0029;
}  // namespace gdi

struct PointD {
  double x = 0, y = 0;
};

// x' = a x + c y + e, y' = b x + d y + f (Cairo's order).
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  PointD Apply(PointD p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
  PointD ApplyVector(PointD v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  // This transform applied after `first`.
  Affine After(const Affine& first) const;
  double Determinant() const { return a * d - b * c; }
  bool Finite() const;
};

// Integer rectangle, right and bottom exclusive.
struct RectI {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// Colours are COLORREF values: 0x00BBGGRR.
struct Pen {
  uint32_t style = gdi::kPsSolid;
  double width = 0;  // logical units; 0 is one pixel
  uint32_t colour = 0;
  std::vector<double> userDashes;  // kPsUserStyle: dash and gap lengths in logical units
};

struct Brush {
  uint32_t style = gdi::kBsSolid;
  uint32_t colour = 0xFFFFFF;
  uint32_t hatch = 0;
  std::shared_ptr<const Image> pattern;  // kBsDibPattern / kBsPattern
};

inline Pen MakePen(uint32_t style, double width, uint32_t colour) {
  Pen pen;
  pen.style = style, pen.width = width, pen.colour = colour;
  return pen;
}
inline Brush MakeBrush(uint32_t style, uint32_t colour, uint32_t hatch = 0) {
  Brush brush;
  brush.style = style, brush.colour = colour, brush.hatch = hatch;
  return brush;
}

struct Font {
  int32_t height = 0;  // < 0: character height, > 0: cell height, 0: default; logical units
  int32_t width = 0;
  int32_t escapement = 0;  // tenths of a degree, counter-clockwise
  int32_t weight = 400;
  bool italic = false, underline = false, strikeOut = false;
  std::string face;
};

class GdiCanvas {
 public:
  // A raster of width x height pixels. `deviceToRaster` places device units on the raster;
  // `deviceUnitsPerMm` gives the size of a device unit for the metric mapping modes.
  GdiCanvas(uint32_t width, uint32_t height, const Affine& deviceToRaster, PointD deviceUnitsPerMm,
            const Limits& limits);
  ~GdiCanvas();
  GdiCanvas(const GdiCanvas&) = delete;
  GdiCanvas& operator=(const GdiCanvas&) = delete;

  // --- State -----------------------------------------------------------------------------
  void SetMapMode(int mode);
  void SetWindowOrg(PointD p);
  void SetWindowExt(PointD e);
  void SetViewportOrg(PointD p);
  void SetViewportExt(PointD e);
  void OffsetWindowOrg(PointD d);
  void OffsetViewportOrg(PointD d);
  void ScaleWindowExt(double xNum, double xDenom, double yNum, double yDenom);
  void ScaleViewportExt(double xNum, double xDenom, double yNum, double yDenom);
  void SetWorldTransform(const Affine& m);
  // 1 identity, 2 multiply before the current transform, 3 after it, 4 set.
  void ModifyWorldTransform(const Affine& m, int mode);

  void SetTextColour(uint32_t c);
  void SetBkColour(uint32_t c);
  void SetBkMode(int mode);
  void SetPolyFillMode(int mode);
  void SetRop2(int rop);
  void SetStretchMode(int mode);
  void SetTextAlign(uint32_t align);
  void SetArcDirection(int direction);
  void SetMiterLimit(double limit);
  void SelectPen(const Pen& pen);
  void SelectBrush(const Brush& brush);
  void SelectFont(const Font& font);
  const Brush& brush() const;
  // Counts work done for the drawing (such as decoding a bitmap) against its budget; false once
  // the budget is spent, after which nothing more is drawn and Finish() fails.
  bool Spend(double work);
  bool exhausted() const;
  // The picture's physical size, when the file gives it (for the resolution of a picture that
  // is one bitmap).
  void SetPictureInches(PointD inches);
  void SaveDc();
  // Negative: that many levels back; positive: the level of that number.
  void RestoreDc(int level);

  // --- Shapes (logical coordinates) -----------------------------------------------------
  void MoveTo(PointD p);
  void LineTo(PointD p);
  void Polyline(const std::vector<PointD>& points);
  void PolylineTo(const std::vector<PointD>& points);
  void PolyBezier(const std::vector<PointD>& points);
  void PolyBezierTo(const std::vector<PointD>& points);
  void PolyPolyline(const std::vector<std::vector<PointD>>& lines);
  void PolyPolygon(const std::vector<std::vector<PointD>>& polygons);
  // Points with PT_* types (1 close figure, 2 line to, 4 bezier to, 6 move to).
  void PolyDraw(const std::vector<PointD>& points, const std::vector<uint8_t>& types);
  void Rectangle(PointD a, PointD b);
  void RoundRect(PointD a, PointD b, PointD corner);
  void Ellipse(PointD a, PointD b);
  enum class ArcKind { kArc, kArcTo, kChord, kPie };
  void Arc(ArcKind kind, PointD boxA, PointD boxB, PointD start, PointD end);
  void AngleArc(PointD centre, double radius, double startDegrees, double sweepDegrees);
  void SetPixel(PointD p, uint32_t colour);

  // --- Paths ------------------------------------------------------------------------------
  void BeginPath();
  void EndPath();
  void CloseFigure();
  void AbortPath();
  void FillPath();
  void StrokePath();
  void StrokeAndFillPath();
  void WidenPath();
  void SelectClipPath(int mode);

  // --- Clipping and regions ---------------------------------------------------------------
  void IntersectClipRect(PointD a, PointD b);
  void ExcludeClipRect(PointD a, PointD b);
  void OffsetClipRegion(PointD d);
  // Combines the clip with rectangles in device units (logical units with `logicalUnits`);
  // kRgnCopy with no rectangles given (`reset`) removes the clip.
  void SelectClipRegion(int mode, const std::vector<RectI>& rects, bool reset, bool logicalUnits = false);
  // Region rectangles in logical units.
  void FillRegion(const std::vector<RectI>& rects, const Brush& brush);
  void FrameRegion(const std::vector<RectI>& rects, const Brush& brush, PointD stroke);
  void InvertRegion(const std::vector<RectI>& rects);

  // --- Bitmaps ----------------------------------------------------------------------------
  // Draws the part (sx, sy, sw, sh) of `bitmap` into the logical rectangle at `dest` of size
  // `destSize` with a ternary raster operation.
  void DrawBitmap(Image bitmap, double sx, double sy, double sw, double sh, PointD dest, PointD destSize,
                  uint32_t rop);
  // A raster operation without a source bitmap (pattern and destination only).
  void PatternBlt(PointD dest, PointD destSize, uint32_t rop);
  // Fills a rectangle with a horizontal (or vertical) gradient between two RGBA colours, or a
  // triangle with three colours (0xAARRGGBB).
  void GradientRect(PointD a, PointD b, uint32_t from, uint32_t to, bool vertical);
  void GradientTriangle(const PointD (&p)[3], const uint32_t (&colours)[3]);

  // --- Text -------------------------------------------------------------------------------
  // Draws `text` (one code point per element) at `reference`, or at the current position when
  // the alignment says so. `dx` holds the advance of each character in logical units (pairs
  // of x, y advances with kEtoPdy) or is empty. `rect` is the opaque or clip rectangle.
  void TextOut(PointD reference, const std::u32string& text, const std::vector<double>& dx, uint32_t options,
               const std::optional<std::pair<PointD, PointD>>& rect);

  // The drawn picture: RGBA, or RGB when every pixel is opaque. When the whole picture is one
  // bitmap copied onto the full raster, that bitmap as it was stored (its own size, layout and
  // palette), with the resolution that gives it the picture's size. Fails when the drawing was
  // cut short for exceeding its work budget.
  Result<Image> Finish();

  class Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// Code points of UTF-16LE text (unpaired surrogates become U+FFFD).
std::u32string FromUtf16(const uint8_t* data, size_t units);
// UTF-8 of code points (invalid ones become U+FFFD).
std::string ToUtf8(const std::u32string& text);
// Code points of Windows-1252 text.
std::u32string FromWindows1252(const uint8_t* data, size_t length);

// The raster for a picture of `width` x `height` pixels (at 96 dpi), reduced when the limits,
// Cairo's own or 64 megapixels (a drawing has no pixel size of its own) do not allow it.
// `scale` is the reduction (1 when none).
struct RasterSize {
  uint32_t width = 0, height = 0;
  double scale = 1;
};
Result<RasterSize> FitRaster(double width, double height, const Limits& limits);

}  // namespace braxel::imaging::metafile

// SPDX-License-Identifier: GPL-3.0-or-later
// EMF player: checks the header and every record's size against the file, keeps the object
// table, and hands each record's drawing to the canvas. EMF+ records live in comment records,
// which are skipped: the ordinary records that follow them draw the same picture.
#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "imaging/codecs/emf/emf.h"
#include "imaging/codecs/emf/emf_format.h"
#include "imaging/codecs/metafile/gdi_canvas.h"
#include "imaging/codecs/metafile/metafile_dib.h"
#include "imaging/codecs/metafile/record_bytes.h"

namespace braxel::imaging {
namespace {

using namespace emf;
using namespace metafile;
using R = Result<Image>;

// Handles with the top bit set name stock objects. The remaining bits index StockObject; for
// example, 0x80000007 selects the black pen of case 7.
constexpr uint32_t kStockFlag = 0x80000000u;
// kEtoNoRect means a text record carries no clipping rectangle. kEtoSmallChars means the
// characters of a small-text record are single bytes instead of UTF-16.
constexpr uint32_t kEtoNoRect = 0x100, kEtoSmallChars = 0x200;

using Object = std::variant<std::monostate, Pen, Brush, Font>;

// Holds the header fields that loading needs. unitsPerMm is device pixels per millimetre and
// defaults to 96 dpi, about 3.78 per mm, when the header's device sizes are unusable.
struct Header {
  RectI bounds, frame;  // bounds inclusive, device units; frame inclusive, 0.01 mm
  // size is the header record's length, which is where the first drawing record starts. bytes is
  // the length of the part of the file that is played.
  uint32_t size = 0;
  uint64_t bytes = 0;
  PointD unitsPerMm{96 / 25.4, 96 / 25.4};
};

// Reads four consecutive signed 32-bit values as left, top, right, bottom.
RectI ReadRect(const RecordBytes& r, size_t at) { return {r.I32(at), r.I32(at + 4), r.I32(at + 8), r.I32(at + 12)}; }

// Validates the header record and derives the device resolution. Only the type, signature, header
// size and declared byte count can make it fail; bad resolution fields fall back to 96 dpi.
Result<Header> ParseHeader(Bytes file) {
  using HR = Result<Header>;
  if (file.size() < kMinHeaderSize) return HR::Fail("EMF file is truncated (no header)");
  const RecordBytes r(file);
  if (r.U32(0) != kHeader || r.U32(kOffSignature) != kSignature) return HR::Fail("not an EMF file");
  Header h;
  h.size = r.U32(4);
  // The header must be at least the minimum size and must fit in the file, because records are
  // read starting at h.size.
  if (h.size < kMinHeaderSize || h.size > file.size()) return HR::Fail("EMF header has an invalid size");
  h.bounds = ReadRect(r, kOffBounds);
  h.frame = ReadRect(r, kOffFrame);
  h.bytes = r.U32(kOffBytes);
  if (h.bytes > file.size()) return HR::Fail("EMF file is truncated");
  // A declared length shorter than the header, such as 0, is replaced by the file size, so the
  // whole file is played.
  if (h.bytes < h.size) h.bytes = file.size();
  // The reference device's pixel size, in micrometres when the header has them.
  const double cx = r.I32(kOffDevice), cy = r.I32(kOffDevice + 4);
  // Device pixels divided by millimetres gives pixels per mm. For example, 1920 pixels over 508 mm
  // is 3.78 per mm, which is 96 dpi.
  double mmX = r.I32(kOffMillimetres), mmY = r.I32(kOffMillimetres + 4);
  if (h.size >= kHeaderSizeWithMicrometres && r.I32(kOffMicrometres) > 0 && r.I32(kOffMicrometres + 4) > 0) {
    mmX = r.I32(kOffMicrometres) / 1000.0;
    mmY = r.I32(kOffMicrometres + 4) / 1000.0;
  }
  const double px = cx / mmX, py = cy / mmY;
  // Between 1 and 100000 dots per inch; anything else is a broken header: assume 96.
  auto usable = [](double perMm) { return std::isfinite(perMm) && perMm > 1 / 25.4 && perMm < 100000 / 25.4; };
  // Every value must be positive and both ratios usable, otherwise the 96-dpi default stays.
  if (cx > 0 && cy > 0 && mmX > 0 && mmY > 0 && usable(px) && usable(py)) h.unitsPerMm = {px, py};
  return h;
}

// A region's rectangles (RGNDATA: a 32-byte header, then the rectangles).
std::optional<std::vector<RectI>> ReadRegion(const RecordBytes& r, size_t at, uint32_t size) {
  // The rectangle count is at offset 8 of the 32-byte region header. The rectangles must fit in
  // the record and within the declared region size; otherwise nullopt is returned, which callers
  // report as a truncated record.
  if (!r.Has(at, size) || size < 32) return std::nullopt;
  const uint32_t count = r.U32(at + 8);
  // The product is taken in 64 bits so that a huge count cannot wrap past the check.
  if (!r.Has(at + 32, count, 16) || uint64_t{count} * 16 > size - 32) return std::nullopt;
  std::vector<RectI> rects;
  rects.reserve(count);
  for (uint32_t i = 0; i < count; ++i) rects.push_back(ReadRect(r, at + 32 + size_t{i} * 16));
  return rects;
}

// Reads the LOGFONTW fields that are used: height, width and escapement at 0 to 8, weight at 16
// (skipping orientation at 12), the italic, underline and strike-out bytes at 20 to 22, and a
// 32-unit UTF-16 face name at 28.
Font ReadLogFont(const RecordBytes& r, size_t at) {
  Font f;
  f.height = r.I32(at);
  f.width = r.I32(at + 4);
  f.escapement = r.I32(at + 8);
  f.weight = r.I32(at + 16);
  f.italic = r.U8(at + 20) != 0;
  f.underline = r.U8(at + 21) != 0;
  f.strikeOut = r.U8(at + 22) != 0;
  std::u32string face = FromUtf16(r.bytes().data() + at + 28, 32);
  // Cuts the name at its first NUL. find returns npos when there is none, and std::min then keeps
  // the full length.
  face.resize(std::min(face.size(), face.find(U'\0')));
  f.face = ToUtf8(face);
  return f;
}

// Builds a stock object from its index. Indices without a case give monostate, which Select and
// BrushAt treat as nothing to use.
Object StockObject(uint32_t index) {
  switch (index) {
    case 0: return MakeBrush(gdi::kBsSolid, 0xFFFFFF);
    case 1: return MakeBrush(gdi::kBsSolid, 0xC0C0C0);
    case 2: return MakeBrush(gdi::kBsSolid, 0x808080);
    case 3: return MakeBrush(gdi::kBsSolid, 0x404040);
    case 4: return MakeBrush(gdi::kBsSolid, 0x000000);
    case 5: return MakeBrush(gdi::kBsNull, 0);
    case 6: return MakePen(gdi::kPsSolid, 0, 0xFFFFFF);
    case 7: return MakePen(gdi::kPsSolid, 0, 0x000000);
    case 8: return MakePen(gdi::kPsNull, 0, 0);
    case 18: return MakeBrush(gdi::kBsSolid, 0xFFFFFF);
    case 19: return MakePen(gdi::kPsSolid, 0, 0x000000);
    case 10: case 11: case 16: {
      Font f;
      f.face = "monospace";
      return f;
    }
    case 12: case 13: case 14: case 17: return Font{};
    default: return std::monostate{};
  }
}

// Plays records one at a time, in file order, onto the canvas. Its only state is the object table
// keyed by handle, so pens, brushes and fonts created by earlier records can be selected or used
// by later ones. Drawing state such as transforms and the current selection lives in the canvas.
class Player {
 public:
  Player(GdiCanvas& canvas, const Limits& limits) : canvas_(canvas), limits_(limits) {}

  Status Play(uint32_t type, const RecordBytes& r);

 private:
  Status Truncated(uint32_t type) const {
    return Status::Fail("EMF record of type " + std::to_string(type) + " is too short for its contents");
  }
  PointD Point(const RecordBytes& r, size_t at) const { return {double(r.I32(at)), double(r.I32(at + 4))}; }

  // Points of a poly record: 32-bit POINTL or 16-bit POINTS.
  bool ReadPoints(const RecordBytes& r, size_t at, uint32_t count, bool small, std::vector<PointD>& out) const {
    // Checks that count points of 4 bytes (two 16-bit values) or 8 bytes (two 32-bit values) fit
    // at offset at before reading any of them.
    if (!r.Has(at, count, small ? 4 : 8)) return false;
    out.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
      const size_t p = at + size_t{i} * (small ? 4 : 8);
      out[i] = small ? PointD{double(r.I16(p)), double(r.I16(p + 2))} : Point(r, p);
    }
    return true;
  }

  Status Poly(uint32_t type, const RecordBytes& r, bool small);
  Status PolyPoly(uint32_t type, const RecordBytes& r, bool small);
  Status Bitmap(uint32_t type, const RecordBytes& r);
  Status Text(const RecordBytes& r, size_t emrText, bool wide);
  Status SmallText(const RecordBytes& r);
  Status Gradient(const RecordBytes& r);
  Result<std::optional<Image>> ReadBitmap(const RecordBytes& r, size_t offBmi, size_t offBits);
  void Select(uint32_t index);
  Brush BrushAt(uint32_t index) const;

  GdiCanvas& canvas_;
  const Limits& limits_;
  std::unordered_map<uint32_t, Object> objects_;
};

// The record holds type, size and a 16-byte bounds rectangle, then the point count at 24 and the
// points at 28. Any type outside the switch draws nothing.
Status Player::Poly(uint32_t type, const RecordBytes& r, bool small) {
  if (r.size() < 28) return Truncated(type);
  std::vector<PointD> points;
  if (!ReadPoints(r, 28, r.U32(24), small, points)) return Truncated(type);
  switch (type) {
    case kPolyBezier: case kPolyBezier16: canvas_.PolyBezier(points); break;
    // A single polygon is drawn as a poly-polygon with one shape.
    case kPolygon: case kPolygon16: canvas_.PolyPolygon({points}); break;
    case kPolyline: case kPolyline16: canvas_.Polyline(points); break;
    case kPolyBezierTo: case kPolyBezierTo16: canvas_.PolyBezierTo(points); break;
    case kPolylineTo: case kPolylineTo16: canvas_.PolylineTo(points); break;
    default: break;
  }
  return Status::Ok();
}

// Layout: polygon count at 24, total point count at 28, one 32-bit count per polygon from 32, then
// the points. Each shape takes the next count points. Counts that add up to more than the total
// fail the load; leftover points are ignored.
Status Player::PolyPoly(uint32_t type, const RecordBytes& r, bool small) {
  if (r.size() < 32) return Truncated(type);
  const uint32_t polys = r.U32(24), total = r.U32(28);
  if (!r.Has(32, polys, 4)) return Truncated(type);
  std::vector<PointD> points;
  if (!ReadPoints(r, 32 + size_t{polys} * 4, total, small, points)) return Truncated(type);
  std::vector<std::vector<PointD>> shapes;
  size_t used = 0;
  for (uint32_t i = 0; i < polys; ++i) {
    const uint32_t count = r.U32(32 + size_t{i} * 4);
    // points.size() - used cannot underflow, because used only grows by counts that passed this
    // check.
    if (count > points.size() - used) return Status::Fail("EMF poly-polygon counts exceed its points");
    shapes.emplace_back(points.begin() + used, points.begin() + used + count);
    used += count;
  }
  if (type == kPolyPolygon || type == kPolyPolygon16) canvas_.PolyPolygon(shapes);
  else canvas_.PolyPolyline(shapes);
  return Status::Ok();
}

// The offset and size pairs at offBmi and offBits are relative to the record's start. A zero
// header size means the record has no bitmap and gives an empty optional. So does a bitmap the
// canvas's pixel budget refuses, so such a bitmap is dropped without an error.
Result<std::optional<Image>> Player::ReadBitmap(const RecordBytes& r, size_t offBmi, size_t offBits) {
  using BR = Result<std::optional<Image>>;
  const uint32_t bmiAt = r.U32(offBmi), bmiSize = r.U32(offBmi + 4), bitsAt = r.U32(offBits),
                 bitsSize = r.U32(offBits + 4);
  if (bmiSize == 0) return std::optional<Image>();
  if (!r.Has(bmiAt, bmiSize) || !r.Has(bitsAt, bitsSize)) return BR::Fail("EMF bitmap lies outside its record");
  auto image = DecodeDib(r.Slice(bmiAt, bmiSize), r.Slice(bitsAt, bitsSize), limits_);
  if (!image) return BR::Fail("EMF " + image.message());
  if (!canvas_.Spend(double(image->width()) * image->height())) return std::optional<Image>();
  return std::optional<Image>(std::move(image.value()));
}

Status Player::Bitmap(uint32_t type, const RecordBytes& r) {
  switch (type) {
    case kBitBlt:
    case kMaskBlt: {
      // BitBlt and MaskBlt hold the destination at 24, the extent at 32, the raster operation at
      // 40, the source origin at 44, and the bitmap's offset and size pairs at 84 and 92.
      if (r.size() < 100) return Truncated(type);
      const PointD dest = Point(r, 24), size = Point(r, 32);
      const uint32_t rop = r.U32(40);
      auto bitmap = ReadBitmap(r, 84, 92);
      if (!bitmap) return bitmap.status();
      if (!*bitmap) {
        // With no source bitmap, the raster operation uses only the brush and the destination.
        canvas_.PatternBlt(dest, size, rop);
        return Status::Ok();
      }
      const Image& image = **bitmap;
      // The source extent equals the destination extent, so the bitmap is copied unscaled.
      const SourceRect src = SourceRectangle(image, false, false, r.I32(44), r.I32(48), size.x, size.y);
      canvas_.DrawBitmap(std::move(**bitmap), src.x, src.y, src.width, src.height, dest, size, rop);
      return Status::Ok();
    }
    case kStretchBlt:
    case kAlphaBlend:
    case kTransparentBlt: {
      // The stretching records also hold a source width and height at 100 and 104, hence the
      // larger minimum.
      if (r.size() < 108) return Truncated(type);
      const PointD dest = Point(r, 24), size = Point(r, 32);
      auto bitmap = ReadBitmap(r, 84, 92);
      if (!bitmap) return bitmap.status();
      if (!*bitmap) {
        // AlphaBlend and TransparentBlt without a bitmap draw nothing.
        if (type == kStretchBlt) canvas_.PatternBlt(dest, size, r.U32(40));
        return Status::Ok();
      }
      Image image = std::move(**bitmap);
      uint32_t rop = r.U32(40);
      if (type != kStretchBlt) {
        // Alpha blending (constant and per-pixel alpha) and a transparent colour both draw as a
        // copy of an image with alpha.
        const uint32_t value = r.U32(40);
        rop = gdi::kSrcCopy;
        auto rgba = Image::Create(image.width(), image.height(), PixelLayout::kRgba, limits_);
        if (!rgba) return rgba.status();
        const uint8_t constant = static_cast<uint8_t>(value >> 16);
        const bool perPixel = ((value >> 24) & 1) != 0 && HasAlpha(image.layout());
        for (uint32_t y = 0; y < image.height(); ++y)
          for (uint32_t x = 0; x < image.width(); ++x) {
            uint8_t* p = rgba->row(y) + x * 4;
            const uint8_t* s = image.row(y) + size_t{x} * image.channels();
            // Images with one or two channels are grey, so the grey value is copied to all three
            // colour channels.
            const bool grey = image.channels() <= 2;
            p[0] = s[0], p[1] = grey ? s[0] : s[1], p[2] = grey ? s[0] : s[2];
            if (type == kTransparentBlt) {
              // Packs the pixel as 0x00BBGGRR, with red in the low byte, matching the key's
              // layout. For example, a key of 0x0000FF makes pure red pixels transparent.
              const uint32_t colour = p[0] | p[1] << 8 | p[2] << 16;
              p[3] = colour == (value & 0xFFFFFF) ? 0 : 255;
              continue;
            }
            const uint8_t a = perPixel ? s[image.channels() - 1] : 255;
            // Undoes premultiplication. A stored value of 64 with alpha 128 becomes 64 * 255 / 128
            // = 127; results above 255 are clamped.
            if (perPixel && a > 0)  // the colours were stored multiplied by alpha
              for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(std::min(255, p[c] * 255 / a));
            // Scales the pixel alpha by the constant alpha. For example, a = 255 and constant =
            // 128 give 128.
            p[3] = static_cast<uint8_t>(a * constant / 255);
          }
        image = std::move(rgba.value());
      }
      const SourceRect src = SourceRectangle(image, false, false, r.I32(44), r.I32(48), r.I32(100), r.I32(104));
      canvas_.DrawBitmap(std::move(image), src.x, src.y, src.width, src.height, dest, size, rop);
      return Status::Ok();
    }
    case kSetDiBitsToDevice: {
      // SetDIBitsToDevice holds the destination at 24, the source origin at 32 and 36, the extent
      // at 40 and 44, and the bitmap pairs at 48 and 56. The bitmap is drawn unscaled at that
      // extent.
      if (r.size() < 76) return Truncated(type);
      const PointD dest = Point(r, 24);
      const double xSrc = r.I32(32), ySrc = r.I32(36), cx = r.I32(40), cy = r.I32(44);
      auto bitmap = ReadBitmap(r, 48, 56);
      if (!bitmap) return bitmap.status();
      if (!*bitmap) return Status::Ok();
      // Unlike the blt records, this passes the bitmap's own row order and true to
      // SourceRectangle.
      const bool bottomUp = IsBottomUp(r.Slice(r.U32(48), r.U32(52)));
      const SourceRect src = SourceRectangle(**bitmap, bottomUp, true, xSrc, ySrc, cx, cy);
      canvas_.DrawBitmap(std::move(**bitmap), src.x, src.y, src.width, src.height, dest, {cx, cy}, gdi::kSrcCopy);
      return Status::Ok();
    }
    case kStretchDiBits: {
      if (r.size() < 80) return Truncated(type);
      const PointD dest = Point(r, 24);
      const double xSrc = r.I32(32), ySrc = r.I32(36), cxSrc = r.I32(40), cySrc = r.I32(44);
      // The destination extent is at 72 and 76, and the raster operation at 68, after the usage
      // and bitmap fields.
      const PointD size{double(r.I32(72)), double(r.I32(76))};
      const uint32_t rop = r.U32(68);
      auto bitmap = ReadBitmap(r, 48, 56);
      if (!bitmap) return bitmap.status();
      if (!*bitmap) {
        canvas_.PatternBlt(dest, size, rop);
        return Status::Ok();
      }
      const bool bottomUp = IsBottomUp(r.Slice(r.U32(48), r.U32(52)));
      const SourceRect src = SourceRectangle(**bitmap, bottomUp, true, xSrc, ySrc, cxSrc, cySrc);
      canvas_.DrawBitmap(std::move(**bitmap), src.x, src.y, src.width, src.height, dest, size, rop);
      return Status::Ok();
    }
    default: return Status::Ok();
  }
}

// Reads one EMRTEXT structure at offset at. The string and advance offsets inside it count from
// the record's start, not from the structure.
Status Player::Text(const RecordBytes& r, size_t at, bool wide) {
  // EMRTEXT: reference, character count, string offset, options, rectangle, advances offset.
  if (!r.Has(at, 40)) return Truncated(kExtTextOutW);
  const PointD reference = Point(r, at);
  const uint32_t count = r.U32(at + 8), offString = r.U32(at + 12), options = r.U32(at + 16);
  const uint32_t offDx = r.U32(at + 36);
  // Each character takes 2 bytes in the wide form and 1 byte otherwise.
  if (!r.Has(offString, count, wide ? 2 : 1)) return Status::Fail("EMF text lies outside its record");
  const std::u32string text = wide ? FromUtf16(r.bytes().data() + offString, count)
                                   : FromWindows1252(r.bytes().data() + offString, count);
  std::vector<double> dx;
  // With the PDY option each character has an x and a y advance, which doubles the number of
  // values.
  const uint64_t dxCount = uint64_t{count} * ((options & gdi::kEtoPdy) ? 2 : 1);
  // Some writers leave the advances out; the text then uses the font's own.
  if (offDx != 0 && r.Has(offDx, dxCount, 4))
    for (uint64_t i = 0; i < dxCount; ++i) dx.push_back(r.I32(offDx + i * 4));
  std::optional<std::pair<PointD, PointD>> rect;
  // The clipping rectangle's corners are two points at offsets 20 and 28 within EMRTEXT.
  if (!(options & kEtoNoRect)) rect = std::make_pair(Point(r, at + 20), Point(r, at + 28));
  canvas_.TextOut(reference, text, dx, options, rect);
  return Status::Ok();
}

// Layout: reference point at 8, character count at 16, options at 20, then a 16-byte rectangle at
// 36 only when kEtoNoRect is clear, then the characters.
Status Player::SmallText(const RecordBytes& r) {
  if (r.size() < 36) return Truncated(kSmallTextOut);
  const PointD reference = Point(r, 8);
  const uint32_t count = r.U32(16), options = r.U32(20);
  size_t at = 36;
  std::optional<std::pair<PointD, PointD>> rect;
  if (!(options & kEtoNoRect)) {
    if (r.size() < 52) return Truncated(kSmallTextOut);
    rect = std::make_pair(Point(r, 36), Point(r, 44));
    at = 52;
  }
  const bool narrow = (options & kEtoSmallChars) != 0;
  if (!r.Has(at, count, narrow ? 1 : 2)) return Truncated(kSmallTextOut);
  const std::u32string text = narrow ? FromWindows1252(r.bytes().data() + at, count)
                                     : FromUtf16(r.bytes().data() + at, count);
  // This record carries no advances, so the PDY bit is cleared so that the canvas does not look
  // for y advances.
  canvas_.TextOut(reference, text, {}, options & ~gdi::kEtoPdy, rect);
  return Status::Ok();
}

// Vertices of 16 bytes each start at 36: x and y, then 16-bit red, green, blue and alpha at
// offsets 8, 10, 12 and 14. The shapes follow: 8-byte index pairs for rectangle modes 0 and 1, or
// 12-byte index triples for triangle mode 2. Any other mode fails the load.
Status Player::Gradient(const RecordBytes& r) {
  if (r.size() < 36) return Truncated(kGradientFill);
  const uint32_t vertices = r.U32(24), shapes = r.U32(28), mode = r.U32(32);
  if (!r.Has(36, vertices, 16)) return Truncated(kGradientFill);
  const size_t shapeAt = 36 + size_t{vertices} * 16;
  const uint32_t shapeSize = mode == 2 ? 12 : 8;
  if (mode > 2 || !r.Has(shapeAt, shapes, shapeSize)) return Truncated(kGradientFill);
  auto vertex = [&](uint32_t i, PointD& p, uint32_t& argb) {
    // An index past the vertex count skips that shape instead of failing the load.
    if (i >= vertices) return false;
    const size_t v = 36 + size_t{i} * 16;
    p = Point(r, v);
    // Keeps the high byte of each 16-bit channel; for example, 0xFF00 becomes 0xFF.
    auto channel = [&](size_t at) { return uint32_t{r.U16(v + at)} >> 8; };
    // Packs the colour as 0xAARRGGBB.
    argb = channel(14) << 24 | channel(8) << 16 | channel(10) << 8 | channel(12);
    argb |= 0xFF000000u;  // the alpha of gradient vertices is not used for drawing
    return true;
  };
  for (uint32_t i = 0; i < shapes; ++i) {
    const size_t s = shapeAt + size_t{i} * shapeSize;
    if (mode == 2) {
      PointD p[3];
      uint32_t c[3];
      bool ok = true;
      for (int k = 0; k < 3; ++k) ok = ok && vertex(r.U32(s + 4 * k), p[k], c[k]);
      if (ok) canvas_.GradientTriangle(p, c);
    } else {
      PointD a, b;
      uint32_t ca, cb;
      // Mode 1 passes true and mode 0 passes false.
      if (vertex(r.U32(s), a, ca) && vertex(r.U32(s + 4), b, cb)) canvas_.GradientRect(a, b, ca, cb, mode == 1);
    }
  }
  return Status::Ok();
}

// Resolves a handle to a stock object or a table entry and selects it by kind. An unknown handle,
// or an entry holding monostate such as a palette, leaves the canvas's selection unchanged.
void Player::Select(uint32_t index) {
  const Object* object = nullptr;
  Object stock;
  if (index & kStockFlag) {
    stock = StockObject(index & ~kStockFlag);
    // The stock object is a local copy, so the pointer is used only inside this call.
    object = &stock;
  } else if (auto it = objects_.find(index); it != objects_.end()) {
    object = &it->second;
  }
  if (!object) return;
  if (const Pen* pen = std::get_if<Pen>(object)) canvas_.SelectPen(*pen);
  else if (const Brush* brush = std::get_if<Brush>(object)) canvas_.SelectBrush(*brush);
  else if (const Font* font = std::get_if<Font>(object)) canvas_.SelectFont(*font);
}

// Region records name their brush by handle. Anything that does not resolve to a brush gives a
// null brush.
Brush Player::BrushAt(uint32_t index) const {
  if (index & kStockFlag) {
    const Object stock = StockObject(index & ~kStockFlag);
    if (const Brush* b = std::get_if<Brush>(&stock)) return *b;
  } else if (auto it = objects_.find(index); it != objects_.end()) {
    if (const Brush* b = std::get_if<Brush>(&it->second)) return *b;
  }
  return MakeBrush(gdi::kBsNull, 0);
}

// Dispatches one record by type. Each case checks that the record is long enough for the fixed
// fields it reads before reading them, and returns Truncated otherwise, which ends the load.
Status Player::Play(uint32_t type, const RecordBytes& r) {
  // Minimum sizes of the fixed-layout records handled below (type and size included).
  auto need = [&](size_t size) { return r.size() >= size; };
  switch (type) {
    case kPolyBezier: case kPolygon: case kPolyline: case kPolyBezierTo: case kPolylineTo:
      return Poly(type, r, false);
    case kPolyBezier16: case kPolygon16: case kPolyline16: case kPolyBezierTo16: case kPolylineTo16:
      return Poly(type, r, true);
    case kPolyPolyline: case kPolyPolygon: return PolyPoly(type, r, false);
    case kPolyPolyline16: case kPolyPolygon16: return PolyPoly(type, r, true);
    case kPolyDraw:
    case kPolyDraw16: {
      if (!need(28)) return Truncated(type);
      const uint32_t count = r.U32(24);
      const bool small = type == kPolyDraw16;
      std::vector<PointD> points;
      if (!ReadPoints(r, 28, count, small, points)) return Truncated(type);
      // After the points comes one type byte per point.
      const size_t typesAt = 28 + size_t{count} * (small ? 4 : 8);
      if (!r.Has(typesAt, count)) return Truncated(type);
      const Bytes types = r.Slice(typesAt, count);
      canvas_.PolyDraw(points, std::vector<uint8_t>(types.begin(), types.end()));
      return Status::Ok();
    }
    case kSetWindowExtEx: case kSetWindowOrgEx: case kSetViewportExtEx: case kSetViewportOrgEx:
    case kOffsetClipRgn: case kMoveToEx: case kLineTo: {
      // Each of these records is a single point at 8.
      if (!need(16)) return Truncated(type);
      const PointD p = Point(r, 8);
      if (type == kSetWindowExtEx) canvas_.SetWindowExt(p);
      else if (type == kSetWindowOrgEx) canvas_.SetWindowOrg(p);
      else if (type == kSetViewportExtEx) canvas_.SetViewportExt(p);
      else if (type == kSetViewportOrgEx) canvas_.SetViewportOrg(p);
      else if (type == kOffsetClipRgn) canvas_.OffsetClipRegion(p);
      else if (type == kMoveToEx) canvas_.MoveTo(p);
      else canvas_.LineTo(p);
      return Status::Ok();
    }
    case kSetPixelV:
      if (!need(20)) return Truncated(type);
      canvas_.SetPixel(Point(r, 8), r.U32(16));
      return Status::Ok();
    case kSetMapMode: case kSetBkMode: case kSetPolyFillMode: case kSetRop2: case kSetStretchBltMode:
    case kSetTextAlign: case kSetTextColor: case kSetBkColor: case kRestoreDc: case kSelectObject:
    case kDeleteObject: case kSetArcDirection: case kSetMiterLimit: case kSelectClipPath: {
      // Each of these records is a single 32-bit value at 8.
      if (!need(12)) return Truncated(type);
      const uint32_t v = r.U32(8);
      switch (type) {
        case kSetMapMode: canvas_.SetMapMode(static_cast<int>(v)); break;
        case kSetBkMode: canvas_.SetBkMode(static_cast<int>(v)); break;
        case kSetPolyFillMode: canvas_.SetPolyFillMode(static_cast<int>(v)); break;
        case kSetRop2: canvas_.SetRop2(static_cast<int>(v)); break;
        case kSetStretchBltMode: canvas_.SetStretchMode(static_cast<int>(v)); break;
        case kSetTextAlign: canvas_.SetTextAlign(v); break;
        case kSetTextColor: canvas_.SetTextColour(v); break;
        case kSetBkColor: canvas_.SetBkColour(v); break;
        case kRestoreDc: canvas_.RestoreDc(static_cast<int32_t>(v)); break;
        case kSelectObject: Select(v); break;
        // Erasing the handle means later selections of it change nothing.
        case kDeleteObject: objects_.erase(v); break;
        case kSetArcDirection: canvas_.SetArcDirection(static_cast<int>(v)); break;
        case kSetMiterLimit: canvas_.SetMiterLimit(v); break;
        case kSelectClipPath: canvas_.SelectClipPath(static_cast<int>(v)); break;
        default: break;
      }
      return Status::Ok();
    }
    case kExcludeClipRect:
    case kIntersectClipRect:
    case kEllipse:
    case kRectangle: {
      // The rectangle is read as two corner points at 8 and 16.
      if (!need(24)) return Truncated(type);
      const PointD a = Point(r, 8), b = Point(r, 16);
      if (type == kExcludeClipRect) canvas_.ExcludeClipRect(a, b);
      else if (type == kIntersectClipRect) canvas_.IntersectClipRect(a, b);
      else if (type == kEllipse) canvas_.Ellipse(a, b);
      else canvas_.Rectangle(a, b);
      return Status::Ok();
    }
    case kRoundRect:
      if (!need(32)) return Truncated(type);
      canvas_.RoundRect(Point(r, 8), Point(r, 16), Point(r, 24));
      return Status::Ok();
    case kArc: case kChord: case kPie: case kArcTo: {
      if (!need(40)) return Truncated(type);
      const auto kind = type == kArc     ? GdiCanvas::ArcKind::kArc
                        : type == kChord ? GdiCanvas::ArcKind::kChord
                        : type == kPie   ? GdiCanvas::ArcKind::kPie
                                         : GdiCanvas::ArcKind::kArcTo;
      canvas_.Arc(kind, Point(r, 8), Point(r, 16), Point(r, 24), Point(r, 32));
      return Status::Ok();
    }
    case kAngleArc:
      if (!need(28)) return Truncated(type);
      // Reads the centre, an unsigned radius, and the start and sweep angles as floats.
      canvas_.AngleArc(Point(r, 8), r.U32(16), r.F32(20), r.F32(24));
      return Status::Ok();
    case kScaleViewportExtEx:
    case kScaleWindowExtEx:
      if (!need(24)) return Truncated(type);
      // Passes the four integers at 8, 12, 16 and 20 in record order.
      if (type == kScaleWindowExtEx) canvas_.ScaleWindowExt(r.I32(8), r.I32(12), r.I32(16), r.I32(20));
      else canvas_.ScaleViewportExt(r.I32(8), r.I32(12), r.I32(16), r.I32(20));
      return Status::Ok();
    case kSaveDc: canvas_.SaveDc(); return Status::Ok();
    case kSetWorldTransform:
    case kModifyWorldTransform: {
      // The transform is six floats from 8 to 32. The modify record adds a mode word at 32, which
      // needs 36 bytes.
      if (!need(type == kSetWorldTransform ? 32 : 36)) return Truncated(type);
      const Affine m{r.F32(8), r.F32(12), r.F32(16), r.F32(20), r.F32(24), r.F32(28)};
      if (type == kSetWorldTransform) canvas_.SetWorldTransform(m);
      else canvas_.ModifyWorldTransform(m, static_cast<int>(r.U32(32)));
      return Status::Ok();
    }
    case kCreatePen: {
      if (!need(28)) return Truncated(type);
      // Handle at 8, style at 12, width at 16 (the value at 20 is not read), colour at 24.
      objects_[r.U32(8)] = MakePen(r.U32(12), double(r.I32(16)), r.U32(24));
      return Status::Ok();
    }
    case kExtCreatePen: {
      if (!need(52)) return Truncated(type);
      // Style at 28, width at 32, brush style at 36, colour at 40, dash count at 48, dashes from
      // 52. A null brush style turns the pen into a null pen.
      Pen pen = MakePen(r.U32(28), double(r.U32(32)), r.U32(40));
      if (r.U32(36) == gdi::kBsNull) pen.style = (pen.style & ~gdi::kPsStyleMask) | gdi::kPsNull;
      const uint32_t entries = r.U32(48);
      if ((pen.style & gdi::kPsStyleMask) == gdi::kPsUserStyle) {
        if (!r.Has(52, entries, 4)) return Truncated(type);
        // At most 16 dash lengths are kept, although all entries must fit in the record.
        for (uint32_t i = 0; i < entries && i < 16; ++i) pen.userDashes.push_back(r.U32(52 + size_t{i} * 4));
      }
      objects_[r.U32(8)] = std::move(pen);
      return Status::Ok();
    }
    case kCreateBrushIndirect: {
      if (!need(24)) return Truncated(type);
      uint32_t style = r.U32(12);
      // Any style other than solid, null or hatched is drawn as solid.
      if (style != gdi::kBsSolid && style != gdi::kBsNull && style != gdi::kBsHatched) style = gdi::kBsSolid;
      objects_[r.U32(8)] = MakeBrush(style, r.U32(16), r.U32(20));
      return Status::Ok();
    }
    case kCreateMonoBrush:
    case kCreateDibPatternBrushPt: {
      if (!need(32)) return Truncated(type);
      auto bitmap = ReadBitmap(r, 16, 24);
      if (!bitmap) return bitmap.status();
      // Grey is the brush colour; pattern stays unset when the record has no bitmap or the budget
      // refused it.
      Brush brush = MakeBrush(gdi::kBsDibPattern, 0x808080);
      if (*bitmap) brush.pattern = std::make_shared<const Image>(std::move(**bitmap));
      objects_[r.U32(8)] = std::move(brush);
      return Status::Ok();
    }
    case kExtCreateFontIndirectW:
      // The handle at 8 plus a 92-byte LOGFONTW from offset 12.
      if (!need(12 + 92)) return Truncated(type);
      objects_[r.U32(8)] = ReadLogFont(r, 12);
      return Status::Ok();
    case kCreatePalette:
      if (!need(12)) return Truncated(type);
      // The handle gets an entry so that a later selection of it finds monostate and changes
      // nothing.
      objects_[r.U32(8)] = std::monostate{};
      return Status::Ok();
    case kBeginPath: canvas_.BeginPath(); return Status::Ok();
    case kEndPath: canvas_.EndPath(); return Status::Ok();
    case kCloseFigure: canvas_.CloseFigure(); return Status::Ok();
    case kFillPath: canvas_.FillPath(); return Status::Ok();
    case kStrokeAndFillPath: canvas_.StrokeAndFillPath(); return Status::Ok();
    case kStrokePath: canvas_.StrokePath(); return Status::Ok();
    case kWidenPath: canvas_.WidenPath(); return Status::Ok();
    case kAbortPath: canvas_.AbortPath(); return Status::Ok();
    case kFillRgn:
    case kFrameRgn:
    case kPaintRgn:
    case kInvertRgn: {
      // The region size is at 24. FillRgn has a brush handle at 28, so its region starts at 32.
      // FrameRgn adds a frame size at 32, so its region starts at 40. PaintRgn and InvertRgn start
      // their region at 28.
      const size_t regionAt = type == kFillRgn ? 32 : type == kFrameRgn ? 40 : 28;
      if (!need(regionAt)) return Truncated(type);
      auto rects = ReadRegion(r, regionAt, r.U32(24));
      if (!rects) return Truncated(type);
      if (type == kFillRgn) canvas_.FillRegion(*rects, BrushAt(r.U32(28)));
      else if (type == kFrameRgn) canvas_.FrameRegion(*rects, BrushAt(r.U32(28)), Point(r, 32));
      else if (type == kPaintRgn) canvas_.FillRegion(*rects, canvas_.brush());
      else canvas_.InvertRegion(*rects);
      return Status::Ok();
    }
    case kExtSelectClipRgn: {
      if (!need(16)) return Truncated(type);
      const uint32_t size = r.U32(8);
      const int mode = static_cast<int>(r.U32(12));
      // A zero region size passes an empty rectangle list with true, and the mode goes to the
      // canvas unchanged.
      if (size == 0) {
        canvas_.SelectClipRegion(mode, {}, true);
        return Status::Ok();
      }
      auto rects = ReadRegion(r, 16, size);
      if (!rects) return Truncated(type);
      canvas_.SelectClipRegion(mode, *rects, false);
      return Status::Ok();
    }
    case kBitBlt: case kStretchBlt: case kMaskBlt: case kSetDiBitsToDevice: case kStretchDiBits:
    case kAlphaBlend: case kTransparentBlt:
      return Bitmap(type, r);
    case kExtTextOutA:
    case kExtTextOutW:
      // The fixed part is 36 bytes plus the 40-byte EMRTEXT.
      if (!need(76)) return Truncated(type);
      return Text(r, 36, type == kExtTextOutW);
    case kPolyTextOutA:
    case kPolyTextOutW: {
      // The string count is at 36, followed by 40-byte EMRTEXT entries. The first failing entry
      // ends the load.
      if (!need(40)) return Truncated(type);
      const uint32_t strings = r.U32(36);
      if (!r.Has(40, strings, 40)) return Truncated(type);
      for (uint32_t i = 0; i < strings; ++i)
        if (Status s = Text(r, 40 + size_t{i} * 40, type == kPolyTextOutW); !s) return s;
      return Status::Ok();
    }
    case kSmallTextOut: return SmallText(r);
    case kGradientFill: return Gradient(r);
    default:
      // Comments (and the EMF+ records inside them), palettes, colour management and the rest
      // do not change the picture.
      return Status::Ok();
  }
}

struct Picture {
  RasterSize raster;
  Affine deviceToRaster;
};

// Where the picture lies on the reference device and the raster it is drawn on.
Result<Picture> PlacePicture(const Header& h, const Limits& limits) {
  // Finds the picture's top-left corner in device units and its size in 96-dpi raster pixels. For
  // example, at 3.78 units per mm (96 dpi) both conversion factors are 1.
  const PointD perMm = h.unitsPerMm;
  const double toRasterX = 96 / 25.4 / perMm.x, toRasterY = 96 / 25.4 / perMm.y;
  double left, top, width, height;
  const RectI& b = h.bounds;
  // Bounds that are inverted or all zero are treated as absent, and the frame is used instead.
  const bool boundsUsable = b.right >= b.left && b.bottom >= b.top && !(b.left == 0 && b.top == 0 && b.right == 0 && b.bottom == 0);
  if (boundsUsable) {
    left = b.left, top = b.top;
    // Bounds are inclusive: left 0 and right 99 span 100 units.
    width = (double(b.right) - b.left + 1) * toRasterX;
    height = (double(b.bottom) - b.top + 1) * toRasterY;
  } else {
    const RectI& f = h.frame;
    if (f.right <= f.left || f.bottom <= f.top) return Result<Picture>::Fail("EMF file has no picture size");
    // The frame is in 0.01 mm. Its corner is converted to device units to become the origin, and
    // its extent goes through inches to 96-dpi pixels; for example, 0 to 2540 gives 96 pixels.
    left = f.left / 100.0 * perMm.x, top = f.top / 100.0 * perMm.y;
    width = (double(f.right) - f.left) / 2540.0 * 96;
    height = (double(f.bottom) - f.top) / 2540.0 * 96;
  }
  auto raster = FitRaster(width, height, limits);
  if (!raster) return raster.status();
  // The picture fills the (rounded, possibly reduced) raster exactly.
  const double sx = toRasterX * raster->width / width, sy = toRasterY * raster->height / height;
  Picture p;
  p.raster = *raster;
  // The translation moves the picture's top-left device point to the raster's origin.
  p.deviceToRaster = {sx, 0, 0, sy, -left * sx, -top * sy};
  return p;
}

}  // namespace

// Reports one page once the header is valid; the records are not checked.
Result<int> EmfPageCount(Bytes file, const Limits&) {
  auto header = ParseHeader(file);
  if (!header) return header.status();
  return 1;
}

Result<Image> EmfLoad(Bytes file, int pageIndex, const Limits& limits) {
  // Only kDefaultPage and page 0 exist.
  if (pageIndex != kDefaultPage && pageIndex != 0) return R::Fail("EMF file has no page " + std::to_string(pageIndex + 1));
  auto header = ParseHeader(file);
  if (!header) return header.status();
  auto picture = PlacePicture(*header, limits);
  if (!picture) return picture.status();
  GdiCanvas canvas(picture->raster.width, picture->raster.height, picture->deviceToRaster, header->unitsPerMm,
                   limits);
  const RectI& frame = header->frame;
  if (frame.right > frame.left && frame.bottom > frame.top)
    canvas.SetPictureInches({(double(frame.right) - frame.left + 1) / 2540, (double(frame.bottom) - frame.top + 1) / 2540});
  Player player(canvas, limits);
  // Records are read only within the header's declared length, which ParseHeader clamped to the
  // file, starting right after the header record.
  const Bytes records = file.first(static_cast<size_t>(header->bytes));
  size_t at = header->size;
  size_t index = 1;
  while (true) {
    // The loop ends only at the end-of-file record or when the canvas is exhausted, so running out
    // of bytes first is an error.
    if (records.size() - at < 8) return R::Fail("EMF file is truncated (no end record)");
    const uint32_t type = Le32(records.data() + at), size = Le32(records.data() + at + 4);
    // A size of at least 8 guarantees progress. Comparing against the remaining length avoids
    // overflow in at + size.
    if (size < 8 || size > records.size() - at)
      return R::Fail("EMF record " + std::to_string(index) + " has an invalid size");
    if (type == kEof) break;
    if (Status played = player.Play(type, RecordBytes(records.subspan(at, size))); !played) return played;
    if (canvas.exhausted()) break;  // Finish() says so
    at += size;
    ++index;
  }
  return canvas.Finish();
}

}  // namespace braxel::imaging

// SPDX-License-Identifier: GPL-3.0-or-later
// WMF player: the placeable and metafile headers, every record's size checked against the file,
// the object table (objects take the lowest free slot), and each record's drawing handed to the
// canvas.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "imaging/codecs/metafile/gdi_canvas.h"
#include "imaging/codecs/metafile/metafile_dib.h"
#include "imaging/codecs/metafile/record_bytes.h"
#include "imaging/codecs/wmf/wmf.h"
#include "imaging/codecs/wmf/wmf_format.h"

namespace braxel::imaging {
namespace {

using namespace wmf;
using namespace metafile;
using R = Result<Image>;

using Region = std::vector<RectI>;
// The slot it takes keeps the indices of later objects matching the file, and selecting it matches
// none of the kinds that Play's object selection handles, so it changes nothing.
struct Placeholder {};  // an object that takes a slot and draws nothing (a palette)
using Object = std::variant<std::monostate, Pen, Brush, Font, Region, Placeholder>;

// Each record is a 32-bit size in words and a 16-bit function, so parameter i sits at byte 6 + 2i
// of the record.
constexpr size_t kParams = 6;  // parameters follow the size and function fields

// The result of ParseHeaders that WmfLoad builds the canvas from; recordsAt is the byte offset of
// the first record and objects is the object-table size declared in the metafile header, which
// sizes the Player's table.
struct Geometry {
  bool placeable = false;
  RectI box;        // in logical units
  double inch = 96;  // logical units per inch
  size_t recordsAt = 0;
  uint32_t objects = 0;
};

// Reads the optional placeable header, then the metafile header after it, and works out where the
// records start; fails when either header is cut off or the type or header size is wrong.
Result<Geometry> ParseHeaders(Bytes file) {
  using GR = Result<Geometry>;
  Geometry g;
  const RecordBytes f(file);
  size_t at = 0;
  // Only a file opening with the placeable key has the 22-byte-style placeable header in front;
  // otherwise the metafile header starts at offset 0.
  if (f.U32(0) == kPlaceableKey) {
    if (file.size() < kPlaceableSize) return GR::Fail("WMF file is truncated (no header)");
    g.placeable = true;
    g.box = {f.I16(kOffBox), f.I16(kOffBox + 2), f.I16(kOffBox + 4), f.I16(kOffBox + 6)};
    // The box is stored with left not above right and top not above bottom, so WmfLoad's
    // subtractions give positive sizes; a box of left 100, right 0 becomes 0 to 100.
    if (g.box.left > g.box.right) std::swap(g.box.left, g.box.right);
    if (g.box.top > g.box.bottom) std::swap(g.box.top, g.box.bottom);
    // A zero units-per-inch field is read as 1440 rather than left to divide by zero in WmfLoad.
    g.inch = f.U16(kOffInch) != 0 ? f.U16(kOffInch) : 1440;
    at = kPlaceableSize;
  }
  if (file.size() < at + kHeaderSize) return GR::Fail("WMF file is truncated (no header)");
  const uint16_t type = f.U16(at), words = f.U16(at + 2);
  // Only types 1 and 2 are accepted, and a header shorter than kHeaderWords words is refused.
  if ((type != 1 && type != 2) || words < kHeaderWords) return GR::Fail("not a WMF file");
  // The header's total size is not relied on (some writers count the placeable header in it):
  // a cut file shows as a record running past the end or a missing end record.
  g.objects = f.U16(at + 10);
  // The header's own word count places the records, so a header declaring more than kHeaderWords
  // words is skipped whole; 9 words puts the records 18 bytes after the header start.
  g.recordsAt = at + size_t{words} * 2;
  // recordsAt never lies past the file, which ForEachRecord relies on for its first subtraction.
  if (g.recordsAt > file.size()) return GR::Fail("WMF file is truncated (no header)");
  return g;
}

// The 16-bit parameter `i` of a record.
int16_t P(const RecordBytes& r, size_t i) { return r.I16(kParams + 2 * i); }
// Points are stored y first, so yIndex names the y parameter and x is the one after it; Pt(r, 0)
// gives x from parameter 1 and y from parameter 0.
PointD Pt(const RecordBytes& r, size_t yIndex) { return {double(P(r, yIndex + 1)), double(P(r, yIndex))}; }

// Calls `visit(function, record)` for each record up to the end record; fails on a record whose
// size does not fit the file, or when the end record is missing.
template <typename Visit>
Status ForEachRecord(Bytes file, size_t at, Visit&& visit) {
  // Counts records from one for the error message only.
  size_t index = 1;
  while (true) {
    // at never exceeds the file size (it starts at recordsAt and grows only by sizes checked to
    // fit), so this subtraction cannot wrap.
    if (file.size() - at < 6) return Status::Fail("WMF file is truncated (no end record)");
    // Widened to 64 bits so a word count near 2^32 cannot overflow when doubled.
    const uint64_t size = uint64_t{Le32(file.data() + at)} * 2;
    const uint16_t function = Le16(file.data() + at + 4);
    // A size under 6 bytes would not move past its own header and the walk would never end, so it
    // fails like one running past the file.
    if (size < 6 || size > file.size() - at)
      return Status::Fail("WMF record " + std::to_string(index) + " has an invalid size");
    // Records after the end record are never visited.
    if (function == kEof) return Status::Ok();
    // The visitor gets the whole record, header included, which is why parameters are read from
    // kParams; a failing visitor stops the walk with its status.
    if (Status s = visit(function, RecordBytes(file.subspan(at, static_cast<size_t>(size)))); !s) return s;
    at += static_cast<size_t>(size);
    ++index;
  }
}

// Region record: a header and scans of left/right pairs; the bounding box when the scans do not
// add up.
Region ReadRegion(const RecordBytes& r) {
  // The bounding box follows seven header words of the region record; the scan count is the sixth
  // of them.
  const size_t boxAt = kParams + 14;
  if (!r.Has(boxAt, 8)) return {};
  const RectI box{r.I16(boxAt), r.I16(boxAt + 2), r.I16(boxAt + 4), r.I16(boxAt + 6)};
  const uint16_t scans = r.U16(kParams + 10);
  Region rects;
  size_t at = boxAt + 8;
  for (uint16_t s = 0; s < scans; ++s) {
    // A scan cut short makes the whole region its bounding box, dropping scans already read.
    if (!r.Has(at, 6)) return {box};
    const uint16_t count = r.U16(at), top = r.U16(at + 2), bottom = r.U16(at + 4);
    // The scan: count, top, bottom, count / 2 left-right pairs, the count again.
    if (count % 2 != 0 || !r.Has(at + 6, size_t{count} * 2 + 2)) return {box};
    for (uint16_t i = 0; i < count / 2; ++i) {
      const size_t pair = at + 6 + size_t{i} * 4;
      // Each pair gives one rectangle from left to right spanning the scan's top to bottom.
      rects.push_back({int16_t(r.U16(pair)), int16_t(top), int16_t(r.U16(pair + 2)), int16_t(bottom)});
    }
    // Skips count, top, bottom, the pairs and the trailing count; a count of 4 moves 6 + 8 + 2 =
    // 16 bytes.
    at += 6 + size_t{count} * 2 + 2;
  }
  // A region with zero scans comes back empty, not as its box.
  return rects;
}

// Height, width, escapement and weight are parameters 0, 1, 2 and 4 (parameter 3 is skipped), the
// italic, underline and strike-out flags single bytes, and the face name up to 32 bytes from
// kParams + 18.
Font ReadFont(const RecordBytes& r) {
  Font f;
  f.height = P(r, 0);
  f.width = P(r, 1);
  f.escapement = P(r, 2);
  f.weight = P(r, 4);
  f.italic = r.U8(kParams + 10) != 0;
  f.underline = r.U8(kParams + 11) != 0;
  f.strikeOut = r.U8(kParams + 12) != 0;
  // The clamp makes the face empty when the record ends before the name; Play checks nine
  // parameters first, so kParams + 18 is always in range there.
  const Bytes face = r.Slice(kParams + 18, std::min<size_t>(32, r.size() - std::min(r.size(), kParams + 18)));
  std::u32string name = FromWindows1252(face.data(), face.size());
  // find gives npos when there is no terminator, and min then keeps the whole name.
  name.resize(std::min(name.size(), name.find(U'\0')));
  f.face = ToUtf8(name);
  return f;
}

// A device-dependent bitmap of the old bitmap records: 1-bit (set bits white), 24- or 32-bit.
std::optional<Image> ReadBitmap16(const RecordBytes& r, size_t at, const Limits& limits) {
  // The ten-byte header: a type word, width, height, bytes per row, then planes and bits per pixel
  // as single bytes.
  if (!r.Has(at, 10)) return std::nullopt;
  const int32_t width = r.I16(at + 2), height = r.I16(at + 4), rowBytes = r.I16(at + 6);
  const uint8_t planes = r.U8(at + 8), bits = r.U8(at + 9);
  if (width <= 0 || height <= 0 || planes != 1 || (bits != 1 && bits != 24 && bits != 32)) return std::nullopt;
  // Rows must hold width × bits rounded up to bytes (10 pixels at 1 bit need 2), which also
  // refuses a negative row size, and every row must lie inside the record.
  if (rowBytes < (int64_t{width} * bits + 7) / 8 || !r.Has(at + 10, uint64_t(height), uint64_t(rowBytes)))
    return std::nullopt;
  // Always three bytes a pixel: the fourth byte of 32-bit pixels is dropped.
  auto image = Image::Create(width, height, PixelLayout::kRgb, limits);
  if (!image) return std::nullopt;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = r.bytes().data() + at + 10 + size_t(y) * rowBytes;
    uint8_t* out = image->row(y);
    for (int32_t x = 0; x < width; ++x, out += 3) {
      if (bits == 1) {
        // Bits run from the high bit down, so pixel 0 is bit 7 of byte 0.
        out[0] = out[1] = out[2] = (row[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0;
      } else {
        const uint8_t* p = row + size_t(x) * (bits / 8);
        // Stored pixels are blue, green, red and are swapped into RGB order; rows are taken top
        // first.
        out[0] = p[2], out[1] = p[1], out[2] = p[0];
      }
    }
  }
  return std::move(image.value());
}

class Player {
 public:
  // The table has at least one slot even when the header declares zero objects.
  Player(GdiCanvas& canvas, uint32_t objects, const Limits& limits)
      : canvas_(canvas), objects_(std::max<uint32_t>(objects, 1)), limits_(limits) {}

  Status Play(uint16_t function, const RecordBytes& r);

 private:
  // The function is printed as four hex digits, so function 0x41 reads "0x0041".
  Status Truncated(uint16_t function) const {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04X", function);
    return Status::Fail(std::string("WMF record 0x") + hex + " is too short for its contents");
  }
  void Add(Object object) {
    // The lowest free slot; a full table takes no more objects (their selection does nothing).
    while (firstFree_ < objects_.size() && !std::holds_alternative<std::monostate>(objects_[firstFree_])) ++firstFree_;
    if (firstFree_ < objects_.size()) objects_[firstFree_++] = std::move(object);
  }
  // Indices outside the table are ignored; freeing a slot lowers firstFree_ to it, so with slots 0
  // to 2 full, deleting 1 makes the next Add use 1.
  void Delete(int index) {
    if (index < 0 || static_cast<size_t>(index) >= objects_.size()) return;
    objects_[static_cast<size_t>(index)] = std::monostate{};
    firstFree_ = std::min(firstFree_, static_cast<size_t>(index));
  }
  // Null only outside the table; a free slot returns its monostate, which matches none of the
  // kinds that callers test for and so draws nothing.
  const Object* At(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= objects_.size()) return nullptr;
    return &objects_[static_cast<size_t>(index)];
  }
  // Unlike Pt, these pairs are x first; the record must hold count × 4 bytes from at, else the
  // record fails as too short.
  Status Points(const RecordBytes& r, size_t at, size_t count, std::vector<PointD>& out, uint16_t function) const {
    if (!r.Has(at, count, 4)) return Truncated(function);
    out.resize(count);
    for (size_t i = 0; i < count; ++i) out[i] = {double(r.I16(at + 4 * i)), double(r.I16(at + 4 * i + 2))};
    return Status::Ok();
  }
  Status Bitmap(uint16_t function, const RecordBytes& r);
  Status Text(uint16_t function, const RecordBytes& r);
  Result<std::optional<Image>> Dib(const RecordBytes& r, size_t at, bool paletteIndices, bool* bottomUp);

  GdiCanvas& canvas_;
  std::vector<Object> objects_;  // slots holding monostate are free
  size_t firstFree_ = 0;         // no free slot lies below
  const Limits& limits_;
};

// The packed bitmap runs from at to the end of the record; a bitmap that cannot be split or
// decoded fails the whole load.
Result<std::optional<Image>> Player::Dib(const RecordBytes& r, size_t at, bool paletteIndices, bool* bottomUp) {
  using BR = Result<std::optional<Image>>;
  const auto parts = SplitPackedDib(r.Slice(at, r.size() - std::min(r.size(), at)), paletteIndices);
  if (!parts) return BR::Fail("WMF bitmap is truncated");
  *bottomUp = IsBottomUp(parts->info);
  // Colour tables of palette indices cannot be resolved without the palette: not drawn.
  if (paletteIndices) return std::optional<Image>();
  auto image = DecodeDib(parts->info, parts->bits, limits_);
  if (!image) return BR::Fail("WMF " + image.message());
  // When the canvas refuses the pixel budget the bitmap is dropped without failing, and the record
  // draws nothing.
  if (!canvas_.Spend(double(image->width()) * image->height())) return std::optional<Image>();
  return std::optional<Image>(std::move(image.value()));
}

// words counts the whole record, header included; the raster operation is the first two parameters
// as one 32-bit value for every function handled here.
Status Player::Bitmap(uint16_t function, const RecordBytes& r) {
  const size_t words = r.size() / 2;
  const uint32_t rop = r.U32(kParams);
  bool bottomUp = true;
  switch (function) {
    case kPatBlt:
      if (r.size() < kParams + 12) return Truncated(function);
      // Parameters 2 and 3 are height and width, 4 and 5 the destination y and x.
      canvas_.PatternBlt(Pt(r, 4), {double(P(r, 3)), double(P(r, 2))}, rop);
      return Status::Ok();
    case kBitBlt:
    case kDibBitBlt:
    case kStretchBlt:
    case kDibStretchBlt: {
      // Raster operation, source size (stretched only) and origin, a reserved word when there
      // is no bitmap, destination size and origin, the bitmap.
      const bool stretched = function == kStretchBlt || function == kDibStretchBlt;
      // Stretched: operation (2 words), source height and width, source y and x, destination
      // height and width, destination y and x make 10 words, 20 bytes; without source size, 16.
      const size_t before = stretched ? 20 : 16;  // parameter bytes before the bitmap
      // A record of 3 header words, the parameters and one reserved word carries no bitmap: 3 + 10
      // + 1 = 14 stretched, 3 + 8 + 1 = 12 otherwise.
      const bool noBitmap = words == (stretched ? 14u : 12u);
      if (r.size() < kParams + before + 2) return Truncated(function);
      // d indexes the destination height; the reserved word pushes it one later, so an unstretched
      // blit with a bitmap reads height 4, width 5 and the origin from 6 and 7.
      const size_t d = (stretched ? 6 : 4) + (noBitmap ? 1 : 0);
      const PointD src = Pt(r, stretched ? 4 : 2), size{double(P(r, d + 1)), double(P(r, d))}, dest = Pt(r, d + 2);
      // An unstretched blit copies a source as large as its destination.
      const PointD srcSize = stretched ? PointD{double(P(r, 3)), double(P(r, 2))} : size;
      if (noBitmap) {
        canvas_.PatternBlt(dest, size, rop);
        return Status::Ok();
      }
      std::optional<Image> image;
      if (function == kDibBitBlt || function == kDibStretchBlt) {
        auto dib = Dib(r, kParams + before, false, &bottomUp);
        if (!dib) return dib.status();
        image = std::move(*dib);
      } else {
        image = ReadBitmap16(r, kParams + before, limits_);
      }
      // A bitmap that cannot be read or was refused by the budget draws nothing but the load goes
      // on.
      if (!image) return Status::Ok();
      const SourceRect s = SourceRectangle(*image, false, false, src.x, src.y, srcSize.x, srcSize.y);
      canvas_.DrawBitmap(std::move(*image), s.x, s.y, s.width, s.height, dest, size, rop);
      return Status::Ok();
    }
    case kStretchDib: {
      if (r.size() < kParams + 22) return Truncated(function);
      // A colour usage of 1 means palette indices, which Dib never decodes, so such a record
      // returns at the empty check below.
      const bool indices = P(r, 2) == 1;
      // Operation 0–1, usage 2, source height and width 3–4, source origin 5–6, destination size
      // 7–8 and origin 9–10: 22 bytes before the bitmap.
      const PointD srcSize{double(P(r, 4)), double(P(r, 3))}, src = Pt(r, 5);
      const PointD size{double(P(r, 8)), double(P(r, 7))}, dest = Pt(r, 9);
      auto dib = Dib(r, kParams + 22, indices, &bottomUp);
      if (!dib) return dib.status();
      if (!*dib) return Status::Ok();
      const SourceRect s = SourceRectangle(**dib, bottomUp, true, src.x, src.y, srcSize.x, srcSize.y);
      canvas_.DrawBitmap(std::move(**dib), s.x, s.y, s.width, s.height, dest, size, rop);
      return Status::Ok();
    }
    // Usage is parameter 0 and parameters 1 and 2 are not read; the source origin is 3–4, size 5–6
    // and destination 7–8, 18 bytes before the bitmap.
    case kSetDibToDev: {
      if (r.size() < kParams + 18) return Truncated(function);
      const bool indices = P(r, 0) == 1;
      const PointD src = Pt(r, 3), size{double(P(r, 6)), double(P(r, 5))}, dest = Pt(r, 7);
      auto dib = Dib(r, kParams + 18, indices, &bottomUp);
      if (!dib) return dib.status();
      if (!*dib) return Status::Ok();
      // The source takes the destination's size, and the bitmap is always copied with the plain
      // source-copy operation.
      const SourceRect s = SourceRectangle(**dib, bottomUp, true, src.x, src.y, size.x, size.y);
      canvas_.DrawBitmap(std::move(**dib), s.x, s.y, s.width, s.height, dest, size, gdi::kSrcCopy);
      return Status::Ok();
    }
    default: return Status::Ok();
  }
}

Status Player::Text(uint16_t function, const RecordBytes& r) {
  if (function == kTextOut) {
    if (r.size() < kParams + 2) return Truncated(function);
    const int16_t length = P(r, 0);
    if (length < 0) return Status::Fail("WMF text has a negative length");
    // The string is padded to an even length, so 5 characters take 6 bytes.
    const size_t padded = (size_t(length) + 1) & ~size_t{1};
    // The y and x that follow the padded string must both be present.
    if (!r.Has(kParams + 2 + padded, 4)) return Truncated(function);
    const std::u32string text = FromWindows1252(r.bytes().data() + kParams + 2, size_t(length));
    const size_t after = kParams + 2 + padded;
    // TextOut has no advances, options or rectangle.
    canvas_.TextOut({double(r.I16(after + 2)), double(r.I16(after))}, text, {}, 0, std::nullopt);
    return Status::Ok();
  }
  // Reference, length, options, the rectangle when the options use it, string, advances.
  if (r.size() < kParams + 8) return Truncated(function);
  const PointD reference = Pt(r, 0);
  const int16_t length = P(r, 2);
  const uint16_t options = r.U16(kParams + 6);
  // Checked after the reads because the fixed part was already length-checked.
  if (length < 0) return Status::Fail("WMF text has a negative length");
  size_t at = kParams + 8;
  std::optional<std::pair<PointD, PointD>> rect;
  // The rectangle is in the record only when the opaque or clipped option asks for it.
  if (options & (gdi::kEtoOpaque | gdi::kEtoClipped)) {
    if (!r.Has(at, 8)) return Truncated(function);
    rect = std::make_pair(PointD{double(r.I16(at)), double(r.I16(at + 2))},
                          PointD{double(r.I16(at + 4)), double(r.I16(at + 6))});
    at += 8;
  }
  if (!r.Has(at, size_t(length))) return Truncated(function);
  const std::u32string text = FromWindows1252(r.bytes().data() + at, size_t(length));
  // The advances start after the string padded to an even length.
  at += (size_t(length) + 1) & ~size_t{1};
  std::vector<double> dx;
  // Advances are read only when all of them fit; otherwise none are passed.
  if (r.Has(at, size_t(length), 2))
    for (int16_t i = 0; i < length; ++i) dx.push_back(r.I16(at + 2 * size_t(i)));
  canvas_.TextOut(reference, text, dx, options & (gdi::kEtoOpaque | gdi::kEtoClipped), rect);
  return Status::Ok();
}

Status Player::Play(uint16_t function, const RecordBytes& r) {
  // The number of 16-bit parameters the record carries.
  const size_t params = (r.size() - kParams) / 2;
  auto need = [&](size_t count) { return params >= count; };
  switch (function) {
    case kSaveDc: canvas_.SaveDc(); return Status::Ok();
    case kSetBkMode: case kSetMapMode: case kSetRop2: case kSetPolyFillMode: case kSetStretchBltMode:
    case kRestoreDc: case kSetTextAlign: case kSelectObject: case kDeleteObject: case kSelectClipRegion:
    case kPaintRegion: case kInvertRegion: {
      if (!need(1)) return Truncated(function);
      const int16_t v = P(r, 0);
      switch (function) {
        case kSetBkMode: canvas_.SetBkMode(v); break;
        case kSetMapMode: canvas_.SetMapMode(v); break;
        case kSetRop2: canvas_.SetRop2(v); break;
        case kSetPolyFillMode: canvas_.SetPolyFillMode(v); break;
        case kSetStretchBltMode: canvas_.SetStretchMode(v); break;
        case kRestoreDc: canvas_.RestoreDc(v); break;
        case kSetTextAlign: canvas_.SetTextAlign(r.U16(kParams)); break;
        case kSelectObject:
          // A selected region becomes the clip region; a free slot or a placeholder selects
          // nothing.
          if (const Object* o = At(v)) {
            if (const Pen* pen = std::get_if<Pen>(o)) canvas_.SelectPen(*pen);
            else if (const Brush* brush = std::get_if<Brush>(o)) canvas_.SelectBrush(*brush);
            else if (const Font* font = std::get_if<Font>(o)) canvas_.SelectFont(*font);
            else if (const Region* region = std::get_if<Region>(o)) canvas_.SelectClipRegion(gdi::kRgnCopy, *region, false, true);
          }
          break;
        case kDeleteObject: Delete(v); break;
        case kSelectClipRegion:
          if (const Object* o = At(v)) {
            if (const Region* region = std::get_if<Region>(o)) canvas_.SelectClipRegion(gdi::kRgnCopy, *region, false, true);
          } else {
            canvas_.SelectClipRegion(gdi::kRgnCopy, {}, true);
          }
          break;
        case kPaintRegion:
        case kInvertRegion:
          if (const Object* o = At(v))
            if (const Region* region = std::get_if<Region>(o)) {
              // Painting uses the brush selected at that moment.
              if (function == kPaintRegion) canvas_.FillRegion(*region, canvas_.brush());
              else canvas_.InvertRegion(*region);
            }
          break;
        default: break;
      }
      return Status::Ok();
    }
    case kSetBkColor:
    case kSetTextColor:
      if (!need(2)) return Truncated(function);
      // The colour is the first two parameters read as one 32-bit value.
      if (function == kSetBkColor) canvas_.SetBkColour(r.U32(kParams));
      else canvas_.SetTextColour(r.U32(kParams));
      return Status::Ok();
    case kSetWindowOrg: case kSetWindowExt: case kSetViewportOrg: case kSetViewportExt: case kOffsetWindowOrg:
    case kOffsetViewportOrg: case kLineTo: case kMoveTo: case kOffsetClipRgn: {
      if (!need(2)) return Truncated(function);
      const PointD p = Pt(r, 0);
      switch (function) {
        case kSetWindowOrg: canvas_.SetWindowOrg(p); break;
        case kSetWindowExt: canvas_.SetWindowExt(p); break;
        case kSetViewportOrg: canvas_.SetViewportOrg(p); break;
        case kSetViewportExt: canvas_.SetViewportExt(p); break;
        case kOffsetWindowOrg: canvas_.OffsetWindowOrg(p); break;
        case kOffsetViewportOrg: canvas_.OffsetViewportOrg(p); break;
        case kLineTo: canvas_.LineTo(p); break;
        case kMoveTo: canvas_.MoveTo(p); break;
        default: canvas_.OffsetClipRegion(p); break;
      }
      return Status::Ok();
    }
    case kScaleWindowExt:
    case kScaleViewportExt:
      if (!need(4)) return Truncated(function);
      // The four factors are passed in the reverse of their file order.
      if (function == kScaleWindowExt) canvas_.ScaleWindowExt(P(r, 3), P(r, 2), P(r, 1), P(r, 0));
      else canvas_.ScaleViewportExt(P(r, 3), P(r, 2), P(r, 1), P(r, 0));
      return Status::Ok();
    case kRectangle: case kEllipse: case kExcludeClipRect: case kIntersectClipRect: {
      if (!need(4)) return Truncated(function);
      // The file stores bottom, right, top, left, so a is the left-top corner and b the
      // right-bottom one.
      const PointD a = Pt(r, 2), b = Pt(r, 0);
      if (function == kRectangle) canvas_.Rectangle(a, b);
      else if (function == kEllipse) canvas_.Ellipse(a, b);
      else if (function == kExcludeClipRect) canvas_.ExcludeClipRect(a, b);
      else canvas_.IntersectClipRect(a, b);
      return Status::Ok();
    }
    case kRoundRect:
      if (!need(6)) return Truncated(function);
      // Corner size, right-bottom and left-top are stored in that order and passed reversed.
      canvas_.RoundRect(Pt(r, 4), Pt(r, 2), Pt(r, 0));
      return Status::Ok();
    case kArc: case kPie: case kChord: {
      if (!need(8)) return Truncated(function);
      const auto kind = function == kArc ? GdiCanvas::ArcKind::kArc
                        : function == kPie ? GdiCanvas::ArcKind::kPie
                                           : GdiCanvas::ArcKind::kChord;
      // The four stored points are passed in reverse file order, the last pair first.
      canvas_.Arc(kind, Pt(r, 6), Pt(r, 4), Pt(r, 2), Pt(r, 0));
      return Status::Ok();
    }
    case kSetPixel:
      if (!need(4)) return Truncated(function);
      // Colour in parameters 0–1, the point in 2–3.
      canvas_.SetPixel(Pt(r, 2), r.U32(kParams));
      return Status::Ok();
    case kPolygon:
    case kPolyline: {
      if (!need(1)) return Truncated(function);
      const int16_t count = P(r, 0);
      std::vector<PointD> points;
      // A negative point count is treated like a record too short for its points.
      if (count < 0) return Truncated(function);
      if (Status s = Points(r, kParams + 2, size_t(count), points, function); !s) return s;
      if (function == kPolygon) canvas_.PolyPolygon({points});
      else canvas_.Polyline(points);
      return Status::Ok();
    }
    case kPolyPolygon: {
      if (!need(1)) return Truncated(function);
      const uint16_t polygons = r.U16(kParams);
      // The table of point counts, one word per polygon, must fit before any point is read.
      if (!r.Has(kParams + 2, polygons, 2)) return Truncated(function);
      size_t at = kParams + 2 + size_t{polygons} * 2;
      std::vector<std::vector<PointD>> shapes(polygons);
      for (uint16_t i = 0; i < polygons; ++i) {
        const size_t count = r.U16(kParams + 2 + size_t{i} * 2);
        if (Status s = Points(r, at, count, shapes[i], function); !s) return s;
        // Each polygon's points follow the previous polygon's directly.
        at += count * 4;
      }
      canvas_.PolyPolygon(shapes);
      return Status::Ok();
    }
    case kCreatePenIndirect:
      if (!need(5)) return Truncated(function);
      // Style is parameter 0, width parameter 1 (parameter 2 is not read), colour the 32-bit value
      // at parameter 3.
      Add(MakePen(r.U16(kParams), double(P(r, 1)), r.U32(kParams + 6)));
      return Status::Ok();
    case kCreateBrushIndirect: {
      if (!need(4)) return Truncated(function);
      uint32_t style = r.U16(kParams);
      // Any other style, hatched patterns aside, becomes solid.
      if (style != gdi::kBsSolid && style != gdi::kBsNull && style != gdi::kBsHatched) style = gdi::kBsSolid;
      Add(MakeBrush(style, r.U32(kParams + 2), r.U16(kParams + 6)));
      return Status::Ok();
    }
    case kCreateFontIndirect:
      if (!need(9)) return Truncated(function);
      Add(ReadFont(r));
      return Status::Ok();
    case kDibCreatePatternBrush: {
      if (!need(2)) return Truncated(function);
      bool bottomUp = true;
      // Colour usage is parameter 1 and the packed bitmap starts at parameter 2.
      auto dib = Dib(r, kParams + 4, r.U16(kParams + 2) == 1, &bottomUp);
      if (!dib) return dib.status();
      // The brush stays plain grey when the bitmap holds palette indices or the budget refuses it.
      Brush brush = MakeBrush(gdi::kBsDibPattern, 0x808080);
      if (*dib) brush.pattern = std::make_shared<const Image>(std::move(**dib));
      Add(std::move(brush));
      return Status::Ok();
    }
    // Its bitmap is not read: a grey solid brush only keeps the slot numbering right.
    case kCreatePatternBrush: Add(MakeBrush(gdi::kBsSolid, 0x808080)); return Status::Ok();
    case kCreatePalette: Add(Placeholder{}); return Status::Ok();
    case kCreateRegion: Add(ReadRegion(r)); return Status::Ok();
    case kFillRegion:
    case kFrameRegion: {
      // FillRegion needs region and brush indices; FrameRegion also a frame height and width in
      // parameters 2 and 3.
      if (!need(function == kFillRegion ? 2 : 4)) return Truncated(function);
      const Object* region = At(P(r, 0));
      const Object* brush = At(P(r, 1));
      // Indices that are out of range or hold the wrong kind of object draw nothing.
      if (!region || !brush || !std::holds_alternative<Region>(*region) || !std::holds_alternative<Brush>(*brush))
        return Status::Ok();
      if (function == kFillRegion) canvas_.FillRegion(std::get<Region>(*region), std::get<Brush>(*brush));
      else canvas_.FrameRegion(std::get<Region>(*region), std::get<Brush>(*brush), {double(P(r, 3)), double(P(r, 2))});
      return Status::Ok();
    }
    case kTextOut:
    case kExtTextOut: return Text(function, r);
    case kPatBlt: case kBitBlt: case kDibBitBlt: case kStretchBlt: case kDibStretchBlt: case kStretchDib:
    case kSetDibToDev:
      return Bitmap(function, r);
    default:
      // Escapes, palettes and the rest do not change the picture.
      return Status::Ok();
  }
}

// The picture's box when the file has no placeable header: its first window origin and extent.
std::optional<RectI> WindowOf(Bytes file, size_t recordsAt) {
  // Takes the first origin and the first extent anywhere in the records, in either order.
  std::optional<PointD> org, ext;
  (void)ForEachRecord(file, recordsAt, [&](uint16_t function, const RecordBytes& r) {
    if (r.size() >= kParams + 4) {
      if (function == kSetWindowOrg && !org) org = Pt(r, 0);
      if (function == kSetWindowExt && !ext) ext = Pt(r, 0);
    }
    return Status::Ok();
  });
  if (!ext || ext->x == 0 || ext->y == 0) return std::nullopt;
  const PointD o = org.value_or(PointD{});
  // Origin (10, 20) with extent (−100, 50) gives x from 10 to −90, swapped below to −90…10, and y
  // 20…70.
  RectI box{int32_t(o.x), int32_t(o.y), int32_t(o.x + ext->x), int32_t(o.y + ext->y)};
  if (box.left > box.right) std::swap(box.left, box.right);
  if (box.top > box.bottom) std::swap(box.top, box.bottom);
  return box;
}

// A picture whose units have no size: at most this many pixels a side.
constexpr double kMaxUnsizedSide = 4096;

}  // namespace

// Only the headers are checked, so a file with broken records still counts one page and fails only
// on load.
Result<int> WmfPageCount(Bytes file, const Limits&) {
  auto g = ParseHeaders(file);
  if (!g) return g.status();
  return 1;
}

Result<Image> WmfLoad(Bytes file, int pageIndex, const Limits& limits) {
  // The default page and page 0 are the only pages.
  if (pageIndex != kDefaultPage && pageIndex != 0) return R::Fail("WMF file has no page " + std::to_string(pageIndex + 1));
  auto parsed = ParseHeaders(file);
  if (!parsed) return parsed.status();
  Geometry g = *parsed;
  double width = 0, height = 0;
  if (g.placeable) {
    // A box 2880 units wide at 1440 units per inch gives 2880 × 96 / 1440 = 192 pixels.
    width = (double(g.box.right) - g.box.left) * 96 / g.inch;
    height = (double(g.box.bottom) - g.box.top) * 96 / g.inch;
  }
  // Reached with no placeable header, or with a placeable box of zero size; then the window is the
  // box at one unit a pixel.
  if (!(width > 0 && height > 0)) {
    const auto window = WindowOf(file, g.recordsAt);
    if (!window) return R::Fail("WMF file has no picture size");
    g.box = *window;
    g.inch = 96;
    width = double(g.box.right) - g.box.left;
    height = double(g.box.bottom) - g.box.top;
    // The reduction applies only without a placeable header: a window of 8192 × 2048 becomes 4096
    // × 1024.
    if (!g.placeable && std::max(width, height) > kMaxUnsizedSide) {
      const double reduce = kMaxUnsizedSide / std::max(width, height);
      width *= reduce, height *= reduce;
    }
  }
  auto raster = FitRaster(width, height, limits);
  if (!raster) return raster.status();
  const double boxWidth = double(g.box.right) - g.box.left, boxHeight = double(g.box.bottom) - g.box.top;
  // Scales box units to raster pixels: a 2880-unit box drawn on 192 pixels gives sx = 1/15.
  const double sx = raster->width / boxWidth, sy = raster->height / boxHeight;
  // The offset moves the box's top-left corner to pixel (0, 0); the second pair is units per
  // millimetre.
  GdiCanvas canvas(raster->width, raster->height, {sx, 0, 0, sy, -g.box.left * sx, -g.box.top * sy},
                   {g.inch / 25.4, g.inch / 25.4}, limits);
  if (g.placeable) canvas.SetPictureInches({boxWidth / g.inch, boxHeight / g.inch});
  // The box is the window the records draw in, mapped onto the whole picture, until the records
  // set their own window.
  canvas.SetMapMode(gdi::kMmAnisotropic);
  canvas.SetWindowOrg({double(g.box.left), double(g.box.top)});
  canvas.SetWindowExt({boxWidth, boxHeight});
  canvas.SetViewportOrg({double(g.box.left), double(g.box.top)});
  canvas.SetViewportExt({boxWidth, boxHeight});
  Player player(canvas, g.objects, limits);
  // A drawing that has spent its budget stops early; Finish() then says so.
  if (Status played = ForEachRecord(file, g.recordsAt,
                                    [&](uint16_t function, const RecordBytes& r) {
                                      // Records after exhaustion are still size-checked by the
                                      // walk, so a bad record later still fails the load.
                                      return canvas.exhausted() ? Status::Ok() : player.Play(function, r);
                                    });
      !played)
    return played;
  return canvas.Finish();
}

}  // namespace braxel::imaging

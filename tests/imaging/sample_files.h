// SPDX-License-Identifier: GPL-3.0-or-later
// Files built byte by byte, for the codec tests and the fuzz seed maker: test images, variants
// Braxel does not write (16-colour PCX, 16-bit Targa, byte-encoded Sun rasters, icons, cursors,
// animated cursors) and metafiles drawn record by record. No test framework here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/core/image.h"

namespace braxel::imaging::test {

using ByteVector = std::vector<uint8_t>;

// A whole file's bytes (empty when it cannot be read); writing a whole file.
ByteVector ReadBytes(const std::string& path);
bool WriteBytes(const std::string& path, const ByteVector& bytes);

// Little- and big-endian appenders.
void PutLe16(ByteVector& out, uint32_t v);
void PutLe32(ByteVector& out, uint32_t v);
void PutBe32(ByteVector& out, uint32_t v);
void PutText(ByteVector& out, const std::string& text);

// A deterministic image with gradients and some detail; `colours` > 0 limits it to that many
// distinct colours (a paletted image).
Image MakeTestImage(uint32_t width, uint32_t height, PixelLayout layout, int colours = 0);

// A small valid ICC display profile (RGB primaries of sRGB, gamma 2.2) that colour engines
// accept, for tests of readers and writers that interpret profiles.
ByteVector MakeIccProfile();

// A 16-colour PCX with the header palette, 8x2 pixels of indices 0..15, either four 1-bit
// planes (EGA) or one 4-bit plane; uncompressed or RLE.
ByteVector MakeSixteenColourPcx(bool planar, bool rle);
// A 2x2 Targa of 16-bit pixels (ARRRRRGG GGGBBBBB) in file order, with the given descriptor.
ByteVector MakeTga16Bit(uint8_t descriptor, int pixelBits, const uint16_t (&pixels)[4]);
// Header words of a Sun rasterfile.
uint32_t RasHeaderWord(const ByteVector& f, int index);
void SetRasHeaderWord(ByteVector& f, int index, uint32_t v);
// A standard Sun rasterfile re-encoded as byte-encoded (type 2), runs included.
ByteVector ToByteEncodedRas(const ByteVector& standard);

// An RGBA image with `colours` colours and binary alpha (alpha 0 on a diagonal band).
Image MakeIconImage(uint32_t size, int colours, bool softAlpha = false);
// A BMP-style icon entry of `image` (at most 2^bpp colours when bpp <= 8) at `bpp` bits. With
// `zeroAlpha`, a 32-bit entry leaves its alpha bytes zero and carries transparency in the AND
// mask only.
ByteVector MakeDibEntry(const Image& image, int bpp, bool zeroAlpha = false);
// An icon (type 1) or cursor (type 2) file of the given entries.
ByteVector MakeIconFile(const std::vector<ByteVector>& entries, uint16_t type = 1);
// An animated cursor of icon frames, with a sequence chunk when `sequence` is not empty. An
// odd-sized INFO list checks the chunk padding.
ByteVector MakeAni(const std::vector<ByteVector>& frames, const std::vector<uint32_t>& sequence);

// --- Metafiles ---------------------------------------------------------------------------------

// An uncompressed 24-bit bottom-up bitmap of `image`: the info header and the pixel rows.
ByteVector DibHeader(const Image& image);
ByteVector DibPixels(const Image& image);

// One enhanced-metafile record: type, size, then the 32-bit parameters and `tail`.
ByteVector EmfRecord(uint32_t type, const std::vector<int32_t>& params, const ByteVector& tail = {});
// A whole enhanced metafile: a header whose bounds (device pixels, inclusive) and reference
// device resolution are given, the records, and the end record.
ByteVector MakeEmf(int32_t left, int32_t top, int32_t right, int32_t bottom, const std::vector<ByteVector>& records,
                   double deviceDpi = 96);
// A stretch-bitmap record drawing `bitmap` into the logical rectangle.
ByteVector EmfStretchDiBits(const Image& bitmap, int32_t x, int32_t y, int32_t width, int32_t height);
// A wide-character text record (no advances) at a logical point.
ByteVector EmfTextOut(int32_t x, int32_t y, const std::u16string& text);
// A font record: `height` in logical units (negative: the character height).
ByteVector EmfFont(uint32_t index, int32_t height, const std::u16string& face);

// One Windows-metafile record: size, function, the 16-bit parameters and `tail`.
ByteVector WmfRecord(uint16_t function, const std::vector<int16_t>& params, const ByteVector& tail = {});
// A whole Windows metafile: a placeable header with the box and units per inch (none when
// `inch` is 0), the metafile header, the records and the end record.
ByteVector MakeWmf(int16_t left, int16_t top, int16_t right, int16_t bottom, uint16_t inch,
                   const std::vector<ByteVector>& records, uint16_t objects = 8);
ByteVector WmfStretchDib(const Image& bitmap, int16_t x, int16_t y, int16_t width, int16_t height);

// The sample scene: a 120 x 90 pixel picture of filled and outlined shapes, a stretched bitmap,
// a clipped shape and a filled path, drawn in that order. Colours are 0xRRGGBB.
inline constexpr int kSceneWidth = 120, kSceneHeight = 90;
struct ScenePoint {
  int x, y;
};
class SceneCanvas {
 public:
  virtual ~SceneCanvas() = default;
  static constexpr uint32_t kNone = 0xFFFFFFFF;
  // `pen` kNone: no outline; `fill` kNone: no filling. Pen widths are even pixel counts.
  virtual void Rectangle(ScenePoint a, ScenePoint b, uint32_t fill, uint32_t pen, int penWidth) = 0;
  virtual void Ellipse(ScenePoint a, ScenePoint b, uint32_t fill) = 0;
  virtual void Polygon(const std::vector<ScenePoint>& points, uint32_t fill) = 0;
  virtual void Polyline(const std::vector<ScenePoint>& points, uint32_t pen, int penWidth) = 0;
  virtual void Bitmap(const Image& image, ScenePoint at, ScenePoint size) = 0;
  // Drawing until Unclip() is clipped to the rectangle.
  virtual void ClipTo(ScenePoint a, ScenePoint b) = 0;
  virtual void Unclip() = 0;
  // A closed figure filled as a path.
  virtual void PathPolygon(const std::vector<ScenePoint>& points, uint32_t fill) = 0;
};
void DrawSampleScene(SceneCanvas& canvas);
// The bitmap of the scene (8 x 6 blocks of colour).
Image SceneBitmap();

// How the scene's pixels become logical units in the metafile.
enum class EmfMapping { kText, kAnisotropic, kIsotropicOffset, kLoMetric, kWorldTransform, kHighDpiDevice };
enum class WmfMapping { kPixels, kTwips, kOffsetOrigin, kPlain };
ByteVector SampleSceneEmf(EmfMapping mapping);
ByteVector SampleSceneWmf(WmfMapping mapping);

// Metafiles that use every kind of record the players know (text, arcs, beziers, hatched and
// pattern brushes, dashed pens, regions, gradients, bitmap operations, EMF+ comments...).
ByteVector SampleEmfAllRecords();
ByteVector SampleWmfAllRecords();

}  // namespace braxel::imaging::test

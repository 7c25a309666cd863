// SPDX-License-Identifier: GPL-3.0-or-later
// On-disk constants of enhanced metafiles: record types and header fields.
#pragma once

#include <cstddef>
#include <cstdint>

namespace braxel::imaging::emf {

// Compared with the little-endian 32-bit word at kOffSignature, so its bytes appear in the file in
// the order the comment shows.
inline constexpr uint32_t kSignature = 0x464D4520;  // " EMF"
// Value of the header's version field at kOffVersion.
inline constexpr uint32_t kVersion = 0x00010000;
// ParseHeader rejects headers shorter than 88 bytes. A header of at least 108 bytes also carries
// the reference device's size in micrometres at kOffMicrometres, which is then used in preference
// to the millimetre size.
inline constexpr size_t kMinHeaderSize = 88, kHeaderSizeWithMicrometres = 108;
// Header fields.
inline constexpr size_t kOffBounds = 8, kOffFrame = 24, kOffSignature = 40, kOffVersion = 44, kOffBytes = 48,
                        kOffRecords = 52, kOffHandles = 56, kOffDevice = 72, kOffMillimetres = 80,
                        kOffMicrometres = 100;

// Record types.
enum Record : uint32_t {
  // These numbers appear as the first 32-bit word of each record. Player::Play switches on them;
  // any type it does not handle, listed here or not, is skipped without error. Gaps in the
  // numbering are record types that have no constant here.
  kHeader = 1, kPolyBezier = 2, kPolygon = 3, kPolyline = 4, kPolyBezierTo = 5, kPolylineTo = 6,
  kPolyPolyline = 7, kPolyPolygon = 8, kSetWindowExtEx = 9, kSetWindowOrgEx = 10, kSetViewportExtEx = 11,
  kSetViewportOrgEx = 12, kEof = 14, kSetPixelV = 15, kSetMapMode = 17, kSetBkMode = 18,
  kSetPolyFillMode = 19, kSetRop2 = 20, kSetStretchBltMode = 21, kSetTextAlign = 22, kSetTextColor = 24,
  kSetBkColor = 25, kOffsetClipRgn = 26, kMoveToEx = 27, kExcludeClipRect = 29, kIntersectClipRect = 30,
  kScaleViewportExtEx = 31, kScaleWindowExtEx = 32, kSaveDc = 33, kRestoreDc = 34, kSetWorldTransform = 35,
  kModifyWorldTransform = 36, kSelectObject = 37, kCreatePen = 38, kCreateBrushIndirect = 39,
  kDeleteObject = 40, kAngleArc = 41, kEllipse = 42, kRectangle = 43, kRoundRect = 44, kArc = 45, kChord = 46,
  kPie = 47, kCreatePalette = 49, kLineTo = 54, kArcTo = 55, kPolyDraw = 56, kSetArcDirection = 57,
  kSetMiterLimit = 58, kBeginPath = 59, kEndPath = 60, kCloseFigure = 61, kFillPath = 62,
  kStrokeAndFillPath = 63, kStrokePath = 64, kFlattenPath = 65, kWidenPath = 66, kSelectClipPath = 67,
  kAbortPath = 68, kComment = 70, kFillRgn = 71, kFrameRgn = 72, kInvertRgn = 73, kPaintRgn = 74,
  kExtSelectClipRgn = 75, kBitBlt = 76, kStretchBlt = 77, kMaskBlt = 78, kSetDiBitsToDevice = 80,
  kStretchDiBits = 81, kExtCreateFontIndirectW = 82, kExtTextOutA = 83, kExtTextOutW = 84,
  kPolyBezier16 = 85, kPolygon16 = 86, kPolyline16 = 87, kPolyBezierTo16 = 88, kPolylineTo16 = 89,
  kPolyPolyline16 = 90, kPolyPolygon16 = 91, kPolyDraw16 = 92, kCreateMonoBrush = 93,
  kCreateDibPatternBrushPt = 94, kExtCreatePen = 95, kPolyTextOutA = 96, kPolyTextOutW = 97,
  kSmallTextOut = 108, kAlphaBlend = 114, kTransparentBlt = 116, kGradientFill = 118,
};

// Sizes of the fixed parts of the records Braxel writes.
inline constexpr uint32_t kStretchDiBitsSize = 80, kEofSize = 20;

}  // namespace braxel::imaging::emf

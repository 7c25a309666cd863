// SPDX-License-Identifier: GPL-3.0-or-later
// The image viewers' rules without Qt: the scroll-bar mapping of a view's centre, when the scroll
// bars are needed, the status texts, the paths a view remembers, and the formats of "Save image
// to file...". The embedded viewer and frmImageViewer show what these compute.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace braxel::ui {

// The scroll bars scrollOffsetX and scrollOffsetY run from 0 to 500; 250 is the centred position
// and 500 steps span the whole image.
inline constexpr int kScrollMinimum = 0;
inline constexpr int kScrollMaximum = 500;
inline constexpr int kScrollCentre = 250;

// V = 250 + (C - S x 0.5) x 500 / S, truncated, for a view centre C on an axis of S pixels (250
// for an empty axis).
int ScrollValueForCentre(double centre, uint32_t size);
// C = (V - 250) / 500 x S + S x 0.5.
double CentreForScrollValue(int value, uint32_t size);

// A scroll bar is needed exactly when the zoomed image is larger than the shown area on its axis.
bool ScrollBarNeeded(double zoom, uint32_t imageSize, uint32_t displayedSize);

// The zoom slider's range, in percent.
inline constexpr int kZoomMinimum = 1;
inline constexpr int kZoomMaximum = 1600;
// The zoom that shows all of a width x height image in the shown area: at most 1 (a small image
// is not enlarged), and no less than the slider's minimum.
double FitZoom(uint32_t width, uint32_t height, uint32_t shownWidth, uint32_t shownHeight);

// The facts of a shown frame, as panel 8 of the frame's status bar (and the image viewer
// window's panel 2) show them: "Image Width: [w], Image Height: [h]" for fewer than two frames,
// otherwise "Total frames: [n], Current frame: [f], " followed by the same; `currentFrame` is
// 1-based. The words are translated.
std::string ImageFactsText(int frames, int currentFrame, uint32_t width, uint32_t height);

// The path a view shows for the text of its box: folder variables expanded and blanks at either
// end removed. Paths are compared exactly: two names that differ in letter case are two files.
std::string ViewPath(std::string_view boxText);

// How many frames the embedded viewer offers for a file: the page count for the formats whose
// pages the conversion selects (TIFF and the photo formats), 1 for every other format (a
// multi-frame GIF shows its first frame).
bool ViewerOffersFrames(std::string_view path);

// The entries of the image viewer window's save dialog, in filter order (1 = first): the label,
// the patterns and the format code the shown image is saved in.
struct SaveFormatEntry {
  std::string_view label;
  std::string_view patterns;
  int32_t format;
};
std::span<const SaveFormatEntry> SaveFormatEntries();
// "BMP Files (*.bmp)|*.bmp|JPEG Files (*.jpg)|*.jpg|...|" built from the entries.
std::string SaveImageFilter();
// The format code of a filter entry (1-based); 0 outside the list.
int32_t SaveFormatForFilterIndex(int index);

}  // namespace braxel::ui

// SPDX-License-Identifier: GPL-3.0-or-later
// Windows Metafile (format code 11): a writer that stores the image as one bitmap record and a
// player that draws the records of any Windows metafile onto a raster.
#pragma once

#include "imaging/core/codec.h"

namespace braxel::imaging {

// The placeable key 0x9AC6CDD7, or a plain metafile header.
bool WmfProbe(Bytes head);
Result<int> WmfPageCount(Bytes file, const Limits& limits);
// The picture at 96 dpi: the placeable header's bounding box at its units per inch, or for a
// plain metafile its window (one unit a pixel), reduced to fit the limits. A file that holds
// one bitmap covering the picture gives that bitmap.
Result<Image> WmfLoad(Bytes file, int pageIndex, const Limits& limits);
// The placeable header (with its checksum), the metafile header, window origin and extent, one
// stretch-bitmap record with a 24-bit bitmap (32-bit when the image has alpha), the end record.
// Extents are 16-bit: an image of more than 32767 pixels a side fails.
Status WmfSave(const Image& image, const SaveOptions& options, AtomicOutputFile& out);

}  // namespace braxel::imaging

// SPDX-License-Identifier: GPL-3.0-or-later
// Enhanced Metafile (format code 5): a writer that stores the image as one bitmap record and a
// player that draws the records of any enhanced metafile onto a raster.
#pragma once

#include "imaging/core/codec.h"

namespace braxel::imaging {

// " EMF" at offset 40 of a header record.
bool EmfProbe(Bytes head);
Result<int> EmfPageCount(Bytes file, const Limits& limits);
// The picture at 96 dpi, the size of the header's bounds (its frame when the bounds are empty),
// reduced to fit the limits. A file that holds one bitmap covering the picture gives that bitmap.
Result<Image> EmfLoad(Bytes file, int pageIndex, const Limits& limits);
// A header (bounds at 96 dpi, frame from the image's resolution), one stretch-bitmap record with
// a 24-bit bitmap (32-bit when the image has alpha), the end record.
Status EmfSave(const Image& image, const SaveOptions& options, AtomicOutputFile& out);

}  // namespace braxel::imaging

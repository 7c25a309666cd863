// SPDX-License-Identifier: GPL-3.0-or-later
// The PNG Paeth filter as the writer applies it to 8-bit rows: each row stored as the filter
// type byte 4 followed by every byte minus its Paeth predictor from the byte to the left, the
// byte above and the byte above-left (`bpp` bytes apart; the row above the first is zeros).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "imaging/core/image.h"

namespace braxel::imaging {

// Writes the filtered form of `row` (`bytes` long) to `out` (bytes + 1 long). `above` is the
// unfiltered row above, or nullptr for the first row.
void PaethFilterRow(const uint8_t* row, const uint8_t* above, size_t bytes, size_t bpp, uint8_t* out);

// Every row of an 8-bit image, filtered, one after another: the data a PNG's IDAT chunks hold
// before compression.
std::vector<uint8_t> PaethFilteredRows(const Image& image);

}  // namespace braxel::imaging

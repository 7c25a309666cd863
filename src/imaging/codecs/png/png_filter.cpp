// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/codecs/png/png_filter.h"

#include <cstdlib>

namespace braxel::imaging {
namespace {

// The predictor among a (left), b (above) and c (above-left) closest to a + b - c; ties go to
// a, then b.
inline int Paeth(int a, int b, int c) {
  const int pa = std::abs(b - c);
  const int pb = std::abs(a - c);
  const int pc = std::abs(a + b - 2 * c);
  const int ab = pb < pa ? b : a;
  const int best = pb < pa ? pb : pa;
  return pc < best ? c : ab;
}

}  // namespace

void PaethFilterRow(const uint8_t* row, const uint8_t* above, size_t bytes, size_t bpp, uint8_t* out) {
  out[0] = 4;
  uint8_t* filtered = out + 1;
  const size_t lead = bpp < bytes ? bpp : bytes;
  if (above == nullptr) {
    // Above is zeros: the predictor is the byte to the left (a Sub filter under type 4).
    for (size_t i = 0; i < lead; ++i) filtered[i] = row[i];
    for (size_t i = lead; i < bytes; ++i) filtered[i] = static_cast<uint8_t>(row[i] - row[i - bpp]);
    return;
  }
  for (size_t i = 0; i < lead; ++i) filtered[i] = static_cast<uint8_t>(row[i] - above[i]);
  for (size_t i = lead; i < bytes; ++i)
    filtered[i] = static_cast<uint8_t>(row[i] - Paeth(row[i - bpp], above[i], above[i - bpp]));
}

std::vector<uint8_t> PaethFilteredRows(const Image& image) {
  const size_t bytes = image.stride();
  const size_t bpp = static_cast<size_t>(image.channels());
  std::vector<uint8_t> out((bytes + 1) * image.height());
  for (uint32_t y = 0; y < image.height(); ++y)
    PaethFilterRow(image.row(y), y ? image.row(y - 1) : nullptr, bytes, bpp, out.data() + (bytes + 1) * y);
  return out;
}

}  // namespace braxel::imaging

// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/codecs/png/png_filter.h"

namespace braxel::imaging {

void PaethFilterRow(const uint8_t* __restrict row, const uint8_t* __restrict above, size_t bytes, size_t bpp,
                    uint8_t* __restrict out) {
  out[0] = 4;
  uint8_t* __restrict filtered = out + 1;
  const size_t lead = bpp < bytes ? bpp : bytes;
  if (above == nullptr) {
    // Above is zeros: the predictor is the byte to the left (a Sub filter under type 4).
    for (size_t i = 0; i < lead; ++i) filtered[i] = row[i];
    for (size_t i = lead; i < bytes; ++i) filtered[i] = static_cast<uint8_t>(row[i] - row[i - bpp]);
    return;
  }
  for (size_t i = 0; i < lead; ++i) filtered[i] = static_cast<uint8_t>(row[i] - above[i]);
  // The predictor among a (left), b (above) and c (above-left) closest to a + b - c, ties going
  // to a, then b. Written out in 16-bit arithmetic in the loop itself, which the compiler turns
  // into eight bytes per vector step (a helper function here made it four times slower).
  for (size_t i = lead; i < bytes; ++i) {
    const int16_t a = row[i - bpp], b = above[i], c = above[i - bpp];
    int16_t pa = static_cast<int16_t>(b - c);  // the distance of a + b - c from a
    int16_t pb = static_cast<int16_t>(a - c);  // from b
    int16_t pc = static_cast<int16_t>(pa + pb);  // from c
    pa = pa < 0 ? static_cast<int16_t>(-pa) : pa;
    pb = pb < 0 ? static_cast<int16_t>(-pb) : pb;
    pc = pc < 0 ? static_cast<int16_t>(-pc) : pc;
    const int16_t ab = pb < pa ? b : a;
    const int16_t best = pb < pa ? pb : pa;
    filtered[i] = static_cast<uint8_t>(row[i] - (pc < best ? c : ab));
  }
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

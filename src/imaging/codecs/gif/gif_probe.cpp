// SPDX-License-Identifier: GPL-3.0-or-later
// The GIF content probe: bytes only, so the program tells GIF files apart without loading the
// GIF module.
#include <cstring>

#include "imaging/codecs/gif/gif.h"

namespace braxel::imaging {

bool GifProbe(Bytes head) {
  return head.size() >= 6 && std::memcmp(head.data(), "GIF8", 4) == 0 && (head[4] == '7' || head[4] == '9') &&
         head[5] == 'a';
}

}  // namespace braxel::imaging

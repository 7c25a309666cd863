// SPDX-License-Identifier: GPL-3.0-or-later
// Content probes of EMF and WMF files. They look at bytes only and live beside the image buffer
// shared with the metafile module, so the program tells metafiles apart without loading it.
#include "imaging/codecs/emf/emf.h"
#include "imaging/codecs/emf/emf_format.h"
#include "imaging/codecs/wmf/wmf.h"
#include "imaging/codecs/wmf/wmf_format.h"
#include "imaging/core/byte_order.h"

namespace braxel::imaging {

bool EmfProbe(Bytes head) {
  return head.size() >= 44 && Le32(head.data()) == emf::kHeader && Le32(head.data() + emf::kOffSignature) == emf::kSignature;
}

bool WmfProbe(Bytes head) {
  using namespace wmf;
  if (head.size() >= 4 && Le32(head.data()) == kPlaceableKey) return true;
  return head.size() >= 6 && (Le16(head.data()) == 1 || Le16(head.data()) == 2) && Le16(head.data() + 2) == kHeaderWords &&
         (Le16(head.data() + 4) == 0x0100 || Le16(head.data() + 4) == kVersion);
}

}  // namespace braxel::imaging

// SPDX-License-Identifier: GPL-3.0-or-later
// The JPEG 2000 content probe, page count and rate target: bytes and arithmetic only, so the
// program tells JPEG 2000 files apart without loading the OpenJPEG module.
#include <algorithm>
#include <cstring>

#include "imaging/codecs/j2k/j2k.h"

namespace braxel::imaging {
namespace {

constexpr uint8_t kCodestreamMagic[] = {0xFF, 0x4F, 0xFF, 0x51};
constexpr uint8_t kJp2Magic[] = {0x00, 0x00, 0x00, 0x0C, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};

bool StartsWith(Bytes data, const uint8_t* magic, size_t size) {
  return data.size() >= size && std::memcmp(data.data(), magic, size) == 0;
}

}  // namespace

bool J2kIsCodestream(Bytes head) { return StartsWith(head, kCodestreamMagic, sizeof kCodestreamMagic); }

bool J2kIsJp2(Bytes head) { return StartsWith(head, kJp2Magic, sizeof kJp2Magic); }

bool J2kProbe(Bytes head) { return J2kIsCodestream(head) || J2kIsJp2(head); }

Result<int> J2kPageCount(Bytes file, const Limits&) {
  if (!J2kProbe(file)) return Result<int>::Fail("not a JPEG 2000 file");
  return 1;
}

double J2kTargetPsnr(int quality) { return 20.0 + std::clamp(quality, 1, 99) / 4.0; }

}  // namespace braxel::imaging

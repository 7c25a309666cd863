// SPDX-License-Identifier: GPL-3.0-or-later
// Bounds-checked reading of metafile records: every field access names its offset and the
// record's own size decides whether it exists; arrays are checked as a whole before use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "imaging/core/byte_order.h"
#include "imaging/core/codec.h"

namespace braxel::imaging::metafile {

class RecordBytes {
 public:
  RecordBytes() = default;
  explicit RecordBytes(Bytes bytes) : bytes_(bytes) {}

  size_t size() const { return bytes_.size(); }
  Bytes bytes() const { return bytes_; }
  // True when `count` items of `itemSize` bytes fit from `offset` on (no overflow).
  bool Has(uint64_t offset, uint64_t count = 1, uint64_t itemSize = 1) const {
    if (offset > bytes_.size()) return false;
    if (itemSize != 0 && count > (bytes_.size() - offset) / itemSize) return false;
    return true;
  }
  // The bytes [offset, offset + length), or an empty span when they are not all there.
  Bytes Slice(uint64_t offset, uint64_t length) const {
    if (!Has(offset, length)) return {};
    return bytes_.subspan(static_cast<size_t>(offset), static_cast<size_t>(length));
  }

  // Field reads; a field beyond the record reads as zero (callers check sizes first, this only
  // keeps a missed check from reading outside the record).
  uint8_t U8(size_t at) const { return Has(at, 1) ? bytes_[at] : 0; }
  uint16_t U16(size_t at) const { return Has(at, 2) ? Le16(bytes_.data() + at) : 0; }
  int16_t I16(size_t at) const { return static_cast<int16_t>(U16(at)); }
  uint32_t U32(size_t at) const { return Has(at, 4) ? Le32(bytes_.data() + at) : 0; }
  int32_t I32(size_t at) const { return static_cast<int32_t>(U32(at)); }
  float F32(size_t at) const {
    const uint32_t bits = U32(at);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }

 private:
  Bytes bytes_;
};

}  // namespace braxel::imaging::metafile

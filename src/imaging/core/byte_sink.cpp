// SPDX-License-Identifier: GPL-3.0-or-later
// Buffered output for the encoders.
#include "imaging/core/byte_sink.h"

#include <cstring>

namespace braxel::imaging {

// The buffer is allocated once at the given size and reused for every write; `capacity_` records
// that size for the overflow checks in Write.
OutputSink::OutputSink(AtomicOutputFile& out, size_t bufferSize)
    : out_(out), buffer_(std::make_unique_for_overwrite<uint8_t[]>(bufferSize)), capacity_(bufferSize) {}

// Once a write has failed, the buffered bytes are dropped without being written, so later calls do
// no work. The buffer is emptied whether or not the write succeeds.
bool OutputSink::Flush() {
  if (used_ == 0 || failed()) {
    used_ = 0;
    return !failed();
  }
  status_ = out_.Write(buffer_.get(), used_);
  used_ = 0;
  return !failed();
}

bool OutputSink::Write(const void* data, size_t size) {
  if (failed()) return false;
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (size >= capacity_) {
    // Large blocks go straight to the file.
    if (!Flush()) return false;
    status_ = out_.Write(bytes, size);
    return !failed();
  }
  if (used_ + size > capacity_ && !Flush()) return false;
  std::memcpy(buffer_.get() + used_, bytes, size);
  used_ += size;
  return true;
}

Status OutputSink::Finish() {
  // Flush's result is not needed here: `status_` already holds the first error.
  Flush();
  return status_;
}

}  // namespace braxel::imaging

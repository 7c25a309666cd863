// SPDX-License-Identifier: GPL-3.0-or-later
// A buffered writer over an output file for encoders with byte-stream callbacks. It never
// throws: the first write error is kept and every later write is dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/files.h"
#include "platform/result.h"

namespace braxel::imaging {

class OutputSink {
 public:
  explicit OutputSink(AtomicOutputFile& out, size_t bufferSize = 256 * 1024);
  OutputSink(const OutputSink&) = delete;
  OutputSink& operator=(const OutputSink&) = delete;

  // Appends bytes; false once a write has failed.
  bool Write(const void* data, size_t size);
  // Writes out what is buffered and returns the first error, if any.
  Status Finish();
  bool failed() const { return !status_.ok(); }

 private:
  bool Flush();
  AtomicOutputFile& out_;
  // Left uninitialised: only the bytes written are touched, so a small file costs no more than
  // its own size (zeroing 256 KiB for a 2 KiB JPEG was most of a small conversion's work).
  std::unique_ptr<uint8_t[]> buffer_;
  size_t capacity_ = 0;
  size_t used_ = 0;
  Status status_;
};

}  // namespace braxel::imaging

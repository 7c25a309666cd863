// SPDX-License-Identifier: GPL-3.0-or-later
// The TIFF codec table entry, libtiff options, and the multi-page writer.
#include "imaging/codecs/tiff/tiff.h"

#include <cstdarg>
#include <cstdio>

#include "imaging/codecs/tiff/tiff_internal.h"

namespace braxel::imaging {
namespace tiff {
namespace {

// Counts every libtiff error on the handle but keeps only the first message, prefixed with the
// module and cut to fit the buffers. Readers test errors to fail a decode even when libtiff's call
// reported success.
int OnError(TIFF*, void* user, const char* module, const char* format, va_list args) {
  auto* diagnostics = static_cast<Diagnostics*>(user);
  if (diagnostics->errors++ == 0) {
    char text[400];
    std::vsnprintf(text, sizeof text, format, args);
    std::snprintf(diagnostics->firstError, sizeof diagnostics->firstError, "%s%s%s",
                  module ? module : "", module ? ": " : "", text);
  }
  return 1;  // handled: libtiff's global handler stays silent
}

int OnWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

}  // namespace

OpenOptions MakeOpenOptions(Diagnostics& diagnostics, uint64_t maxSingleAllocation) {
  // A null options object is returned unchanged for the caller to check.
  OpenOptions options(TIFFOpenOptionsAlloc());
  if (!options) return options;
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), OnError, &diagnostics);
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), OnWarning, &diagnostics);
  // libtiff refuses any single allocation above this cap, which bounds what a damaged header can
  // make it allocate.
  TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), static_cast<tmsize_t>(maxSingleAllocation));
  return options;
}

bool Probe(Bytes head) {
  if (head.size() < 4) return false;
  // Accepts the byte-order mark followed by version 42 (classic TIFF) or 43 (BigTIFF), stored in
  // that byte order.
  const bool little = head[0] == 'I' && head[1] == 'I' && (head[2] == 42 || head[2] == 43) && head[3] == 0;
  const bool big = head[0] == 'M' && head[1] == 'M' && head[2] == 0 && (head[3] == 42 || head[3] == 43);
  return little || big;
}

Status Save(const Image& image, const SaveOptions& options, AtomicOutputFile& out) {
  auto writer = TiffWriter::Open(out);
  if (!writer) return writer.status();
  // Writes a single page, with multiPage false.
  if (Status page = (*writer)->WritePage(image, options, false); !page) return page;
  return (*writer)->Close();
}

}  // namespace tiff

Codec TiffCodec() { return {3, "TIFF", tiff::Probe, tiff::PageCount, tiff::Load, tiff::Save}; }

Result<std::unique_ptr<MultiPageTiffWriter>> MultiPageTiffWriter::Start(const std::string& path) {
  auto out = AtomicOutputFile::Create(path);
  if (!out) return out.status();
  std::unique_ptr<MultiPageTiffWriter> multi(new MultiPageTiffWriter());
  // out_ must be in place before Open, because the writer keeps writing through the output file it
  // is given, and that file must outlive it.
  multi->out_ = std::move(out.value());
  auto writer = TiffWriter::Open(multi->out_);
  // On failure, multi is destroyed on return and its destructor abandons the temporary file. The
  // OS error is passed on when there is one, otherwise -1.
  if (!writer)
    return Status::Fail(writer.message(), multi->out_.osError() != 0 ? multi->out_.osError() : -1);
  multi->writer_ = std::move(writer.value());
  return multi;
}

MultiPageTiffWriter::~MultiPageTiffWriter() {
  writer_.reset();  // closes the descriptor before the temporary file is removed
  out_.Abandon();
}

Status MultiPageTiffWriter::AddPage(const Image& image, const SaveOptions& options) {
  if (!writer_) return Status::Fail("the multi-page TIFF is already complete");
  Status written = writer_->WritePage(image, options, true);
  // pages_ counts only pages that were written successfully.
  if (written) ++pages_;
  return written;
}

Status MultiPageTiffWriter::Finish(bool durable) {
  if (!writer_) return Status::Fail("the multi-page TIFF is already complete");
  Status closed = writer_->Close();
  // The writer is dropped even when closing failed, so any later AddPage or Finish fails.
  writer_.reset();
  if (!closed) {
    out_.Abandon();
    return closed;
  }
  return out_.Commit(durable);
}

}  // namespace braxel::imaging

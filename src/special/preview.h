// SPDX-License-Identifier: GPL-3.0-or-later
// The live preview of a special process: the process applied to a copy of the loaded input
// reduced to the view's size, computed on a worker thread so the window never waits for it.
//
// The reduced copy keeps the preview cheap whatever the photo's size. Values that are lengths in
// pixels (the catalogue's PreviewScale) are scaled with the copy, so the preview looks like the
// full-size result seen at the same reduction; the size the result would have at full size is
// reported with it. The worker keeps at most one request waiting: a newer request replaces it,
// and a computation that a newer request makes stale runs to its end but is not delivered.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/conversion_item.h"
#include "imaging/core/image.h"
#include "platform/result.h"
#include "special/parameter_string.h"

namespace braxel {

// A copy of an image that fits into maxWidth x maxHeight (a plain copy when the image fits), and
// the factor copy / image (1 for a plain copy). The copy carries no source facts beyond its pixels.
struct ReducedImage {
  imaging::Image image;
  double scale = 1;
};
Result<ReducedImage> ReduceForPreview(const imaging::Image& source, uint32_t maxWidth,
                                      uint32_t maxHeight);

// The values with their lengths in pixels multiplied by `scale` and rounded (a length the
// catalogue keeps at least 1 stays at least 1 when it was). Every other value is unchanged.
ProcessValues ScaleForPreview(const ProcessValues& values, double scale);

struct PreviewImage {
  imaging::Image image;  // the result on the reduced copy
  // The size the result has when the process runs on the full image.
  uint32_t width = 0;
  uint32_t height = 0;
};
// Applies the item's process to `reduced`, a copy of an image of sourceWidth x sourceHeight
// reduced by `scale`: the item's values are checked as a run checks them, then scaled. A
// failure gives the operation's message; the copy is never changed.
Result<PreviewImage> ComputePreview(const clsConversionOptions& item, const imaging::Image& reduced,
                                    double scale, uint32_t sourceWidth, uint32_t sourceHeight);

struct PreviewRequest {
  std::shared_ptr<const imaging::Image> source;  // the loaded input; never changed while shared
  uint32_t maxWidth = 0;                         // the view's size in pixels
  uint32_t maxHeight = 0;
  clsConversionOptions item;  // the process and its parameter string
};

struct PreviewResult {
  uint64_t generation = 0;
  Status status;
  PreviewImage preview;
};

class PreviewWorker {
 public:
  // `deliver` runs on the worker thread with each result that is still the newest request's.
  using Deliver = std::function<void(PreviewResult)>;
  explicit PreviewWorker(Deliver deliver);
  // Stops the thread; a computation under way finishes first and is not delivered.
  ~PreviewWorker();
  PreviewWorker(const PreviewWorker&) = delete;
  PreviewWorker& operator=(const PreviewWorker&) = delete;

  // Queues a preview and returns its generation (1, 2, ...). A request still waiting is dropped,
  // and the one being computed becomes stale.
  uint64_t Request(PreviewRequest request);
  // Makes every waiting and running request stale.
  void Cancel();

  // The generation of the newest request (or cancel); a result of another generation is stale.
  uint64_t Latest() const;
  // True while a computation is under way.
  bool Busy() const;
  // How many requests were computed (started), and how many were dropped before they started.
  uint64_t Computed() const;
  uint64_t Dropped() const;

  // Runs on the worker thread after each computation, before its result is delivered. For tests
  // that observe the window while a preview computes.
  void SetAfterComputeHook(std::function<void()> hook);

 private:
  void Run(std::stop_token stop);

  Deliver deliver_;
  mutable std::mutex mutex_;
  std::condition_variable_any wake_;
  std::optional<PreviewRequest> pending_;
  uint64_t pendingGeneration_ = 0;
  uint64_t latest_ = 0;
  uint64_t computed_ = 0;
  uint64_t dropped_ = 0;
  bool busy_ = false;
  std::function<void()> afterCompute_;
  // The reduced copy of the last source, kept while requests name the same source and size
  // (worker thread only).
  std::weak_ptr<const imaging::Image> cachedSource_;
  uint32_t cachedWidth_ = 0, cachedHeight_ = 0;
  std::optional<ReducedImage> cachedReduced_;
  std::jthread thread_;
};

}  // namespace braxel

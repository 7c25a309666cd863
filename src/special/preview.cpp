// SPDX-License-Identifier: GPL-3.0-or-later
// The preview computation and its worker thread.
#include "special/preview.h"

#include <algorithm>
#include <cmath>

#include "imaging/ops/operations.h"
#include "special/operations.h"
#include "special/resize_steps.h"

namespace braxel {
namespace {

// Rounds the product to the nearest whole in the current rounding mode, which is half to even by
// default. It clamps to the 32-bit range before the cast so an oversized product cannot overflow.
// With kLengthAtLeastOne, a length of 1 or more never drops to 0: 3 pixels at scale 0.1 rounds to
// 0 and is raised to 1. Zero and negative lengths are left as they round.
int32_t ScaledLength(int32_t value, double scale, PreviewScale how) {
  const double scaled = std::nearbyint(static_cast<double>(value) * scale);
  int32_t result = static_cast<int32_t>(std::clamp(scaled, -2147483648.0, 2147483647.0));
  if (how == PreviewScale::kLengthAtLeastOne && value >= 1) result = std::max(result, 1);
  return result;
}

// Maps a side of the result on the copy back to full size, at least 1. A scale of 1 or more means
// the copy was not reduced. For example, 200 at scale 0.25 gives 800.
uint32_t FullSize(uint32_t reduced, double scale) {
  if (scale >= 1) return reduced;
  return static_cast<uint32_t>(std::max(1.0, std::nearbyint(reduced / scale)));
}

}  // namespace

Result<ReducedImage> ReduceForPreview(const imaging::Image& source, uint32_t maxWidth,
                                      uint32_t maxHeight) {
  // Failing here keeps the width and height divisions below away from an empty image.
  if (source.empty()) return Result<ReducedImage>::Fail("no image");
  // A zero view size is raised to 1 so the scale can never be 0.
  maxWidth = std::max<uint32_t>(maxWidth, 1);
  maxHeight = std::max<uint32_t>(maxHeight, 1);
  ReducedImage reduced;
  if (source.width() <= maxWidth && source.height() <= maxHeight) {
    reduced.image = source.Clone();
  } else {
    // The smaller ratio makes both sides fit. For example, 4000x3000 into 800x800 gives min(0.2,
    // 0.2667) = 0.2, so the copy is 800x600.
    const double scale = std::min(static_cast<double>(maxWidth) / source.width(),
                                  static_cast<double>(maxHeight) / source.height());
    // The bounds 1 to 32767 keep each side within the int16 that Resize takes.
    const auto width =
        static_cast<uint32_t>(std::clamp(std::nearbyint(source.width() * scale), 1.0, 32767.0));
    const auto height =
        static_cast<uint32_t>(std::clamp(std::nearbyint(source.height() * scale), 1.0, 32767.0));
    reduced.image = source.Clone();
    reduced.image.metadata.palette.clear();
    if (Status resized = imaging::ops::Resize(reduced.image, static_cast<int16_t>(width),
                                              static_cast<int16_t>(height), 1, 0);
        !resized)
      return Result<ReducedImage>(resized);
    // The scale comes from the rounded width, not the computed ratio, so FullSize maps the copy's
    // real width back exactly.
    reduced.scale = static_cast<double>(width) / source.width();
  }
  // The copy is the image the process sees: not one a decoder delivered reduced.
  reduced.image.metadata.storedWidth = 0;
  reduced.image.metadata.storedHeight = 0;
  return reduced;
}

ProcessValues ScaleForPreview(const ProcessValues& values, double scale) {
  ProcessValues scaled = values;
  const SpecialProcess* process = values.process();
  // With no process or no reduction, the values are returned unchanged.
  if (process == nullptr || scale == 1) return scaled;
  for (const SpecialField& field : process->fields) {
    if (field.previewScale == PreviewScale::kNone) continue;
    // Real lengths are multiplied without rounding. Whole lengths go through ScaledLength, and
    // fields marked kNone are skipped.
    if (field.ReadType() == FieldType::kReal)
      scaled.SetReal(field.number, values.Real(field.number) * scale);
    else
      scaled.SetWhole(field.number,
                      ScaledLength(values.Whole(field.number), scale, field.previewScale));
  }
  return scaled;
}

Result<PreviewImage> ComputePreview(const clsConversionOptions& item, const imaging::Image& reduced,
                                    double scale, uint32_t sourceWidth, uint32_t sourceHeight) {
  const std::optional<ProcessValues> values = ReadItemProcessValues(item);
  if (!values)
    return Result<PreviewImage>::Fail("unknown special process " +
                                      std::to_string(item.lSpecialProcess));
  // The run's checks on the values as stored, so the preview fails where the run would.
  if (Status checked = CheckArgumentRanges(*values); !checked) return Result<PreviewImage>(checked);
  PreviewImage preview;
  preview.image = reduced.Clone();
  // The checks above use the stored values and the operation gets the scaled ones. The operation
  // changes only the clone, so `reduced` stays as it was.
  if (Status applied = ApplyProcessValues(ScaleForPreview(*values, scale), preview.image); !applied)
    return Result<PreviewImage>(applied);
  // For processes other than Resize, the full size is the copy's result size divided by the scale.
  // For example, a 400x300 result at scale 0.2 reports 2000x1500.
  preview.width = FullSize(preview.image.width(), scale);
  preview.height = FullSize(preview.image.height(), scale);
  // A Resize's full size is the one its values give, not one measured back from the copy.
  if (item.lSpecialProcess == SP_TRANSFORM_RESIZE) {
    if (const auto size =
            ResizeStepsSize(values->Whole(11), values->Whole(12), sourceWidth, sourceHeight)) {
      preview.width = static_cast<uint32_t>(size->width);
      preview.height = static_cast<uint32_t>(size->height);
    } else {
      preview.width = sourceWidth;
      preview.height = sourceHeight;
    }
  }
  return preview;
}

PreviewWorker::PreviewWorker(Deliver deliver)
    : deliver_(std::move(deliver)), thread_([this](std::stop_token stop) { Run(stop); }) {}

PreviewWorker::~PreviewWorker() {
  {
    // Clearing the waiting request and advancing latest_ makes any running computation stale, so
    // it is not delivered. request_stop then ends the wait, and join lets a running computation
    // finish.
    std::lock_guard lock(mutex_);
    pending_.reset();
    ++latest_;
  }
  thread_.request_stop();
  wake_.notify_all();
  thread_.join();
}

uint64_t PreviewWorker::Request(PreviewRequest request) {
  std::lock_guard lock(mutex_);
  // A waiting request that is replaced counts as dropped. Its new generation leaves any
  // computation in progress stale.
  if (pending_) ++dropped_;
  pending_ = std::move(request);
  pendingGeneration_ = ++latest_;
  wake_.notify_all();
  return pendingGeneration_;
}

void PreviewWorker::Cancel() {
  std::lock_guard lock(mutex_);
  if (pending_) ++dropped_;
  pending_.reset();
  // No request carries this generation, so nothing is delivered until the next Request.
  ++latest_;
}

uint64_t PreviewWorker::Latest() const {
  std::lock_guard lock(mutex_);
  return latest_;
}

bool PreviewWorker::Busy() const {
  std::lock_guard lock(mutex_);
  return busy_;
}

uint64_t PreviewWorker::Computed() const {
  std::lock_guard lock(mutex_);
  return computed_;
}

uint64_t PreviewWorker::Dropped() const {
  std::lock_guard lock(mutex_);
  return dropped_;
}

void PreviewWorker::SetAfterComputeHook(std::function<void()> hook) {
  std::lock_guard lock(mutex_);
  afterCompute_ = std::move(hook);
}

void PreviewWorker::Run(std::stop_token stop) {
  while (true) {
    PreviewRequest request;
    uint64_t generation = 0;
    {
      std::unique_lock lock(mutex_);
      // Waking needs a pending request or a stop; the stop check after the wait wins even over a
      // waiting request.
      wake_.wait(lock, stop, [this] { return pending_.has_value(); });
      if (stop.stop_requested()) return;
      request = std::move(*pending_);
      pending_.reset();
      generation = pendingGeneration_;
      busy_ = true;
      // Counts starts, whether or not the computation succeeds.
      ++computed_;
    }
    PreviewResult result;
    result.generation = generation;
    if (!request.source || request.source->empty()) {
      result.status = Status::Fail("no image");
    } else {
      // The reduced copy is reused only for the same source object and view size. An expired weak
      // pointer locks to null, which never matches a request's source.
      if (cachedSource_.lock() != request.source || cachedWidth_ != request.maxWidth ||
          cachedHeight_ != request.maxHeight || !cachedReduced_) {
        // Cleared first, so after a failed reduction no old copy remains and only the reduction's
        // error is reported.
        cachedReduced_.reset();
        Result<ReducedImage> reduced =
            ReduceForPreview(*request.source, request.maxWidth, request.maxHeight);
        if (reduced) {
          cachedReduced_ = std::move(reduced.value());
          cachedSource_ = request.source;
          cachedWidth_ = request.maxWidth;
          cachedHeight_ = request.maxHeight;
        } else {
          result.status = reduced.status();
        }
      }
      if (cachedReduced_) {
        Result<PreviewImage> preview =
            ComputePreview(request.item, cachedReduced_->image, cachedReduced_->scale,
                           request.source->width(), request.source->height());
        if (preview)
          result.preview = std::move(preview.value());
        else
          result.status = preview.status();
      }
    }
    std::function<void()> hook;
    {
      std::lock_guard lock(mutex_);
      // The hook is copied under the lock but run outside it, so it may call the locking accessors
      // without deadlock.
      hook = afterCompute_;
    }
    if (hook) hook();
    bool current = false;
    {
      std::lock_guard lock(mutex_);
      busy_ = false;
      // Delivery needs no Request, Cancel or stop since this computation was taken. deliver_ runs
      // outside the lock on this thread.
      current = generation == latest_ && !stop.stop_requested();
    }
    if (current && deliver_) deliver_(std::move(result));
  }
}

}  // namespace braxel

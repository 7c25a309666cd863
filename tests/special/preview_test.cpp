// SPDX-License-Identifier: GPL-3.0-or-later
// The preview: the reduced copy, the scaled lengths, the result against the operation itself,
// and the worker that computes only what is still wanted.
#include "special/preview.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <vector>

#include "imaging/image_testing.h"
#include "imaging/ops/operations.h"

namespace braxel {
namespace {

using imaging::Image;
using imaging::PixelLayout;

clsConversionOptions ItemOf(int32_t id, const std::string& fields) {
  clsConversionOptions item;
  item.lSpecialProcess = id;
  item.sActionToDo = "S" + std::to_string(id);
  item.sExtraParams = std::string(kDefaultConversionOptionsPrefix) + fields;
  return item;
}

std::vector<uint8_t> Pixels(const Image& image) {
  return {image.data(), image.data() + image.byteSize()};
}

TEST(Preview, ReducedCopyFitsTheViewAndKeepsTheSourceAlone) {
  const Image source = imaging::test::MakePhoto(800, 600, PixelLayout::kRgba);
  const std::vector<uint8_t> before = Pixels(source);
  auto reduced = ReduceForPreview(source, 200, 200);
  ASSERT_TRUE(reduced) << reduced.message();
  EXPECT_EQ(reduced->image.width(), 200u);
  EXPECT_EQ(reduced->image.height(), 150u);
  EXPECT_EQ(reduced->image.layout(), PixelLayout::kRgba);
  EXPECT_DOUBLE_EQ(reduced->scale, 0.25);
  EXPECT_EQ(Pixels(source), before);
  // An image that fits is copied as it is.
  Image small = imaging::test::MakePhoto(120, 90, PixelLayout::kGray);
  small.metadata.storedWidth = 480;
  small.metadata.storedHeight = 360;
  auto copy = ReduceForPreview(small, 200, 200);
  ASSERT_TRUE(copy);
  EXPECT_DOUBLE_EQ(copy->scale, 1);
  EXPECT_EQ(Pixels(copy->image), Pixels(small));
  EXPECT_EQ(copy->image.metadata.storedWidth, 0u);
  EXPECT_FALSE(ReduceForPreview(Image(), 200, 200));
}

TEST(Preview, LengthsInPixelsScaleWithTheCopy) {
  struct Case {
    int32_t id;
    int field;
    const char* fields;
    double scale;
    int32_t expected;
  };
  constexpr Case kCases[] = {
      {36, 11, "20^", 0.1, 2},        // Gaussian blur radius
      {36, 11, "4^", 0.1, 0},         // too small to show at this size
      {37, 12, "1^3^", 0.1, 1},       // a halftone cell stays at least one pixel
      {38, 12, "False^0^", 0.1, 0},   // ...but an invalid 0 stays invalid
      {6, 11, "-26^40^0^", 0.1, -3},  // Shift
      {6, 12, "-26^40^0^", 0.1, 4},
      {2, 11, "400^0^1^0^FALSE^", 0.25, 100},
      {2, 12, "400^0^1^0^FALSE^", 0.25, 0},  // 0 keeps meaning "keep the aspect ratio"
      {58, 11, "5^", 0.1, 1},
      {10, 11, "4^", 0.1, 4},  // a count of copies is no length
      {36, 11, "20^", 1, 20},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.id) + " " + c.fields + " x" + std::to_string(c.scale));
    const auto values = ReadItemProcessValues(ItemOf(c.id, c.fields));
    ASSERT_TRUE(values);
    EXPECT_EQ(ScaleForPreview(*values, c.scale).Whole(c.field), c.expected);
  }
  // Angles are not lengths.
  const auto rotate = ReadItemProcessValues(ItemOf(3, "33.5^0^"));
  EXPECT_DOUBLE_EQ(ScaleForPreview(*rotate, 0.1).Real(11), 33.5);
}

TEST(Preview, ResultIsTheOperationOnTheCopyWithItsFullSize) {
  const Image source = imaging::test::MakePhoto(800, 600, PixelLayout::kRgb);
  auto reduced = ReduceForPreview(source, 200, 150);
  ASSERT_TRUE(reduced);
  // Gaussian blur 12 at a quarter: the operation with 3 on the copy.
  auto blurred = ComputePreview(ItemOf(36, "12^"), reduced->image, reduced->scale, 800, 600);
  ASSERT_TRUE(blurred) << blurred.message();
  Image expected = reduced->image.Clone();
  ASSERT_TRUE(imaging::ops::GaussianBlur(expected, 3));
  EXPECT_EQ(Pixels(blurred->image), Pixels(expected));
  EXPECT_EQ(blurred->width, 800u);
  EXPECT_EQ(blurred->height, 600u);
  // Resize reports the size its values give (a 0 side keeps the aspect ratio).
  auto resized =
      ComputePreview(ItemOf(2, "401^0^1^0^FALSE^"), reduced->image, reduced->scale, 800, 600);
  ASSERT_TRUE(resized) << resized.message();
  EXPECT_EQ(resized->image.width(), 100u);
  EXPECT_EQ(resized->width, 401u);
  EXPECT_EQ(resized->height, 301u);
  // Rotate by 90 degrees turns the full size too.
  auto rotated = ComputePreview(ItemOf(3, "90^0^"), reduced->image, reduced->scale, 800, 600);
  ASSERT_TRUE(rotated);
  EXPECT_EQ(rotated->width, 600u);
  EXPECT_EQ(rotated->height, 800u);
  // Values the run refuses fail the preview with the run's message; the copy is untouched.
  const std::vector<uint8_t> copyBefore = Pixels(reduced->image);
  auto refused = ComputePreview(ItemOf(29, "300^"), reduced->image, reduced->scale, 800, 600);
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.message().find("Parameter out of range"), std::string::npos);
  EXPECT_FALSE(ComputePreview(ItemOf(38, "False^0^"), reduced->image, reduced->scale, 800, 600));
  EXPECT_EQ(Pixels(reduced->image), copyBefore);
}

// A worker whose computations wait until the test lets them finish.
class GatedWorker {
 public:
  GatedWorker()
      : worker([this](PreviewResult r) {
          std::lock_guard lock(mutex);
          delivered.push_back(std::move(r));
          changed.notify_all();
        }) {
    worker.SetAfterComputeHook([this] {
      std::unique_lock lock(mutex);
      ++started;
      changed.notify_all();
      changed.wait(lock, [this] { return open; });
    });
  }
  void WaitStarted(int count) {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return started >= count; });
  }
  void Open() {
    std::lock_guard lock(mutex);
    open = true;
    changed.notify_all();
  }
  void WaitDelivered(size_t count) {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return delivered.size() >= count; });
  }

  std::mutex mutex;
  std::condition_variable changed;
  int started = 0;
  bool open = false;
  std::vector<PreviewResult> delivered;
  PreviewWorker worker;  // last: stopped before the members its callbacks use
};

PreviewRequest RequestOf(std::shared_ptr<const Image> source, const std::string& fields) {
  return {std::move(source), 64, 64, ItemOf(36, fields)};
}

TEST(PreviewWorker, OnlyTheNewestRequestIsComputedAndDelivered) {
  auto source =
      std::make_shared<const Image>(imaging::test::MakePhoto(256, 128, PixelLayout::kRgb));
  GatedWorker gate;
  const uint64_t first = gate.worker.Request(RequestOf(source, "1^"));
  gate.WaitStarted(1);
  EXPECT_TRUE(gate.worker.Busy());
  uint64_t last = 0;
  for (int value = 2; value <= 9; ++value)
    last = gate.worker.Request(RequestOf(source, std::to_string(value) + "^"));
  EXPECT_GT(last, first);
  gate.Open();
  gate.WaitDelivered(1);
  // The first computation went stale; of the eight waiting requests only the last ran.
  for (int i = 0; i < 200 && gate.worker.Busy(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(gate.worker.Computed(), 2u);
  EXPECT_EQ(gate.worker.Dropped(), 7u);
  std::lock_guard lock(gate.mutex);
  ASSERT_EQ(gate.delivered.size(), 1u);
  EXPECT_EQ(gate.delivered[0].generation, last);
  ASSERT_TRUE(gate.delivered[0].status) << gate.delivered[0].status.message();
  auto reduced = ReduceForPreview(*source, 64, 64);
  ASSERT_TRUE(reduced);
  Image expected = reduced->image.Clone();
  ASSERT_TRUE(imaging::ops::GaussianBlur(expected, 2));  // 9 at a quarter
  EXPECT_EQ(Pixels(gate.delivered[0].preview.image), Pixels(expected));
}

TEST(PreviewWorker, CancelledAndFailedPreviews) {
  auto source = std::make_shared<const Image>(imaging::test::MakePhoto(64, 64, PixelLayout::kGray));
  GatedWorker gate;
  gate.worker.Request(RequestOf(source, "3^"));
  gate.WaitStarted(1);
  gate.worker.Cancel();
  gate.Open();
  // A failure is delivered with its reason, so the window can clear the preview.
  gate.worker.Request({source, 64, 64, ItemOf(29, "300^")});
  gate.WaitDelivered(1);
  std::lock_guard lock(gate.mutex);
  ASSERT_EQ(gate.delivered.size(), 1u);
  EXPECT_FALSE(gate.delivered[0].status);
  EXPECT_EQ(gate.delivered[0].generation, gate.worker.Latest());
}

}  // namespace
}  // namespace braxel

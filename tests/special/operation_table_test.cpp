// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in operations behind the special-process identifiers: every process with an operation
// has one, the Resize steps give the sizes they should, JPEG shrink on load, and extreme parameters
// of every operation fail the file cleanly with -103 and a message naming what was wrong.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/conversion.h"
#include "engine/conversion_fixtures.h"
#include "engine/special_process_hook.h"
#include "imaging/image_file.h"
#include "imaging/ops/operations.h"
#include "platform/files.h"
#include "special/operations.h"
#include "special/resize_steps.h"
#include "special/special_testing.h"
#include "support/temp_dir.h"

namespace braxel {
namespace {

using test::SpecialItem;
using test::TempDir;

constexpr int kPng = 8, kJpeg = 1;
const std::string kPrefix(kDefaultConversionOptionsPrefix);
// A 480 x 300 JPEG from the test data directory, used by the shrink-on-load test.
const std::string kPhoto = std::string(BRAXEL_TEST_DATA) + "/good/photo-ladybird-480x300.jpg";

// Uses EXPECT rather than ASSERT, so a failed load reports lastError and still returns whatever
// the image holds.
imaging::Image Load(const std::string& path) {
  imaging::ImageFile file;
  imaging::Image image;
  EXPECT_TRUE(file.LoadImageFile(path, image)) << file.lastError();
  return image;
}

// HasSpecialOperation must be true exactly when the catalogue entry's operation text is non-empty.
TEST(OperationTable, EveryProcessWithAnOperationHasOne) {
  InstallSpecialProcesses();
  int bound = 0;
  for (const SpecialProcess& process : SpecialProcessCatalogue()) {
    EXPECT_EQ(HasSpecialOperation(process.id), !process.operation.empty()) << process.id << " " << process.operation;
    bound += HasSpecialOperation(process.id);
  }
  EXPECT_EQ(bound, 57);  // 2 to 60 without 30 and 57
}

// When one requested side is zero it follows the aspect ratio: 0 x 300 of 800 x 600 gives
// 300*800/600 = 400, and 333 wide gives 333*600/800 = 249.75, so 250. Halves go to the even
// neighbour and a side never drops below one pixel.
TEST(ResizeSteps, SizesOfTheCases) {
  struct Case {
    int32_t w, h;
    uint32_t imageW, imageH;
    int64_t outW, outH;
  } cases[] = {
      {0, 300, 800, 600, 400, 300},   {200, 0, 800, 600, 200, 150},   {333, 0, 800, 600, 333, 250},
      {100, 100, 800, 600, 100, 100}, {0, 5, 3, 2, 8, 5},             // 7.5 goes to the even 8
      {0, 7, 3, 2, 10, 7},            {0, 100, 1, 1000, 1, 100},      // 0.1 wide is still one pixel
      {5, 0, 2, 1, 5, 2},             {7, 0, 2, 1, 7, 4},             // 2.5 to 2, 3.5 to 4
  };
  for (const Case& c : cases) {
    const auto size = ResizeStepsSize(c.w, c.h, c.imageW, c.imageH);
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(size->width, c.outW) << c.w << "x" << c.h << " of " << c.imageW << "x" << c.imageH;
    EXPECT_EQ(size->height, c.outH) << c.w << "x" << c.h << " of " << c.imageW << "x" << c.imageH;
  }
  // 0 x 0 gives no size; the item test below shows the image then passes through unchanged.
  EXPECT_FALSE(ResizeStepsSize(0, 0, 800, 600).has_value());
}

// The first two fields are width and height and the third is the interpolation. Every case
// overwrites out.png, so after the loop it holds the 0 x 0 result.
TEST(ResizeSteps, ItemsGiveTheSizesAndZeroByZeroLeavesTheImage) {
  TempDir dir;
  InstallSpecialProcesses();
  const std::string input = test::WriteImage(dir.Sub("in.png"), kPng, 800, 600);
  struct Case {
    const char* fields;
    uint32_t w, h;
  } cases[] = {
      {"0^300^2^0^FALSE^", 400, 300}, {"200^0^1^0^FALSE^", 200, 150}, {"333^0^0^0^FALSE^", 333, 250},
      {"100^100^2^0^TRUE^", 100, 100}, {"100^100^2^0^FALSE^", 100, 100}, {"0^0^2^0^FALSE^", 800, 600},
  };
  for (const Case& c : cases) {
    clsConversionOptions item = SpecialItem(2, input, dir.Sub("out.png"), kPng);
    item.sExtraParams = kPrefix + c.fields;
    ASSERT_EQ(PerformConversionItemPrimary(item), 0) << c.fields << ": " << item.sErr;
    const imaging::Image out = Load(dir.Sub("out.png"));
    EXPECT_EQ(out.width(), c.w) << c.fields;
    EXPECT_EQ(out.height(), c.h) << c.fields;
  }
  const imaging::Image in = Load(input), out = Load(dir.Sub("out.png"));
  // The last case (0 x 0) must reproduce the input byte for byte.
  EXPECT_TRUE(std::equal(in.data(), in.data() + in.byteSize(), out.data())) << "0 x 0 keeps every pixel";
}

// Peak signal-to-noise ratio of two RGB images of one size.
double Psnr(const imaging::Image& a, const imaging::Image& b) {
  double sum = 0;
  for (size_t i = 0; i < a.byteSize(); ++i) sum += std::pow(double(a.data()[i]) - b.data()[i], 2);
  const double mse = sum / static_cast<double>(a.byteSize());
  return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

// For interpolations 1 and 2 the load hint asks for 110 wide, so 110*300/480 = 68.75 rounds to 69.
// The decoder stops at 120 x 75, and the result must still be within 30 dB of resizing the whole
// image.
TEST(ResizeSteps, JpegItemsAreDecodedReducedWhenTheyShrink) {
  TempDir dir;
  InstallSpecialProcesses();
  const imaging::Image whole = Load(kPhoto);
  for (int interpolation : {1, 2}) {
    clsConversionOptions item = SpecialItem(2, kPhoto, dir.Sub("out.png"), kJpeg);
    // The source is JPEG but the output is PNG, so the saved result is not degraded again before
    // it is compared.
    item.lTargetFileType = kPng;
    item.sExtraParams = kPrefix + "110^0^" + std::to_string(interpolation) + "^0^FALSE^";
    const imaging::LoadSizeHint hint = ResizeLoadHint(item);
    ASSERT_TRUE(hint);
    // The hint is called with the source's full size and returns the size the resize will end at.
    const imaging::LoadSize wanted = hint(480, 300);
    EXPECT_EQ(wanted.width, 110u);
    EXPECT_EQ(wanted.height, 69u);  // 68.75
    // The decoder delivers 120 x 75 (a quarter), the resampler does the rest.
    imaging::ImageFile reduced;
    reduced.SetLoadSizeHint(hint);
    imaging::Image part;
    ASSERT_TRUE(reduced.LoadImageFile(kPhoto, part));
    EXPECT_EQ(part.width(), 120u);
    ASSERT_EQ(PerformConversionItemPrimary(item), 0) << item.sErr;
    const imaging::Image out = Load(dir.Sub("out.png"));
    ASSERT_EQ(out.width(), 110u);
    ASSERT_EQ(out.height(), 69u);
    imaging::Image reference = whole.Clone();
    ASSERT_TRUE(imaging::ops::Resize(reference, 110, 69, interpolation, 0));
    EXPECT_GE(Psnr(out, reference), 30.0) << "against the whole image resized";
  }
  // Nearest neighbour keeps source pixels, so it is not reduced while decoding; nor is any other process.
  clsConversionOptions nearest = SpecialItem(2, kPhoto, dir.Sub("out.jpg"), kJpeg);
  nearest.sExtraParams = kPrefix + "110^0^0^0^FALSE^";
  EXPECT_FALSE(ResizeLoadHint(nearest));
  EXPECT_FALSE(ResizeLoadHint(SpecialItem(3, kPhoto, dir.Sub("out.jpg"), kJpeg)));
}

// ---- Extreme parameters ----

struct Extreme {
  int32_t id;
  const char* fields;
  const char* mentions;
};

class ExtremeParameters : public ::testing::TestWithParam<Extreme> {};

// A refused parameter must fail the file with kConvErrConvert, give a message starting with the
// conversion failure and naming the cause, and leave no output file behind.
TEST_P(ExtremeParameters, FailTheFileWithMinus103) {
  TempDir dir;
  InstallSpecialProcesses();
  const std::string input = test::WriteImage(dir.Sub("in.png"), kPng, 64, 48);
  clsConversionOptions item = SpecialItem(GetParam().id, input, dir.Sub("out.png"), kPng);
  item.sExtraParams = kPrefix + GetParam().fields;
  EXPECT_EQ(PerformConversionItemPrimary(item), kConvErrConvert) << item.sErr;
  EXPECT_NE(item.sErr.find("Unable to convert"), std::string::npos) << item.sErr;
  EXPECT_NE(item.sErr.find(GetParam().mentions), std::string::npos) << item.sErr;
  EXPECT_FALSE(PathEntryExists(dir.Sub("out.png")));
}

// Rows mix values outside a field's declared range with values the operation itself refuses. Truth
// fields are written here as "True" or "False", unlike the defaults' "FALSE".
const Extreme kExtremes[] = {
    {2, "32767^32767^2^0^FALSE^", "exceeds"},
    {2, "0^32767^2^0^FALSE^", "Width of image computed"},
    {2, "100^100^0^-7^FALSE^", "colour"},
    {2, "100^40000^0^0^FALSE^", "Height of image"},
    {3, "45^16777216^", "colour"},
    {6, "5^5^-1^", "colour"},
    {8, "False^90^", "too large"},
    {8, "True^-89.9999999^", "too large"},
    {10, "1000000^", "copies"},
    {10, "0^", "copies"},
    {16, "256^0^0^", "Red"},
    {19, "-1^", "Brightness level"},
    {20, "0^", "Gamma"},
    {20, "-3^", "Gamma"},
    {26, "0^", "levels"},
    {26, "1^", "levels"},
    {29, "-1^", "Threshold"},
    {31, "False^-5^", "Noise level"},
    {32, "10^-1^", "displacement"},
    {33, "True^300^0^", "Color level"},
    {35, "True^0^999^", "Threshold"},
    {36, "256^", "Fuzziness"},
    {36, "2000000000^", "Fuzziness"},
    {37, "1^0^", "halftone cell"},
    {38, "False^0^", "Tile size"},
    {38, "False^-4^", "Tile size"},
    {39, "0^1000000^", "Amount"},
    {42, "10^5^6^", "texture"},
    {43, "False^100^256^", "Threshold"},
    {45, "3^", "High pass"},
    {46, "-1^", "Low pass"},
    {47, "8^", "Search direction"},
    {48, "2^", "Filter type"},
    {49, "2^", "Irregularity direction"},
    {50, "-1^", "Irregularity direction"},
    {51, "2^", "Irregularity direction"},
    {52, "5^", "Irregularity direction"},
    {53, "4^", "Irregularity direction"},
    {56, "4^", "Median"},
    {58, "1000000^", "Size of the filtering"},
    {59, "0^", "Size of the filtering"},
};

// Ids repeat (Resize appears four times), so each instance name adds the row index to the id.
INSTANTIATE_TEST_SUITE_P(Table, ExtremeParameters, ::testing::ValuesIn(kExtremes),
                         [](const auto& info) { return std::to_string(info.param.id) + "_" + std::to_string(info.index); });

}  // namespace
}  // namespace braxel

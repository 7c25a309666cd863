// SPDX-License-Identifier: GPL-3.0-or-later
// Applying special processes: the registry, typed values reaching an operation, argument ranges,
// processes that pass the image through, a missing operation, and the Resize item checks.
#include "special/operations.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/conversion.h"
#include "engine/conversion_fixtures.h"
#include "engine/item_checks.h"
#include "engine/special_process_hook.h"
#include "platform/files.h"
#include "special/special_testing.h"
#include "support/temp_dir.h"

namespace braxel {
namespace {

using test::PatternImage;
using test::ScopedOperation;
using test::SpecialItem;
using test::TempDir;
using test::WriteImage;

constexpr int kPng = 8;
const std::string kPrefix(kDefaultConversionOptionsPrefix);

// ScopedOperation with nullptr takes away Invert's operation for this test only. The failure must
// name the process and its id and must create no output file.
TEST(Operations, MissingOperationFailsTheFileWithItsName) {
  TempDir dir;
  ScopedOperation none(24, nullptr);
  clsConversionOptions item = SpecialItem(24, WriteImage(dir.Sub("in.png"), kPng, 20), dir.Sub("out.png"), kPng);
  EXPECT_EQ(PerformConversionItemPrimary(item), kConvErrConvert);
  EXPECT_EQ(item.sErr, "Unable to convert: Invert (special process 24) is not available");
  EXPECT_FALSE(PathEntryExists(dir.Sub("out.png")));
}

// The emboss operation must get field 11 and 12 as reals and field 13 as a whole number, with
// "1,5" read as 1.5. Setting one pixel to 255 proves that the operation's image is the one that
// gets saved.
TEST(Operations, OperationReceivesTheTypedValues) {
  TempDir dir;
  int calls = 0;
  ScopedOperation emboss(34, [&](imaging::Image& image, const ProcessValues& v) {
    ++calls;
    EXPECT_DOUBLE_EQ(v.Real(11), 90);
    EXPECT_DOUBLE_EQ(v.Real(12), 1.5);
    EXPECT_EQ(v.Whole(13), 3);
    image.row(0)[0] = 255;
    return Status::Ok();
  });
  clsConversionOptions item = SpecialItem(34, WriteImage(dir.Sub("in.png"), kPng, 20), dir.Sub("out.png"), kPng);
  item.sExtraParams = kPrefix + "90^1,5^3^";
  EXPECT_EQ(PerformConversionItemPrimary(item), 0) << item.sErr;
  EXPECT_EQ(calls, 1);
  imaging::ImageFile file;
  imaging::Image out;
  ASSERT_TRUE(file.LoadImageFile(dir.Sub("out.png"), out));
  EXPECT_EQ(out.row(0)[0], 255);
}

// Values outside a field's range are refused before the operation is called, with a message naming
// the field number, its label, the value and the allowed range; 255.4 in a 0 to 255 field still
// runs.
TEST(Operations, ArgumentsOutsideTheirTypeFailNamingTheField) {
  struct Case {
    int32_t id;
    const char* fields;
    const char* message;  // "" when the operation runs
  };
  constexpr Case kCases[] = {
      {16, "300^0^0^", "field 11 (Red [0 to 255]) = 300, allowed 0 .. 255"},
      {16, "255^0^-1^", "field 13 (Blue [0 to 255]) = -1, allowed 0 .. 255"},
      {16, "255^0^0^", ""},
      {29, "256^", "field 11 (Threshold level [0 to 255]."},
      {33, "True^100^1e9^", "field 13 (Threshold level [0 to 255]) = 1000000000"},
      {43, "False^-3^0^", "field 12 (Level [0 to 255]) = -3"},
      {35, "False^255.4^0^", ""},
      {2, "40000^10^0^0^FALSE^", "field 11 ((pixels) Width of image) = 40000, allowed -32768 .. 32767"},
      {2, "32767^-32768^0^0^FALSE^", ""},
  };
  // One image serves every case, since the identity operation only counts calls and leaves the
  // pixels as they are.
  imaging::Image image = PatternImage(4);
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.id) + " " + c.fields);
    int calls = 0;
    ScopedOperation op(c.id, test::IdentityOperation(&calls));
    // Paths are empty because ApplySpecialProcess works on the image in memory.
    clsConversionOptions item = SpecialItem(c.id, "", "", kPng);
    item.sExtraParams = kPrefix + c.fields;
    const Status status = ApplySpecialProcess(item, image);
    // An empty expected message marks a case that must reach the operation exactly once.
    if (*c.message == 0) {
      EXPECT_TRUE(status.ok()) << status.message();
      EXPECT_EQ(calls, 1);
    } else {
      EXPECT_FALSE(status.ok());
      EXPECT_NE(status.message().find(c.message), std::string::npos) << status.message();
      EXPECT_EQ(calls, 0) << "the operation never sees such a value";
    }
  }
}

// Covers catalogue ids with no operation and ids outside the catalogue (0, 61, -1); each must
// succeed and leave every byte unchanged.
TEST(Operations, ProcessesWithoutOperationPassTheImageThrough) {
  InstallSpecialProcesses();
  for (const int32_t id : {0, 1, 30, 57, 100, 61, -1}) {
    imaging::Image image = PatternImage(6);
    const imaging::Image before = image.Clone();
    clsConversionOptions item = SpecialItem(id, "", "", kPng);
    EXPECT_TRUE(ApplySpecialProcess(item, image).ok()) << id;
    EXPECT_EQ(std::vector<uint8_t>(image.data(), image.data() + image.byteSize()),
              std::vector<uint8_t>(before.data(), before.data() + before.byteSize()))
        << id;
  }
}

// An exception thrown by an operation becomes a failed Status, whose message is the process's
// display name followed by the exception text.
TEST(Operations, AnEscapingExceptionFailsTheFile) {
  ScopedOperation throwing(24, [](imaging::Image&, const ProcessValues&) -> Status {
    throw std::runtime_error("out of cheese");
  });
  imaging::Image image = PatternImage(4);
  const Status status = ApplySpecialProcess(SpecialItem(24, "", "", kPng), image);
  EXPECT_FALSE(status.ok());
  EXPECT_EQ(status.message(), "Invert: out of cheese");
}

// Item validation gives -200 for a negative width or height and -201 for an interpolation outside
// 0 to 2. Too few fields, or fields that do not parse, still give 0, and the trailing "^" is
// optional.
TEST(Operations, ResizeParametersAreCheckedWithTheItem) {
  TempDir dir;
  dir.MakeDir("in");
  InstallSpecialProcesses();
  const std::pair<const char*, int32_t> kCases[] = {
      {"100^100^0^0^FALSE", 0},   {"-5^100^0^0^FALSE", -200}, {"100^-1^2^0^FALSE", -200},
      {"0^0^2^0^TRUE^", 0},       {"100^100^3^0^FALSE", -201}, {"100^100^-1^0^FALSE", -201},
      {"100^100", 0},             {"1.5^x^0.4", 0},
  };
  for (const auto& [fields, code] : kCases) {
    clsConversionOptions item = SpecialItem(2, dir.Sub("in/*.png"), dir.Sub("out/*.png"), kPng);
    item.sExtraParams = kPrefix + fields;
    CompleteAndValidateItem(item);
    EXPECT_EQ(item.lErr, code) << fields;
  }
  // Other processes have no such check.
  clsConversionOptions rotate = SpecialItem(3, dir.Sub("in/*.png"), dir.Sub("out/*.png"), kPng);
  rotate.sExtraParams = kPrefix + "-400^-5^";
  CompleteAndValidateItem(rotate);
  EXPECT_EQ(rotate.lErr, 0);
}

}  // namespace
}  // namespace braxel

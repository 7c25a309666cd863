// SPDX-License-Identifier: GPL-3.0-or-later
// Every readable format converted to EMF and WMF and back from the shell, by the real program.
#include <gtest/gtest.h>

#include <filesystem>

#include "imaging/image_file.h"
#include "imaging/image_testing.h"
#include "imaging/sample_files.h"
#include "support/run_program.h"

namespace braxel {
namespace {

using imaging::Image;
using imaging::ImageFile;
using imaging::PixelLayout;
namespace samples = imaging::test;

// Fixture that builds one input picture per readable format code for the metafile round trips.
class MetafileConversion : public braxel::test::ProgramTest {
 protected:
  // An input file of format `code` with extension `extension`; "" when it cannot be made.
  std::string Input(int code, const std::string& extension) {
    const std::string path = dir.Sub("in/picture." + extension);
    std::filesystem::create_directories(dir.Sub("in"));
    const Image icon = samples::MakeIconImage(16, 12);
    // Built before the switch because both the cursor and the animated cursor use it.
    const auto cursor = samples::MakeIconFile({samples::MakeDibEntry(icon, 32)}, 2);
    switch (code) {
      case 12: return samples::WriteBytes(path, samples::MakeIconFile({samples::MakeDibEntry(icon, 8)})) ? path : "";
      case 13: return samples::WriteBytes(path, cursor) ? path : "";
      case 14: return samples::WriteBytes(path, samples::MakeAni({cursor}, {})) ? path : "";
      default: {
        ImageFile file;
        file.SetJpegQuality(90);
        return file.SaveImageAs(path, code, samples::MakeTestImage(45, 28, PixelLayout::kRgb)) ? path : "";
      }
    }
  }
};

TEST_F(MetafileConversion, EveryReadableFormatToMetafilesAndBack) {
  // Indexed by code - 1, so the order must follow the format codes 1 to 14; for example code 5
  // maps to "emf" and code 11 to "wmf".
  const char* kExtensions[] = {"jpg", "bmp", "tif", "gif", "emf", "j2k", "pcx", "png", "ras", "tga", "wmf", "ico", "cur", "ani"};
  for (int code = 1; code <= 14; ++code) {
    const std::string input = Input(code, kExtensions[code - 1]);
    ASSERT_FALSE(input.empty()) << code;
    ImageFile reader;
    Image original;
    // The original is the decoded input, so lossy inputs such as JPEG are compared with what was
    // actually stored, not with the test picture.
    ASSERT_TRUE(reader.LoadImageFile(input, original)) << reader.lastError();
    for (const char* target : {"emf", "wmf"}) {
      SCOPED_TRACE(std::string(kExtensions[code - 1]) + " to " + target);
      const std::string metafile = dir.Sub(std::string("out/") + kExtensions[code - 1] + "." + target);
      const std::string back = metafile + ".png";
      auto run = Run({"/S", input, "/T", metafile});
      ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
      run = Run({"/S", metafile, "/T", back});
      ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
      Image result;
      ASSERT_TRUE(reader.LoadImageFile(back, result)) << reader.lastError();
      EXPECT_EQ(result.width(), original.width());
      EXPECT_EQ(result.height(), original.height());
      // Both pictures are turned into RGBA first so that differing pixel layouts still compare; a
      // maximum difference of 0 requires each metafile to carry the pixels without loss.
      EXPECT_EQ(samples::MaxDifference(samples::ToRgba(result), samples::ToRgba(original)), 0);
    }
  }
}

}  // namespace
}  // namespace braxel

// SPDX-License-Identifier: GPL-3.0-or-later
// Photos from the shell, checked against independent programs: EXIF and TIFF orientations,
// the other names of JPEG, BMP and JPEG 2000 files, 16-bit samples reduced to 8 bits, and a
// program without its photo format module.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/outside_tools.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace braxel {
namespace {

using test::DecodedPixels;
using test::DecodeWithImageMagick;
using test::ImageMagick;
using test::ReadWholeFile;
namespace fs = std::filesystem;

class Photo : public test::ProgramTest {
 protected:
  // A 40x30 JPEG whose corners differ, so that every turn and mirror shows.
  std::string BasePhoto(const std::string& name) {
    const std::string path = dir.Sub(name);
    EXPECT_TRUE(ImageMagick({"-size", "40x30", "gradient:red-blue", "-fill", "white", "-draw",
                             "rectangle 0,0 9,4", "-fill", "green", "-draw",
                             "rectangle 30,20 39,29", "-quality", "95", path}));
    return path;
  }
  // Copies of the base photo declaring each of `orientations` in their EXIF blocks (written by
  // exiftool); photoN.jpg declares N.
  std::vector<std::string> OrientedPhotos(const std::string& base,
                                          const std::vector<int>& orientations) {
    std::vector<std::string> paths;
    std::vector<test::ExifToolEdit> edits;
    for (int orientation : orientations) {
      paths.push_back(dir.Sub("photo" + std::to_string(orientation) + ".jpg"));
      fs::copy_file(base, paths.back(), fs::copy_options::overwrite_existing);
      edits.push_back({paths.back(), std::to_string(orientation)});
    }
    EXPECT_TRUE(test::ExifToolSet(edits, "Orientation"));
    return paths;
  }
  void ConvertOk(const std::string& in, const std::string& out) {
    const auto result = Run({"/S", in, "/T", out, "/L", dir.Sub("run.log")});
    EXPECT_EQ(result.exitCode, 0) << ReadWholeFile(dir.Sub("run.log"));
  }
  void TurnOffAutoRotation() {
    const std::string settings = home + "/.config/Tarnwell, Inc/Braxel/QV_SearchHistory.INI";
    fs::create_directories(fs::path(settings).parent_path());
    std::ofstream(settings) << "[frmMain]\nbAutoRotateByExif=FALSE\n";
  }
};

void ExpectSamePixels(const DecodedPixels& actual, const DecodedPixels& expected) {
  ASSERT_FALSE(expected.samples.empty());
  EXPECT_EQ(actual.width, expected.width);
  EXPECT_EQ(actual.height, expected.height);
  EXPECT_TRUE(actual.samples == expected.samples);
}

TEST_F(Photo, EveryExifOrientationComesOutUpright) {
  const std::vector<std::string> photos =
      OrientedPhotos(BasePhoto("base.jpg"), {1, 2, 3, 4, 5, 6, 7, 8});
  for (int orientation = 1; orientation <= 8; ++orientation) {
    SCOPED_TRACE("orientation " + std::to_string(orientation));
    const std::string& photo = photos[static_cast<size_t>(orientation - 1)];
    const std::string out = dir.Sub("out" + std::to_string(orientation) + ".png");
    ConvertOk(photo, out);
    const DecodedPixels upright = DecodeWithImageMagick(out, "rgb");
    ExpectSamePixels(upright, DecodeWithImageMagick(photo, "rgb", 8, {"-auto-orient"}));
    EXPECT_EQ(upright.width, orientation >= 5 ? 30u : 40u);
  }
}

// A photo turned upright declares no turn in a JPEG output, so no viewer turns it twice; with
// auto-rotation off the stored pixels are kept with their declared turn.
TEST_F(Photo, OutputsDeclareTheTurnTheirPixelsNeed) {
  const std::string photo = OrientedPhotos(BasePhoto("base.jpg"), {6})[0];
  ConvertOk(photo, dir.Sub("upright.jpg"));
  EXPECT_EQ(DecodeWithImageMagick(dir.Sub("upright.jpg"), "rgb").width, 30u);
  TurnOffAutoRotation();
  ConvertOk(photo, dir.Sub("raw.png"));
  ExpectSamePixels(DecodeWithImageMagick(dir.Sub("raw.png"), "rgb"),
                   DecodeWithImageMagick(photo, "rgb"));
  ConvertOk(photo, dir.Sub("raw.jpg"));
  const std::vector<std::string> declared =
      test::ExifToolValues({dir.Sub("upright.jpg"), dir.Sub("raw.jpg")}, "Orientation");
  ASSERT_EQ(declared.size(), 2u);
  EXPECT_TRUE(declared[0].empty() || declared[0] == "1") << declared[0];
  EXPECT_EQ(declared[1], "6");
}

TEST_F(Photo, EachTiffPageUsesItsOwnOrientation) {
  const std::string base = BasePhoto("base.jpg");
  // Pages declaring 6, 3 and 1; each page file is made first because ImageMagick writes one
  // orientation for every page it is given on its command line.
  const char* names[] = {"RightTop", "BottomRight", "TopLeft"};
  std::vector<std::string> pages;
  for (const char* name : names) {
    pages.push_back(dir.Sub(std::string("page-") + name + ".tif"));
    ASSERT_TRUE(ImageMagick({base, "-orient", name, pages.back()}));
  }
  std::vector<std::string> args = pages;
  args.push_back(dir.Sub("pages.tif"));
  ASSERT_TRUE(ImageMagick(args));
  const auto result = Run({"/S", dir.Sub("pages.tif"), "/T", dir.Sub("split/page.png"), "/F", "3"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  for (int page = 0; page < 3; ++page) {
    SCOPED_TRACE(names[page]);
    ExpectSamePixels(
        DecodeWithImageMagick(dir.Sub("split/page-" + std::to_string(page + 1) + ".png"), "rgb"),
        DecodeWithImageMagick(dir.Sub("pages.tif") + "[" + std::to_string(page) + "]", "rgb", 8,
                              {"-auto-orient"}));
  }
}

// The names the file dialogs offer for JPEG, BMP and JPEG 2000 files are recognised.
TEST_F(Photo, OtherNamesOfTheFormatsConvert) {
  const std::string base = BasePhoto("base.jpg");
  struct Case {
    const char* name;
    const char* writer;  // ImageMagick's coder for the file
  };
  const Case cases[] = {{"photo.jfif", "jpg"}, {"photo.jpe", "jpg"}, {"photo.dib", "bmp3"},
                        {"photo.jp2", "jp2"},  {"photo.jpc", "j2k"}, {"photo.j2c", "j2k"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(ImageMagick({base, std::string(c.writer) + ":" + dir.Sub(c.name)}));
    const std::string out = dir.Sub(std::string(c.name) + ".png");
    ConvertOk(dir.Sub(c.name), out);
    EXPECT_EQ(DecodeWithImageMagick(out, "rgb").width, 40u);
  }
}

// A .jp2 output is a JP2 file; the codestream names give bare codestreams.
TEST_F(Photo, JpegTwoThousandOutputsByName) {
  const std::string base = BasePhoto("base.jpg");
  struct Case {
    const char* name;
    const char* fileSays;    // in file(1)'s description
    const char* magickSays;  // ImageMagick's format
  };
  const Case cases[] = {{"out.jp2", "JP2", "JP2"},
                        {"out.j2k", "codestream", "J2K"},
                        {"out.jpc", "codestream", "J2K"},
                        {"out.j2c", "codestream", "J2K"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConvertOk(base, dir.Sub(c.name));
    const auto described = test::RunProgram("/usr/bin/file", {"-b", dir.Sub(c.name)});
    EXPECT_NE(described.out.find(c.fileSays), std::string::npos) << described.out;
    const auto identified =
        test::RunProgram("/usr/bin/identify-im6.q16", {"-format", "%m", dir.Sub(c.name)});
    EXPECT_EQ(identified.out, c.magickSays);
    EXPECT_EQ(DecodeWithImageMagick(dir.Sub(c.name), "rgb").width, 40u);
  }
}

// Every 16-bit value v becomes (v * 255 + 32767) / 65535, the nearest 8-bit value.
TEST_F(Photo, SixteenBitSamplesRoundToTheNearestEightBitValue) {
  // All 65536 grey levels once, and colour images made of them.
  const std::string grey = dir.Sub("grey16.png");
  ASSERT_TRUE(test::WriteAllGreyLevels16(grey));
  const std::string colour = dir.Sub("colour16.png");
  ASSERT_TRUE(test::WriteColourLevels16(grey, colour));
  const std::string alpha = dir.Sub("alpha16.png");
  ASSERT_TRUE(ImageMagick({colour, "(", grey, "-flip", ")", "-alpha", "off", "-compose",
                           "CopyOpacity", "-composite", "-depth", "16", "png64:" + alpha}));
  struct Case {
    const char* name;
    std::vector<std::string> make;  // ImageMagick arguments after the source
    const char* map;
  };
  const Case cases[] = {
      {"grey.png", {}, "gray"},
      {"grey.tif", {"-depth", "16"}, "gray"},
      {"colour.png", {}, "rgb"},
      {"alpha.png", {}, "rgba"},
      {"colour.tif", {"-depth", "16"}, "rgb"},
      // Separate planes take libtiff's RGBA path; a turned page is turned after reduction.
      {"planes.tif", {"-depth", "16", "-interlace", "plane"}, "rgb"},
      {"turned.tif", {"-depth", "16", "-orient", "BottomRight"}, "rgb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string map = c.map;
    const std::string source = map == "gray" ? grey : map == "rgb" ? colour : alpha;
    const std::string in = dir.Sub(c.name);
    std::vector<std::string> args = {source};
    args.insert(args.end(), c.make.begin(), c.make.end());
    args.push_back(in);
    ASSERT_TRUE(ImageMagick(args));
    const std::string out = dir.Sub(std::string(c.name) + ".png");
    ConvertOk(in, out);
    EXPECT_EQ(test::SamplesNotRounded(DecodeWithImageMagick(in, c.map, 16, {"-auto-orient"}),
                                      DecodeWithImageMagick(out, c.map, 8)),
              0u);
  }
}

// Without a codec module the inputs of its formats fail with a message naming the module; the
// other files of the run convert, and an output of its formats fails without leaving a file.
// The metafile writers need no module: only reading EMF and WMF does.
TEST_F(Photo, WithoutACodecModuleOnlyItsFormatsFail) {
  dir.MakeDir("in");
  ASSERT_TRUE(ImageMagick({"-size", "20x10", "gradient:red-blue", dir.Sub("in/b.png")}));
  ConvertOk(dir.Sub("in/b.png"), dir.Sub("in/a.webp"));
  ConvertOk(dir.Sub("in/b.png"), dir.Sub("in/d.gif"));
  ConvertOk(dir.Sub("in/b.png"), dir.Sub("in/e.jp2"));
  const struct {
    const char* variable;
    const char* file;
    const char* description;
    const char* input;
    bool writes;
  } modules[] = {
      {"BRAXEL_PHOTO_MODULE", "braxel-photo.so", "photo format", "a.webp", false},
      {"BRAXEL_METAFILE_MODULE", "braxel-metafile.so", "metafile", "c.emf", true},
      {"BRAXEL_J2K_MODULE", "braxel-j2k.so", "JPEG 2000", "e.jp2", false},
      {"BRAXEL_GIF_MODULE", "braxel-gif.so", "GIF", "d.gif", false},
  };
  for (const auto& m : modules) {
    SCOPED_TRACE(m.file);
    fs::remove_all(dir.Sub("out"));
    const std::string missing = dir.Sub(std::string("missing/") + m.file);
    env[m.variable] = missing;
    const std::string input = dir.Sub(std::string("in/") + m.input);
    const auto written = Run({"/S", dir.Sub("in/b.png"), "/T", input, "/L", dir.Sub("write.log")});
    EXPECT_EQ(written.exitCode, m.writes ? 0 : 1);
    EXPECT_EQ(fs::exists(input), true) << "written before, or by the program itself";

    const std::string log = dir.Sub("missing.log");
    const auto result = Run({"/S", dir.Sub("in/*.*"), "/T", dir.Sub("out/*.jpg"), "/L", log});
    EXPECT_EQ(result.exitCode, 1);
    const std::string text = ReadWholeFile(log);
    EXPECT_NE(text.find(std::string("the ") + m.description + " module is not available: " + missing), std::string::npos)
        << text;
    EXPECT_NE(text.find(input), std::string::npos) << text;
    EXPECT_TRUE(fs::exists(dir.Sub("out/b.jpg")));
    env.erase(m.variable);
  }
  env["BRAXEL_PHOTO_MODULE"] = dir.Sub("missing/braxel-photo.so");
  const auto written = Run({"/S", dir.Sub("in/b.png"), "/T", dir.Sub("out2/b.webp"), "/L", dir.Sub("webp.log")});
  EXPECT_EQ(written.exitCode, 1);
  EXPECT_FALSE(fs::exists(dir.Sub("out2/b.webp")));
}

}  // namespace
}  // namespace braxel

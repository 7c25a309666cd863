// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of converting files: item shapes, the TIFF paths, post-processing and the fallback.
#include "engine/conversion.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "engine/conversion_fixtures.h"
#include "engine/conversion_options.h"
#include "engine/logging.h"
#include "engine/session.h"
#include "engine/special_process_hook.h"
#include "platform/files.h"
#include "support/temp_dir.h"

namespace braxel {
namespace {

namespace fs = std::filesystem;
using test::PageWidths;
using test::ReadWholeFile;
using test::TempDir;
using test::WriteImage;
using test::WriteTiffPages;

// The format codes used by every item below.
constexpr int kJpeg = 1, kBmp = 2, kTiff = 3, kPng = 8;

// Builds the options text of an item from a page range and the TIFF append flag; every other
// option keeps its default.
std::string Options(const std::string& range, bool append) {
  ConversionOptions options;
  options.sPageRange = range;
  options.bTiffAppend = append;
  return BuildConversionOptions(options);
}

// An empty params gives the default options text, so every item carries a complete options string.
clsConversionOptions Item(const std::string& in, int inCode, const std::string& out, int outCode,
                          const std::string& params = "") {
  clsConversionOptions item;
  item.sOriginalFile = in;
  item.lOriginalFileType = inCode;
  item.sTargetFile = out;
  item.lTargetFileType = outCode;
  item.sExtraParams = params.empty() ? std::string(kDefaultConversionOptionsText) : params;
  return item;
}

// Every file below `root`, relative to it.
std::set<std::string> FilesUnder(const std::string& root) {
  std::set<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) names.insert(fs::relative(e.path(), root).string());
  return names;
}

// The block conversion stops once bRunning is false, as the pause case further down shows, so each
// run starts with it set.
Session RunningSession() {
  Session session;
  session.bRunning = true;
  return session;
}

// The three shapes of an item: one file to one file, a wildcard folder to a wildcard folder
// (subfolders mirrored), and many files gathered into one TIFF. notes.txt does not match *.png and
// must produce nothing.
TEST(Conversion, ItemShapes) {
  TempDir dir;
  WriteImage(dir.Sub("In/a.png"), kPng, 11);
  WriteImage(dir.Sub("In/Sub/b.png"), kPng, 12);
  dir.WriteFile("In/notes.txt", "not an image");
  struct Case {
    const char* name;
    std::string in, out;
    int outCode;
    bool subfolders;
    std::string params;
    std::map<std::string, std::vector<uint32_t>> expected;  // output file -> page widths
  };
  const Case cases[] = {
      {"single file", "In/a.png", "Out/one.bmp", kBmp, false, "", {{"one.bmp", {11}}}},
      {"folder to folder with subfolders",
       "In/*.png",
       "Out/*.jpg",
       kJpeg,
       true,
       "",
       {{"a.jpg", {11}}, {"Sub/b.jpg", {12}}}},
      {"many to one gathers pages",
       "In/*.png",
       "Out/book.tif",
       kTiff,
       true,
       Options("1", true),
       {{"book.tif", {11, 12}}}},
  };
  // Out is removed before each case, because the exact file-set comparison must see only this
  // case's outputs.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir.Sub("Out"));
    clsConversionOptions item = Item(dir.Sub(c.in), kPng, dir.Sub(c.out), c.outCode, c.params);
    item.bDoSubfolders = c.subfolders;
    Session session = RunningSession();
    EXPECT_EQ(PerformBlockConversion(session, 1, item), 0) << item.sErr;
    std::set<std::string> names;
    for (const auto& [name, widths] : c.expected) {
      names.insert(name);
      EXPECT_EQ(PageWidths(dir.Sub("Out/" + name)), widths) << name;
    }
    EXPECT_EQ(FilesUnder(dir.Sub("Out")), names);
  }
}

// One input with a wildcard output names no file: -5 with the checks' text, logged, and
// nothing is written (not even the output folder).
TEST(Conversion, OneInputWithAWildcardOutputFails) {
  TempDir dir;
  clsConversionOptions item = Item(WriteImage(dir.Sub("In/a.png"), kPng, 11), kPng, dir.Sub("Out/*.jpg"), kJpeg);
  Session session = RunningSession();
  // The log is cleared first, so its row count covers only this run.
  ResetLogGrid(session.fgLog);
  EXPECT_EQ(PerformBlockConversion(session, 1, item), -5);
  EXPECT_NE(item.sErr.find("cannot have a wildcard (*) in it unless the Input file does."), std::string::npos);
  EXPECT_EQ(session.fgLog.Rows(), 3);  // header, the failed entry, the empty row
  // The failure comes before anything is created, not even the output folder.
  EXPECT_FALSE(fs::exists(dir.Sub("Out")));
}

TEST(Conversion, TiffPaths) {
  // Path B is one picture into a TIFF, C is TIFF pages into separate files, and D is TIFF pages
  // into one TIFF. A range with more than one page gives names suffixed -N. With append, "3,1"
  // adds pages 1 and 3 in page order (widths 21, 23), a blank range adds nothing and fails, and
  // "1,9" abandons without adding even page 1. Without append, a blank range means every page, and
  // in "1,,3" the empty entry is skipped while pages 1 and 3 still convert.
  struct Case {
    const char* name;
    int inCode, outCode;
    std::string params;
    std::vector<uint32_t> existingOutput;  // pages of book.tif before the conversion
    std::string output;                    // sTargetFile, relative
    int32_t result;
    std::map<std::string, std::vector<uint32_t>> expected;  // files of Out afterwards
  };
  // The input in.tif has pages of widths 21, 22, 23; in.png has width 30.
  const Case cases[] = {
      {"C: a range of pages gets suffixed names",
       kTiff,
       kPng,
       Options("2-3", false),
       {},
       "a.png",
       0,
       {{"a-2.png", {22}}, {"a-3.png", {23}}}},
      {"C: one page keeps the name",
       kTiff,
       kJpeg,
       Options("2", false),
       {},
       "a.jpg",
       0,
       {{"a.jpg", {22}}}},
      {"C: * converts every page",
       kTiff,
       kPng,
       Options("*", false),
       {},
       "a.png",
       0,
       {{"a-1.png", {21}}, {"a-2.png", {22}}, {"a-3.png", {23}}}},
      {"C: a blank range converts every page",
       kTiff,
       kBmp,
       Options("", false),
       {},
       "a.bmp",
       0,
       {{"a-1.bmp", {21}}, {"a-2.bmp", {22}}, {"a-3.bmp", {23}}}},
      {"C: TIFF pages to TIFF files without append",
       kTiff,
       kTiff,
       Options("1,3", false),
       {},
       "a.tif",
       0,
       {{"a-1.tif", {21}}, {"a-3.tif", {23}}}},
      {"B: append to an existing TIFF",
       kPng,
       kTiff,
       Options("1", true),
       {5, 6},
       "book.tif",
       0,
       {{"book.tif", {5, 6, 30}}}},
      {"B: without append the TIFF is replaced",
       kPng,
       kTiff,
       Options("1", false),
       {5, 6},
       "book.tif",
       0,
       {{"book.tif", {30}}}},
      {"B: append creates a missing TIFF",
       kPng,
       kTiff,
       Options("1", true),
       {},
       "book.tif",
       0,
       {{"book.tif", {30}}}},
      {"D: selected pages appended to an existing TIFF",
       kTiff,
       kTiff,
       Options("3,1", true),
       {5},
       "book.tif",
       0,
       {{"book.tif", {5, 21, 23}}}},
      {"D: a new TIFF from one page",
       kTiff,
       kTiff,
       Options("2", true),
       {},
       "book.tif",
       0,
       {{"book.tif", {22}}}},
      {"D: a new TIFF from every page",
       kTiff,
       kTiff,
       Options("*", true),
       {},
       "book.tif",
       0,
       {{"book.tif", {21, 22, 23}}}},
      {"D: a blank range appends nothing and fails",
       kTiff,
       kTiff,
       Options("", true),
       {5, 6},
       "book.tif",
       kConvErrConvert,
       {{"book.tif", {5, 6}}}},
      {"D: a missing last page abandons, the output stays",
       kTiff,
       kTiff,
       Options("1,9", true),
       {5, 6},
       "book.tif",
       kConvErrFrame,
       {{"book.tif", {5, 6}}}},
      {"C: page 0 of '1,,3' is a frame that cannot load",
       kTiff,
       kPng,
       Options("1,,3", false),
       {},
       "a.png",
       0,
       {{"a-1.png", {21}}, {"a-3.png", {23}}}},
  };
  // Each case gets its own folder, so the outputs of earlier cases cannot reach the exact file-set
  // check.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string in = c.inCode == kTiff ? WriteTiffPages(dir.Sub("in.tif"), {21, 22, 23})
                                             : WriteImage(dir.Sub("in.png"), kPng, 30);
    dir.MakeDir("Out");
    // The earlier book.tif is written before the conversion, so append and replace can be told
    // apart by its pages.
    if (!c.existingOutput.empty()) {
      ASSERT_FALSE(WriteTiffPages(dir.Sub("Out/book.tif"), c.existingOutput).empty());
    }
    clsConversionOptions item = Item(in, c.inCode, dir.Sub("Out/" + c.output), c.outCode, c.params);
    EXPECT_EQ(PerformConversionItemPrimary(item), c.result) << item.sErr;
    std::set<std::string> names;
    for (const auto& [name, widths] : c.expected) {
      names.insert(name);
      EXPECT_EQ(PageWidths(dir.Sub("Out/" + name)), widths) << name;
    }
    EXPECT_EQ(FilesUnder(dir.Sub("Out")), names);  // no temporary file is left behind
  }
}

// With "1,7" on a two-page TIFF, page 1 is written as a-1.png and the second entry fails; the
// message says frame 1, the entry's position in the range counted from 0, not page 7.
TEST(Conversion, PageErrorsNameThePosition) {
  TempDir dir;
  const std::string in = WriteTiffPages(dir.Sub("in.tif"), {21, 22});
  clsConversionOptions item = Item(in, kTiff, dir.Sub("a.png"), kPng, Options("1,7", false));
  EXPECT_EQ(PerformConversionItemPrimary(item), kConvErrFrame);
  EXPECT_EQ(item.sErr, "Unable to load frame 1. Check Options Button");
  EXPECT_EQ(item.sTargetFile, dir.Sub("a-7.png"));  // the item keeps the last page's name
  EXPECT_EQ(PageWidths(dir.Sub("a-1.png")), std::vector<uint32_t>{21});
}

// Damages the second page of a two-page LZW TIFF so that it no longer decodes.
std::string TiffWithBadSecondPage(const std::string& path) {
  imaging::ImageFile file;
  file.SetTiffCompression(1);
  file.SetMultiPageMode(true);
  imaging::Image big = test::PatternImage(300, 300);
  for (size_t i = 0; i < big.byteSize(); ++i)
    big.data()[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
  if (!file.SaveImageAs(path, 3, test::PatternImage(5)) || !file.AppendTiffPage(big, true))
    return "";
  std::string bytes = ReadWholeFile(path);
  for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 2000; ++i)
    bytes[i] = static_cast<char>(0xff);
  // The damaged bytes are written back under the same path.
  if (!WriteFileAtomic(path, bytes)) return "";
  return path;
}

// An append that cannot finish, whether because the input is unreadable or because a page of the
// existing output cannot be read, returns kConvErrLoad. The existing TIFF stays byte for byte the
// same, no other file appears, and the input survives even with deletion switched on.
TEST(Conversion, AbandonedAppendLeavesTheOutputUntouched) {
  struct Case {
    const char* name;
    bool badInput;  // otherwise the existing output has an unreadable page
    int inCode;
  };
  const Case cases[] = {{"unreadable input, path B", true, kPng},
                        {"unreadable page of the existing output, path B", false, kPng},
                        {"unreadable page of the existing output, path D", false, kTiff}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string out = dir.Sub("Out/book.tif");
    dir.MakeDir("Out");
    if (c.badInput) {
      ASSERT_FALSE(WriteTiffPages(out, {5, 6}).empty());
    } else {
      ASSERT_FALSE(TiffWithBadSecondPage(out).empty());
      // Confirms that the damage reached page 2 (index 1); otherwise the case would pass without
      // testing an unreadable page.
      imaging::ImageFile probe;
      imaging::Image page;
      ASSERT_FALSE(probe.LoadImagePage(out, 1, page)) << "the damage must make page 2 unreadable";
    }
    const std::string before = ReadWholeFile(out);
    const std::string in = c.badInput          ? dir.WriteFile("in.png", "not a picture")
                           : c.inCode == kTiff ? WriteTiffPages(dir.Sub("in.tif"), {21})
                                               : WriteImage(dir.Sub("in.png"), kPng, 30);
    clsConversionOptions item = Item(in, c.inCode, out, kTiff, Options("1", true));
    ConversionRunOptions options;
    options.bDeleteOriginalFileAfterProcessing = true;
    EXPECT_EQ(ConvertOneFile(item, options), kConvErrLoad);
    EXPECT_EQ(ReadWholeFile(out), before);
    EXPECT_EQ(FilesUnder(dir.Sub("Out")), std::set<std::string>{"book.tif"});
    EXPECT_TRUE(FileExists(in)) << "a failed conversion never deletes its input";
  }
}

// Codes 12 and 17 are refused as output types before anything is written.
TEST(Conversion, InvalidOutputType) {
  TempDir dir;
  const std::string in = WriteImage(dir.Sub("in.png"), kPng, 30);
  // Input-only formats: icons and cursors, and HEIC.
  for (const auto& [code, name] : {std::pair{12, "out.ico"}, std::pair{17, "out.heic"}}) {
    clsConversionOptions item = Item(in, kPng, dir.Sub(name), code);
    EXPECT_EQ(PerformConversionItemPrimary(item), kConvErrOutputType) << code;
    EXPECT_EQ(item.sErr, "Invalid output file type");
    EXPECT_FALSE(PathEntryExists(dir.Sub(name)));
  }
}

// The frames of an animation are pages the page range selects, as a TIFF's pages are; with
// autodetection the file is one picture, as a TIFF is.
TEST(Conversion, FramesOfAnAnimationArePages) {
  // The animation is made by the outside img2webp tool, so the test is skipped where that tool is
  // missing.
  if (std::system("command -v img2webp >/dev/null 2>&1") != 0) GTEST_SKIP() << "img2webp is missing";
  constexpr int kWebp = 15;
  TempDir dir;
  std::string command = "img2webp -lossless";
  // Each frame is filled with one shade, 40, 120 or 200, so the first sample of a page tells which
  // frame it came from.
  for (int shade : {40, 120, 200}) {
    imaging::Image frame = test::PatternImage(12);
    std::fill(frame.data(), frame.data() + frame.byteSize(), static_cast<uint8_t>(shade));
    const std::string path = dir.Sub("f" + std::to_string(shade) + ".png");
    imaging::ImageFile file;
    ASSERT_TRUE(file.SaveImageAs(path, kPng, frame));
    command += " '" + path + "'";
  }
  const std::string in = dir.Sub("anim.webp");
  ASSERT_EQ(std::system((command + " -o '" + in + "' >/dev/null 2>&1").c_str()), 0);
  // The first sample of every page of a file.
  auto shades = [](const std::string& path) {
    std::vector<int> values;
    imaging::ImageFile file;
    for (int p = 0; p < file.GetPageCount(path); ++p) {
      imaging::Image page;
      if (file.LoadImagePage(path, p, page)) values.push_back(page.data()[0]);
    }
    return values;
  };
  struct Case {
    const char* name;
    int inCode, outCode;
    std::string params, output;
    std::map<std::string, std::vector<int>> expected;
  };
  // "2-3" gives a-2 and a-3 with shades 120 and 200. The default options text converts only the
  // first frame (40). Autodetection (-1) reads only the first frame, even with "*".
  const Case cases[] = {
      {"a range gives suffixed files", kWebp, kPng, Options("2-3", false), "a.png", {{"a-2.png", {120}}, {"a-3.png", {200}}}},
      {"the default range gives the first frame", kWebp, kPng, "", "a.png", {{"a.png", {40}}}},
      {"every frame appended to a new TIFF", kWebp, kTiff, Options("*", true), "book.tif", {{"book.tif", {40, 120, 200}}}},
      {"autodetection reads the first frame only", -1, kPng, Options("*", false), "a.png", {{"a.png", {40}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The temporary folder is shared by every case, so each case writes into its own folder, named
    // by the case's index in the table.
    const std::string out = dir.MakeDir(std::string("Out-") + std::to_string(&c - cases));
    clsConversionOptions item = Item(in, c.inCode, out + "/" + c.output, c.outCode, c.params);
    EXPECT_EQ(PerformConversionItemPrimary(item), 0) << item.sErr;
    std::set<std::string> names;
    for (const auto& [name, values] : c.expected) {
      names.insert(name);
      EXPECT_EQ(shades(out + "/" + name), values) << name;
    }
    EXPECT_EQ(FilesUnder(out), names);
  }
}

// Metafile extents are 16-bit: a wider image fails to convert and the message says why; the
// alternate library is not tried, as it could not hold the image either.
TEST(Conversion, ImageTooLargeForWmfSaysSo) {
  TempDir dir;
  // 32768 is one more than the largest side allowed.
  const std::string in = WriteImage(dir.Sub("wide.png"), kPng, 32768, 1);
  ASSERT_FALSE(in.empty());
  const std::string expected = "Unable to convert - image of 32768x1 is too large for WMF (at most 32767 pixels a side)";
  clsConversionOptions item = Item(in, kPng, dir.Sub("wide.wmf"), 11);
  EXPECT_EQ(PerformConversionItemPrimary(item), kConvErrConvert);
  EXPECT_EQ(item.sErr, expected);
  EXPECT_FALSE(PathEntryExists(dir.Sub("wide.wmf")));
  // The same item through ConvertOneFile, which can fall back to the alternate library elsewhere,
  // must end with the same code and message and with no file.
  clsConversionOptions again = Item(in, kPng, dir.Sub("wide.wmf"), 11);
  EXPECT_EQ(ConvertOneFile(again, {}), kConvErrConvert);
  EXPECT_EQ(again.sErr, expected);
  EXPECT_FALSE(PathEntryExists(dir.Sub("wide.wmf")));
}

TEST(Conversion, FallsBackToTheAlternateLibrary) {
  TempDir dir;
  // Page 2 of a one-page TIFF: the built-in path fails (-110); the alternate library converts
  // the first page.
  const std::string tiff = WriteTiffPages(dir.Sub("one.tif"), {21});
  // Asks for page 2 of a one-page TIFF, so the built-in path fails and ConvertOneFile must still
  // succeed with an empty message and the first page.
  clsConversionOptions item = Item(tiff, kTiff, dir.Sub("one.png"), kPng, Options("2", false));
  ConversionRunOptions options;
  EXPECT_EQ(ConvertOneFile(item, options), 0) << item.sErr;
  EXPECT_EQ(item.sErr, "");
  EXPECT_EQ(PageWidths(dir.Sub("one.png")), std::vector<uint32_t>{21});

  // A floating-point TIFF, which only the alternate library decodes.
  const std::string fp = dir.Sub("float.tif");
  // Writes a 17x9 TIFF whose samples are 32-bit IEEE floating point.
  ASSERT_EQ(
      std::system(
          ("gm convert -size 17x9 gradient:red-blue -define tiff:sample-format=ieeefp -depth 32 '" +
           fp + "'")
              .c_str()),
      0);
  clsConversionOptions primaryOnly = Item(fp, kTiff, dir.Sub("p.png"), kPng, Options("1", false));
  // The built-in reader must fail on this file first; otherwise the success below would not show a
  // fallback.
  ASSERT_NE(PerformConversionItemPrimary(primaryOnly), 0)
      << "the built-in reader must refuse this file";
  clsConversionOptions fallback = Item(fp, kTiff, dir.Sub("float.png"), kPng, Options("1", false));
  EXPECT_EQ(ConvertOneFile(fallback, options), 0) << fallback.sErr;
  EXPECT_EQ(PageWidths(dir.Sub("float.png")), std::vector<uint32_t>{17});

  // When both fail, the alternate path's message stands.
  clsConversionOptions hopeless =
      Item(dir.WriteFile("junk.png", "junk"), kPng, dir.Sub("j.jpg"), kJpeg);
  // For a junk file both paths fail, and the result and message come from the alternate library.
  EXPECT_EQ(ConvertOneFile(hopeless, options), -101);
  EXPECT_EQ(hopeless.sErr, "ALT: Unsupported source image file format. Unable to load image.");
}

// Page 9 of a three-page TIFF fails on the built-in path, and the alternate library writes the
// first page. The input is still deleted in no case: deletion is switched on, but the output holds
// only page 1, so the input must keep all three pages.
TEST(Conversion, AlternateFirstPageNeverRemovesAMultiPageInput) {
  TempDir dir;
  const std::string in = WriteTiffPages(dir.Sub("pages.tif"), {21, 22, 23});
  clsConversionOptions item = Item(in, kTiff, dir.Sub("out.png"), kPng, Options("9", false));
  ConversionRunOptions options;
  options.bDeleteOriginalFileAfterProcessing = true;
  EXPECT_EQ(ConvertOneFile(item, options), 0) << item.sErr;
  EXPECT_EQ(PageWidths(dir.Sub("out.png")), std::vector<uint32_t>{21});
  EXPECT_EQ(PageWidths(in), (std::vector<uint32_t>{21, 22, 23}))
      << "pages 2 and 3 are not in the output";
}

TEST(Conversion, SpecialProcessHook) {
  TempDir dir;
  const std::string tiff = WriteTiffPages(dir.Sub("pages.tif"), {21, 22, 23});
  int calls = 0;
  bool succeed = true;
  // The handler is global, and this lambda captures calls and succeed by reference, so it must be
  // cleared before the test returns. It zeroes every byte and succeeds or fails according to
  // succeed.
  SetSpecialProcessHandler([&](const clsConversionOptions& item, imaging::Image& image) {
    ++calls;
    EXPECT_EQ(item.lSpecialProcess, 24);
    for (size_t i = 0; i < image.byteSize(); ++i) image.data()[i] = 0;
    return succeed ? Status::Ok() : Status::Fail("no pixels today");
  });
  clsConversionOptions item = Item(tiff, kTiff, dir.Sub("a.png"), kPng, Options("*", false));
  // The item is made a special process by setting both the action text "S24" and the number 24.
  item.sActionToDo = "S24";
  item.lSpecialProcess = 24;
  EXPECT_EQ(PerformConversionItemPrimary(item), 0);
  // "*" over three pages calls the handler once for each page; page 2's first sample being 0 shows
  // that the changed pixels were saved.
  EXPECT_EQ(calls, 3) << "once per page";
  imaging::ImageFile file;
  imaging::Image page;
  ASSERT_TRUE(file.LoadImageFile(dir.Sub("a-2.png"), page));
  EXPECT_EQ(page.data()[0], 0);

  // A failed operation saves nothing and is a failure, not a success without output.
  succeed = false;
  clsConversionOptions failing =
      Item(WriteImage(dir.Sub("in.png"), kPng, 30), kPng, dir.Sub("b.bmp"), kBmp);
  failing.sActionToDo = "S24";
  failing.lSpecialProcess = 24;
  // When the handler fails, the item ends with kConvErrConvert, its message is "Unable to convert:
  // " followed by the handler's reason, and no file is written.
  EXPECT_EQ(PerformConversionItemPrimary(failing), kConvErrConvert);
  EXPECT_EQ(failing.sErr, "Unable to convert: no pixels today") << "the operation's reason is kept";
  EXPECT_FALSE(PathEntryExists(dir.Sub("b.bmp")));

  // Conversion items never reach the handler.
  calls = 0;
  // This item sets neither field, so the handler must not run for it.
  clsConversionOptions plain = Item(dir.Sub("in.png"), kPng, dir.Sub("c.bmp"), kBmp);
  EXPECT_EQ(PerformConversionItemPrimary(plain), 0);
  EXPECT_EQ(calls, 0);
  // Clears the handler before the captured locals go out of scope.
  SetSpecialProcessHandler(nullptr);
}

// Conversion method 2 still converts, and with deletion switched on the input is removed once the
// output exists.
TEST(Conversion, AnyConversionMethodConverts) {
  TempDir dir;
  const std::string in = WriteImage(dir.Sub("in.png"), kPng, 30);
  clsConversionOptions item = Item(in, kPng, dir.Sub("out.bmp"), kBmp);
  item.lConversionMethod = 2;
  ConversionRunOptions options;
  options.bDeleteOriginalFileAfterProcessing = true;
  EXPECT_EQ(ConvertOneFile(item, options), 0);
  EXPECT_EQ(PageWidths(dir.Sub("out.bmp")), std::vector<uint32_t>{30});
  EXPECT_FALSE(FileExists(in));
}

TEST(Conversion, SkipProcessedFilesTouchesNothing) {
  TempDir dir;
  const std::string in = WriteImage(dir.Sub("In/a.png"), kPng, 30);
  const std::string out = dir.WriteFile("Out/a.jpg", "an earlier result");
  Session session = RunningSession();
  session.bSkipProcessedFiles = true;
  session.bDeleteOriginalFileAfterProcessing = true;
  // The same check with a single file and with a wildcard: with skipping switched on, both return
  // 0, keep the earlier output's text and keep the input despite deletion.
  for (std::string input : {in, dir.Sub("In/*.png")}) {
    clsConversionOptions item = Item(input, kPng, input == in ? out : dir.Sub("Out/*.jpg"), kJpeg);
    EXPECT_EQ(PerformBlockConversion(session, 1, item), 0);
    EXPECT_EQ(ReadWholeFile(out), "an earlier result");
    EXPECT_TRUE(FileExists(in));
  }
}

TEST(Conversion, TimeStamps) {
  TempDir dir;
  const std::string in = WriteImage(dir.Sub("in.png"), kPng, 30);
  // A fixed time, with a nanosecond part, that lies before the conversion.
  const FileTime old{1000000000, 123456789};
  ASSERT_TRUE(SetFileTimes(in, old, old));
  // Retaining copies the input's modification and access times exactly, nanoseconds included;
  // otherwise the output's modification time comes from the conversion and so is later.
  for (bool retain : {true, false}) {
    SCOPED_TRACE(retain);
    clsConversionOptions item = Item(in, kPng, dir.Sub("out.bmp"), kBmp);
    ConversionRunOptions options;
    options.bRetainInputFileTimeStamp = retain;
    ASSERT_EQ(ConvertOneFile(item, options), 0);
    const auto times = GetFileTimes(dir.Sub("out.bmp"));
    ASSERT_TRUE(times);
    if (retain) {
      EXPECT_EQ(times->modification, old);
      EXPECT_EQ(times->access, old);
    } else {
      EXPECT_GT(times->modification.seconds, old.seconds);
    }
  }
}

TEST(Conversion, MoveKeepsSubfolders) {
  struct Case {
    const char* name;
    std::string moveFolder;  // relative; "" for none
    bool deleteToo;
  };
  // The folder is given with and without a trailing slash; afterwards the session holds it with
  // the slash in both cases. With deletion switched on as well, the move comes first, so there is
  // nothing left to delete. Without a folder, nothing is moved.
  const Case cases[] = {{"move into the move folder", "Moved", false},
                        {"move first, then nothing is left to delete", "Moved/", true},
                        {"no move folder moves nothing", "", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteImage(dir.Sub("In/a.png"), kPng, 11);
    WriteImage(dir.Sub("In/Sub/b.png"), kPng, 12);
    Session session = RunningSession();
    session.bMoveOriginalFileAfterProcessing = true;
    session.bDeleteOriginalFileAfterProcessing = c.deleteToo;
    session.sMoveFileToFolder = c.moveFolder.empty() ? "" : dir.Sub(c.moveFolder);
    clsConversionOptions item = Item(dir.Sub("In/*.png"), kPng, dir.Sub("Out/*.bmp"), kBmp);
    item.bDoSubfolders = true;
    EXPECT_EQ(PerformBlockConversion(session, 1, item), 0) << item.sErr;
    // The subfolder layout must be mirrored both in the outputs and in the moved inputs.
    EXPECT_EQ(FilesUnder(dir.Sub("Out")), (std::set<std::string>{"a.bmp", "Sub/b.bmp"}));
    if (c.moveFolder.empty()) {
      EXPECT_EQ(FilesUnder(dir.Sub("In")), (std::set<std::string>{"a.png", "Sub/b.png"}));
    } else {
      EXPECT_EQ(FilesUnder(dir.Sub("Moved")), (std::set<std::string>{"a.png", "Sub/b.png"}));
      EXPECT_EQ(FilesUnder(dir.Sub("In")), std::set<std::string>{});
      EXPECT_EQ(session.sMoveFileToFolder, dir.Sub("Moved/"));
    }
  }
}

// An output that names the input file must never lead to the input being removed or moved. The
// cases reach it by the same path, by a different letter case, and through a folder link, with
// deletion or with a move into Moved/.
TEST(Conversion, NeverRemovesAnInputThatIsItsOwnOutput) {
  TempDir dir;
  dir.MakeDir("Data");
  fs::create_directory_symlink(dir.Sub("Data"), dir.Sub("Link"));
  struct Case {
    const char* name;
    std::string output;  // relative
    bool move;
  };
  const Case cases[] = {
      {"the same path, delete", "Data/a.png", false},
      {"the same path apart from letter case, delete", "Data/A.PNG", false},
      {"the same file through a linked folder, delete", "Link/a.png", false},
      {"the same file through a linked folder, move", "Link/a.png", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // a.png is written again at the start of every case, so each case starts from a whole input.
    const std::string in = WriteImage(dir.Sub("Data/a.png"), kPng, 30);
    clsConversionOptions item = Item(in, kPng, dir.Sub(c.output), kPng);
    ConversionRunOptions options;
    options.bDeleteOriginalFileAfterProcessing = !c.move;
    options.bMoveOriginalFileAfterProcessing = c.move;
    options.sMoveFileToFolder = dir.Sub("Moved/");
    EXPECT_EQ(ConvertOneFile(item, options), 0) << item.sErr;
    EXPECT_EQ(PageWidths(in), std::vector<uint32_t>{30});
    EXPECT_FALSE(PathEntryExists(dir.Sub("Moved/a.png")));
    // Removes any A.PNG the letter-case case left, so that only a.png remains in Data for the next
    // case.
    RemoveFile(dir.Sub("Data/A.PNG"));
  }
}

// Many inputs into one output: only pages appended to a TIFF keep every input's pixels, so only
// then may the inputs be deleted.
TEST(Conversion, ManyToOneDeletesInputsOnlyWhenAppending) {
  TempDir dir;
  struct Case {
    const char* name;
    std::string out;
    int outCode;
    std::string params;
    bool inputsDeleted;
  };
  // Two inputs into one PNG, or into a TIFF without appending, leave only the last input's pixels,
  // so the inputs must stay; only appending keeps both.
  const Case cases[] = {
      {"each input replaces one PNG", "Out/one.png", kPng, "", false},
      {"a TIFF without appending keeps the last page only", "Out/book.tif", kTiff, Options("1", false), false},
      {"pages appended to a TIFF", "Out/book.tif", kTiff, Options("1", true), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir.Sub("Out"));
    WriteImage(dir.Sub("In/a.png"), kPng, 11);
    WriteImage(dir.Sub("In/b.png"), kPng, 12);
    clsConversionOptions item = Item(dir.Sub("In/*.png"), kPng, dir.Sub(c.out), c.outCode, c.params);
    Session session = RunningSession();
    session.bDeleteOriginalFileAfterProcessing = true;
    EXPECT_EQ(PerformBlockConversion(session, 1, item), 0) << item.sErr;
    EXPECT_EQ(FileExists(dir.Sub("In/a.png")), !c.inputsDeleted);
    EXPECT_EQ(FileExists(dir.Sub("In/b.png")), !c.inputsDeleted);
  }
}

TEST(Conversion, MoveNeverReplacesTheOutput) {
  TempDir dir;
  const std::string in = WriteImage(dir.Sub("In/a.png"), kPng, 30);
  clsConversionOptions item = Item(in, kPng, dir.Sub("Out/a.png"), kPng);
  ConversionRunOptions options;
  options.bMoveOriginalFileAfterProcessing = true;
  // The move target is the output itself, so the move is skipped: the input stays, and the output
  // keeps the converted picture.
  options.sMoveFileToFolder = dir.Sub("Out/");  // the move would land on the output
  EXPECT_EQ(ConvertOneFile(item, options), 0);
  EXPECT_TRUE(FileExists(in));
  EXPECT_EQ(PageWidths(dir.Sub("Out/a.png")), std::vector<uint32_t>{30});
}

TEST(Conversion, ItemResultAndResume) {
  TempDir dir;
  // Five inputs, the third one broken, so one file fails to load.
  for (int i = 1; i <= 5; ++i) {
    const std::string name = "In/f" + std::to_string(i) + ".png";
    if (i == 3)
      dir.WriteFile(name, "broken");
    else
      WriteImage(dir.Sub(name), kPng, 10 + i);
  }
  // Listing order is the file system's: name the failing file by what was logged.
  for (bool withLogFile : {false, true}) {
    SCOPED_TRACE(withLogFile);
    Session session = RunningSession();
    if (withLogFile) session.sLogFile = dir.Sub("run.log");
    clsConversionOptions item = Item(dir.Sub("In/*.png"), kPng, dir.Sub("Out/*.bmp"), kBmp);
    const int32_t result = PerformBlockConversion(session, 1, item);
    // The two rows subtracted are the header and the trailing empty row.
    const int logged = session.fgLog.Rows() - 2;
    EXPECT_EQ(logged, withLogFile ? 5 : 1);
    const GridRow& last = session.fgLog.Row(session.fgLog.Rows() - 2);
    // The block's result is that of the last logged file: -101 if it failed, otherwise 0. A
    // completed run shows 100 percent and leaves no resume position.
    EXPECT_EQ(result, last.mark == PassMark::kFail ? -101 : 0) << "the last logged file's result";
    EXPECT_EQ(session.panels[panel::kProgress].text, " 100.0 Percent Complete ");
    EXPECT_EQ(session.lResumeFileIndex, 0);
    // Out is removed so the second pass starts with no outputs.
    fs::remove_all(dir.Sub("Out"));
  }
  // A pause after the third file records position 3: the third file is converted again on
  // resume, and a resumed run starts there and consumes the position.
  Session session = RunningSession();
  session.sLogFile = dir.Sub("pause.log");  // every handled file is logged
  // The block conversion calls doEvents as it goes; clearing bRunning there, once three files are
  // logged, is how a pause is made.
  session.doEvents = [&] {
    if (session.fgLog.Rows() - 2 >= 3) session.bRunning = false;
  };
  clsConversionOptions item = Item(dir.Sub("In/*.png"), kPng, dir.Sub("Out/*.bmp"), kBmp);
  PerformBlockConversion(session, 1, item);
  EXPECT_EQ(session.fgLog.Rows() - 2, 3);
  EXPECT_EQ(session.lResumeFileIndex, 3);
  // The log is cleared and doEvents removed, so the resumed run's rows can be counted and it is
  // not paused again.
  ResetLogGrid(session.fgLog);
  session.bRunning = true;
  session.doEvents = nullptr;
  PerformBlockConversion(session, 1, item);
  EXPECT_EQ(session.fgLog.Rows() - 2, 3) << "files 3 to 5";
  EXPECT_EQ(session.lResumeFileIndex, 0);
}

// A conversion killed at any moment leaves under the output's name either the complete earlier
// file or a complete new one, never a partial file.
TEST(Conversion, KilledConversionLeavesNoPartialOutput) {
  struct Case {
    const char* name;
    int outCode;
    std::string params;
  };
  const Case cases[] = {{"one-page write", kPng, ""},
                        {"appending to a TIFF", kTiff, Options("1", true)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // A large noisy image, so that the kill is likely to come in the middle of a write.
    imaging::Image noise = test::PatternImage(900, 900);
    for (size_t i = 0; i < noise.byteSize(); ++i)
      noise.data()[i] = static_cast<uint8_t>((i * 2654435761u) >> 11);
    imaging::ImageFile writer;
    const std::string in = dir.Sub("in.png");
    ASSERT_TRUE(writer.SaveImageAs(in, kPng, noise));
    // The output exists before the kill with known contents: a TIFF with pages of width 5 and 6,
    // or a PNG of width 7.
    const std::string out = c.outCode == kTiff ? WriteTiffPages(dir.Sub("Out/book.tif"), {5, 6})
                                               : WriteImage(dir.Sub("Out/out.png"), kPng, 7);
    for (int delayMs : {0, 15, 40, 90}) {
      SCOPED_TRACE(delayMs);
      // The child writes one byte once it is running, and the parent waits for it, so each delay
      // counts from the start of the conversions rather than from fork.
      int ready[2];
      ASSERT_EQ(pipe(ready), 0);
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        close(ready[0]);
        (void)!write(ready[1], "x", 1);
        // The child converts over and over until it is killed, and never returns into the test
        // framework.
        for (;;) {
          clsConversionOptions item = Item(in, kPng, out, c.outCode, c.params);
          ConvertOneFile(item, ConversionRunOptions{});
        }
      }
      close(ready[1]);
      char byte = 0;
      ASSERT_EQ(read(ready[0], &byte, 1), 1);
      close(ready[0]);
      // Delays of 0 to 90 ms put the kill at different moments of a write.
      usleep(static_cast<useconds_t>(delayMs) * 1000);
      kill(child, SIGKILL);
      int status = 0;
      // The killed child is reaped before the output is read.
      waitpid(child, &status, 0);
      const std::vector<uint32_t> widths = PageWidths(out);
      // For the TIFF, the two earlier pages must still be first, and any appended page must be
      // whole at 900 wide; the PNG must decode as either the earlier width of 7 or the new 900.
      if (c.outCode == kTiff) {
        ASSERT_GE(widths.size(), 2u) << "the earlier pages are still there";
        EXPECT_EQ(widths[0], 5u);
        EXPECT_EQ(widths[1], 6u);
        for (size_t i = 2; i < widths.size(); ++i) EXPECT_EQ(widths[i], 900u);
      } else {
        ASSERT_EQ(widths.size(), 1u) << "the output is a complete file";
        EXPECT_TRUE(widths[0] == 7u || widths[0] == 900u);
      }
    }
  }
}

}  // namespace
}  // namespace braxel

// SPDX-License-Identifier: GPL-3.0-or-later
// The item composer's rules without a display: output suggestions, picker starts, folder choices
// and launch decisions.
#include "ui/main/composer_rules.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace braxel::ui {
namespace {

// Per these cases, format 1 yields a .jpg output and format 8 a .png output. Only the text after
// the last dot of the file name is replaced, so "a.b.tif" becomes "a.b.png". nullopt means no
// suggestion is made.
TEST(ComposerRules, SuggestOutput) {
  struct Case {
    const char* input;
    int32_t format;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"/pics/a.tif", 1, "/pics/a.jpg"},
      {"/pics/*.tif", 1, "/pics/*.jpg"},
      {"/in/*.png", 1, "/in/*.jpg"},
      {"a.bmp", 1, "a.jpg"},
      {"*.png", 1, std::nullopt},           // a wildcard without a folder leaves the output
      {"/pics/a", 1, std::nullopt},         // no extension
      {"/photos.2020/img", 1, std::nullopt},  // a dot in a folder is no extension
      {"/pics/a.b.tif", 8, "/pics/a.b.png"},
  };
  // The input is streamed into the failure message so a failing row can be identified.
  for (const Case& c : cases) EXPECT_EQ(SuggestOutput(c.input, c.format), c.expected) << c.input;
}

TEST(ComposerRules, PickerStartsAndFolderChoices) {
  test::TempDir dir;
  dir.MakeDir("a/b");
  // The file name is kept while the folder part is walked up to the nearest existing folder. For
  // a/missing/deeper/x.png, the nearest is a, giving a/x.png.
  EXPECT_EQ(NearestExistingPath(dir.Sub("a/b/x.png")), dir.Sub("a/b/x.png"));
  EXPECT_EQ(NearestExistingPath(dir.Sub("a/missing/deeper/x.png")), dir.Sub("a/x.png"));
  EXPECT_EQ(PickFolderStart(dir.Sub("a/*.png")), dir.Sub("a/A.png"));
  // A folder path with a trailing slash starts the picker on that folder, with the slash dropped.
  EXPECT_EQ(PickFolderStart(dir.Sub("a/b/")), dir.Sub("a/b"));
  EXPECT_EQ(FolderChoiceText("/out", 1), "/out/*.jpg");
  // Format -1 gives the catch-all pattern *.* instead of a single extension.
  EXPECT_EQ(FolderChoiceText("/out", -1), "/out/*.*");
}

TEST(ComposerRules, LaunchDecision) {
  test::TempDir dir;
  const std::string file = dir.WriteFile("in/a.png");
  // An existing file is opened. A missing file whose folder exists opens the folder, given with a
  // trailing slash. When the folder is missing too, the result is kMissing with the path
  // unchanged.
  EXPECT_EQ(DecideLaunch(file).kind, LaunchDecision::Kind::kOpenFile);
  const LaunchDecision folder = DecideLaunch(dir.Sub("in/missing.png"));
  EXPECT_EQ(folder.kind, LaunchDecision::Kind::kOpenFolder);
  EXPECT_EQ(folder.path, dir.Sub("in/"));
  const LaunchDecision missing = DecideLaunch(dir.Sub("nothere/missing.png"));
  EXPECT_EQ(missing.kind, LaunchDecision::Kind::kMissing);
  EXPECT_EQ(missing.path, dir.Sub("nothere/missing.png"));
}

TEST(ComposerRules, Twips) {
  // At 1440 twips per inch and 96 pixels per inch: 16635 × 96 / 1440 = 1109 exactly. 9750 twips
  // give 650 pixels, and 650 × 1440 / 96 = 9750, so that round trip is exact.
  EXPECT_EQ(TwipsToPixels(1440, 96), 96);
  EXPECT_EQ(TwipsToPixels(16635, 96), 1109);
  EXPECT_EQ(PixelsToTwips(96, 96), 1440);
  EXPECT_EQ(PixelsToTwips(TwipsToPixels(9750, 96), 96), 9750);
}

}  // namespace
}  // namespace braxel::ui

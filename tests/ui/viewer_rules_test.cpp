// SPDX-License-Identifier: GPL-3.0-or-later
// The viewers' rules without a display: the scroll mapping, the scroll bars, the status texts,
// the paths views compare and the save formats.
#include "ui/viewer/viewer_rules.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "imaging/core/codec.h"

namespace braxel::ui {
namespace {

TEST(ViewerRules, ScrollMappingOfTheViewCentre) {
  struct Case {
    double centre;
    uint32_t size;
    int value;
  };
  constexpr Case kCases[] = {
      {400, 800, 250},                                                     // centred
      {0, 800, 0},     {800, 800, 500}, {200, 800, 125}, {601, 800, 375},  // 375.625 truncated
      {-10, 100, -50}, {0, 0, 250},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(ScrollValueForCentre(c.centre, c.size), c.value) << c.centre << " of " << c.size;
  }
  // Conversely: 250 is the middle, each 500 steps the whole image.
  EXPECT_DOUBLE_EQ(CentreForScrollValue(250, 800), 400);
  EXPECT_DOUBLE_EQ(CentreForScrollValue(0, 800), 0);
  EXPECT_DOUBLE_EQ(CentreForScrollValue(500, 600), 600);
  EXPECT_DOUBLE_EQ(CentreForScrollValue(100, 1000), 200);
  for (int value : {0, 37, 250, 499, 500})
    EXPECT_EQ(ScrollValueForCentre(CentreForScrollValue(value, 640), 640), value);
}

TEST(ViewerRules, ScrollBarsAndFit) {
  // 100 %: no bar while the frame fits; 200 %: a bar as soon as twice the size exceeds the area.
  EXPECT_FALSE(ScrollBarNeeded(1.0, 300, 300));
  EXPECT_TRUE(ScrollBarNeeded(1.0, 301, 300));
  EXPECT_FALSE(ScrollBarNeeded(2.0, 150, 300));
  EXPECT_TRUE(ScrollBarNeeded(2.0, 151, 300));
  EXPECT_DOUBLE_EQ(FitZoom(800, 600, 400, 400), 0.5);
  EXPECT_DOUBLE_EQ(FitZoom(100, 50, 400, 400), 1.0);  // a small picture is not enlarged
  EXPECT_DOUBLE_EQ(FitZoom(100000, 10, 100, 100), 0.01);
  EXPECT_DOUBLE_EQ(FitZoom(0, 0, 100, 100), 1.0);
}

TEST(ViewerRules, ImageFactsText) {
  EXPECT_EQ(ImageFactsText(1, 1, 640, 480), "Image Width: [640], Image Height: [480]");
  EXPECT_EQ(ImageFactsText(3, 2, 60, 10),
            "Total frames: [3], Current frame: [2], Image Width: [60], Image Height: [10]");
}

TEST(ViewerRules, ViewPathsAreExactAndExpanded) {
  setenv("HOME", "/home/viewer", 1);
  EXPECT_EQ(ViewPath("  /a/X.png \t"), "/a/X.png");
  EXPECT_NE(ViewPath("/a/X.png"), ViewPath("/a/x.png"));  // two files on Linux
  EXPECT_EQ(ViewPath("%USERPROFILE%/p.png"), "/home/viewer/p.png");
  EXPECT_TRUE(ViewerOffersFrames("/a/pages.TIF"));
  EXPECT_TRUE(ViewerOffersFrames("/a/film.webp"));
  EXPECT_FALSE(ViewerOffersFrames("/a/anim.gif"));
  EXPECT_FALSE(ViewerOffersFrames("/a/noextension"));
}

TEST(ViewerRules, SaveFormats) {
  EXPECT_TRUE(SaveImageFilter().starts_with(
      "BMP Files (*.bmp)|*.bmp|JPEG Files (*.jpg)|*.jpg|GIF Files (*.gif)|*.gif|TIFF Files "
      "(*.tiff)|*.tif;*.tiff;*.cpt|"
      "PCX Files (*.pcx)|*.pcx|WMF Files (*.wmf)|*.wmf|EMF Files (*.emf)|*.emf|TGA Files "
      "(*.tga)|*.tga|PNG Files "
      "(*.png)|*.png|RAS Files (*.ras)|*.ras|JPEG2000 Files (*.j2k)|*.j2k|"));
  const int32_t kFirstEleven[] = {2, 1, 4, 3, 7, 11, 5, 10, 8, 9, 6};
  for (int i = 1; i <= 11; ++i) EXPECT_EQ(SaveFormatForFilterIndex(i), kFirstEleven[i - 1]) << i;
  EXPECT_EQ(SaveFormatForFilterIndex(0), 0);
  EXPECT_EQ(SaveFormatForFilterIndex(static_cast<int>(SaveFormatEntries().size()) + 1), 0);
  // The photo formats added after them all have writers.
  for (size_t i = 11; i < SaveFormatEntries().size(); ++i) {
    const imaging::Codec* codec = imaging::FindCodecForFormat(SaveFormatEntries()[i].format);
    ASSERT_NE(codec, nullptr) << SaveFormatEntries()[i].label;
    EXPECT_NE(codec->save, nullptr) << SaveFormatEntries()[i].label;
  }
}

}  // namespace
}  // namespace braxel::ui

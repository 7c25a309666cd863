// SPDX-License-Identifier: GPL-3.0-or-later
// The embedded viewer and frmImageViewer on the offscreen platform: loading views, multi-page
// files page by page, zoom and scroll bars, the image viewer window's history, browsing and
// "Save image to file..." in every writable format.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include "engine/process_state.h"
#include "imaging/image_file.h"
#include "platform/files.h"
#include "settings/frame_settings.h"
#include "support/temp_dir.h"
#include "ui/viewer/frm_image_viewer.h"
#include "ui/viewer/viewer_rules.h"
#include "ui/dialogs/dialog_test_support.h"
#include "ui/viewer_harness.h"

namespace braxel {
namespace {

using test::ViewerHarness;

uint8_t FirstSample(const ui::ImageView* view) { return view->image()->data()[0]; }

class ViewerTest : public test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Process().sIniFilePath = dir.Sub("QV_SearchHistory.INI");
  }
  void TearDown() override {
    Process().sIniFilePath.clear();
    WindowTest::TearDown();
  }
};

TEST_F(ViewerTest, ThreePageTiffShowsPageByPage) {
  ViewerHarness window;
  window.show();
  window.input = test::WritePagedTiff(dir.Sub("pages.tif"), {{40, 30}, {50, 20}, {60, 10}});
  ASSERT_FALSE(window.input.empty());
  ui::EmbeddedViewer& viewer = *window.viewer;
  ASSERT_TRUE(viewer.LoadImageViewer(0, false));
  EXPECT_TRUE(viewer.framePicNav[0]->isVisibleTo(&viewer));
  EXPECT_EQ(viewer.HScrollFrame[0]->minimum(), 0);
  EXPECT_EQ(viewer.HScrollFrame[0]->maximum(), 2);
  EXPECT_EQ(viewer.lblFrame[0]->text(), "1");
  EXPECT_EQ(window.status,
            "Total frames: [3], Current frame: [1], Image Width: [40], Image Height: [30]");
  EXPECT_EQ(FirstSample(viewer.View(0)), 40);
  for (int page : {2, 1}) {
    viewer.HScrollFrame[0]->setValue(page);
    EXPECT_EQ(viewer.lblFrame[0]->text(), QString::number(page + 1));
    EXPECT_EQ(FirstSample(viewer.View(0)), 40 * (page + 1));
    EXPECT_EQ(viewer.View(0)->PictureWidth(), 40u + 10u * page);
    EXPECT_EQ(viewer.LoadedInputFrame(), page);
  }
  EXPECT_TRUE(window.status.starts_with("Total frames: [3], Current frame: [2], "))
      << window.status;
  // A single-frame file shows no navigator.
  window.input = test::WriteFlatPicture(dir.Sub("one.png"), 8, 20, 10, 1, 2, 3);
  ASSERT_TRUE(viewer.LoadImageViewer(0, false));
  EXPECT_FALSE(viewer.framePicNav[0]->isVisibleTo(&viewer));
  EXPECT_EQ(window.status, "Image Width: [20], Image Height: [10]");
}

TEST_F(ViewerTest, ViewsLoadOnlyWhatChangedAndCompareExactPaths) {
  ViewerHarness window;
  window.show();
  ui::EmbeddedViewer& viewer = *window.viewer;
  const std::string upper = test::WriteFlatPicture(dir.Sub("X.png"), 8, 8, 8, 200, 0, 0);
  const std::string lower = test::WriteFlatPicture(dir.Sub("x.png"), 8, 8, 8, 0, 0, 200);
  window.input = upper;
  ASSERT_TRUE(viewer.LoadImageViewer(0, false));
  const auto shown = viewer.View(0)->image();
  // The same path again, with blanks around it: nothing is decoded again.
  window.input = "  " + upper + " ";
  ASSERT_TRUE(viewer.LoadImageViewer(0, false));
  EXPECT_EQ(viewer.View(0)->image(), shown);
  ASSERT_TRUE(viewer.LoadImageViewer(0, true));
  EXPECT_NE(viewer.View(0)->image(), shown);
  // Another letter case is another file.
  window.input = lower;
  ASSERT_TRUE(viewer.LoadImageViewer(0, false));
  EXPECT_EQ(viewer.View(0)->image()->data()[2], 200);
  EXPECT_EQ(viewer.RememberedPath(0), lower);
  EXPECT_EQ(viewer.LoadedInputPath(), lower);
  // Missing files clear the view and say why.
  window.output = dir.Sub("out/none.png");
  EXPECT_FALSE(viewer.LoadImageViewer(1, false));
  EXPECT_EQ(window.status, "Output file may not exist. Check the output folder.");
  EXPECT_FALSE(viewer.View(1)->HasImage());
  window.input = dir.Sub("none.png");
  EXPECT_FALSE(viewer.LoadImageViewer(0, false));
  EXPECT_EQ(window.status, "File does not exist: " + dir.Sub("none.png"));
  EXPECT_EQ(viewer.LoadedInput(), nullptr);
  // An undecodable file says so instead of staying at "Loading Image, please wait...".
  window.input = dir.WriteFile("broken.png", "not a picture");
  EXPECT_FALSE(viewer.LoadImageViewer(0, false));
  EXPECT_EQ(window.status, "Unable to load image");
  EXPECT_FALSE(viewer.View(0)->HasImage());
}

TEST_F(ViewerTest, TabsLoadTheirViewsWhenImagesLoadAutomatically) {
  ViewerHarness window;
  window.show();
  ui::EmbeddedViewer& viewer = *window.viewer;
  window.input = test::WriteFlatPicture(dir.Sub("in.png"), 8, 30, 20, 10, 20, 30);
  window.output = test::WriteFlatPicture(dir.Sub("out.bmp"), 2, 15, 10, 10, 20, 30);
  viewer.SelectTab(2);
  EXPECT_EQ(viewer.RememberedPath(1), window.output);
  EXPECT_EQ(window.status, "Image Width: [15], Image Height: [10]");
  EXPECT_EQ(viewer.stack->currentIndex(), 1);
  window.autoLoad = false;
  viewer.SelectTab(1);
  EXPECT_EQ(viewer.RememberedPath(0), "");
  // The reload buttons and magnifiers work regardless.
  viewer.cmdReloadImage[0]->click();
  EXPECT_EQ(viewer.RememberedPath(0), window.input);
  viewer.picZoomMainPicture[0]->click();
  viewer.picZoomMainPicture[2]->click();
  EXPECT_EQ(window.magnifiers, std::vector<int>{0});
  // The preview tab comes and goes with the special process; removing it selects tab 1.
  viewer.SetPreviewTab(true);
  EXPECT_EQ(viewer.tsImageViewer->count(), 3);
  EXPECT_EQ(viewer.tsImageViewer->tabText(2), "Preview");
  viewer.SelectTab(3);
  viewer.SetPreviewTab(false);
  EXPECT_EQ(viewer.tsImageViewer->count(), 2);
  EXPECT_EQ(viewer.SelectedTab(), 1);
}

TEST_F(ViewerTest, ZoomAndScrollBars) {
  ViewerHarness window;
  window.show();
  ui::EmbeddedViewer& viewer = *window.viewer;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const QSize area = viewer.View(0)->DisplayedSize();
  ASSERT_GT(area.width(), 100);
  // A picture a little narrower and lower than the view.
  const uint32_t width = static_cast<uint32_t>(area.width()) * 3 / 4;
  const uint32_t height = static_cast<uint32_t>(area.height()) * 3 / 4;
  window.input = test::WriteFlatPicture(dir.Sub("in.png"), 8, width, height, 9, 9, 9);
  ASSERT_TRUE(viewer.LoadImageViewer(0, true));
  // It fits: shown at 100 %, no scroll bars.
  EXPECT_EQ(viewer.SliderZoom->value(), 100);
  EXPECT_EQ(viewer.lblZoomPercentage->text(), "100%");
  EXPECT_FALSE(viewer.scrollOffsetX->isVisibleTo(&viewer));
  EXPECT_FALSE(viewer.scrollOffsetY->isVisibleTo(&viewer));
  EXPECT_EQ(viewer.scrollOffsetX->value(), 250);
  // 200 %: twice the size exceeds the area on both axes.
  viewer.SliderZoom->setValue(200);
  EXPECT_DOUBLE_EQ(viewer.View(0)->ZoomFactor(), 2.0);
  EXPECT_EQ(viewer.lblZoomPercentage->text(), "200%");
  EXPECT_TRUE(viewer.scrollOffsetX->isVisibleTo(&viewer));
  EXPECT_TRUE(viewer.scrollOffsetY->isVisibleTo(&viewer));
  // The scroll values move the view's centre by the mapping; 250 centres it.
  viewer.scrollOffsetX->setValue(0);
  EXPECT_DOUBLE_EQ(viewer.View(0)->ViewCentreX(), 0);
  viewer.scrollOffsetY->setValue(375);
  EXPECT_DOUBLE_EQ(viewer.View(0)->ViewCentreY(), height * 0.75);
  viewer.scrollOffsetX->setValue(250);
  EXPECT_DOUBLE_EQ(viewer.View(0)->ViewCentreX(), width * 0.5);
  // A click on "Zoom" goes back to 100 %; a click on the percentage fits the picture.
  QTest::mouseClick(viewer.lblZoom, Qt::LeftButton);
  EXPECT_EQ(viewer.SliderZoom->value(), 100);
  EXPECT_FALSE(viewer.scrollOffsetX->isVisibleTo(&viewer));
  window.input = test::WriteFlatPicture(dir.Sub("big.png"), 8, width * 4, height * 2, 9, 9, 9);
  ASSERT_TRUE(viewer.LoadImageViewer(0, false));
  EXPECT_EQ(viewer.SliderZoom->value(), 100);  // a zoom the user chose stays
  EXPECT_TRUE(viewer.scrollOffsetX->isVisibleTo(&viewer));
  QTest::mouseClick(viewer.lblZoomPercentage, Qt::LeftButton);
  QApplication::processEvents();  // the hidden scroll bars give the view back its room
  const QSize fitted = viewer.View(0)->DisplayedSize();
  EXPECT_EQ(fitted, area);
  EXPECT_DOUBLE_EQ(viewer.View(0)->ZoomFactor(),
                   ui::FitZoom(width * 4, height * 2, fitted.width(), fitted.height()));
  EXPECT_FALSE(viewer.scrollOffsetX->isVisibleTo(&viewer));
  EXPECT_FALSE(viewer.scrollOffsetY->isVisibleTo(&viewer));
}

// ---- frmImageViewer ----

class ImageViewerWindowTest : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    list.Setup(10, Process().sIniFilePath, "mruSource");
  }
  clsMRU list;
};

TEST_F(ImageViewerWindowTest, BrowsesFramesAndAppliesTheChosenFile) {
  const std::string first = test::WriteFlatPicture(dir.Sub("first.png"), 8, 12, 8, 1, 2, 3);
  const std::string pages = test::WritePagedTiff(dir.Sub("pages.tif"), {{10, 10}, {20, 20}});
  list.AddUniqueItemToCollection(pages);
  list.AddUniqueItemToCollection(first);
  {
    ui::FrmImageViewer window;
    window.setWindowTitle("View and select Input File");
    window.Prepare("mruSource", list);
    EXPECT_EQ(window.cbFile->currentText().toStdString(), first);  // the newest entry
    EXPECT_EQ(window.cbFile->count(), 2);
    EXPECT_EQ(window.cbFile->property("tag").toString(), "TranslateFalse");
    EXPECT_EQ(window.FrameCount(), 1);
    EXPECT_FALSE(window.framePicNav->isVisibleTo(&window));
    EXPECT_EQ(window.sbStatusPanel2->text(), "Image Width: [12], Image Height: [8]");
    // Another entry of the history: its frames.
    window.cbFile->setCurrentIndex(1);
    EXPECT_EQ(window.FrameCount(), 2);
    EXPECT_TRUE(window.framePicNav->isVisibleTo(&window));
    window.HScrollFrame->setValue(1);
    EXPECT_EQ(window.Shown()->width(), 20u);
    EXPECT_EQ(window.sbStatusPanel2->text(),
              "Total frames: [2], Current frame: [2], Image Width: [20], Image Height: [20]");
    // "File": the chosen picture is shown; a path that is no file clears the view.
    desktop->files.push_back(first);
    window.cmdGetFilePath->click();
    EXPECT_TRUE(desktop->filters.back().starts_with("All Picture Types|*.bmp;"));
    EXPECT_EQ(window.RememberedPath(), first);
    window.cbFile->setEditText(QString::fromStdString(dir.Sub("missing.png")));
    EXPECT_EQ(window.Shown(), nullptr);
    window.cbFile->setEditText(QString::fromStdString(pages));
    ASSERT_NE(window.Shown(), nullptr);
    window.cmdApply->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
  }
  EXPECT_EQ(list.clnMRU().back(), pages);  // newest
  // Cancel (and Escape) leave the list as it is; the placement was written on closing.
  {
    ui::FrmImageViewer window;
    window.Prepare("mruSource", list);
    window.cbFile->setEditText(QString::fromStdString(first));
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(window.result(), QDialog::Rejected);
  }
  EXPECT_EQ(list.clnMRU().back(), pages);
  EXPECT_EQ(ReadImageViewerSettings(SettingsReader(Process().sIniFilePath)).WindowState, 0);
  EXPECT_NE(test::ReadWholeFile(Process().sIniFilePath).find("[frmImageViewer]"),
            std::string::npos);
}

TEST_F(ImageViewerWindowTest, SavesTheShownImageInEveryWritableFormat) {
  const std::string source = test::WriteFlatPicture(dir.Sub("source.png"), 8, 24, 16, 200, 100, 50);
  list.AddUniqueItemToCollection(source);
  ui::FrmImageViewer window;
  window.Prepare("mruSource", list);
  ASSERT_NE(window.Shown(), nullptr);
  const auto& entries = ui::SaveFormatEntries();
  for (size_t i = 0; i < entries.size(); ++i) {
    const ui::SaveFormatEntry& entry = entries[i];
    SCOPED_TRACE(std::string(entry.label));
    const imaging::Codec* codec = imaging::FindCodecForFormat(entry.format);
    const bool writable = codec != nullptr && codec->save != nullptr;
    // The name without an extension gets the entry's.
    desktop->saveFiles.push_back({dir.Sub("saved" + std::to_string(i)), static_cast<int>(i) + 1});
    prompter->shown.clear();
    window.CommandSave->click();
    const std::string_view pattern = entry.patterns.substr(0, entry.patterns.find(';'));
    const std::string written =
        dir.Sub("saved" + std::to_string(i) + std::string(pattern.substr(1)));
    if (!writable) {
      // A format without a writer fails with a message saying why.
      ASSERT_EQ(prompter->shown.size(), 1u);
      EXPECT_NE(prompter->shown[0].find("is not supported"), std::string::npos);
      EXPECT_FALSE(FileExists(written));
      continue;
    }
    EXPECT_TRUE(prompter->shown.empty()) << prompter->shown.front();
    imaging::ImageFile reader;
    imaging::Image back;
    ASSERT_TRUE(reader.LoadImageFile(written, back)) << written << ": " << reader.lastError();
    EXPECT_EQ(back.width(), 24u);
    EXPECT_EQ(back.height(), 16u);
    // The colour survives within each format's loss (GIF's palette, JPEG's and the photo formats').
    ASSERT_GE(back.channels(), 3);
    EXPECT_NEAR(back.row(8)[12 * back.channels()], 200, 12) << written;
  }
}

TEST_F(ImageViewerWindowTest, CancelSavesNothingAndAFailedSaveSaysWhy) {
  const std::string source = test::WriteFlatPicture(dir.Sub("source.png"), 8, 8, 8, 1, 2, 3);
  list.AddUniqueItemToCollection(source);
  ui::FrmImageViewer window;
  window.Prepare("mruSource", list);
  window.CommandSave->click();
  EXPECT_EQ(desktop->saveDialogs, 1);
  EXPECT_TRUE(prompter->shown.empty());
  // A folder that is a file: the save fails whoever runs it.
  const std::string notAFolder = dir.WriteFile("plain");
  desktop->saveFiles.push_back({notAFolder + "/out.png", 9});
  window.CommandSave->click();
  ASSERT_EQ(prompter->shown.size(), 1u);
  EXPECT_TRUE(prompter->shown[0].starts_with("Error|Unable to save image to file:\n" +
                                                     notAFolder + "/out.png"))
      << prompter->shown[0];
  EXPECT_NE(prompter->shown[0].find("ot a directory"), std::string::npos)
      << prompter->shown[0];
  // Without a shown image there is nothing to save and no dialog opens.
  window.cbFile->setEditText(QString::fromStdString(dir.Sub("missing.png")));
  window.CommandSave->click();
  EXPECT_EQ(desktop->saveDialogs, 2);
}

}  // namespace
}  // namespace braxel

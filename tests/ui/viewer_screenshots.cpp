// SPDX-License-Identifier: GPL-3.0-or-later
// viewer_screenshots OUTPUT_FOLDER: the main window with a special process chosen and its live
// preview (special-process-preview.png, special-process-resize.png), and frmImageViewer browsing
// a multi-page TIFF (frmImageViewer.png). Run on a real display server (xvfb-run) for the
// pictures in docs/screenshots.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <cstdio>

#include "engine/process_state.h"
#include "imaging/image_file.h"
#include "special/special_run.h"
#include "ui/main/frm_main.h"
#include "ui/main/frm_main_mdi.h"
#include "ui/main/item_composer.h"
#include "ui/main/widgets.h"
#include "ui/screenshot_support.h"
#include "ui/viewer/frm_image_viewer.h"

namespace {

using braxel::imaging::Image;
using braxel::imaging::PixelLayout;

// Clamps to the byte range before rounding to the nearest integer, so -3.2 gives 0, 254.6 gives
// 255 and 300 gives 255.
uint8_t Clamp(double v) {
  return static_cast<uint8_t>(std::lround(std::fmin(255.0, std::fmax(0.0, v))));
}

// A small landscape: sky, sun, hills and a lake.
Image Landscape(uint32_t width, uint32_t height) {
  // The RGB layout stores three bytes per pixel, which the `x * 3` offset into each row below
  // relies on.
  Image image =
      std::move(Image::Create(width, height, PixelLayout::kRgb, braxel::imaging::Limits()).value());
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      // Normalised coordinates in [0, 1), so the scene keeps its shape at any size.
      const double fx = static_cast<double>(x) / width, fy = static_cast<double>(y) / height;
      double r = 90 + 120 * fy, g = 150 + 80 * fy, b = 235 - 20 * fy;  // sky
      // The vertical distance is scaled by height/width so the sun is round in pixels. For
      // 1600x1050 the factor is about 0.656.
      const double sun = std::hypot(fx - 0.72, (fy - 0.25) * height / width);
      // Green falls from 220 at the sun's centre to 220 - 0.07 * 600 = 178 at its rim.
      if (sun < 0.07) r = 255, g = 220 - sun * 600, b = 120;
      // The horizon stays between 0.55 - 0.13 = 0.42 and 0.55 + 0.13 = 0.68 of the height. Later
      // layers overwrite earlier ones, so hills cover a low sun and the lake covers both.
      const double hill = 0.55 + 0.08 * std::sin(fx * 9.0) + 0.05 * std::sin(fx * 23.0 + 1.0);
      if (fy > hill) r = 60 + 40 * std::sin(fx * 40), g = 140 - 60 * (fy - hill), b = 50;
      if (fy > 0.8)
        r = 40 + 30 * std::sin(fx * 60 + fy * 30), g = 90 + 20 * fy,
        b = 160 + 40 * std::sin(fx * 25);
      // `row(y)` points at the row's first byte, and `x * 3` steps to the pixel's red sample.
      uint8_t* p = image.row(y) + x * 3;
      p[0] = Clamp(r);
      p[1] = Clamp(g);
      p[2] = Clamp(b);
    }
  }
  return image;
}

void Choose(braxel::ui::ItemComposer& composer, int32_t process) {
  QComboBox* processes = composer.special->cbSpecialProcesses;
  // The entry is found by its data (the process number), not by its position in the list.
  const int position = processes->findData(process);
  processes->setCurrentIndex(position);
  // `setCurrentIndex` does not emit `activated`, so it is emitted by hand to run the same handlers
  // as a user's choice.
  emit processes->activated(position);
}

// Ready once the generation shown equals the one requested. It gives up after 30 s and returns
// false, which marks the run as failed.
bool WaitForPreview(braxel::ui::FrmMain& main) {
  return QTest::qWaitFor(
      [&] { return main.preview()->ShownGeneration() == main.preview()->RequestedGeneration(); },
      30000);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setStyle("Fusion");
  const QString folder = braxel::test::PictureFolder(argc, argv);
  // Exit code 2 tells a missing output folder apart from a failed picture (1).
  if (folder.isEmpty()) return 2;
  using namespace braxel;
  InstallSpecialProcesses();
  // A home folder of its own; the boxes show paths in it as a user types them ("~/...").
  QTemporaryDir home;
  // HOME is set before any path is typed, so "~/..." resolves inside the temporary folder.
  qputenv("HOME", home.path().toLocal8Bit());
  Process().sIniFilePath = (home.path() + "/QV_SearchHistory.INI").toStdString();
  Process().sAppDataFolder = (home.path() + "/").toStdString();
  QDir().mkpath(home.path() + "/Pictures/Holiday");
  QDir().mkpath(home.path() + "/Pictures/Scans");
  imaging::ImageFile file;
  const std::string photo = "~/Pictures/Holiday/lake.jpg";
  if (!file.SaveImageAs(home.path().toStdString() + "/Pictures/Holiday/lake.jpg", 1,
                        Landscape(1600, 1050)))
    return 1;
  // Each step is written as `X && ok`, so it still runs after an earlier failure while the failure
  // is kept.
  bool ok = true;

  {
    // The block ends the main window's life before the image viewer is built.
    ui::FrmMainMDI frame;
    frame.resize(1240, 760);
    ui::FrmMain& main = *frame.main();
    ui::ItemComposer& composer = *main.composer();
    frame.show();
    composer.rbActionToDo[1]->click();
    Choose(composer, 9);  // Transform: Twirl
    ui::SelectData(composer.special->cbFileTypeOriginalSpecialized, 1);
    ui::SetBoxText(composer.special->cbOriginalFileSpecialized, photo);
    ui::SetBoxText(composer.special->cbTargetFileSpecialized, "~/Pictures/Holiday/twirled/*.jpg");
    QLineEdit* angle = composer.special->frameSpecialProcessParameters->txtSpecialProcessTextEntry1;
    // Selecting first makes the typed digits replace the box's value instead of adding to it.
    angle->selectAll();
    QTest::keyClicks(angle, "140");
    ok = WaitForPreview(main) && ok;
    ok = test::SaveWindowPicture(&frame, folder, "special-process-preview") && ok;

    Choose(composer, 2);  // Transform: Resize Image, keeping the aspect ratio
    ui::SpecialParameters& parameters = *composer.special->frameSpecialProcessParameters;
    parameters.cbSpecialProcessBoolean->click();
    parameters.txtSpecialProcessTextEntry1->selectAll();
    QTest::keyClicks(parameters.txtSpecialProcessTextEntry1, "800");
    ok = WaitForPreview(main) && ok;
    ok = test::SaveWindowPicture(&frame, folder, "special-process-resize") && ok;
    main.session().bAskToSaveBXJFileBeforeExit = false;
  }

  {
    // An album of three pages.
    imaging::ImageFile pagesFile;
    // Multi-page mode is set before the first save, so later pages append to the same file.
    pagesFile.SetMultiPageMode(true);
    const std::string pages = "~/Pictures/Scans/album.tif";
    for (int page = 0; page < 3; ++page) {
      // Widths 700, 640 and 580 make each page distinguishable.
      Image image = Landscape(700 - page * 60, 480);
      const bool written =
          page == 0 ? pagesFile.SaveImageAs(home.path().toStdString() + "/Pictures/Scans/album.tif",
                                            3, image)
                    : pagesFile.AppendTiffPage(image, page == 2);
      if (!written) return 1;
    }
    clsMRU list;
    // The list reads and writes the INI inside the temporary home, under the key `Prepare` is
    // given.
    list.Setup(10, Process().sIniFilePath, "mruSourceSpecialized");
    list.AddUniqueItemToCollection(photo);
    list.AddUniqueItemToCollection(pages);
    ui::FrmImageViewer viewer;
    viewer.setWindowTitle(ui::Tr("View and select Input File"));
    viewer.resize(640, 600);
    viewer.Prepare("mruSourceSpecialized", list);
    // Frames count from 0, so this shows the second page.
    viewer.HScrollFrame->setValue(1);
    ok = test::SaveWindowPicture(&viewer, folder, "frmImageViewer") && ok;
    viewer.reject();
  }
  // Returns 0 only if every wait and every picture succeeded.
  return ok ? 0 : 1;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The special-process parameter panel and its live preview on the offscreen platform: the tabs,
// captions and defaults of every process, edits recorded in sSP_Details and previewed, the
// spinners, the colour choice, Resize's kept aspect ratio, and a window that stays responsive
// while a Gaussian blur of a 24-megapixel photo is previewed.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "engine/process_state.h"
#include "i18n/language_file.h"
#include "i18n/translator.h"
#include "imaging/image_file.h"
#include "special/preview.h"
#include "support/temp_dir.h"
#include "ui/dialogs/dialog_test_support.h"
#include "ui/viewer_harness.h"

namespace braxel {
namespace {

using test::ViewerHarness;

// The default conversion-options prefix that every stored details string in these tests begins
// with; the values follow it, each ended by "^", as in kPrefix + "-60^".
const std::string kPrefix(kDefaultConversionOptionsPrefix);

// What the selected tab shows, in a fixed order: "1:<caption>=<text>" per visible box (1, 1b,
// 1c, 2), "list:<caption>=<position>/<choices>", "check:<caption>=<0|1>", "colour=<number>"
// ("colour#" when the number shows too), joined by " | ".
std::string ShownTab(const ui::SpecialParameters& p) {
  std::vector<std::string> parts;
  // The loop indexes this array and the PanelBox values with the same i, so the array needs one
  // name per box, in the enum's order.
  const char* names[] = {"1", "1b", "1c", "2"};
  for (int i = 0; i < kPanelBoxCount; ++i) {
    const auto box = static_cast<PanelBox>(i);
    // isVisibleTo(&p) asks about visibility relative to the panel, so the result is the same
    // whether or not the window has been shown; the translation test never shows it.
    const bool shown = p.Box(box)->isVisibleTo(&p);
    // A box and its spinner must appear and hide together; a mismatch is reported under the box's
    // name, and the walk carries on.
    EXPECT_EQ(p.Spinner(box)->isVisibleTo(&p), shown) << names[i];
    if (!shown) continue;
    // Boxes 1, 1b and 1c share the first caption label, and only box 2 has its own, so a tab
    // showing box 1b prints caption 1's text, as in "1b:Lightness [-1.0 to 1.0]".
    const QLabel* caption = box == PanelBox::k2 ? p.lblSpecialProcessTextEntryDescription2
                                                : p.lblSpecialProcessTextEntryDescription1;
    EXPECT_TRUE(caption->isVisibleTo(&p)) << names[i];
    parts.push_back(std::string(names[i]) + ":" + caption->text().toStdString() + "=" +
                    p.Box(box)->text().toStdString());
  }
  // The list reuses caption label 1; a position the list lacks prints as "-1/<choices>".
  if (p.cbSpecialProcessListBox->isVisibleTo(&p))
    parts.push_back("list:" + p.lblSpecialProcessTextEntryDescription1->text().toStdString() + "=" +
                    std::to_string(p.cbSpecialProcessListBox->currentIndex()) + "/" +
                    std::to_string(p.cbSpecialProcessListBox->count()));
  if (p.cbSpecialProcessBoolean->isVisibleTo(&p))
    parts.push_back("check:" + p.cbSpecialProcessBoolean->text().toStdString() + "=" +
                    (p.cbSpecialProcessBoolean->isChecked() ? "1" : "0"));
  if (p.cmdSpecialProcessShowDialog->isVisibleTo(&p)) {
    EXPECT_TRUE(p.lblColorSelected1->isVisibleTo(&p));
    // The number label's visibility decides the marker: Shift's tab expects "colour#=0", while
    // Resize and Rotate expect "colour=0".
    parts.push_back(std::string(p.lblColorSelected2->isVisibleTo(&p) ? "colour#=" : "colour=") +
                    p.lblColorSelected2->text().toStdString());
  }
  std::string text;
  // A separator goes only between parts, so a tab showing nothing joins to "", which is what
  // processes without parameters expect.
  for (const std::string& part : parts) text += (text.empty() ? "" : " | ") + part;
  return text;
}

struct ExpectedPanel {
  // The process id passed to ChooseProcess; the first test compares the table's ids with the
  // catalogue's in order.
  int32_t id;
  const char* tabs;                // captions joined by "|"; "" for none
  std::vector<const char*> shown;  // ShownTab per tab
};

// Every process of the list, with the defaults of a fresh settings file.
const std::vector<ExpectedPanel>& ExpectedPanels() {
  // Built once and shared; its rows must follow the catalogue's order of listed processes, since
  // the first test compares the two id sequences exactly. Rows with no tabs are processes without
  // parameters. Rows 7 and 8 show box 2 without box 1, so their only caption is the second label.
  static const std::vector<ExpectedPanel> kPanels = {
      {100, "", {}},
      {2,
       "Width And Height|Interpolation|Background Color",
       {"1:(pixels) Width of image=100 | 2:(pixels) Height of image=100 | check:Retain Aspect "
        "Ratio=0",
        "list:Method of interpolation of pixel color=0/3", "colour=0"}},
      {3,
       "Angle of Rotation|Background Color",
       {"1:(degrees) Angle of rotation [-360.0 to +360.0]=90.00", "colour=0"}},
      {4, "", {}},
      {5, "Flip Direction", {"list:Specify a flip direction=0/2"}},
      {6,
       "Offset|Background Color",
       {"1:(pixels) Horizontal offset=0 | 2:(pixels) Vertical offset=0", "colour#=0"}},
      {7,
       "Correction Direction and Angle",
       {"2:(degrees) Pitch angle [-90.0 to +90.0]=45 | list:Specify a correction direction=0/2"}},
      {8,
       "Correction Direction and Angle",
       {"2:(degrees) Pitch angle [-90.0 to +90.0]=45 | list:Specify a correction direction=0/2"}},
      {9, "Angle", {"1:(degrees) Pitch angle [-360.0 to +360.0]=50"}},
      {10, "Number of copies", {"1:Number of copies [1 to 32]=2"}},
      {11, "", {}},
      {12, "", {}},
      {13,
       "Hue|Lightness|Saturation",
       {"1:Hue, color rotation [-360.0 to 360.0]=0.00", "1b:Lightness [-1.0 to 1.0]=0.00",
        "1c:Saturation [-1.0 to 1.0]=0.00"}},
      {14, "Color Adjustment", {"1:Adjust color level [-255 to 255]=128"}},
      {15, "Brightness", {"1:Adjust brightness level [-255 to 255]=40"}},
      {16,
       "Red|Green|Blue",
       {"1:Red [0 to 255]=255", "1b:Green [0 to 255]=255", "1c:Blue [0 to 255]=255"}},
      {17, "Contrast", {"1:Coefficient of Color Stretch [0.0 to 1.0]=0.75"}},
      {18, "", {}},
      {19, "Equalize", {"1:Brightness level [Must be >= 0.0]=0.5"}},
      {20, "Gamma", {"1:Gamma level. [Must be >= 0.0, 1.0 = No change]=0.5"}},
      {21, "Color Adjustment", {"1:Adjust color level [-255 to 255]=128"}},
      {22, "Hue", {"1:Hue. Angle of color rotation [-360.0 to +360.0]=0"}},
      {23, "", {}},
      {24, "", {}},
      {25, "Lightness", {"1:-1.0 (all black) to 1.0 (all white)=0.2"}},
      {26,
       "Number of Tonal Levels for each channel",
       {"1:Number of Tonal Levels for each channel [2 to 255]=5"}},
      {27, "Color Adjustment", {"1:Adjust color level [-255 to 255]=128"}},
      {28,
       "Saturation Level",
       {"1:Saturation level. -1.0 (same as desaturate) to 1.0 (all pixels extremely saturated)=0"}},
      {29,
       "Center",
       {"1:Threshold level [0 to 255].  All pixels greater than threshold are turned to white, "
        "less than to "
        "black=100"}},
      {31,
       "Level and Noise Type",
       {"2:Noise level [must be >= 0]=35 | list:Type of noise to apply=0/2"}},
      {32,
       "Distance and Penetration",
       {"1:(pixels) Maximum displacement distance of diffusion [Must be >= 0]=10 | 2:Penetration. "
        "[>=0]=10"}},
      {33,
       "Color Level, Threshold and Square",
       {"1:Color level to dilate [0 to 255]=100 | 2:Threshold level [0 to 255]=100 | check:Square "
        "Color Dilation "
        "(unchecked means cross color dilation)=0"}},
      {34,
       "Angle|Height|Brightness",
       {"1:Angle [0.0 to 360.0]=0.00", "1b:Height [0 to 16]=1",
        "1c:Brightness adjustment [>0.0]=10.00"}},
      {35,
       "Color Level, Threshold and Square",
       {"1:Color level to erode [0 to 255]=40 | 2:Threshold level [0 to 255]=40 | check:Square "
        "Color Erosion "
        "(unchecked means cross color erosion)=0"}},
      {36, "Amount", {"1:Fuzziness [0 to 255]=1"}},
      {37,
       "Size and Contrast",
       {"1:Size of halftone cell [1 to 255]=1 | 2:Contrasting level of the halftone pattern=1"}},
      {38,
       "Tile Size and Complexity",
       {"1:(pixels) Tile size [>=1]=6 | check:No color interpratation (Unchecked is more "
        "realistic)=0"}},
      {39, "Angle and Amount", {"1:Angle [0.0 to 360.0]=0 | 2:Amount of intensity [2 to 255]=10"}},
      {40, "Displacement Level", {"1:(Percent) Displacement level [0.0 to 100.0]=50"}},
      {41,
       "Angle|Brightness|Smoothness",
       {"1:Angle [0.0 to 360.0]=0.00", "1b:Brightness [>=0.0]=4.00",
        "1c:Evening-out relief map value [0.0 to 16.0]=10.00"}},
      {42,
       "Angle and Brightness|Type",
       {"1:(percent) Angle of light [0.0 to 360.0]=10.00 | 2:Brightness [>=0.0]=5.00",
        "list:Type of embossing texture=0/6"}},
      {43,
       "Level, Threshold and Intensity",
       {"1:Level [0 to 255]=100 | 2:Threshold level [0 to 255]=100 | check:Do intensity contours "
        "(unchecked means "
        "do color contours)=0"}},
      {44, "Fuzzy Level", {"1:(percent) Blur intensity [0.0 to 100.0]=50"}},
      {45, "Filter type", {"list:High pass filter type=0/3"}},
      {46, "Filter type", {"list:Low pass filter type=0/3"}},
      {47, "Filter type", {"list:Search direction=0/8"}},
      {48, "Filter type", {"list:Filter type..=0/2"}},
      {49, "Irregularity direction detection", {"list:Irregularity direction=0/2"}},
      {50, "Irregularity direction detection", {"list:Irregularity direction=0/2"}},
      {51, "Irregularity direction detection", {"list:Irregularity direction=0/2"}},
      {52, "Irregularity direction detection", {"list:Irregularity direction=0/2"}},
      {53, "Irregularity direction detection", {"list:Irregularity direction=0/4"}},
      {54, "Amount", {"1:[0.0 to +1.0]=0"}},
      {55, "Amount", {"1:[0.0 to +1.0]=0"}},
      {58, "Size", {"1:Size of the filtering [1 to 256]=2"}},
      {59, "Size", {"1:Size of the filtering [1 to 256]=2"}},
      {60,
       "Even/Odd and Interpolation",
       {"list:Select which lines to deinterlace=1/2 | check:Interpolate Colors=0"}},
  };
  return kPanels;
}

using PanelTest = test::WindowTest;

TEST_F(PanelTest, EveryProcessShowsItsTabsCaptionsAndDefaults) {
  ViewerHarness window;
  window.show();
  ui::SpecialParameters& p = *window.parameters;
  // The table covers the list in its order.
  std::vector<int32_t> listed;
  // Collects, in catalogue order, every process the list offers, leaving out the SP_NOT_LISTED
  // entry.
  for (const SpecialProcess& process : SpecialProcessCatalogue())
    if (process.Listed() && process.id != SP_NOT_LISTED) listed.push_back(process.id);
  std::vector<int32_t> covered;
  for (const ExpectedPanel& expected : ExpectedPanels()) covered.push_back(expected.id);
  // ASSERT rather than EXPECT: a table that misses, adds or reorders a process stops the test
  // before the loop checks panels against the wrong rows.
  ASSERT_EQ(covered, listed);

  for (const ExpectedPanel& expected : ExpectedPanels()) {
    // Labels every failure below with the process id.
    SCOPED_TRACE(expected.id);
    window.ChooseProcess(expected.id);
    std::string tabs;
    // Joins the tab captions with "|" as the table writes them; no tabs gives "".
    for (int i = 0; i < p.tsSpecialProcessParameters->count(); ++i)
      tabs += (i ? "|" : "") + p.tsSpecialProcessParameters->tabText(i).toStdString();
    EXPECT_EQ(tabs, expected.tabs);
    EXPECT_EQ(p.tsSpecialProcessParameters->isVisibleTo(&p), !expected.shown.empty());
    if (expected.shown.empty()) {
      EXPECT_EQ(ShownTab(p), "");
      continue;
    }
    // Stops this test if the count differs, so the loop below never indexes past expected.shown.
    ASSERT_EQ(p.tsSpecialProcessParameters->count(), static_cast<int>(expected.shown.size()));
    for (size_t tab = 0; tab < expected.shown.size(); ++tab) {
      p.tsSpecialProcessParameters->setCurrentIndex(static_cast<int>(tab));  // as a click
      EXPECT_EQ(ShownTab(p), expected.shown[tab]) << "tab " << tab + 1;
    }
    // Showing the defaults is no edit.
    EXPECT_EQ(window.edits, 0);
  }
  // Resize's interpolation methods are shown as they stand, the other choices translated.
  window.ChooseProcess(2);
  // Item 2 is the third of Resize's three interpolation methods.
  EXPECT_EQ(p.cbSpecialProcessListBox->itemText(2), "bicubic");
}

// With the shipped German file the panel shows German tabs, captions and choices, except
// Resize's interpolation methods.
TEST_F(PanelTest, ShowsTheShippedTranslations) {
  // The language name, the file under the build-configured languages folder, and the format read
  // from that file; loading must succeed before the state is installed.
  TranslatorState german;
  german.sCurrentLanguage = "German";
  german.sLanguageFilePath = std::string(BRAXEL_LANGUAGES_DIR) + "/German-Braxel.txt";
  german.iLanguageFileFormat = DetectLanguageFileFormat(german.sLanguageFilePath);
  ASSERT_TRUE(LoadLanguageFile(german));
  // Installed before the harness is built, so every text the panel and viewer set comes from the
  // German file.
  SetTranslatorState(german);
  ViewerHarness window;
  window.ChooseProcess(2);
  ui::SpecialParameters& p = *window.parameters;
  EXPECT_EQ(p.tsSpecialProcessParameters->tabText(0), "Breite und Höhe");
  EXPECT_EQ(p.lblSpecialProcessTextEntryDescription1->text(), "(Pixel) Breite des Bildes");
  EXPECT_EQ(p.cbSpecialProcessBoolean->text(), "Seitenverhältnis beibehalten");
  // Resize's interpolation names keep their English text under German.
  EXPECT_EQ(p.cbSpecialProcessListBox->itemText(1), "bilinear");
  EXPECT_EQ(p.cmdSpecialProcessShowDialog->text(), "Farbe wählen");
  // The viewer's own preview tab is translated as well.
  EXPECT_EQ(window.viewer->tsImageViewer->tabText(2), "Vorschau");
  window.ChooseProcess(5);
  EXPECT_EQ(p.cbSpecialProcessListBox->itemText(1), "Vertikal");
  // Restores an untranslated state so that later tests in the same process see the English
  // captions.
  SetTranslatorState(TranslatorState());
}

// A small colour picture for previews.
std::string SmallPicture(const test::TempDir& dir, const std::string& name, uint32_t width,
                         uint32_t height) {
  // Writes a flat picture of red 180, green 90 and blue 30 into the test's folder; the Brightness
  // test below relies on the red value. Returns "" when writing fails.
  return test::WriteFlatPicture(dir.Sub(name), 8, width, height, 180, 90, 30);
}

// The preview view's pixels once the newest request is shown.
const imaging::Image& WaitForPreview(ViewerHarness& window) {
  // Each preview request gets a new generation; the view is current once the shown generation has
  // caught up with the newest requested one. qWaitFor keeps processing events while it waits, for
  // up to 60 s.
  const bool shown = QTest::qWaitFor(
      [&] { return window.preview->ShownGeneration() == window.preview->RequestedGeneration(); },
      60000);
  EXPECT_TRUE(shown);
  // A shared empty image is returned when the view holds none, so callers always get a reference
  // and a cleared view compares as empty pixels.
  static const imaging::Image kNone;
  const auto& image = window.viewer->View(ui::EmbeddedViewer::kPreview)->image();
  return image ? *image : kNone;
}

// Copies the raw bytes, byteSize() long, so two images compare byte for byte.
std::vector<uint8_t> Pixels(const imaging::Image& image) {
  return {image.data(), image.data() + image.byteSize()};
}

// What the preview of `item` must show for the loaded input.
std::vector<uint8_t> ExpectedPreview(ViewerHarness& window, const clsConversionOptions& item) {
  // Recomputes the preview without the window: the loaded input is reduced to the preview size,
  // then ComputePreview runs the item on it with the reduction's scale and the input's full size.
  // Any failure yields an empty vector, which makes the caller's comparison fail.
  const imaging::Image& input = *window.viewer->LoadedInput();
  const QSize size = window.viewer->PreviewSize();
  auto reduced = ReduceForPreview(input, static_cast<uint32_t>(size.width()),
                                  static_cast<uint32_t>(size.height()));
  EXPECT_TRUE(reduced);
  auto preview =
      ComputePreview(item, reduced->image, reduced->scale, input.width(), input.height());
  EXPECT_TRUE(preview) << preview.message();
  return preview ? Pixels(preview->image) : std::vector<uint8_t>();
}

TEST_F(PanelTest, EditsAreRecordedAtOnceAndPreviewed) {
  ViewerHarness window;
  window.show();
  // ViewBoxText(0) returns this path, so it must be set before the viewer loads view 0.
  window.input = SmallPicture(dir, "in.png", 120, 80);
  window.ChooseProcess(15);  // Brightness
  ASSERT_TRUE(window.viewer->LoadImageViewer(0, false));
  QLineEdit* box = window.parameters->txtSpecialProcessTextEntry1;
  // Selecting first makes the typed text replace the default 40 instead of adding to it.
  box->selectAll();
  // keyClicks types one key at a time, so the panel sees "-", then "-6", then "-60", and records
  // each.
  QTest::keyClicks(box, "-60");
  // Recorded as soon as it is typed; there is no separate apply step.
  EXPECT_EQ(window.details.Get(15), kPrefix + "-60^");
  EXPECT_EQ(window.viewer->SelectedTab(), 3);  // the preview tab is brought forward
  const imaging::Image& shown = WaitForPreview(window);
  // The shown pixels must match an independent computation from the same requested item.
  EXPECT_EQ(Pixels(shown), ExpectedPreview(window, window.preview->RequestedItem()));
  // The picture's red is 180; a brightness of -60 gives 180 - 60 = 120 in the first byte of the
  // first pixel.
  EXPECT_EQ(shown.row(0)[0], 120);
  EXPECT_EQ(window.preview->RequestedItem().sExtraParams, kPrefix + "-60^");
  // The same values again preview nothing new.
  const uint64_t generation = window.preview->RequestedGeneration();
  // "-60.0" parses to the same value as "-60", so no new request is made and the generation stays.
  box->setText("-60.0");
  EXPECT_EQ(window.preview->RequestedGeneration(), generation);
  // A value the run refuses: recorded as typed, and the preview view cleared rather than
  // standing for it.
  window.ChooseProcess(29);  // Threshold
  // 300 lies outside Threshold's 0 to 255 range.
  window.parameters->txtSpecialProcessTextEntry1->setText("300");
  EXPECT_EQ(window.details.Get(29), kPrefix + "300^");
  // The refused value still made a request, so the test waits for it to settle before looking at
  // the view.
  WaitForPreview(window);
  EXPECT_FALSE(window.viewer->View(ui::EmbeddedViewer::kPreview)->HasImage());
  // A box holding letters contributes 0.
  window.parameters->txtSpecialProcessTextEntry1->setText("abc");
  EXPECT_EQ(window.details.Get(29), kPrefix + "0^");
}

TEST_F(PanelTest, ResizeKeepsTheAspectRatioOfTheLoadedImage) {
  ViewerHarness window;
  window.show();
  // An 800 x 600 picture gives the 4:3 ratio that the width and height below follow.
  window.input = SmallPicture(dir, "in.png", 800, 600);
  ASSERT_TRUE(window.viewer->LoadImageViewer(0, false));
  window.ChooseProcess(2);
  ui::SpecialParameters& p = *window.parameters;
  // The default height is 100, so the width becomes 100 x 800 / 600 = 133.33, shown as 133.
  p.cbSpecialProcessBoolean->click();  // "Retain Aspect Ratio": the width follows the height
  EXPECT_EQ(p.txtSpecialProcessTextEntry1->text(), "133");
  p.txtSpecialProcessTextEntry1->selectAll();
  // After each key the height follows: the final 400 gives 400 x 600 / 800 = 300.
  QTest::keyClicks(p.txtSpecialProcessTextEntry1, "400");
  EXPECT_EQ(p.txtSpecialProcessTextEntry2->text(), "300");
  // The width and height come first, then the two zero choices, and the retained ratio last as
  // TRUE.
  EXPECT_EQ(window.details.Get(2), kPrefix + "400^300^0^0^TRUE^");
  const imaging::Image& shown = WaitForPreview(window);
  // The view reports the requested 400 x 300 size.
  EXPECT_EQ(window.viewer->View(ui::EmbeddedViewer::kPreview)->PictureWidth(), 400u);
  EXPECT_EQ(window.viewer->View(ui::EmbeddedViewer::kPreview)->PictureHeight(), 300u);
  EXPECT_EQ(Pixels(shown), ExpectedPreview(window, window.preview->RequestedItem()));
  p.txtSpecialProcessTextEntry2->selectAll();
  // Typing "300" passes through 3 and 30, and the width follows each, for example 3 x 800 / 600 =
  // 4; at 300 it is back at 400.
  QTest::keyClicks(p.txtSpecialProcessTextEntry2, "300");  // unchanged: 400 x 300
  p.txtSpecialProcessTextEntry2->selectAll();
  QTest::keyClicks(p.txtSpecialProcessTextEntry2, "150");
  // 150 x 800 / 600 = 200.
  EXPECT_EQ(p.txtSpecialProcessTextEntry1->text(), "200");
  EXPECT_EQ(window.details.Get(2), kPrefix + "200^150^0^0^TRUE^");
  // A zero side previews nothing.
  const uint64_t generation = window.preview->RequestedGeneration();
  // A zero side makes no request, so the generation stays.
  p.txtSpecialProcessTextEntry2->setText("0");
  EXPECT_EQ(window.preview->RequestedGeneration(), generation);
}

TEST_F(PanelTest, SpinnersStepTheirOwnBox) {
  ViewerHarness window;
  window.show();
  window.ChooseProcess(13);  // Hue, lightness, saturation: one box per tab
  ui::SpecialParameters& p = *window.parameters;
  // Starts from a fraction, to show that stepping leaves a whole number.
  p.txtSpecialProcessTextEntry1->setText("2.6");
  p.VScrollSpecialProcess1->triggerAction(QAbstractSlider::SliderSingleStepSub);  // the up arrow
  // 2.6 stepped up shows 4, and stepping down again below shows 3.
  EXPECT_EQ(p.txtSpecialProcessTextEntry1->text(), "4");
  p.VScrollSpecialProcess1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(p.txtSpecialProcessTextEntry1->text(), "3");
  // The second tab is Lightness: its spinner shows and the first tab's spinner hides.
  p.tsSpecialProcessParameters->setCurrentIndex(1);
  EXPECT_TRUE(p.VScrollSpecialProcess1b->isVisibleTo(&p));
  EXPECT_FALSE(p.VScrollSpecialProcess1->isVisibleTo(&p));
  p.VScrollSpecialProcess1b->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(p.txtSpecialProcessTextEntry1b->text(), "1");  // 0.00 + 1
  // All three boxes are stored in tab order, whichever tab is showing.
  EXPECT_EQ(window.details.Get(13), kPrefix + "3^1^0^");
  // A box without a number: the spinner does nothing.
  p.txtSpecialProcessTextEntry1b->setText("x");
  // The spinner must change neither the box nor the edit count when the box holds no number.
  const int edits = window.edits;
  p.VScrollSpecialProcess1b->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(p.txtSpecialProcessTextEntry1b->text(), "x");
  EXPECT_EQ(window.edits, edits);
}

TEST_F(PanelTest, ColourChoice) {
  ViewerHarness window;
  window.show();
  window.ChooseProcess(6);  // Shift
  ui::SpecialParameters& p = *window.parameters;
  // The second tab of Shift is Background Color.
  p.tsSpecialProcessParameters->setCurrentIndex(1);
  // The same colour again is no edit.
  desktop->colours.push_back(QColor(0, 0, 0));
  p.cmdSpecialProcessShowDialog->click();
  EXPECT_EQ(desktop->colourStarts.size(), 1u);
  EXPECT_EQ(window.edits, 0);
  // Cancelled: nothing.
  QTest::mouseClick(p.lblColorSelected1, Qt::LeftButton);  // the swatch opens the dialog too
  EXPECT_EQ(desktop->colourStarts.size(), 2u);
  EXPECT_EQ(window.edits, 0);
  desktop->colours.push_back(QColor(255, 128, 1));
  p.cmdSpecialProcessShowDialog->click();
  EXPECT_EQ(window.edits, 1);
  EXPECT_EQ(p.lblColorSelected2->text(), "98559");  // 255 + 256 x 128 + 65536 x 1
  // The swatch paints the chosen colour as its Window background.
  EXPECT_EQ(p.lblColorSelected1->palette().color(QPalette::Window), QColor(255, 128, 1));
  // The colour number is stored after the two offsets.
  EXPECT_EQ(window.details.Get(6), kPrefix + "0^0^98559^");
  p.cmdSpecialProcessShowDialog->click();
  // The next dialog opens with the colour chosen last.
  EXPECT_EQ(desktop->colourStarts.back(), QColor(255, 128, 1));
}

TEST_F(PanelTest, StoredValuesComeBackPerProcessAndAStrayListPositionShowsNoChoice) {
  ViewerHarness window;
  window.show();
  ui::SpecialParameters& p = *window.parameters;
  // Position 7 lies beyond Flip's two choices.
  ASSERT_TRUE(window.details.Set(5, kPrefix + "7"));
  window.ChooseProcess(5);  // Flip, with a position its two choices do not have
  // A position the list lacks shows no choice rather than being clamped.
  EXPECT_EQ(p.cbSpecialProcessListBox->currentIndex(), -1);
  EXPECT_EQ(window.details.Get(5), kPrefix + "7");  // nothing changed until the user chooses
  EXPECT_EQ(window.edits, 0);
  // Qt emits activated only for a user's pick, not for setCurrentIndex, so the test emits it to
  // stand for one.
  p.cbSpecialProcessListBox->setCurrentIndex(1);
  emit p.cbSpecialProcessListBox->activated(1);
  // The pick replaces the stray 7.
  EXPECT_EQ(window.details.Get(5), kPrefix + "1^");

  window.ChooseProcess(15);
  p.txtSpecialProcessTextEntry1->setText("77");
  // Each process keeps its own stored values in details, so switching away and back restores what
  // was typed.
  window.ChooseProcess(20);
  p.txtSpecialProcessTextEntry1->setText("0.8");
  window.ChooseProcess(15);
  EXPECT_EQ(p.txtSpecialProcessTextEntry1->text(), "77");
  window.ChooseProcess(20);
  EXPECT_EQ(p.txtSpecialProcessTextEntry1->text(), "0.8");
  // Deinterlace's stored "1" reads as true: "Odd".
  window.ChooseProcess(60);
  // Position 1 of Deinterlace's two choices, as the table's "1/2" shows.
  EXPECT_EQ(p.cbSpecialProcessListBox->currentText(), "Odd");
  EXPECT_FALSE(p.cbSpecialProcessBoolean->isChecked());
}

// A 6000 x 4000 photo-like picture, written as JPEG.
std::string LargePhoto(const test::TempDir& dir) {
  // An RGB picture made under default limits; "" comes back if it cannot be created.
  auto image = imaging::Image::Create(6000, 4000, imaging::PixelLayout::kRgb, imaging::Limits());
  if (!image) return "";
  for (uint32_t y = 0; y < 4000; ++y) {
    uint8_t* row = image->row(y);
    for (uint32_t x = 0; x < 6000; ++x) {
      // Red ramps from 0 to 249 across the width (x / 24) and green likewise down the height (y /
      // 16).
      row[x * 3] = static_cast<uint8_t>(x / 24);
      row[x * 3 + 1] = static_cast<uint8_t>(y / 16);
      // Blue alternates 220 and 30 in a checkerboard of 200-pixel squares, which gives the blur
      // edges to work on.
      row[x * 3 + 2] = static_cast<uint8_t>(((x / 200) + (y / 200)) % 2 ? 220 : 30);
    }
  }
  imaging::ImageFile file;
  const std::string path = dir.Sub("photo.jpg");
  // Returns "" when saving fails; the test asserts that the path is not empty.
  return file.SaveImageAs(path, 1, *image) ? path : "";
}

TEST_F(PanelTest, TypingStaysResponsiveWhileABlurOfALargePhotoIsPreviewed) {
  ViewerHarness window;
  // With auto-load off, ChooseProcess and the viewer do not start a preview by themselves; the
  // load below is explicit.
  window.autoLoad = false;
  window.show();
  window.input = LargePhoto(dir);
  ASSERT_FALSE(window.input.empty());
  // Loads view 0 from the JPEG written above.
  ASSERT_TRUE(window.viewer->LoadImageViewer(0, false));
  ASSERT_EQ(window.viewer->LoadedInput()->width(), 6000u);
  // Gaussian blur's one box, with a default of 1.
  window.ChooseProcess(36);  // Gaussian blur

  // A timer keeps firing; each tick notes whether a preview was being computed.
  std::atomic<int> ticks{0};
  // Written only in the timer slot, which runs on the window thread, so it needs no atomic.
  int ticksWhileComputing = 0;
  QTimer timer;
  timer.setInterval(2);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    ++ticks;
    // Counts the ticks that come while the worker is computing; they can only come if the window's
    // event loop keeps running during a computation.
    if (window.preview->worker().Busy()) ++ticksWhileComputing;
  });
  timer.start();
  // Each computation ends only once the window's timer has ticked three more times, so a
  // preview computed on the window's own thread could never end (the wait gives up after 60 s).
  std::atomic<int> hookTimeouts{0};
  window.preview->worker().SetAfterComputeHook([&] {
    // Ticks counted from the moment this computation ended, not from the start of the test.
    const int start = ticks;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ticks < start + 3) {
      if (std::chrono::steady_clock::now() > deadline) {
        // Counts give-ups, so that a window that never ticked fails the test rather than hanging
        // it.
        ++hookTimeouts;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });

  // Ten values typed in a row, each replacing the one before.
  QLineEdit* box = window.parameters->txtSpecialProcessTextEntry1;
  const char* kValues[] = {"3", "7", "12", "18", "25", "33", "42", "52", "63", "75"};
  // One request per keystroke: two 1-digit values and eight 2-digit values give 1 + 1 + 8 x 2 =
  // 18.
  int requests = 0;
  for (const char* value : kValues) {
    box->selectAll();
    QTest::keyClicks(box, value);
    requests += static_cast<int>(std::strlen(value));
  }
  EXPECT_EQ(window.details.Get(36), kPrefix + "75^");
  const imaging::Image& shown = WaitForPreview(window);
  // Stopped only after the final preview shows, so ticks were still counted during the last
  // computation.
  timer.stop();
  // Removed before the lambda's captured locals go out of scope.
  window.preview->worker().SetAfterComputeHook(nullptr);

  EXPECT_EQ(hookTimeouts, 0);
  EXPECT_GE(ticksWhileComputing, 3);  // the window's events ran while the previews computed
  // Every edit made the preview before it stale: at most the one under way when typing began and
  // the last value's were computed; every other request was dropped before it started.
  EXPECT_LE(window.preview->worker().Computed(), 2u);
  // Every request is counted exactly once, as computed or as dropped, so the two must add up to
  // the 18 keystrokes.
  EXPECT_EQ(window.preview->worker().Computed() + window.preview->worker().Dropped(),
            static_cast<uint64_t>(requests));
  EXPECT_EQ(window.preview->RequestedItem().sExtraParams, kPrefix + "75^");
  EXPECT_EQ(window.preview->ShownGeneration(), window.preview->RequestedGeneration());
  EXPECT_EQ(Pixels(shown), ExpectedPreview(window, window.preview->RequestedItem()));
  // The view reports the input's full width even though its pixels were computed from the reduced
  // input.
  EXPECT_EQ(window.viewer->View(ui::EmbeddedViewer::kPreview)->PictureWidth(), 6000u);
}

}  // namespace
}  // namespace braxel

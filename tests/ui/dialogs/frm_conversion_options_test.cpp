// SPDX-License-Identifier: GPL-3.0-or-later
// frmConversionOptions: filling the controls from the options text, Done, Cancel and the keys.
#include "ui/dialogs/frm_conversion_options.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

#include "ui/dialogs/dialog_test_support.h"

namespace braxel {
namespace {

using ui::FrmConversionOptions;

// Adds nothing to WindowTest beyond its recording prompter, scripted desktop and temporary folder.
class FrmConversionOptionsTest : public test::WindowTest {};

TEST_F(FrmConversionOptionsTest, SetupShowsEveryField) {
  FrmConversionOptions dialog;
  // Twelve caret-separated fields; the seventh (the date tag) and the last are empty.
  dialog.sDataTransfer = "1-3^1^TRUE^90^T^D^^A^C^M^E^";
  dialog.Setup();
  EXPECT_EQ(dialog.objectName(), "frmConversionOptions");
  EXPECT_EQ(dialog.windowTitle(), "Conversion Options");
  EXPECT_EQ(dialog.txtTiffPagesToDo->text(), "1-3");
  // Compression value 1 checks only button 1 of the five.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(dialog.rbTiffCompressionMethod[i]->isChecked(), i == 1);
  EXPECT_TRUE(dialog.cbTiffAppendTo->isChecked());
  EXPECT_EQ(dialog.HScrollValue->value(), 90);
  EXPECT_EQ(dialog.LabelValue->text(), "90");
  const QLineEdit* tags[] = {
      dialog.txtTitle,     dialog.txtDescription,    dialog.txtDate,         dialog.txtAuthor,
      dialog.txtCopyright, dialog.txtEquipmentModel, dialog.txtEquipmentType};
  const char* expected[] = {"T", "D", "", "A", "C", "M", "E"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(tags[i]->text(), expected[i]) << i;
  EXPECT_FALSE(dialog.cmdOptions->isVisible()) << "no options window to open";
  EXPECT_EQ(dialog.SSTab1->count(), 3);
  EXPECT_EQ(dialog.SSTab1->tabText(2), "Tags");
}

TEST_F(FrmConversionOptionsTest, DoneBuildsTheTextFromTheControlsWithoutSeparators) {
  FrmConversionOptions dialog;
  // The default text starts at quality 75, which the page step below raises.
  dialog.sDataTransfer = std::string(kDefaultConversionOptionsText);
  dialog.Setup();
  dialog.show();
  dialog.txtTiffPagesToDo->setText("2,5^-10");
  QTest::mouseClick(dialog.rbTiffCompressionMethod[4], Qt::LeftButton);
  QTest::mouseClick(dialog.cbTiffAppendTo, Qt::LeftButton);
  dialog.SSTab1->setCurrentIndex(1);
  // A page step of 10 takes the slider from 75 to 85, and the label follows it.
  dialog.HScrollValue->triggerAction(QAbstractSlider::SliderPageStepAdd);  // 75 -> 85
  EXPECT_EQ(dialog.LabelValue->text(), "85");
  // The '^' here and in the pages box would break the field layout. Done strips it from both the
  // stored text and the boxes.
  dialog.txtTitle->setText("A^B");
  dialog.txtAuthor->setText("Me");
  dialog.cmdDone->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // The fields traced from the steps above: pages "2,5-10", compression 4, append toggled from
  // FALSE to TRUE, quality 85, title "AB", the default description, an empty date, author "Me",
  // and empty remaining tags.
  EXPECT_EQ(dialog.sDataTransfer,
            "2,5-10^4^TRUE^85^AB^The comprehensive image conversion tool^^Me^^^^");
  EXPECT_EQ(dialog.txtTitle->text(), "AB") << "the box shows the cleaned text";
  EXPECT_EQ(dialog.txtTiffPagesToDo->text(), "2,5-10");
}

TEST_F(FrmConversionOptionsTest, CancelEscapeAndCloseKeepTheOpenedText) {
  // A shortened text; rejecting must leave it byte for byte as it was, not rebuilt from the
  // controls.
  const std::string opened = "5^2^^x^";
  enum class How { kCancel, kEscape, kClose };
  // Each way of rejecting gets a fresh dialog, the same edits and the same checks.
  for (How how : {How::kCancel, How::kEscape, How::kClose}) {
    FrmConversionOptions dialog;
    dialog.sDataTransfer = opened;
    dialog.Setup();
    dialog.show();
    dialog.txtTiffPagesToDo->setText("7");
    dialog.rbTiffCompressionMethod[0]->click();
    dialog.cbTiffAppendTo->click();
    dialog.HScrollValue->triggerAction(QAbstractSlider::SliderToMinimum);
    dialog.txtTitle->setText("changed");
    switch (how) {
      case How::kCancel:
        dialog.cmdCancel->click();
        break;
      case How::kEscape:
        // Escape is sent to a child box; the dialog must still reject.
        QTest::keyClick(dialog.txtTitle, Qt::Key_Escape);
        break;
      case How::kClose:
        dialog.close();
        break;
    }
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(dialog.sDataTransfer, opened);
  }
}

// Compression 7 checks no button, and quality 150 places the slider at its maximum of 100 while
// the label still shows 150. Done writes both values back unchanged.
TEST_F(FrmConversionOptionsTest, ValuesTheControlsCannotShowAreKeptUntilChanged) {
  FrmConversionOptions dialog;
  dialog.sDataTransfer = "*^7^FALSE^150^^^^^^^^";
  dialog.Setup();
  for (QRadioButton* button : dialog.rbTiffCompressionMethod) EXPECT_FALSE(button->isChecked());
  EXPECT_EQ(dialog.HScrollValue->value(), 100);
  EXPECT_EQ(dialog.LabelValue->text(), "150");
  dialog.cmdDone->click();
  EXPECT_EQ(dialog.sDataTransfer, "*^7^FALSE^150^^^^^^^^");

  FrmConversionOptions changed;
  changed.sDataTransfer = "*^7^FALSE^150^^^^^^^^";
  changed.Setup();
  changed.rbTiffCompressionMethod[1]->click();
  // One step down from the slider's 100 gives 99. Controls the user touched write their own
  // values; the untouched quality field is replaced, unlike in the first dialog.
  changed.HScrollValue->triggerAction(QAbstractSlider::SliderSingleStepSub);
  changed.cmdDone->click();
  EXPECT_EQ(changed.sDataTransfer, "*^1^FALSE^99^^^^^^^^");
}

TEST_F(FrmConversionOptionsTest, CtrlTabCyclesThroughTheTabsBothWays) {
  FrmConversionOptions dialog;
  dialog.Setup();
  dialog.show();
  // The window must be exposed before focus and key events reach its controls.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  dialog.txtTiffPagesToDo->setFocus();
  const int expectedForward[] = {1, 2, 0};
  // Ctrl+Tab moves from tab 0 to 1, then to 2, then wraps to 0. Ctrl+Shift+Backtab then wraps back
  // from 0 to 2.
  for (int expected : expectedForward) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(dialog.SSTab1->currentIndex(), expected);
  }
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab,
                  Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(dialog.SSTab1->currentIndex(), 2);
}

TEST_F(FrmConversionOptionsTest, EditConversionOptionsReportsOnlyAChange) {
  std::string options(kDefaultConversionOptionsText);
  int opened = 0;
  const auto openOptions = [&opened](QWidget*) { ++opened; };

  // Cancel after a change: nothing changes.
  auto ran = test::WhenShown("frmConversionOptions", [](QWidget* window) {
    auto* dialog = static_cast<FrmConversionOptions*>(window);
    dialog->txtTitle->setText("changed");
    dialog->cmdCancel->click();
  });
  EXPECT_FALSE(ui::EditConversionOptions(nullptr, options, openOptions));
  EXPECT_TRUE(*ran);
  EXPECT_EQ(options, kDefaultConversionOptionsText);

  // The Options button opens the general options; Done with a new title stores the text.
  ran = test::WhenShown("frmConversionOptions", [](QWidget* window) {
    auto* dialog = static_cast<FrmConversionOptions*>(window);
    EXPECT_TRUE(dialog->cmdOptions->isVisible());
    // The Options button calls the callback passed to EditConversionOptions, and the dialog stays
    // open for the edits that follow.
    dialog->cmdOptions->click();
    dialog->txtTitle->setText("New");
    dialog->cmdDone->click();
  });
  EXPECT_TRUE(ui::EditConversionOptions(nullptr, options, openOptions));
  EXPECT_TRUE(*ran);
  EXPECT_EQ(opened, 1);
  // Only the title field differs from the default text.
  EXPECT_EQ(options, "1^0^FALSE^75^New^The comprehensive image conversion tool^^^^^^");

  // Done without a change reports none.
  ran = test::WhenShown("frmConversionOptions", [](QWidget* window) {
    static_cast<FrmConversionOptions*>(window)->cmdDone->click();
  });
  // Done with the text unchanged returns false, the same as Cancel.
  EXPECT_FALSE(ui::EditConversionOptions(nullptr, options, openOptions));
  EXPECT_TRUE(*ran);
}

}  // namespace
}  // namespace braxel

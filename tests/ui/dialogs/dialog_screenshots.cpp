// SPDX-License-Identifier: GPL-3.0-or-later
// dialog_screenshots OUTPUT_FOLDER: shows each dialog with sample values and saves a picture of
// it as OUTPUT_FOLDER/<window>.png, and the main window in German from the shipped language file
// as frmMainMDI-German.png. Run on a real display server (xvfb-run) for the pictures in
// docs/screenshots.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <functional>

#include "engine/process_state.h"
#include "engine/session.h"
#include "i18n/translator.h"
#include "scheduler/scheduler.h"
#include "settings/history_lists.h"
#include "settings/privacy_mode.h"
#include "ui/dialogs/frm_conversion_options.h"
#include "ui/dialogs/frm_language.h"
#include "ui/dialogs/frm_options.h"
#include "ui/dialogs/frm_scheduler.h"
#include "ui/dialogs/small_dialogs.h"
#include "ui/main/frm_main.h"
#include "ui/main/frm_main_mdi.h"
#include "ui/main/item_composer.h"
#include "ui/main/widgets.h"
#include "ui/main/window_dialogs.h"
#include "ui/screenshot_support.h"

// Exits with 2 when no output folder is given, 1 when any picture could not be saved, and 0
// otherwise.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString folder = braxel::test::PictureFolder(argc, argv);
  if (folder.isEmpty()) return 2;
  using namespace braxel;
  // Every save is written as `Save(...) && ok`, so each picture is still attempted after an
  // earlier one has failed.
  bool ok = true;

  // The second argument is the callback for the Options button; it does nothing here.
  ui::FrmConversionOptions conversion(nullptr, [](QWidget*) {});
  // Caret-separated fields in the order the conversion options tests show: TIFF pages,
  // compression, append flag, JPEG quality, then seven tag fields. It must be set before Setup
  // reads it.
  conversion.sDataTransfer =
      "1-3^1^FALSE^85^'Braxel'^The comprehensive image conversion tool^^^^^^";
  conversion.Setup();
  const char* tabs[] = {"frmConversionOptions-TIFF", "frmConversionOptions-JPEG",
                        "frmConversionOptions-Tags"};
  // One picture per tab; the tab is selected before each save so the picture shows it.
  for (int i = 0; i < 3; ++i) {
    conversion.SSTab1->setCurrentIndex(i);
    ok = test::SaveWindowPicture(&conversion, folder, tabs[i]) && ok;
  }

  Session session;
  session.bSkipProcessedFiles = true;
  session.bMoveOriginalFileAfterProcessing = true;
  session.sMoveFileToFolder = "/home/me/Pictures/converted originals";
  session.sLogFile = "/home/me/Documents/braxel.log";
  bool autoLoad = true;
  ui::FrmOptions options({session, autoLoad});
  ok = test::SaveWindowPicture(&options, folder, "frmOptions") && ok;

  ui::FrmLanguage language;
  // The language list with index 2, German, preselected.
  language.Setup({{"English", "French", "German", "Spanish"}, 2, true});
  ok = test::SaveWindowPicture(&language, folder, "frmLanguage") && ok;

  ui::FrmPleaseWait wait;
  wait.lblHeader->setText("Braxel!");
  wait.lblLine1->setText(QString::fromStdString(ui::VersionLine(1, 0, 0)));
  wait.lblLine2->setText("Tarnwell, Inc.");
  ok = test::SaveWindowPicture(&wait, folder, "frmPleaseWait") && ok;

  ui::FrmTypeMatchNotification mismatch;
  ok = test::SaveWindowPicture(&mismatch, folder, "frmTypeMatchNotification") && ok;

  ui::FrmPromptWithDisableOption prompt;
  const PrivacyPrompt texts = PrivacyPromptTexts();
  prompt.setWindowTitle(QString::fromStdString(texts.caption));
  prompt.lblNotification->setText(QString::fromStdString(texts.text));
  ok = test::SaveWindowPicture(&prompt, folder, "frmPromptWithDisableOption") && ok;

  // The scheduler window is built over a clock and the history lists, so both must outlive it.
  SystemSchedulerClock clock;
  HistoryLists lists;
  ui::FrmScheduler scheduler(clock, lists);
  scheduler.cbScheduledJobFile->setEditText("/home/me/Braxel/Demo Conversion Jobs/Nightly.bxj");
  scheduler.optWeekly->setChecked(true);
  scheduler.chkWeekday[1]->setChecked(true);
  scheduler.chkWeekday[5]->setChecked(true);
  scheduler.cbHours->setCurrentText("9");
  scheduler.cbAmPm->setCurrentText("PM");
  ok = test::SaveWindowPicture(&scheduler, folder, "frmScheduler-Calendar") && ok;
  // Switching to the time-based option reuses the same window, so this picture shows the same job
  // file.
  scheduler.optTimeBased->setChecked(true);
  scheduler.txtMinutes->setText("30");
  ok = test::SaveWindowPicture(&scheduler, folder, "frmScheduler-TimeBased") && ok;
  // Tab index 1 is saved as the Options picture.
  scheduler.tsScheduler->setCurrentIndex(1);
  ok = test::SaveWindowPicture(&scheduler, folder, "frmScheduler-Options") && ok;

  // The main window in German, as it starts with German chosen, with one item composed.
  QTemporaryDir home;
  // The settings file and data folder point into a temporary folder, so the German run reads and
  // writes nothing outside it.
  Process().sIniFilePath = (home.path() + "/QV_SearchHistory.INI").toStdString();
  Process().sAppDataFolder = (home.path() + "/").toStdString();
  QDir().mkpath(home.path() + "/Languages");
  // The shipped German file is copied into the Languages folder under the data folder before
  // ActivateLanguage("German") is called.
  QFile::copy(QString(BRAXEL_LANGUAGES_DIR) + "/German-Braxel.txt",
              home.path() + "/Languages/German-Braxel.txt");
  ActivateLanguage("German", "");
  {
    ui::FrmMainMDI frame;
    ui::WindowDialogs::Install(frame);
    frame.resize(1180, 720);
    ui::ItemComposer& composer = *frame.main()->composer();
    // Target type 1 is selected before the file boxes are filled, and the picture shows the
    // composed item.
    ui::SelectData(composer.cbFileTypeTarget, 1);
    ui::SetBoxText(composer.cbOriginalFile, "/home/me/Pictures/Holiday/*.png");
    ui::SetBoxText(composer.cbTargetFile, "/home/me/Pictures/Holiday/jpeg/*.jpg");
    ok = test::SaveWindowPicture(&frame, folder, "frmMainMDI-German") && ok;
    // The flag is cleared just before the window is destroyed at the end of the block, so tearing
    // it down does not ask to save the job.
    frame.main()->session().bAskToSaveBXJFileBeforeExit = false;
  }

  return ok ? 0 : 1;
}

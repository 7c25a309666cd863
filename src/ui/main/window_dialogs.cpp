// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/window_dialogs.h"

#include <QTimer>

#include "engine/process_state.h"
#include "engine/translate.h"
#include "settings/privacy_mode.h"
#include "ui/dialogs/frm_conversion_options.h"
#include "ui/dialogs/frm_language.h"
#include "ui/dialogs/frm_options.h"
#include "ui/dialogs/frm_scheduler.h"
#include "ui/dialogs/small_dialogs.h"
#include "ui/main/frm_main.h"
#include "ui/main/frm_main_mdi.h"

namespace braxel::ui {

WindowDialogs* WindowDialogs::Install(FrmMainMDI& frame, const SchedulerClock* clock) {
  // QObject(&frame) in the constructor makes the frame the parent, so the frame deletes the
  // object.
  return new WindowDialogs(frame, clock);
}

WindowDialogs::WindowDialogs(FrmMainMDI& frame, const SchedulerClock* clock)
    : QObject(&frame), frame_(frame) {
  FrmMain* main = frame.main();
  // Without a caller's clock, a SystemSchedulerClock is created and kept in systemClock_, so it
  // lives as long as this object.
  if (!clock) {
    systemClock_ = std::make_unique<SystemSchedulerClock>();
    clock = systemClock_.get();
  }
  scheduler_ = new FrmScheduler(*clock, main->historyLists(), &frame);
  scheduler_->BindSession(main->session());

  Scheduler& scheduler = scheduler_->scheduler();
  // The save-before-exit question is switched off first; then the due job file is opened, rewound
  // and begun, in that order.
  scheduler.RunTheJobEvent = [main](std::string& strTimerFile) {
    main->session().bAskToSaveBXJFileBeforeExit = false;
    main->ConversionJobOpen(strTimerFile);
    main->ConversionJobRewind();
    main->ConversionJobBegin();
  };
  // Each tick writes the remaining days, hours, minutes and seconds into the frame's caption.
  scheduler.DisplayTimeRemainingEvent = [this](int32_t& days, int32_t& hours, int32_t& minutes,
                                               int32_t& seconds) {
    frame_.setWindowTitle(
        QString::fromStdString(TimeRemainingCaption(days, hours, minutes, seconds)));
  };
  // Menus and the tool bar are refreshed on every change; only a stop puts the product's name back
  // in the caption.
  connect(scheduler_, &FrmScheduler::scheduleStateChanged, this, [this, main](bool running) {
    main->UpdateMenuToolbar();
    if (!running) frame_.setWindowTitle(QString::fromStdString(Translate("Braxel")));
  });

  // Shared by the Options hook and the conversion-options dialog, so both open the same Options
  // dialog.
  const auto openOptions = [main](QWidget* owner) {
    ShowOptions(owner, {main->session(), main->settings().bAutoLoadImages});
  };
  // Hooks are set on a copy of the current extensions, so any hook not set here keeps its value.
  // SetExtensions then stores the copy.
  WindowExtensions hooks = main->extensions();
  hooks.options = openOptions;
  hooks.language = [main](QWidget* owner) {
    if (ChooseLanguage(owner)) main->LanguageChanged();
  };
  hooks.scheduler = [this](QWidget*) { ShowScheduler(); };
  hooks.conversionOptions = [main, openOptions](QWidget* owner) {
    return EditConversionOptions(owner, main->composer()->sImageConversionOptions, openOptions);
  };
  hooks.privacyMode = [main](QWidget* owner) {
    return PrivacyMenuClicked(
        main->settings(), main->historyLists(),
        [owner](const PrivacyPrompt& prompt) { return AskPrivacyPrompt(owner, prompt); });
  };
  hooks.noticeWithDisable = [](QWidget* owner, const std::string& caption,
                               const std::string& text) {
    return ShowPromptWithDisableOption(owner, caption, text, /*showCancel=*/false).neverShowAgain;
  };
  hooks.confirmTypeMismatch = [main](QWidget* owner) {
    return ConfirmTypeMismatch(owner, main->settings());
  };
  hooks.unload = [this] {
    scheduler_->Unload();
    // Nothing runs from the schedule once the program is closing.
    scheduler_->Timer1->stop();
  };
  main->SetExtensions(std::move(hooks));

  // In command-line mode no schedule is loaded from the ini file.
  if (!Process().bCommandLineMode) scheduler_->Load(Process().sIniFilePath);
}

WindowDialogs::~WindowDialogs() {
  // The scheduler window goes first: its schedule reads the clock this object owns.
  delete scheduler_;
}

void WindowDialogs::ShowScheduler() {
  scheduler_->ShowModally(Process().sIniFilePath);
  frame_.main()->UpdateMenuToolbar();
  // Checked after the modal window closes, so a schedule stopped inside it also resets the
  // caption.
  if (!scheduler_->scheduler().TimerEnabled())
    frame_.setWindowTitle(QString::fromStdString(Translate("Braxel")));
}

}  // namespace braxel::ui

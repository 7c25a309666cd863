// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/frm_scheduler.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/text.h"
#include "ui/common/desktop_services.h"
#include "ui/common/form_controls.h"
#include "ui/common/translate_form.h"

namespace braxel::ui {
namespace {

// A frame with no title, drawn flat. It only groups a mode's or a calendar kind's controls so they
// can be shown or hidden together.
QGroupBox* NewPlainFrame(QWidget* parent, const char* name) {
  auto* frame = NewFrame(parent, name, "");
  frame->setFlat(true);
  return frame;
}

// A fixed choice list. It is not editable, so only the given items can be chosen.
QComboBox* NewList(QWidget* parent, const char* name, const QStringList& items) {
  auto* list = new QComboBox(parent);
  list->setObjectName(QLatin1String(name));
  list->addItems(items);
  return list;
}

// A text box narrowed for a short number. The spacing and time fields are plain text and are read
// back as strings.
QLineEdit* NewNumberBox(QWidget* parent, const char* name, bool translateFalse) {
  QLineEdit* box = NewTextBox(parent, name, translateFalse);
  box->setMaximumWidth(60);
  return box;
}

// Leaves a box whose text already matches alone, so its cursor and selection stay where they are.
void SetTextIfChanged(QLineEdit* box, const std::string& text) {
  if (S(box->text()) != text) box->setText(Q(text));
}

// A text that is not in the list leaves the current choice as it was. For example, "13" in the 1
// to 12 hour list selects nothing new.
void SelectText(QComboBox* list, const std::string& text) {
  const int index = list->findText(Q(text));
  if (index >= 0) list->setCurrentIndex(index);
}

}  // namespace

// The order of steps matters: the model gets this window before anything can call back through it,
// Timer1 exists before the scheduler's hook can start or stop it, and the controls are built
// before TranslateForm and ShowSettings reach them. The window opens with every schedule input
// unlocked.
FrmScheduler::FrmScheduler(const SchedulerClock& clock, HistoryLists& lists, QWidget* parent)
    : QDialog(parent), model_(clock, lists) {
  setObjectName("frmScheduler");
  setWindowTitle(TranslatableText("Schedule a Job"));
  setModal(true);
  // From here the model calls back into this window through PickFile, FocusAfterScheduleError and
  // ScheduleControlsLocked.
  model_.SetWindow(this);
  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(1000);
  Timer1->setTimerType(Qt::PreciseTimer);  // one tick a second, not a second and a bit
  // The timer belongs to the dialog and not to its visibility, so the scheduler's tick runs every
  // second while the window is hidden too.
  connect(Timer1, &QTimer::timeout, this, [this] { scheduler().Timer1_Timer(); });
  scheduler().TimerEnabledChanged = [this](bool enabled) { TimerEnabledChanged(enabled); };
  BuildLayout();
  TranslateForm(this);
  ShowSettings();
  ScheduleControlsLocked(false);
}

// Stops the tick and unhooks the model and the scheduler first, so that nothing calls into a
// half-destroyed window through the `this` captured in the hook or the model's window pointer.
FrmScheduler::~FrmScheduler() {
  Timer1->stop();
  model_.SetWindow(nullptr);
  scheduler().TimerEnabledChanged = nullptr;
}

void FrmScheduler::BuildLayout() {
  tsScheduler = new QTabWidget(this);
  tsScheduler->setObjectName("tsScheduler");

  // Set Up: the job file, the mode and its settings.
  auto* setUp = new QWidget(tsScheduler);
  setUp->setObjectName("fraSetUp");
  Label1 = NewLabel(setUp, "Label1",
                    TranslatableText("Here you may schedule a 'Conversion Job' to execute "
                                     "periodically.  First select a previously saved job file "
                                     "(*.BXJ), then specify the time period.  Click 'Begin' and "
                                     "the job will run continuously at the desired interval. "));
  Label1->setWordWrap(true);
  auto* Label2 =
      NewLabel(setUp, "Label2", TranslatableText("Select an existing job (*.BXJ) file to run:"));
  // Editable with NoInsert, so a typed path shows in the box without being added to the list. The
  // list itself comes only from the history, through ShowJobFileList.
  cbScheduledJobFile = new QComboBox(setUp);
  cbScheduledJobFile->setObjectName("cbScheduledJobFile");
  cbScheduledJobFile->setEditable(true);
  cbScheduledJobFile->setInsertPolicy(QComboBox::NoInsert);
  cbScheduledJobFile->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  SetTag(cbScheduledJobFile, kTranslateFalse);
  cmdSelectScheduledJobFile =
      NewButton(setUp, "cmdSelectScheduledJobFile", TranslatableText("  File.."));
  // A folder picture that works like the File button. eventFilter turns a click on it into
  // cmdSelectScheduledJobFile_Click.
  picScheduledJobFile = new QLabel(setUp);
  picScheduledJobFile->setObjectName("picScheduledJobFile");
  picScheduledJobFile->setPixmap(style()->standardIcon(QStyle::SP_DirOpenIcon).pixmap(20, 20));
  picScheduledJobFile->setCursor(Qt::PointingHandCursor);
  picScheduledJobFile->installEventFilter(this);
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(cbScheduledJobFile, 1);
  fileRow->addWidget(cmdSelectScheduledJobFile);
  fileRow->addWidget(picScheduledJobFile);

  optTimeBased = NewOption(setUp, "optTimeBased", TranslatableText("Time Based"));
  optCalendarBased = NewOption(setUp, "optCalendarBased", TranslatableText("Calendar Based"));
  auto* modeRow = new QHBoxLayout;
  modeRow->addWidget(optTimeBased);
  modeRow->addWidget(optCalendarBased);
  modeRow->addStretch();

  fraTimeBased = NewPlainFrame(setUp, "fraTimeBased");
  auto* Label3 = NewLabel(fraTimeBased, "Label3",
                          TranslatableText("Specify the time interval for running the job:"));
  txtHours = NewNumberBox(fraTimeBased, "txtHours", true);
  txtMinutes = NewNumberBox(fraTimeBased, "txtMinutes", true);
  txtSeconds = NewNumberBox(fraTimeBased, "txtSeconds", true);
  auto* interval = new QHBoxLayout;
  interval->addWidget(txtHours);
  interval->addWidget(NewLabel(fraTimeBased, "Label4", TranslatableText("Hours")));
  interval->addSpacing(12);
  interval->addWidget(txtMinutes);
  interval->addWidget(NewLabel(fraTimeBased, "Label5", TranslatableText("Minutes")));
  interval->addSpacing(12);
  interval->addWidget(txtSeconds);
  interval->addWidget(NewLabel(fraTimeBased, "Label6", TranslatableText("Seconds")));
  interval->addStretch();
  auto* timeLayout = new QVBoxLayout(fraTimeBased);
  timeLayout->addWidget(Label3);
  timeLayout->addLayout(interval);
  timeLayout->addStretch();

  fraCalendarBased = NewPlainFrame(setUp, "fraCalendarBased");
  QStringList hours, minutes;
  // Hours run from 1 to 12 with AM or PM beside them. Minutes are two digits, "00" to "59", so a
  // stored text such as "05" is found by SelectText.
  for (int h = 1; h <= 12; ++h) hours << QString::number(h);
  for (int m = 0; m < 60; ++m) minutes << QString::asprintf("%02d", m);
  cbHours = NewList(fraCalendarBased, "cbHours", hours);
  cbMinutes = NewList(fraCalendarBased, "cbMinutes", minutes);
  cbAmPm = NewList(fraCalendarBased, "cbAmPm", {"AM", "PM"});
  auto* startRow = new QHBoxLayout;
  startRow->addWidget(NewLabel(fraCalendarBased, "Label8", TranslatableText("Start Time:")));
  startRow->addWidget(cbHours);
  startRow->addWidget(cbMinutes);
  startRow->addWidget(cbAmPm);
  startRow->addStretch();
  optDaily = NewOption(fraCalendarBased, "optDaily", TranslatableText(" Daily"));
  optWeekly = NewOption(fraCalendarBased, "optWeekly", TranslatableText(" Weekly"));
  optMonthly = NewOption(fraCalendarBased, "optMonthly", TranslatableText(" Monthly"));
  auto* kinds = new QVBoxLayout;
  kinds->addWidget(optDaily);
  kinds->addWidget(optWeekly);
  kinds->addWidget(optMonthly);
  kinds->addStretch();

  fraDaily = NewPlainFrame(fraCalendarBased, "fraDaily");
  optNumDays = NewOption(fraDaily, "optNumDays", TranslatableText("Every"));
  txtNumDays = NewNumberBox(fraDaily, "txtNumDays", false);
  optWeekdays = NewOption(fraDaily, "optWeekdays", TranslatableText("Every weekday"));
  auto* everyRow = new QHBoxLayout;
  everyRow->addWidget(optNumDays);
  everyRow->addWidget(txtNumDays);
  everyRow->addWidget(NewLabel(fraDaily, "Label10", TranslatableText("day(s)")));
  everyRow->addStretch();
  auto* dailyLayout = new QVBoxLayout(fraDaily);
  dailyLayout->addLayout(everyRow);
  dailyLayout->addWidget(optWeekdays);
  dailyLayout->addStretch();

  fraWeekly = NewPlainFrame(fraCalendarBased, "fraWeekly");
  txtNumWeeks = NewNumberBox(fraWeekly, "txtNumWeeks", false);
  auto* weeksRow = new QHBoxLayout;
  weeksRow->addWidget(NewLabel(fraWeekly, "Label7", TranslatableText("Run the job every ")));
  weeksRow->addWidget(txtNumWeeks);
  weeksRow->addWidget(NewLabel(fraWeekly, "Label12", TranslatableText("week(s) on:")));
  weeksRow->addStretch();
  struct Day {
    const char* name;
    const char* caption;
  };
  // Sunday first, as the settings count the days; shown from Monday.
  const Day days[] = {
      {"chkSun", TranslatableText("Sunday")},   {"chkMon", TranslatableText("Monday")},
      {"chkTue", TranslatableText("Tuesday")},  {"chkWed", TranslatableText("Wednesday")},
      {"chkThu", TranslatableText("Thursday")}, {"chkFri", TranslatableText("Friday")},
      {"chkSat", TranslatableText("Saturday")}};
  auto* dayGrid = new QGridLayout;
  // chkWeekday keeps the settings' Sunday-first order, so chkWeekday[i] matches chkWeekday[i] in
  // ScheduleSettings. Only the grid position is shifted.
  for (int i = 0; i < 7; ++i) {
    chkWeekday[i] = NewCheckBox(fraWeekly, days[i].name, days[i].caption);
    // The grid is shown from Monday. Sunday (i=0) gives 6, which is row 1, column 2. Monday (i=1)
    // gives 0, which is row 0, column 0. Friday (i=5) gives 4, which is row 1, column 0.
    const int shown = (i + 6) % 7;  // Monday = 0
    dayGrid->addWidget(chkWeekday[i], shown / 4, shown % 4);
  }
  auto* weeklyLayout = new QVBoxLayout(fraWeekly);
  weeklyLayout->addLayout(weeksRow);
  weeklyLayout->addLayout(dayGrid);
  weeklyLayout->addStretch();

  fraMonthly = NewPlainFrame(fraCalendarBased, "fraMonthly");
  txtDayOfMonth = NewNumberBox(fraMonthly, "txtDayOfMonth", true);
  txtNumMonths = NewNumberBox(fraMonthly, "txtNumMonths", true);
  auto* monthRow = new QHBoxLayout;
  monthRow->addWidget(NewLabel(fraMonthly, "Label13", TranslatableText("Day ")));
  monthRow->addWidget(txtDayOfMonth);
  monthRow->addWidget(NewLabel(fraMonthly, "Label14", TranslatableText("of every ")));
  monthRow->addWidget(txtNumMonths);
  monthRow->addWidget(NewLabel(fraMonthly, "Label15", TranslatableText("month(s)")));
  monthRow->addStretch();
  auto* Label16 =
      NewLabel(fraMonthly, "Label16",
               TranslatableText("Note:  Enter 31 to run on the last day of each month.  "
                                "The maximum number of months is 12."));
  Label16->setWordWrap(true);
  auto* monthlyLayout = new QVBoxLayout(fraMonthly);
  monthlyLayout->addLayout(monthRow);
  monthlyLayout->addWidget(Label16);
  monthlyLayout->addStretch();

  auto* kindFrames = new QVBoxLayout;
  kindFrames->addWidget(fraDaily);
  kindFrames->addWidget(fraWeekly);
  kindFrames->addWidget(fraMonthly);
  auto* calendarBody = new QHBoxLayout;
  calendarBody->addLayout(kinds);
  calendarBody->addLayout(kindFrames, 1);
  auto* calendarLayout = new QVBoxLayout(fraCalendarBased);
  calendarLayout->addLayout(startRow);
  calendarLayout->addLayout(calendarBody);

  auto* setUpLayout = new QVBoxLayout(setUp);
  setUpLayout->addWidget(Label1);
  setUpLayout->addWidget(Label2);
  setUpLayout->addLayout(fileRow);
  setUpLayout->addLayout(modeRow);
  setUpLayout->addWidget(fraTimeBased);
  setUpLayout->addWidget(fraCalendarBased);
  setUpLayout->addStretch();
  tsScheduler->addTab(setUp, TranslatableText("Set Up"));

  // Options: restart on load and the overrun policy.
  auto* options = new QWidget(tsScheduler);
  options->setObjectName("fraOptions");
  chkPersistRunning =
      NewCheckBox(options, "chkPersistRunning",
                  TranslatableText(" Automatically restart the timer on program load"));
  auto* Label9 =
      NewLabel(options, "Label9",
               TranslatableText("If the time period to run a job exceeds the interval you "
                                "specified, how would you like the next job to be run:"));
  Label9->setWordWrap(true);
  optImmediately =
      NewOption(options, "optImmediately",
                TranslatableText("Immediately after the current job finishes (continuous)"));
  optSkip = NewOption(options, "optSkip",
                      TranslatableText("Skip this run and set the timer for the next one"));
  auto* optionsLayout = new QVBoxLayout(options);
  optionsLayout->addWidget(chkPersistRunning);
  optionsLayout->addSpacing(12);
  optionsLayout->addWidget(NewLabel(options, "Label11", TranslatableText("Time Based:")));
  optionsLayout->addWidget(Label9);
  optionsLayout->addWidget(optImmediately);
  optionsLayout->addWidget(optSkip);
  optionsLayout->addStretch();
  tsScheduler->addTab(options, TranslatableText("Options"));

  // Each set of option buttons excludes within itself only.
  const std::initializer_list<std::initializer_list<QRadioButton*>> groups = {
      {optTimeBased, optCalendarBased},
      {optDaily, optWeekly, optMonthly},
      {optNumDays, optWeekdays},
      {optImmediately, optSkip}};
  // Each group is owned by the window and is exclusive within its own buttons only. Without the
  // groups, all the option buttons sharing a parent would exclude one another.
  for (const auto& members : groups) {
    auto* group = new QButtonGroup(this);
    for (QRadioButton* button : members) group->addButton(button);
  }

  cmdStartTimer = NewButton(this, "cmdStartTimer", TranslatableText("&Begin"));
  cmdEndTimer = NewButton(this, "cmdEndTimer", TranslatableText("&End"));
  cmdDone = NewButton(this, "cmdDone", TranslatableText("&Done"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdStartTimer);
  buttons->addWidget(cmdEndTimer);
  buttons->addWidget(cmdDone);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tsScheduler);
  layout->addLayout(buttons);
  setMinimumWidth(560);

  // Switching buttons emits toggled twice, once for the button turning off and once for the one
  // turning on. Acting only on `on` runs the work once. The controls go into the model first, and
  // then the chosen frames are shown. optImmediately and optSkip change no frame, so they are left
  // out here and read later by TakeSettings.
  for (QRadioButton* button :
       {optTimeBased, optCalendarBased, optDaily, optWeekly, optMonthly, optNumDays, optWeekdays})
    connect(button, &QRadioButton::toggled, this, [this](bool on) {
      if (!on) return;
      TakeSettings();
      ShowChosenFrames();
    });
  connect(cmdStartTimer, &QPushButton::clicked, this, &FrmScheduler::cmdStartTimer_Click);
  connect(cmdEndTimer, &QPushButton::clicked, this, &FrmScheduler::cmdEndTimer_Click);
  connect(cmdSelectScheduledJobFile, &QPushButton::clicked, this,
          &FrmScheduler::cmdSelectScheduledJobFile_Click);
  // accept only hides the dialog. The window and any running schedule stay.
  connect(cmdDone, &QPushButton::clicked, this, &QDialog::accept);
  AddTabCycleKeys(this, tsScheduler);
}

// Every child widget's signals are blocked while the controls are set. Otherwise setChecked would
// fire the toggled handlers, and their TakeSettings would copy half-updated controls back over the
// model mid-way. The timer is a QObject, not a QWidget, so it keeps ticking.
void FrmScheduler::ShowSettings() {
  const ScheduleSettings& s = model_.settings;
  const QList<QWidget*> controls = findChildren<QWidget*>();
  for (QWidget* control : controls) control->blockSignals(true);
  (s.mode == ScheduleMode::kTimeBased ? optTimeBased : optCalendarBased)->setChecked(true);
  SetTextIfChanged(txtHours, s.txtHours);
  SetTextIfChanged(txtMinutes, s.txtMinutes);
  SetTextIfChanged(txtSeconds, s.txtSeconds);
  (s.overrun == OverrunPolicy::kImmediately ? optImmediately : optSkip)->setChecked(true);
  (s.kind == CalendarKind::kDaily    ? optDaily
   : s.kind == CalendarKind::kWeekly ? optWeekly
                                     : optMonthly)
      ->setChecked(true);
  (s.daily == DailyVariant::kNumDays ? optNumDays : optWeekdays)->setChecked(true);
  SetTextIfChanged(txtNumDays, s.txtNumDays);
  SetTextIfChanged(txtNumWeeks, s.txtNumWeeks);
  // Any nonzero stored value counts as ticked.
  for (int i = 0; i < 7; ++i) chkWeekday[i]->setChecked(s.chkWeekday[i] != 0);
  SetTextIfChanged(txtDayOfMonth, s.txtDayOfMonth);
  SetTextIfChanged(txtNumMonths, s.txtNumMonths);
  SelectText(cbHours, s.cbHours);
  SelectText(cbMinutes, s.cbMinutes);
  SelectText(cbAmPm, s.cbAmPm);
  chkPersistRunning->setChecked(s.chkPersistRunning != 0);
  for (QWidget* control : controls) control->blockSignals(false);
  // Done after the signals are unblocked. ShowJobFileList blocks its own list, and
  // ShowChosenFrames must see the buttons just set.
  ShowJobFileList();
  ShowChosenFrames();
}

// This is the reverse of ShowSettings. Each button pair falls back to one value when its other
// button is not checked: kImmediately, kDaily or kNumDays. The job file is read from the list's
// edit text, so a typed path counts.
void FrmScheduler::TakeSettings() {
  ScheduleSettings& s = model_.settings;
  s.mode = optTimeBased->isChecked() ? ScheduleMode::kTimeBased : ScheduleMode::kCalendarBased;
  s.txtHours = S(txtHours->text());
  s.txtMinutes = S(txtMinutes->text());
  s.txtSeconds = S(txtSeconds->text());
  s.overrun = optSkip->isChecked() ? OverrunPolicy::kSkip : OverrunPolicy::kImmediately;
  s.kind = optWeekly->isChecked()    ? CalendarKind::kWeekly
           : optMonthly->isChecked() ? CalendarKind::kMonthly
                                     : CalendarKind::kDaily;
  s.daily = optWeekdays->isChecked() ? DailyVariant::kWeekdays : DailyVariant::kNumDays;
  s.txtNumDays = S(txtNumDays->text());
  s.txtNumWeeks = S(txtNumWeeks->text());
  // Stored as 1 or 0, which ShowSettings reads back as nonzero or zero.
  for (int i = 0; i < 7; ++i) s.chkWeekday[i] = chkWeekday[i]->isChecked() ? 1 : 0;
  s.txtDayOfMonth = S(txtDayOfMonth->text());
  s.txtNumMonths = S(txtNumMonths->text());
  s.cbHours = S(cbHours->currentText());
  s.cbMinutes = S(cbMinutes->currentText());
  s.cbAmPm = S(cbAmPm->currentText());
  s.cbScheduledJobFile = S(cbScheduledJobFile->currentText());
  s.chkPersistRunning = chkPersistRunning->isChecked() ? 1 : 0;
}

// clear() also empties the edit text, so the saved path is put back after the history items. That
// way it shows even when it is not in the history.
void FrmScheduler::ShowJobFileList() {
  const QSignalBlocker block(cbScheduledJobFile);
  const MruComboContents list = model_.JobFileList();
  cbScheduledJobFile->clear();
  for (const std::string& item : list.items) cbScheduledJobFile->addItem(Q(item));
  cbScheduledJobFile->setEditText(Q(model_.settings.cbScheduledJobFile));
}

// Daily's spacing box is usable only when Every is chosen and no schedule is running.
// ScheduleControlsLocked applies the same rule.
void FrmScheduler::ShowChosenFrames() {
  fraTimeBased->setVisible(optTimeBased->isChecked());
  fraCalendarBased->setVisible(!optTimeBased->isChecked());
  fraDaily->setVisible(optDaily->isChecked());
  fraWeekly->setVisible(optWeekly->isChecked());
  fraMonthly->setVisible(optMonthly->isChecked());
  txtNumDays->setEnabled(!model_.Locked() && optNumDays->isChecked());
}

// The same hook as the one the constructor sets, so the session can end the schedule and still
// have Timer1 stopped and scheduleStateChanged emitted.
void FrmScheduler::BindSession(Session& session) {
  model_.BindSession(session, [this](bool enabled) { TimerEnabledChanged(enabled); });
}

// Starting and stopping Timer1 here keeps the tick in step with the scheduler's own enabled state.
void FrmScheduler::TimerEnabledChanged(bool enabled) {
  if (enabled)
    Timer1->start();
  else
    Timer1->stop();
  emit scheduleStateChanged(enabled);
}

// The window reopens on Set Up. The controls are refreshed from whatever the model loaded.
void FrmScheduler::Load(const std::string& iniFile) {
  tsScheduler->setCurrentIndex(0);
  model_.Load(iniFile);
  ShowSettings();
}

// The controls go into the model before SetUpScheduler, so edits not yet saved survive the history
// being read anew. exec() returns once Done, Escape or the close button hides the window.
void FrmScheduler::ShowModally(const std::string& iniFile) {
  TakeSettings();
  model_.SetUpScheduler(iniFile);
  ShowSettings();
  exec();
}

// The controls are taken first, so the section written holds what the window shows.
bool FrmScheduler::Unload() {
  TakeSettings();
  return model_.Unload();
}

// After Begin, the controls are refreshed, because the model may change settings on the way, as
// FocusAfterScheduleError does when it resets a spacing to "1".
void FrmScheduler::cmdStartTimer_Click() {
  TakeSettings();
  model_.cmdStartTimer_Click();
  ShowSettings();
}

// Focus moves to Done only while the window is shown, since End can also come from the main window
// with this one hidden.
void FrmScheduler::cmdEndTimer_Click() {
  model_.EndTimer();
  if (isVisible()) cmdDone->setFocus(Qt::OtherFocusReason);
}

void FrmScheduler::cmdSelectScheduledJobFile_Click() {
  TakeSettings();
  model_.cmdSelectScheduledJobFile_Click();
  ShowSettings();
}

// The release of a mouse button on the enabled picture acts as the File button and is consumed.
// ScheduleControlsLocked disables the picture while a schedule runs, so it does nothing then.
bool FrmScheduler::eventFilter(QObject* watched, QEvent* event) {
  if (watched == picScheduledJobFile && event->type() == QEvent::MouseButtonRelease &&
      picScheduledJobFile->isEnabled()) {
    cmdSelectScheduledJobFile_Click();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

std::string FrmScheduler::PickFile(const std::string& title, const std::string& filter) {
  // The list's current text is passed to the picker along with the title and filter.
  return Desktop().PickFile(this, title, filter, 1, S(cbScheduledJobFile->currentText()));
}

// The day and week spacing errors are handled even when the window is hidden, for example when
// Begin runs on load. All other codes only move the focus, so they need the window shown. Unknown
// codes do nothing.
void FrmScheduler::FocusAfterScheduleError(int32_t code) {
  namespace e = schedule_error;
  // A spacing that cannot be focused because its frame is hidden is set to 1.
  const auto focusOrReset = [this](QLineEdit* box, std::string& setting) {
    // isVisible is false when the box's frame is hidden or when the whole window is hidden. Weekly
    // chosen with a bad day spacing, for instance, sets the day spacing to "1" in both the model
    // and the box, so the two stay equal.
    if (box->isVisible()) {
      FocusAndSelect(box);
    } else {
      setting = "1";
      box->setText("1");
    }
  };
  if (code == e::kNumDays) return focusOrReset(txtNumDays, model_.settings.txtNumDays);
  if (code == e::kNumWeeks) return focusOrReset(txtNumWeeks, model_.settings.txtNumWeeks);
  if (!isVisible()) return;
  switch (code) {
    case e::kHours:
      return FocusAndSelect(txtHours);
    case e::kMinutes:
      return FocusAndSelect(txtMinutes);
    case e::kSeconds:
      return FocusAndSelect(txtSeconds);
    case e::kDayOfMonth:
      return FocusAndSelect(txtDayOfMonth);
    case e::kNumMonths:
      return FocusAndSelect(txtNumMonths);
    case e::kNoJobFile:
    case e::kJobFileMissing:
    case e::kCalendarNoJobFile:
    case e::kCalendarSelectJobFile:
    case e::kCalendarJobFileMissing:
      // Each job file error sends the focus to the File button and selects the typed path, ready
      // to be replaced.
      cmdSelectScheduledJobFile->setFocus(Qt::OtherFocusReason);
      if (QLineEdit* edit = cbScheduledJobFile->lineEdit()) edit->selectAll();
      return;
    default:
      return;
  }
}

// Exactly one of Begin and End is usable at a time. chkPersistRunning, the Time Based and Calendar
// Based buttons, and the overrun buttons are not in this list, so they stay enabled while a
// schedule runs.
void FrmScheduler::ScheduleControlsLocked(bool locked) {
  cmdEndTimer->setEnabled(locked);
  cmdStartTimer->setEnabled(!locked);
  QWidget* const inputs[] = {cmdSelectScheduledJobFile,
                             picScheduledJobFile,
                             txtHours,
                             txtMinutes,
                             txtSeconds,
                             cbScheduledJobFile,
                             optDaily,
                             optWeekly,
                             optMonthly,
                             cbHours,
                             cbMinutes,
                             cbAmPm,
                             txtDayOfMonth,
                             txtNumMonths,
                             txtNumWeeks,
                             optNumDays,
                             optWeekdays};
  for (QWidget* input : inputs) input->setEnabled(!locked);
  for (QCheckBox* day : chkWeekday) day->setEnabled(!locked);
  // Unlocking does not enable the day spacing box unless Every is chosen.
  txtNumDays->setEnabled(!locked && optNumDays->isChecked());
}

}  // namespace braxel::ui

// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: layout, commands, job list editing, runs, settings and exit.
#include "platform/text.h"
#include "ui/main/frm_main.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScrollArea>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "cli/command_line.h"
#include "engine/item_checks.h"
#include "engine/job_run.h"
#include "engine/logging.h"
#include "engine/process_state.h"
#include "engine/prompter.h"
#include "engine/translate.h"
#include "job/job_file.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/process.h"
#include "special/special_run.h"
#include "ui/common/desktop_services.h"
#include "ui/main/composer_rules.h"
#include "ui/main/pictures.h"
#include "ui/main/widgets.h"
#include "ui/viewer/frm_image_viewer.h"

namespace braxel::ui {
namespace {

// Only half of this width (210 pixels) is used, as the embedded viewer's minimum width.
constexpr int kViewerWidth = 420;

// Falls back to 96 when the widget reports no positive logical DPI, so the twip conversions never
// see 0.
double Dpi(const QWidget* widget) { return widget->logicalDpiX() > 0 ? widget->logicalDpiX() : 96.0; }

}  // namespace

// The picker defaults to the dialog picker. SetFilePicker can replace it later.
FrmMain::FrmMain(QWidget* parent) : QMainWindow(parent), picker_(std::make_unique<DialogFilePicker>()) {
  setObjectName("frmMain");
  // A child of the frame window, not a window of its own.
  setWindowFlags(Qt::Widget);
  setWindowTitle(Tr("I can be run from the command line "));

  // These callbacks let the engine reach back into the window: doEvents keeps the event loop
  // turning during a run, and the others refresh, update or add items through this window.
  session_.doEvents = [] { QCoreApplication::processEvents(QEventLoop::AllEvents); };
  session_.onChanged = [this] { SessionChanged(); };
  session_.updateCurrentItem = [this] { return ConversionJobUpdate(); };
  session_.addComposedItem = [this] { return AddFileToConvertGUI(); };
  InstallJobFileLoader(session_);
  InstallSpecialProcessRun(session_);
  session_.SetPanel(2, "#");
  session_.SetPanel(5, Translate(" Progress:"));
  session_.SetPanel(10, Translate("Total Time (Sec):"));

  // Load, in order: the job file path, the lists (the composer fills them), the grid headers, the
  // settings, the tool bar, the current row, the run state, the recent job files.
  session_.sCurrentJobFile = "*";
  // The grids are reset before BuildLayout because the grid models built there wrap
  // session_.fgToDo and session_.fgLog.
  ResetToDoGrid(session_.fgToDo);
  ResetLogGrid(session_.fgLog);
  // BuildLayout creates the composer and grid views, and BuildCommands creates actions_.
  // LoadSettings uses both (fgToDo_ column widths, actions_.at("mnuEnablePrivacyMode")), so these
  // two calls must come first.
  BuildLayout();
  BuildCommands();
  LoadSettings();
  session_.lResumeFileIndex = 0;
  session_.bRunning = false;
  session_.bCurrentActionItemDirty = false;
  session_.bAskToSaveBXJFileBeforeExit = false;
  // The recent-file entries need mruSeparatorBottom_ from BuildCommands and the lists read by
  // LoadSettings.
  RebuildMruMenu();
  ApplyExtensions();
  SelectCurrentRow();
  // The enable rules run only after the run flags above are cleared, so they see an idle window.
  UpdateMenuToolbar();

  // A one-second tick drives BlinkTick. AfterRun starts it when the session reports timerRunning;
  // a new run or a rewind stops it.
  Timer1_ = new QTimer(this);
  Timer1_->setObjectName("Timer1");
  Timer1_->setInterval(1000);
  connect(Timer1_, &QTimer::timeout, this, [this] { BlinkTick(); });
}

// Clears the two callbacks that reach back into this window, before its members are destroyed.
FrmMain::~FrmMain() {
  session_.doEvents = nullptr;
  session_.onChanged = nullptr;
}

void FrmMain::BuildLayout() {
  ts_ = new QTabWidget(this);
  ts_->setObjectName("ts");
  ts_->setDocumentMode(false);
  setCentralWidget(ts_);

  // Tab 1: the composer and the viewer above the job list.
  auto* page = new QWidget(ts_);
  page->setObjectName("frameCF(0)");
  auto* pageLayout = new QVBoxLayout(page);
  pageLayout->setContentsMargins(6, 6, 6, 6);
  auto* splitter = new QSplitter(Qt::Vertical, page);
  splitter->setObjectName("splitterJob");
  splitter->setChildrenCollapsible(false);
  pageLayout->addWidget(splitter);

  auto* top = new QWidget(splitter);
  auto* topLayout = new QHBoxLayout(top);
  topLayout->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(top);
  scroll->setObjectName("scrollComposer");
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  composer_ = new ItemComposer(*this, scroll);
  scroll->setWidget(composer_);
  // The composer's scroll area is given 24 pixels beyond the composer's size hint, since its
  // horizontal scroll bar is always off.
  scroll->setMinimumWidth(composer_->sizeHint().width() + 24);
  topLayout->addWidget(scroll, 0);

  viewer_ = new EmbeddedViewer(*this, top);
  viewer_->setMinimumWidth(kViewerWidth / 2);
  topLayout->addWidget(viewer_, 1);
  // The preview needs the composer's special-process frame and the viewer, so it is created only
  // after both exist.
  preview_ = new SpecialProcessPreview(*this, *composer_->special->frameSpecialProcessParameters, *viewer_, this);

  // The job list.
  auto* frameToDo = new QFrame(splitter);
  frameToDo->setObjectName("frameToDo");
  auto* jobLayout = new QHBoxLayout(frameToDo);
  jobLayout->setContentsMargins(0, 0, 0, 0);
  todoModel_ = new GridModel(session_.fgToDo, {todo::kTask, todo::kAction, todo::kInputExt, todo::kOutputExt}, todo::kPass, this);
  fgToDo_ = new GridView(todoModel_, "fgToDo", frameToDo);
  jobLayout->addWidget(fgToDo_, 1);
  auto* jobButtons = new QVBoxLayout;
  // The job buttons come from the command table's kJobButton entries, in table order. Each is
  // stored in buttons_ under its control name so UpdateMenuToolbar can reach it.
  for (const CommandControl& control : CommandTable()) {
    if (control.place != Place::kJobButton) continue;
    auto* button = new QPushButton(Tr(control.caption), frameToDo);
    button->setObjectName(QString::fromUtf8(control.name.data(), static_cast<int>(control.name.size())));
    button->setMinimumWidth(96);
    const Command command = control.command;
    // The command is captured by value, so each button keeps its own operation after the loop
    // variable moves on.
    connect(button, &QPushButton::clicked, this, [this, command] { Run(command); });
    buttons_.emplace(std::string(control.name), button);
    jobButtons->addWidget(button);
  }
  jobButtons->addStretch(1);
  jobLayout->addLayout(jobButtons);
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 2);

  ts_->addTab(page, ToolPicture(2), Tr("Select Files/Folders"));

  // Tab 2: the log.
  auto* logPage = new QWidget(ts_);
  logPage->setObjectName("frameCF(1)");
  auto* logLayout = new QVBoxLayout(logPage);
  logLayout->setContentsMargins(6, 6, 6, 6);
  logModel_ = new GridModel(session_.fgLog, {2, 3, 9, 10}, 10, this);
  fgLog_ = new GridView(logModel_, "fgLog", logPage);
  logLayout->addWidget(fgLog_);
  ts_->addTab(logPage, QApplication::style()->standardIcon(QStyle::SP_FileDialogDetailedView), Tr("Log"));

  connect(ts_, &QTabWidget::currentChanged, this, [this](int index) { TabChanged(index); });
  connect(fgToDo_, &GridView::rowEntered, this, [this] { fgToDo_EnterCell(); });
  connect(fgToDo_, &GridView::moveUpKey, this, [this] { Run(Command::kMoveUp); });
  connect(fgToDo_, &GridView::moveDownKey, this, [this] { Run(Command::kMoveDown); });
  connect(fgToDo_, &GridView::deleteKey, this, [this] { Run(Command::kRemove); });
  connect(fgToDo_, &GridView::doubleClicked, this, [this] { OpenConversionOptions(); });
  // The enable and visibility rules are refreshed before the pop-up opens, so its move and delete
  // entries match the current row.
  connect(fgToDo_, &GridView::popupRequested, this, [this](const QPoint& at) {
    UpdateMenuToolbar();
    mnuPopup_->popup(at);
  });
  // Ctrl+Tab and Ctrl+Shift+Tab step through the tabs, wrapping around.
  auto* next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
  // Wraps both ways: with two tabs, next from index 1 gives (1+1)%2 = 0 and previous from 0 gives
  // (0+2-1)%2 = 1.
  connect(next, &QShortcut::activated, this, [this] { ts_->setCurrentIndex((ts_->currentIndex() + 1) % ts_->count()); });
  auto* previous = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), this);
  connect(previous, &QShortcut::activated, this,
          [this] { ts_->setCurrentIndex((ts_->currentIndex() + ts_->count() - 1) % ts_->count()); });
}

void FrmMain::BuildCommands() {
  auto* tbMain = new QToolBar(Tr("Tool bar"), this);
  tbMain->setObjectName("tbMain");
  tbMain->setMovable(false);
  tbMain->setIconSize(QSize(28, 28));
  tbMain->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  addToolBar(Qt::TopToolBarArea, tbMain);

  mnuFile_ = menuBar()->addMenu(Tr("&File"));
  mnuFile_->setObjectName("mnuFile");
  QMenu* conversion = menuBar()->addMenu(Tr("C&onversion"));
  conversion->setObjectName("mnuConversion");
  QMenu* help = menuBar()->addMenu(Tr("&Help"));
  help->setObjectName("mnuHelp");
  auto* openMenu = new QMenu(this);
  openMenu->setObjectName("mnuOpenButton");
  mnuPopup_ = new QMenu(Tr("Popup"), this);
  mnuPopup_->setObjectName("mnuPopup");

  // Controls are built in table order. The move submenu is created when its first entry arrives
  // and inserted before mnuBeginConversionJob. actions_.at would throw if that entry had not been
  // built yet; the Conversion entries precede the move entries in the table.
  for (const CommandControl& control : CommandTable()) {
    if (control.place == Place::kJobButton) continue;
    QMenu* menu = nullptr;
    switch (control.place) {
      case Place::kToolBar: break;
      case Place::kOpenButtonMenu: menu = openMenu; break;
      case Place::kFileMenu: menu = mnuFile_; break;
      case Place::kConversionMenu: menu = conversion; break;
      case Place::kMoveMenu:
        if (mnuMoveConversionTask_ == nullptr) {
          mnuMoveConversionTask_ = new QMenu(Tr("&Move Conversion Task"), conversion);
          mnuMoveConversionTask_->setObjectName("mnuMoveConversionTask");
          conversion->insertMenu(actions_.at("mnuBeginConversionJob"), mnuMoveConversionTask_);
        }
        menu = mnuMoveConversionTask_;
        break;
      case Place::kHelpMenu: menu = help; break;
      case Place::kPopupMenu: menu = mnuPopup_; break;
      case Place::kJobButton: break;
    }
    // Exit gets two separators instead of its own separatorBefore. RebuildMruMenu inserts the
    // recent job files before MRUSeparatorBottom, so they sit between them and Exit.
    if (control.name == "mnuExit") {
      // The recent job files stand between the privacy entry and Exit.
      mnuFile_->addSeparator()->setObjectName("languageSeparatorBottom");
      mruSeparatorBottom_ = mnuFile_->addSeparator();
      mruSeparatorBottom_->setObjectName("MRUSeparatorBottom");
    } else if (control.separatorBefore) {
      // Tool bar controls have no menu (menu stays nullptr), so their separator must go onto
      // tbMain.
      QAction* separator = control.place == Place::kToolBar ? tbMain->addSeparator() : menu->addSeparator();
      if (control.name == "mnuLanguage") separator->setObjectName("languageSeparatorTop");
    }
    auto* action = new QAction(Tr(control.caption), this);
    action->setObjectName(QString::fromUtf8(control.name.data(), static_cast<int>(control.name.size())));
    if (!control.shortcut.empty()) {
      action->setShortcut(QKeySequence(QString::fromUtf8(control.shortcut.data(), static_cast<int>(control.shortcut.size()))));
      action->setShortcutContext(Qt::WindowShortcut);
    }
    if (!control.toolTip.empty()) action->setToolTip(Tr(control.toolTip));
    if (control.picture > 0) action->setIcon(ToolPicture(control.picture));
    action->setCheckable(control.checkable);
    action->setEnabled(control.initiallyEnabled);
    action->setVisible(control.initiallyVisible);
    const Command command = control.command;
    connect(action, &QAction::triggered, this, [this, command] { Run(command); });
    actions_.emplace(std::string(control.name), action);
    if (control.place == Place::kToolBar) {
      tbMain->addAction(action);
      // The Open button gets a split drop-down: its main part triggers Open, and its arrow shows
      // the save and open entries of openMenu.
      if (control.name == "keyOpen") {
        auto* button = qobject_cast<QToolButton*>(tbMain->widgetForAction(action));
        button->setMenu(openMenu);
        button->setPopupMode(QToolButton::MenuButtonPopup);
      }
    } else {
      menu->addAction(action);
    }
  }
  // Shortcuts of the tool bar's keys: F5 and Del act through the menu entries and the grid.
  actions_.at("mnuEnablePrivacyMode")->setChecked(false);
}

// nullptr for a name with no action, such as a job button; callers test for it.
QAction* FrmMain::Action(std::string_view name) const {
  const auto found = actions_.find(name);
  return found == actions_.end() ? nullptr : found->second;
}

QPushButton* FrmMain::Button(std::string_view name) const {
  const auto found = buttons_.find(name);
  return found == buttons_.end() ? nullptr : found->second;
}

// Re-applies the enable states at once, so entries whose handler was just added or removed follow
// without waiting for an update.
void FrmMain::SetExtensions(WindowExtensions extensions) {
  extensions_ = std::move(extensions);
  ApplyExtensions();
}

// An entry is enabled only when its extension handler is present. UpdateMenuToolbar never names
// these four entries, so this state is kept.
void FrmMain::ApplyExtensions() {
  const auto enable = [this](const char* name, bool present) {
    if (QAction* action = Action(name)) action->setEnabled(present);
  };
  enable("mnuOptions", static_cast<bool>(extensions_.options));
  enable("mnuLanguage", static_cast<bool>(extensions_.language));
  enable("mnuScheduleConversionJob", static_cast<bool>(extensions_.scheduler));
  enable("mnuEnablePrivacyMode", static_cast<bool>(extensions_.privacyMode));
  composer_->cmdImageConversionAdvancedOptions->setEnabled(static_cast<bool>(extensions_.conversionOptions));
}

// Lists and the two captioned status panels are rebuilt in the new language, and panelsChanged
// lets the frame window redraw the status bar.
void FrmMain::LanguageChanged() {
  composer_->FillLists();
  session_.SetPanel(5, Translate(" Progress:"));
  session_.SetPanel(10, Translate("Total Time (Sec):"));
  UpdateMenuToolbar();
  emit panelsChanged();
}

// A null picker is ignored, so the window always keeps a usable one.
void FrmMain::SetFilePicker(std::unique_ptr<FilePicker> picker) {
  if (picker) picker_ = std::move(picker);
}

// Reads the ini file along with the special-process entries and the history lists. Run options go
// straight into the session.
void FrmMain::LoadSettings() {
  const std::string& ini = Process().sIniFilePath;
  settings_ = ReadIniFile(ini, SpecialProcessDetails().SettingsEntries(), &lists_);
  ApplyRunOptions(settings_.run, session_);
  // Column layout is skipped in command-line mode. Stored widths are twips, so 1440 twips become
  // 96 pixels at 96 dpi.
  if (!Process().bCommandLineMode) {
    const double dpi = Dpi(this);
    for (int column : {todo::kFlags, todo::kParams, todo::kInputType, todo::kOutputType}) fgToDo_->setColumnHidden(column, true);
    for (int column : {0, 1, 4, 5, 6, 8}) fgLog_->setColumnHidden(column, true);
    for (size_t i = 0; i < kLogWidthColumns.size(); ++i)
      fgLog_->setColumnWidth(kLogWidthColumns[i], TwipsToPixels(settings_.logColWidths[i], dpi));
    for (size_t i = 0; i < kToDoWidthColumns.size(); ++i)
      fgToDo_->setColumnWidth(kToDoWidthColumns[i], TwipsToPixels(settings_.toDoColWidths[i], dpi));
    fgToDo_->horizontalHeader()->setSectionResizeMode(todo::kInput, QHeaderView::Stretch);
    fgToDo_->horizontalHeader()->setSectionResizeMode(todo::kOutput, QHeaderView::Stretch);
    fgLog_->horizontalHeader()->setSectionResizeMode(logcol::kStatus, QHeaderView::Stretch);
    composer_->FillHistories(lists_);
  }
  composer_->ApplySettings(settings_);
  actions_.at("mnuEnablePrivacyMode")->setChecked(settings_.bEnablePrivacyMode);
  if (settings_.bAutoLoadImages) LoadImageViewer(0, false);
}

// Order matters: the unload extension runs first, then the user may save the job, then composer,
// run options and column widths are gathered, and only then is the ini file written.
void FrmMain::Unload() {
  if (extensions_.unload) extensions_.unload();
  jobs_.CheckToSaveFileBeforeErasing();
  composer_->StoreSettings(settings_);
  settings_.run = RunOptionsOf(session_);
  const double dpi = Dpi(this);
  for (size_t i = 0; i < kLogWidthColumns.size(); ++i)
    settings_.logColWidths[i] = PixelsToTwips(fgLog_->columnWidth(kLogWidthColumns[i]), dpi);
  for (size_t i = 0; i < kToDoWidthColumns.size(); ++i)
    settings_.toDoColWidths[i] = PixelsToTwips(fgToDo_->columnWidth(kToDoWidthColumns[i]), dpi);
  SaveIniFile(Process().sIniFilePath, settings_, &lists_);
}

// Tab indices are 0-based, while MenuToolbarState counts 1 for the files tab and 2 for the log.
int FrmMain::SelectedTab() const { return ts_->currentIndex() + 1; }

// Applies the computed states. The move submenu is not in actions_ and is shown or hidden through
// its menu action. Every other name is looked up as an action first, then as a job button. An
// unset member leaves that property untouched.
void FrmMain::UpdateMenuToolbar() {
  const ControlStates states =
      ui::UpdateMenuToolbar(MenuToolbarStateOf(session_, SelectedTab(), Process().bIgnoreGuiEvents));
  for (const auto& [name, state] : states) {
    if (name == "mnuMoveConversionTask") {
      if (state.visible) mnuMoveConversionTask_->menuAction()->setVisible(*state.visible);
      continue;
    }
    if (QAction* action = Action(name)) {
      if (state.enabled) action->setEnabled(*state.enabled);
      if (state.visible) action->setVisible(*state.visible);
    } else if (QPushButton* button = Button(name)) {
      if (state.enabled) button->setEnabled(*state.enabled);
      if (state.visible) button->setVisible(*state.visible);
    }
  }
}

// Grid keys, shortcuts and job buttons call Run directly, even when the matching tool bar key is
// disabled. New, Add, Remove, Update, Begin and Rewind therefore check that key's enabled state
// here; Pause and the moves check in their own methods.
void FrmMain::Run(Command command) {
  const auto enabled = [this](const char* name) { return Action(name) && Action(name)->isEnabled(); };
  switch (command) {
    case Command::kNewJob:
      if (!enabled("keyNew")) return;
      jobs_.NewJob();
      SessionChanged();
      SelectCurrentRow();
      return;
    case Command::kOpenJob:
      ConversionJobOpen("");
      return;
    case Command::kSaveJob:
      jobs_.ConversionJobSave();
      SessionChanged();
      UpdateMenuToolbar();
      return;
    case Command::kSaveJobAs:
      jobs_.ConversionJobSaveAs();
      SessionChanged();
      UpdateMenuToolbar();
      return;
    case Command::kSaveLogAsJob:
      jobs_.SaveLogAsConversionJob();
      return;
    case Command::kLanguage:
      if (extensions_.language) extensions_.language(this);
      return;
    case Command::kOptions:
      if (extensions_.options) extensions_.options(this);
      return;
    // The check mark is set back from the settings in every case. If the prompt is cancelled or
    // there is no handler, the toggle the checkable action made on click is undone.
    case Command::kPrivacyMode:
      if (extensions_.privacyMode && extensions_.privacyMode(this)) {
        composer_->FillHistories(lists_);
        RebuildMruMenu();
      }
      actions_.at("mnuEnablePrivacyMode")->setChecked(settings_.bEnablePrivacyMode);
      return;
    case Command::kSchedule:
      if (extensions_.scheduler) extensions_.scheduler(this);
      return;
    case Command::kConversionOptions:
      OpenConversionOptions();
      return;
    case Command::kExit:
      // This window is a child widget, so Exit closes the top-level window that holds it.
      window()->close();
      return;
    case Command::kAdd:
      if (enabled("keyAdd")) AddFileToConvertGUI();
      return;
    case Command::kRemove:
      if (enabled("keyRemove")) RemoveActionItem();
      return;
    case Command::kUpdate:
      if (enabled("keyUpdate")) ConversionJobUpdate();
      return;
    case Command::kMoveUp:
      MoveConversionTask(RowMove::kUp);
      return;
    case Command::kMoveDown:
      MoveConversionTask(RowMove::kDown);
      return;
    case Command::kMoveFirst:
      MoveConversionTask(RowMove::kFirst);
      return;
    case Command::kMoveLast:
      MoveConversionTask(RowMove::kLast);
      return;
    case Command::kBegin:
      if (enabled("keyConvert")) ConversionJobBegin();
      return;
    case Command::kPause:
      ConversionJobPause();
      return;
    case Command::kRewind:
      if (enabled("keyRewind")) ConversionJobRewind();
      return;
    case Command::kHelpFile:
      // An empty fallback means a missing contents page opens the online help home.
      ShowHelpTopic(kHelpTopicContents, "", OpenAddress);
      return;
    case Command::kHelpCommandLine:
      ShowHelpTopic(kHelpTopicCommandLine, kOnlineCommandLineHelp, OpenAddress);
      return;
    case Command::kAbout:
      // The About title reuses the menu caption with its '&' accelerator mark removed.
      QMessageBox::about(this, Tr("&About").remove('&'),
                         QString("<h3>Braxel %1</h3><p>%2</p><p>Tarnwell, Inc.</p>")
                             .arg(Q(ProgramVersionText()), Tr("The comprehensive image conversion tool")));
      return;
    case Command::kProductUpdates:
      OpenAddress(kRevisionHistoryPage);
      return;
    case Command::kHelpOnline:
      OpenAddress(kOnlineHelpHome);
      return;
    case Command::kProductHomePage:
      OpenAddress(kProductHomePage);
      return;
    case Command::kMakerHomePage:
      OpenAddress(kMakerHomePage);
      return;
    case Command::kMoreConversionTools:
      OpenAddress(kMoreToolsPage);
      return;
  }
}

// Overwrites `item` with the composed item and validates it. On an error, ShowItemError gets
// callbacks into the composer to focus or fix the offending box. True when the user overrode the
// error or it was cleared.
bool FrmMain::ComposeAndCheck(clsConversionOptions& item) {
  item = composer_->ComposeItem();
  CompleteAndValidateItem(item);
  if (item.lErr == 0) return true;
  ItemErrorView view;
  view.focusInput = [this](bool selectAll) { composer_->FocusInput(selectAll); };
  view.focusOutput = [this](bool selectAll) { composer_->FocusOutput(selectAll); };
  view.setOutputText = [this](const std::string& text) { composer_->SetOutputText(text); };
  view.inputVisible = [this] { return composer_->isVisible(); };
  view.outputVisible = [this] { return composer_->isVisible(); };
  view.focusSpecialInputFormat = [this] { composer_->special->cbFileTypeOriginalSpecialized->setFocus(); };
  view.mismatchNoticeOff = [this] { return settings_.bDontShowFileMismatchAgain; };
  view.confirmTypeMismatch = [this] {
    // Without a confirmation handler, a type mismatch can never be confirmed.
    return extensions_.confirmTypeMismatch && extensions_.confirmTypeMismatch(this);
  };
  const bool overridden = ShowItemError(item, view);
  return overridden || item.lErr == 0;
}

// The job is marked as needing a save before the item is even checked, so a failed add still
// leaves that flag set.
bool FrmMain::AddFileToConvertGUI() {
  session_.bAskToSaveBXJFileBeforeExit = true;
  try {
    clsConversionOptions item;
    if (!ComposeAndCheck(item)) return false;
    session_.bCurrentActionItemDirty = false;
    // While the row is inserted and selected, grid events are suppressed, so fgToDo_EnterCell does
    // not load the new row back into the composer.
    gridEventsSuppressed_ = true;
    AddItemRow(session_.fgToDo, item);
    todoModel_->Sync();
    SelectCurrentRow();
    gridEventsSuppressed_ = false;
    fgToDo_->setFocus();
    UpdateMRUs();
    UpdateMenuToolbar();
    ts_->setCurrentIndex(0);
    return true;
  } catch (const std::exception& error) {
    gridEventsSuppressed_ = false;
    ts_->setCurrentIndex(0);
    CurrentPrompter().Information(Translate("Error"),
                                  Translate("AddFileToConvertGUIErr: Unable to add") + "\n\n" + error.what());
    return false;
  }
}

bool FrmMain::ConversionJobUpdate() {
  session_.bAskToSaveBXJFileBeforeExit = true;
  try {
    const int row = session_.fgToDo.currentRow;
    // Only an item row can be updated; the header and marker rows are refused before composing.
    if (!IsDataRow(session_.fgToDo, row)) return false;
    clsConversionOptions item;
    if (!ComposeAndCheck(item)) return false;
    gridEventsSuppressed_ = true;
    UpdateItemRow(session_.fgToDo, row, item);
    todoModel_->Sync();
    gridEventsSuppressed_ = false;
    UpdateMRUs();
    // The composer now matches the row, so clearing the dirty flag turns Update off in the rules
    // below.
    session_.bCurrentActionItemDirty = false;
    UpdateMenuToolbar();
    return true;
  } catch (const std::exception& error) {
    gridEventsSuppressed_ = false;
    CurrentPrompter().Information(Translate("Error"),
                                  Translate("ConversionJobUpdate: Unable to update") + "\n\n" + error.what());
    return false;
  }
}

// The removal runs with grid events off. fgToDo_EnterCell is then called explicitly so the
// composer shows the row that became current.
void FrmMain::RemoveActionItem() {
  session_.bAskToSaveBXJFileBeforeExit = true;
  gridEventsSuppressed_ = true;
  braxel::RemoveActionItem(session_.fgToDo);
  todoModel_->Sync();
  gridEventsSuppressed_ = false;
  fgToDo_EnterCell();
}

void FrmMain::MoveConversionTask(RowMove move) {
  // Rows are never reordered during a run. The save prompt is armed only when MoveRow reports an
  // actual move.
  if (session_.bRunning) return;
  gridEventsSuppressed_ = true;
  const bool moved = MoveRow(session_.fgToDo, move);
  todoModel_->Sync();
  SelectCurrentRow();
  gridEventsSuppressed_ = false;
  if (moved) session_.bAskToSaveBXJFileBeforeExit = true;
  UpdateMenuToolbar();
}

void FrmMain::fgToDo_EnterCell() {
  // Ignored during a run and while rows are being changed in code, so only a user's row change
  // reloads the composer.
  if (session_.bRunning || gridEventsSuppressed_) return;
  const int row = session_.fgToDo.currentRow;
  if (IsDataRow(session_.fgToDo, row)) {
    composer_->ShowRow(session_.fgToDo, row);
    // The controls now show the row itself.
    session_.bCurrentActionItemDirty = false;
    if (settings_.bAutoLoadImages) LoadImageViewer(0, false);
  }
  UpdateMenuToolbar();
  // Runs after the rules; SelectCurrentRow suppresses grid events itself, so selecting cannot
  // re-enter this method.
  SelectCurrentRow();
}

void FrmMain::UpdateMRUs() {
  lists_.UpdateMRUs(composer_->sActionToDo(), composer_->HistoryTexts());
  composer_->FillHistories(lists_, composer_->sActionToDo());
}

void FrmMain::ConversionJobBegin() {
  if (session_.bRunning) return;
  // Records visibility and stops the blink before the engine runs. AfterRun then does the
  // after-run work only once the session is no longer running.
  session_.bWindowVisible = isVisible();
  Timer1_->stop();
  braxel::ConversionJobBegin(session_);
  AfterRun();
}

// Handles requests made while a run was on the stack. A pending close is moved out and cleared
// before being posted with a zero-delay timer, so it runs once from the event loop after this call
// returns, and it takes precedence over a pending open.
void FrmMain::AfterRun() {
  if (session_.bRunning) return;
  if (session_.timerRunning && !Timer1_->isActive()) Timer1_->start();
  SessionChanged();
  UpdateMenuToolbar();
  if (closeAfterRun_) {
    auto close = std::move(closeAfterRun_);
    closeAfterRun_ = nullptr;
    QTimer::singleShot(0, this, close);
    return;
  }
  if (openAfterRun_) {
    const std::string path = *openAfterRun_;
    openAfterRun_.reset();
    ConversionJobOpen(path);
  }
}

void FrmMain::ConversionJobPause() {
  // Pause is refused unless its tool bar key is enabled, which the rules allow only during a
  // schedule or run.
  if (!Action("keyPause") || !Action("keyPause")->isEnabled()) return;
  braxel::ConversionJobPause(session_);
  UpdateMenuToolbar();
  fgToDo_->setFocus();
}

// Used when a close or open must wait for the run: it pauses and refreshes the controls but leaves
// the deferred work to AfterRun.
void FrmMain::PauseRun(Session& session) {
  braxel::ConversionJobPause(session);
  UpdateMenuToolbar();
}

void FrmMain::ConversionJobRewind() {
  braxel::ConversionJobRewind(session_);
  Timer1_->stop();
  // Rewinding stops the blink and leaves the progress panel enabled, then scrolls the current row
  // to the top of the grid.
  session_.panels[panel::kProgress].enabled = true;
  SessionChanged();
  UpdateMenuToolbar();
  SelectCurrentRow();
  fgToDo_->scrollTo(fgToDo_->currentIndex(), QAbstractItemView::PositionAtTop);
}

void FrmMain::ConversionJobOpen(const std::string& path) {
  // A run in progress is paused and the path is kept. AfterRun opens it once the run has stopped.
  if (session_.bRunning) {
    // The run's loop is still on the stack: open the job once it has stopped.
    PauseRun(session_);
    openAfterRun_ = path;
    return;
  }
  gridEventsSuppressed_ = true;
  jobs_.ConversionJobOpen(path);
  todoModel_->Sync();
  logModel_->Sync();
  gridEventsSuppressed_ = false;
  SelectCurrentRow();
  UpdateMenuToolbar();
  emit panelsChanged();
  // AfterRun also restarts the blink timer if the session asks for it and handles any pending
  // close.
  AfterRun();
}

void FrmMain::mnuMRU_Click(int index) {
  // The index is passed to NewestEntry to pick a recent job file. A file that has vanished only
  // gives a message; nothing is opened.
  const std::optional<std::string> entry = NewestEntry(lists_[HistoryId::mruFileOpen], index);
  if (!entry) return;
  if (!FileExists(*entry)) {
    CurrentPrompter().Information("", *entry + " " + Translate("does not exist."));
    return;
  }
  ConversionJobOpen(*entry);
}

void FrmMain::RebuildMruMenu() {
  for (QAction* item : mruItems_) {
    // deleteLater instead of delete, so an action whose triggered signal is still being handled is
    // not destroyed mid-call.
    mnuFile_->removeAction(item);
    item->deleteLater();
  }
  mruItems_.clear();
  for (const MruMenuItem& item : MenuFromMRU(lists_[HistoryId::mruFileOpen])) {
    auto* action = new QAction(Q(item.caption), this);
    action->setObjectName(QString("mnuMRU(%1)").arg(item.index));
    const int index = item.index;
    connect(action, &QAction::triggered, this, [this, index] { mnuMRU_Click(index); });
    mnuFile_->insertAction(mruSeparatorBottom_, action);
    mruItems_.push_back(action);
  }
  // The separator above Exit shows only when there are recent entries.
  mruSeparatorBottom_->setVisible(!mruItems_.empty());
}

// Called by the session through onChanged as well as by the window. During a run the current row
// is selected with grid events off, so the moving run row does not reload the composer.
void FrmMain::SessionChanged() {
  todoModel_->Sync();
  logModel_->Sync();
  UpdateMenuToolbar();
  if (session_.bRunning) {
    gridEventsSuppressed_ = true;
    SelectCurrentRow();
    gridEventsSuppressed_ = false;
  }
  emit panelsChanged();
}

void FrmMain::TabChanged(int index) {
  UpdateMenuToolbar();
  // Coming back to the files tab reloads the composer from the current row.
  if (index == 0) fgToDo_EnterCell();
}

// Starting from 0 (the count is also reset to 0 here when a blink ends): counts 0 and 2 show
// picture 10 disabled, counts 1 and 3 show picture 9 enabled. After the fourth tick the panel is
// left on picture 9 and the timer stops. A minimized window is alerted instead.
void FrmMain::BlinkTick() {
  if (window()->isMinimized()) {
    QApplication::alert(window());
  } else {
    StatusPanel& progress = session_.panels[panel::kProgress];
    const bool odd = timerCount_ % 2 == 1;
    progress.picture = odd ? 9 : 10;
    progress.enabled = odd;
  }
  if (++timerCount_ > 3) {
    timerCount_ = 0;
    session_.panels[panel::kProgress].enabled = true;
    session_.panels[panel::kProgress].picture = 9;
    session_.timerRunning = false;
    Timer1_->stop();
  }
  emit panelsChanged();
}

// The close is stored for AfterRun, which posts it once the run has stopped.
void FrmMain::RequestCloseAfterRun(std::function<void()> closeLater) {
  closeAfterRun_ = std::move(closeLater);
  PauseRun(session_);
}

void FrmMain::ChangeShellOptions(int32_t specialProcess, const std::string& input) {
  // Without a handler the notice is shown every time. With one, its return value becomes the
  // warned flag, so a true return silences the notice later.
  if (!settings_.bWarnedAboutChangingOptionsFromShellExtender) {
    const std::string caption = Translate("Change Options");
    const std::string text = Translate(
        "Please change any options you want here. After closing the program, all changes you've made will be used "
        "within Windows Explorer.");
    if (extensions_.noticeWithDisable)
      settings_.bWarnedAboutChangingOptionsFromShellExtender = extensions_.noticeWithDisable(this, caption, text);
    else
      CurrentPrompter().Information(caption, text);
  }
  // A nonzero special process switches to action "S" and fills the specialized input before
  // selecting the process. Otherwise action "C" is refreshed first, then the input box is filled,
  // and conversion options are opened.
  if (specialProcess != 0) {
    composer_->SetAction("S");
    if (!input.empty()) SetBoxText(composer_->special->cbOriginalFileSpecialized, input);
    SelectData(composer_->special->cbSpecialProcesses, specialProcess);
    composer_->RefreshGUIOptions();
  } else {
    composer_->SetAction("C");
    composer_->RefreshGUIOptions();
    if (!input.empty()) SetBoxText(composer_->cbOriginalFile, input);
    OpenConversionOptions();
  }
}

void FrmMain::OpenFromDesktop(const std::string& path) {
  // A .bxj path, in any letter case, opens as a job; any other path becomes the conversion input.
  if (EqualsNoCase(GetExtension(path), "bxj")) {
    ConversionJobOpen(path);
    return;
  }
  composer_->SetAction("C");
  composer_->RefreshGUIOptions();
  SetBoxText(composer_->cbOriginalFile, path);
}

std::string FrmMain::PickFile(const std::string& title, const std::string& filter, const std::string& start, bool save) {
  return picker_->PickFile(this, title, filter, start, save);
}

void FrmMain::SetCaption(const std::string& caption) {
  setWindowTitle(Q(caption));
  emit captionChanged(Q(caption));
}

void FrmMain::AddToJobHistory(const std::string& path) {
  lists_[HistoryId::mruFileOpen].AddUniqueItemToCollection(path);
  RebuildMruMenu();
}

void FrmMain::SelectCurrentRow() {
  // The flag is saved and restored instead of cleared, so a call made inside an already suppressed
  // section leaves it suppressed.
  const bool suppressed = gridEventsSuppressed_;
  gridEventsSuppressed_ = true;
  fgToDo_->SelectGridRow(session_.fgToDo.currentRow);
  gridEventsSuppressed_ = suppressed;
}

void FrmMain::ItemEdited() {
  // Edits made while GUI events are ignored do not mark the item dirty, so they never enable
  // Update.
  if (Process().bIgnoreGuiEvents) return;
  session_.bCurrentActionItemDirty = true;
  UpdateMenuToolbar();
}

void FrmMain::LoadImageViewer(int view, bool force) { viewer_->LoadImageViewer(view, force); }

void FrmMain::ClearFrame(int view) { viewer_->ClearFrame(view); }

void FrmMain::ViewerFollowsAction(int32_t specialProcess) {
  // The viewer is hidden for SP_LAUNCH_PROGRAM. Its preview tab is turned off for SP_NOT_LISTED
  // and on for every other process.
  viewer_->SetViewerShown(specialProcess != SP_LAUNCH_PROGRAM);
  if (specialProcess == SP_NOT_LISTED) viewer_->SetPreviewTab(false);
  else if (specialProcess != SP_LAUNCH_PROGRAM) viewer_->SetPreviewTab(true);
}

void FrmMain::UpdatePreview(EditSource source) { preview_->Update(source); }

bool FrmMain::UpdatePreview() { return preview_->Update(EditSource::kOther); }

void FrmMain::SpecialProcessChosen() {
  // The preview is refreshed only when images load automatically and viewer tab 3 is showing.
  if (!settings_.bAutoLoadImages || viewer_->SelectedTab() != 3) return;
  preview_->Update(EditSource::kOther);
  viewer_->UpdateGUIForImageViewer(EmbeddedViewer::kPreview);
}

std::string FrmMain::ViewBoxText(int view) { return BoxText(composer_->ViewBox(view)); }

void FrmMain::ShowStatus(const std::string& text) {
  session_.SetPanel(panel::kCurrentFile, text);
  emit panelsChanged();
}

void FrmMain::OpenImageViewerWindow(int view) {
  // The history list depends on the view (0 input, otherwise output) and on whether the action is
  // "S". The box's current text is added before the window opens.
  const bool specialAction = composer_->sActionToDo() == "S";
  const HistoryId id = view == 0 ? (specialAction ? HistoryId::mruSourceSpecialized : HistoryId::mruSource)
                                 : (specialAction ? HistoryId::mruTargetSpecialized : HistoryId::mruTarget);
  clsMRU& list = lists_[id];
  list.AddUniqueItemToCollection(BoxText(composer_->ViewBox(view)));
  {
    // The viewer window lives only inside the braces, so the histories are refilled after it is
    // gone.
    FrmImageViewer window(this);
    window.setWindowTitle(Tr(view == 0 ? "View and select Input File" : "View and select Output File"));
    window.Setup(HistoryDescriptor(id).name, list);
  }
  composer_->FillHistories(lists_, composer_->sActionToDo());
  // The view shows the file the box now names.
  if (settings_.bAutoLoadImages) LoadImageViewer(view, false);
}

void FrmMain::FocusJobGrid() { fgToDo_->setFocus(); }

SpecialPanelValues FrmMain::PanelValues() { return composer_->PanelValues(); }

SpecialProcessDetails& FrmMain::Details() { return composer_->sSP_Details; }

void FrmMain::OpenConversionOptions() {
  if (!extensions_.conversionOptions) return;
  // A true return from the options handler counts as an edit, which marks the item dirty and
  // refreshes the controls.
  if (extensions_.conversionOptions(this)) ItemEdited();
}

}  // namespace braxel::ui

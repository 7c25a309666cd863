// SPDX-License-Identifier: GPL-3.0-or-later
// The frame window: status bar, placement, showing the main window and the exit order.
#include "platform/text.h"
#include "ui/main/frm_main_mdi.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>

#include "engine/process_state.h"
#include "engine/translate.h"
#include "platform/path.h"
#include "ui/main/composer_rules.h"
#include "ui/common/translate_form.h"
#include "ui/main/frm_main.h"
#include "ui/main/item_composer.h"
#include "ui/main/pictures.h"
#include "ui/main/widgets.h"

namespace braxel::ui {
namespace {

// Falls back to 96 when the widget reports a DPI of zero or less, so the twip conversions below
// always get a positive DPI.
double Dpi(const QWidget* widget) { return widget->logicalDpiX() > 0 ? widget->logicalDpiX() : 96.0; }


}  // namespace

// The order matters: the settings are read first because the final resize needs them, and the
// panel labels exist before the main window is created, because ShowPanels writes into them as
// soon as it is connected and called.
FrmMainMDI::FrmMainMDI(QWidget* parent) : QMainWindow(parent) {
  setObjectName("frmMainMDI");
  settings_ = ReadFrameIniFile(Process().sIniFilePath);
  setWindowTitle(Tr("Braxel"));

  // The frame's own menu, shown while no main window is.
  QMenu* file = menuBar()->addMenu(Tr("&File"));
  file->setObjectName("mnuFile");
  QAction* exit = file->addAction(Tr("E&xit"));
  exit->setObjectName("mnuExit");
  // Exit goes through close(), so it takes the same busy check and save order as closing the
  // window in any other way.
  connect(exit, &QAction::triggered, this, &QWidget::close);

  // Status bar: spacers 1, 4, 7, 9; labels 2, 5, 10; the run's panels 3, 6, 8, 11.
  QStatusBar* sbMain = statusBar();
  sbMain->setObjectName("sbMain");
  sbMain->setSizeGripEnabled(true);
  // Panels are stored at their own number (1 to 11) in the 12-entry array, so element 0 stays null
  // and Panel(n) and ShowPanels need no offset.
  for (int n = 1; n <= 11; ++n) {
    auto* label = new QLabel(sbMain);
    label->setObjectName(QString("sbMain.Panel(%1)").arg(n));
    SetTag(label, kTranslateFalse);  // the session's panel texts arrive translated
    panels_[static_cast<size_t>(n)] = label;
    // Panels are added left to right in loop order. Panels 1, 4, 7 and 9 are 6-pixel gaps, 3 and
    // 11 are framed with a minimum width, 10 and 11 sit at the right end, and the default case
    // covers panels 2 and 5 only.
    switch (n) {
      case 1:
      case 4:
      case 7:
      case 9:
        label->setFixedWidth(6);
        sbMain->addWidget(label);
        break;
      case 3:
        label->setMinimumWidth(40);
        label->setFrameShape(QFrame::StyledPanel);
        sbMain->addWidget(label);
        break;
      // Panel 6 shares a holder widget with the progress picture on its left. The label is
      // reparented into the holder but stays in panels_, so ShowPanels still sets its text.
      case 6: {
        auto* holder = new QWidget(sbMain);
        auto* layout = new QHBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(4);
        progressPicture_ = new QLabel(holder);
        progressPicture_->setObjectName("sbMain.Panel(6).Picture");
        layout->addWidget(progressPicture_);
        label->setParent(holder);
        layout->addWidget(label);
        holder->setMinimumWidth(190);
        sbMain->addWidget(holder);
        break;
      }
      case 8:
        label->setFrameShape(QFrame::StyledPanel);
        label->setMinimumWidth(120);
        // Panel 8 is the only panel with a stretch factor, so it takes up the spare width when the
        // frame is widened.
        sbMain->addWidget(label, 1);
        break;
      case 11:
        label->setMinimumWidth(56);
        label->setFrameShape(QFrame::StyledPanel);
        // Permanent widgets are added at the right in the order they come, and the loop reaches 10
        // before 11, so panel 11 ends up rightmost.
        sbMain->addPermanentWidget(label);
        break;
      case 10:
        sbMain->addPermanentWidget(label);
        break;
      default:
        sbMain->addWidget(label);
        break;
    }
  }

  main_ = new FrmMain(this);
  setCentralWidget(main_);
  menuBar()->hide();  // the main window's menu bar takes its place
  connect(main_, &FrmMain::panelsChanged, this, [this] { ShowPanels(); });
  connect(main_, &FrmMain::captionChanged, this, [this](const QString& caption) { CaptionChanged(caption); });
  // Copies the session's current panel state before any panelsChanged signal arrives.
  ShowPanels();
  const double dpi = Dpi(this);
  // Only the size is applied here; the position and window state wait for ShowMainWindow. A twip
  // is 1/1440 inch, so at 96 DPI a stored width of 9600 twips gives 640 pixels.
  resize(TwipsToPixels(settings_.Width, dpi), TwipsToPixels(settings_.Height, dpi));
  // Runs last so that every widget built above, including the menu and the status bar, is covered;
  // the panel labels are tagged to be skipped.
  TranslateForm(this);
}

// Returns null for 0 and for anything outside 1 to 11, so callers must check the result.
QLabel* FrmMainMDI::Panel(int n) const {
  if (n < 1 || n > 11) return nullptr;
  return panels_[static_cast<size_t>(n)];
}

// Each of the session's panels 1 to 11 gives its label both its text and its enabled state. The
// session's panel array must therefore have at least 12 entries.
void FrmMainMDI::ShowPanels() {
  const auto& panels = main_->session().panels;
  for (int n = 1; n <= 11; ++n) {
    const StatusPanel& panel = panels[static_cast<size_t>(n)];
    QLabel* label = panels_[static_cast<size_t>(n)];
    label->setText(QString::fromStdString(panel.text));
    label->setEnabled(panel.enabled);
  }
  const StatusPanel& progress = panels[panel::kProgress];
  // A picture number above zero shows a 16×16 pixmap, drawn in the disabled mode while the panel
  // is disabled. Zero or less clears the pixmap and hides the picture.
  if (progress.picture > 0) {
    progressPicture_->setPixmap(ToolPicture(progress.picture).pixmap(16, 16, progress.enabled ? QIcon::Normal : QIcon::Disabled));
    progressPicture_->show();
  } else {
    progressPicture_->clear();
    progressPicture_->hide();
  }
}

void FrmMainMDI::CaptionChanged(const QString& caption) {
  // A caption of nothing or of "*" alone gives the bare program title. A caption such as
  // "jobs.txt" is appended as " - [jobs.txt]".
  if (caption.isEmpty() || caption == "*")
    setWindowTitle(Tr("Braxel"));
  else
    setWindowTitle(Tr("Braxel") + " - [" + caption + "]");
}

void FrmMainMDI::ShowMainWindow() {
  const double dpi = Dpi(this);
  // The stored position and size are used only when PlacementApplies() allows it; otherwise the
  // window keeps the size it got in the constructor.
  if (settings_.PlacementApplies()) {
    move(TwipsToPixels(settings_.Left, dpi), TwipsToPixels(settings_.Top, dpi));
    resize(TwipsToPixels(settings_.Width, dpi), TwipsToPixels(settings_.Height, dpi));
  }
  // A stored state of 2 maximises and 1 minimises; any other value shows the window normally.
  switch (settings_.WindowState) {
    case 2:
      showMaximized();
      break;
    case 1:
      showMinimized();
      break;
    default:
      showNormal();
      break;
  }
  // Focus goes to the conversion input box, so the user can start typing a path as soon as the
  // window appears.
  main_->composer()->cbOriginalFile->setFocus();
}

FrameWindowSettings FrmMainMDI::CurrentPlacement() const {
  // Starts from the stored settings, so a maximised or minimised frame keeps the last normal
  // geometry and only its state changes. geometry() is the client area, without the window frame.
  FrameWindowSettings current = settings_;
  current.WindowState = isMaximized() ? 2 : isMinimized() ? 1 : 0;
  if (current.WindowState == 0) {
    const double dpi = Dpi(this);
    const QRect frame = geometry();
    current.Left = PixelsToTwips(frame.x(), dpi);
    current.Top = PixelsToTwips(frame.y(), dpi);
    current.Width = PixelsToTwips(frame.width(), dpi);
    current.Height = PixelsToTwips(frame.height(), dpi);
  }
  return current;
}

void FrmMainMDI::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  const FrameWindowSettings current = CurrentPlacement();
  // After any move in the normal state that FramePlacementNeedsRestore rejects, the frame is put
  // back at the position that was last written to the settings file, which is read again here
  // rather than taken from settings_.
  if (current.WindowState == 0 && FramePlacementNeedsRestore(current)) {
    const FrameWindowSettings stored = ReadFrameIniFile(Process().sIniFilePath);
    const double dpi = Dpi(this);
    move(TwipsToPixels(stored.Left, dpi), TwipsToPixels(stored.Top, dpi));
  }
}

void FrmMainMDI::closeEvent(QCloseEvent* event) {
  // Set once the first full close has saved and unloaded, so later close events are accepted
  // without saving or unloading again.
  if (unloaded_) {
    event->accept();
    return;
  }
  if (main_->Busy()) {
    // Nothing is destroyed while the run still uses it: pause, and close once it has stopped.
    event->ignore();
    // The deferred close() comes back through this handler, and then Busy() is false and the
    // normal path runs.
    main_->RequestCloseAfterRun([this] { close(); });
    return;
  }
  // The placement is written before the main window unloads. Keeping it in settings_ makes
  // placement() return what was saved.
  settings_ = CurrentPlacement();
  SaveFrameIniFile(Process().sIniFilePath, settings_);
  main_->Unload();
  unloaded_ = true;
  event->accept();
}

}  // namespace braxel::ui

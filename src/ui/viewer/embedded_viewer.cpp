// SPDX-License-Identifier: GPL-3.0-or-later
// The embedded viewer: loading views, the frame navigators, zoom and scroll bars, the tabs.
#include "ui/viewer/embedded_viewer.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "engine/translate.h"
#include "platform/files.h"
#include "platform/text.h"
#include "ui/common/translate_form.h"
#include "ui/viewer/viewer_rules.h"
#include "ui/main/widgets.h"

namespace braxel::ui {
namespace {

// This builds per-view object names. For example, Indexed("lblFrame", 2) gives "lblFrame(2)".
QString Indexed(const char* name, int view) { return QString("%1(%2)").arg(name).arg(view); }

}  // namespace

// The tab bar starts with two tabs, and SetPreviewTab adds or removes the third. Tab index, stack
// page and view number are the same number for every view: 0 input, 1 output, 2 preview. The
// offset scroll bars sit beside and below the stack, and the zoom row sits under them.
EmbeddedViewer::EmbeddedViewer(ViewerHost& host, QWidget* parent) : QFrame(parent), host_(host) {
  setObjectName("frameEmbeddedViewer");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);

  tsImageViewer = new QTabBar(this);
  tsImageViewer->setObjectName("tsImageViewer");
  tsImageViewer->setExpanding(false);
  tsImageViewer->addTab(Tr("View Input"));
  // The tab data gives each tab a fixed name that does not change when the caption is translated.
  tsImageViewer->setTabData(0, "ViewOriginal");
  tsImageViewer->addTab(Tr("View output"));
  tsImageViewer->setTabData(1, "ViewTarget");
  layout->addWidget(tsImageViewer);

  auto* grid = new QGridLayout;
  grid->setSpacing(0);
  stack = new QStackedWidget(this);
  stack->setObjectName("stackImageViewer");
  // The loop index is the view number. It indexes every per-view array and is captured by each
  // lambda below.
  for (int view = 0; view < 3; ++view) {
    auto* frame = new QFrame(stack);
    frame->setObjectName(Indexed("frameImageViewer", view));
    frame->setFrameShape(QFrame::StyledPanel);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(2, 2, 2, 2);
    frameLayout->setSpacing(2);
    auto* tools = new QHBoxLayout;
    auto* reload = new QToolButton(frame);
    reload->setObjectName(Indexed("cmdReloadImage", view));
    reload->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    reload->setToolTip(Tr("Reload image for viewing"));
    auto* magnifier = new QToolButton(frame);
    magnifier->setObjectName(Indexed("picZoomMainPicture", view));
    magnifier->setIcon(
        QIcon::fromTheme("zoom-in", style()->standardIcon(QStyle::SP_FileDialogContentsView)));
    magnifier->setToolTip(Tr("View within Image Viewer"));
    // The magnifier is disabled for the preview view, and both open handlers also refuse kPreview,
    // so no image viewer window is ever opened for it.
    magnifier->setEnabled(view != kPreview);
    auto* navigator = new QFrame(frame);
    navigator->setObjectName(Indexed("framePicNav", view));
    auto* navigatorLayout = new QHBoxLayout(navigator);
    navigatorLayout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel("1", navigator);
    label->setObjectName(Indexed("lblFrame", view));
    SetTag(label, kTranslateFalse);  // a frame number
    label->setMinimumWidth(24);
    label->setAlignment(Qt::AlignCenter);
    auto* frames = new QScrollBar(Qt::Horizontal, navigator);
    frames->setObjectName(Indexed("HScrollFrame", view));
    frames->setRange(0, 0);
    navigatorLayout->addWidget(label);
    navigatorLayout->addWidget(frames, 1);
    // The navigator starts hidden. LoadImageViewer shows it only for files with more than one
    // frame.
    navigator->hide();
    tools->addWidget(reload);
    tools->addWidget(magnifier);
    tools->addWidget(navigator, 1);
    tools->addStretch(0);
    frameLayout->addLayout(tools);
    auto* imageView = new ImageView(frame);
    imageView->setObjectName(Indexed("ImageViewMain", view));
    frameLayout->addWidget(imageView, 1);
    stack->addWidget(frame);

    frameImageViewer[static_cast<size_t>(view)] = frame;
    cmdReloadImage[static_cast<size_t>(view)] = reload;
    picZoomMainPicture[static_cast<size_t>(view)] = magnifier;
    framePicNav[static_cast<size_t>(view)] = navigator;
    lblFrame[static_cast<size_t>(view)] = label;
    HScrollFrame[static_cast<size_t>(view)] = frames;
    views_[static_cast<size_t>(view)] = imageView;

    connect(reload, &QToolButton::clicked, this, [this, view] { ReloadClicked(view); });
    connect(magnifier, &QToolButton::clicked, this, [this, view] {
      if (view != kPreview) host_.OpenImageViewerWindow(view);
    });
    connect(imageView, &ImageView::activated, this, [this, view] {
      if (view != kPreview) host_.OpenImageViewerWindow(view);
    });
    connect(imageView, &ImageView::resized, this, [this, view] { ViewResized(view); });
    // The frame bar loads the chosen frame. The check for IgnoreGuiEvents is needed because
    // LoadImageViewer resets this bar's range and value under that guard and then calls LoadFrame
    // itself, so a second load from the signal must not happen.
    connect(frames, &QScrollBar::valueChanged, this, [this, view](int value) {
      if (!IgnoringGuiEvents()) LoadFrame(view, value);
    });
  }
  scrollOffsetY = new QScrollBar(Qt::Vertical, this);
  scrollOffsetY->setObjectName("scrollOffsetY");
  scrollOffsetX = new QScrollBar(Qt::Horizontal, this);
  scrollOffsetX->setObjectName("scrollOffsetX");
  // Both offset bars share the same range, start centred and stay hidden until ShowScrollBars
  // finds the image larger than the view.
  for (QScrollBar* bar : {scrollOffsetX, scrollOffsetY}) {
    bar->setRange(kScrollMinimum, kScrollMaximum);
    bar->setPageStep(50);
    bar->setValue(kScrollCentre);
    bar->hide();
  }
  grid->addWidget(stack, 0, 0);
  grid->addWidget(scrollOffsetY, 0, 1);
  grid->addWidget(scrollOffsetX, 1, 0);
  layout->addLayout(grid, 1);

  auto* zoom = new QHBoxLayout;
  frameLabelZoom = new QFrame(this);
  frameLabelZoom->setObjectName("frameLabelZoom");
  auto* labelLayout = new QHBoxLayout(frameLabelZoom);
  labelLayout->setContentsMargins(0, 0, 0, 0);
  lblZoom = new QLabel(Tr("Zoom"), frameLabelZoom);
  lblZoom->setObjectName("lblZoom");
  lblZoom->setToolTip(Tr("Click for 100%"));
  lblZoom->setCursor(Qt::PointingHandCursor);
  labelLayout->addWidget(lblZoom);
  SliderZoom = new QSlider(Qt::Horizontal, this);
  SliderZoom->setObjectName("SliderZoom");
  SliderZoom->setRange(kZoomMinimum, kZoomMaximum);
  SliderZoom->setValue(100);
  frameZoomPercentage = new QFrame(this);
  frameZoomPercentage->setObjectName("frameZoomPercentage");
  auto* percentLayout = new QHBoxLayout(frameZoomPercentage);
  percentLayout->setContentsMargins(0, 0, 0, 0);
  lblZoomPercentage = new QLabel("100%", frameZoomPercentage);
  lblZoomPercentage->setObjectName("lblZoomPercentage");
  SetTag(lblZoomPercentage, kTranslateFalse);
  lblZoomPercentage->setToolTip(Tr("Click to fit the image into the view"));
  lblZoomPercentage->setCursor(Qt::PointingHandCursor);
  // The label's minimum width fits the text "1600%" plus 4 pixels, so shorter percentages do not
  // make the zoom row shift.
  lblZoomPercentage->setMinimumWidth(lblZoomPercentage->fontMetrics().horizontalAdvance("1600%") +
                                     4);
  percentLayout->addWidget(lblZoomPercentage);
  zoom->addWidget(frameLabelZoom);
  zoom->addWidget(SliderZoom, 1);
  zoom->addWidget(frameZoomPercentage);
  layout->addLayout(zoom);
  // The event filter turns mouse releases on these two labels into clicks, which eventFilter
  // handles.
  lblZoom->installEventFilter(this);
  lblZoomPercentage->installEventFilter(this);

  connect(tsImageViewer, &QTabBar::currentChanged, this, [this](int index) { TabClicked(index); });
  connect(SliderZoom, &QSlider::valueChanged, this, [this](int value) { ZoomChanged(value); });
  connect(scrollOffsetX, &QScrollBar::valueChanged, this,
          [this](int value) { ScrollChanged(true, value); });
  connect(scrollOffsetY, &QScrollBar::valueChanged, this,
          [this](int value) { ScrollChanged(false, value); });
}

std::string EmbeddedViewer::ViewPathOf(int view) const { return ViewPath(host_.ViewBoxText(view)); }

// Only the input and output views load from files. If the same path is already shown and force is
// false, the call returns true without loading anything. A missing file clears the view and
// reports a message, and the output view gets its own wording.
bool EmbeddedViewer::LoadImageViewer(int view, bool force) {
  if (view != kInput && view != kOutput) return false;
  ViewState& state = state_[static_cast<size_t>(view)];
  const std::string path = ViewPathOf(view);
  if (path == state.path && !force) return true;
  if (!FileExists(path)) {
    ClearFrame(view);
    host_.ShowStatus(view == kOutput
                         ? Translate("Output file may not exist. Check the output folder.")
                         : Translate("File does not exist:") + " " + path);
    return false;
  }
  int count = 1;
  {
    // The guard is scoped so that setCurrentIndex and the frame bar's setValue(0) re-enter neither
    // TabClicked nor LoadFrame. It ends before the LoadFrame call below.
    IgnoreGuiEvents ignore;
    host_.ShowStatus(Translate("Loading Image, please wait..."));
    tsImageViewer->setCurrentIndex(view);
    // Pages are counted only for paths that ViewerOffersFrames accepts; any other file counts as
    // one frame. A count below 1 leaves the navigator alone and ends in "Unable to load image".
    if (ViewerOffersFrames(path)) {
      WaitCursor wait;
      count = imageFile_.GetPageCount(path);
    }
    state.frames = count;
    if (count >= 1) {
      framePicNav[static_cast<size_t>(view)]->setVisible(count > 1);
      HScrollFrame[static_cast<size_t>(view)]->setRange(0, count - 1);
      HScrollFrame[static_cast<size_t>(view)]->setValue(0);
    }
  }
  if (count >= 1) return LoadFrame(view, 0);
  ClearFrame(view);
  host_.ShowStatus(Translate("Unable to load image"));
  return false;
}

// The frame is loaded into a new shared image. Redraw is turned off while the image is set and
// refitted, then turned back on before the shared controls are updated.
bool EmbeddedViewer::LoadFrame(int view, int frame) {
  if (view != kInput && view != kOutput) return false;
  ViewState& state = state_[static_cast<size_t>(view)];
  const std::string path = ViewPathOf(view);
  WaitCursor wait;
  auto image = std::make_shared<imaging::Image>();
  if (!imageFile_.LoadImagePage(path, frame, *image)) {
    ClearFrame(view);
    host_.ShowStatus(Translate("Unable to load image"));
    return false;
  }
  state.width = image->width();
  state.height = image->height();
  // The frame label is 1-based, so page 0 shows "1".
  lblFrame[static_cast<size_t>(view)]->setText(QString::number(frame + 1));
  ImageView* imageView = views_[static_cast<size_t>(view)];
  imageView->SetViewRedraw(false);
  imageView->ShowImage(image);
  state.path = path;
  if (view == kInput) {
    // For the input view, the image, frame and path kept here are what SpecialProcessPreview reads
    // as its input and as its skip key.
    loadedInput_ = image;
    loadedInputFrame_ = frame;
    loadedInputPath_ = path;
  }
  // displayed_ is the view size that ShowScrollBars measures against, so it is refreshed before
  // fitting.
  displayed_ = imageView->DisplayedSize();
  if (state.fit)
    imageView->SetZoomFactor(
        FitZoom(state.width, state.height, displayed_.width(), displayed_.height()));
  imageView->SetViewRedraw(true);
  UpdateGUIForImageViewer(view);
  return true;
}

void EmbeddedViewer::ClearFrame(int view) {
  ImageView* imageView = views_[static_cast<size_t>(view)];
  imageView->Clear();
  imageView->SetViewRedraw(true);
  // Clearing the path makes the next LoadImageViewer for this view reload even without force.
  // Clearing the input view also drops loadedInput_, so a preview Update then returns false.
  state_[static_cast<size_t>(view)].path.clear();
  if (view == kInput) {
    loadedInput_.reset();
    loadedInputPath_.clear();
  }
}

// This copies one view's state into the shared status text, zoom label, slider and offset bars.
// The label rounds while the slider truncates: a zoom of 0.456 shows "46%" but puts the slider at
// 45.
void EmbeddedViewer::UpdateGUIForImageViewer(int view) {
  const ViewState& state = state_[static_cast<size_t>(view)];
  const ImageView* imageView = views_[static_cast<size_t>(view)];
  host_.ShowStatus(ImageFactsText(state.frames,
                                  HScrollFrame[static_cast<size_t>(view)]->value() + 1, state.width,
                                  state.height));
  const double zoom = imageView->ZoomFactor();
  lblZoomPercentage->setText(QString::number(std::lround(zoom * 100)) + "%");
  {
    const QSignalBlocker blockSlider(SliderZoom);
    // The blocker keeps ZoomChanged from running, which would otherwise switch the view out of fit
    // mode.
    SliderZoom->setValue(static_cast<int>(zoom * 100));
  }
  const QSignalBlocker blockX(scrollOffsetX);
  // Both bars are blocked so that setting them from the view's centre does not call ScrollChanged
  // and move that centre.
  const QSignalBlocker blockY(scrollOffsetY);
  scrollOffsetX->setValue(ScrollValueForCentre(imageView->ViewCentreX(), state.width));
  scrollOffsetY->setValue(ScrollValueForCentre(imageView->ViewCentreY(), state.height));
  ShowScrollBars(view);
}

void EmbeddedViewer::ShowScrollBars(int view) {
  const ViewState& state = state_[static_cast<size_t>(view)];
  const double zoom = views_[static_cast<size_t>(view)]->ZoomFactor();
  // The bars appear only while the stack is visible and ScrollBarNeeded finds the zoomed side
  // larger than the displayed_ size.
  const bool shown = stack->isVisibleTo(this);
  scrollOffsetY->setVisible(shown && ScrollBarNeeded(zoom, state.height, displayed_.height()));
  scrollOffsetX->setVisible(shown && ScrollBarNeeded(zoom, state.width, displayed_.width()));
}

// The preview's width and height are read back from the ImageView after ShowImage, not taken from
// the arguments. A preview always counts as a single frame.
void EmbeddedViewer::ShowPreview(std::shared_ptr<const imaging::Image> image, uint32_t width,
                                 uint32_t height) {
  ViewState& state = state_[kPreview];
  ImageView* imageView = views_[kPreview];
  imageView->SetViewRedraw(false);
  imageView->Clear();
  imageView->ShowImage(std::move(image), width, height);
  state.frames = 1;
  state.width = imageView->PictureWidth();
  state.height = imageView->PictureHeight();
  if (state.fit)
    imageView->SetZoomFactor(FitZoom(state.width, state.height, imageView->DisplayedSize().width(),
                                     imageView->DisplayedSize().height()));
  imageView->SetViewRedraw(true);
  UpdateGUIForImageViewer(kPreview);
}

void EmbeddedViewer::SetPreviewTab(bool present) {
  const IgnoreGuiEvents ignore;
  // The tab is added only when there are exactly two tabs and removed only when there are three,
  // so repeated calls change nothing. On removal, the tab bar and stack go back to the input view,
  // and the guard stops TabClicked from loading.
  if (present && tsImageViewer->count() == 2) {
    tsImageViewer->addTab(Tr("Preview"));
    tsImageViewer->setTabData(2, "Preview");
  } else if (!present && tsImageViewer->count() == 3) {
    tsImageViewer->removeTab(2);
    tsImageViewer->setCurrentIndex(0);
    stack->setCurrentIndex(0);
  }
}

bool EmbeddedViewer::HasPreviewTab() const { return tsImageViewer->count() == 3; }

void EmbeddedViewer::SetViewerShown(bool shown) {
  for (QWidget* widget : std::initializer_list<QWidget*>{tsImageViewer, stack, SliderZoom,
                                                         frameLabelZoom, frameZoomPercentage})
    widget->setVisible(shown);
  if (!shown) {
    scrollOffsetX->hide();
    scrollOffsetY->hide();
  }
}

// The result is 1-based: 1 input, 2 output, 3 preview. With no tabs, currentIndex is -1, so this
// returns 0.
int EmbeddedViewer::SelectedTab() const { return tsImageViewer->currentIndex() + 1; }

void EmbeddedViewer::SelectTab(int tab) {
  if (tab < 1 || tab > tsImageViewer->count()) return;
  // Choosing the tab that is already current emits no currentChanged, so TabClicked is called
  // directly to still reload.
  if (tsImageViewer->currentIndex() == tab - 1)
    TabClicked(tab - 1);
  else
    tsImageViewer->setCurrentIndex(tab - 1);
}

// If the preview view is under 16 pixels on either side, for example because it has never been
// shown, the input view's size is used, and then 640x480. The result is in device pixels: 800x600
// at a ratio of 2 gives 1600x1200.
QSize EmbeddedViewer::PreviewSize() const {
  QSize size = views_[kPreview]->DisplayedSize();
  if (size.width() < 16 || size.height() < 16) size = views_[kInput]->DisplayedSize();
  if (size.width() < 16 || size.height() < 16) size = QSize(640, 480);
  return size * views_[kPreview]->devicePixelRatioF();
}

// The stack page switches even while events are ignored, but loading happens only outside the
// guard and only when the host auto-loads images. The preview tab loads the input and then asks
// the host for a preview.
void EmbeddedViewer::TabClicked(int index) {
  if (index < 0) return;
  stack->setCurrentIndex(index);
  frameImageViewer[static_cast<size_t>(index)]->raise();
  if (IgnoringGuiEvents() || !host_.AutoLoadImages()) return;
  bool ok = false;
  if (index == kInput || index == kOutput)
    ok = LoadImageViewer(index, true);
  else
    ok = LoadImageViewer(kInput, true) && host_.UpdatePreview();
  if (!ok) return;
  UpdateGUIForImageViewer(index);
  // Focus goes back to the job grid only while the viewer is visible.
  if (isVisible()) host_.FocusJobGrid();
}

// The zoom applies to the selected view and leaves fit mode. For example, a slider value of 250
// sets a factor of 2.5.
void EmbeddedViewer::ZoomChanged(int value) {
  if (IgnoringGuiEvents()) return;
  const int view = SelectedTab() - 1;
  ImageView* imageView = views_[static_cast<size_t>(view)];
  imageView->SetViewRedraw(false);
  imageView->SetZoomFactor(value / 100.0);
  imageView->SetViewRedraw(true);
  state_[static_cast<size_t>(view)].fit = false;
  lblZoomPercentage->setText(QString::number(value) + "%");
  ShowScrollBars(view);
}

void EmbeddedViewer::ScrollChanged(bool horizontal, int value) {
  const int view = SelectedTab() - 1;
  // The bar value is turned into a centre coordinate along the selected view's picture width or
  // height.
  const ViewState& state = state_[static_cast<size_t>(view)];
  ImageView* imageView = views_[static_cast<size_t>(view)];
  if (horizontal)
    imageView->SetViewCentreX(CentreForScrollValue(value, state.width));
  else
    imageView->SetViewCentreY(CentreForScrollValue(value, state.height));
}

void EmbeddedViewer::ReloadClicked(int view) {
  const int tab = SelectedTab();
  // Tabs 1 and 2 reload this button's view from its file, while the preview tab asks the host for
  // a new preview. The controls are then refreshed for the selected tab whether or not the reload
  // succeeded.
  if (tab == 1 || tab == 2)
    LoadImageViewer(view, true);
  else
    host_.UpdatePreview();
  UpdateGUIForImageViewer(tab - 1);
}

void EmbeddedViewer::FitClicked() {
  const int view = SelectedTab() - 1;
  ViewState& state = state_[static_cast<size_t>(view)];
  ImageView* imageView = views_[static_cast<size_t>(view)];
  // Fit mode stays on until ZoomChanged clears it, so later loads and resizes keep fitting the
  // image to the view.
  state.fit = true;
  imageView->SetZoomFactor(FitZoom(state.width, state.height, imageView->DisplayedSize().width(),
                                   imageView->DisplayedSize().height()));
  UpdateGUIForImageViewer(view);
}

void EmbeddedViewer::ViewResized(int view) {
  ViewState& state = state_[static_cast<size_t>(view)];
  ImageView* imageView = views_[static_cast<size_t>(view)];
  // displayed_ tracks only the selected view's size. A view with no image or with fit mode off
  // just keeps its zoom.
  if (view == SelectedTab() - 1) displayed_ = imageView->DisplayedSize();
  if (!state.fit || !imageView->HasImage()) return;
  imageView->SetZoomFactor(FitZoom(state.width, state.height, imageView->DisplayedSize().width(),
                                   imageView->DisplayedSize().height()));
  // The shared zoom controls are updated only for the selected view, with the slider's signal
  // blocked so that fit mode survives.
  if (view == SelectedTab() - 1) {
    const IgnoreGuiEvents ignore;
    lblZoomPercentage->setText(QString::number(std::lround(imageView->ZoomFactor() * 100)) + "%");
    const QSignalBlocker block(SliderZoom);
    SliderZoom->setValue(static_cast<int>(imageView->ZoomFactor() * 100));
    ShowScrollBars(view);
  }
}

bool EmbeddedViewer::eventFilter(QObject* watched, QEvent* event) {
  // A release on "Zoom" sets the slider to 100, so ZoomChanged sets the factor to 1.0 and leaves
  // fit mode. A release on the percentage label fits the image. The event is then passed to the
  // base class, not consumed.
  if (event->type() == QEvent::MouseButtonRelease) {
    if (watched == lblZoom)
      SliderZoom->setValue(100);
    else if (watched == lblZoomPercentage)
      FitClicked();
  }
  return QFrame::eventFilter(watched, event);
}

}  // namespace braxel::ui

// SPDX-License-Identifier: GPL-3.0-or-later
// The preview update and the display of its results.
#include "ui/panels/special_process_preview.h"

#include <QTabBar>

#include "ui/panels/special_parameters.h"
#include "ui/viewer/embedded_viewer.h"
#include "ui/main/widgets.h"

// Declaring the shared_ptr result as a metatype, together with qRegisterMetaType in the
// constructor, lets it travel through the queued resultReady connection.
Q_DECLARE_METATYPE(std::shared_ptr<braxel::PreviewResult>)

namespace braxel::ui {

SpecialProcessPreview::SpecialProcessPreview(PreviewHost& host, SpecialParameters& parameters,
                                             EmbeddedViewer& viewer, QObject* parent)
    : QObject(parent), host_(host), parameters_(parameters), viewer_(viewer) {
  qRegisterMetaType<std::shared_ptr<PreviewResult>>();
  // Because the connection is queued, resultReady can be emitted on the worker thread while Show
  // runs later on this object's thread.
  connect(this, &SpecialProcessPreview::resultReady, this, &SpecialProcessPreview::Show,
          Qt::QueuedConnection);
  // The callback runs on the worker thread. It moves the result into a shared_ptr, so the queued
  // signal carries only the pointer.
  worker_ = std::make_unique<PreviewWorker>([this](PreviewResult result) {
    emit resultReady(std::make_shared<PreviewResult>(std::move(result)));
  });
}

SpecialProcessPreview::~SpecialProcessPreview() {
  // The worker stops first, so nothing is emitted while this object goes away.
  worker_.reset();
}

bool SpecialProcessPreview::Update(EditSource source) {
  if (IgnoringGuiEvents()) return false;
  const IgnoreGuiEvents ignore;
  // SelectedTab is 1-based, so 3 means the preview tab. The tab switches only when another tab is
  // showing. Because IgnoreGuiEvents is held, TabClicked then just flips the stack page and loads
  // nothing.
  if (viewer_.HasPreviewTab() && viewer_.SelectedTab() != 3)
    viewer_.tsImageViewer->setCurrentIndex(EmbeddedViewer::kPreview);

  SpecialProcessDetails& details = host_.Details();
  SpecialPanelValues values = host_.PanelValues();
  // This reads the parameter string remembered for the process before GetSpecialItemFromPanel
  // records the new one. Comparing the two shows whether the parameters actually changed.
  const std::string remembered = details.Get(values.process);
  clsConversionOptions item;
  if (!GetSpecialItemFromPanel(values, details, item)) return false;
  const Key key{values.process, viewer_.LoadedInputFrame(), viewer_.LoadedInputPath()};
  // An edit from a control is skipped when the parameter string, the process, the input frame and
  // the input path all match the last request. EditSource::kOther always goes on to a new request.
  if (source != EditSource::kOther && item.sExtraParams == remembered && key == last_) return true;

  const std::shared_ptr<const imaging::Image> input = viewer_.LoadedInput();
  if (!input) return false;
  // KeepAspectRatio may rewrite Resize's other side in the controls. On kAdjusted the panel is
  // read again and the item rebuilt from a fresh clsConversionOptions, so the request uses the
  // adjusted sides. The second build's result is ignored because the first one already succeeded.
  switch (parameters_.KeepAspectRatio(source, input->width(), input->height())) {
    case ParameterPanel::Aspect::kNoPreview:
      return false;
    case ParameterPanel::Aspect::kAdjusted:
      values = host_.PanelValues();
      item = clsConversionOptions();
      (void)GetSpecialItemFromPanel(values, details, item);
      break;
    case ParameterPanel::Aspect::kNotApplicable:
      break;
  }
  const QSize size = viewer_.PreviewSize();
  // The generation that Request returns is kept in requested_. Show later drops any result whose
  // generation is no longer the worker's Latest.
  requested_ = worker_->Request(
      {input, static_cast<uint32_t>(size.width()), static_cast<uint32_t>(size.height()), item});
  requestedItem_ = item;
  last_ = key;
  // The busy cursor stays until Show unsets it, which happens only for a result that is not stale.
  viewer_.View(EmbeddedViewer::kPreview)->setCursor(Qt::BusyCursor);
  return true;
}

void SpecialProcessPreview::Show(const std::shared_ptr<PreviewResult>& result) {
  if (!result || result->generation != worker_->Latest()) return;  // a newer edit made it stale
  const IgnoreGuiEvents ignore;
  if (result->status) {
    viewer_.ShowPreview(std::make_shared<const imaging::Image>(std::move(result->preview.image)),
                        result->preview.width, result->preview.height);
  } else {
    // Nothing is reported, but an earlier preview must not stand for values it does not show.
    viewer_.ClearFrame(EmbeddedViewer::kPreview);
  }
  viewer_.View(EmbeddedViewer::kPreview)->unsetCursor();
  // Recording shown_ and emitting previewShown lets listeners compare it with RequestedGeneration
  // to tell when the newest request is on screen.
  shown_ = result->generation;
  emit previewShown(shown_);
}

}  // namespace braxel::ui

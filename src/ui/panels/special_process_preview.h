// SPDX-License-Identifier: GPL-3.0-or-later
// The live preview of the special-process panel (UpdateGUIforSpecialProcessBasedOnUserInput):
// each edit builds the item from the panel (which records it in sSP_Details), skips a preview
// that would show nothing new, keeps Resize's aspect ratio, and hands the preview to a worker
// thread. The worker's result comes back to the window's thread by a queued signal and is shown
// in the viewer's preview view unless a newer edit made it stale, so typing never waits for a
// slow operation on a large photo.
#pragma once

#include <QObject>
#include <cstdint>
#include <memory>
#include <string>

#include "special/parameter_panel.h"
#include "special/parameter_string.h"
#include "special/preview.h"

namespace braxel::ui {

class EmbeddedViewer;
class SpecialParameters;

// What the preview asks of the window.
class PreviewHost {
 public:
  virtual ~PreviewHost() = default;
  // The special-process panel as plain values: the chosen process, the file fields and the
  // window's conversion options, with the parameter controls' values.
  virtual SpecialPanelValues PanelValues() = 0;
  virtual SpecialProcessDetails& Details() = 0;
};

class SpecialProcessPreview : public QObject {
  Q_OBJECT
 public:
  SpecialProcessPreview(PreviewHost& host, SpecialParameters& parameters, EmbeddedViewer& viewer,
                        QObject* parent = nullptr);
  ~SpecialProcessPreview() override;

  // The preview update for an edit of `source` (EditSource::kOther for tab clicks, reloads and
  // a newly chosen process, which always preview). Nothing happens while bIgnoreGuiEvents is
  // set. True when a preview was requested or nothing had changed; false when there is nothing
  // to preview (no input loaded, Resize with a zero side).
  bool Update(EditSource source);

  PreviewWorker& worker() { return *worker_; }
  // The generation of the newest request and of the preview shown (0: none yet).
  uint64_t RequestedGeneration() const { return requested_; }
  uint64_t ShownGeneration() const { return shown_; }
  // The item of the newest request.
  const clsConversionOptions& RequestedItem() const { return requestedItem_; }

 signals:
  // Emitted on the worker thread; connected queued, so the result is shown on the window's.
  void resultReady(std::shared_ptr<braxel::PreviewResult> result);
  // A preview (or, after a failure, the cleared preview view) is shown.
  void previewShown(uint64_t generation);

 private:
  void Show(const std::shared_ptr<PreviewResult>& result);

  struct Key {
    int32_t process = SP_NOT_LISTED;
    int frame = -1;
    std::string path;
    bool operator==(const Key&) const = default;
  };
  PreviewHost& host_;
  SpecialParameters& parameters_;
  EmbeddedViewer& viewer_;
  Key last_;
  uint64_t requested_ = 0;
  uint64_t shown_ = 0;
  clsConversionOptions requestedItem_;
  std::unique_ptr<PreviewWorker> worker_;
};

}  // namespace braxel::ui

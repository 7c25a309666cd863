// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's embedded viewer: the tab strip tsImageViewer with the input view, the output
// view and, while a special process is chosen, the preview; each view with its reload button,
// magnifier and frame navigator; the zoom slider and the two scroll bars the views share.
// Decoding goes through Braxel's ImageFile; the views show the decoded buffers.
#pragma once

#include <QFrame>
#include <array>
#include <memory>
#include <string>

#include "imaging/core/image.h"
#include "imaging/image_file.h"
#include "ui/viewer/image_view.h"

class QLabel;
class QScrollBar;
class QSlider;
class QStackedWidget;
class QTabBar;
class QToolButton;

namespace braxel::ui {

// What the viewer asks of the window it sits in.
class ViewerHost {
 public:
  virtual ~ViewerHost() = default;
  // The text of the box that view 0 (input) or 1 (output) shows.
  virtual std::string ViewBoxText(int view) = 0;
  // Panel 8 of the frame window's status bar.
  virtual void ShowStatus(const std::string& text) = 0;
  virtual bool AutoLoadImages() const = 0;
  // The preview update with source 0 (the preview tab and its reload button); true when it
  // finished.
  virtual bool UpdatePreview() = 0;
  // The magnifier of view 0 or 1: the image viewer window over that view's box.
  virtual void OpenImageViewerWindow(int view) = 0;
  // After a tab's view loaded: the job grid gets the focus while the window is visible.
  virtual void FocusJobGrid() {}
};

class EmbeddedViewer : public QFrame {
  Q_OBJECT
 public:
  static constexpr int kInput = 0;
  static constexpr int kOutput = 1;
  static constexpr int kPreview = 2;

  EmbeddedViewer(ViewerHost& host, QWidget* parent = nullptr);

  // LoadImageViewer: shows the file of the view's box; true when shown (also when it was shown
  // already and `force` is false).
  bool LoadImageViewer(int view, bool force);
  // LoadFrame: decodes and shows frame `frame` (from 0) of the view's file.
  bool LoadFrame(int view, int frame);
  // ClearFrame: empties the view. Clearing the input view drops the loaded input.
  void ClearFrame(int view);
  // UpdateGUIForImageViewer: the status text, the zoom controls and the scroll bars for the view.
  void UpdateGUIForImageViewer(int view);

  // The preview view: a result computed on a reduced copy, shown at its full size.
  void ShowPreview(std::shared_ptr<const imaging::Image> image, uint32_t width, uint32_t height);
  // The third tab "Preview": added while a special process is chosen; removing it selects tab 1.
  void SetPreviewTab(bool present);
  bool HasPreviewTab() const;
  // The whole viewer hides for a program launch.
  void SetViewerShown(bool shown);

  // The selected tab, 1-based.
  int SelectedTab() const;
  // Selects tab `tab` (1-based) the way a click does.
  void SelectTab(int tab);

  // The input view's last decoded frame (the image the preview works on), its frame number and
  // path; null when the input view shows nothing.
  const std::shared_ptr<const imaging::Image>& LoadedInput() const { return loadedInput_; }
  int LoadedInputFrame() const { return loadedInputFrame_; }
  const std::string& LoadedInputPath() const { return loadedInputPath_; }
  // The size the preview view shows, in device pixels (the reduced copy fits into it).
  QSize PreviewSize() const;

  ImageView* View(int view) const { return views_[static_cast<size_t>(view)]; }
  // The view's state: its remembered path ("" when cleared), frame count and frame size.
  const std::string& RememberedPath(int view) const {
    return state_[static_cast<size_t>(view)].path;
  }
  int FrameCount(int view) const { return state_[static_cast<size_t>(view)].frames; }

  // Controls (objectNames as the window names them; view i's controls end in "(i)").
  QTabBar* tsImageViewer;
  QStackedWidget* stack;
  std::array<QFrame*, 3> frameImageViewer{};
  std::array<QToolButton*, 3> cmdReloadImage{};
  std::array<QToolButton*, 3> picZoomMainPicture{};
  std::array<QFrame*, 3> framePicNav{};
  std::array<QLabel*, 3> lblFrame{};
  std::array<QScrollBar*, 3> HScrollFrame{};
  QSlider* SliderZoom;
  QFrame* frameLabelZoom;
  QLabel* lblZoom;
  QFrame* frameZoomPercentage;
  QLabel* lblZoomPercentage;
  QScrollBar* scrollOffsetX;
  QScrollBar* scrollOffsetY;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct ViewState {
    std::string path;  // remembered: the expanded, trimmed path shown; "" when cleared
    int frames = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    bool fit = true;  // the zoom follows the view's size until the user sets one
  };
  std::string ViewPathOf(int view) const;
  void TabClicked(int index);
  void ZoomChanged(int value);
  void ShowScrollBars(int view);
  void ScrollChanged(bool horizontal, int value);
  void ReloadClicked(int view);
  void FitClicked();
  void ViewResized(int view);

  ViewerHost& host_;
  std::array<ImageView*, 3> views_{};
  std::array<ViewState, 3> state_{};
  // The displayed size: what the view shows, taken after each frame load.
  QSize displayed_;
  std::shared_ptr<const imaging::Image> loadedInput_;
  int loadedInputFrame_ = 0;
  std::string loadedInputPath_;
  imaging::ImageFile imageFile_;
};

}  // namespace braxel::ui

// SPDX-License-Identifier: GPL-3.0-or-later
// One image view (ImageViewMain, ImageView1): a decoded image shown at a zoom factor around a
// centre. The display wraps the decoded buffer in a QImage, without copying it (a grey image with
// alpha, which QImage has no format for, is shown from an RGBA copy).
#pragma once

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "imaging/core/image.h"

namespace braxel::ui {

class ImageView : public QWidget {
  Q_OBJECT
 public:
  explicit ImageView(QWidget* parent = nullptr);

  // ShowImage and RefreshView: shows `image`, kept alive while shown, as a picture of
  // logicalWidth x logicalHeight pixels (its own size when 0): a preview computed on a reduced
  // copy is shown at the size of the full result. The centre moves to the picture's middle.
  void ShowImage(std::shared_ptr<const imaging::Image> image, uint32_t logicalWidth = 0,
                 uint32_t logicalHeight = 0);
  // Shows nothing.
  void Clear();
  bool HasImage() const { return image_ != nullptr; }
  const std::shared_ptr<const imaging::Image>& image() const { return image_; }
  // The shown picture's size (the logical size).
  uint32_t PictureWidth() const { return logicalWidth_; }
  uint32_t PictureHeight() const { return logicalHeight_; }
  // The QImage the view draws (over the decoded buffer).
  const QImage& DisplayImage() const { return display_; }

  // 1.0 = 100 %.
  double ZoomFactor() const { return zoom_; }
  void SetZoomFactor(double zoom);
  // The centre of the shown part, in picture pixels.
  double ViewCentreX() const { return centreX_; }
  double ViewCentreY() const { return centreY_; }
  void SetViewCentreX(double x);
  void SetViewCentreY(double y);
  // ViewRedraw: while off, changes are not painted.
  void SetViewRedraw(bool on);
  // The size of the shown part in pixels (what GetViewImage hands back).
  QSize DisplayedSize() const { return contentsRect().size(); }

 signals:
  // The view was activated with the mouse (a double click).
  void activated();
  void resized();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void Changed();

  std::shared_ptr<const imaging::Image> image_;
  std::vector<uint8_t> converted_;  // RGBA samples of a grey image with alpha
  QImage display_;
  QImage scaled_;  // the display at the current zoom, when it is reduced
  uint32_t logicalWidth_ = 0;
  uint32_t logicalHeight_ = 0;
  double zoom_ = 1.0;
  double centreX_ = 0;
  double centreY_ = 0;
  bool redraw_ = true;
};

}  // namespace braxel::ui

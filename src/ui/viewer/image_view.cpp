// SPDX-License-Identifier: GPL-3.0-or-later
// The image view: wrapping the buffer, zoom, centre and painting.
#include "ui/viewer/image_view.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace braxel::ui {

ImageView::ImageView(QWidget* parent) : QWidget(parent) {
  // Opaque painting matches paintEvent, which fills the whole widget before drawing.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(32, 32);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void ImageView::ShowImage(std::shared_ptr<const imaging::Image> image, uint32_t logicalWidth,
                          uint32_t logicalHeight) {
  // A null or empty image clears the view instead of wrapping an empty buffer.
  if (!image || image->empty()) {
    Clear();
    return;
  }
  image_ = std::move(image);
  // converted_ is filled only for grey with alpha; the other layouts wrap image_'s buffer
  // directly, so image_ is held as long as display_ draws from it.
  converted_.clear();
  const imaging::Image& i = *image_;
  const auto w = static_cast<int>(i.width());
  const auto h = static_cast<int>(i.height());
  const auto stride = static_cast<qsizetype>(i.stride());
  switch (i.layout()) {
    case imaging::PixelLayout::kGray:
      display_ = QImage(i.data(), w, h, stride, QImage::Format_Grayscale8);
      break;
    case imaging::PixelLayout::kRgb:
      display_ = QImage(i.data(), w, h, stride, QImage::Format_RGB888);
      break;
    case imaging::PixelLayout::kRgba:
      display_ = QImage(i.data(), w, h, stride, QImage::Format_RGBA8888);
      break;
    case imaging::PixelLayout::kGrayAlpha: {
      // Each 2-byte grey and alpha pixel becomes 4 RGBA bytes with the grey in R, G and B, e.g.
      // (80, 200) becomes (80, 80, 80, 200); the copy's stride is w x 4.
      converted_.resize(static_cast<size_t>(w) * h * 4);
      const uint8_t* in = i.data();
      for (size_t p = 0, n = static_cast<size_t>(w) * h; p < n; ++p) {
        converted_[p * 4] = converted_[p * 4 + 1] = converted_[p * 4 + 2] = in[p * 2];
        converted_[p * 4 + 3] = in[p * 2 + 1];
      }
      display_ =
          QImage(converted_.data(), w, h, static_cast<qsizetype>(w) * 4, QImage::Format_RGBA8888);
      break;
    }
  }
  // A zero logical size means the buffer's own size; the centre then starts at the picture's
  // middle, e.g. 2000 x 1000 gives (1000, 500).
  logicalWidth_ = logicalWidth ? logicalWidth : i.width();
  logicalHeight_ = logicalHeight ? logicalHeight : i.height();
  centreX_ = logicalWidth_ * 0.5;
  centreY_ = logicalHeight_ * 0.5;
  Changed();
}

void ImageView::Clear() {
  image_.reset();
  converted_.clear();
  display_ = QImage();
  logicalWidth_ = logicalHeight_ = 0;
  centreX_ = centreY_ = 0;
  Changed();
}

void ImageView::SetZoomFactor(double zoom) {
  // Zero, negative, NaN (which fails zoom > 0) and infinite zooms are ignored.
  if (!(zoom > 0) || !std::isfinite(zoom)) return;
  zoom_ = zoom;
  Changed();
}

void ImageView::SetViewCentreX(double x) {
  // A centre change only repaints; unlike a zoom change it keeps the scaled cache, which depends
  // on the zoom alone.
  centreX_ = x;
  if (redraw_) update();
}

void ImageView::SetViewCentreY(double y) {
  centreY_ = y;
  if (redraw_) update();
}

void ImageView::SetViewRedraw(bool on) {
  redraw_ = on;
  if (on) update();
}

void ImageView::Changed() {
  // Dropping scaled_ makes the next paint rebuild the reduced copy for the new image or zoom.
  scaled_ = QImage();
  if (redraw_) update();
}

void ImageView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Dark));
  if (display_.isNull() || logicalWidth_ == 0 || logicalHeight_ == 0) return;
  // Screen pixels per buffer pixel.
  const double scale = zoom_ * logicalWidth_ / display_.width();
  const double shownWidth = display_.width() * scale;
  const double shownHeight = display_.height() * scale;
  const QRectF area = contentsRect();
  // A picture smaller than the view is centred; a larger one is placed by the view's centre.
  const double left = shownWidth <= area.width() ? area.left() + (area.width() - shownWidth) / 2
                                                 : area.center().x() - centreX_ * zoom_;
  const double top = shownHeight <= area.height() ? area.top() + (area.height() - shownHeight) / 2
                                                  : area.center().y() - centreY_ * zoom_;
  const QRectF target(left, top, shownWidth, shownHeight);
  if (scale < 1) {
    // Reduced once per zoom, so a large photo is not resampled on every paint.
    const QSize size(std::max(1, static_cast<int>(std::lround(shownWidth))),
                     std::max(1, static_cast<int>(std::lround(shownHeight))));
    if (scaled_.size() != size)
      scaled_ = display_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    painter.drawImage(target.topLeft(), scaled_);
    return;
  }
  // Enlarged: only the part that shows is drawn.
  const QRectF visible = target.intersected(area);
  if (visible.isEmpty()) return;
  // The source rectangle maps the visible part back into buffer pixels, e.g. scale 2 with left at
  // -100 and the visible part from 0 starts at buffer x 50.
  const QRectF source((visible.left() - left) / scale, (visible.top() - top) / scale,
                      visible.width() / scale, visible.height() / scale);
  painter.drawImage(visible, display_, source);
}

void ImageView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  emit resized();
}

void ImageView::mouseDoubleClickEvent(QMouseEvent* event) {
  QWidget::mouseDoubleClickEvent(event);
  emit activated();
}

}  // namespace braxel::ui

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/common/center_form.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace braxel::ui {

QPoint CenteredTopLeft(const QRect& workArea, const QSize& window) {
  // Integer division drops the fraction towards zero, as the halving asks.
  const int left = workArea.left() + (workArea.width() - window.width()) / 2;
  const int top = workArea.top() + (workArea.height() - window.height()) / 2;
  return {std::max(left, workArea.left()), std::max(top, workArea.top())};
}

void CenterFormInWorkArea(QWidget* window) {
  if (!window) return;
  QScreen* screen = window->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  // Before the window is shown its frame is not known; its size stands for it, laid out first
  // when nothing sized it yet.
  if (!window->isVisible() && !window->testAttribute(Qt::WA_Resized)) window->adjustSize();
  const QSize size = window->isVisible() ? window->frameGeometry().size() : window->size();
  window->move(CenteredTopLeft(screen->availableGeometry(), size));
}

}  // namespace braxel::ui

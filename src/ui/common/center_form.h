// SPDX-License-Identifier: GPL-3.0-or-later
// CenterFormInWorkArea: a window centred in the work area (the available geometry) of the screen
// it is on.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace braxel::ui {

// The top-left corner that centres a window of `window` size (its frame included) in
// `workArea`: each leftover length halved with the fraction dropped. A window larger than the
// work area keeps its top-left corner inside it, so its title bar stays reachable.
QPoint CenteredTopLeft(const QRect& workArea, const QSize& window);

// Moves `window` to the centre of the work area of its screen (the primary screen when it has
// none yet).
void CenterFormInWorkArea(QWidget* window);

}  // namespace braxel::ui

// SPDX-License-Identifier: GPL-3.0-or-later
// The window's pictures: the tool bar's image list (pictures 1 to 8), the progress panel's
// complete pictures (9 and 10), and the pass and fail pictures of the Pass cells.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace braxel::ui {

// Picture `number` of the image list ilEnabled; a null icon for numbers it does not hold.
QIcon ToolPicture(int number);
QPixmap PassPicture();  // imagePass
QPixmap FailPicture();  // imageFail

}  // namespace braxel::ui

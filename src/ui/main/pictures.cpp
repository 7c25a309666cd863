// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures drawn by the program itself, so the window looks the same with any icon theme.
#include "ui/main/pictures.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace braxel::ui {
namespace {

// Every picture is painted on a square canvas of this many pixels, and all coordinates below
// assume 32.
constexpr int kSize = 32;

QPixmap Canvas() {
  QPixmap pixmap(kSize, kSize);
  // The fill starts transparent so that only the painted shapes show against the toolbar or cell
  // behind them.
  pixmap.fill(Qt::transparent);
  return pixmap;
}

// A round badge with a tick or a cross.
QPixmap Badge(const QColor& colour, bool tick, bool dim = false) {
  QPixmap pixmap = Canvas();
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  QColor fill = colour;
  // A dim badge lowers only the fill's alpha to 90 of 255; the white tick or cross keeps full
  // strength.
  if (dim) fill.setAlpha(90);
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  // Inset by 2 pixels on each side, so the circle is 28 pixels across.
  p.drawEllipse(QRectF(2, 2, kSize - 4, kSize - 4));
  p.setPen(QPen(Qt::white, 3.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  if (tick) {
    QPainterPath path;
    // The tick starts at the left middle, dips to the lower point and rises to the upper right.
    path.moveTo(9, 16.5);
    path.lineTo(14, 21.5);
    path.lineTo(23, 11);
    p.drawPath(path);
  } else {
    p.drawLine(QPointF(11, 11), QPointF(21, 21));
    p.drawLine(QPointF(21, 11), QPointF(11, 21));
  }
  return pixmap;
}

// A sheet of paper, optionally with a plus sign or a pencil line.
QPixmap Sheet(const QColor& mark, char sign) {
  QPixmap pixmap = Canvas();
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(90, 100, 115), 1.5));
  p.setBrush(QColor(250, 251, 253));
  QPainterPath page;
  page.moveTo(7, 3);
  page.lineTo(20, 3);
  page.lineTo(26, 9);
  page.lineTo(26, 29);
  page.lineTo(7, 29);
  page.closeSubpath();
  p.drawPath(page);
  // These two lines draw the fold of the cut top-right corner, from (20,3) down to (20,9) and
  // across to (26,9).
  p.drawLine(QPointF(20, 3), QPointF(20, 9));
  p.drawLine(QPointF(20, 9), QPointF(26, 9));
  p.setPen(QPen(QColor(170, 178, 190), 1.2));
  // Text lines at y 13, 17, 21 and 25: four in all.
  for (int y = 13; y <= 25; y += 4) p.drawLine(QPointF(10, y), QPointF(22, y));
  // Any other sign, such as the space that picture 1 passes, leaves a plain sheet, and `mark` then
  // goes unused.
  if (sign == '+' || sign == '-' || sign == 'u') {
    p.setPen(Qt::NoPen);
    p.setBrush(mark);
    // The mark circle runs to 31, over the sheet's lower right corner.
    p.drawEllipse(QRectF(14, 14, 17, 17));
    p.setPen(QPen(Qt::white, 2.6, Qt::SolidLine, Qt::RoundCap));
    // The horizontal bar is shared: '+' adds the vertical one.
    if (sign == '+' || sign == '-') p.drawLine(QPointF(18, 22.5), QPointF(27, 22.5));
    if (sign == '+') p.drawLine(QPointF(22.5, 18), QPointF(22.5, 27));
    if (sign == 'u') {
      QPainterPath arrow;
      arrow.moveTo(18, 23);
      // The arc starts at the left of the circle (180 degrees) and sweeps 270 degrees clockwise.
      // The brush is cleared first so the open path is not filled.
      arrow.arcTo(QRectF(18, 18, 9, 9), 180, -270);
      p.setBrush(Qt::NoBrush);
      p.drawPath(arrow);
    }
  }
  return pixmap;
}

// Media-style buttons: play, pause and rewind.
QPixmap Media(char kind) {
  QPixmap pixmap = Canvas();
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  if (kind == '>') {
    p.setBrush(QColor(46, 160, 67));
    QPolygonF play({QPointF(9, 5), QPointF(27, 16), QPointF(9, 27)});
    p.drawPolygon(play);
  } else if (kind == '|') {
    p.setBrush(QColor(214, 140, 30));
    p.drawRoundedRect(QRectF(8, 6, 6, 20), 1.5, 1.5);
    p.drawRoundedRect(QRectF(18, 6, 6, 20), 1.5, 1.5);
  } else {
    p.setBrush(QColor(52, 110, 190));
    p.drawRect(QRectF(5, 7, 3.5, 18));
    p.drawPolygon(QPolygonF({QPointF(9, 16), QPointF(18, 7), QPointF(18, 25)}));
    p.drawPolygon(QPolygonF({QPointF(17, 16), QPointF(27, 7), QPointF(27, 25)}));
  }
  return pixmap;
}

QPixmap Folder() {
  QPixmap pixmap = Canvas();
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(170, 120, 20), 1.4));
  p.setBrush(QColor(246, 196, 84));
  QPainterPath back;
  back.moveTo(3, 8);
  back.lineTo(12, 8);
  back.lineTo(15, 11);
  back.lineTo(28, 11);
  back.lineTo(28, 27);
  back.lineTo(3, 27);
  back.closeSubpath();
  p.drawPath(back);
  p.setBrush(QColor(252, 215, 120));
  // The lighter front flap is slanted and reaches 31, past the back's right edge at 28.
  p.drawPolygon(QPolygonF({QPointF(3, 27), QPointF(7, 15), QPointF(31, 15), QPointF(28, 27)}));
  return pixmap;
}

}  // namespace

QIcon ToolPicture(int number) {
  // Only numbers 1 to 10 have a picture; picture 10 is picture 9 dimmed, and any other number
  // gives an empty icon.
  switch (number) {
    case 1: return QIcon(Sheet({}, ' '));
    case 2: return QIcon(Folder());
    case 3: return QIcon(Sheet(QColor(46, 160, 67), '+'));
    case 4: return QIcon(Sheet(QColor(200, 50, 50), '-'));
    case 5: return QIcon(Sheet(QColor(52, 110, 190), 'u'));
    case 6: return QIcon(Media('<'));
    case 7: return QIcon(Media('>'));
    case 8: return QIcon(Media('|'));
    case 9: return QIcon(Badge(QColor(46, 160, 67), true));
    case 10: return QIcon(Badge(QColor(46, 160, 67), true, /*dim=*/true));
    default: return QIcon();
  }
}

// The badge is drawn at full size, then scaled smoothly to 18 pixels.
QPixmap PassPicture() { return Badge(QColor(46, 160, 67), true).scaled(18, 18, Qt::KeepAspectRatio, Qt::SmoothTransformation); }
QPixmap FailPicture() { return Badge(QColor(200, 50, 50), false).scaled(18, 18, Qt::KeepAspectRatio, Qt::SmoothTransformation); }

}  // namespace braxel::ui

// SPDX-License-Identifier: GPL-3.0-or-later
// Taking the pictures of windows for docs/screenshots (the picture tools run under xvfb-run).
#pragma once

#include <QString>
#include <QTest>
#include <QWidget>
#include <cstdio>

namespace braxel::test {

// Shows `window`, lets it paint, saves its picture as FOLDER/NAME.png and hides it again.
inline bool SaveWindowPicture(QWidget* window, const QString& folder, const QString& name) {
  window->show();
  if (!QTest::qWaitForWindowExposed(window)) return false;
  QTest::qWait(100);
  const bool saved = window->grab().save(folder + "/" + name + ".png");
  window->hide();
  if (!saved) std::fprintf(stderr, "could not write %s\n", qPrintable(name));
  return saved;
}

}  // namespace braxel::test

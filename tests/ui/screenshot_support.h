// SPDX-License-Identifier: GPL-3.0-or-later
// Taking the pictures of windows for docs/screenshots (the picture tools run under xvfb-run).
#pragma once

#include <QDir>
#include <QString>
#include <QTest>
#include <QWidget>
#include <cstdio>

namespace braxel::test {

// The picture tool's one argument, the output folder, created; "" (after a usage line on standard
// error) when it is missing.
inline QString PictureFolder(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return QString();
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(folder);
  return folder;
}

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

// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's file and colour dialogs for the viewers and the panel.
#include "ui/viewer/viewer_support.h"

#include <QColorDialog>
#include <QFileDialog>

#include "engine/translate.h"
#include "platform/path.h"
#include "platform/text.h"

namespace braxel::ui {
namespace {

// A function-local static holds the process-wide dialogs, created with Qt's on the first call. It
// returns a reference so that SetViewerDialogs can replace the pointer in place and every later
// CurrentViewerDialogs call sees the new set.
std::shared_ptr<ViewerDialogs>& Installed() {
  static std::shared_ptr<ViewerDialogs> dialogs = std::make_shared<QtViewerDialogs>();
  return dialogs;
}

}  // namespace

std::string QtViewerDialogs::OpenPicture(QWidget* owner, const std::string& filter,
                                         const std::string& start) {
  // A cancelled dialog gives an empty QString, which comes back as "".
  return S(
      QFileDialog::getOpenFileName(owner, QString(), Q(start), QtNameFilters(filter).join(";;")));
}

ViewerDialogs::SaveChoice QtViewerDialogs::SavePicture(QWidget* owner, const std::string& filter,
                                                       const std::string& start) {
  const QStringList filters = QtNameFilters(filter);
  QString selected;
  const QString path =
      QFileDialog::getSaveFileName(owner, QString(), Q(start), filters.join(";;"), &selected);
  SaveChoice choice;
  // On cancel the default SaveChoice is returned: an empty path and filterIndex 0.
  if (path.isEmpty()) return choice;
  choice.path = S(path);
  // indexOf is 0-based and gives -1 when absent, so the first filter becomes 1, the second 2, and
  // a selected filter that is not in the list becomes 0.
  choice.filterIndex = static_cast<int>(filters.indexOf(selected)) + 1;
  return choice;
}

std::optional<QColor> QtViewerDialogs::ChooseColour(QWidget* owner, const QColor& current) {
  QColorDialog dialog(current, owner);
  // Closing or rejecting the dialog counts as cancel.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.selectedColor();
}

ViewerDialogs& CurrentViewerDialogs() { return *Installed(); }

std::shared_ptr<ViewerDialogs> SetViewerDialogs(std::shared_ptr<ViewerDialogs> dialogs) {
  std::shared_ptr<ViewerDialogs> previous = Installed();
  // A null argument installs a fresh Qt set, so Installed() is never left empty for
  // CurrentViewerDialogs to dereference.
  Installed() = dialogs ? std::move(dialogs) : std::make_shared<QtViewerDialogs>();
  return previous;
}

QColor ColourOfNumber(int32_t number) {
  // Going through uint32_t keeps the shifts defined for negative numbers; bits above the lowest 24
  // are ignored. For example, 0xFF8040 gives red 64, green 128 and blue 255.
  const auto n = static_cast<uint32_t>(number);
  return QColor(static_cast<int>(n & 0xFF), static_cast<int>((n >> 8) & 0xFF),
                static_cast<int>((n >> 16) & 0xFF));
}

int32_t NumberOfColour(const QColor& colour) {
  // This inverts ColourOfNumber: red 64, green 128 and blue 255 give 64 + 32768 + 16711680 =
  // 16744512, which is 0xFF8040.
  return colour.red() + 256 * colour.green() + 65536 * colour.blue();
}

}  // namespace braxel::ui

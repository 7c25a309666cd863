// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/common/desktop_services.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QStringList>

#include "engine/translate.h"
#include "platform/process.h"

namespace braxel::ui {
namespace {

// A function-local static, so the services exist from the first call on. It is returned by
// reference so that SetDesktop can replace what Desktop() hands out.
std::shared_ptr<DesktopServices>& Current() {
  static std::shared_ptr<DesktopServices> services = std::make_shared<SystemDesktopServices>();
  return services;
}

}  // namespace

// The pieces are taken in pairs (description, patterns), so an odd last piece is dropped. For
// example, "Log File(*.LOG)|*.LOG|All Files (*.*)|*.*" gives "Log File (*.log *.LOG)" and "All
// Files (*)".
QStringList QtNameFilters(const std::string& filter) {
  QStringList filters;
  const QStringList pieces = QString::fromStdString(filter).split('|');
  for (int i = 0; i + 1 < pieces.size(); i += 2) {
    QString description = pieces[i].trimmed();
    // A bracketed pattern list in the description is cut off because it is rebuilt from the
    // patterns below. A description that starts with "(" has open 0 and is kept whole.
    if (const int open = description.lastIndexOf('('); open > 0)
      description = description.left(open).trimmed();
    QStringList patterns;
    for (const QString& pattern : pieces[i + 1].split(';', Qt::SkipEmptyParts)) {
      const QString p = pattern.trimmed();
      if (p == QLatin1String("*.*")) {
        patterns << "*";
        continue;
      }
      // Each pattern is listed in both lower and upper case, so a name matches in either case.
      // removeDuplicates then folds pairs that have no letters to change.
      patterns << p.toLower() << p.toUpper();
    }
    patterns.removeDuplicates();
    filters << description + " (" + patterns.join(' ') + ")";
  }
  return filters;
}

std::string SystemDesktopServices::PickFile(QWidget* owner, const std::string& title,
                                            const std::string& filter, int filterIndex,
                                            const std::string& start) {
  const QString caption = QString::fromStdString(title);
  QFileDialog dialog(owner, caption, QString::fromStdString(start));
  // Whether the dialog saves or opens is decided only by the caption. A caption holding the
  // translated word "save" anywhere gives a save dialog that accepts names of files that do not
  // exist yet.
  const bool save =
      caption.contains(QString::fromStdString(Translate("save")), Qt::CaseInsensitive);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  const QStringList filters = QtNameFilters(filter);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    // filterIndex counts from 1. A value of 0 or one past the list leaves the dialog's own first
    // filter selected.
    if (filterIndex >= 1 && filterIndex <= filters.size())
      dialog.selectNameFilter(filters[filterIndex - 1]);
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return "";
  return dialog.selectedFiles().first().toStdString();
}

std::string SystemDesktopServices::PickSaveFile(QWidget* owner, const std::string& filter,
                                                const std::string& start, int& filterIndex) {
  QFileDialog dialog(owner, QString(), QString::fromStdString(start));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  const QStringList filters = QtNameFilters(filter);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return "";
  // indexOf gives -1 when the chosen filter is not in the list, for example when there were no
  // filters, so filterIndex becomes 0. The index is written only when the dialog was accepted.
  filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
  return dialog.selectedFiles().first().toStdString();
}

std::string SystemDesktopServices::PickFolder(QWidget* owner, const std::string& start) {
  QString folder = QFileDialog::getExistingDirectory(
      owner, QString::fromStdString(Translate("Browse For Folder")), QString::fromStdString(start));
  while (folder.size() > 1 && folder.endsWith('/')) folder.chop(1);
  return folder.toStdString();
}

std::optional<QFont> SystemDesktopServices::PickFont(QWidget* owner, const QFont& start) {
  bool ok = false;
  const QFont font = QFontDialog::getFont(&ok, start, owner);
  if (!ok) return std::nullopt;
  return font;
}

std::optional<QColor> SystemDesktopServices::PickColour(QWidget* owner, const QColor& start) {
  QColorDialog dialog(start, owner);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.selectedColor();
}

bool SystemDesktopServices::OpenUrl(const std::string& url) {
  return OpenWithDefaultApplication(url);
}

bool SystemDesktopServices::OpenFile(const std::string& path) {
  return OpenWithDefaultApplication(path);
}

DesktopServices& Desktop() { return *Current(); }

bool OpenAddress(const std::string& address) { return Desktop().OpenUrl(address); }

// The previous services are returned so that a caller, such as a test, can put them back. A
// nullptr argument installs a fresh SystemDesktopServices, so Desktop() always has something to
// dereference.
std::shared_ptr<DesktopServices> SetDesktop(std::shared_ptr<DesktopServices> services) {
  std::shared_ptr<DesktopServices> previous = Current();
  Current() = services ? std::move(services) : std::make_shared<SystemDesktopServices>();
  return previous;
}

}  // namespace braxel::ui

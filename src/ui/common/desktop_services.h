// SPDX-License-Identifier: GPL-3.0-or-later
// What the windows ask of the desktop, behind an interface so tests answer it: the file, folder,
// font and colour dialogs, and opening web pages and files with the desktop's default
// applications.
#pragma once

#include <QColor>
#include <QFont>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>

class QWidget;

namespace braxel::ui {

class DesktopServices {
 public:
  virtual ~DesktopServices() = default;
  // PickFile: the chosen file, "" when cancelled. `filter` is "Description|pattern|..."; the
  // dialog opens for saving when the title holds the translation of "save" (letter case
  // ignored), otherwise for opening. `filterIndex` (1 = first) selects the filter shown first.
  virtual std::string PickFile(QWidget* owner, const std::string& title, const std::string& filter,
                               int filterIndex, const std::string& start) = 0;
  // A save dialog that also tells which filter entry the name was chosen under: the file, ""
  // when cancelled; `filterIndex` (1 = first) is the entry chosen.
  virtual std::string PickSaveFile(QWidget* owner, const std::string& filter, const std::string& start,
                                   int& filterIndex) = 0;
  // PickFolder: the chosen folder without a trailing separator, "" when cancelled.
  virtual std::string PickFolder(QWidget* owner, const std::string& start) = 0;
  // The font dialog, starting from `start`; nullopt when cancelled.
  virtual std::optional<QFont> PickFont(QWidget* owner, const QFont& start) = 0;
  // The colour dialog, starting from `start`; nullopt when cancelled.
  virtual std::optional<QColor> PickColour(QWidget* owner, const QColor& start) = 0;
  // Opens a web page in the default browser; false when nothing could be started.
  virtual bool OpenUrl(const std::string& url) = 0;
  // Opens a file with its default application; false when nothing could be started.
  virtual bool OpenFile(const std::string& path) = 0;
};

// Qt's dialogs (QColorDialog for colours) and xdg-open.
class SystemDesktopServices : public DesktopServices {
 public:
  std::string PickFile(QWidget* owner, const std::string& title, const std::string& filter,
                       int filterIndex, const std::string& start) override;
  std::string PickSaveFile(QWidget* owner, const std::string& filter, const std::string& start,
                           int& filterIndex) override;
  std::string PickFolder(QWidget* owner, const std::string& start) override;
  std::optional<QFont> PickFont(QWidget* owner, const QFont& start) override;
  std::optional<QColor> PickColour(QWidget* owner, const QColor& start) override;
  bool OpenUrl(const std::string& url) override;
  bool OpenFile(const std::string& path) override;
};

// "Log File(*.LOG)|*.LOG|All Files (*.*)|*.*" as Qt name filters: patterns match either letter
// case and "*.*" matches every name.
QStringList QtNameFilters(const std::string& filter);

// The process's services; SystemDesktopServices until others are set.
DesktopServices& Desktop();
// Installs services (nullptr restores the system's); returns the previous ones.
std::shared_ptr<DesktopServices> SetDesktop(std::shared_ptr<DesktopServices> services);

// Desktop().OpenUrl: opens an address (a file:// help page or a web page) in the browser.
bool OpenAddress(const std::string& address);

// The online help pages the dialogs' Help buttons open when the shipped pages are missing.
inline constexpr char kOptionsHelpPage[] = "https://www.tarnwell.com/braxel/help/options.html";
inline constexpr char kLanguageHelpPage[] = "https://www.tarnwell.com/braxel/help/languages.html";

}  // namespace braxel::ui

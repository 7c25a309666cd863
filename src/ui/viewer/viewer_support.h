// SPDX-License-Identifier: GPL-3.0-or-later
// What the viewers and the parameter panel share: the standard dialogs they open, behind an
// interface so tests answer them (picking a picture to show, naming a file and format to save
// in, choosing a colour), the suppression of change handlers, the busy pointer and text helpers.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QWidget;

namespace braxel::ui {

class ViewerDialogs {
 public:
  virtual ~ViewerDialogs() = default;
  // A picture file to open; "" when cancelled. `filter` is "Description|patterns|...".
  virtual std::string OpenPicture(QWidget* owner, const std::string& filter, const std::string& start) = 0;
  // A file name to save to and the chosen filter entry (1 = first); an empty path when cancelled.
  struct SaveChoice {
    std::string path;
    int filterIndex = 0;
  };
  virtual SaveChoice SavePicture(QWidget* owner, const std::string& filter, const std::string& start) = 0;
  // The colour dialog starting at `current`; nullopt when cancelled.
  virtual std::optional<QColor> ChooseColour(QWidget* owner, const QColor& current) = 0;
};

// QFileDialog and QColorDialog.
class QtViewerDialogs : public ViewerDialogs {
 public:
  std::string OpenPicture(QWidget* owner, const std::string& filter, const std::string& start) override;
  SaveChoice SavePicture(QWidget* owner, const std::string& filter, const std::string& start) override;
  std::optional<QColor> ChooseColour(QWidget* owner, const QColor& current) override;
};

// The process's dialogs; QtViewerDialogs until others are set.
ViewerDialogs& CurrentViewerDialogs();
// Installs dialogs (nullptr restores Qt's); returns the previous ones.
std::shared_ptr<ViewerDialogs> SetViewerDialogs(std::shared_ptr<ViewerDialogs> dialogs);

// "JPEG (*.jpg)|*.jpg;*.jpe|..." as Qt name filters ("JPEG (*.jpg *.jpe)").
QStringList NameFiltersOf(const std::string& filter);

// Colour numbers (red + 256 x green + 65536 x blue) and QColor.
QColor ColourOfNumber(int32_t number);
int32_t NumberOfColour(const QColor& colour);

// Sets bIgnoreGuiEvents for its lifetime and restores the value it found.
class IgnoreGuiEvents {
 public:
  IgnoreGuiEvents();
  ~IgnoreGuiEvents();
  IgnoreGuiEvents(const IgnoreGuiEvents&) = delete;
  IgnoreGuiEvents& operator=(const IgnoreGuiEvents&) = delete;

 private:
  bool previous_;
};
// True while the change handlers do nothing.
bool IgnoringGuiEvents();

// The hourglass pointer for its lifetime.
class WaitCursor {
 public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// The translation of an English text, as a QString.
QString Tr(std::string_view english);
inline QString Q(const std::string& text) { return QString::fromStdString(text); }
inline std::string S(const QString& text) { return text.toStdString(); }

}  // namespace braxel::ui

// SPDX-License-Identifier: GPL-3.0-or-later
// The standard dialogs the viewers and the parameter panel open, behind an interface so tests
// answer them: picking a picture to show, naming a file and format to save in, choosing a
// colour; and colour numbers as QColor.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ui/main/qt_dialogs.h"
#include "ui/main/widgets.h"

class QWidget;

namespace braxel::ui {

class ViewerDialogs {
 public:
  virtual ~ViewerDialogs() = default;
  // A picture file to open; "" when cancelled. `filter` is "Description|patterns|...".
  virtual std::string OpenPicture(QWidget* owner, const std::string& filter,
                                  const std::string& start) = 0;
  // A file name to save to and the chosen filter entry (1 = first); an empty path when cancelled.
  struct SaveChoice {
    std::string path;
    int filterIndex = 0;
  };
  virtual SaveChoice SavePicture(QWidget* owner, const std::string& filter,
                                 const std::string& start) = 0;
  // The colour dialog starting at `current`; nullopt when cancelled.
  virtual std::optional<QColor> ChooseColour(QWidget* owner, const QColor& current) = 0;
};

// QFileDialog and QColorDialog.
class QtViewerDialogs : public ViewerDialogs {
 public:
  std::string OpenPicture(QWidget* owner, const std::string& filter,
                          const std::string& start) override;
  SaveChoice SavePicture(QWidget* owner, const std::string& filter,
                         const std::string& start) override;
  std::optional<QColor> ChooseColour(QWidget* owner, const QColor& current) override;
};

// The process's dialogs; QtViewerDialogs until others are set.
ViewerDialogs& CurrentViewerDialogs();
// Installs dialogs (nullptr restores Qt's); returns the previous ones.
std::shared_ptr<ViewerDialogs> SetViewerDialogs(std::shared_ptr<ViewerDialogs> dialogs);

// Colour numbers (red + 256 x green + 65536 x blue) and QColor.
QColor ColourOfNumber(int32_t number);
int32_t NumberOfColour(const QColor& colour);

}  // namespace braxel::ui

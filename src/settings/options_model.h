// SPDX-License-Identifier: GPL-3.0-or-later
// The Options window (frmOptions) without widgets: the state of its controls, the delete and
// move options that exclude each other, the results of its folder and file pickers, and Apply,
// which writes the run options back into the session and the main window's settings.
#pragma once

#include <optional>
#include <string>

#include "engine/prompter.h"
#include "engine/session.h"

namespace braxel {

class OptionsModel {
 public:
  struct Controls {
    bool cbSkipProcessedFiles = false;
    bool cbAutoLoadImages = false;
    bool cbTryAutodetectIfFailed = false;
    bool cbDeleteAfterProcessing = false;
    bool cbUseOriginalTimeStamps = false;
    bool cbMoveAfterProcessing = false;
    std::string txtMoveToFolder;
    std::string txtLogFile;
    // txtMoveToFolder and its "Folder.." button.
    bool moveFolderEnabled = false;
  };
  enum class Focus { kNone, kLogFile, kMoveFolder };

  // The window's load: the boxes ticked from the session's options and bAutoLoadImages in the
  // window's order, each with its click behaviour, so with both delete and move stored only
  // move ends up ticked.
  void Load(const Session& session, bool bAutoLoadImages);

  // Ticking (or unticking) the delete box: ticking it unticks move and disables the folder.
  void ClickDeleteAfterProcessing(bool ticked);
  // Ticking (or unticking) the move box: the folder is enabled exactly when it is ticked;
  // ticking it unticks delete.
  void ClickMoveAfterProcessing(bool ticked);
  // The folder picker's result; a cancelled choice (nullopt or "") leaves the folder as it was.
  void MoveFolderChosen(const std::optional<std::string>& folder);
  // The log-file picker's result; a non-empty result replaces the text.
  void LogFileChosen(const std::string& file);

  // Apply. A log file name (trimmed, longer than one character) that names no file, or a move
  // folder that does not exist while move is ticked, is reported through `prompter` and keeps
  // the window open (the skip and time-stamp options are already written in the second case);
  // the result then names the field to focus. kNone: everything written, the window closes.
  Focus Apply(Session& session, bool& bAutoLoadImages, Prompter& prompter);

  Controls controls;
};

}  // namespace braxel

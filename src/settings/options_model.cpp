// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/options_model.h"

#include "engine/translate.h"
#include "platform/files.h"
#include "platform/text.h"

namespace braxel {

void OptionsModel::Load(const Session& session, bool bAutoLoadImages) {
  // Resetting to the defaults first drops any state left from an earlier load.
  controls = Controls();
  controls.cbSkipProcessedFiles = session.bSkipProcessedFiles;
  controls.cbAutoLoadImages = bAutoLoadImages;
  controls.cbTryAutodetectIfFailed = session.bTryAutodetectIfFailed;
  // Only a stored true delete is clicked. Move is always clicked, so moveFolderEnabled follows the
  // stored move flag even when that flag is false.
  if (session.bDeleteOriginalFileAfterProcessing) ClickDeleteAfterProcessing(true);
  controls.cbUseOriginalTimeStamps = session.bRetainInputFileTimeStamp;
  ClickMoveAfterProcessing(session.bMoveOriginalFileAfterProcessing);
  controls.txtMoveToFolder = session.sMoveFileToFolder;
  controls.txtLogFile = session.sLogFile;
}

void OptionsModel::ClickDeleteAfterProcessing(bool ticked) {
  controls.cbDeleteAfterProcessing = ticked;
  if (!ticked) return;
  controls.cbMoveAfterProcessing = false;
  controls.moveFolderEnabled = false;
}

void OptionsModel::ClickMoveAfterProcessing(bool ticked) {
  controls.cbMoveAfterProcessing = ticked;
  controls.moveFolderEnabled = ticked;
  if (ticked) controls.cbDeleteAfterProcessing = false;
}

void OptionsModel::MoveFolderChosen(const std::optional<std::string>& folder) {
  if (folder && !folder->empty()) controls.txtMoveToFolder = *folder;
}

void OptionsModel::LogFileChosen(const std::string& file) {
  if (!file.empty()) controls.txtLogFile = file;
}

OptionsModel::Focus OptionsModel::Apply(Session& session, bool& bAutoLoadImages,
                                        Prompter& prompter) {
  const std::string logFile = TrimBlanks(controls.txtLogFile);
  // A name of one character or none skips the existence check and is stored trimmed as it is.
  if (logFile.size() > 1 && !FileExists(logFile)) {
    prompter.Information("", Translate("'Log File' does not exist."));
    return Focus::kLogFile;
  }
  session.bSkipProcessedFiles = controls.cbSkipProcessedFiles;
  session.bRetainInputFileTimeStamp = controls.cbUseOriginalTimeStamps;
  // A blank folder clears the text and unticks move before the check below, so move with no folder
  // is dropped silently rather than reported.
  if (TrimBlanks(controls.txtMoveToFolder).empty()) {
    controls.txtMoveToFolder.clear();
    ClickMoveAfterProcessing(false);
  }
  // The folder is checked as it will be stored: without blanks around it.
  if (controls.cbMoveAfterProcessing && !FolderExists(TrimBlanks(controls.txtMoveToFolder))) {
    // The message shows the folder as typed, with its blanks.
    prompter.Information("", controls.txtMoveToFolder + "\n\n" + Translate("does not exist."));
    return Focus::kMoveFolder;
  }
  // Reached only when both checks have passed.
  bAutoLoadImages = controls.cbAutoLoadImages;
  session.bDeleteOriginalFileAfterProcessing = controls.cbDeleteAfterProcessing;
  session.bMoveOriginalFileAfterProcessing = controls.cbMoveAfterProcessing;
  session.bTryAutodetectIfFailed = controls.cbTryAutodetectIfFailed;
  session.sLogFile = logFile;
  // Stored trimmed, the same form the existence check used.
  session.sMoveFileToFolder = TrimBlanks(controls.txtMoveToFolder);
  return Focus::kNone;
}

}  // namespace braxel

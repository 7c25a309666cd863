// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's settings without the window: section frmMain of the settings file (with
// bDontShowFileMismatchAgain of frmTypeMatchNotification and chkPersistRunning of
// frmScheduler), read into one value the window binds to, and saved from it. Booleans of
// frmMain are written "TRUE"/"FALSE", of frmTypeMatchNotification "True"/"False".
//
// Nothing is ever written while a command line runs (bCommandLineMode): a batch run leaves the
// settings file byte for byte as it was.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/session.h"
#include "settings/history_lists.h"
#include "settings/settings_values.h"

namespace braxel {

inline constexpr char kMainSection[] = "frmMain";
inline constexpr char kTypeMatchSection[] = "frmTypeMatchNotification";
inline constexpr char kSchedulerSection[] = "frmScheduler";

// The options a run takes from the settings (the Options window edits them).
struct RunOptions {
  bool bDeleteOriginalFileAfterProcessing = false;
  bool bTryAutodetectIfFailed = true;
  // Photos are turned upright by the orientation they declare when loaded.
  bool bAutoRotateByExif = true;
  std::string sLogFile;
  bool bSkipProcessedFiles = false;
  bool bRetainInputFileTimeStamp = false;
  bool bMoveOriginalFileAfterProcessing = false;
  std::string sMoveFileToFolder;
  // Workers converting an item's files: 0 every processor, 1 one file after another.
  int32_t lWorkerThreads = 0;
  bool operator==(const RunOptions&) const = default;
};
void ApplyRunOptions(const RunOptions& options, Session& session);
RunOptions RunOptionsOf(const Session& session);

// The grid columns whose widths the settings keep, with their defaults (twips).
inline constexpr std::array<int, 5> kLogWidthColumns = {2, 3, 7, 9, 10};
inline constexpr std::array<int32_t, 5> kLogWidthDefaults = {450, 615, 3875, 555, 615};
inline constexpr std::array<int, 5> kToDoWidthColumns = {2, 3, 6, 9, 10};
inline constexpr std::array<int32_t, 5> kToDoWidthDefaults = {450, 540, 675, 690, 660};

struct MainWindowSettings {
  bool bWarnedAboutPrivacyMode = false;
  bool bEnablePrivacyMode = false;
  bool bWarnedAboutChangingOptionsFromShellExtender = false;
  bool bAutoLoadImages = true;
  RunOptions run;
  bool bDontShowFileMismatchAgain = false;
  int32_t chkPersistRunning = 0;
  std::array<int32_t, 5> logColWidths = kLogWidthDefaults;
  std::array<int32_t, 5> toDoColWidths = kToDoWidthDefaults;
  std::string sActionToDO = "C";
  // 1 (convert) when sActionToDO contains "C", otherwise 4; derived on reading.
  int32_t lConversionMethod = 1;
  int32_t cbSpecialProcessesListIndex = 1;
  int32_t cbCommandLineWindowStateListIndex = 1;
  int32_t cbCommandLineThreadPriorityListIndex = 1;
  // The wait-time text box's text; reading stores the value's integer form.
  std::string txtCommandLineWaitTimeInSeconds = "-1";
  // sSP_Details: key and parameter string per special process, in catalogue order.
  std::vector<std::pair<std::string, std::string>> sSP_Details;
  std::string sImageConversionOptions;
  int32_t cbFileTypeTargetListIndex = 0;
  int32_t cbFileTypeOriginalListIndex = 0;
  int32_t cbDoSubfolders = 0;
  int32_t cbDoSubfoldersSpecialized = 0;
  int32_t cbFileTypeOriginalSpecializedListIndex = 0;

  // The stored parameter string of a special process ("" for an unknown key).
  std::string ProcessDetails(const std::string& key) const;
  void SetProcessDetails(const std::string& key, const std::string& value);
  bool operator==(const MainWindowSettings&) const = default;
};

// Reads the main window's settings. Missing, empty, overlong and wrong-typed values give the
// defaults. `specialProcessDefaults` holds the remembered special-process parameter strings'
// keys ("sSP_Details_" + the process's symbolic name) with their defaults, in catalogue order, as
// the special-process catalogue supplies them (empty: none are read). Writes nothing.
MainWindowSettings ReadMainWindowSettings(const SettingsReader& reader, const ProfilePairs& specialProcessDefaults);

// ReadIniFile of the main window: the settings, and, unless bCommandLineMode is set, the
// history lists created with clearing set to the privacy flag. Applies the file-type mismatch
// choice to the item checks.
MainWindowSettings ReadIniFile(const std::string& iniFile, const ProfilePairs& specialProcessDefaults,
                               HistoryLists* lists);

// The values of section frmMain in the order the save writes them.
ProfilePairs MainSectionValues(const MainWindowSettings& settings);

// SaveIniFile of the main window: nothing at all while bCommandLineMode is set. Otherwise one
// save writes frmMain, the dirty history lists (which are then released) and
// frmTypeMatchNotification. True when written.
bool SaveIniFile(const std::string& iniFile, const MainWindowSettings& settings,
                 HistoryLists* lists);

}  // namespace braxel

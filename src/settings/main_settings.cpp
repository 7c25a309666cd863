// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/main_settings.h"

#include "engine/item_checks.h"
#include "engine/process_state.h"
#include "platform/text.h"

namespace braxel {
namespace {

// Column 3 gives the key "fgLog.ColWidth(3)"; the keys are built the same way for reading and
// writing.
std::string LogWidthKey(int column) { return "fgLog.ColWidth(" + std::to_string(column) + ")"; }
std::string ToDoWidthKey(int column) { return "fgToDo.ColWidth(" + std::to_string(column) + ")"; }

}  // namespace

// A field-by-field copy; RunOptionsOf is its exact mirror, so a new run option needs a line in
// both functions as well as in the read and the write.
void ApplyRunOptions(const RunOptions& options, Session& session) {
  session.bDeleteOriginalFileAfterProcessing = options.bDeleteOriginalFileAfterProcessing;
  session.bTryAutodetectIfFailed = options.bTryAutodetectIfFailed;
  session.bAutoRotateByExif = options.bAutoRotateByExif;
  session.sLogFile = options.sLogFile;
  session.bSkipProcessedFiles = options.bSkipProcessedFiles;
  session.bRetainInputFileTimeStamp = options.bRetainInputFileTimeStamp;
  session.bMoveOriginalFileAfterProcessing = options.bMoveOriginalFileAfterProcessing;
  session.sMoveFileToFolder = options.sMoveFileToFolder;
  session.lWorkerThreads = options.lWorkerThreads;
}

RunOptions RunOptionsOf(const Session& session) {
  RunOptions options;
  options.bDeleteOriginalFileAfterProcessing = session.bDeleteOriginalFileAfterProcessing;
  options.bTryAutodetectIfFailed = session.bTryAutodetectIfFailed;
  options.bAutoRotateByExif = session.bAutoRotateByExif;
  options.sLogFile = session.sLogFile;
  options.bSkipProcessedFiles = session.bSkipProcessedFiles;
  options.bRetainInputFileTimeStamp = session.bRetainInputFileTimeStamp;
  options.bMoveOriginalFileAfterProcessing = session.bMoveOriginalFileAfterProcessing;
  options.sMoveFileToFolder = session.sMoveFileToFolder;
  options.lWorkerThreads = session.lWorkerThreads;
  return options;
}

// Case-insensitive lookup returning the first match; a missing key and an empty stored value both
// give "".
std::string MainWindowSettings::ProcessDetails(const std::string& key) const {
  for (const auto& [k, value] : sSP_Details)
    if (EqualsNoCase(k, key)) return value;
  return "";
}

// Replaces the first case-insensitive match while keeping the key's stored spelling; a new key is
// appended, so the order is that of first appearance.
void MainWindowSettings::SetProcessDetails(const std::string& key,
                                                  const std::string& value) {
  for (auto& [k, stored] : sSP_Details)
    if (EqualsNoCase(k, key)) {
      stored = value;
      return;
    }
  sSP_Details.emplace_back(key, value);
}

MainWindowSettings ReadMainWindowSettings(const SettingsReader& reader,
                                          const ProfilePairs& specialProcessDefaults) {
  // Every fallback below comes from a default-constructed MainWindowSettings, except the few given
  // literally.
  const MainWindowSettings defaults;
  MainWindowSettings s;
  const auto flag = [&](const char* key, bool fallback) {
    // Booleans of this section are read with UpperBoolean, matching the UpperBooleanText used by
    // MainSectionValues.
    return reader.UpperBoolean(kMainSection, key, fallback);
  };
  const auto text = [&](const char* key, const std::string& fallback) {
    return reader.Text(kMainSection, key, fallback);
  };
  // With no minimum given, INT32_MIN leaves the value unbounded below.
  const auto number = [&](const std::string& key, int32_t fallback, int32_t minimum = INT32_MIN) {
    return reader.Integer(kMainSection, key, fallback, minimum);
  };

  s.bWarnedAboutPrivacyMode = flag("bWarnedAboutPrivacyMode", defaults.bWarnedAboutPrivacyMode);
  s.bEnablePrivacyMode = flag("bEnablePrivacyMode", defaults.bEnablePrivacyMode);
  s.bWarnedAboutChangingOptionsFromShellExtender =
      flag("bWarnedAboutChangingOptionsFromShellExtender",
           defaults.bWarnedAboutChangingOptionsFromShellExtender);
  s.bAutoLoadImages = flag("bAutoLoadImages", defaults.bAutoLoadImages);
  const RunOptions& run = defaults.run;
  s.run.bDeleteOriginalFileAfterProcessing =
      flag("bDeleteOriginalFileAfterProcessing", run.bDeleteOriginalFileAfterProcessing);
  s.run.bTryAutodetectIfFailed = flag("bTryAutodetectIfFailed", run.bTryAutodetectIfFailed);
  s.run.bAutoRotateByExif = flag("bAutoRotateByExif", run.bAutoRotateByExif);
  s.run.sLogFile = text("sLogFile", run.sLogFile);
  s.run.bSkipProcessedFiles = flag("bSkipProcessedFiles", run.bSkipProcessedFiles);
  s.run.bRetainInputFileTimeStamp =
      flag("bRetainInputFileTimeStamp", run.bRetainInputFileTimeStamp);
  s.run.bMoveOriginalFileAfterProcessing =
      flag("bMoveOriginalFileAfterProcessing", run.bMoveOriginalFileAfterProcessing);
  s.run.sMoveFileToFolder = text("sMoveFileToFolder", run.sMoveFileToFolder);
  // Limited to 0 through kMaxWorkerThreads; a value outside falls back to the default.
  s.run.lWorkerThreads = reader.Integer(kMainSection, "lWorkerThreads", run.lWorkerThreads, 0, kMaxWorkerThreads);
  // Read from the type-match section with the general truth conversion, matching BooleanText in
  // SaveIniFile.
  s.bDontShowFileMismatchAgain = reader.GeneralBoolean(
      kTypeMatchSection, "bDontShowFileMismatchAgain", defaults.bDontShowFileMismatchAgain);
  // The scheduler's key, read here as a raw integer; MainSectionValues does not write it back.
  s.chkPersistRunning =
      reader.Integer(kSchedulerSection, "chkPersistRunning", defaults.chkPersistRunning);

  // Widths must be at least 0; each column's key and default come from parallel arrays indexed
  // alike.
  for (size_t i = 0; i < kLogWidthColumns.size(); ++i)
    s.logColWidths[i] = number(LogWidthKey(kLogWidthColumns[i]), kLogWidthDefaults[i], 0);
  for (size_t i = 0; i < kToDoWidthColumns.size(); ++i)
    s.toDoColWidths[i] = number(ToDoWidthKey(kToDoWidthColumns[i]), kToDoWidthDefaults[i], 0);

  s.sActionToDO = text("sActionToDO", defaults.sActionToDO);
  // Derived rather than read: any 'C' anywhere in sActionToDO gives 1, otherwise 4; for example
  // "S" gives 4. The stored lConversionMethod is written but replaced here on every read.
  s.lConversionMethod = s.sActionToDO.find('C') != std::string::npos ? 1 : 4;
  // List indexes accept -1, below which the default is used.
  s.cbSpecialProcessesListIndex =
      number("cbSpecialProcesses.ListIndex", defaults.cbSpecialProcessesListIndex, -1);
  s.cbCommandLineWindowStateListIndex =
      number("cbCommandLineWindowState.ListIndex", defaults.cbCommandLineWindowStateListIndex, -1);
  s.cbCommandLineThreadPriorityListIndex = number(
      "cbCommandLineThreadPriority.ListIndex", defaults.cbCommandLineThreadPriorityListIndex, -1);
  // Kept as text but read as an integer with fallback -1, so a missing key becomes "-1".
  s.txtCommandLineWaitTimeInSeconds = std::to_string(number("txtCommandLineWaitTimeInSeconds", -1));

  // Only keys named in specialProcessDefaults are read, in that order; other stored keys of this
  // section are not picked up.
  for (const auto& [key, defaultValue] : specialProcessDefaults)
    s.sSP_Details.emplace_back(key, text(key.c_str(), defaultValue));

  s.sImageConversionOptions = text("sImageConversionOptions", defaults.sImageConversionOptions);
  s.cbFileTypeTargetListIndex =
      number("cbFileTypeTarget.ListIndex", defaults.cbFileTypeTargetListIndex, -1);
  s.cbFileTypeOriginalListIndex =
      number("cbFileTypeOriginal.ListIndex", defaults.cbFileTypeOriginalListIndex, -1);
  // Limited to 0 or 1 with fallback 0.
  s.cbDoSubfolders = reader.Integer(kMainSection, "cbDoSubfolders", 0, 0, 1);
  s.cbDoSubfoldersSpecialized = reader.Integer(kMainSection, "cbDoSubfoldersSpecialized", 0, 0, 1);
  s.cbFileTypeOriginalSpecializedListIndex =
      number("cbFileTypeOriginalSpecialized.ListIndex",
             defaults.cbFileTypeOriginalSpecializedListIndex, -1);
  return s;
}

MainWindowSettings ReadIniFile(const std::string& iniFile,
                               const ProfilePairs& specialProcessDefaults,
                               HistoryLists* lists) {
  // Everything is read from one SettingsReader before any list is created.
  const SettingsReader reader(iniFile);
  MainWindowSettings settings = ReadMainWindowSettings(reader, specialProcessDefaults);
  // The type-mismatch notice state is pushed out as soon as it is read.
  SetTypeMismatchNoticeOff(settings.bDontShowFileMismatchAgain);
  // Lists are created only when a HistoryLists is given and not in a command-line run, with
  // privacy taken from the value just read.
  if (lists && !Process().bCommandLineMode)
    lists->CreateMainLists(iniFile, settings.bEnablePrivacyMode);
  return settings;
}

ProfilePairs MainSectionValues(const MainWindowSettings& s) {
  ProfilePairs v;
  const auto flag = [&](const char* key, bool value) {
    // Written with UpperBooleanText so that ReadMainWindowSettings' UpperBoolean reads it back.
    v.emplace_back(key, UpperBooleanText(value));
  };
  const auto number = [&](const std::string& key, int32_t value) {
    v.emplace_back(key, std::to_string(value));
  };
  flag("bWarnedAboutPrivacyMode", s.bWarnedAboutPrivacyMode);
  flag("bEnablePrivacyMode", s.bEnablePrivacyMode);
  flag("bWarnedAboutChangingOptionsFromShellExtender",
       s.bWarnedAboutChangingOptionsFromShellExtender);
  flag("bAutoLoadImages", s.bAutoLoadImages);
  flag("bTryAutodetectIfFailed", s.run.bTryAutodetectIfFailed);
  flag("bAutoRotateByExif", s.run.bAutoRotateByExif);
  flag("bDeleteOriginalFileAfterProcessing", s.run.bDeleteOriginalFileAfterProcessing);
  v.emplace_back("sLogFile", s.run.sLogFile);
  flag("bSkipProcessedFiles", s.run.bSkipProcessedFiles);
  flag("bRetainInputFileTimeStamp", s.run.bRetainInputFileTimeStamp);
  flag("bMoveOriginalFileAfterProcessing", s.run.bMoveOriginalFileAfterProcessing);
  v.emplace_back("sMoveFileToFolder", s.run.sMoveFileToFolder);
  number("lWorkerThreads", s.run.lWorkerThreads);
  v.emplace_back("sImageConversionOptions", s.sImageConversionOptions);
  for (size_t i = 0; i < kLogWidthColumns.size(); ++i)
    number(LogWidthKey(kLogWidthColumns[i]), s.logColWidths[i]);
  for (size_t i = 0; i < kToDoWidthColumns.size(); ++i)
    number(ToDoWidthKey(kToDoWidthColumns[i]), s.toDoColWidths[i]);
  // Special-process details are written in their stored order, each under the key spelling first
  // seen.
  for (const auto& [key, value] : s.sSP_Details) v.emplace_back(key, value);
  number("cbFileTypeOriginal.ListIndex", s.cbFileTypeOriginalListIndex);
  number("cbFileTypeTarget.ListIndex", s.cbFileTypeTargetListIndex);
  number("cbFileTypeOriginalSpecialized.ListIndex", s.cbFileTypeOriginalSpecializedListIndex);
  number("cbSpecialProcesses.ListIndex", s.cbSpecialProcessesListIndex);
  number("cbCommandLineWindowState.ListIndex", s.cbCommandLineWindowStateListIndex);
  number("cbCommandLineThreadPriority.ListIndex", s.cbCommandLineThreadPriorityListIndex);
  v.emplace_back("txtCommandLineWaitTimeInSeconds", s.txtCommandLineWaitTimeInSeconds);
  number("cbDoSubfolders", s.cbDoSubfolders);
  number("cbDoSubfoldersSpecialized", s.cbDoSubfoldersSpecialized);
  // Written for the file's readers, though ReadMainWindowSettings recomputes it from sActionToDO.
  number("lConversionMethod", s.lConversionMethod);
  v.emplace_back("sActionToDO", s.sActionToDO);
  return v;
}

bool SaveIniFile(const std::string& iniFile, const MainWindowSettings& settings,
                 HistoryLists* lists) {
  // Writes nothing and reports false in a command-line run or when no file name is given.
  if (Process().bCommandLineMode || iniFile.empty()) return false;
  std::vector<ProfileSectionValues> sections;
  // The main section goes first, then the list sections, then the type-match section.
  sections.push_back({kMainSection, MainSectionValues(settings)});
  if (lists)
    for (ProfileSectionValues& list : lists->MainSectionsToWrite())
      sections.push_back(std::move(list));
  sections.push_back(
      {kTypeMatchSection,
       {{"bDontShowFileMismatchAgain", BooleanText(settings.bDontShowFileMismatchAgain)}}});
  // All sections are written in one call.
  const bool written = WriteProfileSections(iniFile, sections);
  // The lists are released whether or not the write succeeded.
  if (lists) lists->ReleaseMainLists();
  return written;
}

}  // namespace braxel

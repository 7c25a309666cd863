// SPDX-License-Identifier: GPL-3.0-or-later
// The program's history lists and privacy mode, without any window: which lists exist, their
// sizes and combo boxes, recording a composed item (UpdateMRUs), and switching privacy mode.
//
// Privacy mode keeps every recorded path off the disk: while it is on every list, the
// scheduler's included, is emptied in memory and neither read from nor written to the settings
// file, so the stored entries stay untouched and come back exactly when it is switched off.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "settings/mru.h"

namespace braxel {

enum class HistoryId {
  mruSource,
  mruTarget,
  mruSourceSpecialized,
  mruTargetSpecialized,
  mruCommandLine,
  mruCommandLineArguments,
  mruFileOpen,
  mruScheduleSource,
};
inline constexpr size_t kHistoryListCount = 8;

struct HistoryListDescriptor {
  HistoryId id;
  const char* name;  // the section and key prefix
  int32_t maxItems;
  const char* control;  // the combo box (or menu array) that shows it
};
const HistoryListDescriptor& HistoryDescriptor(HistoryId id);

class HistoryLists {
 public:
  // The main window's seven lists, read from `iniFile` unless `privacy` is on, in the order the
  // window's settings reading creates them. Not called in a command-line run.
  void CreateMainLists(const std::string& iniFile, bool privacy);
  // SetUpScheduler: a fresh mruScheduleSource (10 entries, no defaults) under the current
  // privacy state.
  clsMRU& CreateScheduleList(const std::string& iniFile);

  clsMRU& operator[](HistoryId id) { return lists_[static_cast<size_t>(id)]; }
  const clsMRU& operator[](HistoryId id) const { return lists_[static_cast<size_t>(id)]; }
  bool privacy() const { return privacy_; }

  // The list part of SetEnablePrivacyMode. Enabling empties every list in memory and sets its
  // clearing flag; disabling reads every list anew from the file with the flag cleared.
  void SetEnablePrivacyMode(bool enable);

  // UpdateMRUs of the main window when an item is added or updated: for action "C" the input
  // and output texts go to mruSource and mruTarget; for "S" to the special-process lists and
  // the launch command and arguments to mruCommandLine and mruCommandLineArguments.
  struct ItemTexts {
    std::string cbOriginalFile, cbTargetFile;
    std::string cbOriginalFileSpecialized, cbTargetFileSpecialized;
    std::string cbCommandLine, cbCommandLineArguments;
  };
  void UpdateMRUs(const std::string& sActionToDO, const ItemTexts& texts);

  // The sections the main window's save writes for its lists, in the order it shuts them
  // down (dirty lists only, none in privacy mode), and the release of those lists afterwards.
  std::vector<ProfileSectionValues> MainSectionsToWrite() const;
  void ReleaseMainLists();

 private:
  std::array<clsMRU, kHistoryListCount> lists_;
  std::string iniFile_;
  bool privacy_ = false;
};

}  // namespace braxel

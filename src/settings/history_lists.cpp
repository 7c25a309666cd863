// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/history_lists.h"

namespace braxel {
namespace {

// Indexed by the numeric value of HistoryId, so entries must stay in enum order; maxItems is each
// list's capacity, 10 for the scheduler's list and 5 or 6 for the others.
constexpr HistoryListDescriptor kDescriptors[kHistoryListCount] = {
    {HistoryId::mruSource, "mruSource", 6, "cbOriginalFile"},
    {HistoryId::mruTarget, "mruTarget", 6, "cbTargetFile"},
    {HistoryId::mruSourceSpecialized, "mruSourceSpecialized", 6, "cbOriginalFileSpecialized"},
    {HistoryId::mruTargetSpecialized, "mruTargetSpecialized", 6, "cbTargetFileSpecialized"},
    {HistoryId::mruCommandLine, "mruCommandLine", 5, "cbCommandLine"},
    {HistoryId::mruCommandLineArguments, "mruCommandLineArguments", 5, "cbCommandLineArguments"},
    {HistoryId::mruFileOpen, "mruFileOpen", 5, "mnuMRU"},
    {HistoryId::mruScheduleSource, "mruScheduleSource", 10, "cbScheduledJobFile"},
};

// The order in which the window's settings reading creates its lists.
constexpr HistoryId kMainCreateOrder[] = {
    HistoryId::mruSourceSpecialized, HistoryId::mruTargetSpecialized,    HistoryId::mruSource,
    HistoryId::mruCommandLine,       HistoryId::mruCommandLineArguments, HistoryId::mruTarget,
    HistoryId::mruFileOpen};
// The order in which the window's save shuts them down.
constexpr HistoryId kMainSaveOrder[] = {HistoryId::mruSource,
                                        HistoryId::mruTarget,
                                        HistoryId::mruSourceSpecialized,
                                        HistoryId::mruTargetSpecialized,
                                        HistoryId::mruCommandLine,
                                        HistoryId::mruCommandLineArguments,
                                        HistoryId::mruFileOpen};

}  // namespace

// Depends on kDescriptors following the enum order.
const HistoryListDescriptor& HistoryDescriptor(HistoryId id) { return kDescriptors[static_cast<size_t>(id)]; }

// Remembers the file and the privacy state for a later CreateScheduleList.
void HistoryLists::CreateMainLists(const std::string& iniFile, bool privacy) {
  iniFile_ = iniFile;
  privacy_ = privacy;
  // Only the seven main lists are replaced; mruScheduleSource is left as it was.
  for (const HistoryId id : kMainCreateOrder) {
    clsMRU& list = (*this)[id];
    // A fresh clsMRU gets its clearing flag before Setup is given the file and section name.
    list = clsMRU();
    list.mbClearHistory(privacy);
    list.Setup(HistoryDescriptor(id).maxItems, iniFile, HistoryDescriptor(id).name);
  }
}

clsMRU& HistoryLists::CreateScheduleList(const std::string& iniFile) {
  // A file stored by an earlier CreateMainLists is kept; this file fills iniFile_ only when none
  // was stored.
  if (iniFile_.empty()) iniFile_ = iniFile;
  clsMRU& list = (*this)[HistoryId::mruScheduleSource];
  list = clsMRU();
  // Uses the privacy state stored by CreateMainLists or SetEnablePrivacyMode, false if neither has
  // run.
  list.mbClearHistory(privacy_);
  list.Setup(HistoryDescriptor(HistoryId::mruScheduleSource).maxItems, iniFile,
             HistoryDescriptor(HistoryId::mruScheduleSource).name);
  return list;
}

void HistoryLists::SetEnablePrivacyMode(bool enable) {
  privacy_ = enable;
  // Walks all eight descriptors, the scheduler's list included.
  for (const HistoryListDescriptor& descriptor : kDescriptors) {
    clsMRU& list = (*this)[descriptor.id];
    // A list that was never created (the scheduler's before its window loads) stays so.
    if (!list.Exists()) {
      // Only the flag is recorded; the list is not set up.
      list.mbClearHistory(enable);
      continue;
    }
    if (enable) {
      // Emptied in memory, so nothing recorded before shows while privacy mode is on; the
      // clearing flag keeps the stored entries untouched.
      list.ClearAllItemsInList();
    } else {
      // The list is rebuilt from the file it was saving to and set up again, so its contents come
      // back from the stored section.
      const std::string file = list.sSaveToFile();
      list = clsMRU();
      list.Setup(descriptor.maxItems, file, descriptor.name);
    }
    // Set last, after emptying or rebuilding, so the flag always ends up equal to `enable`.
    list.mbClearHistory(enable);
  }
}

void HistoryLists::UpdateMRUs(const std::string& sActionToDO, const ItemTexts& texts) {
  // Only the first character counts, and case-sensitively; an action starting with anything else,
  // or empty, records nothing.
  if (sActionToDO.starts_with("C")) {
    (*this)[HistoryId::mruSource].AddUniqueItemToCollection(texts.cbOriginalFile);
    (*this)[HistoryId::mruTarget].AddUniqueItemToCollection(texts.cbTargetFile);
  } else if (sActionToDO.starts_with("S")) {
    (*this)[HistoryId::mruSourceSpecialized].AddUniqueItemToCollection(
        texts.cbOriginalFileSpecialized);
    (*this)[HistoryId::mruTargetSpecialized].AddUniqueItemToCollection(
        texts.cbTargetFileSpecialized);
    (*this)[HistoryId::mruCommandLine].AddUniqueItemToCollection(texts.cbCommandLine);
    (*this)[HistoryId::mruCommandLineArguments].AddUniqueItemToCollection(
        texts.cbCommandLineArguments);
  }
}

// Lists whose SectionToWrite gives nothing are skipped; mruScheduleSource is not in kMainSaveOrder
// and is never written here.
std::vector<ProfileSectionValues> HistoryLists::MainSectionsToWrite() const {
  std::vector<ProfileSectionValues> sections;
  for (const HistoryId id : kMainSaveOrder)
    if (auto section = (*this)[id].SectionToWrite()) sections.push_back(std::move(*section));
  return sections;
}

void HistoryLists::ReleaseMainLists() {
  // Releases the seven main lists in save order; the scheduler's list is not touched.
  for (const HistoryId id : kMainSaveOrder) (*this)[id].Release();
}

}  // namespace braxel

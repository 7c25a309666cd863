// SPDX-License-Identifier: GPL-3.0-or-later
// History lists (clsMRU): bounded, duplicate-free, newest-last collections of texts kept in their
// own section of the settings file, and the list data the windows show from them.
//
// Storage: section <name> holds <name>1 ... <name>n, oldest first, then <name>(n+1) = "MRU_DONE".
// Keys beyond the marker may remain from an earlier, longer list and are ignored. Entries compare
// without regard to letter case (ToUpperForComparison); adding a text that matches an entry
// replaces it, keeps the new spelling and makes it the newest. With mbClearHistory set a list
// never reads or writes the file (privacy mode).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/profile.h"
#include "settings/settings_values.h"

namespace braxel {

inline constexpr char kMruDone[] = "MRU_DONE";
// The value a read returns for a missing key: reading stops there.
inline constexpr char kMruMissing[] = "+-!#";
// Passed as sDefaultArray when a list has no default entries.
inline constexpr char kMruNoDefaults[] = "-1";

class clsMRU {
 public:
  // Privacy: set before Setup; while true the list neither reads nor writes the file.
  void mbClearHistory(bool clear) { clearHistory_ = clear; }
  bool mbClearHistory() const { return clearHistory_; }

  // Creates an empty collection, stores the arguments, reads the list from the file; when
  // sDefaultArray is not "-1" and the list is still empty, adds its ","-separated parts; then
  // clears the dirty flag.
  void Setup(int32_t lMaxItems, const std::string& sSaveToFile,
             const std::string& sDescriptionOfCollection,
             const std::string& sDefaultArray = kMruNoDefaults);
  // Adds `vNewValue` as the newest entry; an entry equal to it ignoring letter case is removed
  // first, and the oldest entry goes when the list is full. Empty texts, texts holding a line
  // end (they cannot be stored) and calls before Setup change nothing.
  void AddUniqueItemToCollection(const std::string& vNewValue);
  // Writes entries 1..n and the marker under n+1, in one save of the list's section, when the
  // list exists, is dirty and mbClearHistory is clear. The dirty flag stays set. True when
  // nothing needed writing or the write succeeded.
  bool WriteCollectionToIniFile();
  // Reads the stored list (nothing with mbClearHistory set): keys 1..lMaxItems up to the first
  // missing key or "MRU_DONE"; empty values and values longer than kMaxSettingLength are
  // skipped. Duplicates and the maximum are applied as when adding, oldest first.
  void ReadIniFileIntoCollection();
  // Removes every entry and sets the dirty flag.
  void ClearAllItemsInList();
  // WriteCollectionToIniFile, then releases the collection.
  bool ShutDown();

  int32_t Count() const { return exists_ ? static_cast<int32_t>(entries_.size()) : 0; }
  // The entries, oldest first (index 0 here is the list's item 1).
  const std::vector<std::string>& clnMRU() const { return entries_; }
  // True when an entry equals sValue exactly, or after upper-casing both.
  bool bItemExistsInMRU(const std::string& sValue, bool bCaseSensitive) const;

  bool Exists() const { return exists_; }
  bool Dirty() const { return dirty_; }
  int32_t lMaxItems() const { return maxItems_; }
  const std::string& sDescriptionOfCollection() const { return description_; }
  const std::string& sSaveToFile() const { return saveToFile_; }
  // The values WriteCollectionToIniFile would write; nullopt when it would write nothing. Lets a
  // caller save several sections in one save.
  std::optional<ProfileSectionValues> SectionToWrite() const;
  // Releases the collection: the end of ShutDown, for a caller that wrote SectionToWrite in a
  // save of its own.
  void Release();

 private:
  std::vector<std::string> entries_;
  int32_t maxItems_ = 0;
  std::string saveToFile_;
  std::string description_;
  bool clearHistory_ = false;
  bool dirty_ = false;
  bool exists_ = false;
};

// What FillComboFromMRU puts into a combo box: the entries newest first, the newest selected
// (-1 when the list is empty). The window sets bIgnoreGuiEvents while it fills the box.
struct MruComboContents {
  std::vector<std::string> items;
  int selected = -1;
};
MruComboContents ComboFromMRU(const clsMRU& list);

// What FillMenuFromMRU creates: items 1..n of the menu array mnuMRU, item i holding the i-th
// newest entry with the caption "&" + i + " " + entry and the tag "TranslateFalse".
struct MruMenuItem {
  int index = 0;
  std::string caption;
  std::string entry;
  std::string tag;
};
std::vector<MruMenuItem> MenuFromMRU(const clsMRU& list);

// The i-th newest entry (1 = newest), as mnuMRU_Click takes it; nullopt outside the list.
std::optional<std::string> NewestEntry(const clsMRU& list, int i);

}  // namespace braxel

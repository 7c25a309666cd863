// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/mru.h"

#include <algorithm>

#include "platform/text.h"

namespace braxel {

// Entries are cleared and exists_ is set before the read, because ReadIniFileIntoCollection
// returns early and AddUniqueItemToCollection ignores calls while exists_ is false. Defaults apply
// only when nothing was stored. With "a,b", "a" is added first, so "b" ends up newest. dirty_ is
// cleared last because the read and the adds set it, so a freshly set-up list writes nothing until
// it changes.
void clsMRU::Setup(int32_t lMaxItems, const std::string& sSaveToFile,
                   const std::string& sDescriptionOfCollection, const std::string& sDefaultArray) {
  entries_.clear();
  exists_ = true;
  maxItems_ = lMaxItems;
  saveToFile_ = sSaveToFile;
  description_ = sDescriptionOfCollection;
  ReadIniFileIntoCollection();
  if (sDefaultArray != kMruNoDefaults && entries_.empty())
    for (const std::string& part : Split(sDefaultArray, ',')) AddUniqueItemToCollection(part);
  dirty_ = false;
}

void clsMRU::AddUniqueItemToCollection(const std::string& vNewValue) {
  // A maximum of zero or less makes every add a no-op.
  if (vNewValue.empty() || !exists_ || maxItems_ <= 0) return;
  if (vNewValue.find_first_of("\r\n") != std::string::npos) return;
  dirty_ = true;
  const std::string key = ToUpperForComparison(vNewValue);
  // Example: entries [Foo, bar] with maximum 2, adding "FOO": Foo is removed, leaving [bar]. The
  // size 1 is below 2, so nothing more goes, and the result is [bar, FOO].
  std::erase_if(entries_,
                [&](const std::string& entry) { return ToUpperForComparison(entry) == key; });
  while (static_cast<int32_t>(entries_.size()) >= maxItems_) entries_.erase(entries_.begin());
  entries_.push_back(vNewValue);
}

std::optional<ProfileSectionValues> clsMRU::SectionToWrite() const {
  if (clearHistory_ || !exists_ || !dirty_ || description_.empty()) return std::nullopt;
  ProfileSectionValues section{description_, {}};
  for (size_t i = 0; i < entries_.size(); ++i)
    section.values.emplace_back(description_ + std::to_string(i + 1), entries_[i]);
  // The marker makes a reader stop here. Example: two entries give keys <name>1 and <name>2, then
  // <name>3 = "MRU_DONE".
  section.values.emplace_back(description_ + std::to_string(entries_.size() + 1), kMruDone);
  return section;
}

bool clsMRU::WriteCollectionToIniFile() {
  const auto section = SectionToWrite();
  // Having nothing to write counts as success.
  if (!section) return true;
  return WriteProfileSections(saveToFile_, std::span(&*section, 1));
}

void clsMRU::ReadIniFileIntoCollection() {
  if (clearHistory_ || !exists_) return;
  ClearAllItemsInList();
  const ProfileDocument document = ProfileDocument::Load(saveToFile_);
  std::vector<std::string> stored;
  // A missing key or the marker ends the read, while empty and overlong values are only skipped
  // and reading goes on.
  for (int32_t i = 1; i <= maxItems_; ++i) {
    const auto value = document.Value(description_, description_ + std::to_string(i));
    if (!value || *value == kMruMissing || *value == kMruDone) break;
    if (value->empty() || value->size() > kMaxSettingLength) continue;
    stored.push_back(*value);
  }
  // Adding oldest first leaves the last stored value newest. A later case-insensitive duplicate
  // replaces an earlier one.
  for (const std::string& value : stored) AddUniqueItemToCollection(value);
}

void clsMRU::ClearAllItemsInList() {
  entries_.clear();
  dirty_ = true;
}

bool clsMRU::ShutDown() {
  // The collection is released even when the write fails.
  const bool written = WriteCollectionToIniFile();
  Release();
  return written;
}

void clsMRU::Release() {
  entries_.clear();
  // With exists_ false, adds and writes do nothing and Count gives 0 until Setup runs again.
  exists_ = false;
}

bool clsMRU::bItemExistsInMRU(const std::string& sValue, bool bCaseSensitive) const {
  if (bCaseSensitive) return std::find(entries_.begin(), entries_.end(), sValue) != entries_.end();
  const std::string key = ToUpperForComparison(sValue);
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const std::string& entry) { return ToUpperForComparison(entry) == key; });
}

MruComboContents ComboFromMRU(const clsMRU& list) {
  MruComboContents contents;
  // Reversed so the newest comes first, and selected 0 is the newest.
  contents.items.assign(list.clnMRU().rbegin(), list.clnMRU().rend());
  if (!contents.items.empty()) contents.selected = 0;
  return contents;
}

std::vector<MruMenuItem> MenuFromMRU(const clsMRU& list) {
  std::vector<MruMenuItem> items;
  int index = 0;
  for (auto entry = list.clnMRU().rbegin(); entry != list.clnMRU().rend(); ++entry) {
    ++index;
    items.push_back({index, "&" + std::to_string(index) + " " + *entry, *entry, "TranslateFalse"});
  }
  return items;
}

std::optional<std::string> NewestEntry(const clsMRU& list, int i) {
  const auto& entries = list.clnMRU();
  if (i < 1 || i > static_cast<int>(entries.size())) return std::nullopt;
  // Example: with three entries and i = 1, this is entries[2], the newest.
  return entries[entries.size() - static_cast<size_t>(i)];
}

}  // namespace braxel

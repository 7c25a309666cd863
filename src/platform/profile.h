// SPDX-License-Identifier: GPL-3.0-or-later
// Profile (INI) files with the semantics the settings rely on: section and key names compare
// without regard to letter case; a missing file, section or key gives the default; a read
// with a buffer of N characters keeps at most N-1; a write replaces the value in place and
// keeps every other line, comment and the order, appending a new key at the end of its
// section and a new section at the end of the file. Writes go through a temporary file that
// replaces the original, under a lock on the folder, so concurrent writers lose nothing and no
// reader ever sees a half-written file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace braxel {

inline constexpr size_t kDefaultProfileBuffer = 256;

std::string GetProfileString(const std::string& file, std::string_view section, std::string_view key,
                             std::string_view defaultValue, size_t bufferSize = kDefaultProfileBuffer);
// The leading decimal number of the value (optional sign); the default when the key is
// missing; 0 when the value does not start with a number.
int32_t GetProfileInt(const std::string& file, std::string_view section, std::string_view key,
                      int32_t defaultValue);
// Creates the file when missing (its folder must exist). False when it cannot be written.
bool WriteProfileString(const std::string& file, std::string_view section, std::string_view key,
                        std::string_view value);
// Removes a key; true when the file no longer holds it.
bool DeleteProfileKey(const std::string& file, std::string_view section, std::string_view key);
// The key/value pairs of a section in file order.
std::vector<std::pair<std::string, std::string>> GetProfileSection(const std::string& file,
                                                                   std::string_view section);

using ProfilePairs = std::vector<std::pair<std::string, std::string>>;

// A profile file read into memory once, so many values are looked up with one read. Values
// come back as a read returns them (blanks around removed, one pair of matching quotes
// removed), uncut.
class ProfileDocument {
 public:
  // A missing or unreadable file gives an empty document.
  static ProfileDocument Load(const std::string& file);
  static ProfileDocument FromText(std::string_view text);

  std::optional<std::string> Value(std::string_view section, std::string_view key) const;
  ProfilePairs Section(std::string_view section) const;
  // Replaces the value in place, or appends the key at the end of its section (a new section
  // at the end of the document). A value that a read would change (blanks at either end, or
  // one pair of matching quotes around it) is stored in quotes, so Value gives it back as set.
  void Set(std::string_view section, std::string_view key, std::string_view value);
  // The document as file content, one LF after every line.
  std::string Text() const;

 private:
  std::vector<std::string> lines_;
};

// The values one save writes into one section, in the order new keys are appended.
struct ProfileSectionValues {
  std::string section;
  ProfilePairs values;
};

// One save of whole sections: under the folder lock the file is read afresh, every value is
// set as ProfileDocument::Set does, and the result replaces the file through one temporary file
// and one rename; everything else in the file is kept. Nothing is written when the content
// would not change. A value holding a line end cannot be stored as one line: it is skipped and
// its key keeps the old value. False when a value was skipped or the file could not be written
// (the file is then unchanged).
bool WriteProfileSections(const std::string& file, std::span<const ProfileSectionValues> sections);

}  // namespace braxel

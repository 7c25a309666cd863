// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/profile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <optional>

#include "platform/files.h"
#include "platform/path.h"
#include "platform/text.h"

namespace braxel {
namespace {

// "[name]" -> name; nullopt for other lines.
std::optional<std::string> SectionName(const std::string& line) {
  // Anything after the first ']' is ignored, so "[ Main ] ; note" gives "Main". "[]" gives an
  // empty name.
  const std::string t = Trim(line);
  if (t.size() < 2 || t.front() != '[') return std::nullopt;
  const size_t close = t.find(']');
  if (close == std::string::npos) return std::nullopt;
  return Trim(t.substr(1, close - 1));
}

struct KeyLine {
  std::string key;
  std::string value;
};

std::optional<KeyLine> ParseKeyLine(const std::string& line) {
  const size_t eq = line.find('=');
  if (eq == std::string::npos) return std::nullopt;
  // The line is split at the first '=', so values may hold '='. For example, "a = b=c" gives key
  // "a" and value "b=c".
  KeyLine kv{Trim(line.substr(0, eq)), Trim(line.substr(eq + 1))};
  // A value in one pair of matching quotes is read without them.
  if (kv.value.size() >= 2 && (kv.value.front() == '"' || kv.value.front() == '\'') &&
      kv.value.back() == kv.value.front())
    kv.value = kv.value.substr(1, kv.value.size() - 2);
  return kv;
}

std::vector<std::string> ReadLines(const std::string& file) {
  auto content = ReadFileText(file);
  // A missing or unreadable file gives no lines, the same as an empty file.
  if (!content) return {};
  return SplitTextLines(*content);
}

// Line range [begin, end) of a section's body; begin == npos when the section is missing.
struct SectionSpan {
  // The index of the section's own header line, or npos while no header has matched; the body
  // starts on the next line.
  size_t header = std::string::npos;
  // One past the last body line: the next header of any name, or the line count.
  size_t end = 0;
};

// The first header matching without regard to case wins, so a later duplicate section is never
// read or changed. For lines "[A]", "x=1", "[B]" and section "a", header is 0 and end is 2.
SectionSpan FindSection(const std::vector<std::string>& lines, std::string_view section) {
  SectionSpan span;
  for (size_t i = 0; i < lines.size(); ++i) {
    const auto name = SectionName(lines[i]);
    if (!name) continue;
    if (span.header != std::string::npos) {
      span.end = i;
      return span;
    }
    if (EqualsNoCase(*name, section)) span.header = i;
  }
  span.end = lines.size();
  return span;
}

std::optional<std::string> FindValue(const std::vector<std::string>& lines, std::string_view section,
                                     std::string_view key) {
  const SectionSpan span = FindSection(lines, section);
  if (span.header == std::string::npos) return std::nullopt;
  // The first matching key line in the body wins.
  for (size_t i = span.header + 1; i < span.end; ++i) {
    const auto kv = ParseKeyLine(lines[i]);
    if (kv && EqualsNoCase(kv->key, key)) return kv->value;
  }
  return std::nullopt;
}

// The text a value is stored as, so that a read gives it back unchanged: a value that a read
// would change (blanks at either end, or one pair of matching quotes around it) is put in quotes.
std::string StoredForm(std::string_view value) {
  // An empty value is stored as nothing after '=', which reads back as "".
  if (value.empty()) return "";
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  // " a" is stored as "\" a\"". 'x' is stored as "\"'x'\"", and the read strips the outer double
  // quotes to give 'x' back.
  const bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
  if (blank(value.front()) || blank(value.back()) || quoted) return "\"" + std::string(value) + "\"";
  return std::string(value);
}

// Keeps at most `characters` UTF-8 characters.
std::string CutToCharacters(const std::string& text, size_t characters) {
  // Only lead bytes (not 10xxxxxx) are counted, and the cut falls before a lead byte, so no
  // character is split. Cutting "héllo" to 2 gives "hé", 3 bytes.
  size_t count = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (count == characters) return text.substr(0, i);
    ++count;
  }
  return text;
}

// Serialises read-modify-write cycles on files of one folder across processes.
class FolderLock {
 public:
  // The folder is locked, not the file, because each write replaces the file by rename, so a lock
  // on the old file would not cover the new one. flock waits for other holders. When the folder
  // cannot be opened, the work goes on unlocked.
  explicit FolderLock(const std::string& file) {
    std::string folder = ParentFolder(file);
    if (folder.empty()) folder = IsAbsolutePath(file) ? "/" : ".";
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~FolderLock() {
    // Closing the descriptor releases the flock.
    if (fd_ >= 0) ::close(fd_);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_ = -1;
};

bool WriteLines(const std::string& file, const std::vector<std::string>& lines) {
  std::string content;
  // Every line, including the last, ends in LF, as in Text.
  for (const std::string& line : lines) content.append(line).push_back('\n');
  return WriteFileAtomic(file, content).ok();
}

}  // namespace

ProfileDocument ProfileDocument::Load(const std::string& file) {
  ProfileDocument document;
  // An empty name gives an empty document without touching the file system.
  if (!file.empty()) document.lines_ = ReadLines(file);
  return document;
}

ProfileDocument ProfileDocument::FromText(std::string_view text) {
  ProfileDocument document;
  document.lines_ = SplitTextLines(text);
  return document;
}

std::optional<std::string> ProfileDocument::Value(std::string_view section, std::string_view key) const {
  return FindValue(lines_, section, key);
}

ProfilePairs ProfileDocument::Section(std::string_view section) const {
  ProfilePairs pairs;
  const SectionSpan span = FindSection(lines_, section);
  if (span.header == std::string::npos) return pairs;
  for (size_t i = span.header + 1; i < span.end; ++i)
    if (const auto kv = ParseKeyLine(lines_[i])) pairs.emplace_back(kv->key, kv->value);
  return pairs;
}

void ProfileDocument::Set(std::string_view section, std::string_view key, std::string_view rawValue) {
  const SectionSpan span = FindSection(lines_, section);
  const std::string value = StoredForm(rawValue);
  const std::string newLine = std::string(key) + "=" + value;
  // A missing section is appended at the end of the document with its one key.
  if (span.header == std::string::npos) {
    lines_.push_back("[" + std::string(section) + "]");
    lines_.push_back(newLine);
    return;
  }
  size_t lastKey = span.header;
  for (size_t i = span.header + 1; i < span.end; ++i) {
    const auto kv = ParseKeyLine(lines_[i]);
    if (!kv) continue;
    if (EqualsNoCase(kv->key, key)) {
      // Keep the key as the file spells it; replace only its value.
      lines_[i] = lines_[i].substr(0, lines_[i].find('=')) + "=" + value;
      return;
    }
    lastKey = i;
  }
  // The key goes right after the section's last key line, or right after the header when there is
  // none. Blank and comment lines that end the section stay below it.
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(lastKey + 1), newLine);
}

std::string ProfileDocument::Text() const {
  std::string content;
  for (const std::string& line : lines_) content.append(line).push_back('\n');
  return content;
}

bool WriteProfileSections(const std::string& file, std::span<const ProfileSectionValues> sections) {
  if (file.empty()) return false;
  FolderLock lock(file);
  // Reading under the lock means changes by another writer since this process last read the file
  // are kept.
  auto before = ReadFileText(file);
  // A file that exists but cannot be read is left alone rather than replaced by these sections.
  if (!before && PathEntryExists(file)) return false;
  ProfileDocument document = ProfileDocument::FromText(before ? std::string_view(before.value()) : std::string_view());
  bool allStored = true;
  for (const ProfileSectionValues& values : sections) {
    // A blank section name is skipped without clearing allStored.
    if (Trim(values.section).empty()) continue;
    for (const auto& [key, value] : values.values) {
      // A blank key or a multi-line value clears allStored, but the remaining values are still
      // set.
      if (Trim(key).empty() || value.find_first_of("\r\n") != std::string::npos) {
        allStored = false;
        continue;
      }
      document.Set(values.section, key, value);
    }
  }
  const std::string content = document.Text();
  if (before && before.value() == content) return allStored;
  return WriteFileAtomic(file, content).ok() && allStored;
}

std::string GetProfileString(const std::string& file, std::string_view section, std::string_view key,
                             std::string_view defaultValue, size_t bufferSize) {
  const auto value = file.empty() ? std::nullopt : FindValue(ReadLines(file), section, key);
  const std::string result = value ? *value : std::string(defaultValue);
  // A buffer of N keeps N-1 characters, so 4 and "abcdef" give "abc"; a buffer of 0 gives "".
  return bufferSize == 0 ? std::string() : CutToCharacters(result, bufferSize - 1);
}

int32_t GetProfileInt(const std::string& file, std::string_view section, std::string_view key,
                      int32_t defaultValue) {
  const auto value = file.empty() ? std::nullopt : FindValue(ReadLines(file), section, key);
  if (!value) return defaultValue;
  size_t i = 0;
  bool negative = false;
  // Only a sign and then digits are read: "42px" gives 42, "-7" gives -7, and "x" gives 0.
  if (i < value->size() && ((*value)[i] == '-' || (*value)[i] == '+')) negative = (*value)[i++] == '-';
  int64_t number = 0;
  // Digits are taken only while the number is below 2^32, so very long digit runs stop early.
  while (i < value->size() && (*value)[i] >= '0' && (*value)[i] <= '9' && number < (1ll << 32))
    number = number * 10 + ((*value)[i++] - '0');
  return static_cast<int32_t>(negative ? -number : number);
}

bool WriteProfileString(const std::string& file, std::string_view section, std::string_view key,
                        std::string_view value) {
  // Checked here because WriteProfileSections skips a blank section name and still returns true.
  if (file.empty() || Trim(section).empty() || Trim(key).empty()) return false;
  const ProfileSectionValues values{std::string(section), {{std::string(key), std::string(value)}}};
  return WriteProfileSections(file, std::span(&values, 1));
}

bool DeleteProfileKey(const std::string& file, std::string_view section, std::string_view key) {
  if (file.empty()) return false;
  FolderLock lock(file);
  std::vector<std::string> lines = ReadLines(file);
  const SectionSpan span = FindSection(lines, section);
  // A missing section or key needs no write and counts as success. Only the first matching line is
  // removed.
  if (span.header == std::string::npos) return true;
  for (size_t i = span.header + 1; i < span.end; ++i) {
    const auto kv = ParseKeyLine(lines[i]);
    if (kv && EqualsNoCase(kv->key, key)) {
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
      return WriteLines(file, lines);
    }
  }
  return true;
}

std::vector<std::pair<std::string, std::string>> GetProfileSection(const std::string& file,
                                                                   std::string_view section) {
  if (file.empty()) return {};
  return ProfileDocument::Load(file).Section(section);
}

}  // namespace braxel

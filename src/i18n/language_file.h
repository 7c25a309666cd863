// SPDX-License-Identifier: GPL-3.0-or-later
// Language files: one plain-text file per language, one entry per line.
//
//   "English text","Translation"   a translation (split at the first ","; a second "," ends it)
//   "English text"                 an entry without translation: the text translates to itself
//   "!...                          a comment
//   "****...                       the end of the table: nothing after it is read
//   empty or blank lines are ignored, and so are lines that do not start with a double quote.
//
// The first entry of an English text wins. A file is ANSI text (UTF-8, or Windows-1252 where a
// line is not UTF-8), UTF-8 after a byte-order mark, or UTF-16 in either byte order (with or
// without a byte-order mark); its first line must start with a double quote.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace braxel {

// Larger files are not read (a language file of the whole program is a few hundred KiB).
inline constexpr size_t kMaxLanguageFileSize = 16u << 20;

// The encoding of a language file (kLanguageFile* of engine/translate.h); 99 when the file
// cannot be read, is too large, or its first line does not start with a double quote.
int16_t DetectLanguageFileFormat(const std::string& path);
// The same for file content already read.
int16_t DetectLanguageFileContentFormat(std::string_view content);

// One entry of a language file. `translated` tells a line with a translation from one that
// only names the text.
struct LanguageEntry {
  std::string english;
  std::string translation;
  bool translated = false;
};
// One line of a language file; nullopt for a line that holds no entry.
std::optional<LanguageEntry> ParseLanguageLine(std::string_view line);

struct LanguageTable {
  std::unordered_map<std::string, std::string> translations;
  // The file ends without a line end, so an appended line must start with one.
  bool endsWithoutLineEnd = false;
};
// Reads a language file in the given encoding; nullopt when it cannot be read.
std::optional<LanguageTable> ReadLanguageFile(const std::string& path, int16_t format);
LanguageTable ParseLanguageFileContent(std::string_view content, int16_t format);
// Every entry up to the end marker, in file order, duplicates included.
std::vector<LanguageEntry> LanguageFileEntries(std::string_view content, int16_t format);

}  // namespace braxel

// SPDX-License-Identifier: GPL-3.0-or-later
#include "i18n/language_file.h"

#include "engine/translate.h"
#include "platform/files.h"
#include "platform/text.h"

namespace braxel {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
// This is the quote-comma-quote sequence between the English text and its translation on one line.
constexpr std::string_view kSeparator = "\",\"";

bool StartsWithBytes(std::string_view content, std::string_view prefix) {
  return content.starts_with(prefix);
}

// The content as UTF-8 text without a byte-order mark.
std::string DecodeContent(std::string_view content, int16_t format) {
  switch (format) {
    case kLanguageFileUtf16:
    case kLanguageFileUtf16BigEndian: {
      const bool big = format == kLanguageFileUtf16BigEndian;
      // A leading two-byte mark of the chosen byte order is dropped before conversion; content
      // without one is converted whole.
      if (StartsWithBytes(content, big ? "\xFE\xFF" : "\xFF\xFE")) content.remove_prefix(2);
      return Utf16ToUtf8(content, big);
    }
    default:
      return std::string(content);  // lines are decoded one by one (UTF-8, else Windows-1252)
  }
}

}  // namespace

int16_t DetectLanguageFileContentFormat(std::string_view content) {
  // A UTF-8 mark must be followed at once by a quote; anything else after the mark makes the file
  // unreadable.
  if (StartsWithBytes(content, kUtf8Bom))
    return content.size() > 3 && content[3] == '"' ? kLanguageFileUtf8Bom : kLanguageFileUnreadable;
  // UTF-16, with a byte-order mark or recognised by the zero byte beside the first quote.
  if (StartsWithBytes(content, std::string_view("\xFF\xFE\x22\x00", 4)) ||
      StartsWithBytes(content, std::string_view("\x22\x00", 2)))
    return kLanguageFileUtf16;
  // Big-endian is recognised by its mark or by a zero byte before the first quote, the reverse of
  // the little-endian order above.
  if (StartsWithBytes(content, std::string_view("\xFE\xFF\x00\x22", 4)) ||
      StartsWithBytes(content, std::string_view("\x00\x22", 2)))
    return kLanguageFileUtf16BigEndian;
  // Content that starts with a bare quote is UTF-8 when every byte sequence is valid UTF-8, and
  // Windows-1252 otherwise.
  if (!content.empty() && content[0] == '"')
    return IsValidUtf8(content) ? kLanguageFileAnsi : kLanguageFileWindows1252;
  return kLanguageFileUnreadable;
}

int16_t DetectLanguageFileFormat(const std::string& path) {
  const auto size = GetFileSize(path);
  // A missing size or one above kMaxLanguageFileSize makes the file unreadable before any content
  // is read.
  if (!size || *size > kMaxLanguageFileSize) return kLanguageFileUnreadable;
  auto content = ReadFileText(path);
  if (!content) return kLanguageFileUnreadable;
  return DetectLanguageFileContentFormat(*content);
}

std::optional<LanguageEntry> ParseLanguageLine(std::string_view raw) {
  const std::string line = TrimRight(raw);
  // Only lines that begin with a quote can be entries; lines beginning "! or "**** never are.
  if (line.empty() || line.front() != '"') return std::nullopt;
  if (line.starts_with("\"!") || line.starts_with("\"****")) return std::nullopt;
  const size_t separator = line.find(kSeparator);
  std::string english, translation;
  if (separator != std::string::npos) {
    // For the line "Open","Öffnen", english is Open and translation is Öffnen; any third field
    // after a second separator is ignored.
    english = line.substr(1, separator - 1);
    const size_t start = separator + kSeparator.size();
    const size_t second = line.find(kSeparator, start);
    if (second != std::string::npos) {
      translation = line.substr(start, second - start);
    } else {
      translation = line.substr(start);
      // Without a second separator, only the closing quote after the translation is removed.
      if (!translation.empty() && translation.back() == '"') translation.pop_back();
    }
  } else {
    // A lone quote has no text inside it.
    if (line.size() < 2) return std::nullopt;
    // A line without a separator, such as "Open", maps Open to itself, with or without a closing
    // quote.
    english = line.substr(1, line.size() - (line.back() == '"' ? 2 : 1));
    translation = english;
  }
  if (english.empty()) return std::nullopt;
  // A translation never empties a text.
  if (translation.empty()) translation = english;
  // The third field records whether the line held a separator.
  return LanguageEntry{std::move(english), std::move(translation), separator != std::string::npos};
}

namespace {

std::vector<LanguageEntry> EntriesOfText(const std::string& text) {
  std::vector<LanguageEntry> entries;
  for (const std::string& line : SplitTextLines(text)) {
    // A "**** line ends the entries, so every line after it is ignored, even a valid one.
    if (line.starts_with("\"****")) break;
    if (auto entry = ParseLanguageLine(line)) entries.push_back(std::move(*entry));
  }
  return entries;
}

}  // namespace

std::vector<LanguageEntry> LanguageFileEntries(std::string_view content, int16_t format) {
  return EntriesOfText(DecodeContent(content, format));
}

LanguageTable ParseLanguageFileContent(std::string_view content, int16_t format) {
  LanguageTable table;
  const std::string text = DecodeContent(content, format);
  // For example, text whose last character is a quote rather than a line end sets
  // endsWithoutLineEnd; an empty text leaves it false.
  table.endsWithoutLineEnd = !text.empty() && text.back() != '\n';
  for (LanguageEntry& entry : EntriesOfText(text))
    table.translations.emplace(std::move(entry.english), std::move(entry.translation));
  return table;
}

std::optional<LanguageTable> ReadLanguageFile(const std::string& path, int16_t format) {
  // An unreadable format is rejected before the file is touched.
  if (format == kLanguageFileUnreadable) return std::nullopt;
  const auto size = GetFileSize(path);
  if (!size || *size > kMaxLanguageFileSize) return std::nullopt;
  auto content = ReadFileText(path);
  // A failed read gives nullopt, which differs from a readable file with no entries, which gives
  // an empty table.
  if (!content) return std::nullopt;
  return ParseLanguageFileContent(*content, format);
}

}  // namespace braxel

// SPDX-License-Identifier: GPL-3.0-or-later
// Text helpers shared by every layer: trimming, comparisons that ignore letter case (ASCII),
// splitting, number parsing and the UTF-8 / Windows-1252 handling of text files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace braxel {

// Removes blanks, tabs, CR and LF at both ends (the trim of the file formats and the parser).
std::string Trim(std::string_view text);
std::string TrimRight(std::string_view text);
// Removes only blanks (space characters) at both ends, as VB's Trim does.
std::string TrimBlanks(std::string_view text);

std::string ToLowerAscii(std::string_view text);
std::string ToUpperAscii(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
bool EndsWithNoCase(std::string_view text, std::string_view suffix);
// Position of the first occurrence of `needle` ignoring letter case, or npos.
size_t FindNoCase(std::string_view text, std::string_view needle, size_t from = 0);
bool ContainsNoCase(std::string_view text, std::string_view needle);
// Replaces every (or only the first) occurrence of `from`, ignoring letter case.
std::string ReplaceAllNoCase(std::string_view text, std::string_view from, std::string_view to);
std::string ReplaceFirstNoCase(std::string_view text, std::string_view from, std::string_view to);
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

// Splits at every `separator`; "" gives one empty piece.
std::vector<std::string> Split(std::string_view text, char separator);
std::string Join(const std::vector<std::string>& pieces, std::string_view separator);

// A whole decimal number (optional blanks around, optional sign); nullopt for anything else
// or a value outside 32 bits.
std::optional<int32_t> ParseInt32(std::string_view text);
std::optional<int64_t> ParseInt64(std::string_view text);

// A decimal number of a stored text (parameter strings, job files, the settings file), read the
// same in every locale: optional blanks around, an optional sign, digits with "." or "," as the
// decimal separator, an optional exponent ("1.5e3"). nullopt for anything else, including
// infinities and values too large for a double. Never reads LC_NUMERIC.
std::optional<double> ParseRealNumber(std::string_view text);
// A real number as stored texts hold it: plain decimal form with "." whatever the locale, at most
// 15 significant digits, no trailing zeros or separator ("0.75", "45"); very large or very small
// values take an exponent ("1e-07"); every form written reads back with ParseRealNumber (next
// to the largest double more digits are kept for that). -0 and non-finite values give "0".
std::string FormatRealNumber(double value);

// UTF-8 validity of a byte string.
bool IsValidUtf8(std::string_view bytes);
// The code point of a Windows-1252 byte (the five bytes it leaves undefined stay C1 controls).
char32_t Windows1252CodePoint(unsigned char byte);
// Converts Windows-1252 bytes to UTF-8.
std::string Windows1252ToUtf8(std::string_view bytes);
// A line read from a text file: kept when it is valid UTF-8, otherwise read as Windows-1252.
std::string DecodeTextLine(std::string_view bytes);
// Splits file content into lines, accepting LF and CR LF; a final line end adds no empty line.
// Lines are decoded with DecodeTextLine. A leading UTF-8 byte-order mark is dropped.
std::vector<std::string> SplitTextLines(std::string_view content);

// Appends the UTF-8 form of a code point (U+FFFD for surrogates and values beyond U+10FFFF).
void AppendUtf8(std::string& out, uint32_t codePoint);
// Decodes UTF-16 without a byte-order mark; unpaired surrogates and a dangling last byte
// become U+FFFD.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian);
// Encodes text as UTF-16 without a byte-order mark; bytes that are not UTF-8 are read as
// Windows-1252 first.
std::string Utf8ToUtf16(std::string_view text, bool bigEndian);
// Encodes UTF-8 text as Windows-1252; nullopt when a character has no Windows-1252 form.
std::optional<std::string> Utf8ToWindows1252(std::string_view text);

// The text with letters upper-cased for comparisons that ignore letter case: ASCII, Latin-1,
// Latin Extended-A, Greek and Cyrillic letters; everything else is kept.
std::string ToUpperForComparison(std::string_view text);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// Marks a text that is shown translated later, through a table or a variable, so the collector
// of translatable texts finds it. Returns the text unchanged.
constexpr const char* TranslatableText(const char* text) { return text; }

}  // namespace braxel

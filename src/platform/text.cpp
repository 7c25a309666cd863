// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace braxel {
namespace {

// Only space, tab, CR and LF count as trimmable; other control characters such as form feed or
// vertical tab stay in the text.
bool IsTrimmable(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
// Only 'A'..'Z' change; bytes of 0x80 and above pass through untouched, so the bytes of UTF-8
// sequences are never altered.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// Both ends move inward until they meet, so text made only of trimmable characters gives an empty
// string rather than a negative length.
std::string Trim(std::string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && IsTrimmable(text[begin])) ++begin;
  while (end > begin && IsTrimmable(text[end - 1])) --end;
  return std::string(text.substr(begin, end - begin));
}

std::string TrimRight(std::string_view text) {
  size_t end = text.size();
  while (end > 0 && IsTrimmable(text[end - 1])) --end;
  return std::string(text.substr(0, end));
}

// Unlike Trim, a tab or line end at either end is kept here; "\t x " gives "\t x".
std::string TrimBlanks(std::string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && text[begin] == ' ') ++begin;
  while (end > begin && text[end - 1] == ' ') --end;
  return std::string(text.substr(begin, end - begin));
}

std::string ToLowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = LowerAscii(c);
  return out;
}

std::string ToUpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// A length mismatch ends the test at once; the rest compares byte by byte with ASCII folding only,
// so "É" and "é" in UTF-8 differ.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && EqualsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

// An empty needle is found at `from` itself while `from` is within the text, so ("", "", 0) gives
// 0. Otherwise the needle is compared at each start position in turn, and a `from` past the last
// possible start gives npos.
size_t FindNoCase(std::string_view text, std::string_view needle, size_t from) {
  if (needle.empty()) return from <= text.size() ? from : std::string_view::npos;
  if (needle.size() > text.size()) return std::string_view::npos;
  for (size_t i = from; i + needle.size() <= text.size(); ++i)
    if (EqualsNoCase(text.substr(i, needle.size()), needle)) return i;
  return std::string_view::npos;
}

bool ContainsNoCase(std::string_view text, std::string_view needle) {
  return FindNoCase(text, needle) != std::string_view::npos;
}

// An empty `from` would be found at the same position forever, so the text is returned unchanged
// instead. Each match moves `pos` past it, so matches never overlap and inserted text is not
// searched again: replacing "AA" with "b" in "aaa" gives "ba".
std::string ReplaceAllNoCase(std::string_view text, std::string_view from, std::string_view to) {
  if (from.empty()) return std::string(text);
  std::string out;
  size_t pos = 0;
  while (true) {
    const size_t hit = FindNoCase(text, from, pos);
    if (hit == std::string_view::npos) break;
    out.append(text.substr(pos, hit - pos)).append(to);
    pos = hit + from.size();
  }
  out.append(text.substr(pos));
  return out;
}

// An empty `from` is treated as not found, so the text comes back unchanged.
std::string ReplaceFirstNoCase(std::string_view text, std::string_view from, std::string_view to) {
  const size_t hit = from.empty() ? std::string_view::npos : FindNoCase(text, from);
  if (hit == std::string_view::npos) return std::string(text);
  std::string out(text.substr(0, hit));
  out.append(to).append(text.substr(hit + from.size()));
  return out;
}

// Case-sensitive form of ReplaceAllNoCase, using the same non-overlapping scan.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  if (from.empty()) return std::string(text);
  std::string out;
  size_t pos = 0;
  while (true) {
    const size_t hit = text.find(from, pos);
    if (hit == std::string_view::npos) break;
    out.append(text.substr(pos, hit - pos)).append(to);
    pos = hit + from.size();
  }
  out.append(text.substr(pos));
  return out;
}

// n separators give n + 1 pieces, so "a,,b," gives "a", "", "b" and "".
std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (true) {
    const size_t hit = text.find(separator, start);
    if (hit == std::string_view::npos) {
      pieces.emplace_back(text.substr(start));
      return pieces;
    }
    pieces.emplace_back(text.substr(start, hit - start));
    start = hit + 1;
  }
}

std::string Join(const std::vector<std::string>& pieces, std::string_view separator) {
  std::string out;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i) out.append(separator);
    out.append(pieces[i]);
  }
  return out;
}

// std::from_chars accepts a leading '-' but not '+', so a '+' is dropped before parsing. A value
// outside int64_t reports an error and gives nullopt, and so does any unread character, as in
// "12x".
std::optional<int64_t> ParseInt64(std::string_view text) {
  std::string trimmed = Trim(text);
  std::string_view view = trimmed;
  if (!view.empty() && view.front() == '+') view.remove_prefix(1);
  if (view.empty()) return std::nullopt;
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(view.data(), view.data() + view.size(), value);
  if (ec != std::errc() || end != view.data() + view.size()) return std::nullopt;
  return value;
}

// The 64-bit parse is range-checked here, so "2147483648" parses but is rejected.
std::optional<int32_t> ParseInt32(std::string_view text) {
  const auto value = ParseInt64(text);
  if (!value || *value < std::numeric_limits<int32_t>::min() || *value > std::numeric_limits<int32_t>::max())
    return std::nullopt;
  return static_cast<int32_t>(*value);
}

// A normalized copy is built for std::from_chars, which ignores the locale: '+' is dropped, the
// first "." or "," becomes ".", and a second separator ends the digits. "-1,5e3" becomes "-1.5e3"
// and gives -1500; ".5" gives 0.5; "." alone has no digits and gives nullopt.
std::optional<double> ParseRealNumber(std::string_view text) {
  const std::string trimmed = Trim(text);
  std::string number;
  number.reserve(trimmed.size());
  size_t i = 0;
  const size_t n = trimmed.size();
  if (i < n && (trimmed[i] == '+' || trimmed[i] == '-')) {
    if (trimmed[i] == '-') number.push_back('-');
    ++i;
  }
  bool digits = false, separator = false;
  for (; i < n; ++i) {
    const char c = trimmed[i];
    if (c >= '0' && c <= '9') {
      digits = true;
      number.push_back(c);
    } else if ((c == '.' || c == ',') && !separator) {
      separator = true;
      number.push_back('.');
    } else {
      break;
    }
  }
  if (!digits) return std::nullopt;
  // An exponent marker must be followed by at least one digit, so "1e" and "1e+" give nullopt.
  if (i < n && (trimmed[i] == 'e' || trimmed[i] == 'E')) {
    number.push_back('e');
    ++i;
    if (i < n && (trimmed[i] == '+' || trimmed[i] == '-')) number.push_back(trimmed[i++]);
    bool exponentDigits = false;
    for (; i < n && trimmed[i] >= '0' && trimmed[i] <= '9'; ++i) {
      exponentDigits = true;
      number.push_back(trimmed[i]);
    }
    if (!exponentDigits) return std::nullopt;
  }
  // Anything left after the number, such as "1.5x" or "1.2.3", gives nullopt.
  if (i != n) return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (ec != std::errc() || end != number.data() + number.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

std::string FormatRealNumber(double value) {
  // -0 compares equal to 0, so it takes this branch and gives "0" as well.
  if (!std::isfinite(value) || value == 0) return "0";
  char buffer[64];
  // General format with 15 significant digits drops trailing zeros and switches to an exponent for
  // very small or very large magnitudes, so 0.1 + 0.2 gives "0.3" and 1e-7 gives "1e-07".
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  if (ec != std::errc()) return "0";
  std::string text(buffer, end);
  // Next to the largest double, 15 digits round past it; such a value keeps every digit it needs.
  if (!ParseRealNumber(text)) {
    // Without a precision, to_chars writes the shortest form that reads back as the same double.
    const auto [shortest, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error == std::errc()) text.assign(buffer, shortest);
  }
  return text;
}

// Bytes 0x80..0xBF and 0xF8..0xFF cannot start a sequence, so either one as a first byte fails the
// test.
bool IsValidUtf8(std::string_view bytes) {
  size_t i = 0;
  const size_t n = bytes.size();
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t extra;
    uint32_t cp;
    if ((c & 0xE0) == 0xC0) {
      extra = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    // The sequence needs bytes up to index i + extra; with n = 2, i = 0 and extra = 2 that index
    // is missing, so a cut-off sequence fails.
    if (i + extra >= n) return false;
    for (size_t k = 1; k <= extra; ++k) {
      const unsigned char cc = static_cast<unsigned char>(bytes[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Reject overlong forms, surrogates and code points beyond Unicode.
    if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) ||
        (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
      return false;
    i += extra + 1;
  }
  return true;
}

char32_t Windows1252CodePoint(unsigned char byte) {
  // Code points of 0x80..0x9F in Windows-1252; 0 marks the five undefined bytes (kept as C1).
  static constexpr uint16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                         0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                         0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                         0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  // Bytes outside 0x80..0x9F have the same code point in Windows-1252 as in Latin-1, so the byte
  // itself is returned.
  if (byte >= 0x80 && byte <= 0x9F && kHigh[byte - 0x80] != 0) return kHigh[byte - 0x80];
  return byte;
}

void AppendUtf8(std::string& out, uint32_t cp) {
  // Invalid code points become U+FFFD first, so the bytes appended are always valid UTF-8.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) cp = 0xFFFD;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    // Two-byte form: 0xE9 gives 0xC0 | 0x03 = 0xC3, then 0x80 | 0x29 = 0xA9.
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string Windows1252ToUtf8(std::string_view bytes) {
  std::string out;
  // Bytes of 0x80 and above grow to two or three UTF-8 bytes; the extra quarter is an estimate,
  // and the string still grows past it when needed.
  out.reserve(bytes.size() + bytes.size() / 4);
  for (const char ch : bytes) AppendUtf8(out, Windows1252CodePoint(static_cast<unsigned char>(ch)));
  return out;
}

// The whole line is tested at once, so one invalid byte causes every byte of the line to be read
// as Windows-1252. Pure ASCII is valid UTF-8 and comes back unchanged.
std::string DecodeTextLine(std::string_view bytes) {
  return IsValidUtf8(bytes) ? std::string(bytes) : Windows1252ToUtf8(bytes);
}

std::vector<std::string> SplitTextLines(std::string_view content) {
  // The byte-order mark is removed only at the very start of the content, not at the start of
  // later lines.
  if (content.size() >= 3 && content.substr(0, 3) == "\xEF\xBB\xBF") content.remove_prefix(3);
  std::vector<std::string> lines;
  size_t start = 0;
  // The loop stops at the end of the content, so "a\r\nb\n" gives "a" and "b" with no empty third
  // line, and empty content gives no lines.
  while (start < content.size()) {
    size_t end = content.find('\n', start);
    const bool last = end == std::string_view::npos;
    if (last) end = content.size();
    size_t stop = end;
    // Only one CR just before the LF is removed; a lone CR elsewhere stays part of the line.
    if (stop > start && content[stop - 1] == '\r') --stop;
    lines.push_back(DecodeTextLine(content.substr(start, stop - start)));
    if (last) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace braxel

namespace braxel {
namespace {

// The code point at `i` of UTF-8 text, advancing `i`; a byte that does not start a valid
// sequence is read as Windows-1252.
uint32_t NextCodePoint(std::string_view text, size_t& i) {
  // The caller must keep i < text.size().
  const unsigned char c = static_cast<unsigned char>(text[i]);
  // A length of 0 marks a continuation byte or a byte of 0xF8 and above, which cannot start a
  // sequence.
  size_t length = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
  if (length == 1) {
    ++i;
    return c;
  }
  // Only this one sequence is validated, so overlong forms and surrogates also fall back to
  // Windows-1252.
  if (length > 1 && i + length <= text.size() && IsValidUtf8(text.substr(i, length))) {
    // The lead byte keeps 7 - length bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    uint32_t cp = c & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    i += length;
    return cp;
  }
  // The single byte is converted to valid UTF-8 and read again, so the recursion ends after one
  // step: a lone 0xE9 not followed by continuation bytes gives U+00E9.
  const std::string decoded = Windows1252ToUtf8(text.substr(i, 1));
  ++i;
  size_t j = 0;
  return NextCodePoint(decoded, j);
}

uint32_t UpperCodePoint(uint32_t cp) {
  if (cp >= 'a' && cp <= 'z') return cp - 0x20;
  if (cp < 0x80) return cp;
  // Latin-1 small letters sit 0x20 above their capitals; 0xF7 is not a letter and is skipped.
  if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) return cp - 0x20;  // Latin-1 letters
  if (cp == 0xFF) return 0x178;
  // Latin Extended-A: pairs of capital and small letter, the capital first or second.
  if ((cp >= 0x100 && cp <= 0x137) || (cp >= 0x14A && cp <= 0x177)) return cp & ~1u;
  // Here the capital has the odd code point: 0x13A gives 0x139 and the odd 0x139 stays as it is.
  // 0x138 and 0x149 fall between the ranges and are kept.
  if ((cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E)) return (cp % 2 == 0) ? cp - 1 : cp;
  // Final sigma 0x3C2 has no capital of its own and maps to the capital sigma 0x3A3.
  if (cp >= 0x3B1 && cp <= 0x3C9) return cp == 0x3C2 ? 0x3A3 : cp - 0x20;  // Greek
  if (cp >= 0x430 && cp <= 0x44F) return cp - 0x20;                        // Cyrillic
  // This Cyrillic block sits 0x50 above its capitals, 0x400..0x40F.
  if (cp >= 0x450 && cp <= 0x45F) return cp - 0x50;
  return cp;
}

}  // namespace

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size() / 2 + bytes.size() / 8);
  // Reads the unit at byte i in the requested byte order; the caller guarantees that i + 1 is in
  // range.
  const auto unitAt = [&](size_t i) -> uint32_t {
    const auto b0 = static_cast<unsigned char>(bytes[i]), b1 = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? (b0 << 8) | b1 : (b1 << 8) | b0;
  };
  size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    uint32_t unit = unitAt(i);
    // A high surrogate is paired only when a whole next unit exists; otherwise it falls through
    // and becomes U+FFFD.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < bytes.size()) {
      const uint32_t low = unitAt(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    if (unit >= 0xD800 && unit <= 0xDFFF) unit = 0xFFFD;
    AppendUtf8(out, unit);
  }
  // An odd byte count leaves one byte that cannot form a unit; it becomes U+FFFD.
  if (i < bytes.size()) AppendUtf8(out, 0xFFFD);
  return out;
}

std::string Utf8ToUtf16(std::string_view text, bool bigEndian) {
  std::string out;
  out.reserve(text.size() * 2);
  const auto put = [&](uint32_t unit) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    out.push_back(bigEndian ? high : low);
    out.push_back(bigEndian ? low : high);
  };
  for (size_t i = 0; i < text.size();) {
    uint32_t cp = NextCodePoint(text, i);
    // 0x1F600 minus 0x10000 is 0xF600, written as 0xD800 + 0x3D = 0xD83D, then 0xDC00 + 0x200 =
    // 0xDE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      put(0xD800 + (cp >> 10));
      put(0xDC00 + (cp & 0x3FF));
    } else {
      put(cp);
    }
  }
  return out;
}

std::optional<std::string> Utf8ToWindows1252(std::string_view text) {
  static constexpr uint16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                         0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                         0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                         0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const uint32_t cp = NextCodePoint(text, i);
    // ASCII and 0xA0..0xFF have the same value in Windows-1252 and map to themselves.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
      out.push_back(static_cast<char>(cp));
      continue;
    }
    // Only code points of 0x80 and above reach this search, so the table's zero entries never
    // match, and C1 code points are not in the table and give nullopt. A hit's index gives the
    // byte 0x80 + index.
    const auto* hit = std::find(std::begin(kHigh), std::end(kHigh), cp);
    if (hit == std::end(kHigh)) return std::nullopt;
    out.push_back(static_cast<char>(0x80 + (hit - std::begin(kHigh))));
  }
  return out;
}

std::string ToUpperForComparison(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Invalid bytes are read as Windows-1252, so the result is always valid UTF-8.
  for (size_t i = 0; i < text.size();) AppendUtf8(out, UpperCodePoint(NextCodePoint(text, i)));
  return out;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  // Both sides are decoded and folded first, so a lone byte 0xE9 and the UTF-8 "é" both become
  // U+00C9 and compare equal.
  return ToUpperForComparison(a) == ToUpperForComparison(b);
}

}  // namespace braxel

// SPDX-License-Identifier: GPL-3.0-or-later
// On-disk forms of the descriptive tags.
#include "imaging/core/tag_text.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "imaging/core/byte_order.h"
#include "platform/text.h"

namespace braxel::imaging {
namespace {

// TIFF tag numbers used in the EXIF IFD0.
constexpr uint16_t kTagImageDescription = 0x010E;
constexpr uint16_t kTagMake = 0x010F;
constexpr uint16_t kTagModel = 0x0110;
constexpr uint16_t kTagDateTime = 0x0132;
constexpr uint16_t kTagArtist = 0x013B;
constexpr uint16_t kTagCopyright = 0x8298;
constexpr uint16_t kTagXpTitle = 0x9C9B;
// Orientation sorts between Model and DateTime, which is where BuildExifBlock adds its entry.
constexpr uint16_t kTagOrientation = 0x0112;
// These are the TIFF field types this code reads or writes.
constexpr uint16_t kTypeByte = 1;
constexpr uint16_t kTypeAscii = 2;
constexpr uint16_t kTypeShort = 3;

// Returns the value of `count` decimal digits starting at `pos`, or nullopt when the text ends
// early or any character is not a digit. With the counts used here (2 or 4), the value fits an
// int.
std::optional<int> Digits(std::string_view text, size_t pos, size_t count) {
  if (pos + count > text.size()) return std::nullopt;
  int value = 0;
  for (size_t i = pos; i < pos + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// UTF-8 to UTF-16LE bytes with a terminating zero, as XPTitle holds it.
std::vector<uint8_t> Utf16le(std::string_view text) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < text.size();) {
    uint32_t cp = static_cast<uint8_t>(text[i]);
    size_t len = 1;
    // The lead byte sets the sequence length and keeps only its payload bits. A byte below 0xC0 is
    // taken as one unit of its own value.
    if (cp >= 0xF0) len = 4, cp &= 0x07;
    else if (cp >= 0xE0) len = 3, cp &= 0x0F;
    else if (cp >= 0xC0) len = 2, cp &= 0x1F;
    // A sequence cut off by the end of the text becomes a single '?', and decoding resumes at the
    // next byte.
    if (i + len > text.size()) len = 1, cp = '?';
    // Each continuation byte adds its low six bits. For example, E2 82 AC gives 0x2 << 12 | 0x2 <<
    // 6 | 0x2C = 0x20AC.
    for (size_t k = 1; k < len; ++k) cp = cp << 6 | (static_cast<uint8_t>(text[i + k]) & 0x3F);
    i += len;
    // Each 16-bit unit is stored low byte first.
    auto put = [&out](uint32_t unit) {
      out.push_back(static_cast<uint8_t>(unit));
      out.push_back(static_cast<uint8_t>(unit >> 8));
    };
    // Code points of 0x10000 and above become a surrogate pair. For example, 0x1F600 minus 0x10000
    // is 0xF600, giving 0xD800 | 0x3D = 0xD83D and 0xDC00 | 0x200 = 0xDE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      put(0xD800 | (cp >> 10));
      put(0xDC00 | (cp & 0x3FF));
    } else {
      put(cp);
    }
  }
  // The terminating zero unit is part of the value, so the entry's byte count includes it.
  out.push_back(0);
  out.push_back(0);
  return out;
}

// Reads little-endian 16-bit units up to the first zero unit or the last whole unit; an odd
// trailing byte is ignored.
std::string FromUtf16le(std::span<const uint8_t> bytes) {
  std::string out;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    uint32_t cp = bytes[i] | bytes[i + 1] << 8;
    if (cp == 0) break;
    // A high surrogate followed by a low one is joined into one code point and consumes both
    // units. Otherwise the unit is passed on as it is.
    if (cp >= 0xD800 && cp < 0xDC00 && i + 3 < bytes.size()) {
      const uint32_t low = bytes[i + 2] | bytes[i + 3] << 8;
      if (low >= 0xDC00 && low < 0xE000) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    AppendUtf8(out, cp);
  }
  return out;
}

// An entry waiting to be written: its value bytes go in the entry itself when they fit in four
// bytes, and after the IFD otherwise.
struct Entry {
  uint16_t tag;
  uint16_t type;
  std::vector<uint8_t> value;
  uint32_t count = 0;  // values of the type; 0 means one per byte (BYTE and ASCII)
};

// Callers check that `at` leaves room for the value.
uint32_t Read16(std::span<const uint8_t> block, size_t at, bool little) {
  return little ? Le16(block.data() + at) : Be16(block.data() + at);
}
uint32_t Read32(std::span<const uint8_t> block, size_t at, bool little) {
  return little ? Le32(block.data() + at) : Be32(block.data() + at);
}

// One entry of the first IFD of an EXIF payload, as stored.
struct IfdEntry {
  uint32_t tag, type, count;
  size_t valueAt;  // where the value (or its offset) field starts
};

// Calls `visit` for each entry of the first IFD that lies inside the payload; false when the
// payload is not a TIFF structure. Byte order as the payload declares it.
template <typename Visit>
bool ForEachIfd0Entry(std::span<const uint8_t> block, bool& little, Visit visit) {
  // Eight bytes cover the byte-order mark, the 42 and the offset of the first IFD.
  if (block.size() < 8) return false;
  // `little` is set before the other checks, so the visitor can read values in the declared order.
  little = block[0] == 'I' && block[1] == 'I';
  const bool big = block[0] == 'M' && block[1] == 'M';
  if (!little && !big) return false;
  if (Read16(block, 2, little) != 42) return false;
  const size_t ifd = Read32(block, 4, little);
  // The IFD must leave room for its 2-byte entry count. The check is written as a subtraction so
  // that `ifd + 2` cannot wrap.
  if (ifd > block.size() || block.size() - ifd < 2) return false;
  const size_t count = Read16(block, ifd, little);
  // Entries are 12 bytes each after the count. The loop stops at the first entry that would cross
  // the end, so a count larger than the payload can hold visits only the whole entries.
  for (size_t i = 0; i < count; ++i) {
    const size_t at = ifd + 2 + 12 * i;
    if (at + 12 > block.size()) break;
    visit(IfdEntry{Read16(block, at, little), Read16(block, at + 2, little),
                   Read32(block, at + 4, little), at + 8});
  }
  return true;
}

// Put16 and Put32 write little-endian, matching the "II" header that BuildExifBlock writes.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

struct Field {
  const char* key;
  std::string ImageTags::*member;
};
// These are the keys and line order of the comment form; ParseTagComment matches lines against the
// same keys.
constexpr Field kCommentFields[] = {
    {"Title", &ImageTags::title},         {"Description", &ImageTags::description},
    {"DateTime", &ImageTags::dateTime},   {"Author", &ImageTags::author},
    {"Copyright", &ImageTags::copyright}, {"EquipmentType", &ImageTags::equipmentType},
    {"EquipmentModel", &ImageTags::equipmentModel},
};

}  // namespace

// Works on the trimmed text but returns the untrimmed original whenever the text is not
// recognised. Fields sit at fixed positions: year 0..3, month 5..6 and day 8..9, with separators
// at 4 and 7.
std::string ExifDateTime(std::string_view text) {
  const std::string trimmed = Trim(text);
  const std::string_view t = trimmed;
  auto year = Digits(t, 0, 4), month = Digits(t, 5, 2), day = Digits(t, 8, 2);
  if (!year || !month || !day || t.size() < 10) return std::string(text);
  const char sep = t[4];
  // Both date separators must be the same character: a '-' at position 4 with a '/' at position 7
  // leaves the text unchanged.
  if ((sep != '-' && sep != '/' && sep != '.' && sep != ':') || t[7] != sep)
    return std::string(text);
  // Only the range 1..31 is checked, so day 31 passes for any month.
  if (*month < 1 || *month > 12 || *day < 1 || *day > 31) return std::string(text);
  int hour = 0, minute = 0, second = 0;
  // Anything after the ten date characters must be a space or 'T', then HH:MM, optionally followed
  // by :SS. A date alone gets the time 00:00:00.
  if (t.size() > 10) {
    if (t[10] != ' ' && t[10] != 'T') return std::string(text);
    auto h = Digits(t, 11, 2), m = Digits(t, 14, 2);
    if (!h || !m || t.size() < 16 || t[13] != ':') return std::string(text);
    hour = *h;
    minute = *m;
    if (t.size() > 16) {
      auto s = Digits(t, 17, 2);
      // The exact length of 19 rejects anything after the seconds, and a lone seconds digit.
      if (t[16] != ':' || !s || t.size() != 19) return std::string(text);
      second = *s;
    }
    // Hours up to 23 and minutes up to 59 pass; seconds up to 60 pass.
    if (hour > 23 || minute > 59 || second > 60) return std::string(text);
  }
  // After validation the year has four digits and the other fields two, so the 19-character result
  // fits the buffer.
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d:%02d:%02d %02d:%02d:%02d", *year, *month, *day, hour,
                minute, second);
  return buffer;
}

// Collects the entries in ascending tag order, then lays out the 8-byte header, one IFD at offset
// 8, and after it the values too long to sit in their entries.
std::vector<uint8_t> BuildExifBlock(const ImageTags& tags, int orientation) {
  std::vector<Entry> entries;
  auto ascii = [&entries](uint16_t tag, const std::string& text) {
    // Empty texts make no entry. The added zero byte is counted in the ASCII entry's count.
    if (text.empty()) return;
    std::vector<uint8_t> value(text.begin(), text.end());
    value.push_back(0);
    entries.push_back({tag, kTypeAscii, std::move(value)});
  };
  // IFD entries must be sorted by tag number.
  ascii(kTagImageDescription, tags.description);
  ascii(kTagMake, tags.equipmentType);
  ascii(kTagModel, tags.equipmentModel);
  // Orientation 1 is not written; values outside 1..8 are not written either.
  if (orientation >= 2 && orientation <= 8)
    entries.push_back({kTagOrientation, kTypeShort, {static_cast<uint8_t>(orientation), 0}, 1});
  // The date is put in the EXIF form when it is recognised. An empty date stays empty and makes no
  // entry.
  ascii(kTagDateTime, ExifDateTime(tags.dateTime));
  ascii(kTagArtist, tags.author);
  ascii(kTagCopyright, tags.copyright);
  // XPTitle is stored as BYTE holding its UTF-16LE bytes, so its count is the byte count including
  // the zero unit.
  if (!tags.title.empty()) entries.push_back({kTagXpTitle, kTypeByte, Utf16le(tags.title)});
  if (entries.empty()) return {};

  // The header is "II", 42 and the first IFD at offset 8, each little-endian.
  std::vector<uint8_t> out = {'I', 'I', 42, 0, 8, 0, 0, 0};
  // The IFD takes 2 bytes of count, 12 per entry and 4 for the next-IFD offset. For example, three
  // entries give 2 + 36 + 4 = 42, so the first out-of-line value starts at 8 + 42 = 50.
  const uint32_t ifdSize = 2 + 12 * static_cast<uint32_t>(entries.size()) + 4;
  uint32_t dataOffset = 8 + ifdSize;
  std::vector<uint8_t> data;
  Put16(out, static_cast<uint32_t>(entries.size()));
  for (const Entry& e : entries) {
    Put16(out, e.tag);
    Put16(out, e.type);
    Put32(out, e.count != 0 ? e.count : static_cast<uint32_t>(e.value.size()));
    // A value of four bytes or fewer is written in the entry's value field, padded with zeros. A
    // longer one is written as an offset into the data area that follows the IFD.
    if (e.value.size() <= 4) {
      std::vector<uint8_t> inline4 = e.value;
      inline4.resize(4, 0);
      out.insert(out.end(), inline4.begin(), inline4.end());
    } else {
      Put32(out, dataOffset + static_cast<uint32_t>(data.size()));
      data.insert(data.end(), e.value.begin(), e.value.end());
      if (data.size() & 1) data.push_back(0);  // values start on word boundaries
    }
  }
  Put32(out, 0);  // no next IFD
  // The data area goes straight after the next-IFD offset, which is where `dataOffset` pointed.
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

ImageTags ParseExifBlock(std::span<const uint8_t> block) {
  ImageTags tags;
  bool little = true;
  ForEachIfd0Entry(block, little, [&](const IfdEntry& e) {
    // Only ASCII and BYTE entries are read. Comparing `count` with the block size first keeps the
    // offset arithmetic below in range.
    if ((e.type != kTypeAscii && e.type != kTypeByte) || e.count == 0 || e.count > block.size())
      return;
    // A value of four bytes or fewer is read from the entry itself, a longer one from its offset;
    // either way it must lie wholly inside the block.
    const size_t offset = e.count <= 4 ? e.valueAt : Read32(block, e.valueAt, little);
    if (offset > block.size() || e.count > block.size() - offset) return;
    const auto value = block.subspan(offset, e.count);
    std::string text(value.begin(), value.end());
    // Text stops at the first zero byte. XPTitle is decoded from the whole value instead, because
    // its UTF-16 units contain zero bytes.
    if (auto nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
    switch (e.tag) {
      case kTagImageDescription: tags.description = text; break;
      case kTagMake: tags.equipmentType = text; break;
      case kTagModel: tags.equipmentModel = text; break;
      case kTagDateTime: tags.dateTime = text; break;
      case kTagArtist: tags.author = text; break;
      case kTagCopyright: tags.copyright = text; break;
      case kTagXpTitle: tags.title = FromUtf16le(value); break;
      default: break;
    }
  });
  return tags;
}

std::span<const uint8_t> ExifTiffPart(std::span<const uint8_t> payload) {
  // `isTiff` requires 8 bytes, so the first IFD offset is always present in what it accepts.
  auto isTiff = [](std::span<const uint8_t> p) {
    return p.size() >= 8 && ((p[0] == 'I' && p[1] == 'I' && p[2] == 42 && p[3] == 0) ||
                             (p[0] == 'M' && p[1] == 'M' && p[2] == 0 && p[3] == 42));
  };
  if (isTiff(payload)) return payload;
  constexpr uint8_t kExifPrefix[6] = {'E', 'x', 'i', 'f', 0, 0};
  // The rest is examined again after the prefix, so a prefix followed by any accepted form also
  // passes.
  if (payload.size() >= 6 && std::equal(kExifPrefix, kExifPrefix + 6, payload.begin()))
    return ExifTiffPart(payload.subspan(6));
  if (payload.size() >= 4) {
    // The offset counts bytes after the 4-byte field. For example, offset 0 followed by "Exif\0\0"
    // finds the header at byte 10.
    const uint64_t offset = Be32(payload.data());
    // Keeping the offset at most `size - 4` keeps `4 + offset` within the payload; the 64-bit
    // value keeps the comparison from wrapping.
    if (offset <= payload.size() - 4) {
      const auto rest = payload.subspan(4 + offset);
      if (isTiff(rest)) return rest;
      if (rest.size() >= 6 && std::equal(kExifPrefix, kExifPrefix + 6, rest.begin()) && isTiff(rest.subspan(6)))
        return rest.subspan(6);
    }
  }
  return {};
}

// Only a SHORT entry with count 1 is read, from the first two bytes of its value field. When
// several qualify, the last one with a value in 1..8 wins.
int ReadExifOrientation(std::span<const uint8_t> block) {
  int orientation = 1;
  bool little = true;
  ForEachIfd0Entry(block, little, [&](const IfdEntry& e) {
    if (e.tag != kTagOrientation || e.type != kTypeShort || e.count != 1) return;
    const uint32_t value = Read16(block, e.valueAt, little);
    if (value >= 1 && value <= 8) orientation = static_cast<int>(value);
  });
  return orientation;
}

// Writes into every qualifying entry, low byte first for "II" and high byte first for "MM". The
// other byte is zero because the value is 1..8.
bool WriteExifOrientation(std::span<uint8_t> block, int orientation) {
  if (orientation < 1 || orientation > 8) return false;
  bool found = false;
  bool little = true;
  ForEachIfd0Entry(block, little, [&](const IfdEntry& e) {
    if (e.tag != kTagOrientation || e.type != kTypeShort || e.count != 1) return;
    block[e.valueAt] = static_cast<uint8_t>(little ? orientation : 0);
    block[e.valueAt + 1] = static_cast<uint8_t>(little ? 0 : orientation);
    found = true;
  });
  return found;
}

// The date is converted as in the EXIF block, so both forms carry the same text. Lines follow
// kCommentFields and are joined by single newlines, with none at the end.
std::string BuildTagComment(const ImageTags& tags) {
  ImageTags dated = tags;
  dated.dateTime = ExifDateTime(tags.dateTime);
  std::string out;
  for (const Field& f : kCommentFields) {
    const std::string& value = dated.*f.member;
    if (value.empty()) continue;
    if (!out.empty()) out += '\n';
    out += f.key;
    out += ": ";
    out += value;
  }
  return out;
}

// Every line must start with a known key followed by ": ". One line that does not discards any
// keys already read, and the whole comment becomes the description. A repeated key keeps its last
// value, and an empty comment gives all-empty tags.
ImageTags ParseTagComment(std::string_view comment) {
  ImageTags tags;
  bool recognised = false;
  for (const std::string& line : Split(comment, '\n')) {
    bool matched = false;
    for (const Field& f : kCommentFields) {
      const std::string prefix = std::string(f.key) + ": ";
      // Comparing `rfind(prefix, 0)` with 0 is a starts-with test.
      if (line.rfind(prefix, 0) == 0) {
        tags.*f.member = line.substr(prefix.size());
        matched = recognised = true;
        break;
      }
    }
    if (!matched) {
      recognised = false;
      break;
    }
  }
  if (!recognised) {
    tags = ImageTags{};
    tags.description = std::string(comment);
  }
  return tags;
}

}  // namespace braxel::imaging

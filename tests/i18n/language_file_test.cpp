// SPDX-License-Identifier: GPL-3.0-or-later
#include "i18n/language_file.h"

#include <gtest/gtest.h>

#include "engine/translate.h"
#include "platform/text.h"
#include "support/temp_dir.h"

namespace braxel {
namespace {

// The same small German table in one encoding (byte-order mark included where it has one).
std::string Encoded(const std::string& utf8, int16_t format, bool withMark) {
  // The UTF-16 forms get their mark only when asked. The UTF-8 form with a mark always gets its
  // three-byte mark, and plain UTF-8 is returned unchanged under kLanguageFileAnsi.
  switch (format) {
    case kLanguageFileUtf16:
      return (withMark ? std::string("\xFF\xFE") : "") + Utf8ToUtf16(utf8, false);
    case kLanguageFileUtf16BigEndian:
      return (withMark ? std::string("\xFE\xFF") : "") + Utf8ToUtf16(utf8, true);
    case kLanguageFileUtf8Bom:
      return "\xEF\xBB\xBF" + utf8;
    case kLanguageFileWindows1252:
      return *Utf8ToWindows1252(utf8);
    default:
      return utf8;
  }
}

// Each line exercises one rule: a "!" comment, a repeated English text, blank and space-only
// lines, an entry without a translation, trailing spaces inside quotes, a third field, an unquoted
// line, the "****" end marker and an entry after it. Four entries survive: Open, Cancel, "Error "
// and A.
constexpr char kGerman[] =
    "\"! German\r\n"
    "\"Open\",\"Öffnen\"\r\n"
    "\"Open\",\"Aufmachen\"\n"
    "\n"
    "   \n"
    "\"Cancel\"\n"
    "\"Error \",\"Fehler \"\n"
    "\"A\",\"B\",\"C\"\n"
    "not an entry\n"
    "\"****\n"
    "\"Save\",\"Speichern\"\n";

struct EncodingCase {
  const char* name;
  int16_t format;
  bool withMark;
};

class LanguageFileEncodings : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(LanguageFileEncodings, DetectedAndLoaded) {
  const EncodingCase& c = GetParam();
  // Every case uses the same text, so the expectations below show the reader hands back UTF-8
  // whatever encoding the file holds.
  const std::string content = Encoded(kGerman, c.format, c.withMark);
  // Detection from content and from a file path must both agree with the case's format, UTF-16
  // without a mark included.
  ASSERT_EQ(DetectLanguageFileContentFormat(content), c.format);
  test::TempDir dir;
  const std::string path = dir.WriteFile("German-Braxel.txt", content);
  ASSERT_EQ(DetectLanguageFileFormat(path), c.format);
  const auto table = ReadLanguageFile(path, c.format);
  ASSERT_TRUE(table);
  const auto& t = table->translations;
  EXPECT_EQ(t.at("Open"), "Öffnen");  // the first line of a text wins
  EXPECT_EQ(t.at("Cancel"), "Cancel");
  EXPECT_EQ(t.at("Error "), "Fehler ");
  EXPECT_FALSE(t.contains("Error"));
  EXPECT_EQ(t.at("A"), "B");
  EXPECT_FALSE(t.contains("Save"));  // after the end marker
  EXPECT_EQ(t.size(), 4u);
  // kGerman ends with a line end, and the encodings preserve it.
  EXPECT_FALSE(table->endsWithoutLineEnd);
}

const EncodingCase kEncodings[] = {
    {"Utf8", kLanguageFileAnsi, false},
    {"Utf8WithByteOrderMark", kLanguageFileUtf8Bom, true},
    {"Windows1252", kLanguageFileWindows1252, false},
    {"Utf16LittleEndianWithMark", kLanguageFileUtf16, true},
    {"Utf16LittleEndian", kLanguageFileUtf16, false},
    {"Utf16BigEndianWithMark", kLanguageFileUtf16BigEndian, true},
    {"Utf16BigEndian", kLanguageFileUtf16BigEndian, false},
};
INSTANTIATE_TEST_SUITE_P(Cases, LanguageFileEncodings, ::testing::ValuesIn(kEncodings),
                         [](const auto& info) { return std::string(info.param.name); });

// None of these can be detected: empty content, a first line without a leading double quote, a
// mark followed by unquoted text, a UTF-16 mark followed by an unquoted character, and binary
// bytes. The explicit length 4 keeps the embedded zero byte.
TEST(LanguageFile, UnreadableFirstLines) {
  for (const std::string& content :
       {std::string(""), std::string("Open,Öffnen\n"), std::string("\xEF\xBB\xBFOpen"),
        std::string("\xFF\xFE"
                    "O\0",
                    4),
        std::string("\x89PNG\r\n")})
    EXPECT_EQ(DetectLanguageFileContentFormat(content), kLanguageFileUnreadable) << content;
  // A path that cannot be opened is also unreadable, and reading it yields an empty result.
  EXPECT_EQ(DetectLanguageFileFormat("/nonexistent/German-Braxel.txt"), kLanguageFileUnreadable);
  EXPECT_FALSE(ReadLanguageFile("/nonexistent/German-Braxel.txt", kLanguageFileAnsi));
}

struct LineCase {
  const char* line;
  const char* english;  // nullptr: no entry
  const char* translation;
  bool translated;
};

TEST(LanguageFile, LineRules) {
  // Spaces after the closing quote are dropped and inner quotes stay in the text. An empty
  // translation falls back to the English text but still counts as translated. A "!" or "****"
  // start inside the quote, an empty English text, indentation or an empty line give no entry.
  const LineCase cases[] = {
      {"\"Open\",\"Öffnen\"", "Open", "Öffnen", true},
      {"\"Cancel\"", "Cancel", "Cancel", false},
      {"\"Job # \",\"Auftrag Nr. \"   ", "Job # ", "Auftrag Nr. ", true},
      {"\"Say \"hi\"\",\"Sag \"hallo\"\"", "Say \"hi\"", "Sag \"hallo\"", true},
      {"\"Empty\",\"\"", "Empty", "Empty", true},
      {"\"!comment\",\"x\"", nullptr, nullptr, false},
      {"\"****", nullptr, nullptr, false},
      {"\"", nullptr, nullptr, false},
      {"\"\",\"x\"", nullptr, nullptr, false},
      {"  \"Indented\"", nullptr, nullptr, false},
      {"", nullptr, nullptr, false},
  };
  for (const LineCase& c : cases) {
    const auto entry = ParseLanguageLine(c.line);
    if (!c.english) {
      EXPECT_FALSE(entry) << c.line;
      continue;
    }
    ASSERT_TRUE(entry) << c.line;
    EXPECT_EQ(entry->english, c.english);
    EXPECT_EQ(entry->translation, c.translation);
    EXPECT_EQ(entry->translated, c.translated);
  }
}

// Only the end of the content matters. A missing final line end is flagged and a closing CRLF
// counts as one. UTF-16 content is judged after decoding.
TEST(LanguageFile, MissingFinalLineEndIsNoticed) {
  EXPECT_TRUE(
      ParseLanguageFileContent("\"Open\",\"Öffnen\"", kLanguageFileAnsi).endsWithoutLineEnd);
  EXPECT_FALSE(
      ParseLanguageFileContent("\"Open\",\"Öffnen\"\r\n", kLanguageFileAnsi).endsWithoutLineEnd);
  EXPECT_TRUE(ParseLanguageFileContent(Utf8ToUtf16("\"Open\"", false), kLanguageFileUtf16)
                  .endsWithoutLineEnd);
}

}  // namespace
}  // namespace braxel

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text.h"

#include <gtest/gtest.h>

namespace braxel {
namespace {

TEST(Text, CaseInsensitiveHelpers) {
  EXPECT_TRUE(EqualsNoCase("TIFF", "tiff"));
  EXPECT_TRUE(StartsWithNoCase("/USR/local", "/usr/"));
  // The result is the offset where the case-blind match starts, here 1.
  EXPECT_EQ(FindNoCase("a%AppData%b", "%APPDATA%"), 1u);
  EXPECT_EQ(ReplaceAllNoCase("%x%/%X%", "%x%", "y"), "y/y");
  EXPECT_EQ(ReplaceFirstNoCase("%x%/%X%", "%x%", "y"), "y/%X%");
}

TEST(Text, SplitKeepsEmptyPieces) {
  EXPECT_EQ(Split("a^^b^", '^'), (std::vector<std::string>{"a", "", "b", ""}));
  // An empty text yields one empty piece, not an empty list.
  EXPECT_EQ(Split("", '^'), (std::vector<std::string>{""}));
}

TEST(Text, ParseIntegers) {
  // Blanks around the number are allowed. Trailing characters, values outside the 32-bit range and
  // empty text give no value.
  EXPECT_EQ(ParseInt32(" 12 "), 12);
  EXPECT_EQ(ParseInt32("-7"), -7);
  EXPECT_FALSE(ParseInt32("1x"));
  EXPECT_FALSE(ParseInt32("99999999999"));
  EXPECT_FALSE(ParseInt32(""));
}

TEST(Text, LinesFallBackToWindows1252) {
  // "caf\xE9" is not UTF-8; it reads as Windows-1252 e-acute. CR LF and LF both end lines.
  const auto lines = SplitTextLines("\xEF\xBB\xBF" "a\r\ncaf\xE9\ncaf\xC3\xA9\n");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "a");
  EXPECT_EQ(lines[1], "caf\xC3\xA9");
  EXPECT_EQ(lines[2], "caf\xC3\xA9");
  // An overlong encoding is rejected as invalid UTF-8.
  EXPECT_FALSE(IsValidUtf8("\xC0\x80"));  // overlong
  EXPECT_EQ(Windows1252ToUtf8("\x80"), "\xE2\x82\xAC");
}

TEST(Text, Utf16BothByteOrders) {
  const std::string text = "Öffnen \xF0\x9F\x98\x80 \"x\"";  // a letter, a character beyond 16 bits
  for (const bool big : {false, true}) {
    const std::string encoded = Utf8ToUtf16(text, big);
    // Thirteen 16-bit units: six for "Öffnen", one per blank, two for the character beyond 16
    // bits, and three for the quoted x.
    EXPECT_EQ(encoded.size(), 2u * 13);
    EXPECT_EQ(Utf16ToUtf8(encoded, big), text);
  }
  EXPECT_EQ(Utf8ToUtf16("A", false), std::string("A\0", 2));
  EXPECT_EQ(Utf8ToUtf16("A", true), std::string("\0A", 2));
  // An unpaired surrogate and a dangling byte become U+FFFD.
  EXPECT_EQ(Utf16ToUtf8(std::string("\x00\xD8" "A\0" "B", 5), false), "\xEF\xBF\xBD" "A" "\xEF\xBF\xBD");
}

TEST(Text, Windows1252Encoding) {
  // ß maps to byte 0xDF and the euro sign to 0x80.
  EXPECT_EQ(Utf8ToWindows1252("Straße €"), "Stra\xDF" "e \x80");
  // A character with no Windows-1252 form makes the whole conversion yield no value.
  EXPECT_FALSE(Utf8ToWindows1252("\xE2\x9C\x93"));  // a check mark has no Windows-1252 form
}

TEST(Text, CaseFoldingBeyondAscii) {
  const std::pair<const char*, const char*> equal[] = {
      {"c:/in/A.PNG", "C:/In/a.png"}, {"Ärger", "äRGER"}, {"ŁÓDŹ", "łódź"}, {"ΑΘΗΝΑ", "αθηνα"}, {"МОСКВА", "москва"}};
  for (const auto& [a, b] : equal) EXPECT_TRUE(EqualsIgnoringCase(a, b)) << a;
  EXPECT_FALSE(EqualsIgnoringCase("a.png", "b.png"));
  // Case folding is character for character, so ß never equals the two letters SS.
  EXPECT_FALSE(EqualsIgnoringCase("Straße", "STRASSE"));
}

}  // namespace
}  // namespace braxel

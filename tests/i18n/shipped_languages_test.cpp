// SPDX-License-Identifier: GPL-3.0-or-later
// The collector of translatable texts, and the shipped language files checked against the
// texts of the program's sources.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/translate.h"
#include "i18n/language_file.h"
#include "i18n/text_collector.h"
#include "platform/files.h"

namespace braxel {
namespace {

// Keeps only the text of each collected item; "x.cpp" merely labels where it came from.
std::vector<std::string> Texts(std::string_view source) {
  std::vector<std::string> texts;
  for (const SourceText& text : CollectTextsFromSource(source, "x.cpp")) texts.push_back(text.text);
  return texts;
}

TEST(TextCollector, FindsTheTextsOfTranslatingCalls) {
  // The sample source mixes comments, non-literal arguments, both arms of a conditional, escapes,
  // raw strings, and literals that could derail a scanner.
  const char* source = R"cpp(
#include "engine/translate.h"  // Translate("not this")
    // Translate("nor this")
    /* Translate("nor this") */
    void F(Item& item, int n) {
      Show(Translate("Conversion Successful"));
      Show(Translate("Time to complete job: ") + Format(n));
      Show(T("Output Folder") + ": " + path);
      SetError(item, -100, "Output folder does not exist");
      constexpr const char* kName = TranslatableText("Windows Bitmap");
      Show(
          Translate("Line one "
                    "and two"));
      Show(Translate(std::string("built") + x));
      Show(Translate(ok ? "Yes" : "No"));
      Show(Translate("Tab\there \"quoted\" \u00e4"));
      Show(Translate(R"(raw "text")"));
      Show(Translate("   "));
      char c = '"';
      int big = 1'000;
      Show(Untranslated("plain"), Translate("Spaced call"));
    }
  )cpp";
  // The expected list follows source order. Adjacent literals are joined and escapes decoded.
  // SetError's message and the arguments of T and TranslatableText count, while whitespace-only
  // text, the built string and Untranslated are skipped. The quote char literal and the digit
  // separator do not throw the scan off, as the later "Spaced call" shows.
  EXPECT_EQ(Texts(source),
            (std::vector<std::string>{
                "Conversion Successful", "Time to complete job: ", "Output Folder",
                "Output folder does not exist", "Windows Bitmap", "Line one and two", "Yes", "No",
                "Tab\there \"quoted\" ä", "raw \"text\"", "Spaced call"}));
}

// The whole source folder is scanned once and kept in a function-local static shared by all tests;
// each call returns a copy.
std::vector<SourceText> ProgramTexts() {
  static const std::vector<SourceText> texts = CollectTranslatableTexts(BRAXEL_SOURCE_DIR);
  return texts;
}

TEST(TextCollector, ProgramTextsFitTheLanguageFileFormat) {
  const auto texts = ProgramTexts();
  std::set<std::string> all;
  for (const SourceText& text : texts) {
    all.insert(text.text);
    // Each text must fit on one language file line. It therefore may not contain line breaks, or a
    // "," between quotes, which would read as a field separator.
    EXPECT_EQ(text.text.find_first_of("\r\n"), std::string::npos) << text.file << ":" << text.line;
    EXPECT_EQ(text.text.find("\",\""), std::string::npos) << text.file << ":" << text.line;
  }
  // Texts of the command-line report, the item checks, the format lists and the job commands.
  for (const char* known :
       {"Conversion Successful", "Time to complete job: ", "Job # ", "Output Folder",
        "Windows Bitmap", "Output folder is not writeable.", "Braxel (*.BXJ)|*.BXJ",
        "Unsupported source image file format. Unable to load image."})
    EXPECT_TRUE(all.contains(known)) << known;
}

class ShippedLanguage : public ::testing::TestWithParam<const char*> {};

TEST_P(ShippedLanguage, TranslatesEveryTextOfTheProgram) {
  // The file is named "<language>-Braxel.txt" inside the folder given by BRAXEL_LANGUAGES_DIR.
  const std::string path = std::string(BRAXEL_LANGUAGES_DIR) + "/" + GetParam() + "-Braxel.txt";
  auto content = ReadFileText(path);
  ASSERT_TRUE(content) << path;
  // The file's encoding is detected from its content and used for both checks below.
  const int16_t format = DetectLanguageFileContentFormat(*content);
  ASSERT_NE(format, kLanguageFileUnreadable);
  const auto missing = MissingTranslations(ProgramTexts(), *content, format);
  std::string lines;
  for (const SourceText& text : missing)
    lines += LanguageFileLine(text.text) + "   (" + text.file + ")\n";
  EXPECT_TRUE(missing.empty()) << missing.size() << " texts have no translation in " << path
                               << "; append and translate (braxel_collect_texts lists them too):\n"
                               << lines;
  // One translation per text: a later line for the same text would be ignored.
  std::map<std::string, int> seen;
  for (const LanguageEntry& entry : LanguageFileEntries(*content, format)) {
    // ++seen counts every occurrence, so a duplicate shows up as 2.
    EXPECT_EQ(++seen[entry.english], 1) << "twice in " << path << ": " << entry.english;
    EXPECT_TRUE(entry.translated) << "untranslated in " << path << ": " << entry.english;
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, ShippedLanguage,
                         ::testing::Values("German", "French", "Spanish"));

}  // namespace
}  // namespace braxel

// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped language files checked against every text the program shows translated.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "app/tools/program_texts.h"
#include "engine/translate.h"
#include "i18n/language_file.h"
#include "platform/files.h"

namespace braxel {
namespace {

// Scans the source tree for translatable texts once per test process; the static keeps later calls
// from scanning again, and each caller gets its own copy of the list.
std::vector<SourceText> ProgramTexts() {
  static const std::vector<SourceText> texts = ProgramTranslatableTexts(BRAXEL_SOURCE_DIR);
  return texts;
}

TEST(ProgramTexts, FitTheLanguageFileFormat) {
  const auto texts = ProgramTexts();
  std::set<std::string> all;
  for (const SourceText& text : texts) {
    all.insert(text.text);
    // Each text has to fit on one language-file line, so it may hold no CR or LF and no
    // quote-comma-quote sequence; a failure names the source file and line of the text.
    EXPECT_EQ(text.text.find_first_of("\r\n"), std::string::npos) << text.file << ":" << text.line;
    EXPECT_EQ(text.text.find("\",\""), std::string::npos) << text.file << ":" << text.line;
  }
  // Texts of the command-line report, the item checks, the format lists, the job commands, the
  // special processes and their catalogue.
  for (const char* known :
       {"Conversion Successful", "Time to complete job: ", "Job # ", "Output Folder",
        "Windows Bitmap", "Output folder is not writeable.", "Braxel (*.BXJ)|*.BXJ",
        "Unsupported source image file format. Unable to load image.",
                            "Parameter out of range", "High Priority", "Transform: Resize Image",
                            "(pixels) Width of image", "I NEED SOMETHING NOT LISTED!!!!!!!"})
    EXPECT_TRUE(all.contains(known)) << known;
}

class ShippedLanguage : public ::testing::TestWithParam<const char*> {};

TEST_P(ShippedLanguage, TranslatesEveryTextOfTheProgram) {
  const std::string path = std::string(BRAXEL_LANGUAGES_DIR) + "/" + GetParam() + "-Braxel.txt";
  auto content = ReadFileText(path);
  ASSERT_TRUE(content) << path;
  // The detected format decides how the content is read by both MissingTranslations and
  // LanguageFileEntries, so an unreadable file stops the test here.
  const int16_t format = DetectLanguageFileContentFormat(*content);
  ASSERT_NE(format, kLanguageFileUnreadable);
  const auto missing = MissingTranslations(ProgramTexts(), *content, format);
  std::string lines;
  // Each missing text is shown as a ready-made language-file line followed by the source file it
  // came from, so the list can be appended to the file as it is.
  for (const SourceText& text : missing)
    lines += LanguageFileLine(text.text) + "   (" + text.file + ")\n";
  EXPECT_TRUE(missing.empty()) << missing.size() << " texts have no translation in " << path
                               << "; append and translate (braxel_collect_texts lists them too):\n"
                               << lines;
  // One translation per text: a later line for the same text would be ignored.
  std::map<std::string, int> seen;
  for (const LanguageEntry& entry : LanguageFileEntries(*content, format)) {
    // The counter goes to 2 on the second line for a text, so each extra line for the same English
    // text fails once.
    EXPECT_EQ(++seen[entry.english], 1) << "twice in " << path << ": " << entry.english;
    EXPECT_TRUE(entry.translated) << "untranslated in " << path << ": " << entry.english;
  }
}

// Each language runs as its own test; for example "German" reads German-Braxel.txt from
// BRAXEL_LANGUAGES_DIR.
INSTANTIATE_TEST_SUITE_P(Languages, ShippedLanguage,
                         ::testing::Values("German", "French", "Spanish"));

}  // namespace
}  // namespace braxel

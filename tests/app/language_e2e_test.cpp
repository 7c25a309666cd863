// SPDX-License-Identifier: GPL-3.0-or-later
// Batch runs under the shipped languages: the report lines come out translated, and the
// settings file is left byte for byte as it was.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/translate.h"
#include "i18n/language_file.h"
#include "platform/path.h"
#include "platform/text.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace braxel {
namespace {

using test::ReadWholeFile;
using test::RunProgram;
namespace fs = std::filesystem;

// Fixture for both language tests: it places a settings file under the test's home, gives each run
// its own /L log and keeps the last run's result so exit codes and stderr can be checked after the
// log lines come back.
class LanguageRun : public test::ProgramTest {
 protected:
  // The settings file the program reads; each test compares its bytes after the runs to show that
  // a batch run leaves it exactly as written.
  std::string Settings() { return home + "/.config/Tarnwell, Inc/Braxel/QV_SearchHistory.INI"; }
  // Where a user's copy of a language file lives; the shipped-language test expects it to equal
  // the shipped file, so nothing was added to it.
  std::string UserLanguageFile(const std::string& language) {
    return home + "/.local/share/Tarnwell, Inc/Braxel/Languages/" + language + "-Braxel.txt";
  }
  // A settings file in the user's own layout, choosing `language`.
  std::string WriteSettings(const std::string& language) {
    fs::create_directories(fs::path(Settings()).parent_path());
    // Mixed CRLF and LF line ends, a comment line and spaces around "=" make any rewrite by the
    // program show up in the byte comparison.
    const std::string content =
        "; written by hand\r\n[frmMain]\r\nbAutoLoadImages = "
        "TRUE\r\n\r\n[Language]\r\nLanguage_Code=" +
        language + "\r\n[mruSource]\nmruSource1=/in/a.png\n";
    // Writing to a temporary file and renaming it puts the settings file in place whole.
    dir.WriteFile("settings.tmp", content);
    fs::rename(dir.Sub("settings.tmp"), Settings());
    return content;
  }
  std::vector<std::string> LogLines(const std::vector<std::string>& args) {
    // The counter names the logs run1.log, run2.log and so on, so one run's report is never read
    // together with an earlier one.
    const std::string log = dir.Sub("run" + std::to_string(++runs) + ".log");
    std::vector<std::string> all = args;
    all.insert(all.end(), {"/L", log});
    last = Run(all);
    return SplitTextLines(ReadWholeFile(log));
  }
  int runs = 0;
  test::ProgramResult last;
};

class ShippedLanguageRun : public LanguageRun, public ::testing::WithParamInterface<const char*> {};

TEST_P(ShippedLanguageRun, ReportLinesComeOutTranslated) {
  const std::string language = GetParam();
  // The shipped language file sits two folders above the executable, under share/braxel/Languages,
  // named like German-Braxel.txt.
  const std::string shipped = ParentFolder(ParentFolder(test::BraxelExe())) +
                              "/share/braxel/Languages/" + language + "-Braxel.txt";
  const auto table = ReadLanguageFile(shipped, DetectLanguageFileFormat(shipped));
  ASSERT_TRUE(table) << shipped;
  // Looks up an English text; a missing entry fails the test but returns the English text so the
  // later comparisons still run.
  const auto T = [&](const std::string& english) {
    const auto hit = table->translations.find(english);
    EXPECT_TRUE(hit != table->translations.end()) << language << ": " << english;
    return hit == table->translations.end() ? english : hit->second;
  };
  // The report's own texts differ in every shipped language, so these checks see the lookup work.
  for (const char* english : {"Conversion Successful", "Time to complete job: ", "Job # ",
                              "ALT: Unsupported source image file format. Unable to load image."})
    EXPECT_NE(T(english), english) << language;
  const std::string settings = WriteSettings(language);
  const std::string image = dir.Sub("in/a.png");
  fs::create_directories(dir.Sub("in"));
  // Makes a real 8x6 PNG with GraphicsMagick for the successful conversion.
  ASSERT_EQ(
      RunProgram("/usr/bin/gm", {"convert", "-size", "8x6", "gradient:red-blue", image}).exitCode,
      0);
  dir.WriteFile("bad/broken.png", "not an image");

  const auto good = LogLines({"/S", image, "/T", dir.Sub("out/a.jpg")});
  EXPECT_EQ(last.exitCode, 0) << last.err;
  // The report has four lines: index 1 is the date line, index 2 the status and index 3 the job
  // time.
  ASSERT_EQ(good.size(), 4u);
  EXPECT_TRUE(good[1].starts_with(T("Date") + ": ")) << good[1];
  EXPECT_EQ(good[2], T("Conversion Successful"));
  EXPECT_TRUE(good[3].starts_with(T("Time to complete job: "))) << good[3];
  if (language == "German") {
    EXPECT_EQ(good[2], "Konvertierung erfolgreich");
  }

  const auto bad = LogLines({"/S", dir.Sub("bad/*.png"), "/T", dir.Sub("out/*.jpg")});
  EXPECT_EQ(last.exitCode, 1);
  ASSERT_EQ(bad.size(), 4u);
  // A failure line is "Job # ", the job number, two spaces, the translated message, " - " and the
  // input path.
  EXPECT_EQ(bad[2], T("Job # ") + "1  " +
                        T("ALT: Unsupported source image file format. Unable to load image.") +
                        " - " + dir.Sub("bad/broken.png"));
  EXPECT_TRUE(bad[3].starts_with(T("Time to complete job: "))) << bad[3];

  EXPECT_EQ(ReadWholeFile(Settings()), settings);
  // Everything shown had a translation: nothing was appended to the user's copy.
  EXPECT_EQ(ReadWholeFile(UserLanguageFile(language)), ReadWholeFile(shipped));
}

INSTANTIATE_TEST_SUITE_P(Languages, ShippedLanguageRun,
                         ::testing::Values("German", "French", "Spanish"));

// No language file exists for "Klingon": stderr must say so and the report stays in English, while
// the settings file keeps its bytes.
TEST_F(LanguageRun, MissingLanguageFileFallsBackToEnglishWithoutTouchingTheSettings) {
  const std::string settings = WriteSettings("Klingon");
  const auto lines = LogLines({"/S", dir.Sub("in/missing.png"), "/T", dir.Sub("out/a.jpg")});
  EXPECT_NE(last.err.find("Unable to locate Language file"), std::string::npos) << last.err;
  EXPECT_NE(last.err.find("Defaulting to English"), std::string::npos) << last.err;
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(lines[1].starts_with("Date: ")) << lines[1];
  EXPECT_EQ(ReadWholeFile(Settings()), settings);
}

}  // namespace
}  // namespace braxel

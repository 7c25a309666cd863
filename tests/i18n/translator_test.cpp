// SPDX-License-Identifier: GPL-3.0-or-later
#include "i18n/translator.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "engine/process_state.h"
#include "engine/translate.h"
#include "platform/text.h"
#include "support/recording_prompter.h"
#include "support/temp_dir.h"

namespace braxel {
namespace {

using test::ReadWholeFile;
using test::RecordingPrompter;
using test::TempDir;


// Stands in for the language dialog: it keeps the list it was shown and answers with the fixed
// choice.
class ScriptedDialog : public LanguageDialog {
 public:
  explicit ScriptedDialog(LanguageChoice choice) : choice_(std::move(choice)) {}
  LanguageChoice Show(const LanguageList& list) override {
    shownWith = list;
    return choice_;
  }
  std::optional<LanguageList> shownWith;

 private:
  LanguageChoice choice_;
};

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  // The earlier value, if any, is kept so the destructor can restore it, or remove the variable
  // when there was none. name_ holds only the pointer, so the name must outlive the object; the
  // tests pass literals.
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Two translations under a "!" comment line, ending with a line end.
constexpr char kGerman[] = "\"! German\n\"Open\",\"Öffnen\"\n\"Error\",\"Fehler\"\n";

class TranslatorTest : public ::testing::Test {
 protected:
  // The settings file and data folder point into the temporary folder, and the data path ends with
  // "/" and holds an empty Languages folder. The previous prompter is saved so TearDown can
  // restore it.
  void SetUp() override {
    Process().sIniFilePath = ini;
    Process().sAppDataFolder = dir.Sub("data/");
    dir.MakeDir("data/Languages");
    previous = SetCurrentPrompter(prompter);
  }
  // Resets the global translator state and process paths so the next test starts with no language
  // loaded.
  void TearDown() override {
    SetTranslatorState({});
    SetCurrentPrompter(previous);
    Process().sIniFilePath.clear();
    Process().sAppDataFolder.clear();
    Process().bCommandLineMode = false;
  }
  std::string LanguageFile(const std::string& name, const std::string& content) {
    return dir.WriteFile("data/Languages/" + name + "-Braxel.txt", content);
  }
  void ChooseInSettings(const std::string& language) {
    dir.WriteFile("QV_SearchHistory.INI", "[Language]\nLanguage_Code=" + language + "\n");
  }

  TempDir dir;
  // Declared after dir, so dir already exists when ini is computed from it.
  std::string ini = dir.Sub("QV_SearchHistory.INI");
  std::shared_ptr<RecordingPrompter> prompter = std::make_shared<RecordingPrompter>();
  std::shared_ptr<Prompter> previous;
  // An English locale keeps a first start from showing the dialog; FirstStart also tests a German
  // locale.
  ScopedEnv locale{"LC_ALL", "en_US.UTF-8"};
};

struct AppendCase {
  const char* name;
  int16_t format;
  bool finalLineEnd;
};

class TranslatorAppend : public TranslatorTest, public ::testing::WithParamInterface<AppendCase> {};

// `utf8` in the encoding of `format`; a UTF-16 file starts with its byte-order mark.
std::string InFormat(const std::string& utf8, int16_t format, bool fileStart = true) {
  // The mark applies only to the two UTF-16 formats and only at a file's start, so an appended
  // part is encoded without one.
  const std::string mark =
      fileStart ? (format == kLanguageFileUtf16 ? "\xFF\xFE" : "\xFE\xFF") : "";
  if (format == kLanguageFileUtf16) return mark + Utf8ToUtf16(utf8, false);
  if (format == kLanguageFileUtf16BigEndian) return mark + Utf8ToUtf16(utf8, true);
  if (format == kLanguageFileWindows1252) return *Utf8ToWindows1252(utf8);
  return utf8;
}

TEST_P(TranslatorAppend, UnknownTextAppendedOnceInTheFilesEncoding) {
  const AppendCase& c = GetParam();
  std::string table = kGerman;
  // Drops the final "\n" for the cases about a file without a final line end.
  if (!c.finalLineEnd) table.pop_back();
  const std::string original = InFormat(table, c.format);
  const std::string path = LanguageFile("German", original);
  ChooseInSettings("German");
  InitializeTranslator();
  EXPECT_EQ(Translator().sCurrentLanguage, "German");
  EXPECT_EQ(Translator().iLanguageFileFormat, c.format);
  EXPECT_EQ(Translate("Open"), "Öffnen");
  // The unknown text is asked for twice but appended once; the whitespace-only text is never
  // appended.
  EXPECT_EQ(Translate("Straße gesperrt"), "Straße gesperrt");
  EXPECT_EQ(Translate("Straße gesperrt"), "Straße gesperrt");
  EXPECT_EQ(Translate("   "), "   ");
  // When the file lacked a final line end, the append first ends the old last line. The new line
  // holds only the English text, in the file's encoding.
  const std::string appended =
      InFormat(std::string(c.finalLineEnd ? "" : "\n") + "\"Straße gesperrt\"\n", c.format, false);
  EXPECT_EQ(ReadWholeFile(path), original + appended);
  EXPECT_TRUE(prompter->shown.empty());
}

const AppendCase kAppendCases[] = {
    {"Utf8", kLanguageFileAnsi, true},
    {"Utf8WithoutFinalLineEnd", kLanguageFileAnsi, false},
    {"Windows1252", kLanguageFileWindows1252, true},
    {"Utf16LittleEndian", kLanguageFileUtf16, true},
    {"Utf16BigEndianWithoutFinalLineEnd", kLanguageFileUtf16BigEndian, false},
};
INSTANTIATE_TEST_SUITE_P(Cases, TranslatorAppend, ::testing::ValuesIn(kAppendCases),
                         [](const auto& info) { return std::string(info.param.name); });

// With English chosen nothing is translated, and the German file stays byte for byte the same.
TEST_F(TranslatorTest, EnglishAppendsNothing) {
  const std::string path = LanguageFile("German", kGerman);
  ChooseInSettings("English");
  InitializeTranslator();
  EXPECT_EQ(Translate("Open"), "Open");
  EXPECT_EQ(Translate("Something new"), "Something new");
  EXPECT_EQ(ReadWholeFile(path), kGerman);
}

struct FallbackCase {
  const char* name;
  const char* language;
  const char* content;  // nullptr: no file
  const char* description;
};

class TranslatorFallback : public TranslatorTest,
                           public ::testing::WithParamInterface<FallbackCase> {};

// A missing file and an unreadable file both fall back to English with an empty table. Each shows
// one error naming the file and stores English in the settings.
TEST_P(TranslatorFallback, FallsBackToEnglishAndStoresIt) {
  const FallbackCase& c = GetParam();
  if (c.content) LanguageFile(c.language, c.content);
  ChooseInSettings(c.language);
  InitializeTranslator();
  EXPECT_EQ(Translator().sCurrentLanguage, "English");
  EXPECT_TRUE(Translator().dictTranslations.empty());
  EXPECT_EQ(Translate("Open"), "Open");
  ASSERT_EQ(prompter->shown.size(), 1u);
  const std::string path = dir.Sub("data/Languages/") + c.language + "-Braxel.txt";
  // The expected entry joins the title and the text with "|". The text holds the description, the
  // full path and the fallback note.
  EXPECT_EQ(prompter->shown[0],
            "Error|" + std::string(c.description) + ": \n" + path + "\nDefaulting to English");
  EXPECT_EQ(ReadWholeFile(ini), "[Language]\nLanguage_Code=English\n");
}

const FallbackCase kFallbacks[] = {
    {"MissingFile", "Klingon", nullptr, "Unable to locate Language file"},
    {"NotALanguageFile", "Binary", "\x89PNG\r\n", "Unable to read Language file"},
};
INSTANTIATE_TEST_SUITE_P(Cases, TranslatorFallback, ::testing::ValuesIn(kFallbacks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TranslatorTest, LanguageNamesThatLeaveTheFolderAreRefused) {
  // data/Languages/../../secret-Braxel.txt resolves to exactly this file, yet the name is refused
  // and reported as not found.
  dir.WriteFile("secret-Braxel.txt", kGerman);
  ChooseInSettings("../../secret");
  InitializeTranslator();
  EXPECT_EQ(Translator().sCurrentLanguage, "English");
  ASSERT_EQ(prompter->shown.size(), 1u);
  EXPECT_NE(prompter->shown[0].find("Unable to locate Language file"), std::string::npos);
  // A leading dot is refused, while spaces in a name are allowed.
  EXPECT_FALSE(IsUsableLanguageName(".hidden"));
  EXPECT_TRUE(IsUsableLanguageName("Schweizer Deutsch"));
}

TEST_F(TranslatorTest, CommandLineStartWritesNothing) {
  ChooseInSettings("Klingon");
  const std::string before = ReadWholeFile(ini);
  // From the command line the fallback is still reported, but the settings file keeps its Klingon
  // choice.
  InitializeTranslator({.commandLine = true});
  EXPECT_EQ(Translator().sCurrentLanguage, "English");
  EXPECT_EQ(prompter->shown.size(), 1u);
  EXPECT_EQ(ReadWholeFile(ini), before);
  // A first start from the command line stores nothing either.
  std::remove(ini.c_str());
  // Removing the settings file and resetting the state makes this initialization a first start.
  SetTranslatorState({});
  InitializeTranslator({.commandLine = true});
  EXPECT_EQ(Translator().sCurrentLanguage, "English");
  // Reads back empty, so no settings file was written.
  EXPECT_EQ(ReadWholeFile(ini), "");
}

TEST_F(TranslatorTest, FirstStart) {
  LanguageFile("German", kGerman);
  InitializeTranslator();
  EXPECT_EQ(Translator().sCurrentLanguage, "English");
  // With no settings and an English locale, English is chosen and stored without a dialog.
  EXPECT_EQ(ReadWholeFile(ini), "[Language]\nLanguage_Code=English\n");

  // Another locale asks with the dialog, and the choice applies at once.
  std::remove(ini.c_str());
  // This nested LC_ALL override is undone at the end of the test, before the fixture's own
  // override is undone.
  ScopedEnv german("LC_ALL", "de_DE.UTF-8");
  ScriptedDialog dialog({"German", ""});
  InitializeTranslator({.dialog = &dialog});
  ASSERT_TRUE(dialog.shownWith);
  // The dialog is offered English plus the one German file. The choice's empty font leaves the
  // language choice itself to apply at once.
  EXPECT_EQ(dialog.shownWith->names, (std::vector<std::string>{"English", "German"}));
  EXPECT_EQ(Translator().sCurrentLanguage, "German");
  EXPECT_EQ(Translator().iUserLocale, 1031);
  EXPECT_EQ(Translate("Open"), "Öffnen");
  EXPECT_EQ(ReadWholeFile(ini), "[Language]\nLanguage_Code=German\n");
}

TEST_F(TranslatorTest, SelectLanguage) {
  LanguageFile("German", kGerman);
  ChooseInSettings("English");
  InitializeTranslator();

  // An empty choice counts as cancelled and returns false.
  ScriptedDialog cancel({"", ""});
  EXPECT_FALSE(SelectLanguage(true, cancel));

  // With the restart note the running program keeps its language.
  ScriptedDialog german({"German", "DejaVu Sans"});
  // The code and font are stored, but the running language stays English and one note tells the
  // user.
  EXPECT_TRUE(SelectLanguage(true, german));
  EXPECT_EQ(Translator().sCurrentLanguage, "English");
  ASSERT_EQ(prompter->shown.size(), 1u);
  EXPECT_EQ(prompter->shown[0], "Braxel|Your changes will take effect next time you run Braxel");
  EXPECT_EQ(ReadLanguageCode(), "German");
  EXPECT_EQ(ReadLanguageFont(), "DejaVu Sans");

  // Only a font: stored and applied, no note.
  ScriptedDialog font({"English", "Noto Sans"});
  // A font change within the same language applies at once, so the message count stays at 1.
  EXPECT_TRUE(SelectLanguage(true, font));
  EXPECT_EQ(Translator().sLanguageFont, "Noto Sans");
  EXPECT_EQ(prompter->shown.size(), 1u);

  // In command-line mode SelectLanguage returns false and the language stays English.
  Process().bCommandLineMode = true;
  EXPECT_FALSE(SelectLanguage(true, german));
  EXPECT_EQ(Translator().sCurrentLanguage, "English");
}

TEST_F(TranslatorTest, LanguageList) {
  LanguageFile("German", kGerman);
  // The suffix match ignores letter case. notes.txt lacks the suffix and "-Braxel.txt" has an
  // empty name, so neither is listed.
  dir.WriteFile("data/Languages/french-braxel.TXT", "\"Open\",\"Ouvrir\"\n");
  dir.WriteFile("data/Languages/notes.txt", "x");
  dir.WriteFile("data/Languages/-Braxel.txt", "x");
  ChooseInSettings("German");
  InitializeTranslator();
  const LanguageList list = FillLanguageList();
  // English comes first, then "french" before "German" although 'f' follows 'G' in ASCII, so the
  // sort ignores case. selected is German's index, 2.
  EXPECT_EQ(list.names, (std::vector<std::string>{"English", "french", "German"}));
  EXPECT_EQ(list.selected, 2);
  EXPECT_TRUE(list.editEnabled);
  // The returned path keeps the file's own spelling of the suffix.
  EXPECT_EQ(GetLanguageFilePath("french"), dir.Sub("data/Languages/french-braxel.TXT"));
}

TEST_F(TranslatorTest, EditLanguageHandsThePathToXdgOpenAsOneArgument) {
  const std::string bin = dir.MakeDir("bin");
  const std::string record = dir.Sub("xdg-open.args");
  // The fake opener writes its argument count and first argument to a temporary file and then
  // renames it. The polling below therefore never reads a half-written record.
  dir.WriteFile("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" + record +
                                    ".tmp'\nmv '" + record + ".tmp' '" + record + "'\n");
  chmod((bin + "/xdg-open").c_str(), 0755);
  // bin comes first on PATH, so this script is the xdg-open that gets found.
  ScopedEnv path("PATH", bin + ":/usr/bin:/bin");
  // A data folder whose name a shell would take apart.
  Process().sAppDataFolder = dir.Sub("it's $(touch pwned); data/");
  const std::string file =
      dir.WriteFile("it's $(touch pwned); data/Languages/Schweizer Deutsch-Braxel.txt", kGerman);
  ASSERT_TRUE(EditLanguageFile("Schweizer Deutsch"));
  // The opener runs apart from this call, so the loop waits up to 500 × 10 ms, 5 seconds, for the
  // record.
  for (int i = 0; i < 500 && ReadWholeFile(record).empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Exactly one argument, holding the whole path, shows the quote, the $( ) and the ; reached the
  // opener as plain text.
  EXPECT_EQ(ReadWholeFile(record), "1\n" + file + "\n");
  // Editing English is refused.
  EXPECT_FALSE(EditLanguageFile("English"));
  ScopedEnv nowhere("PATH", dir.Sub("empty"));
  // With no xdg-open on PATH the edit fails.
  EXPECT_FALSE(EditLanguageFile("Schweizer Deutsch"));
}

}  // namespace
}  // namespace braxel

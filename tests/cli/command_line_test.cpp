// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/process_state.h"
#include "platform/process.h"
#include "support/temp_dir.h"

namespace braxel {
namespace {

using test::ReadWholeFile;
using test::TempDir;

// One tokenizer case: the text, the token index asked for, and the letter and value expected
// there. Index 1 is whatever comes before the first slash, and index 2 is the first switch.
struct TokenCase {
  const char* name;
  const char* text;
  int index;
  const char* letter;
  const char* value;
};

// Makes a failing parameterized case print only its name rather than the raw struct bytes.
void PrintTo(const TokenCase& c, std::ostream* os) { *os << c.name; }

class WindowsTokenizer : public ::testing::TestWithParam<TokenCase> {};

TEST_P(WindowsTokenizer, Token) {
  const TokenCase& c = GetParam();
  const CommandLineToken token = GetCommandLineToken(c.index, c.text, CommandLineSyntax::kWindows);
  EXPECT_EQ(token.letter, c.letter);
  EXPECT_EQ(token.value, c.value);
}

// Traced examples: in "/L C:\Logs\1/2/x.txt" the value of L ends at the next slash, token 3 is
// switch "2" with an empty value, and token 4 splits "x.txt" into letter "x" and value ".txt". A
// lone or doubled slash yields the previous letter again with an empty value.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowsTokenizer,
    ::testing::Values(TokenCase{"Glued", "/X3", 2, "X", "3"}, TokenCase{"Spaced", "/X 3", 2, "X", "3"},
                      TokenCase{"ManyBlanks", "/X   3   ", 2, "X", "3"},
                      TokenCase{"TextBeforeFirstSwitch", "ignored /S a", 1, "i", "gnored"},
                      TokenCase{"BlankAfterSlash", "/ S x", 2, "", "S x"},
                      TokenCase{"SlashAtEndRepeatsLetter", "/S C:\\In\\a.bmp /", 3, "S", ""},
                      TokenCase{"DoubleSlashRepeatsLetter", "/S a //T b", 3, "S", ""},
                      TokenCase{"ValueCutAtSlash", "/L C:\\Logs\\1/2/x.txt", 2, "L", "C:\\Logs\\1"},
                      TokenCase{"RestReadAsSwitches", "/L C:\\Logs\\1/2/x.txt", 4, "x", ".txt"},
                      TokenCase{"BlankValue", "/2/x", 2, "2", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The count is the number of slashes plus one for the leading segment: two slashes give 3, the
// four slashes of "/S /home/a/b.png" give 5, and empty text still gives 1.
TEST(WindowsTokenizer, CountsEverySlash) {
  EXPECT_EQ(CountCommandLineTokens("/S a /T b", CommandLineSyntax::kWindows), 3);
  EXPECT_EQ(CountCommandLineTokens("/S /home/a/b.png", CommandLineSyntax::kWindows), 5);
  EXPECT_EQ(CountCommandLineTokens("", CommandLineSyntax::kWindows), 1);
}

// Index 0 is the text before the first switch, so the six expected switches are compared with
// tokens 1 to 6. The T value keeps its inner blank.
TEST(LinuxTokenizer, PathsAreValues) {
  const auto tokens = TokenizeCommandLine("/S /home/me/in/*.png /T /tmp/my out/*.jpg /C1 /P12 /F-1 /L /tmp");
  ASSERT_EQ(tokens.size(), 7u);
  const std::pair<const char*, const char*> expected[] = {
      {"S", "/home/me/in/*.png"}, {"T", "/tmp/my out/*.jpg"}, {"C", "1"}, {"P", "12"}, {"F", "-1"}, {"L", "/tmp"}};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(tokens[i + 1].letter, expected[i].first);
    EXPECT_EQ(tokens[i + 1].value, expected[i].second);
  }
  // A "/" inside a word or after a longer run is not a switch.
  EXPECT_EQ(CountCommandLineTokens("/S a/b /tmp/c /x.y"), 2);
  // "?" counts as a switch letter, and the first switch sits at index 2 as in the Windows cases.
  EXPECT_EQ(GetCommandLineToken(2, "/? /S x").letter, "?");
}

// Tokens expand to zero-padded two-digit fields and a four-digit year: 7 March 2026 09:05:04 gives
// [YMD] 20260307 and [HIS] 090504. Lower-case brackets stay as typed, and empty text stays empty.
TEST(DateTimeTokens, UpperCaseTokensOnly) {
  const LocalDateTime t{2026, 3, 7, 9, 5, 4, 6};
  EXPECT_EQ(ExpandDateTimeTokens("/l/run[YMD]-[HIS].txt", t), "/l/run20260307-090504.txt");
  EXPECT_EQ(ExpandDateTimeTokens("[Y]/[M]/[D] [MDY] [H]:[I]:[S]", t), "2026/03/07 03072026 09:05:04");
  EXPECT_EQ(ExpandDateTimeTokens("a[ymd]b", t), "a[ymd]b");
  EXPECT_EQ(ExpandDateTimeTokens("", t), "");
}

// The header has a banner line with the program version, then the date line, with no trailing
// newline.
TEST(LogHeader, TwoLines) {
  const std::string header = CommandLineLogHeader({2026, 1, 2, 3, 4, 5, 0});
  EXPECT_EQ(header, "---------- braxel (v" + ProgramVersionText() + ") ----------\nDate: 2026-01-02 03:04:05");
}

// The fixture runs each parse on a fresh item and fresh details. TearDown clears the process-wide
// command line mode because ParseCommandLine can set it and later tests read it.
class Parser : public ::testing::Test {
 protected:
  void TearDown() override { Process().bCommandLineMode = false; }
  bool Parse(const std::string& text, CommandLineSyntax syntax = CommandLineSyntax::kLinux) {
    item = clsConversionOptions();
    details = CommandLineParse();
    return ParseCommandLine(text, item, &details, syntax);
  }
  TempDir dir;
  clsConversionOptions item;
  CommandLineParse details;
};

// Both patterns are kept as given. The type codes come from the extensions, bmp 2 and jpg 1. With
// no slot switches, the extra parameters are 20 empty slots, each closed by a caret.
TEST_F(Parser, FolderToFolderItem) {
  dir.WriteFile("in/a.bmp");
  const std::string log = dir.Sub("logs/run[YMD].txt");
  ASSERT_TRUE(Parse("/S " + dir.Sub("in/*.bmp") + " /T " + dir.Sub("out/*.jpg") + " /R /V /Z /L " + log));
  EXPECT_TRUE(Process().bCommandLineMode);
  EXPECT_EQ(item.sOriginalFile, dir.Sub("in/*.bmp"));
  EXPECT_EQ(item.sTargetFile, dir.Sub("out/*.jpg"));
  EXPECT_EQ(item.lOriginalFileType, 2);
  EXPECT_EQ(item.lTargetFileType, 1);
  EXPECT_TRUE(item.bDoSubfolders && item.bVerbose && item.bVerboseLog);
  EXPECT_EQ(item.sExtraParams, std::string(20, '^'));
  // The log name has its date tokens expanded, so "run[YMD]" becomes "run20…".
  EXPECT_EQ(item.sLogFile.find("[YMD]"), std::string::npos);
  EXPECT_TRUE(item.sLogFile.starts_with(dir.Sub("logs/run20")));
  // The output folder and the log folder were created; the log holds the header.
  EXPECT_TRUE(std::filesystem::is_directory(dir.Sub("out")));
  EXPECT_TRUE(ReadWholeFile(item.sLogFile).starts_with("---------- braxel (v"));
}

// The extra parameters form 20 caret-terminated slots. /1 and /2 fill slots 1 and 2, /9 fills slot
// 9, and /a and /b fill slots 12 and 13, so the 200 follows two empty slots after x.
TEST_F(Parser, ParameterSlots) {
  dir.WriteFile("a.png");
  const std::string io = "/S " + dir.Sub("a.png") + " /T " + dir.Sub("b.png");
  ASSERT_TRUE(Parse(io + " /1 90 /2 0"));
  EXPECT_EQ(item.sExtraParams, "90^0^" + std::string(18, '^'));
  ASSERT_TRUE(Parse(io + " /a 200 /b 150 /j 7 /9 x"));
  EXPECT_EQ(item.sExtraParams, std::string(8, '^') + "x^^^200^150^" + std::string(7, '^'));
}

// With /P the action becomes "S" and the target code becomes 8, the png input's code, instead of
// bmp's 2.
TEST_F(Parser, SpecialProcessCopiesInputCode) {
  dir.WriteFile("in/a.png");
  ASSERT_TRUE(Parse("/P 12 /S " + dir.Sub("in/*.png") + " /T " + dir.Sub("out/*.bmp")));
  EXPECT_EQ(item.sActionToDo, "S");
  EXPECT_EQ(item.lSpecialProcess, 12);
  EXPECT_EQ(item.lTargetFileType, 8);
}

// Number values may be glued to their letter, including the negative -1.
TEST_F(Parser, GluedNumbersAndExplicitCodes) {
  dir.WriteFile("in/a.dat");
  ASSERT_TRUE(Parse("/S " + dir.Sub("in/*.dat") + " /F-1 /T " + dir.Sub("out/x") + " /C8"));
  EXPECT_EQ(item.lOriginalFileType, -1);
  EXPECT_EQ(item.lTargetFileType, 8);
  // A wildcard input with an output folder without pattern is completed with the extension.
  EXPECT_EQ(item.sTargetFile, dir.Sub("out/x/*.png"));
}

// From these cases: 15 is webp, 16 is avif, 17 is heif and 18 is jxl. After the loop the item
// holds the last case's /F 16.
TEST_F(Parser, PhotoFormatCodes) {
  dir.WriteFile("in/a.dat");
  // Explicit codes 15 to 18 are taken and complete the output pattern with their extensions.
  const std::pair<const char*, const char*> cases[] = {{"/F 17 /C 15", "webp"}, {"/F15 /C16", "avif"}, {"/F 16 /C 18", "jxl"}};
  for (const auto& [codes, extension] : cases) {
    ASSERT_TRUE(Parse("/S " + dir.Sub("in/*.dat") + " /T " + dir.Sub("out/x") + " " + codes)) << codes;
    EXPECT_EQ(item.sTargetFile, dir.Sub("out/x/*.") + extension) << codes;
  }
  EXPECT_EQ(item.lOriginalFileType, 16);
  // And the new extensions give their codes.
  dir.WriteFile("p.heif");
  ASSERT_TRUE(Parse("/S " + dir.Sub("p.heif") + " /T " + dir.Sub("q.jxl")));
  EXPECT_EQ(item.lOriginalFileType, 17);
  EXPECT_EQ(item.lTargetFileType, 18);
}

// /G keeps the output pattern *.jpg but moves it into the input's folder.
TEST_F(Parser, SaveNextToInputReplacesOutput) {
  dir.WriteFile("in/a.bmp");
  ASSERT_TRUE(Parse("/S " + dir.Sub("in/*.bmp") + " /T " + dir.Sub("out/*.jpg") + " /G"));
  EXPECT_EQ(item.sTargetFile, dir.Sub("in/*.jpg"));
}

// A relative name is joined to the working folder. Surrounding blanks and quotes are stripped, so
// an inner blank survives.
TEST_F(Parser, BareNamesResolveInTheWorkingFolder) {
  EXPECT_EQ(ResolveCommandLinePath("photo.bmp"), CurrentFolder() + "/photo.bmp");
  EXPECT_EQ(ResolveCommandLinePath(" \"/a b/c.png\" "), "/a b/c.png");
}

// An extension with no code and no /F or /C makes the parse fail with -202, and the reason goes to
// the log.
TEST_F(Parser, UnknownFormatIsRejected) {
  dir.WriteFile("a.xyz");
  const std::string log = dir.Sub("r.log");
  EXPECT_FALSE(Parse("/S " + dir.Sub("a.xyz") + " /T " + dir.Sub("b.png") + " /L " + log));
  EXPECT_EQ(item.lErr, -202);
  EXPECT_NE(ReadWholeFile(log).find("Input or Output file type not properly specified. Specify /F# and /C#"),
            std::string::npos);
}

// Unknown or wrong-case letters are listed in the log in the order given, and the parse still
// succeeds.
TEST_F(Parser, UnrecognizedSwitchesAreReportedNotFatal) {
  dir.WriteFile("a.png");
  const std::string log = dir.Sub("r.log");
  ASSERT_TRUE(Parse("/S " + dir.Sub("a.png") + " /T " + dir.Sub("b.png") + " /s x /Q /L " + log));
  EXPECT_NE(ReadWholeFile(log).find("Command line IS case sensitive. Check: /s /Q"), std::string::npos);
}

// /? and /X end the parse at once, before the following /S is read. Each returns false and sets
// its own flag.
TEST_F(Parser, HelpAndExitStopParsing) {
  EXPECT_FALSE(Parse("/? /S x"));
  EXPECT_TRUE(details.helpRequested);
  EXPECT_EQ(item.sOriginalFile, "");
  EXPECT_FALSE(Parse("/X /S x"));
  EXPECT_TRUE(details.exitRequested);
}

// /O and /0 switch to window modes, so command line mode ends up off even though the parse
// succeeds. Empty text fails.
TEST_F(Parser, WindowModesClearCommandLineMode) {
  const std::string job = dir.WriteFile("job.bxj");
  ASSERT_TRUE(Parse("/J " + job + " /O"));
  EXPECT_TRUE(item.bOpenButDoNotRun);
  EXPECT_FALSE(Process().bCommandLineMode);
  ASSERT_TRUE(Parse("/0 12"));
  EXPECT_TRUE(item.bShellExtenderOptionsChange);
  EXPECT_EQ(item.lSpecialProcess, 12);
  EXPECT_FALSE(Process().bCommandLineMode);
  EXPECT_FALSE(Parse(""));
}

// The working folder is switched so that the relative "1" resolves inside the test's folder. It is
// restored before the checks run.
TEST_F(Parser, WindowsSyntaxSlashCutsValue) {
  // In the described syntax every "/" starts a switch: "2" becomes slot 2 and "x" unknown.
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  EXPECT_FALSE(Parse("/L 1/2/x.txt", CommandLineSyntax::kWindows));
  std::filesystem::current_path(previous);
  EXPECT_EQ(details.unrecognized, std::vector<std::string>{"x"});
  EXPECT_EQ(item.sLogFile, dir.Sub("1"));
}

}  // namespace
}  // namespace braxel

// SPDX-License-Identifier: GPL-3.0-or-later
// The generated documentation of the build: the help pages with the topics the windows open and
// every link and anchor, the manual pages and the bash completion, each against the tables they
// are written from.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

#include "app/tools/help_pages.h"
#include "app/tools/man_page.h"
#include "cli/help_text.h"
#include "engine/formats.h"
#include "imaging/core/codec.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/process.h"
#include "platform/text.h"
#include "special/catalogue.h"
#include "special/operations.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "ui/main/composer_rules.h"

namespace braxel {
namespace {

// A missing or unreadable file reads as empty text, so the checks that follow fail instead of the
// test aborting.
std::string ReadText(const std::string& path) {
  auto text = ReadFileText(path);
  return text ? *text : std::string();
}

// The ids of a page's elements.
std::set<std::string> Anchors(const std::string& html) {
  std::set<std::string> ids;
  // Only double-quoted id attributes preceded by whitespace match; capture 1 is the value.
  static const std::regex id(R"re(\sid="([^"]*)")re");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), id); it != std::sregex_iterator(); ++it)
    ids.insert((*it)[1]);
  return ids;
}

// Only .html files directly in the help folder are listed. A folder that cannot be listed yields
// no pages, which the size check in EveryLinkAndAnchorResolves rejects.
std::vector<std::string> HelpPageNames() {
  std::vector<std::string> pages;
  for (const FolderEntry& entry : ListFolder(ui::HelpFolder()).value_or(std::vector<FolderEntry>{}))
    if (GetExtension(entry.name) == "html") pages.push_back(entry.name);
  return pages;
}

TEST(HelpTopics, EveryTopicOpensAnExistingPageAndAnchor) {
  // With an empty table the loop below would pass without checking anything.
  ASSERT_FALSE(ui::HelpTopics().empty());
  std::vector<std::string> opened;
  // This opener stands in for the real one: it records each address tried and reports success, so
  // the test sees exactly what ShowHelpTopic attempted.
  const auto record = [&](const std::string& address) {
    opened.push_back(address);
    return true;
  };
  for (const ui::HelpTopic& topic : ui::HelpTopics()) {
    const std::string page = JoinPath(ui::HelpFolder(), topic.page);
    ASSERT_TRUE(FileExists(page)) << "topic " << topic.number << ": " << page;
    EXPECT_TRUE(Anchors(ReadText(page)).contains(std::string(topic.anchor)))
        << "topic " << topic.number << ": no id \"" << topic.anchor << "\" in " << page;
    const std::string address = ui::HelpTopicAddress(topic.number);
    EXPECT_TRUE(address.starts_with("file:///")) << address;
    EXPECT_TRUE(address.ends_with(std::string(topic.page) + "#" + std::string(topic.anchor))) << address;
    opened.clear();
    EXPECT_TRUE(ui::ShowHelpTopic(topic.number, "https://example.org/fallback", record));
    // A known topic makes exactly one attempt, its own page, and never touches the fallback.
    EXPECT_EQ(opened, std::vector<std::string>{address});
  }

  // An unknown topic goes to the fallback; a page that cannot be opened to the fallback, or to
  // the online home when there is none.
  opened.clear();
  EXPECT_TRUE(ui::ShowHelpTopic(999999, "https://example.org/fallback", record));
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/fallback"});
  // This opener refuses file: addresses, as if the local page could not be opened, and accepts
  // anything else.
  const auto refuseFiles = [&](const std::string& address) {
    opened.push_back(address);
    return !address.starts_with("file:");
  };
  opened.clear();
  // With no fallback given, the first attempt is the refused local page and the second is the
  // online home, hence two addresses.
  EXPECT_TRUE(ui::ShowHelpTopic(ui::kHelpTopicContents, "", refuseFiles));
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1], ui::kOnlineHelpHome);
}

TEST(HelpPages, EveryLinkAndAnchorResolves) {
  const std::vector<std::string> pages = HelpPageNames();
  // Requiring at least eleven pages catches a help folder that is missing or looked up in the
  // wrong place.
  ASSERT_GE(pages.size(), 11u) << ui::HelpFolder();
  std::map<std::string, std::set<std::string>> anchors;
  // The anchors of all pages are gathered before any link is checked, so that links into pages
  // later in the list can be resolved.
  for (const std::string& page : pages) anchors[page] = Anchors(ReadText(JoinPath(ui::HelpFolder(), page)));

  static const std::regex link(R"re(\s(href|src)="([^"]*)")re");
  std::set<std::string> linkedPages, linkedFiles;
  for (const std::string& page : pages) {
    const std::string html = ReadText(JoinPath(ui::HelpFolder(), page));
    // A marker left in an installed page means FillHelpPage did not run on it.
    EXPECT_EQ(html.find("<!-- generated:"), std::string::npos) << page << " has a section left unfilled";
    // Ids are unique on a page.
    static const std::regex id(R"re(\sid="([^"]*)")re");
    std::map<std::string, int> idCount;
    // The count reaches 2 on an id's second occurrence, which fails the expectation once per
    // repeat.
    for (auto it = std::sregex_iterator(html.begin(), html.end(), id); it != std::sregex_iterator(); ++it)
      EXPECT_EQ(++idCount[(*it)[1]], 1) << page << ": id \"" << (*it)[1] << "\" twice";

    for (auto it = std::sregex_iterator(html.begin(), html.end(), link); it != std::sregex_iterator(); ++it) {
      const std::string target = (*it)[2];
      // External https links are not followed. Any other scheme, including mailto, stops this
      // page's check with an assertion.
      if (target.starts_with("https://")) continue;
      ASSERT_FALSE(target.find("://") != std::string::npos || target.starts_with("mailto:"))
          << page << ": " << target;
      // For example, "a.html#x" splits into file "a.html" and fragment "x", while "#x" has an
      // empty file and so points into the current page.
      const size_t hash = target.find('#');
      const std::string file = hash == std::string::npos ? target : target.substr(0, hash);
      const std::string fragment = hash == std::string::npos ? "" : target.substr(hash + 1);
      const std::string targetPage = file.empty() ? page : file;
      EXPECT_TRUE(FileExists(JoinPath(ui::HelpFolder(), targetPage))) << page << " links to a missing " << target;
      if (!fragment.empty()) {
        EXPECT_TRUE(anchors[targetPage].contains(fragment)) << page << " links to a missing anchor " << target;
      }
      // Only .html targets count toward a page being reachable; linkedFiles also collects pictures
      // so that screenshots can be checked below.
      if (GetExtension(targetPage) == "html") linkedPages.insert(targetPage);
      linkedFiles.insert(targetPage);
    }
  }
  // Every page is reachable, and every screenshot of docs/screenshots is shown on a page.
  for (const std::string& page : pages) EXPECT_TRUE(linkedPages.contains(page)) << page << " is linked from nowhere";
  const auto screenshots = ListFolder(JoinPath(ui::HelpFolder(), "screenshots"));
  ASSERT_TRUE(screenshots.has_value());
  for (const FolderEntry& shot : *screenshots)
    EXPECT_TRUE(linkedFiles.contains("screenshots/" + shot.name)) << "no help page shows docs/screenshots/" << shot.name;
}

TEST(HelpPages, EveryProcessHasItsSectionAndEveryOperationItsPicture) {
  const std::string html = ReadText(JoinPath(ui::HelpFolder(), "special-processes.html"));
  const std::set<std::string> ids = Anchors(html);
  for (const ProcessHelp& process : SpecialProcessHelp()) {
    EXPECT_TRUE(ids.contains("process-" + std::to_string(process.id))) << process.id;
    const SpecialProcess* entry = FindSpecialProcess(process.id);
    // Processes without a catalogue entry or an operation, and the launch-program process, need
    // only their "process-<id>" anchor.
    if (entry == nullptr || entry->operation.empty() || process.id == SP_LAUNCH_PROGRAM) continue;
    EXPECT_TRUE(HasSpecialOperation(process.id)) << process.id;
    EXPECT_NE(html.find("src=\"" + ProcessPictureName(process.id) + "\""), std::string::npos) << process.id;
    for (const ProcessParameterHelp& parameter : process.parameters)
      EXPECT_NE(html.find(HtmlEscape(parameter.text)), std::string::npos) << process.id << " " << parameter.name;
  }
}

TEST(HelpPages, GeneratedSections) {
  struct Case {
    const char* page;
    bool fills;
    const char* expected;  // a piece of the result, or of the error
  };
  // The second case shows that blanks around the marker name are optional. An unknown name or an
  // unclosed marker fails with a message containing that problem, and a page without markers comes
  // back unchanged.
  const Case cases[] = {
      {"<p>a</p>\n<!-- generated: switches -->\n<p>b</p>", true, "<code>/S path</code>"},
      {"<!--generated:exit-statuses-->", true, "the command line was rejected"},
      {"<!-- generated: format-codes -->", true, "Portable Network Graphics"},
      {"<!-- generated: processes -->", true, "id=\"process-2\""},
      {"<!-- generated: commands -->", true, "F5"},
      {"<!-- generated: nonsense -->", false, "nonsense"},
      {"<!-- generated: switches", false, "not closed"},
      {"<p>no markers</p>", true, "<p>no markers</p>"},
  };
  for (const Case& c : cases) {
    const Result<std::string> filled = FillHelpPage(c.page);
    ASSERT_EQ(filled.ok(), c.fills) << c.page;
    const std::string text = filled.ok() ? filled.value() : filled.message();
    EXPECT_NE(text.find(c.expected), std::string::npos) << c.page << "\n" << text.substr(0, 300);
    if (filled.ok()) {
      // A successful fill leaves no HTML comment at all, not just no markers.
      EXPECT_EQ(text.find("<!--"), std::string::npos) << c.page;
    }
  }
  // Text around a marker stays; HTML in the tables is escaped.
  const Result<std::string> page = FillHelpPage("<p>a</p>\n<!-- generated: switches -->\n<p>b</p>");
  ASSERT_TRUE(page.ok());
  // The generated table replaces only the marker; the text and newlines on both sides are kept
  // byte for byte.
  EXPECT_TRUE(page.value().starts_with("<p>a</p>\n<table>"));
  EXPECT_TRUE(page.value().ends_with("</table>\n<p>b</p>"));
  EXPECT_EQ(HtmlEscape("a<b>&\"c\""), "a&lt;b&gt;&amp;&quot;c&quot;");
}

// The desktop entry offers Braxel for every format it reads: each extension of a format with a
// reader has, in the system's MIME database (shared-mime-info's globs), a type that the entry
// lists, so file managers show "Open with Braxel" for those files.
TEST(DesktopEntry, OffersEveryFormatBraxelReads) {
  const std::string entry = ReadText(std::string(BRAXEL_SOURCE_DIR) + "/../data/desktop/com.tarnwell.Braxel.desktop");
  std::smatch line;
  // The pattern needs a newline before MimeType=, so the key cannot be the file's first line.
  ASSERT_TRUE(std::regex_search(entry, line, std::regex("\\nMimeType=([^\\n]*)")));
  std::set<std::string> listed;
  for (const std::string& type : Split(line[1].str(), ';'))
    if (!type.empty()) listed.insert(type);
  EXPECT_TRUE(listed.contains("application/x-braxel-job"));

  // A multimap is used because one glob can belong to several MIME types.
  std::multimap<std::string, std::string> typesOfGlob;  // "*.png" -> "image/png"
  const std::string globs = ReadText("/usr/share/mime/globs2");
  ASSERT_FALSE(globs.empty()) << "shared-mime-info's database is missing";
  for (const std::string& row : Split(globs, '\n')) {
    // Rows are weight:type:glob; globs are lowercased so that the "*.ext" lookup below finds them.
    const std::vector<std::string> fields = Split(row, ':');  // weight:type:glob[:flags]
    if (fields.size() >= 3 && !row.starts_with("#")) typesOfGlob.emplace(ToLowerAscii(fields[2]), fields[1]);
  }
  for (const imaging::Codec& codec : imaging::BuiltinCodecs()) {
    // Formats Braxel can only write are not offered for opening.
    if (codec.load == nullptr) continue;
    const ImageFormat* format = FindImageFormat(codec.formatCode);
    ASSERT_NE(format, nullptr) << codec.name;
    for (const std::string_view extension : format->extensions) {
      if (extension.empty()) continue;
      const auto [first, last] = typesOfGlob.equal_range("*." + std::string(extension));
      if (first == last) continue;  // an extension the MIME database does not know
      std::string types;
      bool offered = false;
      for (auto it = first; it != last; ++it) {
        // One listed type among those the glob maps to is enough.
        offered = offered || listed.contains(it->second);
        types += " " + it->second;
      }
      EXPECT_TRUE(offered) << "*." << extension << " (" << codec.name << ") is" << types
                           << ", which the desktop entry's MimeType does not list";
    }
  }
}

TEST(ManPage, RoffEscape) {
  // Hyphens become \-, a leading dot or apostrophe on any line (including after a newline) gets \&
  // so groff does not read the line as a request, a backslash becomes \e, and a dot inside a line
  // stays.
  const std::pair<const char*, const char*> cases[] = {
      {"--help", "\\-\\-help"},
      {".hidden", "\\&.hidden"},
      {"'quoted", "\\&'quoted"},
      {"a.b", "a.b"},
      {"C:\\Files", "C:\\eFiles"},
      {"one\n.two", "one\n\\&.two"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(RoffEscape(text), expected) << text;
}

// The manual page and "braxel --help" list every entry of the tables, and groff reads the page
// without a warning.
TEST(ManPage, AgreesWithTheHelpAndFormatsCleanly) {
  test::TempDir dir;
  // A fixed date keeps the generated page the same from run to run.
  const std::string page = dir.WriteFile("braxel.1", BraxelManPage("2024-01-01"));
  // -ww turns on every groff warning, so any warning lands in err. The -P options ask the output
  // driver for plain ASCII without bold or underline sequences, so plain text searches work on the
  // rendered page.
  const test::ProgramResult groff =
      test::RunProgram("/usr/bin/groff", {"-man", "-ww", "-Tascii", "-P-c", "-P-b", "-P-u", page});
  ASSERT_EQ(groff.exitCode, 0) << groff.err;
  EXPECT_EQ(groff.err, "");
  // groff may break a long line; compare with runs of blanks and line ends made one blank.
  const auto flat = [](std::string text) {
    std::string out;
    for (char c : text) {
      if (c == '\n' || c == ' ') {
        if (!out.empty() && out.back() != ' ') out += ' ';
      } else {
        out += c;
      }
    }
    return out;
  };
  const std::string rendered = flat(groff.out);
  const std::string help = flat(CommandLineHelpText());
  const CommandLineHelpTables& tables = CommandLineHelp();
  std::vector<std::string> expected;
  for (const auto* list : {&tables.switches, &tables.longOptions, &tables.exitStatuses, &tables.logFileTokens})
    for (const HelpEntry& entry : *list) expected.push_back(std::string(entry.name) + " ");
  for (const HelpEntry& example : tables.examples) expected.emplace_back(example.name);
  for (const FormatHelp& format : FormatCodeHelp()) expected.push_back(format.name);
  for (const ProcessHelp& process : SpecialProcessHelp()) {
    expected.push_back(std::to_string(process.id) + " " + process.title);
    // Parameter text may hold line breaks, so it is flattened the same way as the outputs.
    for (const ProcessParameterHelp& parameter : process.parameters) expected.push_back(flat(parameter.text));
  }
  for (const std::string& text : expected) {
    EXPECT_NE(rendered.find(text), std::string::npos) << "not in the manual page: " << text;
    EXPECT_NE(help.find(text), std::string::npos) << "not in --help: " << text;
  }
  // Only 100 columns in the help.
  size_t start = 0;
  const std::string raw = CommandLineHelpText();
  // Each step measures one line without its newline. A final line with no newline after it is not
  // measured.
  for (size_t end = raw.find('\n'); end != std::string::npos; start = end + 1, end = raw.find('\n', start))
    EXPECT_LE(end - start, 100u) << raw.substr(start, end - start);
}

TEST(ManPage, TheBuildsPagesRenderWithMan) {
  const std::string folder = JoinPath(ParentFolder(SharedDataFolder()), "man/man1");
  for (const char* name : {"braxel.1.gz", "braxel-gui.1.gz"}) {
    const test::ProgramResult man =
        test::RunProgram("/usr/bin/man", {"-l", JoinPath(folder, name)}, {{"MANWIDTH", "100"}, {"MANPAGER", "cat"}});
    EXPECT_EQ(man.exitCode, 0) << name << man.err;
    EXPECT_NE(man.out.find("NAME"), std::string::npos) << name;
  }
}

// What the installed completion offers after the words typed so far.
TEST(BashCompletion, CompletesSwitchesOptionsCodesAndPaths) {
  const std::string script =
      JoinPath(ParentFolder(SharedDataFolder()), "bash-completion/completions/braxel");
  ASSERT_TRUE(FileExists(script)) << script;
  test::TempDir dir;
  dir.WriteFile("jobs/nightly.bxj", "");
  dir.WriteFile("jobs/photo.png", "");
  struct Case {
    std::vector<std::string> words;  // after "braxel"; the last one is completed
    std::vector<std::string> offered;
    std::vector<std::string> notOffered;
  };
  const std::vector<Case> cases = {
      {{"/P", ""}, {"2", "60", "100"}, {"1", "30", "0"}},
      {{"/P", "5"}, {"5", "55", "59"}, {"2"}},
      {{"/0", ""}, {"0", "2", "100"}, {}},
      {{"/F", ""}, {"-1", "1", "17"}, {}},
      {{"/C", "1"}, {"1", "10", "11", "15", "16", "18"}, {"12", "13", "14", "17"}},
      {{"/"}, {"/S", "/T", "/J", "/a", "/i", "/X"}, {"/j"}},
      {{"/S", "x", "/T"}, {"/T"}, {"/S"}},
      {{"--"}, {"--help", "--version", "--automation", "--idle-seconds"}, {}},
      {{"--automation", ""}, {"--idle-seconds"}, {}},
      {{"/J", dir.Sub("jobs/ni")}, {dir.Sub("jobs/nightly.bxj")}, {}},
      {{"/S", dir.Sub("jobs/")}, {dir.Sub("jobs/nightly.bxj"), dir.Sub("jobs/photo.png")}, {}},
  };
  for (const Case& c : cases) {
    std::string words = "braxel";
    for (const std::string& word : c.words) words += " '" + word + "'";
    // COMP_WORDS[0] is "braxel", so the word count is the index of the last word. For example,
    // {"/P", ""} gives COMP_CWORD=2, which points at the empty word. Single quotes keep empty
    // words and paths as one word each.
    const std::string command = "source '" + script + "'; COMP_WORDS=(" + words + "); COMP_CWORD=" +
                                std::to_string(c.words.size()) +
                                "; _braxel; printf '%s\\n' \"${COMPREPLY[@]}\"";
    const test::ProgramResult run = test::RunProgram("/bin/bash", {"-c", command});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::set<std::string> offered;
    size_t start = 0;
    // The shell function leaves its answers in COMPREPLY, printed one per line and collected here
    // as a set.
    for (size_t end = run.out.find('\n'); end != std::string::npos; start = end + 1, end = run.out.find('\n', start))
      offered.insert(run.out.substr(start, end - start));
    for (const std::string& word : c.offered) EXPECT_TRUE(offered.contains(word)) << words << ": " << word;
    for (const std::string& word : c.notOffered) EXPECT_FALSE(offered.contains(word)) << words << ": " << word;
  }
}

}  // namespace
}  // namespace braxel

// SPDX-License-Identifier: GPL-3.0-or-later
// The manual pages in roff, from the command-line help tables.
#include "app/tools/man_page.h"

#include <cctype>
#include <vector>

#include "cli/command_line.h"
#include "cli/help_text.h"

namespace braxel {
namespace {

// Builds the .TH title line from the name, manual section 1, `date` placed between quotes as
// given, and "Braxel" with the program version, then sets left alignment (.ad l) and turns
// hyphenation off (.nh) for the whole page.
std::string Title(std::string_view name, std::string_view date) {
  return ".TH " + std::string(name) + " 1 \"" + std::string(date) + "\" \"Braxel " + ProgramVersionText() +
         "\" \"User Commands\"\n"
         // Left-aligned and without hyphenation: paths and switches stay whole.
         ".ad l\n.nh\n";
}

// The heading is not passed through RoffEscape, so callers give plain fixed names such as "NAME"
// or "EXIT STATUS".
std::string Section(std::string_view name) { return ".SH " + std::string(name) + "\n"; }

// .PP starts a new paragraph; the text goes through RoffEscape, so a line inside it that begins
// with "." or "'" is not read as a request.
std::string Paragraph(std::string_view text) { return ".PP\n" + RoffEscape(text) + "\n"; }

// A tagged paragraph: the name in bold, its argument in italics, the text indented below.
std::string Tagged(const HelpEntry& entry) {
  // \fB switches to bold and \fR back to roman, so the font never carries over into the argument
  // or the indented text on the next line.
  std::string tag = "\\fB" + RoffEscape(entry.name) + "\\fR";
  if (!entry.argument.empty()) tag += " \\fI" + RoffEscape(entry.argument) + "\\fR";
  return ".TP\n" + tag + "\n" + RoffEscape(entry.text) + "\n";
}

// Concatenates one .TP block per entry in table order; an empty table gives an empty string, so
// the section heading before it stands alone.
std::string TaggedList(const std::vector<HelpEntry>& entries) {
  std::string text;
  for (const HelpEntry& entry : entries) text += Tagged(entry);
  return text;
}

// A command shown as it is typed, without filling or hyphenation.
std::string Example(const HelpEntry& example) {
  // The description is capitalised and followed by a colon, so "convert a folder" becomes "Convert
  // a folder:"; toupper gets an unsigned char so bytes above 127 are valid arguments.
  std::string text(example.text);
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  // .RS 4 indents the command by four, and .nf keeps it on one unfilled line as typed; .fi and .RE
  // restore filling and the indent for the next example.
  return ".PP\n" + RoffEscape(text) + ":\n.PP\n.RS 4\n.nf\n" + RoffEscape(example.name) + "\n.fi\n.RE\n";
}

}  // namespace

// Example: ".tmp\n-a" gives "\&.tmp\n\-a", with \& ahead of the dot that opens the line and \- for
// the hyphen; "a.b" stays unchanged, since only the first character of a line is checked.
std::string RoffEscape(std::string_view text) {
  std::string out;
  bool lineStart = true;
  for (const char c : text) {
    // A line that starts with a control character would be read as a request.
    if (lineStart && (c == '.' || c == '\'')) out += "\\&";
    // \e prints a literal backslash, and \- is roff's minus sign, so dashes in switches and paths
    // print as typed.
    if (c == '\\') out += "\\e";
    else if (c == '-') out += "\\-";
    else out += c;
    // Set after every character, so only the character right after a newline (or the very first
    // one) counts as a line start.
    lineStart = c == '\n';
  }
  return out;
}

std::string BraxelManPage(std::string_view date) {
  // The same tables "braxel --help" prints, so the page and the help text come from one source.
  const CommandLineHelpTables& help = CommandLineHelp();
  std::string page = Title("BRAXEL", date);
  page += Section("NAME") + "braxel \\- batch image converter\n";

  page += Section("SYNOPSIS");
  // Each invocation goes on its own output line (.br), with its name in bold and its argument, if
  // any, in italics.
  for (const HelpEntry& invocation : help.invocations) {
    page += ".br\n\\fB" + RoffEscape(invocation.name) + "\\fR";
    if (!invocation.argument.empty()) page += " \\fI" + RoffEscape(invocation.argument) + "\\fR";
    page += "\n";
  }

  page += Section("DESCRIPTION");
  page += Paragraph(
      "Braxel converts images between formats and applies image operations to them, one file or a whole folder "
      "at a time. A job is an ordered list of items; each names its input (a file, or a folder wildcard such as "
      "/home/me/in/*.png, optionally with every subfolder) and its output, and either converts between image "
      "formats, applies a special process (resize, rotate, colour, effects, filters) or launches a program. Jobs "
      "run item by item and file by file, and every outcome is logged.");
  page += Paragraph(
      "Without arguments braxel opens the desktop program (braxel-gui). With switches it runs one item, or the job "
      "file given with /J, without a window, reports the outcome into the /L log file and ends with an exit status. "
      "Outputs are written under a temporary name and renamed when complete, and an input is deleted or moved only "
      "after its output is complete.");
  page += Paragraph(help.syntax);
  page += Paragraph("Help pages with pictures of every special process are in /usr/share/braxel/help/index.html.");

  page += Section("SWITCHES") + TaggedList(help.switches);
  page += Section("OPTIONS") + TaggedList(help.longOptions);
  // --help and --version are appended after the table's long options, in the same tagged form.
  page += Tagged({"--help, -h, /?", "", "show the command-line help and exit with status 0"});
  page += Tagged({"--version", "", "show the version and exit with status 0"});

  page += Section("FORMAT CODES");
  page += Paragraph("The codes of /F and /C; the format of a path is taken from its extension when no code is given.");
  // Each format becomes a tag with its numeric code in bold and a text of "name (extensions)",
  // extended with ", input only" for formats that can be read but not written.
  for (const FormatHelp& format : FormatCodeHelp()) {
    std::string text = format.name + " (" + format.extensions + ")";
    if (format.inputOnly) text += ", input only";
    page += ".TP\n\\fB" + std::to_string(format.code) + "\\fR\n" + RoffEscape(text) + "\n";
  }

  page += Section("LOG FILE NAMES");
  page += Paragraph("These tokens in the /L path are replaced by the date and time the run starts:");
  page += TaggedList(help.logFileTokens);

  page += Section("SPECIAL PROCESSES");
  page += Paragraph(
      "/P n applies special process n to every input file; /a, /b, /c ... give the process's parameters in the "
      "order listed below. A parameter that is left out takes its default; a value outside the allowed range fails "
      "the file with a message.");
  // Each process is tagged with its id in bold and its title; the note, if any, follows as the
  // indented text.
  for (const ProcessHelp& process : SpecialProcessHelp()) {
    page += ".TP\n\\fB" + std::to_string(process.id) + "\\fR  " + RoffEscape(process.title) + "\n";
    if (!process.note.empty()) page += RoffEscape(process.note) + "\n";
    // A process without parameters gets no nested block, so no empty .RS/.RE pair is written.
    if (process.parameters.empty()) continue;
    // .RS indents the parameter list inside the process entry, and .PD 0 removes the blank line
    // between its entries; the bare .PD after the loop restores the default spacing.
    page += ".RS\n.PD 0\n";
    for (const ProcessParameterHelp& parameter : process.parameters)
      page += ".TP 5\n\\fB" + RoffEscape(parameter.name) + "\\fR\n" + RoffEscape(parameter.text) + "\n";
    page += ".PD\n.RE\n";
  }

  page += Section("EXIT STATUS") + TaggedList(help.exitStatuses);
  page += Section("FILES") + TaggedList(help.files);
  page += Section("ENVIRONMENT") + TaggedList(help.environment);
  page += Section("EXAMPLES");
  for (const HelpEntry& example : help.examples) page += Example(example);
  page += Section("SEE ALSO") + "\\fBbraxel\\-gui\\fR(1), \\fBgdbus\\fR(1), \\fBxdg\\-open\\fR(1)\n";
  return page;
}

std::string BraxelGuiManPage(std::string_view date) {
  std::string page = Title("BRAXEL-GUI", date);
  page += Section("NAME") + "braxel\\-gui \\- desktop program of the Braxel batch image converter\n";
  page += Section("SYNOPSIS") + "\\fBbraxel\\-gui\\fR [\\fIfile\\fR]\n";
  page += Section("DESCRIPTION");
  page += Paragraph(
      "braxel-gui opens the main window of Braxel. Compose an item in the window's controls (a conversion: input, "
      "output and formats; or a special process, or a program to launch), add it to the job list with Add, and run "
      "the list with Convert (F5). Pause (F9) stops after the file in hand, and Convert resumes. Jobs are saved as "
      "*.bxj files from the File menu.");
  page += Paragraph(
      "Given a file, the window opens with it: a job file (*.bxj) is loaded into the job list without running, and "
      "an image becomes the input of a conversion. The desktop's file managers offer this as \"Open with Braxel\".");
  page += Paragraph(
      "braxel without arguments starts this program too; \"braxel /J job.bxj /O\" opens a job in it. The Help menu "
      "opens the help pages in /usr/share/braxel/help/.");
  page += Section("FILES");
  // Only files whose name contains "QV_SearchHistory" are listed; when none match, the FILES
  // heading stays empty.
  for (const HelpEntry& file : CommandLineHelp().files)
    if (std::string_view(file.name).find("QV_SearchHistory") != std::string_view::npos) page += Tagged(file);
  page += Section("SEE ALSO") + "\\fBbraxel\\fR(1)\n";
  return page;
}

}  // namespace braxel

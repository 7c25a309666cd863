// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line help as tables: the ways to start the program, the switches, the long
// options, the format codes, the log-file tokens, the examples, the exit statuses, the files and
// the special processes with their parameters (from the special-process catalogue). "braxel
// --help" prints them (CommandLineHelpText); the manual page, the shell completion and the help
// pages are generated from the same tables at build time, so none of them can disagree.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace braxel {

// One row of a help table: a switch with its argument ("/S", "path"), a long option
// ("--idle-seconds", "N"), a token ("[YMD]", ""), an example command or an exit status.
struct HelpEntry {
  std::string_view name;
  std::string_view argument;  // "" when the entry takes none
  std::string_view text;      // what it does, one sentence or a few; no line ends
};

// One format code of the catalogue.
struct FormatHelp {
  int32_t code = 0;
  std::string name;        // "Portable Network Graphics"
  std::string extensions;  // "png", or "jpg, jpeg, jpe, jfif"
  bool inputOnly = false;
};

// One parameter of a special process as the command line gives it.
struct ProcessParameterHelp {
  std::string name;  // "/a" ... "/i", or "/S", "/T", "/1"... for the launch process
  std::string text;  // "(pixels) Width of image: whole number; default 100"
};

struct ProcessHelp {
  int32_t id = 0;
  std::string title;  // the list text, or the symbolic name of a process the list does not offer
  std::string note;   // "" or a sentence about the process as a whole
  std::vector<ProcessParameterHelp> parameters;  // in /a, /b ... order
};

struct CommandLineHelpTables {
  std::vector<HelpEntry> invocations;  // "braxel --help | -h | /?"...
  std::string_view syntax;             // how switches are written, one paragraph
  std::vector<HelpEntry> switches;     // "/S path" ... in the order the help lists them
  std::vector<HelpEntry> longOptions;  // options of the form --name
  std::vector<HelpEntry> logFileTokens;
  std::vector<HelpEntry> examples;     // name: the command, text: what it does
  std::vector<HelpEntry> exitStatuses;
  std::vector<HelpEntry> files;        // name: a path, text: what is kept there
  std::vector<HelpEntry> environment;  // name: a variable, text: what it changes
};

// The tables of the command-line help.
const CommandLineHelpTables& CommandLineHelp();
// Every format code, in code order.
std::vector<FormatHelp> FormatCodeHelp();
// Every special process the command line accepts, in the order of the process list.
std::vector<ProcessHelp> SpecialProcessHelp();

// The help "braxel --help" prints: every table above as text no wider than 100 columns.
std::string CommandLineHelpText();

}  // namespace braxel

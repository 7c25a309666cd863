// SPDX-License-Identifier: GPL-3.0-or-later
// The tables of the command-line help and their text form.
#include "cli/help_text.h"

#include <algorithm>

#include "cli/command_line.h"
#include "engine/formats.h"
#include "engine/item_checks.h"
#include "special/catalogue.h"
#include "special/program_launch.h"

namespace braxel {
namespace {

// The value a field takes on the command line, and its default.
std::string FieldHelp(const SpecialField& field) {
  // The kind is chosen in order: colour control, a list with choices, a truth field, a real read
  // type, and else whole number.
  std::string kind;
  if (field.control == FieldControl::kColour) {
    // A colour is one packed number: red 255, green 128, blue 0 gives 255 + 256 × 128 = 33023.
    kind = "colour number, red + 256 x green + 65536 x blue";
  } else if (field.control == FieldControl::kList && !field.choices.empty()) {
    // List choices are named by position. In a truth field's list, position 0 is "False" and every
    // later one "True", so choices "Off","On" give "False Off, True On"; another field gives "0
    // Off, 1 On".
    for (size_t i = 0; i < field.choices.size(); ++i) {
      if (i > 0) kind += ", ";
      if (field.type == FieldType::kTruth) kind += i == 0 ? "False " : "True ";
      else kind += std::to_string(i) + " ";
      kind += field.choices[i];
    }
  } else if (field.type == FieldType::kTruth) {
    // upperCaseTruth picks the spelling that the field's help shows.
    kind = field.upperCaseTruth ? "TRUE or FALSE" : "True or False";
  } else if (field.ReadType() == FieldType::kReal) {
    kind = "number";
  } else {
    kind = "whole number";
  }
  // A caption that is only a range ("[0.0 to +1.0]") follows what the value is.
  std::string name(field.caption.empty() ? field.meaning : field.caption);
  const char first = name.empty() ? ' ' : name[0];
  // A name starting with "[", "-" or a digit is prefixed by the meaning. Caption "[0.0 to +1.0]"
  // with meaning "Opacity" gives "Opacity [0.0 to +1.0]: number; default " and then the default
  // text.
  if (first == '[' || first == '-' || (first >= '0' && first <= '9')) name = std::string(field.meaning) + " " + name;
  return name + ": " + kind + "; default " + std::string(field.defaultText);
}

// Breaks a help line at blanks so that no line passes 100 columns; continuation lines start at
// `indent` blanks.
std::string Wrapped(const std::string& line, size_t indent) {
  // Each pass cuts at the last blank at or before column 100, so an emitted line holds at most 100
  // characters. The remainder goes on with indent blanks in front.
  constexpr size_t kWidth = 100;
  std::string out;
  std::string rest = line;
  while (rest.size() > kWidth) {
    size_t cut = rest.rfind(' ', kWidth);
    // Stops when no blank can be cut, or only blanks within the indent are left. Each continuation
    // starts with indent blanks, so cutting there would not shorten the text and the loop would
    // never end. Such a line stays longer than 100 characters.
    if (cut == std::string::npos || cut <= indent) break;
    out += rest.substr(0, cut) + "\n";
    rest = std::string(indent, ' ') + rest.substr(cut + 1);
  }
  // The result always ends in a newline, so table lines and sections can simply be joined.
  return out + rest + "\n";
}

// "  name argument   text", the text starting at column `column` (on the next line when the
// name reaches that column), wrapped under that column.
std::string TableLine(const HelpEntry& entry, size_t column) {
  // With column 14, "  /S path" is 9 characters and is padded to 14. "  /a ... /i value" is 17, so
  // its text starts on the next line under column 14.
  std::string head = "  " + std::string(entry.name);
  if (!entry.argument.empty()) head += " " + std::string(entry.argument);
  // The "+ 1" keeps at least one blank between the head and the text.
  if (head.size() + 1 > column) return head + "\n" + Wrapped(std::string(column, ' ') + std::string(entry.text), column);
  return Wrapped(head + std::string(column - head.size(), ' ') + std::string(entry.text), column);
}

// One TableLine per entry, in the order of the vector.
std::string Table(const std::vector<HelpEntry>& entries, size_t column) {
  std::string text;
  for (const HelpEntry& entry : entries) text += TableLine(entry, column);
  return text;
}

// Lists the launch priorities in the order the priority list fills them: each entry's itemData, a
// blank and its text, joined by ", ".
std::string LaunchPriorities() {
  ChoiceList priorities;
  FillInCommandLineThreadPriorityComboBox(priorities);
  std::string text;
  for (const ChoiceList::Entry& entry : priorities.entries)
    text += (text.empty() ? "" : ", ") + std::to_string(entry.itemData) + " " + entry.text;
  return text;
}

}  // namespace

const CommandLineHelpTables& CommandLineHelp() {
  // Built once, on the first call: a function-local static, whose initialisation C++ makes
  // thread-safe, kept for the rest of the program. Each entry is name, argument and text; an empty
  // argument prints only the name. The order of each vector is the order in which
  // CommandLineHelpText prints it.
  static const CommandLineHelpTables tables{
      .invocations =
          {
              {"braxel", "", "open the desktop program"},
              {"braxel", "switches", "convert as the switches say, without a window"},
              {"braxel --help | -h | /?", "", "show this help"},
              {"braxel --version", "", "show the version"},
              {"braxel --automation", "[--idle-seconds N]", "serve the automation object on the D-Bus session bus"},
              {"braxel --threads N --shard I/N", "switches", "convert on N workers, or only share I of N (either may be left out)"},
          },
      .syntax = "Switches are case sensitive. A switch is \"/\" and one letter; its value runs to the next switch. "
                "Quote wildcard paths so that the shell does not expand them.",
      .switches =
          {
              {"/S", "path", "input file, or folder wildcard such as \"/home/me/in/*.png\" (\"*.*\" for all)"},
              {"/T", "path", "output file, or folder wildcard such as \"/home/me/out/*.jpg\""},
              {"/F", "n", "input format code (-1 autodetect); taken from /S's extension when omitted"},
              {"/C", "n", "output format code; taken from /T's extension when omitted"},
              {"/R", "", "also convert the matching files of every subfolder (outputs mirror them)"},
              {"/G", "", "save every output next to its input"},
              {"/L", "path", "append the report of the run to this log file (date-time tokens below)"},
              {"/V", "", "also show every reported message (a dialog on a display, else standard error)"},
              {"/Z", "", "verbose result logging: every file is logged, not only the failed ones"},
              {"/B", "path", "after a failed run, save the failed items as a job file to re-run them"},
              {"/J", "path", "run a saved job file instead of a single item"},
              {"/O", "", "with /J: open the job in the window instead of running it"},
              {"/P", "n", "apply special process n instead of a plain conversion (see \"Special processes\")"},
              {"/1", "pages", "pages of a TIFF, WebP, AVIF, HEIC or JPEG XL input: \"1-3\", \"2,5-10\", \"*\" (all); default 1"},
              {"/2", "n", "TIFF compression: 0 none, 1 LZW, 2 RLE, 3 CCITT3, 4 CCITT4; default 0"},
              {"/3", "TRUE|FALSE", "append to an existing TIFF output; default FALSE"},
              {"/4", "n", "JPEG quality 0 to 100, also of WebP, AVIF and JPEG XL outputs (100: lossless); default 75"},
              {"/5", "text", "title written into the output's image information"},
              {"/6", "text", "description written into the output's image information"},
              {"/7", "text", "date written into the output's image information"},
              {"/8", "text", "author written into the output's image information"},
              {"/9", "text", "copyright written into the output's image information"},
              {"/a ... /i", "value", "special process parameters 1 to 9, in the order the process lists them"},
              {"/0", "n", "open the window to change the options of special process n (0: conversion options)"},
              {"/X", "", "end at once"},
          },
      .longOptions =
          {
              {"--automation", "",
               "serve the automation object clsBraxel on the D-Bus session bus as com.tarnwell.Braxel, object "
               "/clsBraxel; the bus starts it on demand"},
              {"--idle-seconds", "N", "with --automation: end the service after N seconds without a call; default 600"},
              {"--threads", "N",
               "convert each item's files on N workers (0: every processor, the default; 1: one file after "
               "another); outputs, logs and reports stay in file order. The settings key lWorkerThreads in "
               "section frmMain sets the default. Like --shard it may stand anywhere among the switches"},
              {"--shard", "I/N",
               "take only share I of N of every item's files (1 <= I <= N), chosen by each file's path below the "
               "item's input folder, so N runs with the same job, on one machine or on many sharing the folders, "
               "convert every file exactly once. Many inputs into one output go whole to one share; program "
               "launches run in every share. Give each share its own /L log file"},
          },
      .logFileTokens =
          {
              {"[Y]", "", "year"},
              {"[M]", "", "month"},
              {"[D]", "", "day"},
              {"[YMD]", "", "yyyymmdd"},
              {"[MDY]", "", "mmddyyyy"},
              {"[H]", "", "hour"},
              {"[I]", "", "minute"},
              {"[S]", "", "second"},
              {"[HIS]", "", "hhnnss"},
          },
      .examples =
          {
              {"braxel /S \"/home/me/in/*.png\" /T \"/home/me/out/*.jpg\" /R /L \"/home/me/logs/run[YMD].txt\"", "",
               "converts every PNG under /home/me/in, subfolders included, to JPEG under /home/me/out and appends "
               "the report to a log file named after the day"},
              {"braxel /S /home/me/scan.tif /F 3 /T /home/me/pages/scan.png /1 \"*\"", "",
               "writes every page of a multi-page TIFF as its own PNG (scan-1.png, scan-2.png, ...)"},
              {"braxel /S \"/home/me/in/*.bmp\" /G /C 8", "", "saves a PNG next to every BMP of the folder"},
              {"braxel /S \"/home/me/photos/*.jpg\" /T \"/home/me/small/*.jpg\" /P 2 /a 1600 /b 0 /c 2", "",
               "makes every photo 1600 pixels wide, keeping its aspect ratio (special process 2, Resize)"},
              {"braxel /J /home/me/jobs/nightly.bxj /L /home/me/logs/nightly.txt /B /home/me/jobs/failed.bxj", "",
               "runs a saved job and saves the items that failed as a new job"},
              {"braxel /J /home/me/jobs/nightly.bxj /O", "", "opens the job in the window without running it"},
              {"parallel --sshlogin host1,host2 braxel --shard {}/8 /J /data/job.bxj /L /data/log-{}.txt ::: 1 2 3 4 5 6 7 8",
               "", "runs a job in eight shares on two machines that share /data, with GNU parallel"},
              {"braxel --shard $SLURM_ARRAY_TASK_ID/8 /J /data/job.bxj /L /data/log-$SLURM_ARRAY_TASK_ID.txt", "",
               "one share of a Slurm array job (sbatch --array=1-8)"},
          },
      .exitStatuses =
          {
              {"0", "", "success"},
              {"1", "", "the run failed"},
              {"2", "", "the command line was rejected"},
          },
      .files =
          {
              {"~/.config/Tarnwell, Inc/Braxel/QV_SearchHistory.INI", "",
               "the settings: window layouts, options, history lists, the schedule and the language "
               "(below $XDG_CONFIG_HOME when it is set); a command-line run never writes it"},
              {"~/.local/share/Tarnwell, Inc/Braxel/", "",
               "the per-user data folder (below $XDG_DATA_HOME when it is set): Demo Data, Demo Conversion Jobs, "
               "Demo Batch Files and Languages, copied there on the first start"},
              {"~/.local/share/Tarnwell, Inc/Braxel/Languages/LANGUAGE-Braxel.txt", "",
               "a language file: lines of \"English text\",\"translation\""},
              {"/usr/share/braxel/", "",
               "the shipped data and the help pages (share/braxel beside the folder of the program)"},
              {"*.bxj", "", "job files: one item per line, written by the window, /B and the automation object"},
              {"$XDG_RUNTIME_DIR/Halvick_Global_Mutex.lock", "",
               "the lock that keeps running instances from writing into a log file at the same time"},
          },
      .environment =
          {
              {"XDG_CONFIG_HOME", "", "the folder of the settings file; default ~/.config"},
              {"XDG_DATA_HOME", "", "the folder of the per-user data; default ~/.local/share"},
              {"XDG_RUNTIME_DIR", "", "the folder of the log-file lock; default /tmp"},
              {"DISPLAY, WAYLAND_DISPLAY", "",
               "with /V, reported messages are dialogs when a display is available, else lines on standard error"},
          },
  };
  return tables;
}

// Gives one entry per format in ImageFormats order. Each carries its non-empty extensions joined
// by ", ", and inputOnly is set for formats that are not written.
std::vector<FormatHelp> FormatCodeHelp() {
  std::vector<FormatHelp> formats;
  for (const ImageFormat& format : ImageFormats()) {
    FormatHelp help{format.code, std::string(format.name), "", !format.output};
    for (const std::string_view extension : format.extensions) {
      // Empty extensions are skipped, so the joined list has no doubled separators.
      if (extension.empty()) continue;
      help.extensions += (help.extensions.empty() ? "" : ", ") + std::string(extension);
    }
    formats.push_back(std::move(help));
  }
  return formats;
}

// Gives one entry per catalogue process whose id IsValidSpecialProcess accepts, in catalogue
// order.
std::vector<ProcessHelp> SpecialProcessHelp() {
  std::vector<ProcessHelp> processes;
  for (const SpecialProcess& process : SpecialProcessCatalogue()) {
    if (!IsValidSpecialProcess(process.id)) continue;
    ProcessHelp help;
    help.id = process.id;
    // Listed processes show their list text; the others show their symbolic name.
    help.title = process.Listed() ? process.listText : process.symbolicName;
    // Program launch first explains how it reads the general switches /S, /T, /F and /1 to /3. The
    // process's own fields still follow from /a onward.
    if (process.id == SP_LAUNCH_PROGRAM) {
      help.note = "Runs a program and waits for it; its exit code is logged.";
      help.parameters = {
          {"/S", "program (looked up in PATH when it has no \"/\")"},
          {"/T", "its argument text (split into words as a shell splits them, without a shell; quote it as a whole)"},
          {"/F", "-1"},
          {"/1", "priority: " + LaunchPriorities()},
          {"/2", "window state (kept only)"},
          {"/3", "seconds to wait for the program (-1: until it ends)"},
      };
    } else if (process.operation.empty()) {
      help.note = "The image passes through unchanged.";
    }
    // Fields take /a, /b, /c and so on in order. These are the letters whose values
    // ParseCommandLine stores from slot 12 onward, so the order of process.fields is the order of
    // the parameters on the command line.
    char letter = 'a';
    for (const SpecialField& field : process.fields)
      help.parameters.push_back({std::string("/") + letter++, FieldHelp(field)});
    processes.push_back(std::move(help));
  }
  return processes;
}

// Sections appear in a fixed order: usage, syntax, switches, options, format codes, log tokens,
// examples, exit status and special processes. The three tables put their text at columns 28, 14
// and 20.
std::string CommandLineHelpText() {
  const CommandLineHelpTables& help = CommandLineHelp();
  std::string text = "braxel " + ProgramVersionText() + " - batch image converter\n\nUsage:\n";
  text += Table(help.invocations, 28);
  text += "\n" + Wrapped(std::string(help.syntax), 0) + "\n";
  text += Table(help.switches, 14);
  text += "\nOptions:\n" + Table(help.longOptions, 20);

  std::string formats;
  // Each format is code, blank and name, with " (input only)" after formats that are not written.
  // All of them form one sentence wrapped at column 0.
  for (const FormatHelp& format : FormatCodeHelp()) {
    formats += (formats.empty() ? "" : ", ") + std::to_string(format.code) + " " + format.name;
    if (format.inputOnly) formats += " (input only)";
  }
  text += "\n" + Wrapped("Format codes: " + formats + ".", 0);

  std::string tokens;
  for (const HelpEntry& token : help.logFileTokens)
    tokens += (tokens.empty() ? "" : ", ") + std::string(token.name) + " " + std::string(token.text);
  text += "\n" + Wrapped("Log file name tokens: " + tokens + ".", 0);

  text += "\nExamples:\n";
  // An example's command is wrapped with its continuations at 4 blanks, and its description
  // follows under it at 6.
  for (const HelpEntry& example : help.examples)
    text += Wrapped("  " + std::string(example.name), 4) + Wrapped("      " + std::string(example.text), 6);

  std::string statuses;
  for (const HelpEntry& status : help.exitStatuses)
    statuses += (statuses.empty() ? "" : ", ") + std::string(status.name) + " " + std::string(status.text);
  text += "\n" + Wrapped("Exit status: " + statuses + ".", 0);

  text += "\nSpecial processes (/P n); the process's parameters are /a, /b, /c ... in this order:\n";
  for (const ProcessHelp& process : SpecialProcessHelp()) {
    // The id is right-aligned in three columns: 2 gives "  2" and 45 gives " 45". Ids of three or
    // more digits get no padding.
    std::string number = std::to_string(process.id);
    number.insert(0, 3 - std::min<size_t>(3, number.size()), ' ');
    text += "  " + number + "  " + process.title + "\n";
    // Notes and parameter lines start at column 9. A parameter's continuation lines start at 13,
    // under its text after the "/a" and two blanks.
    if (!process.note.empty()) text += Wrapped("         " + process.note, 9);
    for (const ProcessParameterHelp& parameter : process.parameters)
      text += Wrapped("         " + parameter.name + "  " + parameter.text, 13);
  }
  return text;
}

}  // namespace braxel

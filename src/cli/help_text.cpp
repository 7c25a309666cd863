// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/help_text.h"

#include <algorithm>

#include "cli/command_line.h"
#include "engine/item_checks.h"
#include "special/catalogue.h"
#include "special/program_launch.h"

namespace braxel {
namespace {

// The value a field takes on the command line, and its default.
std::string FieldHelp(const SpecialField& field) {
  std::string kind;
  if (field.control == FieldControl::kColour) {
    kind = "colour number, red + 256 x green + 65536 x blue";
  } else if (field.control == FieldControl::kList && !field.choices.empty()) {
    for (size_t i = 0; i < field.choices.size(); ++i) {
      if (i > 0) kind += ", ";
      if (field.type == FieldType::kTruth) kind += i == 0 ? "False " : "True ";
      else kind += std::to_string(i) + " ";
      kind += field.choices[i];
    }
  } else if (field.type == FieldType::kTruth) {
    kind = field.upperCaseTruth ? "TRUE or FALSE" : "True or False";
  } else if (field.ReadType() == FieldType::kReal) {
    kind = "number";
  } else {
    kind = "whole number";
  }
  // A caption that is only a range ("[0.0 to +1.0]") follows what the value is.
  std::string name(field.caption.empty() ? field.meaning : field.caption);
  const char first = name.empty() ? ' ' : name[0];
  if (first == '[' || first == '-' || (first >= '0' && first <= '9')) name = std::string(field.meaning) + " " + name;
  return name + ": " + kind + "; default " + std::string(field.defaultText);
}

// Breaks a help line at blanks so that no line passes 100 columns; continuation lines start at
// `indent` blanks.
std::string Wrapped(const std::string& line, size_t indent) {
  constexpr size_t kWidth = 100;
  std::string out;
  std::string rest = line;
  while (rest.size() > kWidth) {
    size_t cut = rest.rfind(' ', kWidth);
    if (cut == std::string::npos || cut <= indent) break;
    out += rest.substr(0, cut) + "\n";
    rest = std::string(indent, ' ') + rest.substr(cut + 1);
  }
  return out + rest + "\n";
}

std::string SpecialProcessHelpText() {
  std::string text =
      "\nSpecial processes (/P n); the process's parameters are /a, /b, /c ... in this order:\n";
  ChoiceList priorities;
  FillInCommandLineThreadPriorityComboBox(priorities);
  std::string priorityText;
  for (const ChoiceList::Entry& entry : priorities.entries)
    priorityText += (priorityText.empty() ? "" : ", ") + std::to_string(entry.itemData) + " " + entry.text;
  for (const SpecialProcess& process : SpecialProcessCatalogue()) {
    if (!IsValidSpecialProcess(process.id)) continue;
    std::string number = std::to_string(process.id);
    number.insert(0, 3 - std::min<size_t>(3, number.size()), ' ');
    const std::string_view title = process.Listed() ? process.listText : process.symbolicName;
    text += "  " + number + "  " + std::string(title) + "\n";
    if (process.id == SP_LAUNCH_PROGRAM) {
      text += Wrapped("         /S program (looked up in PATH when it has no \"/\"), /T its argument text (split "
                      "into words as a shell splits them, without a shell; quote it as a whole), /F -1, "
                      "/1 priority (" + priorityText + "), /2 window state (kept only), "
                      "/3 seconds to wait for the program (-1: until it ends)",
                      9);
      continue;
    }
    if (process.operation.empty()) text += "         the image passes through unchanged\n";
    char letter = 'a';
    for (const SpecialField& field : process.fields)
      text += Wrapped(std::string("         /") + letter++ + "  " + FieldHelp(field), 13);
  }
  return text;
}

}  // namespace

std::string CommandLineHelpText() {
  return "braxel " + ProgramVersionText() + " - batch image converter\n" + R"(
Usage: braxel [switches]
       braxel                 open the desktop program
       braxel --help | -h | /?  show this help
       braxel --version       show the version
       braxel --automation    serve the automation object on the D-Bus session bus
       braxel --threads N --shard I/N [switches]   (either may be left out)

Switches are case sensitive. A switch is "/" and one letter; its value runs to the next
switch. Quote wildcard paths so that the shell does not expand them.

  /S path     input file, or folder wildcard such as "/home/me/in/*.png" ("*.*" for all)
  /T path     output file, or folder wildcard such as "/home/me/out/*.jpg"
  /F n        input format code (-1 autodetect); taken from /S's extension when omitted
  /C n        output format code; taken from /T's extension when omitted
  /R          also convert the matching files of every subfolder (outputs mirror them)
  /G          save every output next to its input
  /L path     append the report of the run to this log file (date-time tokens below)
  /V          also show every reported message
  /Z          verbose result logging
  /B path     after a failed run, save the failed items as a job file to re-run them
  /J path     run a saved job file instead of a single item
  /O          with /J: open the job in the window instead of running it
  /P n        apply special process n instead of a plain conversion
  /1 ... /9   conversion options: 1 pages of a TIFF, WebP, AVIF, HEIC or JPEG XL input
              ("1-3", "2,5-10", "*"), 2 TIFF compression
              (0 none, 1 LZW, 2 RLE, 3 CCITT3, 4 CCITT4), 3 append to TIFF (TRUE/FALSE),
              4 JPEG quality (0-100), 5 title, 6 description, 7 date, 8 author, 9 copyright
  /a ... /i   special process parameters 1 to 9 (see "Special processes" below)
  /0 n        open the window to change the options of special process n (0: conversion)
  /X          end at once

Format codes: 1 JPEG, 2 BMP, 3 TIFF, 4 GIF, 5 EMF, 6 J2K, 7 PCX, 8 PNG, 9 Sun raster,
10 Targa, 11 WMF, 12 ICO, 13 CUR, 14 ANI, 15 WebP, 16 AVIF, 17 HEIC/HEIF, 18 JPEG XL
(12 to 14 and 17 are input only).

Log file name tokens: [Y] year, [M] month, [D] day, [YMD] yyyymmdd, [MDY] mmddyyyy,
[H] hour, [I] minute, [S] second, [HIS] hhnnss.

Examples:
  braxel /S "/home/me/in/*.png" /T "/home/me/out/*.jpg" /R /L "/home/me/logs/run[YMD].txt"
  braxel /S /home/me/scan.tif /F 3 /T /home/me/pages/scan.png /1 "*"
  braxel /S "/home/me/in/*.bmp" /G /C 8
  braxel /J /home/me/jobs/nightly.bxj /L /home/me/logs/nightly.txt /B /home/me/jobs/failed.bxj

Workers and shares (besides the switches, anywhere among the arguments):
  --threads N  convert each item's files on N workers (0: every processor, the default;
               1: one file after another). Outputs, logs and reports stay in file order.
               The settings key lWorkerThreads in section frmMain sets the default.
  --shard I/N  take only share I of N of every item's files (1 <= I <= N), chosen by each
               file's path below the item's input folder, so N runs with the same job, on one
               machine or on many sharing the folders, convert every file exactly once. Many
               inputs into one output go whole to one share; program launches run in every
               share. Give each share its own /L log file, for example with GNU parallel:
    parallel --sshlogin host1,host2 braxel --shard {}/8 /J /data/job.bxj /L /data/log-{}.txt ::: 1 2 3 4 5 6 7 8
               or as a Slurm array job (sbatch --array=1-8):
    braxel --shard $SLURM_ARRAY_TASK_ID/8 /J /data/job.bxj /L /data/log-$SLURM_ARRAY_TASK_ID.txt

Exit status: 0 success, 1 the run failed, 2 the command line was rejected.
)" + SpecialProcessHelpText();
}

}  // namespace braxel

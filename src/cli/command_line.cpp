// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/command_line.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "cli/version.h"
#include "engine/formats.h"
#include "engine/item_checks.h"
#include "engine/process_state.h"
#include "engine/report.h"
#include "engine/translate.h"
#include "platform/files.h"
#include "platform/folder_helpers.h"
#include "platform/path.h"
#include "platform/process.h"
#include "platform/text.h"
#include "special/catalogue.h"

namespace braxel {
namespace {

// These are the characters allowed after a switch letter under the non-Windows syntax. They let
// "/F3" or "/1-3" count as switches while "/home" does not.
bool IsSwitchTailCharacter(char c) { return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'; }

// Positions of the "/" characters that start switches.
std::vector<size_t> SwitchPositions(std::string_view text, CommandLineSyntax syntax) {
  std::vector<size_t> positions;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '/') continue;
    // Under the Windows syntax every "/" starts a switch, so a path such as /home/me/a.png is
    // split into several tokens.
    if (syntax == CommandLineSyntax::kWindows) {
      positions.push_back(i);
      continue;
    }
    // Otherwise a "/" counts only at the start or after a blank. The run up to the next blank must
    // be non-empty, and every character after its first must be a digit, '+', '-' or '.'. So "/S"
    // and "/P2" count, but "/usr/bin", "a/b" and a lone "/" do not.
    if (i > 0 && text[i - 1] != ' ') continue;
    size_t end = i + 1;
    while (end < text.size() && text[end] != ' ') ++end;
    const std::string_view run = text.substr(i + 1, end - i - 1);
    if (run.empty()) continue;
    bool tailOk = true;
    for (size_t k = 1; k < run.size(); ++k) tailOk = tailOk && IsSwitchTailCharacter(run[k]);
    if (tailOk) positions.push_back(i);
  }
  return positions;
}

// A whole number from a switch value: an integer, or a decimal rounded half to even.
std::optional<int32_t> WholeNumber(std::string_view value) {
  // An integer text is taken as it is. Otherwise strtod must use up the whole trimmed text and
  // give a finite value within plus or minus 2147483647. So "1e3" gives 1000 and "12px" gives
  // nothing.
  if (auto v = ParseInt32(value)) return v;
  const std::string trimmed = Trim(value);
  if (trimmed.empty()) return std::nullopt;
  char* end = nullptr;
  const double d = std::strtod(trimmed.c_str(), &end);
  if (end == nullptr || *end != 0 || !std::isfinite(d) || std::fabs(d) > 2147483647.0) return std::nullopt;
  // nearbyint follows the current rounding mode, whose default rounds halves to even: "2.5" gives
  // 2 and "3.5" gives 4.
  return static_cast<int32_t>(std::nearbyint(d));
}

}  // namespace

// Each switch position ends the token before it. Token 0 is the text before the first switch, and
// ParseCommandLine skips it. A letter is the character after its "/" with blanks removed, and its
// value is the trimmed text up to the next switch. Example "/S a.png /V": the ends 0, 9 and 11
// give "", S "a.png" and V "".
std::vector<CommandLineToken> TokenizeCommandLine(std::string_view text, CommandLineSyntax syntax) {
  // The text gets one blank at the end; that last character ends the final token.
  const std::string extended = std::string(text) + " ";
  std::vector<size_t> ends = SwitchPositions(extended, syntax);
  ends.push_back(extended.size() - 1);
  std::vector<CommandLineToken> tokens;
  size_t start = 0;
  std::string previousLetter;
  for (const size_t end : ends) {
    CommandLineToken token;
    if (end > start) {
      token.letter = ReplaceAll(extended.substr(start, 1), " ", "");
      token.value = TrimBlanks(extended.substr(start + 1, end - start - 1));
    } else {
      // Two switch characters side by side leave an empty span; it repeats the previous letter
      // with an empty value.
      token.letter = previousLetter;
    }
    previousLetter = token.letter;
    tokens.push_back(std::move(token));
    start = end + 1;
  }
  return tokens;
}

// Always one more than the number of switches, which is the count TokenizeCommandLine returns,
// found without building the tokens.
int CountCommandLineTokens(std::string_view text, CommandLineSyntax syntax) {
  return 1 + static_cast<int>(SwitchPositions(std::string(text) + " ", syntax).size());
}

// index counts from 1, where token 1 is the text before the first switch. An index outside 1 to
// the token count gives an empty token.
CommandLineToken GetCommandLineToken(int index, std::string_view text, CommandLineSyntax syntax) {
  const auto tokens = TokenizeCommandLine(text, syntax);
  if (index < 1 || index > static_cast<int>(tokens.size())) return {};
  return tokens[static_cast<size_t>(index - 1)];
}

// Each token becomes zero-padded fields of now: month 3 gives "03", and year 987 gives "0987".
// "[Y]" cannot touch "[YMD]" because each token includes its closing bracket.
std::string ExpandDateTimeTokens(std::string_view name, const LocalDateTime& now) {
  const auto two = [](int v) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", v);
    return std::string(b);
  };
  const auto four = [](int v) {
    char b[8];
    std::snprintf(b, sizeof b, "%04d", v);
    return std::string(b);
  };
  const std::pair<const char*, std::string> tokens[] = {
      {"[Y]", four(now.year)},
      {"[M]", two(now.month)},
      {"[D]", two(now.day)},
      {"[YMD]", four(now.year) + two(now.month) + two(now.day)},
      {"[MDY]", two(now.month) + two(now.day) + four(now.year)},
      {"[H]", two(now.hour)},
      {"[I]", two(now.minute)},
      {"[S]", two(now.second)},
      {"[HIS]", two(now.hour) + two(now.minute) + two(now.second)},
  };
  std::string out(name);
  for (const auto& [token, replacement] : tokens)
    if (ContainsNoCase(out, token)) out = ReplaceAll(out, token, replacement);
  return out;
}

// This is the major number and a dot, then minor and revision side by side: 2, 1 and 5 give
// "2.15".
std::string ProgramVersionText() {
  return std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) + std::to_string(kVersionRevision);
}

std::string CommandLineLogHeader(const LocalDateTime& now) {
  return "---------- braxel (v" + ProgramVersionText() + ") ----------\n" + Translate("Date") + ": " +
         FormatGeneralDate(now);
}

// After folder variables are expanded, a value containing a separator is used as given, without
// quotes. A bare name such as "out.jpg" is trimmed and placed in the current folder.
std::string ResolveCommandLinePath(std::string_view value) {
  const std::string expanded = ExpandFolderVariables(value);
  if (expanded.find(kPathSeparator) != std::string::npos) return StripQuotes(expanded);
  return CurrentFolder() + std::string(kPathSeparatorText) + StripQuotes(Trim(expanded));
}

bool ParseCommandLine(std::string_view text, clsConversionOptions& item, CommandLineParse* details,
                      CommandLineSyntax syntax) {
  CommandLineParse local;
  // Callers that pass no details still have the /X, /? and unrecognized findings collected, into a
  // local that is then dropped.
  CommandLineParse& found = details ? *details : local;
  ProcessState& process = Process();
  // Blank text returns false without touching item or details.
  if (Trim(text).empty()) {
    process.bCommandLineMode = false;
    return false;
  }
  process.bCommandLineMode = true;
  item.sExtraParams = "";

  // Slots 1 to 9 hold /1 to /9, and slots 12 to 20 hold /a to /i. Slots 10 and 11 are never set,
  // and the join below reads slots 1 to 20.
  std::vector<std::string> slots(22);
  // A launch item's /S is a program and its /T an argument text, not paths to resolve.
  std::string programText, argumentText;
  const auto tokens = TokenizeCommandLine(text, syntax);
  // Starts at 1 because token 0 is the text before the first switch.
  for (size_t t = 1; t < tokens.size(); ++t) {
    const std::string& letter = tokens[t].letter;
    const std::string& value = tokens[t].value;
    // An empty letter comes, under the Windows syntax, from a "/" followed by a blank; it is
    // reported as unrecognized.
    if (letter.size() != 1) {
      found.unrecognized.push_back(letter);
      continue;
    }
    const char c = letter[0];
    switch (c) {
      case 'S':
        item.sOriginalFile = ResolveCommandLinePath(value);
        programText = StripQuotes(value);
        break;
      case 'T':
        item.sTargetFile = ResolveCommandLinePath(value);
        argumentText = value;
        break;
      case 'F':
        // A value that is not a whole number leaves the code as it was, so the extension may still
        // supply it.
        if (auto v = WholeNumber(value)) item.lOriginalFileType = *v;
        break;
      case 'C':
        if (auto v = WholeNumber(value)) item.lTargetFileType = *v;
        break;
      case 'R':
        item.bDoSubfolders = true;
        break;
      case 'G':
        item.bSaveInOriginalFolder = true;
        break;
      case 'V':
        item.bVerbose = true;
        break;
      case 'Z':
        item.bVerboseLog = true;
        break;
      case 'L':
        // Date-time tokens are expanded after the path is resolved. The log's folder is created at
        // once, because messages later in this parse are written to sLogFile.
        item.sLogFile = ExpandDateTimeTokens(ResolveCommandLinePath(value), LocalNow());
        if (const std::string folder = ParentFolder(item.sLogFile); !folder.empty()) CreateFolderPath(folder);
        break;
      case 'B':
        item.sLogAsConversionJobFile = ResolveCommandLinePath(value);
        break;
      case 'J':
        item.sCLBatchJobFile = ResolveCommandLinePath(value);
        break;
      case 'P':
        // /P turns the item into a special process; a value that is not a whole number keeps the
        // earlier process number.
        item.sActionToDo = "S";
        if (auto v = WholeNumber(value)) item.lSpecialProcess = *v;
        break;
      case '0':
        item.bShellExtenderOptionsChange = true;
        if (auto v = WholeNumber(value)) item.lSpecialProcess = *v;
        // /0 and /O open a window, so the item no longer counts as a command-line run.
        process.bCommandLineMode = false;
        break;
      case 'O':
        item.bOpenButDoNotRun = true;
        process.bCommandLineMode = false;
        break;
      case 'X':
        // /X and /? end the parse at once. No later switch is read, no format is filled in, no log
        // header is written, and the caller sees false.
        found.exitRequested = true;
        return false;
      case '?':
        found.helpRequested = true;
        return false;
      default:
        if (c >= '1' && c <= '9') {
          slots[static_cast<size_t>(c - '0')] = value;
        } else if (c >= 'a' && c <= 'j') {
          slots[static_cast<size_t>(c - 'a' + 12)] = value;
        } else {
          found.unrecognized.push_back(letter);
        }
    }
  }

  // A launch item keeps /S and /T as typed instead of the resolved paths: the program without
  // quotes, and the argument text unchanged.
  if (item.sActionToDo == "S" && item.lSpecialProcess == SP_LAUNCH_PROGRAM) {
    item.sOriginalFile = programText;
    item.sTargetFile = argumentText;
  }

  // Format codes not given are taken from the extensions.
  if (item.lOriginalFileType == UNSET_FILE_TYPE) {
    if (const int32_t code = GetFormatForExtension(GetExtension(item.sOriginalFile)); code != UNSET_FILE_TYPE)
      item.lOriginalFileType = code;
  }
  if (item.lTargetFileType == UNSET_FILE_TYPE) {
    if (const int32_t code = GetFormatForExtension(GetExtension(item.sTargetFile)); code != UNSET_FILE_TYPE)
      item.lTargetFileType = code;
  }
  // A special process reads and writes one format, so both codes take the input's code when it is
  // known, else the output's.
  if (item.sActionToDo == "S") {
    if (item.lOriginalFileType != UNSET_FILE_TYPE)
      item.lTargetFileType = item.lOriginalFileType;
    else
      item.lOriginalFileType = item.lTargetFileType;
  }
  // Only an item without /J gets -202 when either code is still unset.
  if ((item.lOriginalFileType == UNSET_FILE_TYPE || item.lTargetFileType == UNSET_FILE_TYPE) &&
      item.sCLBatchJobFile.empty())
    item.lErr = -202;

  // All unrecognized letters go into one message, one " /x" per occurrence.
  if (!found.unrecognized.empty()) {
    std::string message =
        Translate("One or more command line arguements were not recognized. Command line IS case sensitive. Check:");
    for (const std::string& letter : found.unrecognized) message += " /" + letter;
    ReportCommandLineMessage(message, item.sLogFile, item.bVerbose);
  }

  if (item.sExtraParams.empty()) {
    // Twenty fields, each followed by "^". "/4 90" alone gives "^^^90^" followed by sixteen more
    // "^".
    for (size_t k = 1; k <= 20; ++k) item.sExtraParams += slots[k] + "^";
  }
  // /G overrides /T. The output becomes the input's folder plus "*." and the output format's
  // extension, so every file is saved beside its input.
  if (item.bSaveInOriginalFolder) {
    item.sTargetFile = ParentFolder(item.sOriginalFile) + std::string(kPathSeparatorText) + "*." +
                       GetExtensionForFormat(item.lTargetFileType);
  }
  // A job path containing "#OPEN.BXJ", in that case, acts like /O.
  if (!item.sCLBatchJobFile.empty() && item.sCLBatchJobFile.find("#OPEN.BXJ") != std::string::npos) {
    item.bOpenButDoNotRun = true;
    process.bCommandLineMode = false;
  }

  CompleteAndValidateItem(item);

  // The header is written whenever /L is given, success or not, after any message reported above.
  if (!item.sLogFile.empty()) ReportCommandLineMessage(CommandLineLogHeader(LocalNow()), item.sLogFile, false);

  // Only an item whose lErr is 0 after completion is accepted; otherwise its error is reported and
  // false is returned.
  if (item.lErr == 0) return true;
  ReportCommandLineItemError(item);
  return false;
}

}  // namespace braxel

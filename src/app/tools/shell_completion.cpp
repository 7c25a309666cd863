// SPDX-License-Identifier: GPL-3.0-or-later
// The bash completion script, from the command-line help tables.
#include "app/tools/shell_completion.h"

#include <string_view>
#include <vector>

#include "cli/help_text.h"

namespace braxel {
namespace {

// Space-separated words for a compgen word list; an empty vector gives an empty string.
std::string Joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

}  // namespace

std::string BashCompletionScript() {
  const CommandLineHelpTables& help = CommandLineHelp();
  std::vector<std::string> switches, pathSwitches, longOptions;
  for (const HelpEntry& entry : help.switches) {
    const std::string_view name = entry.name;
    // A ranged entry such as "/a ... /i" expands to one switch per letter from name[1] up to the
    // last character, which is nine switches here, and none of them is marked as taking a path.
    if (name.find("...") != std::string_view::npos) {
      // "/a ... /i": every letter of the range.
      for (char letter = name[1]; letter <= name.back(); ++letter) switches.push_back(std::string("/") + letter);
      continue;
    }
    switches.emplace_back(name);
    // Only switches whose argument is exactly "path" complete file names after them.
    if (entry.argument == "path") pathSwitches.emplace_back(name);
  }
  for (const HelpEntry& entry : help.longOptions) longOptions.emplace_back(entry.name);
  longOptions.insert(longOptions.end(), {"--help", "--version"});

  // "-1" is offered only after /F, and formats marked input only are left out of the /C list.
  std::vector<std::string> inputCodes{"-1"}, outputCodes, processes;
  for (const FormatHelp& format : FormatCodeHelp()) {
    inputCodes.push_back(std::to_string(format.code));
    if (!format.inputOnly) outputCodes.push_back(std::to_string(format.code));
  }
  for (const ProcessHelp& process : SpecialProcessHelp()) processes.push_back(std::to_string(process.id));

  std::string pathCase;
  // The path switches are joined with "|", forming a single bash case pattern such as "/S|/T".
  for (const std::string& name : pathSwitches) pathCase += (pathCase.empty() ? "" : "|") + name;

  // The case on $prev picks the values for the word after a switch; /0 is offered "0" plus every
  // process id, and a current word of "/" or "/" plus one character gets both the switches and
  // paths, since it may start an absolute path.
  return R"(# SPDX-License-Identifier: GPL-3.0-or-later
# bash completion of braxel: switches, long options, format codes, special processes and paths.
# Written by braxel_make_docs from the tables of "braxel --help".

_braxel_words() {
    local word
    for word in $(compgen -W "$1" -- "$2"); do
        COMPREPLY+=("$word")
    done
}

_braxel_paths() {
    local IFS=$'\n'
    compopt -o filenames 2>/dev/null
    COMPREPLY+=($(compgen -f -- "$1"))
}

_braxel() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=""
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    COMPREPLY=()
    case $prev in
        )" + pathCase + R"()
            _braxel_paths "$cur"
            return ;;
        /F)
            _braxel_words ")" + Joined(inputCodes) + R"(" "$cur"
            return ;;
        /C)
            _braxel_words ")" + Joined(outputCodes) + R"(" "$cur"
            return ;;
        /P)
            _braxel_words ")" + Joined(processes) + R"(" "$cur"
            return ;;
        /0)
            _braxel_words "0 )" + Joined(processes) + R"(" "$cur"
            return ;;
        --automation)
            _braxel_words "--idle-seconds" "$cur"
            return ;;
        --idle-seconds)
            return ;;
    esac
    case $cur in
        -*)
            _braxel_words ")" + Joined(longOptions) + R"(" "$cur" ;;
        /?|/)
            # A switch, or the start of an absolute path.
            _braxel_words ")" + Joined(switches) + R"(" "$cur"
            _braxel_paths "$cur" ;;
        *)
            _braxel_paths "$cur" ;;
    esac
}

complete -F _braxel braxel
)";
}

}  // namespace braxel

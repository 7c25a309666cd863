// SPDX-License-Identifier: GPL-3.0-or-later
// The manual pages braxel(1) and braxel-gui(1) in roff (man macros), written from the tables of
// the command-line help, so the manual and "braxel --help" never disagree.
#pragma once

#include <string>
#include <string_view>

namespace braxel {

// Text for a roff line: backslashes, hyphens and a leading "." or "'" escaped.
std::string RoffEscape(std::string_view text);

// braxel(1): name, synopsis, description, every switch and long option, the format codes, the
// log-file tokens, the special processes with their parameters, exit statuses, files,
// environment and examples. `date` goes into the title line ("2024-05-01").
std::string BraxelManPage(std::string_view date);
// braxel-gui(1): the desktop program.
std::string BraxelGuiManPage(std::string_view date);

}  // namespace braxel

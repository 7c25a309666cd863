// SPDX-License-Identifier: GPL-3.0-or-later
// The bash completion of braxel, written from the tables of the command-line help: the switches,
// the long options, the format codes after /F and /C, the special processes after /P and /0, and
// paths after the switches that take one.
#pragma once

#include <string>

namespace braxel {

// A bash script that defines the completion function and registers it for "braxel".
std::string BashCompletionScript();

}  // namespace braxel

// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line help that "braxel --help" prints; its list of special processes and their
// parameters is generated from the special-process catalogue.
#pragma once

#include <string>

namespace braxel {

std::string CommandLineHelpText();

}  // namespace braxel

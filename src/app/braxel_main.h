// SPDX-License-Identifier: GPL-3.0-or-later
// The whole of the braxel command-line program, callable from a main function.
#pragma once

namespace braxel {

// Runs braxel with the process's arguments; the process exit status.
int BraxelMain(int argc, char** argv);

}  // namespace braxel

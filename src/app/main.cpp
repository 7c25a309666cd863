// SPDX-License-Identifier: GPL-3.0-or-later
// The entry of the braxel command-line program.
#include "app/braxel_main.h"

int main(int argc, char** argv) { return braxel::BraxelMain(argc, argv); }

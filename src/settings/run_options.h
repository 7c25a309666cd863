// SPDX-License-Identifier: GPL-3.0-or-later
// The run options a batch run takes from section frmMain of the settings file, as the hidden
// main window would read them. Reading writes nothing.
#pragma once

#include <string>

#include "engine/session.h"
#include "settings/main_settings.h"

namespace braxel {

// Reads the main window's settings (without special-process keys and without history lists),
// puts the run options into `session`, applies the file-type mismatch choice and returns the
// settings read.
MainWindowSettings ReadRunOptions(const std::string& iniFile, Session& session);

}  // namespace braxel

// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/run_options.h"

namespace braxel {

MainWindowSettings ReadRunOptions(const std::string& iniFile, Session& session) {
  // Empty defaults and a null list pointer mean no special-process keys and no history lists are
  // read.
  MainWindowSettings settings = ReadIniFile(iniFile, {}, nullptr);
  ApplyRunOptions(settings.run, session);
  return settings;
}

}  // namespace braxel

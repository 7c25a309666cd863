// SPDX-License-Identifier: GPL-3.0-or-later
// Privacy mode of the main window without widgets: the menu entry's flow with its explanation
// prompt, and SetEnablePrivacyMode. The window shows the prompt, checks mnuEnablePrivacyMode
// exactly when bEnablePrivacyMode is true, and refills its combo boxes and the File menu from
// the lists afterwards (ComboFromMRU, MenuFromMRU).
#pragma once

#include <functional>
#include <string>

#include "settings/history_lists.h"
#include "settings/main_settings.h"

namespace braxel {

// The explanation shown before privacy mode is first switched on, translated.
struct PrivacyPrompt {
  std::string caption;
  std::string text;
};
PrivacyPrompt PrivacyPromptTexts();

struct PrivacyPromptAnswer {
  bool continued = false;       // the user pressed Continue
  bool neverShowAgain = false;  // the do-not-show-again box
};

// Switches privacy mode: bEnablePrivacyMode := enable, and the lists emptied (on) or read
// anew from the settings file (off).
void SetEnablePrivacyMode(MainWindowSettings& settings, HistoryLists& lists, bool enable);

// The menu entry mnuEnablePrivacyMode: while privacy mode is off and the warning was not yet
// declined, `prompt` shows the explanation first; its box is stored in
// bWarnedAboutPrivacyMode, and without Continue nothing else changes. Then privacy mode is
// toggled. True when it was toggled.
bool PrivacyMenuClicked(MainWindowSettings& settings, HistoryLists& lists,
                        const std::function<PrivacyPromptAnswer(const PrivacyPrompt&)>& prompt);

}  // namespace braxel

// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/privacy_mode.h"

#include "engine/translate.h"

namespace braxel {

PrivacyPrompt PrivacyPromptTexts() {
  const std::string lineEnd = "\r\n";
  return {
      Translate("Privacy Mode - Beta"),
      Translate("Enable Privacy Mode to: ") + lineEnd +
          Translate("1. Files/folders chosen within the app will not be recorded to disk.") +
          lineEnd +
          Translate("2. Re-launching this application will hide all past file/folder use.") +
          lineEnd + lineEnd +
          Translate(
              "IMPORTANT: Disabling this menu item will restore your existing historical usage.")};
}

void SetEnablePrivacyMode(MainWindowSettings& settings, HistoryLists& lists, bool enable) {
  settings.bEnablePrivacyMode = enable;
  lists.SetEnablePrivacyMode(enable);
}

bool PrivacyMenuClicked(MainWindowSettings& settings, HistoryLists& lists,
                        const std::function<PrivacyPromptAnswer(const PrivacyPrompt&)>& prompt) {
  // Only switching on can prompt. Switching off never asks, whatever the warned flag holds.
  if (!settings.bEnablePrivacyMode && !settings.bWarnedAboutPrivacyMode) {
    const PrivacyPromptAnswer answer =
        prompt ? prompt(PrivacyPromptTexts()) : PrivacyPromptAnswer{};
    // Stored before the Continue check, so ticking the box and then cancelling still suppresses
    // later prompts.
    settings.bWarnedAboutPrivacyMode = answer.neverShowAgain;
    if (!answer.continued) return false;
  }
  SetEnablePrivacyMode(settings, lists, !settings.bEnablePrivacyMode);
  return true;
}

}  // namespace braxel

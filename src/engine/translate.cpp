// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/translate.h"

#include <mutex>

#include "engine/prompter.h"
#include "platform/files.h"
#include "platform/text.h"

namespace braxel {
namespace {

// One mutex guards every read and write of the translator state made by Translate and
// AppendToLanguageFile.
std::mutex& TranslatorMutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace

TranslatorState& Translator() {
  static TranslatorState state;
  return state;
}

void SetTranslatorState(TranslatorState state) {
  std::lock_guard lock(TranslatorMutex());
  Translator() = std::move(state);
}

std::string Translate(std::string_view text) {
  // A blank or whitespace-only text comes back unchanged without a lookup, so it is never recorded
  // or appended.
  if (Trim(text).empty()) return std::string(text);
  bool append = false;
  {
    std::lock_guard lock(TranslatorMutex());
    TranslatorState& state = Translator();
    // Until a language is set, nothing is looked up or recorded.
    if (Trim(state.sCurrentLanguage).empty()) return std::string(text);
    const std::string key(text);
    if (auto hit = state.dictTranslations.find(key); hit != state.dictTranslations.end()) return hit->second;
    append = state.sCurrentLanguage != "English";
    // Recording a missing text as its own translation makes the next call a hit, so each text is
    // appended at most once per loaded state.
    state.dictTranslations.emplace(key, key);
  }
  // The append runs after the lock is released, because AppendToLanguageFile takes the same
  // non-recursive mutex.
  if (append) AppendToLanguageFile(text);
  return std::string(text);
}

std::string EncodeLanguageFileText(std::string_view text, int16_t format) {
  switch (format) {
    case kLanguageFileUtf16:
      return Utf8ToUtf16(text, /*bigEndian=*/false);
    case kLanguageFileUtf16BigEndian:
      return Utf8ToUtf16(text, /*bigEndian=*/true);
    case kLanguageFileWindows1252:
      // A text with no Windows-1252 form is written as its UTF-8 bytes instead.
      if (auto encoded = Utf8ToWindows1252(text)) return *encoded;
      return std::string(text);
    default:
      return std::string(text);
  }
}

void AppendToLanguageFile(std::string_view text) {
  if (Trim(text).empty()) return;
  std::string path;
  int16_t format = kLanguageFileAnsi;
  bool needsLineEnd = false;
  {
    std::lock_guard lock(TranslatorMutex());
    path = Translator().sLanguageFilePath;
    format = Translator().iLanguageFileFormat;
    needsLineEnd = Translator().bLanguageFileNeedsLineEnd;
  }
  if (path.empty()) return;
  // For "Hello" with a pending line end, the line is a line end, then "Hello" in quotes, then a
  // line end.
  const std::string line = (needsLineEnd ? "\n\"" : "\"") + std::string(text) + "\"\n";
  const Status written = AppendToFile(path, EncodeLanguageFileText(line, format));
  if (!written) {
    // The Translate calls here record their texts before appending, so a file that keeps failing
    // produces only a bounded chain of warnings.
    CurrentPrompter().Warning(Translate("Error"), Translate("Unable to add to Language file"));
    return;
  }
  // The flag is cleared only after a successful write, so a failed append adds the leading line
  // end again on the next attempt.
  if (needsLineEnd) {
    std::lock_guard lock(TranslatorMutex());
    Translator().bLanguageFileNeedsLineEnd = false;
  }
}

}  // namespace braxel

// SPDX-License-Identifier: GPL-3.0-or-later
// Text lookup: every shown text passes through Translate, which looks the English text up in
// the current language's dictionary. Texts without a translation are appended once to the
// current language file so translators find every text the program showed. Language files are
// loaded into this state by the i18n layer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace braxel {

// Encodings of language files (iLanguageFileFormat).
inline constexpr int16_t kLanguageFileAnsi = 0;              // the system code page: UTF-8
inline constexpr int16_t kLanguageFileUtf8Bom = 1;           // UTF-8 after a byte-order mark
inline constexpr int16_t kLanguageFileWindows1252 = 2;       // ANSI text that is not UTF-8
inline constexpr int16_t kLanguageFileUtf16 = -1;            // UTF-16, little-endian
inline constexpr int16_t kLanguageFileUtf16BigEndian = -2;   // UTF-16, big-endian
inline constexpr int16_t kLanguageFileUnreadable = 99;

struct TranslatorState {
  std::string sCurrentLanguage;   // "" until the translator has started; "English" or a language
  std::string sLanguageFilePath;  // the current language file (not for English)
  int16_t iLanguageFileFormat = kLanguageFileAnsi;
  // The language file does not end with a line end: the first appended line starts with one.
  bool bLanguageFileNeedsLineEnd = false;
  std::unordered_map<std::string, std::string> dictTranslations;
  std::string sLanguageFont;  // the font chosen with the language; "" keeps each window's fonts
  int32_t iUserLocale = 1033;
  bool bAsianLocale = false;  // Chinese, Japanese or Korean locale
};

// The process-wide translator state. Guarded internally; change it only through the functions
// below or before any worker thread starts.
TranslatorState& Translator();
// Replaces the whole state (used when a language is loaded, and by tests).
void SetTranslatorState(TranslatorState state);

// The translation of `text`, or `text` itself. Never fails; never empties a non-empty text.
std::string Translate(std::string_view text);
// Appends one untranslated text to the current language file as a quoted line, in the file's
// own encoding.
void AppendToLanguageFile(std::string_view text);
// `text` encoded for a language file of `format` (UTF-8 where Windows-1252 has no form for it).
std::string EncodeLanguageFileText(std::string_view text, int16_t format);

}  // namespace braxel

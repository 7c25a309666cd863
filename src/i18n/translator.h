// SPDX-License-Identifier: GPL-3.0-or-later
// The translator's start and the language choice: the language and font kept in section
// Language of the settings file, the language files in <data folder>/Languages/, loading the
// chosen one into the text lookup (engine/translate.h), and the data of the language dialog.
//
// A language file is named <language>-Braxel.txt; the language name is what the user sees and
// what Language_Code stores. Every problem with the file falls back to English. Nothing is
// written to the settings file while a command line runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/prompter.h"
#include "engine/translate.h"

namespace braxel {

inline constexpr char kProductName[] = "Braxel";
inline constexpr char kEnglish[] = "English";
inline constexpr char kLanguageSection[] = "Language";

// The language dialog (frmLanguage), supplied by the desktop program.
struct LanguageChoice {
  std::string Language;   // empty after Cancel
  std::string sFontName;  // empty when no font was chosen
};
struct LanguageList {
  std::vector<std::string> names;  // "English" first, then the languages with a file
  int selected = 0;
  bool editEnabled = false;  // "&Edit Language": never for English
};
class LanguageDialog {
 public:
  virtual ~LanguageDialog() = default;
  // Shows the dialog modally with `list`; returns the user's choice.
  virtual LanguageChoice Show(const LanguageList& list) = 0;
};

struct TranslatorStart {
  // A command line is about to run: no dialog is shown and nothing is written.
  bool commandLine = false;
  // The dialog for a first start on a locale other than US or UK English; without one English
  // is kept.
  LanguageDialog* dialog = nullptr;
};

// Starts the translator: the locale, the stored language (asked for on a first start), its
// language file loaded into the text lookup, and the font. A missing, unreadable or unusable
// language file is reported (title "Error", "Defaulting to English") and English is used and
// stored.
void InitializeTranslator(const TranslatorStart& start = {});

// Reads state.sLanguageFilePath in state.iLanguageFileFormat into a fresh
// state.dictTranslations; false when the file cannot be read (the dictionary is then empty).
bool LoadLanguageFile(TranslatorState& state);

// The language dialog's flow. In a command-line or automation run English is taken and false
// returned. Otherwise the dialog is shown; a new language or font is stored. With
// `showRestartNote` and a changed language the note is shown and the running program keeps its
// language; otherwise the choice applies at once. True when something changed.
bool SelectLanguage(bool showRestartNote, LanguageDialog& dialog);

// Makes `language` the running program's language at once, with `font` as the language font:
// its file is loaded into a fresh dictionary of the text lookup. A file that cannot be used is
// reported as at start-up, and English is used and stored; false then.
bool ActivateLanguage(const std::string& language, const std::string& font);

// The dialog's list: "English", then every "<language>-Braxel.txt" of the languages folder
// (the suffix compared ignoring case), sorted; the current language selected.
LanguageList FillLanguageList();

// <data folder>/Languages/<language>-Braxel.txt; when that name does not exist, a file of the
// folder whose name matches it ignoring letter case.
std::string GetLanguageFilePath(const std::string& language);
// A language name that can name a file of the languages folder: not empty, no path separator,
// not starting with a dot.
bool IsUsableLanguageName(const std::string& language);

std::string ReadLanguageCode();
std::string ReadLanguageFont();
// Store the choice in section Language; nothing while a command line or automation call runs.
void SaveLanguageCode(const std::string& language);
void SaveLanguageFont(const std::string& font);

// The dialog's "&Edit Language": opens the language's file with the desktop's default
// application (xdg-open, the path as one argument). False when it could not be started.
bool EditLanguageFile(const std::string& language);

// The locale numbers of Chinese, Japanese and Korean.
bool IsAsianLocale(int32_t locale);

}  // namespace braxel

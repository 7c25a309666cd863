// SPDX-License-Identifier: GPL-3.0-or-later
#include "i18n/translator.h"

#include <algorithm>

#include "engine/process_state.h"
#include "engine/translate.h"
#include "i18n/language_file.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "platform/user_locale.h"

namespace braxel {
namespace {

constexpr size_t kLanguageValueBuffer = 128;

// For example "-Braxel.txt", appended to a language name to form its file name.
std::string LanguageFileSuffix() { return std::string("-") + kProductName + ".txt"; }
std::string LanguagesFolder() { return JoinPath(Process().sAppDataFolder, "Languages"); }

// Writing the language choice is for interactive runs only.
bool MayWriteSettings() { return Process().Interactive() && !Process().sIniFilePath.empty(); }

struct StartFailure {
  std::string description;
};

// Finds, detects and loads `language`'s file into `state`; the failure description otherwise.
std::optional<StartFailure> LoadLanguage(const std::string& language, TranslatorState& state) {
  // An unusable name becomes the path itself, so the message shows what was asked for; only usable
  // names are resolved inside the languages folder.
  const bool usable = IsUsableLanguageName(language);
  state.sLanguageFilePath = usable ? GetLanguageFilePath(language) : language;
  if (!usable || !FileExists(state.sLanguageFilePath))
    return StartFailure{"Unable to locate Language file: \n" + state.sLanguageFilePath};
  // The encoding is detected before reading, and LoadLanguageFile reads the file in that encoding.
  state.iLanguageFileFormat = DetectLanguageFileFormat(state.sLanguageFilePath);
  if (state.iLanguageFileFormat == kLanguageFileUnreadable)
    return StartFailure{"Unable to read Language file: \n" + state.sLanguageFilePath};
  if (!LoadLanguageFile(state))
    return StartFailure{"Unable to process Language file: \n" + state.sLanguageFilePath};
  return std::nullopt;
}

// Makes `language` (with `font`) the translator's state, its file loaded; a file that cannot be
// used is reported and English is used (and stored when `mayWrite`). False then.
bool UseLanguage(const std::string& language, const std::string& font, TranslatorState state,
                 bool mayWrite) {
  // state comes by value and is installed whole. English loads no file, so its dictionary stays
  // empty and no failure can occur.
  state.sCurrentLanguage = language;
  std::optional<StartFailure> failure;
  if (language != kEnglish) failure = LoadLanguage(language, state);
  // The font is kept even when loading fails.
  state.sLanguageFont = font;
  // A failure resets the state to English: no path, ANSI format and an empty dictionary, whatever
  // was loaded before.
  if (failure) {
    state.sCurrentLanguage = kEnglish;
    state.sLanguageFilePath.clear();
    state.iLanguageFileFormat = kLanguageFileAnsi;
    state.dictTranslations.clear();
  }
  // The state is installed before the warning, so the lookup already holds the English state while
  // the warning is shown.
  SetTranslatorState(std::move(state));
  if (failure) {
    // These texts stay English: the language in question could not be loaded.
    CurrentPrompter().Warning("Error", failure->description + "\n" + "Defaulting to English");
    if (mayWrite) SaveLanguageCode(kEnglish);
  }
  return !failure;
}

}  // namespace

bool LoadLanguageFile(TranslatorState& state) {
  // Cleared first, so a failed read leaves the dictionary empty; bLanguageFileNeedsLineEnd is left
  // unchanged in that case.
  state.dictTranslations.clear();
  auto table = ReadLanguageFile(state.sLanguageFilePath, state.iLanguageFileFormat);
  if (!table) return false;
  state.dictTranslations = std::move(table->translations);
  state.bLanguageFileNeedsLineEnd = table->endsWithoutLineEnd;
  return true;
}

bool IsAsianLocale(int32_t locale) {
  switch (locale) {
    case 1028:
    case 1041:
    case 1042:
    case 2052:
    case 3076:
    case 4100:
    case 5124:
      return true;
    default:
      return false;
  }
}

bool IsUsableLanguageName(const std::string& language) {
  // Rejects blank names, '/', a leading dot and embedded NULs, so "a/b", ".." and ".x" never reach
  // a path.
  return !Trim(language).empty() && language.find('/') == std::string::npos &&
         !language.starts_with(".") && language.find('\0') == std::string::npos;
}

std::string GetLanguageFilePath(const std::string& language) {
  // The exact name is tried first, then the first case-insensitive match in listing order. With
  // neither, the exact path is returned, and the caller's FileExists check then fails.
  const std::string name = language + LanguageFileSuffix();
  const std::string exact = JoinPath(LanguagesFolder(), name);
  if (PathEntryExists(exact)) return exact;
  if (const auto entries = ListFolder(LanguagesFolder()))
    for (const FolderEntry& entry : *entries)
      if (entry.type == EntryType::kFile && EqualsNoCase(entry.name, name))
        return JoinPath(LanguagesFolder(), entry.name);
  return exact;
}

std::string ReadLanguageCode() {
  return GetProfileString(Process().sIniFilePath, kLanguageSection, "Language_Code", "",
                          kLanguageValueBuffer);
}

std::string ReadLanguageFont() {
  return GetProfileString(Process().sIniFilePath, kLanguageSection, "Language_Font", "",
                          kLanguageValueBuffer);
}

void SaveLanguageCode(const std::string& language) {
  // Does nothing, without notice, when writing is not allowed.
  if (MayWriteSettings())
    WriteProfileString(Process().sIniFilePath, kLanguageSection, "Language_Code", language);
}

void SaveLanguageFont(const std::string& font) {
  if (MayWriteSettings())
    WriteProfileString(Process().sIniFilePath, kLanguageSection, "Language_Font", font);
}

void InitializeTranslator(const TranslatorStart& start) {
  TranslatorState state;
  state.iUserLocale = UserLocaleId();
  state.bAsianLocale = IsAsianLocale(state.iUserLocale);
  // Nothing is written during a command-line start, even on a first start.
  const bool mayWrite = !start.commandLine && MayWriteSettings();

  std::string language = ReadLanguageCode();
  if (Trim(language).empty()) {
    // First start: English, unless the user picks another language in the dialog.
    language = kEnglish;
    // Before the dialog, an English-only state is installed, so the dialog's texts are English and
    // SelectLanguage compares the choice against English. Without showRestartNote the choice
    // applies at once, so it is read back from Translator(). Cancel leaves English.
    if (state.iUserLocale != 1033 && state.iUserLocale != 2057 && !start.commandLine &&
        start.dialog) {
      TranslatorState english;
      english.sCurrentLanguage = kEnglish;
      SetTranslatorState(std::move(english));
      SelectLanguage(/*showRestartNote=*/false, *start.dialog);
      language = Translator().sCurrentLanguage;
    }
    if (mayWrite) SaveLanguageCode(language);
  }
  UseLanguage(language, ReadLanguageFont(), std::move(state), mayWrite);
}

// Keeps the locale facts of the running state; everything else starts fresh.
bool ActivateLanguage(const std::string& language, const std::string& font) {
  TranslatorState state;
  state.iUserLocale = Translator().iUserLocale;
  state.bAsianLocale = Translator().bAsianLocale;
  return UseLanguage(language, font, std::move(state), MayWriteSettings());
}

bool SelectLanguage(bool showRestartNote, LanguageDialog& dialog) {
  if (!Process().Interactive()) {
    TranslatorState state = Translator();
    state.sCurrentLanguage = kEnglish;
    SetTranslatorState(std::move(state));
    return false;
  }
  const LanguageChoice choice = dialog.Show(FillLanguageList());
  // Cancel changes nothing and returns false.
  if (choice.Language.empty()) return false;
  bool changed = false;
  bool showNote = showRestartNote;
  // Choosing the current language again shows no restart note, even when one was asked for.
  if (choice.Language != Translator().sCurrentLanguage) {
    SaveLanguageCode(choice.Language);
    changed = true;
  } else {
    showNote = false;
  }
  // An empty font keeps the stored one.
  if (!choice.sFontName.empty() && choice.sFontName != Translator().sLanguageFont) {
    SaveLanguageFont(choice.sFontName);
    changed = true;
  }
  if (showNote) {
    CurrentPrompter().Information(
        kProductName, Translate("Your changes will take effect next time you run ") + kProductName);
  } else {
    // Only the language name and font of the running state change here.
    TranslatorState state = Translator();
    state.sCurrentLanguage = choice.Language;
    state.sLanguageFont = choice.sFontName;
    SetTranslatorState(std::move(state));
  }
  return changed;
}

LanguageList FillLanguageList() {
  LanguageList list;
  list.names.push_back(kEnglish);
  std::vector<std::string> found;
  const std::string suffix = LanguageFileSuffix();
  if (const auto entries = ListFolder(LanguagesFolder()))
    for (const FolderEntry& entry : *entries) {
      // The suffix is found anywhere in the name, ignoring case, and the language is what stands
      // before it. "French-braxel.TXT" gives "French"; at > 0 skips a file named just the suffix.
      const size_t at = FindNoCase(entry.name, suffix);
      if (entry.type == EntryType::kFile && at != std::string::npos && at > 0)
        found.push_back(entry.name.substr(0, at));
    }
  // The sort ignores case, with exact byte order breaking ties, so names differing only in case
  // stay adjacent; unique then drops only exact duplicates.
  std::sort(found.begin(), found.end(), [](const std::string& a, const std::string& b) {
    const std::string la = ToLowerAscii(a), lb = ToLowerAscii(b);
    return la != lb ? la < lb : a < b;
  });
  found.erase(std::unique(found.begin(), found.end()), found.end());
  const std::string current = Translator().sCurrentLanguage;
  for (const std::string& name : found) {
    // A file for English is not listed a second time.
    if (name == kEnglish) continue;
    list.names.push_back(name);
    // selected stays 0 (English) when the current language has no file.
    if (name == current) list.selected = static_cast<int>(list.names.size()) - 1;
  }
  list.editEnabled = list.selected != 0;
  return list;
}

bool EditLanguageFile(const std::string& language) {
  // English has no file to edit, and unusable names are refused before any path is built.
  if (!IsUsableLanguageName(language) || language == kEnglish) return false;
  return OpenWithDefaultApplication(GetLanguageFilePath(language));
}

}  // namespace braxel

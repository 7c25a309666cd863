// SPDX-License-Identifier: GPL-3.0-or-later
// Collects the texts the program shows translated from its C++ sources, so the language files
// can be checked for completeness and extended.
//
// A text is collected when it is a string literal (adjacent literals joined) standing directly
// in the argument list of one of the translating calls: Translate, TranslatableText (the marker
// of texts translated later through a table or a variable), T (the local shorthand for
// Translate), Tr (the desktop program's shorthand that gives a QString), SetError (the local
// helpers that store a translated error message) and FillList (the local helper that fills a
// list with translated entries). Literals
// inside a nested call, comments and character literals are skipped. Empty and blank texts are
// not collected, as Translate returns them unchanged.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace braxel {

struct SourceText {
  std::string text;
  std::string file;
  int line = 0;
};

// The translatable texts of one source file, in source order.
std::vector<SourceText> CollectTextsFromSource(std::string_view content, const std::string& file);
// Every .cpp and .h below `folder` (paths in sorted order), each text once, at its first
// occurrence.
std::vector<SourceText> CollectTranslatableTexts(const std::string& folder);

// The texts of `texts` that `languageFileContent` (of the given encoding) has no translation
// line for.
std::vector<SourceText> MissingTranslations(const std::vector<SourceText>& texts,
                                            std::string_view languageFileContent, int16_t format);

// A language-file line for a text: the text in double quotes.
std::string LanguageFileLine(const std::string& text);

}  // namespace braxel

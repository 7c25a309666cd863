// SPDX-License-Identifier: GPL-3.0-or-later
// braxel_collect_texts: lists the texts the program shows translated, from its sources and the
// special-process catalogue.
//
//   braxel_collect_texts SOURCE_FOLDER
//       prints every text as a language-file line ("text"), grouped by source file
//   braxel_collect_texts SOURCE_FOLDER --missing LANGUAGE_FILE...
//       prints, for each language file, the lines of the texts it has no translation for, ready
//       to be appended and translated; exit status 1 when any is missing
#include <cstdio>
#include <string>
#include <vector>

#include "app/tools/program_texts.h"
#include "i18n/language_file.h"
#include "platform/files.h"

int main(int argc, char** argv) {
  using namespace braxel;
  if (argc < 2 || (argc > 2 && std::string(argv[2]) != "--missing")) {
    std::fprintf(stderr, "usage: %s SOURCE_FOLDER [--missing LANGUAGE_FILE...]\n", argv[0]);
    return 2;
  }
  const std::vector<SourceText> texts = ProgramTranslatableTexts(argv[1]);
  if (argc == 2) {
    std::string file;
    for (const SourceText& text : texts) {
      if (text.file != file) {
        file = text.file;
        std::printf("\"! %s\n", file.c_str());
      }
      std::printf("%s\n", LanguageFileLine(text.text).c_str());
    }
    return 0;
  }
  int status = 0;
  for (int i = 3; i < argc; ++i) {
    auto content = ReadFileText(argv[i]);
    const int16_t format = content ? DetectLanguageFileContentFormat(*content) : int16_t{99};
    if (!content || format == 99) {
      std::fprintf(stderr, "%s: cannot read this language file\n", argv[i]);
      status = 1;
      continue;
    }
    const auto missing = MissingTranslations(texts, *content, format);
    if (missing.empty()) continue;
    status = 1;
    std::printf("\"! %s: %zu texts without translation\n", argv[i], missing.size());
    for (const SourceText& text : missing) std::printf("%s\n", LanguageFileLine(text.text).c_str());
  }
  return status;
}

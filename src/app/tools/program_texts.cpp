// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/tools/program_texts.h"

#include <unordered_set>

#include "special/catalogue.h"

namespace braxel {

std::vector<SourceText> ProgramTranslatableTexts(const std::string& sourceFolder) {
  std::vector<SourceText> texts = CollectTranslatableTexts(sourceFolder);
  std::unordered_set<std::string> seen;
  for (const SourceText& text : texts) seen.insert(text.text);
  for (const std::string_view text : SpecialProcessTranslatedTexts())
    if (seen.insert(std::string(text)).second) texts.push_back({std::string(text), "special/catalogue.cpp (table)", 0});
  return texts;
}

}  // namespace braxel

// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target of the language file reader: format detection and the line rules in every
// encoding, and the encoders an appended line goes through.
#include <cstdint>
#include <string_view>

#include "engine/translate.h"
#include "i18n/language_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace braxel;
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  const int16_t detected = DetectLanguageFileContentFormat(content);
  for (const int16_t format :
       {detected, kLanguageFileAnsi, kLanguageFileUtf16, kLanguageFileUtf16BigEndian}) {
    if (format == kLanguageFileUnreadable) continue;
    const LanguageTable table = ParseLanguageFileContent(content, format);
    for (const auto& [english, translation] : table.translations)
      if (english.empty() || translation.empty())
        __builtin_trap();  // a translation never empties a text
    (void)EncodeLanguageFileText(content, format);
  }
  return 0;
}

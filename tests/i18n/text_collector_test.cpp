// SPDX-License-Identifier: GPL-3.0-or-later
// The collector of translatable texts.
#include <gtest/gtest.h>

#include "i18n/text_collector.h"

namespace braxel {
namespace {

// Reduces each collected item to its text; "x.cpp" only labels the origin.
std::vector<std::string> Texts(std::string_view source) {
  std::vector<std::string> texts;
  for (const SourceText& text : CollectTextsFromSource(source, "x.cpp")) texts.push_back(text.text);
  return texts;
}

// Comments, a built argument and Untranslated yield nothing. SetError's message, T,
// TranslatableText and both arms of a conditional do yield texts.
TEST(TextCollector, FindsTheTextsOfTranslatingCalls) {
  const char* source = R"cpp(
#include "engine/translate.h"  // Translate("not this")
    // Translate("nor this")
    /* Translate("nor this") */
    void F(Item& item, int n) {
      Show(Translate("Conversion Successful"));
      Show(Translate("Time to complete job: ") + Format(n));
      Show(T("Output Folder") + ": " + path);
      SetError(item, -100, "Output folder does not exist");
      constexpr const char* kName = TranslatableText("Windows Bitmap");
      Show(
          Translate("Line one "
                    "and two"));
      Show(Translate(std::string("built") + x));
      Show(Translate(ok ? "Yes" : "No"));
      Show(Translate("Tab\there \"quoted\" \u00e4"));
      Show(Translate(R"(raw "text")"));
      Show(Translate("   "));
      char c = '"';
      int big = 1'000;
      Show(Untranslated("plain"), Translate("Spaced call"));
    }
  )cpp";
  EXPECT_EQ(Texts(source),
            (std::vector<std::string>{
                "Conversion Successful", "Time to complete job: ", "Output Folder",
                "Output folder does not exist", "Windows Bitmap", "Line one and two", "Yes", "No",
                "Tab\there \"quoted\" ä", "raw \"text\"", "Spaced call"}));
}

}  // namespace
}  // namespace braxel

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/user_locale.h"

#include <cstdlib>
#include <string>

#include "platform/text.h"

namespace braxel {
namespace {

struct LocaleEntry {
  const char* name;  // language, or language_TERRITORY
  int32_t id;
};

// Territory-specific entries first; a language alone gives its main locale.
constexpr LocaleEntry kLocales[] = {
    {"en_US", 1033}, {"en_GB", 2057}, {"en_AU", 3081}, {"en_CA", 4105}, {"en_NZ", 5129},
    {"en_IE", 6153}, {"de_AT", 3079}, {"de_CH", 2055}, {"fr_BE", 2060}, {"fr_CA", 3084},
    {"fr_CH", 4108}, {"es_MX", 2058}, {"pt_BR", 1046}, {"pt_PT", 2070}, {"zh_TW", 1028},
    {"zh_CN", 2052}, {"zh_HK", 3076}, {"zh_SG", 4100}, {"zh_MO", 5124}, {"nl_BE", 2067},
    {"it_CH", 2064}, {"sv_FI", 2077}, {"en", 1033},    {"de", 1031},    {"fr", 1036},
    {"es", 3082},    {"it", 1040},    {"ja", 1041},    {"ko", 1042},    {"zh", 2052},
    {"pt", 2070},    {"nl", 1043},    {"ru", 1049},    {"pl", 1045},    {"sv", 1053},
    {"da", 1030},    {"nb", 1044},    {"no", 1044},    {"nn", 2068},    {"fi", 1035},
    {"cs", 1029},    {"sk", 1051},    {"hu", 1038},    {"el", 1032},    {"tr", 1055},
    {"he", 1037},    {"ar", 1025},    {"uk", 1058},    {"ro", 1048},    {"bg", 1026},
    {"hr", 1050},    {"sl", 1060},    {"ca", 1027},    {"et", 1061},    {"lv", 1062},
    {"lt", 1063},    {"th", 1054},    {"vi", 1066},    {"id", 1057},
};

}  // namespace

// Matching ignores letter case and accepts "-" as the separator, so "pt-br.UTF-8" gives 1046.
int32_t LocaleIdForName(std::string_view name) {
  // "de_DE.UTF-8@euro" -> "de_DE".
  const size_t cut = name.find_first_of(".@");
  if (cut != std::string_view::npos) name = name.substr(0, cut);
  // "C" and "POSIX" match only exactly and in upper case, after any codeset has been cut off.
  if (name.empty() || name == "C" || name == "POSIX") return 1033;
  std::string full(name);
  for (char& c : full)
    if (c == '-') c = '_';
  // A name with no '_' is its own language part.
  const std::string language = full.substr(0, full.find('_'));
  // Exact names are tried before language names; "de_LU" has no entry of its own and falls back to
  // "de", giving 1031.
  for (const LocaleEntry& entry : kLocales)
    if (EqualsNoCase(full, entry.name)) return entry.id;
  for (const LocaleEntry& entry : kLocales)
    if (EqualsNoCase(language, entry.name)) return entry.id;
  return 4096;
}

int32_t UserLocaleId() {
  // The order follows POSIX precedence; a variable set to an empty string is skipped as if unset.
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return LocaleIdForName(value);
  }
  return 1033;
}

}  // namespace braxel

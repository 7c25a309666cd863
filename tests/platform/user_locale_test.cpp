// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/user_locale.h"

#include <gtest/gtest.h>

namespace braxel {
namespace {

TEST(UserLocale, NamesMapToLocaleNumbers) {
  // Each name with the number LocaleIdForName should give. Suffixes after a dot or at sign, a
  // hyphen separator and a bare language are accepted, and C, POSIX and the empty name give the
  // en_US number.
  const std::pair<const char*, int32_t> cases[] = {
      {"en_US.UTF-8", 1033}, {"en_GB.UTF-8", 2057},
      {"en-GB", 2057},       {"de_DE.UTF-8@euro", 1031},
      {"de_AT", 3079},       {"fr_FR", 1036},
      {"es_ES", 3082},       {"ja_JP.UTF-8", 1041},
      {"zh_TW.Big5", 1028},  {"zh", 2052},
      {"ko_KR", 1042},       {"C", 1033},
      {"POSIX", 1033},       {"", 1033},
      {"tlh_XX", 4096},      {"en_ZA", 1033},
  };
  // The name is streamed into a failed expectation, so the row that failed can be identified.
  for (const auto& [name, id] : cases) EXPECT_EQ(LocaleIdForName(name), id) << name;
}

}  // namespace
}  // namespace braxel

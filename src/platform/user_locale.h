// SPDX-License-Identifier: GPL-3.0-or-later
// The user's locale as the Windows locale identifier the program's rules use (1033 en-US, 2057
// en-GB, 1031 de-DE, 1041 ja-JP, ...), derived from LC_ALL, LC_MESSAGES or LANG.
#pragma once

#include <cstdint>
#include <string_view>

namespace braxel {

// The identifier of a locale name such as "de_DE.UTF-8", "pt_BR" or "ja"; 1033 for "C",
// "POSIX" and an empty name; 4096 (a custom locale) for a language not in the table.
int32_t LocaleIdForName(std::string_view name);
// The identifier of the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty.
int32_t UserLocaleId();

}  // namespace braxel

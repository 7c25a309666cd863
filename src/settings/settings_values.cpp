// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings_values.h"

#include "platform/text.h"

namespace braxel {

std::optional<std::string> SettingsReader::Stored(std::string_view section,
                                                  std::string_view key) const {
  auto value = document_.Value(section, key);
  // Empty and overlong values are folded into absent here, so every typed reader below falls back
  // the same way.
  if (!value || value->empty() || value->size() > kMaxSettingLength) return std::nullopt;
  return value;
}

std::string SettingsReader::Text(std::string_view section, std::string_view key,
                                 std::string_view fallback) const {
  auto value = Stored(section, key);
  return value ? std::move(*value) : std::string(fallback);
}

bool SettingsReader::UpperBoolean(std::string_view section, std::string_view key,
                                  bool fallback) const {
  const auto value = Stored(section, key);
  // Example: "true" gives true, while "1" and "yes" give false. Only an absent value gives the
  // fallback.
  return value ? ToUpperAscii(*value) == "TRUE" : fallback;
}

bool SettingsReader::GeneralBoolean(std::string_view section, std::string_view key,
                                    bool fallback) const {
  const auto value = Stored(section, key);
  if (!value) return fallback;
  // Words are tried before numbers: "false" and "0" give false, "-3" gives true, and "yes" gives
  // the fallback.
  if (EqualsNoCase(*value, "TRUE")) return true;
  if (EqualsNoCase(*value, "FALSE")) return false;
  if (const auto number = ParseInt64(*value)) return *number != 0;
  return fallback;
}

int32_t SettingsReader::Integer(std::string_view section, std::string_view key, int32_t fallback,
                                int32_t minimum, int32_t maximum) const {
  const auto value = Stored(section, key);
  if (!value) return fallback;
  const auto number = ParseInt32(*value);
  // Out-of-range numbers are not clamped. With range 0 to 10, "11" gives the fallback, as does
  // "abc".
  return number && *number >= minimum && *number <= maximum ? *number : fallback;
}

}  // namespace braxel

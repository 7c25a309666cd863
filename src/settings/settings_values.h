// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing values of the settings file in its dialects. A value is kept up to
// kMaxSettingLength bytes; a longer one is treated as absent (a path cut short would name a
// different file). A missing or empty value gives the caller's default, and so does a value that
// is not a number where a number is expected.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/profile.h"

namespace braxel {

inline constexpr size_t kMaxSettingLength = PATH_MAX;

// The settings file read once; every lookup uses that snapshot.
class SettingsReader {
 public:
  explicit SettingsReader(const std::string& iniFile) : document_(ProfileDocument::Load(iniFile)) {}
  explicit SettingsReader(ProfileDocument document) : document_(std::move(document)) {}

  // The stored value when present, not empty and not longer than kMaxSettingLength.
  std::optional<std::string> Stored(std::string_view section, std::string_view key) const;
  std::string Text(std::string_view section, std::string_view key, std::string_view fallback) const;
  // The "TRUE"/"FALSE" dialect of section frmMain: true exactly when the upper-cased text is
  // "TRUE" ("True" is true, "1" is false).
  bool UpperBoolean(std::string_view section, std::string_view key, bool fallback) const;
  // The general truth conversion: "True"/"False" in any letter case, or a whole number (0 is
  // false, anything else true); any other text gives the fallback.
  bool GeneralBoolean(std::string_view section, std::string_view key, bool fallback) const;
  // A whole decimal number within [minimum, maximum]; the fallback otherwise.
  int32_t Integer(std::string_view section, std::string_view key, int32_t fallback,
                  int32_t minimum = INT32_MIN, int32_t maximum = INT32_MAX) const;

  const ProfileDocument& document() const { return document_; }

 private:
  ProfileDocument document_;
};

// "TRUE"/"FALSE" (section frmMain).
inline const char* UpperBooleanText(bool value) { return value ? "TRUE" : "FALSE"; }
// "True"/"False" (every other section).
inline const char* BooleanText(bool value) { return value ? "True" : "False"; }

}  // namespace braxel

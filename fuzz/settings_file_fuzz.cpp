// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target of the settings file reader: the profile parser, the main window's and the
// frame window's sections, and a value written into the document reading back unchanged.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text.h"
#include "settings/frame_settings.h"
#include "settings/main_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace braxel;
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  const ProfilePairs catalogue = {
      {"sSP_Details_SP_TRANSFORM_RESIZE", "^^^^^^^^^^^640^480^1"}};
  ProfileDocument document = ProfileDocument::FromText(content);
  const SettingsReader reader(document);
  (void)ReadMainWindowSettings(reader, catalogue);
  (void)ReadFrameSettings(reader);
  // Any UTF-8 value without a line end survives a write and a read.
  const std::string value(content.substr(0, content.find_first_of("\r\n")));
  if (!IsValidUtf8(value)) return 0;
  document.Set("frmMain", "sLogFile", value);
  if (ProfileDocument::FromText(document.Text()).Value("frmMain", "sLogFile") != value)
    __builtin_trap();
  return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The special-process keys of the main window's settings section, with the real catalogue.
#include <gtest/gtest.h>

#include "engine/process_state.h"
#include "settings/main_settings.h"
#include "special/catalogue.h"
#include "special/parameter_string.h"
#include "support/temp_dir.h"

namespace braxel {
namespace {

using test::TempDir;

TEST(SpecialProcessSettings, CatalogueKeysAreReadAndWrittenInCatalogueOrder) {
  TempDir dir;
  const std::string ini = dir.Sub("QV_SearchHistory.INI");
  const auto defaults = SpecialProcessDetails().SettingsEntries();
  const auto keys = SpecialProcessSettingsKeys();
  ASSERT_EQ(defaults.size(), keys.size());

  // Without a settings file every process has its default.
  MainWindowSettings settings = ReadIniFile(ini, defaults, nullptr);
  EXPECT_EQ(settings.sSP_Details, defaults);

  // Saved: the keys stand between the job grid's widths and the input format, in catalogue order.
  const std::string longResize = std::string(kDefaultConversionOptionsPrefix) + std::string(600, '7') + "^480^1";
  settings.SetProcessDetails("sSP_Details_SP_TRANSFORM_RESIZE", longResize);
  ASSERT_TRUE(SaveIniFile(ini, settings, nullptr));
  const ProfilePairs section = ProfileDocument::Load(ini).Section(kMainSection);
  size_t at = 0;
  while (at < section.size() && section[at].first != "fgToDo.ColWidth(10)") ++at;
  ASSERT_LT(at + keys.size() + 1, section.size());
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(section[at + 1 + i].first, keys[i].key);
  EXPECT_EQ(section[at + 1 + keys.size()].first, "cbFileTypeOriginal.ListIndex");

  // Read back through the main window's settings and through the table the panel uses.
  const MainWindowSettings reread = ReadIniFile(ini, defaults, nullptr);
  EXPECT_EQ(reread.ProcessDetails("sSP_Details_SP_TRANSFORM_RESIZE"), longResize);
  SpecialProcessDetails details;
  details.ReadSettings(ini);
  EXPECT_EQ(details.Get(SP_TRANSFORM_RESIZE), longResize);
  SpecialProcessDetails assigned;
  assigned.AssignSettings(reread.sSP_Details);
  EXPECT_EQ(assigned.SettingsEntries(), details.SettingsEntries());
}

}  // namespace
}  // namespace braxel

// SPDX-License-Identifier: GPL-3.0-or-later
// Every help entry of every window, pressed as a user does: each opens a shipped help page at an
// anchor that exists, and together they open every topic of the help topic table.
#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <set>

#include "engine/process_state.h"
#include "platform/files.h"
#include "platform/path.h"
#include "ui/dialogs/dialog_test_support.h"
#include "ui/dialogs/frm_language.h"
#include "ui/dialogs/frm_options.h"
#include "ui/main/composer_rules.h"
#include "ui/main/frm_main.h"
#include "ui/main/frm_main_mdi.h"
#include "ui/main/window_dialogs.h"

namespace braxel::ui {
namespace {

using test::WhenShown;

using HelpTopicsOfTheWindows = test::MainWindowTest;

TEST_F(HelpTopicsOfTheWindows, EveryHelpEntryOpensAShippedPageAndAnchor) {
  FrmMainMDI frame;
  WindowDialogs::Install(frame);
  frame.ShowMainWindow();
  FrmMain& main = *frame.main();

  // The entries, each with the topic it opens.
  std::vector<std::pair<std::string, int>> pressed;
  const auto press = [&](const std::string& entry, int topic, const std::function<void()>& how) {
    const size_t before = desktop->urls.size();
    how();
    ASSERT_EQ(desktop->urls.size(), before + 1) << entry << " opened nothing";
    pressed.emplace_back(entry, topic);
  };
  press("Help, Help File", kHelpTopicContents, [&] { main.Action("mnuLaunchHelpFile")->trigger(); });
  press("Help, Using the Command Line", kHelpTopicCommandLine,
        [&] { main.Action("cmdHelpCommandLine")->trigger(); });
  press("Options, Help", kHelpTopicOptions, [&] {
    auto shown = WhenShown("frmOptions", [](QWidget* window) {
      auto* options = static_cast<FrmOptions*>(window);
      options->cmdHelpRegularExpression->click();
      options->cmdCancel->click();
    });
    main.Action("mnuOptions")->trigger();
    EXPECT_TRUE(*shown);
  });
  for (const bool key : {false, true}) {
    press(key ? "Language, F1" : "Language, Help", kHelpTopicLanguage, [&] {
      auto shown = WhenShown("frmLanguage", [key](QWidget* window) {
        auto* language = static_cast<FrmLanguage*>(window);
        if (key) QTest::keyClick(language->List1, Qt::Key_F1);
        else language->cmdHelpLanguage->click();
        language->cmdCancel->click();
      });
      main.Action("mnuLanguage")->trigger();
      EXPECT_TRUE(*shown);
    });
  }

  ASSERT_EQ(desktop->urls.size(), pressed.size());
  std::set<int> topics;
  for (size_t i = 0; i < pressed.size(); ++i) {
    const auto& [entry, topic] = pressed[i];
    const HelpTopic* found = FindHelpTopic(topic);
    ASSERT_NE(found, nullptr) << entry;
    topics.insert(topic);
    const std::string& address = desktop->urls[i];
    EXPECT_EQ(address, HelpTopicAddress(topic)) << entry;
    const std::string page = JoinPath(HelpFolder(), found->page);
    EXPECT_NE(test::ReadWholeFile(page).find("id=\"" + std::string(found->anchor) + "\""), std::string::npos)
        << entry << ": " << page << "#" << found->anchor;
  }
  // No topic of the table is left without a window entry that opens it.
  for (const HelpTopic& topic : HelpTopics()) EXPECT_TRUE(topics.contains(topic.number)) << topic.number;
  frame.close();
}

}  // namespace
}  // namespace braxel::ui

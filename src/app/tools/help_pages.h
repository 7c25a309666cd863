// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped HTML help pages: hand-written pages whose reference sections (the switches, the
// format codes, the special processes with their parameters, the window's commands...) are
// filled in from the same tables as "braxel --help" and the window, and the before/after
// pictures of the special processes, made by Braxel's own operations and JPEG writer.
//
// A page marks a generated section with a comment on a line of its own:
//     <!-- generated: switches -->
// The names are listed by HelpSectionNames(); an unknown name fails the page.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace braxel {

// `text` with &, <, > and " written as entities.
std::string HtmlEscape(std::string_view text);

// The names of the generated sections.
std::vector<std::string> HelpSectionNames();
// `page` with every marker replaced by its section; fails naming the first unknown marker.
Result<std::string> FillHelpPage(std::string_view page);

// The picture a special process is shown with: the process's parameters for it (letters and
// values that differ from the defaults) and the picture it starts from.
enum class HelpScene { kLandscape, kFramed, kFaded };
struct ProcessPictureExample {
  int32_t id = 0;
  std::vector<std::pair<char, std::string_view>> values;  // {'a', "30"}: /a 30
  HelpScene scene = HelpScene::kLandscape;
};
// The example of a process: its entry of the example table, or the defaults on the landscape.
ProcessPictureExample PictureExampleOf(int32_t id);
// The example's parameter string (the default string with the example's values in place).
std::string ExampleParameterString(const ProcessPictureExample& example);
// The example as a command line: "braxel /S before.jpg /T after.jpg /P 6 /a 30 /b 20".
std::string ExampleCommand(const ProcessPictureExample& example);
// The file names of the pictures, relative to the help folder.
std::string ScenePictureName(HelpScene scene);  // "pictures/before.jpg"...
std::string ProcessPictureName(int32_t id);     // "pictures/process-2.jpg"

// Writes the pictures of every process that changes the image into `helpFolder`/pictures/.
// Fails when a process fails or leaves its example picture unchanged.
Status WriteHelpPictures(const std::string& helpFolder);
// Writes every page of `templateFolder` (*.html filled in, other files copied) into `helpFolder`,
// then the pictures.
Status WriteHelpPages(const std::string& templateFolder, const std::string& helpFolder);

}  // namespace braxel

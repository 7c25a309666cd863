// SPDX-License-Identifier: GPL-3.0-or-later
// braxel_make_docs: writes, at build time, what is generated from the command-line help tables,
// the special-process catalogue and the window's command table.
//
//   braxel_make_docs man FOLDER DATE        braxel.1 and braxel-gui.1 into FOLDER
//   braxel_make_docs completion FILE        the bash completion script
//   braxel_make_docs help TEMPLATES FOLDER  the help pages and their pictures
#include <cstdio>
#include <string>

#include "app/tools/help_pages.h"
#include "app/tools/man_page.h"
#include "app/tools/shell_completion.h"
#include "platform/files.h"
#include "platform/path.h"

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "braxel_make_docs: %s\n", message.c_str());
  return 1;
}

int Write(const std::string& path, const std::string& content) {
  braxel::CreateFolderPath(braxel::ParentFolder(path));
  if (braxel::Status written = braxel::WriteFileAtomic(path, content); !written) return Fail(path + ": " + written.message());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace braxel;
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "man" && argc == 4) {
    const std::string folder = argv[2];
    if (int status = Write(JoinPath(folder, "braxel.1"), BraxelManPage(argv[3]))) return status;
    return Write(JoinPath(folder, "braxel-gui.1"), BraxelGuiManPage(argv[3]));
  }
  if (command == "completion" && argc == 3) return Write(argv[2], BashCompletionScript());
  if (command == "help" && argc == 4) {
    if (Status written = WriteHelpPages(argv[2], argv[3]); !written) return Fail(written.message());
    return 0;
  }
  std::fprintf(stderr,
               "usage: %s man FOLDER DATE | completion FILE | help TEMPLATES FOLDER\n",
               argc > 0 ? argv[0] : "braxel_make_docs");
  return 2;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// braxel with an identity operation registered for every special process that has no operation
// of its own yet, so that end-to-end tests can run special-process items from the shell.
#include "app/braxel_main.h"
#include "special/catalogue.h"
#include "special/operations.h"

int main(int argc, char** argv) {
  using namespace braxel;
  for (const SpecialProcess& process : SpecialProcessCatalogue()) {
    if (process.operation.empty() || HasSpecialOperation(process.id)) continue;
    RegisterSpecialOperation(process.id, [](imaging::Image&, const ProcessValues&) { return Status::Ok(); });
  }
  return BraxelMain(argc, argv);
}

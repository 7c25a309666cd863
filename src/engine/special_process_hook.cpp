// SPDX-License-Identifier: GPL-3.0-or-later
// The registered special-process hooks and the pass-through for conversion items.
#include "engine/special_process_hook.h"

#include <utility>

namespace braxel {
namespace {

SpecialProcessHandler& Handler() {
  // This is a function-local static built on first use, and it stays an empty function until
  // SetSpecialProcessHandler stores one.
  static SpecialProcessHandler handler;
  return handler;
}

SpecialItemCheck& ItemCheck() {
  static SpecialItemCheck check;
  return check;
}

}  // namespace

void SetSpecialProcessHandler(SpecialProcessHandler handler) { Handler() = std::move(handler); }

Status ApplySpecialProcess(const clsConversionOptions& item, imaging::Image& image) {
  // Conversion items and process 0 return before the handler is read, so they succeed whether or
  // not a handler is registered.
  if (item.IsConversion() || item.lSpecialProcess == 0) return Status::Ok();
  const SpecialProcessHandler& handler = Handler();
  return handler ? handler(item, image) : Status::Ok();
}

void SetSpecialItemCheck(SpecialItemCheck check) { ItemCheck() = std::move(check); }

int32_t CheckSpecialItemParameters(const clsConversionOptions& item) {
  const SpecialItemCheck& check = ItemCheck();
  // While no check is registered, every item passes with 0.
  return check ? check(item) : 0;
}

}  // namespace braxel

// SPDX-License-Identifier: GPL-3.0-or-later
// Shared helpers of the special-process tests: operations registered for one test, special items.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "engine/conversion_item.h"
#include "special/catalogue.h"
#include "special/operations.h"
#include "special/special_run.h"

namespace braxel::test {

// Registers an operation for the life of one test; the one registered before comes back after.
class ScopedOperation {
 public:
  ScopedOperation(int32_t id, SpecialOperation operation) : id_(id), previous_(GetSpecialOperation(id)) {
    InstallSpecialProcesses();
    RegisterSpecialOperation(id, std::move(operation));
  }
  ~ScopedOperation() { RegisterSpecialOperation(id_, std::move(previous_)); }
  ScopedOperation(const ScopedOperation&) = delete;
  ScopedOperation& operator=(const ScopedOperation&) = delete;

 private:
  int32_t id_;
  SpecialOperation previous_;
};

// An operation that leaves the image as it is and counts its calls.
inline SpecialOperation IdentityOperation(int* calls = nullptr) {
  return [calls](imaging::Image&, const ProcessValues&) {
    if (calls != nullptr) ++*calls;
    return Status::Ok();
  };
}

// A special item of process `id` with its default parameters.
inline clsConversionOptions SpecialItem(int32_t id, const std::string& in, const std::string& out, int32_t format) {
  clsConversionOptions item;
  item.sActionToDo = "S" + std::to_string(id);
  item.lSpecialProcess = id;
  item.lConversionMethod = 4;
  item.sOriginalFile = in;
  item.sTargetFile = out;
  item.lOriginalFileType = format;
  item.lTargetFileType = format;
  const std::string defaults = DefaultParameterString(id);
  item.sExtraParams = defaults.empty() ? std::string(kDefaultConversionOptionsPrefix) : defaults;
  return item;
}

}  // namespace braxel::test

// SPDX-License-Identifier: GPL-3.0-or-later
// The one table that binds special-process identifiers to the image operations. See
// special/operations.h for what an operation receives and returns.
#include "special/operations.h"

namespace braxel {

std::vector<OperationBinding> BuiltInOperations() {
  return {
      // {identifier, operation}, in identifier order.
  };
}

}  // namespace braxel

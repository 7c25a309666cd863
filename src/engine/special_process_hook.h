// SPDX-License-Identifier: GPL-3.0-or-later
// The points where the engine meets the special processes: a converted image passes through the
// item's special process, and a special item's own parameters are checked. The engine only holds
// the hooks; the special-process layer registers them.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/conversion_item.h"
#include "imaging/core/image.h"
#include "platform/result.h"

namespace braxel {

// Changes `image` in place by the item's special process. A failure carries its reason, which
// the conversion reports after "Unable to convert" (-103); the image is then not saved.
using SpecialProcessHandler =
    std::function<Status(const clsConversionOptions& item, imaging::Image& image)>;

// Registers the special-process operations. Call once at start-up, before any conversion runs
// (conversions on worker threads read the handler without a lock).
void SetSpecialProcessHandler(SpecialProcessHandler handler);

// Passes one decoded image through the item's special process. A conversion item (action "C",
// or process 0) and every process without an operation leave the image unchanged and succeed;
// so does a special-process item while no handler is registered.
Status ApplySpecialProcess(const clsConversionOptions& item, imaging::Image& image);

// Checks the parameters of a special item when the item is validated; the check code (such as
// -200 or -201) or 0.
using SpecialItemCheck = std::function<int32_t(const clsConversionOptions& item)>;
void SetSpecialItemCheck(SpecialItemCheck check);
// The registered check's code for the item; 0 while no check is registered.
int32_t CheckSpecialItemParameters(const clsConversionOptions& item);

}  // namespace braxel

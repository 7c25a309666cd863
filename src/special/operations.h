// SPDX-License-Identifier: GPL-3.0-or-later
// Applying a special process to a decoded image: the operation registry that binds process
// identifiers to image operations, and the handler the conversion calls for every loaded image.
//
// How an operation is plugged in
// ------------------------------
// An operation is a function
//
//     Status Operation(imaging::Image& image, const ProcessValues& values);
//
// that changes `image` in place and returns Status::Ok(), or Status::Fail(message) when it
// cannot (the file then fails with -103 "Unable to convert: " + message and nothing is saved).
// `values` holds the item's process fields read from its parameter string by the catalogue's
// types, absent or unreadable fields being 0 or false: ask for field n (11, 12, ...) with
// values.Whole(n), values.Real(n), values.Truth(n), and for the arguments whose type is Byte or
// Short with values.Byte(n) / values.Short(n). The fields whose catalogue entry gives a Byte or
// Short range have already been checked before the call; a value outside the range failed the
// file with a message naming the field. Every other check of a value (a size that would need too
// much memory, a zero divisor, ...) is the operation's own and fails the same way. An operation
// must never throw; an exception that escapes is caught and fails the file.
//
// The built-in operations are listed in one table, BuiltInOperations() in operation_table.cpp:
//
//     {24, [](imaging::Image& image, const ProcessValues&) { return ops::Invert(image); }},
//     {5, [](imaging::Image& image, const ProcessValues& v) { return ops::Flip(image, v.Whole(11) == 1); }},
//
// Identifiers whose catalogue entry names an operation (SpecialProcess::operation) but that have
// no registered function fail every file with -103 and a message saying so: a process never
// succeeds silently without its operation. Identifiers without an operation (0, 1, 30, 57, 100 and
// any unknown number) pass the image through unchanged.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/conversion_item.h"
#include "imaging/core/image.h"
#include "platform/result.h"
#include "special/parameter_string.h"

namespace braxel {

using SpecialOperation = std::function<Status(imaging::Image& image, const ProcessValues& values)>;

struct OperationBinding {
  int32_t id = 0;
  SpecialOperation operation;
};

// The built-in operations (operation_table.cpp).
std::vector<OperationBinding> BuiltInOperations();

// Registers the operation of an identifier, replacing the one registered before; an empty
// function removes it. Call before conversions start (they read the registry without a lock).
void RegisterSpecialOperation(int32_t id, SpecialOperation operation);
// True when an operation is registered for the identifier.
bool HasSpecialOperation(int32_t id);
// The operation registered for the identifier; an empty function when there is none.
SpecialOperation GetSpecialOperation(int32_t id);

// Checks the values of the fields whose argument type is Byte or Short; the failure names the
// field, its caption, the value and the allowed range.
Status CheckArgumentRanges(const ProcessValues& values);

// Applies the item's special process to the image (the handler of ApplySpecialProcess).
Status ApplyItemSpecialProcess(const clsConversionOptions& item, imaging::Image& image);
// What ApplyItemSpecialProcess does once the item's fields are read: checks the values' ranges
// and applies their process's operation (the image passes through a process without one).
Status ApplyProcessValues(const ProcessValues& values, imaging::Image& image);

// The parameter checks of a special item when it is validated: for Resize a negative width or
// height gives -200, an interpolation outside 0 to 2 gives -201; otherwise 0.
int32_t CheckSpecialItem(const clsConversionOptions& item);

}  // namespace braxel

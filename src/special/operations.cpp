// SPDX-License-Identifier: GPL-3.0-or-later
// The operation registry, the argument-range checks and the special-process handler.
#include "special/operations.h"

#include <exception>
#include <unordered_map>

#include "engine/translate.h"

namespace braxel {
namespace {

// Builds the map once, on the first call, from BuiltInOperations(). Bindings with an empty
// function are skipped. A later binding with the same identifier replaces an earlier one. The
// static's first initialisation is thread-safe, but RegisterSpecialOperation then changes the map
// without a lock.
std::unordered_map<int32_t, SpecialOperation>& Registry() {
  static std::unordered_map<int32_t, SpecialOperation> registry = [] {
    std::unordered_map<int32_t, SpecialOperation> map;
    for (OperationBinding& binding : BuiltInOperations())
      if (binding.operation) map[binding.id] = std::move(binding.operation);
    return map;
  }();
  return registry;
}

// Both bounds are inclusive.
struct Range {
  int32_t low, high;
};

// kAny, and any other value, gives nullopt, which means the field is not checked.
std::optional<Range> RangeOf(ArgumentRange range) {
  switch (range) {
    case ArgumentRange::kByte:
      return Range{0, 255};
    case ArgumentRange::kShort:
      return Range{-32768, 32767};
    case ArgumentRange::kAny:
      break;
  }
  return std::nullopt;
}

}  // namespace

void RegisterSpecialOperation(int32_t id, SpecialOperation operation) {
  if (operation) Registry()[id] = std::move(operation);
  else Registry().erase(id);
}

bool HasSpecialOperation(int32_t id) { return Registry().count(id) != 0; }

// Returns a copy of the stored function, or an empty one when the identifier is not registered.
SpecialOperation GetSpecialOperation(int32_t id) {
  const auto found = Registry().find(id);
  return found == Registry().end() ? SpecialOperation() : found->second;
}

// Stops at the first field out of range. For example, a Byte field 11 whose Real value is 255.6 is
// read by Whole as 256, so the file fails with "field 11 (caption) = 256, allowed 0 .. 255".
Status CheckArgumentRanges(const ProcessValues& values) {
  const SpecialProcess* process = values.process();
  if (process == nullptr) return Status::Ok();
  for (const SpecialField& field : process->fields) {
    const std::optional<Range> range = RangeOf(field.range);
    if (!range) continue;
    // A Real held for such a field is judged by the whole number the operation would get.
    const int32_t value = values.Whole(field.number);
    if (value >= range->low && value <= range->high) continue;
    // A field without a caption is named by its translated meaning.
    const std::string name = field.caption.empty() ? Translate(field.meaning) : Translate(field.caption);
    return Status::Fail(Translate("Parameter out of range") + ": " + Translate("field") + " " +
                        std::to_string(field.number) + " (" + name + ") = " + std::to_string(value) + ", " +
                        Translate("allowed") + " " + std::to_string(range->low) + " .. " +
                        std::to_string(range->high));
  }
  return Status::Ok();
}

Status ApplyItemSpecialProcess(const clsConversionOptions& item, imaging::Image& image) {
  const SpecialProcess* process = FindSpecialProcess(item.lSpecialProcess);
  // ReadItemProcessValues looks up the same identifier, which was found just above, so it returns
  // a value here.
  if (process == nullptr || process->operation.empty()) return Status::Ok();
  return ApplyProcessValues(*ReadItemProcessValues(item), image);
}

Status ApplyProcessValues(const ProcessValues& values, imaging::Image& image) {
  const SpecialProcess* process = values.process();
  if (process == nullptr || process->operation.empty()) return Status::Ok();
  // The range check comes before the registry lookup, so a value out of range fails even when the
  // operation is missing.
  if (Status checked = CheckArgumentRanges(values); !checked) return checked;
  const auto found = Registry().find(process->id);
  if (found == Registry().end()) {
    return Status::Fail(std::string(process->operation) + " (" + Translate("special process") + " " +
                        std::to_string(process->id) + ") " + Translate("is not available"));
  }
  // Any exception becomes a failure named after the operation, with the exception's text when it
  // has one.
  try {
    return found->second(image, values);
  } catch (const std::exception& e) {
    return Status::Fail(std::string(process->operation) + ": " + e.what());
  } catch (...) {
    return Status::Fail(std::string(process->operation));
  }
}

int32_t CheckSpecialItem(const clsConversionOptions& item) {
  if (item.lSpecialProcess != SP_TRANSFORM_RESIZE) return 0;
  const std::optional<ProcessValues> values = ReadItemProcessValues(item);
  if (!values) return 0;
  // The width is checked before the interpolation, so an item with both wrong gives -200. A Truth
  // value read by Whole is -1 and so also fails this check.
  if (values->Whole(11) < 0 || values->Whole(12) < 0) return -200;
  const int32_t interpolation = values->Whole(13);
  if (interpolation < 0 || interpolation > 2) return -201;
  return 0;
}

}  // namespace braxel

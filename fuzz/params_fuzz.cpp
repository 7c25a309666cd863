// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target of the parameter-string readers: special-process fields, launch parameters
// and argument words. The first byte picks the process; a string written from what was read must
// read back to the same values.
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/process.h"
#include "special/catalogue.h"
#include "special/operations.h"
#include "special/parameter_string.h"
#include "special/program_launch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace braxel;
  if (size == 0) return 0;
  const auto& catalogue = SpecialProcessCatalogue();
  const SpecialProcess& process = catalogue[data[0] % catalogue.size()];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  ProcessValues values(process);
  std::string prefix;
  ReadSpecialProcessParams(text, values, prefix);
  (void)CheckArgumentRanges(values);
  const std::string written = WriteSpecialProcessParams(prefix, values);
  ProcessValues again(process);
  std::string againPrefix;
  ReadSpecialProcessParams(written, again, againPrefix);
  for (const SpecialField& field : process.fields) {
    // Whole numbers and truths survive exactly; reals to the 15 digits they are written with.
    if (field.type == FieldType::kReal) {
      const double a = values.Real(field.number), b = again.Real(field.number);
      if (std::fabs(a - b) > 1e-12 * std::fmax(1.0, std::fabs(a))) __builtin_trap();
    } else if (values.Whole(field.number) != again.Whole(field.number)) {
      __builtin_trap();
    }
  }

  clsConversionOptions item;
  item.sActionToDo = "S" + std::to_string(process.id);
  item.lSpecialProcess = process.id;
  item.sExtraParams = text;
  (void)CheckSpecialItem(item);
  (void)ParseLaunchParameters(text);
  (void)SplitShellWords(text);
  return 0;
}

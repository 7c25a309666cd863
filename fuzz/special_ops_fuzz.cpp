// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target of the image operations: a random parameter string and a small random image
// go through ApplySpecialProcess for a process with an operation. Byte 0 picks the process, bytes
// 1 to 3 the image's width, height and layout, the rest is the process part of the parameter
// string. A failed operation must leave the image exactly as it was.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/special_process_hook.h"
#include "special/catalogue.h"
#include "special/operations.h"
#include "special/special_run.h"

namespace {

std::vector<int32_t> OperationIds() {
  std::vector<int32_t> ids;
  for (const braxel::SpecialProcess& process : braxel::SpecialProcessCatalogue())
    if (!process.operation.empty()) ids.push_back(process.id);
  return ids;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Results the operations may make stay small, so that no input spends its time allocating.
  setenv("BRAXEL_MAX_PIXELS", "1048576", 1);
  braxel::InstallSpecialProcesses();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace braxel;
  if (size < 4) return 0;
  static const std::vector<int32_t> ids = OperationIds();
  const int32_t id = ids[data[0] % ids.size()];
  const uint32_t width = 1 + data[1] % 48, height = 1 + data[2] % 48;
  const auto layout = static_cast<imaging::PixelLayout>(1 + data[3] % 4);
  auto created = imaging::Image::Create(width, height, layout, imaging::Limits{});
  if (!created) return 0;
  imaging::Image image = std::move(created.value());
  uint32_t state = data[0] * 16777619u ^ data[1] * 65599u ^ data[2] * 31u ^ data[3];
  for (size_t i = 0; i < image.byteSize(); ++i) {
    state = state * 1664525u + 1013904223u;
    image.data()[i] = static_cast<uint8_t>(state >> 24);
  }
  const imaging::Image before = image.Clone();

  clsConversionOptions item;
  item.sActionToDo = "S" + std::to_string(id);
  item.lSpecialProcess = id;
  item.lConversionMethod = 4;
  item.sExtraParams = std::string(kDefaultConversionOptionsPrefix) +
                      std::string(reinterpret_cast<const char*>(data + 4), size - 4);
  const Status status = ApplySpecialProcess(item, image);
  if (status.ok()) {
    if (image.empty() || image.byteSize() != size_t{image.width()} * image.height() * image.channels())
      __builtin_trap();
  } else if (image.layout() != before.layout() || image.byteSize() != before.byteSize() ||
             !std::equal(image.data(), image.data() + image.byteSize(), before.data())) {
    __builtin_trap();  // a failure changed the image
  }
  return 0;
}

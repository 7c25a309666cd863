// SPDX-License-Identifier: GPL-3.0-or-later
// AutomationBus over the bus module, which is loaded when the first AutomationBus is made: a
// program that never publishes the object never loads libsystemd.
#include "platform/automation_bus.h"

#include <mutex>

#include "platform/automation_bus_backend.h"
#include "platform/dynamic_library.h"

namespace braxel {
namespace {

struct LoadedModule {
  AutomationBusFactory create = nullptr;
  std::string error;  // why the module is not available
};

// The module lives in lib/braxel/ beside bin/ (BRAXEL_BUS_MODULE overrides the path).
const LoadedModule& Module() {
  static LoadedModule module;
  static std::once_flag once;
  std::call_once(once, [] {
    auto library = OpenProgramModule("braxel-bus.so", "BRAXEL_BUS_MODULE");
    if (!library) {
      module.error = "the bus module is not available: " + library.message();
      return;
    }
    module.create = reinterpret_cast<AutomationBusFactory>(library.value()->Symbol(kAutomationBusFactorySymbol));
    if (!module.create) module.error = "the bus module braxel-bus.so is incomplete";
  });
  return module;
}

}  // namespace

struct AutomationBusState {
  std::unique_ptr<AutomationBusBackend> backend;
  std::string error;  // why there is no backend
};

AutomationBus::AutomationBus() : state_(std::make_unique<AutomationBusState>()) {
  const LoadedModule& module = Module();
  if (module.create) state_->backend.reset(module.create(AutomationBusModuleAbi()));
  if (!state_->backend)
    state_->error = module.create ? "the bus module does not belong to this program" : module.error;
}

AutomationBus::~AutomationBus() = default;

Status AutomationBus::Open(CommandHandler handler) {
  if (!state_->backend) return Status::Fail("cannot publish the automation object: " + state_->error);
  return state_->backend->Open(std::move(handler));
}

void AutomationBus::EmitOnError(int32_t lErr, const std::string& sErr) {
  if (state_->backend) state_->backend->EmitOnError(lErr, sErr);
}

void AutomationBus::EndAfterCall() {
  if (state_->backend) state_->backend->EndAfterCall();
}

AutomationEnd AutomationBus::Serve(std::chrono::milliseconds idleLimit) {
  return state_->backend ? state_->backend->Serve(idleLimit) : AutomationEnd::kBusGone;
}

}  // namespace braxel

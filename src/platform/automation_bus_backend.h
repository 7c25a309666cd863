// SPDX-License-Identifier: GPL-3.0-or-later
// The interface between AutomationBus and the bus module (braxel-bus.so), which holds the sd-bus
// code and is the only part of the program linking libsystemd. The module is built with the
// program from the same headers and passes its types across; AutomationBusModuleAbi() changes
// with their layout, and a module of another build is refused.
#pragma once

#include "platform/automation_bus.h"

namespace braxel {

// What AutomationBus does, implemented by the module; see AutomationBus for each call.
class AutomationBusBackend {
 public:
  virtual ~AutomationBusBackend() = default;
  virtual Status Open(AutomationBus::CommandHandler handler) = 0;
  virtual void EmitOnError(int32_t lErr, const std::string& sErr) = 0;
  virtual void EndAfterCall() = 0;
  virtual AutomationEnd Serve(std::chrono::milliseconds idleLimit) = 0;
};

inline constexpr int kAutomationBusModuleVersion = 1;

constexpr int AutomationBusModuleAbi() {
  return static_cast<int>(kAutomationBusModuleVersion * 1000003u + sizeof(AutomationBus::CommandHandler) * 7919u +
                          sizeof(Status) * 104729u + sizeof(std::string) * 1299709u);
}

// Exported by the module (extern "C", this name): a new backend, or nullptr when `abi` is not
// the module's AutomationBusModuleAbi(). The caller deletes it.
using AutomationBusFactory = AutomationBusBackend* (*)(int abi);
inline constexpr const char kAutomationBusFactorySymbol[] = "braxel_bus_create";

}  // namespace braxel

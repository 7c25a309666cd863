// SPDX-License-Identifier: GPL-3.0-or-later
// The automation object's face on the D-Bus session bus (sd-bus): the service name, the object,
// its interface (DoCommandLine, Release, the OnError signal) and the loop that serves calls one at
// a time. The object's behaviour is supplied by the layer that owns it; no sd-bus type leaves
// this module. The sd-bus code lives in the bus module (lib/braxel/braxel-bus.so beside bin/, or
// the path in BRAXEL_BUS_MODULE), loaded when the first AutomationBus is made; without it Open
// fails with the reason.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/result.h"

namespace braxel {

inline constexpr char kAutomationBusName[] = "com.tarnwell.Braxel";
inline constexpr char kAutomationObjectPath[] = "/clsBraxel";
inline constexpr char kAutomationInterface[] = "com.tarnwell.Braxel.clsBraxel";
// A forgotten service ends after this long without a call.
inline constexpr std::chrono::milliseconds kAutomationIdleLimit = std::chrono::minutes(10);

// Why serving ended.
enum class AutomationEnd {
  kReleased,      // a client called Release
  kEndRequested,  // the call in hand asked the program to end (EndAfterCall)
  kClientsGone,   // every client that called has left the bus
  kIdle,          // no call came within the idle limit
  kBusGone,       // the connection to the bus was lost
};

struct AutomationBusState;

class AutomationBus {
 public:
  // Runs one DoCommandLine call and returns its result. Never called while another call runs.
  using CommandHandler = std::function<int32_t(const std::string& command)>;

  AutomationBus();
  ~AutomationBus();
  AutomationBus(const AutomationBus&) = delete;
  AutomationBus& operator=(const AutomationBus&) = delete;

  // Connects to the session bus (DBUS_SESSION_BUS_ADDRESS, else the user's bus), publishes the
  // object with its introspection data and takes the service name. Fails with the reason when
  // the bus cannot be reached or another connection owns the name; nothing is served then.
  Status Open(CommandHandler handler);

  // Sends OnError(lErr, sErr) to the client whose call is in hand; outside a call to every
  // client listening. Failures to send are ignored.
  void EmitOnError(int32_t lErr, const std::string& sErr);

  // Ends serving once the call in hand has been answered; no further call runs.
  void EndAfterCall();

  // Serves calls one at a time: a call that arrives during a run waits in the queue and is
  // answered after it. Returns after Release or EndAfterCall (once its reply is sent), when
  // every client that called has left, when `idleLimit` passes without a call, or when the bus
  // goes away. When the clients left or the idle limit passed, the name is given up first and
  // the calls already queued for it are still answered, so a client that called at that moment
  // gets its reply (a later call starts a new service through activation). After Release or
  // EndAfterCall nothing else runs: the bus answers calls still queued with an error.
  AutomationEnd Serve(std::chrono::milliseconds idleLimit = kAutomationIdleLimit);

 private:
  std::unique_ptr<AutomationBusState> state_;
};

}  // namespace braxel

// SPDX-License-Identifier: GPL-3.0-or-later
// The bus module: the automation object on the session bus through sd-bus.
#include <new>
#include <type_traits>

#include "platform/automation_bus_backend.h"

#include <systemd/sd-bus.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <optional>

namespace braxel {
namespace {

struct BusClose {
  void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
struct SlotUnref {
  void operator()(sd_bus_slot* slot) const { sd_bus_slot_unref(slot); }
};
struct TrackUnref {
  void operator()(sd_bus_track* track) const { sd_bus_track_unref(track); }
};
struct MessageUnref {
  void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};

using Clock = std::chrono::steady_clock;

std::string Reason(int negativeErrno) { return std::strerror(-negativeErrno); }

}  // namespace

struct BusState {
  // Declared first so that it is closed last: the slot and the tracker refer to it.
  std::unique_ptr<sd_bus, BusClose> bus;
  std::unique_ptr<sd_bus_slot, SlotUnref> object;
  // The clients that called; the service ends when the last of them leaves the bus.
  std::unique_ptr<sd_bus_track, TrackUnref> clients;
  bool hadClient = false;
  AutomationBus::CommandHandler handler;
  sd_bus_message* callInHand = nullptr;
  bool endAfterCall = false;
  std::optional<AutomationEnd> end;
  Clock::time_point lastCall = Clock::now();

  void Remember(sd_bus_message* call) {
    if (clients && sd_bus_track_add_sender(clients.get(), call) >= 0) hadClient = true;
  }
};

namespace {

int OnDoCommandLine(sd_bus_message* call, void* userdata, sd_bus_error* error) {
  BusState& state = *static_cast<BusState*>(userdata);
  const char* text = nullptr;
  if (const int r = sd_bus_message_read(call, "s", &text); r < 0) return r;
  state.Remember(call);
  const std::string command = text ? text : "";
  std::optional<int32_t> result;
  std::string failure;
  state.callInHand = call;
  // Nothing may unwind through sd-bus: a failure inside the run becomes an error reply.
  try {
    result = state.handler(command);
  } catch (const std::exception& e) {
    failure = e.what();
  } catch (...) {
    failure = "unexpected failure";
  }
  state.callInHand = nullptr;
  state.lastCall = Clock::now();
  if (state.endAfterCall && !state.end) state.end = AutomationEnd::kEndRequested;
  if (!result) return sd_bus_error_setf(error, SD_BUS_ERROR_FAILED, "%s", failure.c_str());
  return sd_bus_reply_method_return(call, "i", *result);
}

int OnRelease(sd_bus_message* call, void* userdata, sd_bus_error*) {
  BusState& state = *static_cast<BusState*>(userdata);
  state.lastCall = Clock::now();
  if (!state.end) state.end = AutomationEnd::kReleased;
  return sd_bus_reply_method_return(call, "");
}

const sd_bus_vtable kClsBraxelVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD_WITH_NAMES("DoCommandLine", "s", SD_BUS_PARAM(sCommand), "i",
                             SD_BUS_PARAM(lResult), OnDoCommandLine, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Release", "", "", OnRelease, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_SIGNAL_WITH_NAMES("OnError", "is", SD_BUS_PARAM(lErr) SD_BUS_PARAM(sErr), 0),
    SD_BUS_VTABLE_END,
};

}  // namespace

namespace {

class SdBusBackend final : public AutomationBusBackend {
 public:
  Status Open(AutomationBus::CommandHandler handler) override;
  void EmitOnError(int32_t lErr, const std::string& sErr) override;
  void EndAfterCall() override { state_.endAfterCall = true; }
  AutomationEnd Serve(std::chrono::milliseconds idleLimit) override;

 private:
  BusState state_;
};

Status SdBusBackend::Open(AutomationBus::CommandHandler handler) {
  BusState& state = state_;
  if (state.bus) return Status::Fail("the automation object is already published");
  state.handler = std::move(handler);

  sd_bus* bus = nullptr;
  if (const int r = sd_bus_open_user(&bus); r < 0)
    return Status::Fail("cannot connect to the session bus: " + Reason(r));
  state.bus.reset(bus);
  (void)sd_bus_set_description(bus, "braxel-automation");

  sd_bus_slot* slot = nullptr;
  if (const int r = sd_bus_add_object_vtable(bus, &slot, kAutomationObjectPath,
                                             kAutomationInterface, kClsBraxelVtable, &state);
      r < 0)
    return Status::Fail("cannot publish " + std::string(kAutomationObjectPath) + ": " + Reason(r));
  state.object.reset(slot);

  sd_bus_track* track = nullptr;
  if (const int r = sd_bus_track_new(bus, &track, nullptr, nullptr); r < 0)
    return Status::Fail("cannot follow the clients: " + Reason(r));
  state.clients.reset(track);

  // The name is taken last, so that a call routed to it finds the object in place.
  if (const int r = sd_bus_request_name(bus, kAutomationBusName, 0); r < 0) {
    if (r == -EEXIST)
      return Status::Fail(std::string(kAutomationBusName) + " is already served on this bus");
    return Status::Fail("cannot take the name " + std::string(kAutomationBusName) + ": " +
                        Reason(r));
  }
  state.lastCall = Clock::now();
  return Status::Ok();
}

void SdBusBackend::EmitOnError(int32_t lErr, const std::string& sErr) {
  BusState& state = state_;
  if (!state.bus) return;
  sd_bus_message* raw = nullptr;
  if (sd_bus_message_new_signal(state.bus.get(), &raw, kAutomationObjectPath, kAutomationInterface,
                                "OnError") < 0)
    return;
  std::unique_ptr<sd_bus_message, MessageUnref> signal(raw);
  // The event belongs to the call that raised it: it goes to that call's client only.
  if (state.callInHand) {
    if (const char* sender = sd_bus_message_get_sender(state.callInHand))
      (void)sd_bus_message_set_destination(raw, sender);
  }
  if (sd_bus_message_append(raw, "is", lErr, sErr.c_str()) < 0) return;
  (void)sd_bus_send(state.bus.get(), raw, nullptr);
}

AutomationEnd SdBusBackend::Serve(std::chrono::milliseconds idleLimit) {
  BusState& state = state_;
  sd_bus* bus = state.bus.get();
  if (!bus) return AutomationEnd::kBusGone;
  for (;;) {
    const int r = sd_bus_process(bus, nullptr);
    if (r < 0) return AutomationEnd::kBusGone;
    if (r > 0) {
      // A reply is on its way before the next queued call starts its run.
      if (sd_bus_flush(bus) < 0) return AutomationEnd::kBusGone;
      if (state.end) break;
      continue;
    }
    if (state.end) break;
    if (state.hadClient && sd_bus_track_count(state.clients.get()) == 0) {
      state.end = AutomationEnd::kClientsGone;
      break;
    }
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
        idleLimit - (Clock::now() - state.lastCall));
    if (left.count() <= 0) {
      state.end = AutomationEnd::kIdle;
      break;
    }
    if (sd_bus_wait(bus, static_cast<uint64_t>(left.count())) < 0) return AutomationEnd::kBusGone;
  }
  const AutomationEnd end = *state.end;
  if (end == AutomationEnd::kClientsGone || end == AutomationEnd::kIdle) {
    // Calls routed to the name before it was given up are already queued here: answer them.
    // Once the name is free, a new call starts a new service through activation.
    (void)sd_bus_release_name(bus, kAutomationBusName);
    while (sd_bus_process(bus, nullptr) > 0) (void)sd_bus_flush(bus);
  }
  (void)sd_bus_flush(bus);
  return end;
}

}  // namespace
}  // namespace braxel

extern "C" __attribute__((visibility("default"))) braxel::AutomationBusBackend* braxel_bus_create(int abi) {
  if (abi != braxel::AutomationBusModuleAbi()) return nullptr;
  return new (std::nothrow) braxel::SdBusBackend();
}

static_assert(std::is_same_v<decltype(&braxel_bus_create), braxel::AutomationBusFactory>);

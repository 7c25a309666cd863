// SPDX-License-Identifier: GPL-3.0-or-later
// The automation service as its D-Bus clients see it. Runs on a private session bus
// (run_on_private_bus.sh) whose only service is the build tree's braxel, started through
// activation; the lifetime tests start braxel --automation themselves on buses of their own.
// Every wait has a deadline.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/text.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace braxel {
namespace {

using namespace std::chrono_literals;
using test::ReadWholeFile;
using test::RunProgram;
using test::TempDir;
namespace fs = std::filesystem;

constexpr char kService[] = "com.tarnwell.Braxel";
constexpr char kObject[] = "/clsBraxel";
constexpr char kInterface[] = "com.tarnwell.Braxel.clsBraxel";
constexpr auto kDeadline = 30s;
using Events = std::vector<std::pair<int32_t, std::string>>;

struct BusClose {
  void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
struct SlotUnref {
  void operator()(sd_bus_slot* slot) const { sd_bus_slot_unref(slot); }
};
struct MessageUnref {
  void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
using SlotPtr = std::unique_ptr<sd_bus_slot, SlotUnref>;

// Polls `done` until it holds or `limit` passes.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = kDeadline) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

// True when the process has ended (gone, or a zombie its parent has not reaped yet).
bool ProcessEnded(pid_t pid) {
  const std::string stat = ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
  const size_t close = stat.rfind(')');
  return close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] == 'Z';
}

// The answer to one method call, filled in when it arrives.
struct Reply {
  bool answered = false;
  int32_t result = 0;
  std::string error;   // the D-Bus error name when the call failed
  std::string sender;  // the unique name of the connection that answered
};

// One client connection: calls the object's methods and records the OnError signals it gets.
class Client {
 public:
  // The session bus, or the bus at `address`.
  explicit Client(const std::string& address = "") {
    sd_bus* bus = nullptr;
    int r = 0;
    if (address.empty()) {
      r = sd_bus_open_user(&bus);
    } else if ((r = sd_bus_new(&bus)) >= 0) {
      if ((r = sd_bus_set_address(bus, address.c_str())) >= 0 &&
          (r = sd_bus_set_bus_client(bus, 1)) >= 0)
        r = sd_bus_start(bus);
    }
    if (r < 0) {
      ADD_FAILURE() << "cannot connect to the bus: " << std::strerror(-r);
      if (bus) sd_bus_flush_close_unref(bus);
      return;
    }
    bus_.reset(bus);
    (void)sd_bus_set_method_call_timeout(bus, 60'000'000);
    sd_bus_slot* slot = nullptr;
    if (sd_bus_match_signal(bus, &slot, nullptr, kObject, kInterface, "OnError", &Client::OnSignal,
                            this) >= 0)
      match_.reset(slot);
  }
  bool connected() const { return bus_ != nullptr; }

  // Sends a call of the object's `method` (DoCommandLine with `command`, or Release) and returns
  // its reply record, filled in by Pump once the answer arrives.
  std::shared_ptr<Reply> Start(const char* method,
                               const std::optional<std::string>& command = std::nullopt) {
    auto pending = std::make_shared<Pending>();
    if (!bus_) return pending->reply;
    sd_bus_slot* slot = nullptr;
    const int r =
        command ? sd_bus_call_method_async(bus_.get(), &slot, kService, kObject, kInterface, method,
                                           &Client::OnReply, pending.get(), "s", command->c_str())
                : sd_bus_call_method_async(bus_.get(), &slot, kService, kObject, kInterface, method,
                                           &Client::OnReply, pending.get(), nullptr);
    EXPECT_GE(r, 0) << "cannot send " << method << ": " << std::strerror(-r);
    pending->slot.reset(slot);
    pending_.push_back(pending);
    return pending->reply;
  }
  // Dispatches what has arrived, then waits up to `limit` for more.
  void Pump(std::chrono::milliseconds limit = 0ms) {
    if (!bus_) return;
    while (sd_bus_process(bus_.get(), nullptr) > 0) {
    }
    if (limit > 0ms) {
      (void)sd_bus_wait(bus_.get(), static_cast<uint64_t>(limit.count()) * 1000);
      while (sd_bus_process(bus_.get(), nullptr) > 0) {
      }
    }
  }
  // Waits for the reply; false when none came in time.
  bool Await(const std::shared_ptr<Reply>& reply) {
    const auto end = std::chrono::steady_clock::now() + kDeadline;
    while (!reply->answered && std::chrono::steady_clock::now() < end) Pump(50ms);
    return reply->answered;
  }
  // DoCommandLine, waiting for its reply.
  Reply Call(const std::string& command) {
    auto reply = Start("DoCommandLine", command);
    EXPECT_TRUE(Await(reply)) << "no reply to DoCommandLine(\"" << command << "\")";
    return *reply;
  }

  // A method of the bus itself with one string argument; its reply message.
  std::unique_ptr<sd_bus_message, MessageUnref> BusCall(const char* member, const char* argument) {
    sd_bus_message* reply = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    if (bus_)
      (void)sd_bus_call_method(bus_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                               "org.freedesktop.DBus", member, &error, &reply, "s", argument);
    sd_bus_error_free(&error);
    return std::unique_ptr<sd_bus_message, MessageUnref>(reply);
  }
  bool HasOwner(const std::string& name) {
    auto reply = BusCall("NameHasOwner", name.c_str());
    int owned = 0;
    return reply && sd_bus_message_read(reply.get(), "b", &owned) >= 0 && owned;
  }
  pid_t ProcessOf(const std::string& name) {
    auto reply = BusCall("GetConnectionUnixProcessID", name.c_str());
    uint32_t pid = 0;
    if (!reply || sd_bus_message_read(reply.get(), "u", &pid) < 0) return 0;
    return static_cast<pid_t>(pid);
  }
  std::string Introspect() {
    sd_bus_message* reply = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    const char* xml = nullptr;
    std::string text;
    if (bus_ &&
        sd_bus_call_method(bus_.get(), kService, kObject, "org.freedesktop.DBus.Introspectable",
                           "Introspect", &error, &reply, nullptr) >= 0 &&
        sd_bus_message_read(reply, "s", &xml) >= 0)
      text = xml;
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    return text;
  }

  Events events;

 private:
  struct Pending {
    std::shared_ptr<Reply> reply = std::make_shared<Reply>();
    SlotPtr slot;
  };
  static int OnReply(sd_bus_message* message, void* userdata, sd_bus_error*) {
    Reply& reply = *static_cast<Pending*>(userdata)->reply;
    reply.answered = true;
    if (const char* sender = sd_bus_message_get_sender(message)) reply.sender = sender;
    if (sd_bus_message_is_method_error(message, nullptr)) {
      reply.error = sd_bus_message_get_error(message)->name;
    } else if (const char* signature = sd_bus_message_get_signature(message, 1);
               signature && *signature == 'i') {
      (void)sd_bus_message_read(message, "i", &reply.result);
    }
    return 0;
  }
  static int OnSignal(sd_bus_message* message, void* userdata, sd_bus_error*) {
    int32_t lErr = 0;
    const char* sErr = nullptr;
    if (sd_bus_message_read(message, "is", &lErr, &sErr) >= 0)
      static_cast<Client*>(userdata)->events.emplace_back(lErr, sErr ? sErr : "");
    return 0;
  }

  // Declared first so that it is closed last.
  std::unique_ptr<sd_bus, BusClose> bus_;
  SlotPtr match_;
  std::vector<std::shared_ptr<Pending>> pending_;
};

// Tests of the service started through activation on the session bus of run_on_private_bus.sh.
class ActivatedService : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr)
        << "run through ctest: it starts a private bus";
    ASSERT_TRUE(client.connected());
    // The service of an earlier test ends once its client has gone.
    ASSERT_TRUE(WaitFor([&] { return !client.HasOwner(kService); }))
        << "a service from an earlier test still runs";
  }
  std::string Image(const std::string& relative) {
    const std::string path = dir.Sub(relative);
    fs::create_directories(fs::path(path).parent_path());
    const auto made =
        RunProgram("/usr/bin/gm", {"convert", "-size", "40x30", "gradient:red-blue", path});
    EXPECT_EQ(made.exitCode, 0) << made.err;
    return path;
  }
  std::string Script(const std::string& name, const std::string& text) {
    const std::string path = dir.WriteFile(name, text);
    fs::permissions(path, fs::perms::owner_all);
    return path;
  }
  // A command line whose run holds until the file "go" exists: it launches a script that marks
  // "started", waits for "go" (at most 30 s) and marks "done" as it ends.
  std::string HoldingCommand() {
    const std::string hold =
        Script("hold.sh",
               "#!/bin/sh\n: > \"$1\"\nn=0\n"
               "while [ ! -e \"$2\" ] && [ $n -lt 600 ]; do sleep 0.05; n=$((n+1)); done\n"
               ": > \"$3\"\n");
    return "/P 100 /S " + hold + " /T '" + dir.Sub("started") + "' '" + dir.Sub("go") + "' '" +
           dir.Sub("done") + "' /F -1 /1 32 /3 60";
  }
  // A command line that writes into "order" whether the holding run had ended when it ran.
  std::string OrderCommand() {
    const std::string order =
        Script("order.sh",
               "#!/bin/sh\nif [ -e \"$1\" ]; then echo after; else echo during; fi > \"$2\"\n");
    return "/P 100 /S " + order + " /T '" + dir.Sub("done") + "' '" + dir.Sub("order") +
           "' /F -1 /1 32 /3 60";
  }
  bool Exists(const std::string& relative) const { return fs::exists(dir.Sub(relative)); }
  // Waits until the service that answered `reply` has ended.
  void ExpectServiceEnds(const Reply& reply) {
    ASSERT_FALSE(reply.sender.empty());
    const pid_t pid = client.ProcessOf(reply.sender);
    EXPECT_TRUE(WaitFor([&] { return !client.HasOwner(reply.sender); }))
        << "the service is still on the bus";
    if (pid > 0) {
      EXPECT_TRUE(WaitFor([&] { return ProcessEnded(pid); }))
          << "the service process " << pid << " still runs";
    }
  }

  TempDir dir;
  Client client;
};

TEST_F(ActivatedService, ConvertsARealFolder) {
  Image("in/a.png");
  Image("in/sub/b.png");
  const std::string log = dir.Sub("run.log");
  const Reply reply =
      client.Call("/S " + dir.Sub("in/*.png") + " /T " + dir.Sub("out/*.bmp") + " /R /L " + log);
  EXPECT_EQ(reply.error, "");
  EXPECT_EQ(reply.result, 0);
  EXPECT_EQ(ReadWholeFile(dir.Sub("out/a.bmp")).substr(0, 2), "BM");
  EXPECT_EQ(ReadWholeFile(dir.Sub("out/sub/b.bmp")).substr(0, 2), "BM");
  EXPECT_NE(ReadWholeFile(log).find("Conversion Successful"), std::string::npos)
      << ReadWholeFile(log);
  EXPECT_TRUE(client.events.empty());
}

TEST_F(ActivatedService, EmptyLineGivesMinusTwoAndOneSignalToTheCaller) {
  Client bystander;
  const Reply reply = client.Call("");
  EXPECT_EQ(reply.result, -2);
  client.Pump(200ms);
  EXPECT_EQ(client.events, (Events{{-2, "Command line is empty or invalid"}}));
  bystander.Pump(200ms);
  EXPECT_TRUE(bystander.events.empty()) << "the event of one client's call went to another";
}

TEST_F(ActivatedService, RejectedLineSignalsTheGeneralTextAndLogsTheSpecificOne) {
  // An output whose extension names no format, and no /C: the item check refuses the line.
  const std::string input = Image("in/a.png");
  const std::string log = dir.Sub("logs/run.log");
  const Reply reply = client.Call("/S " + input + " /T " + dir.Sub("a.unknown") + " /L " + log);
  EXPECT_EQ(reply.result, -3);
  client.Pump(200ms);
  EXPECT_EQ(client.events, (Events{{-3, "Missing required command line argument(s)"}}));
  const std::vector<std::string> lines = SplitTextLines(ReadWholeFile(log));
  ASSERT_EQ(lines.size(), 4u) << ReadWholeFile(log);
  EXPECT_TRUE(lines[0].starts_with("---------- braxel (v")) << lines[0];
  EXPECT_EQ(lines[2], "Invalid Output File type specified (/C# switch).");
  EXPECT_EQ(lines[3], "Missing required command line argument(s)");
}

TEST_F(ActivatedService, TwoCallsInARowRunIndependently) {
  dir.WriteFile("in/broken.png", "\x89PNG\r\n\x1a\n not an image");
  Image("in/good.png");
  const std::string first = dir.Sub("first.log"), second = dir.Sub("second.log");
  const Reply failed = client.Call("/S " + dir.Sub("in/broken.png") + " /T " +
                                   dir.Sub("out/broken.bmp") + " /L " + first);
  const Reply succeeded = client.Call("/S " + dir.Sub("in/good.png") + " /T " +
                                      dir.Sub("out/good.bmp") + " /L " + second);
  EXPECT_NE(failed.result, 0);
  EXPECT_EQ(succeeded.result, 0);
  EXPECT_EQ(failed.sender, succeeded.sender) << "both calls should reach one service";
  EXPECT_NE(ReadWholeFile(first).find("broken.png"), std::string::npos) << ReadWholeFile(first);
  const std::string text = ReadWholeFile(second);
  EXPECT_NE(text.find("Conversion Successful"), std::string::npos) << text;
  EXPECT_EQ(text.find("broken"), std::string::npos) << "the first run's failure carried over:\n"
                                                    << text;
  EXPECT_TRUE(client.events.empty());
}

TEST_F(ActivatedService, SecondClientsCallIsAnsweredAfterTheRunInHand) {
  auto first = client.Start("DoCommandLine", HoldingCommand());
  ASSERT_TRUE(WaitFor([&] { return Exists("started"); })) << "the holding run did not start";
  Client other;
  auto second = other.Start("DoCommandLine", OrderCommand());
  other.Pump(300ms);
  EXPECT_FALSE(second->answered) << "answered while another run was in progress";
  dir.WriteFile("go");
  EXPECT_TRUE(client.Await(first));
  EXPECT_TRUE(other.Await(second));
  EXPECT_EQ(first->result, 0);
  EXPECT_EQ(second->result, 0);
  EXPECT_EQ(ReadWholeFile(dir.Sub("order")), "after\n");
}

TEST_F(ActivatedService, ReleaseEndsTheService) {
  const Reply reply = client.Call("");
  EXPECT_EQ(reply.result, -2);
  auto released = client.Start("Release");
  ASSERT_TRUE(client.Await(released));
  EXPECT_EQ(released->error, "");
  ExpectServiceEnds(reply);
}

TEST_F(ActivatedService, ReleaseDuringARunEndsTheServiceAfterThatRunsReply) {
  auto run = client.Start("DoCommandLine", HoldingCommand());
  ASSERT_TRUE(WaitFor([&] { return Exists("started"); })) << "the holding run did not start";
  Client other;
  auto released = other.Start("Release");
  // Queued behind the Release (one connection keeps its order): it never runs.
  auto late = other.Start("DoCommandLine", OrderCommand());
  other.Pump(300ms);
  EXPECT_FALSE(released->answered);
  dir.WriteFile("go");
  ASSERT_TRUE(client.Await(run));
  EXPECT_EQ(run->result, 0);
  EXPECT_TRUE(other.Await(released));
  EXPECT_EQ(released->error, "");
  EXPECT_TRUE(other.Await(late));
  EXPECT_NE(late->error, "") << "a call queued after Release must fail, not run";
  EXPECT_FALSE(Exists("order"));
  ExpectServiceEnds(*run);
}

TEST_F(ActivatedService, EndSwitchAnswersThenEndsTheService) {
  const Reply reply = client.Call("/X");
  EXPECT_EQ(reply.error, "");
  EXPECT_EQ(reply.result, 0);
  EXPECT_TRUE(client.events.empty());
  ExpectServiceEnds(reply);
}

TEST_F(ActivatedService, IntrospectionDescribesTheInterface) {
  const std::string xml = client.Introspect();
  const char* expected[] = {
      "<interface name=\"com.tarnwell.Braxel.clsBraxel\">",
      "<method name=\"DoCommandLine\">",
      "<arg type=\"s\" name=\"sCommand\" direction=\"in\"/>",
      "<arg type=\"i\" name=\"lResult\" direction=\"out\"/>",
      "<method name=\"Release\">",
      "<signal name=\"OnError\">",
      "<arg type=\"i\" name=\"lErr\"/>",
      "<arg type=\"s\" name=\"sErr\"/>",
  };
  for (const char* part : expected)
    EXPECT_NE(xml.find(part), std::string::npos) << part << "\n" << xml;
  // Introspection alone does not make a client, so the service would wait for its idle limit.
  EXPECT_TRUE(client.Await(client.Start("Release")));
}

// A dbus-daemon of the test's own, with the private bus configuration.
class PrivateBus {
 public:
  PrivateBus() {
    const char* config = std::getenv("BRAXEL_BUS_CONFIG");
    int fds[2];
    if (!config || pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[1], 3);
      const int devnull = open("/dev/null", O_RDWR);
      dup2(devnull, 0);
      dup2(devnull, 2);
      execlp("dbus-daemon", "dbus-daemon", (std::string("--config-file=") + config).c_str(),
             "--nofork", "--print-address=3", nullptr);
      _exit(127);
    }
    close(fds[1]);
    pollfd wait{fds[0], POLLIN, 0};
    char c = 0;
    while (poll(&wait, 1, 10'000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
      address_.push_back(c);
    close(fds[0]);
  }
  ~PrivateBus() { Stop(); }
  const std::string& address() const { return address_; }
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }

 private:
  pid_t pid_ = 0;
  std::string address_;
};

// braxel --automation started by the test on a private bus.
class ServiceProcess {
 public:
  ServiceProcess(const std::string& address, const std::vector<std::string>& arguments,
                 const std::string& errFile) {
    pid_ = fork();
    if (pid_ == 0) {
      setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
      const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(err, 2);
      const std::string exe = test::BraxelExe();
      std::vector<char*> argv{const_cast<char*>(exe.c_str()), const_cast<char*>("--automation")};
      for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(exe.c_str(), argv.data());
      _exit(127);
    }
  }
  ~ServiceProcess() {
    if (pid_ > 0 && !status_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  // The exit status once the process ended within `limit`; nothing when it still runs.
  std::optional<int> Exit(std::chrono::milliseconds limit = kDeadline) {
    WaitFor(
        [&] {
          int status = 0;
          if (!status_ && waitpid(pid_, &status, WNOHANG) == pid_)
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
          return status_.has_value();
        },
        limit);
    return status_;
  }

 private:
  pid_t pid_ = 0;
  std::optional<int> status_;
};

class ServiceLifetime : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(bus.address().empty()) << "no private dbus-daemon"; }
  // Waits until the service has taken its name on the private bus.
  void AwaitName(Client& watcher) {
    ASSERT_TRUE(WaitFor([&] { return watcher.HasOwner(kService); })) << ReadWholeFile(errors);
  }
  TempDir dir;
  PrivateBus bus;
  std::string errors = dir.Sub("service.err");
};

TEST_F(ServiceLifetime, EndsWhenItsClientsHaveLeft) {
  ServiceProcess service(bus.address(), {}, errors);
  {
    std::optional<Client> first(std::in_place, bus.address());
    Client second(bus.address());
    AwaitName(second);
    EXPECT_EQ(first->Call("").result, -2);
    EXPECT_EQ(second.Call("").result, -2);
    // One client leaving is not enough while another one is still connected.
    first.reset();
    second.Pump(300ms);
    EXPECT_FALSE(service.Exit(0ms)) << "ended while a client was still connected";
  }
  EXPECT_EQ(service.Exit(), 0) << ReadWholeFile(errors);
}

TEST_F(ServiceLifetime, EndsAfterTheIdleLimit) {
  ServiceProcess service(bus.address(), {"--idle-seconds", "1"}, errors);
  Client watcher(bus.address());
  AwaitName(watcher);
  EXPECT_EQ(service.Exit(), 0) << ReadWholeFile(errors);
}

TEST_F(ServiceLifetime, EndsWhenTheBusGoesAway) {
  ServiceProcess service(bus.address(), {}, errors);
  {
    Client watcher(bus.address());
    AwaitName(watcher);
  }
  bus.Stop();
  EXPECT_EQ(service.Exit(), 0) << ReadWholeFile(errors);
}

TEST_F(ServiceLifetime, RefusesToStartTwiceOrWithUnknownArguments) {
  ServiceProcess first(bus.address(), {}, errors);
  Client watcher(bus.address());
  AwaitName(watcher);
  const std::string secondErrors = dir.Sub("second.err");
  ServiceProcess second(bus.address(), {}, secondErrors);
  EXPECT_EQ(second.Exit(), 1);
  EXPECT_NE(ReadWholeFile(secondErrors).find("com.tarnwell.Braxel is already served"),
            std::string::npos)
      << ReadWholeFile(secondErrors);
  ServiceProcess wrong(bus.address(), {"--idle-seconds", "soon"}, secondErrors);
  EXPECT_EQ(wrong.Exit(), 2);
  EXPECT_FALSE(first.Exit(0ms)) << "the running service ended";
}

// A program without its bus module says so and ends; it never takes the name.
TEST_F(ServiceLifetime, WithoutTheBusModuleSaysWhy) {
  const std::string missing = dir.Sub("missing/braxel-bus.so");
  const auto result = RunProgram(test::BraxelExe(), {"--automation"},
                                 {{"DBUS_SESSION_BUS_ADDRESS", bus.address()}, {"BRAXEL_BUS_MODULE", missing}});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("cannot publish the automation object: the bus module is not available: " + missing),
            std::string::npos)
      << result.err;
}

}  // namespace
}  // namespace braxel

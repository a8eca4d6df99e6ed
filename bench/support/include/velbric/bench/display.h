#pragma once
// What the benchmarks that measure programs from outside share: an X display of their own
// (Xvfb, with openbox on it when installed), programs started on it as a user starts them,
// the moment their window is mapped, and their processor time read from /proc.
// Plain C++ and libX11; no Qt, so nothing of the measured programs runs in the benchmark.
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "velbric/bench/tools.h"

typedef struct _XDisplay Display;

namespace velbric::bench {

using SteadyClock = std::chrono::steady_clock;

// The path of a program built beside the running benchmark.
std::string ProgramBeside(const std::string& name);

// An Xvfb display of the benchmark's own, on a free display number, with openbox on it when
// installed (windows then get their frames and the focus as on a user's desktop).
class TestDisplay {
 public:
  TestDisplay(int width, int height);
  ~TestDisplay();
  TestDisplay(const TestDisplay&) = delete;
  TestDisplay& operator=(const TestDisplay&) = delete;

  // False, with the reason in error(), when no display could be started.
  bool ok() const { return x_ != nullptr; }
  const std::string& error() const { return error_; }
  const std::string& name() const { return name_; }  // ":N"
  bool windowManager() const { return wm_ > 0; }
  pid_t serverPid() const { return server_; }

 private:
  std::string error_, name_;
  Display* x_ = nullptr;
  pid_t server_ = -1, wm_ = -1;
};

// A program to start: its path, its arguments and the environment variables it gets beside
// the benchmark's own (DISPLAY is set to the test display).
struct Program {
  std::string label;
  std::string path;
  std::vector<std::string> args;
  std::vector<std::pair<std::string, std::string>> env;
};

// Starts `program` on `display`; -1 when it could not be started.
pid_t Spawn(const TestDisplay& display, const Program& program);
// Asks the process to end (SIGTERM), waits up to `graceMs`, then kills it.
void EndProcess(pid_t pid, int graceMs = 3000);

// Watches the display for top-level windows being mapped. Made before the program starts,
// so that no window is missed.
class MapWatch {
 public:
  explicit MapWatch(const TestDisplay& display);
  ~MapWatch();
  // The first window of process `pid` that is mapped (not a tool tip or a menu), and when;
  // nothing when none is mapped within `timeout`.
  struct Mapped {
    unsigned long window;
    SteadyClock::time_point at;
  };
  std::optional<Mapped> Wait(pid_t pid, std::chrono::milliseconds timeout);

 private:
  Display* x_;
};

// Processor time of every thread of process `pid` so far, in milliseconds (from the
// scheduler's nanosecond statistics where the kernel keeps them, else from the tick counts).
double ProcessCpuMs(pid_t pid);
// Peak resident memory of process `pid` so far, in MB (0 when unknown).
double PeakResidentMb(pid_t pid);

// Waits until process `pid` has used no processor time for `quietMs` (at most `timeoutMs`).
void WaitQuiet(pid_t pid, int quietMs, int timeoutMs);

// Runs a tool to the end (no shell); its exit status, -1 when it could not run.
int RunTool(const TestDisplay& display, const std::vector<std::string>& argv);

}  // namespace velbric::bench

// Typing as a user feels it, side by side with FeatherPad (a light Qt editor), in one run on
// an X display of the benchmark's own (Xvfb, with openbox when installed): both programs open
// the same 50,000-line program, the caret goes to line 25,000, and both get the same keys
// from xdotool, in turns. What a key costs is the processor time of the whole process (every
// thread) read from /proc, from the first key until the process is quiet again, divided by
// the keys: the key's handling, the window's updates, the painting and what follows later.
//
//  paced   keys at a typing pace (30 ms apart), a sentence at a time;
//  burst   200 keys as fast as the display takes them; then how long the process stays busy
//          after the last key (until the first pause of 100 ms).
//
// Goal: kvx2's processor time a key at or under FeatherPad's; busy after a burst near
// FeatherPad's. Also shows the display server's processor time a key (drawing on the screen).
// Arguments: [rounds] (default 5). Skips with a message when Xvfb or xdotool is missing;
// without FeatherPad it measures kvx2 alone.
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "velbric/bench/display.h"
#include "velbric/bench/programs.h"

namespace {

using namespace velbric::bench;
using namespace std::chrono_literals;

constexpr int kLines = 50000;
const std::string kSentence = "PRINT I + 1 ' typed with colouring on ";

struct Editor {
  explicit Editor(Program p) : program(std::move(p)) {}
  Program program;
  pid_t pid = -1;
  unsigned long window = 0;
  std::vector<double> pacedMs, burstMs, busyAfterMs, serverPacedMs, serverBurstMs;
};

// The process's processor time after the last key: sampled every half millisecond until it
// has not grown for 100 ms; returns the time from `last` to the last growth.
double BusyAfter(pid_t pid, SteadyClock::time_point last) {
  double cpu = ProcessCpuMs(pid);
  auto grew = last;
  while (SteadyClock::now() - grew < 100ms && SteadyClock::now() - last < 2s) {
    std::this_thread::sleep_for(500us);
    const double now = ProcessCpuMs(pid);
    if (now != cpu) {
      cpu = now;
      grew = SteadyClock::now();
    }
  }
  return std::max(0.0, std::chrono::duration<double, std::milli>(grew - last).count());
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  TestDisplay display(1366, 768);
  if (!display.ok()) {
    std::printf("bench_typing: skipped: %s\n", display.error().c_str());
    return 0;
  }
  const std::string xdotool = FindTool("xdotool");
  if (xdotool.empty()) {
    std::printf("bench_typing: skipped: xdotool is not installed\n");
    return 0;
  }
  const auto xdo = [&](std::vector<std::string> args) {
    args.insert(args.begin(), xdotool);
    return RunTool(display, args);
  };
  // The keyboard goes to a window: raised and activated by the window manager, or given the
  // focus directly when there is none.
  const auto focus = [&](unsigned long window) {
    if (display.windowManager())
      xdo({"windowactivate", "--sync", std::to_string(window)});
    else
      xdo({"windowfocus", "--sync", std::to_string(window)});
  };

  char dirTemplate[] = "/tmp/bench_typing.XXXXXX";
  if (!mkdtemp(dirTemplate)) return 1;
  const std::string home = dirTemplate;
  const std::string file = home + "/big.bas";
  {
    std::ofstream f(file, std::ios::binary);
    f << BigProgram(kLines);
  }
  std::filesystem::create_directories(home + "/kvx2");
  if (!WriteKvx2Settings(home + "/kvx2/kvx2.ini")) return 1;

  std::vector<Editor> editors;
  editors.emplace_back(Program{"kvx2", ProgramBeside("kvx2"), {file}, {{"HOME", home}, {"VELBRIC_HOME", home + "/kvx2"}}});
  const std::string featherpad = FindTool("featherpad");
  if (!featherpad.empty())
    editors.emplace_back(Program{"FeatherPad",
                                 featherpad,
                                 {"-s", "+" + std::to_string(kLines / 2), file},
                                 {{"HOME", home}, {"XDG_CONFIG_HOME", home + "/.config"}}});

  // Both open the program, in windows of the same size, the caret on line 25,000.
  for (Editor& e : editors) {
    MapWatch watch(display);
    e.pid = Spawn(display, e.program);
    const auto mapped = e.pid > 0 ? watch.Wait(e.pid, 20s) : std::nullopt;
    if (!mapped) {
      std::printf("bench_typing: %s did not show its window\n", e.program.label.c_str());
      EndProcess(e.pid);
      e.pid = -1;
      continue;
    }
    e.window = mapped->window;
    WaitQuiet(e.pid, 300, 30000);
    const std::string id = std::to_string(e.window);
    xdo({"windowsize", id, "1000", "700"});
    xdo({"windowmove", id, "40", "30"});
    focus(e.window);
    WaitQuiet(e.pid, 300, 10000);
    if (e.program.label == "kvx2") {
      // Search > Go To Line: the line number goes into its box once the box is there.
      xdo({"key", "ctrl+g"});
      for (int i = 0; i < 100 && xdo({"search", "--name", "Go To Line"}) != 0; ++i) std::this_thread::sleep_for(50ms);
      WaitQuiet(e.pid, 300, 10000);
      xdo({"key", "ctrl+a"});
      xdo({"type", std::to_string(kLines / 2)});
      xdo({"key", "Return"});
      WaitQuiet(e.pid, 300, 10000);
    }
  }
  editors.erase(std::remove_if(editors.begin(), editors.end(), [](const Editor& e) { return e.pid < 0; }),
                editors.end());
  if (editors.empty()) return 1;

  std::string paced, burst;
  for (int i = 0; i < 3; ++i) paced += kSentence;
  while (burst.size() < 200) burst += kSentence;
  burst.resize(200);
  const pid_t server = display.serverPid();

  for (int round = 0; round <= rounds; ++round) {
    for (Editor& e : editors) {
      focus(e.window);
      WaitQuiet(e.pid, 300, 10000);
      // At a typing pace.
      double cpu = ProcessCpuMs(e.pid), xcpu = ProcessCpuMs(server);
      xdo({"type", "--delay", "30", paced});
      WaitQuiet(e.pid, 100, 10000);
      const double pacedCpu = ProcessCpuMs(e.pid) - cpu, pacedServer = ProcessCpuMs(server) - xcpu;
      xdo({"key", "Return"});
      WaitQuiet(e.pid, 300, 10000);
      // A burst.
      cpu = ProcessCpuMs(e.pid);
      xcpu = ProcessCpuMs(server);
      xdo({"type", "--delay", "0", burst});
      const auto last = SteadyClock::now();
      const double busy = BusyAfter(e.pid, last);
      WaitQuiet(e.pid, 100, 10000);
      const double burstCpu = ProcessCpuMs(e.pid) - cpu, burstServer = ProcessCpuMs(server) - xcpu;
      xdo({"key", "Return"});
      if (round == 0) continue;  // warms up
      e.pacedMs.push_back(pacedCpu / double(paced.size()));
      e.serverPacedMs.push_back(pacedServer / double(paced.size()));
      e.burstMs.push_back(burstCpu / double(burst.size()));
      e.serverBurstMs.push_back(burstServer / double(burst.size()));
      e.busyAfterMs.push_back(busy);
    }
  }

  std::printf("bench_typing: typing at line %d of %d on Xvfb 1366x768%s, windows 1000x700, processor time of the "
              "whole process, median of %d rounds\n",
              kLines / 2, kLines, display.windowManager() ? " under openbox" : "", rounds);
  const Editor* anchor = editors.size() > 1 ? &editors[1] : nullptr;
  for (const Editor& e : editors) {
    std::printf("bench_typing:   %-10s paced %zu keys: %.2f ms a key (display server %.2f ms); burst of %zu keys: "
                "%.2f ms a key (display server %.2f ms), busy %.1f ms after the last key",
                e.program.label.c_str(), paced.size(), Median(e.pacedMs), Median(e.serverPacedMs), burst.size(),
                Median(e.burstMs), Median(e.serverBurstMs), Median(e.busyAfterMs));
    if (anchor && &e != anchor)
      std::printf("; %.2fx FeatherPad's a key paced, %.2fx in the burst (goal: 1.00x or less)",
                  Median(e.pacedMs) / Median(anchor->pacedMs), Median(e.burstMs) / Median(anchor->burstMs));
    if (&e == anchor) std::printf("  [anchor]");
    std::printf("\n");
  }
  if (!anchor) std::printf("bench_typing:   FeatherPad is not installed: no anchor\n");

  // Both end without saving: the typed text is thrown away.
  for (Editor& e : editors) {
    kill(e.pid, SIGKILL);
    waitpid(e.pid, nullptr, 0);
  }
  std::filesystem::remove_all(home);
  return 0;
}

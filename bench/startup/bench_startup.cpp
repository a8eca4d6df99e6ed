// Start-up as a user sees it: each of the four programs (kvx2, Dravanelle, Pultane, Forvex)
// is started as an executable on an X display of the benchmark's own (Xvfb, with openbox on
// it when installed) and timed from its start to its window being mapped, measured from
// outside the process, so that loading the program and its libraries and the display count.
// FeatherPad (a light Qt editor) is started the same way beside them as the anchor, when it
// is installed. The programs take turns, round after round; the first round only warms the
// caches.
//
// Beside the time, the processor time the process had used by then (which a busy machine
// does not stretch). Goal: every program's window mapped within 250 ms; the IDE under 80 MB peak resident when
// its window is mapped. kvx2 starts with a full kvx2.ini; Dravanelle and Pultane open their
// port to the simulated controller, as with a robot attached.
//
// Arguments: [N [R]]: N MB of other programs' sections added to kvx2.ini (default 0; each
// load reads the file once, not once per key), R counted rounds (default 7).
// Skips with a message when Xvfb is not installed.
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "vcontroller.h"
#include "velbric/bench/display.h"
#include "velbric/bench/programs.h"

namespace {

using namespace velbric::bench;

struct Figures {
  std::vector<double> mappedMs;
  std::vector<double> cpuMs;  // processor time the process had used when its window was mapped
  double peakMb = 0;
  int missed = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const int extraMb = argc > 1 ? std::max(0, std::atoi(argv[1])) : 0;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;

  TestDisplay display(1366, 768);
  if (!display.ok()) {
    std::printf("bench_startup: skipped: %s\n", display.error().c_str());
    return 0;
  }

  // The controller the port programs open.
  velbric::vc::ControllerOptions options;
  options.ConType = 4;
  velbric::vc::VirtualController sim(options);
  const bool simulated = sim.Start();

  QTemporaryDir home;
  std::vector<Program> programs;
  const auto ours = [&](const char* name) {
    const QString dir = home.path() + "/" + name;
    QDir().mkpath(dir);
    Program p{name, ProgramBeside(name), {}, {{"HOME", home.path().toStdString()},
                                              {"VELBRIC_HOME", dir.toStdString()}}};
    if (simulated) p.env.emplace_back("VELBRIC_SERIAL_DEVICE", sim.DevicePath().toStdString());
    return p;
  };
  programs.push_back(ours("kvx2"));
  if (!WriteKvx2Settings((home.path() + "/kvx2/kvx2.ini").toStdString(), extraMb)) return 1;
  programs.push_back(ours("Dravanelle"));
  programs.push_back(ours("Pultane"));
  programs.push_back(ours("Forvex"));
  const std::string featherpad = FindTool("featherpad");
  if (!featherpad.empty())
    programs.push_back({"FeatherPad", featherpad, {"-s"},
                        {{"HOME", home.path().toStdString()},
                         {"XDG_CONFIG_HOME", (home.path() + "/.config").toStdString()}}});

  std::map<std::string, Figures> figures;
  for (int round = 0; round <= rounds; ++round) {
    for (const Program& p : programs) {
      MapWatch watch(display);
      const auto start = SteadyClock::now();
      const pid_t pid = Spawn(display, p);
      const auto mapped = pid > 0 ? watch.Wait(pid, std::chrono::seconds(10)) : std::nullopt;
      Figures& f = figures[p.label];
      if (round > 0) {
        if (mapped) {
          f.cpuMs.push_back(ProcessCpuMs(pid));
          f.mappedMs.push_back(std::chrono::duration<double, std::milli>(mapped->at - start).count());
          f.peakMb = std::max(f.peakMb, PeakResidentMb(pid));
        } else {
          ++f.missed;
        }
      }
      // Let it finish starting before it is asked to close, as a user would.
      WaitQuiet(pid, 100, 3000);
      EndProcess(pid);
    }
  }

  std::printf("bench_startup: start to window mapped, measured from outside the process, on Xvfb 1366x768%s; "
              "median (min-max) of %d starts%s\n",
              display.windowManager() ? " under openbox" : "", rounds,
              extraMb ? (" with " + std::to_string(extraMb) + " MB more kvx2.ini").c_str() : "");
  double anchor = 0;
  if (figures.count("FeatherPad") && !figures["FeatherPad"].mappedMs.empty())
    anchor = Median(figures["FeatherPad"].mappedMs);
  for (const Program& p : programs) {
    Figures& f = figures[p.label];
    if (f.mappedMs.empty()) {
      std::printf("bench_startup:   %-11s no window mapped\n", p.label.c_str());
      continue;
    }
    const auto [lo, hi] = std::minmax_element(f.mappedMs.begin(), f.mappedMs.end());
    const double median = Median(f.mappedMs);
    std::printf("bench_startup:   %-11s %6.1f ms (%.1f-%.1f), processor %5.1f ms, peak resident %.1f MB",
                p.label.c_str(), median, *lo, *hi, Median(f.cpuMs), f.peakMb);
    if (p.label == "FeatherPad")
      std::printf("  [anchor]");
    else
      std::printf("  %s goal 250 ms%s", median <= 250 ? "within" : "OVER",
                  anchor > 0 ? (", " + std::to_string(int(median * 100 / anchor)) + " % of FeatherPad").c_str() : "");
    if (p.label == "kvx2") std::printf(", goal 80 MB");
    if (f.missed) std::printf(", %d starts without a window", f.missed);
    std::printf("\n");
  }
  if (featherpad.empty()) std::printf("bench_startup:   FeatherPad is not installed: no anchor\n");
  sim.Stop();
  return 0;
}

// Opening a program file of one very long line, as a user meets it, side by side with
// FeatherPad (a light Qt editor), on an X display of the benchmark's own (Xvfb, with openbox
// when installed). The files are one word without a line end, of 1 MB, 4 MB and 24 MB,
// written into a temporary folder. Each program is started with the file and measured from
// outside: the processor time of the whole process (every thread, from /proc) until it has
// settled, that is its window is mapped and it has used no processor time for half a second
// (a caret that blinks costs a little at each blink; one that repaints a long line at each
// blink never settles). The programs take turns, round after round.
//
// Goal: kvx2's processor time to settle on each file at or under FeatherPad's (a line's cost
// near linear in its length). Also shows the time to settle and the peak resident memory.
// Arguments: [rounds] (default 3) [limit in seconds for one open, default 120; a program that
// has not settled by then is counted as "over the limit"]. Skips with a message when Xvfb is
// not installed; without FeatherPad it measures kvx2 alone.
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "velbric/bench/display.h"
#include "velbric/bench/programs.h"

namespace {

using namespace velbric::bench;
using namespace std::chrono_literals;

constexpr int kSizesMb[] = {1, 4, 24};
constexpr auto kQuiet = 500ms;

struct Figures {
  std::vector<double> cpuMs, settledMs;
  double peakMb = 0;
  int over = 0;
};

struct Settled {
  bool ok = false;
  double cpuMs = 0, wallMs = 0;
};

// Starts `program`, waits until it has settled (window mapped, then quiet for kQuiet) or
// `limit` has passed, then ends it.
Settled Open(const TestDisplay& display, const Program& program, std::chrono::seconds limit, double* peakMb) {
  Settled s;
  MapWatch watch(display);
  const auto start = SteadyClock::now();
  const auto deadline = start + limit;
  const pid_t pid = Spawn(display, program);
  if (pid < 0) return s;
  const auto mapped = watch.Wait(pid, limit);
  if (mapped) {
    double cpu = ProcessCpuMs(pid);
    auto grew = SteadyClock::now();
    while (SteadyClock::now() < deadline) {
      std::this_thread::sleep_for(5ms);
      const double now = ProcessCpuMs(pid);
      if (now != cpu) {
        cpu = now;
        grew = SteadyClock::now();
      } else if (SteadyClock::now() - grew >= kQuiet) {
        s.ok = true;
        s.cpuMs = cpu;
        s.wallMs = std::chrono::duration<double, std::milli>(grew - start).count();
        break;
      }
    }
  }
  *peakMb = std::max(*peakMb, PeakResidentMb(pid));
  // Nothing to save: the file is unchanged.
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const std::chrono::seconds limit(argc > 2 ? std::max(1, std::atoi(argv[2])) : 120);
  TestDisplay display(1366, 768);
  if (!display.ok()) {
    std::printf("bench_longline: skipped: %s\n", display.error().c_str());
    return 0;
  }

  char dirTemplate[] = "/tmp/bench_longline.XXXXXX";
  if (!mkdtemp(dirTemplate)) return 1;
  const std::string home = dirTemplate;
  std::filesystem::create_directories(home + "/kvx2");
  if (!WriteKvx2Settings(home + "/kvx2/kvx2.ini")) return 1;
  std::vector<std::string> files;
  for (int mb : kSizesMb) {
    // One word: letters only, no blank, no line end.
    const std::string file = home + "/line" + std::to_string(mb) + "mb.bas";
    std::ofstream f(file, std::ios::binary);
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string block;
    while (block.size() < (1u << 20)) block += letters;
    block.resize(1u << 20);
    for (int i = 0; i < mb; ++i) f << block;
    files.push_back(file);
  }

  std::vector<Program> programs;
  programs.push_back({"kvx2", ProgramBeside("kvx2"), {}, {{"HOME", home}, {"VELBRIC_HOME", home + "/kvx2"}}});
  const std::string featherpad = FindTool("featherpad");
  if (!featherpad.empty())
    programs.push_back({"FeatherPad", featherpad, {"-s"}, {{"HOME", home}, {"XDG_CONFIG_HOME", home + "/.config"}}});

  std::printf("bench_longline: processor time to settle on a file of one line (one word, no line end), whole "
              "process, on Xvfb 1366x768%s; median of %d opens, limit %lld s\n",
              display.windowManager() ? " under openbox" : "", rounds, static_cast<long long>(limit.count()));
  for (std::size_t k = 0; k < files.size(); ++k) {
    std::vector<Figures> figures(programs.size());
    for (int round = 0; round < rounds; ++round) {
      for (std::size_t i = 0; i < programs.size(); ++i) {
        Program p = programs[i];
        p.args.push_back(files[k]);
        const Settled s = Open(display, p, limit, &figures[i].peakMb);
        if (!s.ok) {
          ++figures[i].over;
          continue;
        }
        figures[i].cpuMs.push_back(s.cpuMs);
        figures[i].settledMs.push_back(s.wallMs);
      }
    }
    const Figures* anchor = programs.size() > 1 ? &figures[1] : nullptr;
    for (std::size_t i = 0; i < programs.size(); ++i) {
      const Figures& f = figures[i];
      std::printf("bench_longline:   %2d MB  %-10s ", kSizesMb[k], programs[i].label.c_str());
      if (f.cpuMs.empty()) {
        std::printf("over the limit of %lld s in every open", static_cast<long long>(limit.count()));
      } else {
        std::printf("processor %8.0f ms, settled after %8.0f ms, peak resident %6.1f MB", Median(f.cpuMs),
                    Median(f.settledMs), f.peakMb);
        if (f.over) std::printf(", %d opens over the limit", f.over);
      }
      if (&f == anchor) {
        std::printf("  [anchor]");
      } else if (anchor && !anchor->cpuMs.empty() && !f.cpuMs.empty()) {
        std::printf("  %.2fx FeatherPad's processor time (goal: 1.00x or less)",
                    Median(f.cpuMs) / Median(anchor->cpuMs));
      }
      std::printf("\n");
    }
    std::fflush(stdout);
  }
  if (featherpad.empty()) std::printf("bench_longline:   FeatherPad is not installed: no anchor\n");
  std::filesystem::remove_all(home);
  return 0;
}

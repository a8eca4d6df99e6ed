// Compile speed over a generated program of 20,000 lines that mixes declarations, labels,
// jumps, conditions, loops, motion statements and comments.
//
// Goals: at least 2,000,000 source lines per second for the library on one core, and the
// velbricc process compiling the same 20,000-line file in under 50 ms.
//
// Reported counters: lines/s, the image size, and the peak resident memory of the process
// (peak_rss_kib). BM_VelbriccProcess runs velbricc as a separate process on the same file.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "velbric/codepage.h"
#include "velbric/compiler/VELBRICv2.h"
#include "velbric/savefile.h"

extern char** environ;

namespace {

using velbric::compiler::VELBRICv2;

constexpr int kLines = 20000;

// Blocks of 20 lines; the image stays under the 64 KiB limit.
std::string GenerateProgram(int lines) {
  std::string p;
  int n = 0;
  const auto line = [&](const std::string& s) {
    p += s;
    p += "\r\n";
    ++n;
  };
  line("' generated benchmark program");
  for (int v = 0; v < 60; ++v) line("DIM V" + std::to_string(v) + " AS BYTE");
  for (int k = 0; k < 18; ++k) line("CONST K" + std::to_string(k) + " = " + std::to_string(k * 7 + 3));
  int b = 0;
  for (; n < lines - 1; ++b) {
    const std::string v = "V" + std::to_string(b % 60), w = "V" + std::to_string((b + 7) % 60);
    const std::string label = "L" + std::to_string(b), next = "L" + std::to_string(b + 1);
    line(label + ":");
    line("' block " + std::to_string(b) + ": read, compare, move on");
    line("");
    line("    " + v + " = " + w + " + K" + std::to_string(b % 18));
    line("    ' jump ahead when the value is large");
    line("    IF " + v + " > 100 THEN GOTO " + next);
    line("");
    line("    ' nothing to do here");
    line("    '----------------------------------------");
    line("    FOR " + v + " = 1 TO 3");
    line("    NEXT");
    line("");
    line("    ' the posture of this block");
    line(std::to_string(100000 + b) + " ' numeric label");
    line("    GOTO " + next);
    line("");
    line("    ' end of block");
    line("    '========================================");
    line("");
    line("    ' ");
  }
  // The last block's jump target.
  line("L" + std::to_string(b) + ": END");
  return p;
}

const std::u16string& Program() {
  static const std::u16string text = velbric::Utf8ToUtf16(GenerateProgram(kLines));
  return text;
}

long PeakRssKib() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

void BM_CompileLibrary(benchmark::State& state) {
  VELBRICv2 basic;
  basic.Filename = u"bench";
  const std::u16string& text = Program();
  for (auto _ : state) {
    basic.Compile(text);
    if (basic.Bas_Error != 0) {
      state.SkipWithError(("compile error " + std::to_string(basic.Bas_Error) + " on line " +
                           std::to_string(basic.Bas_Error_Line) + ": " + velbric::Utf16ToUtf8(basic.Bas_Error_Msg))
                              .c_str());
      return;
    }
    benchmark::DoNotOptimize(basic.ObjCode.data());
  }
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(basic.TotalLines) * state.iterations(),
                                                 benchmark::Counter::kIsRate);
  state.counters["lines"] = basic.TotalLines;
  state.counters["image_bytes"] = basic.TotalBytes;
  state.counters["peak_rss_kib"] = static_cast<double>(PeakRssKib());
}
BENCHMARK(BM_CompileLibrary)->Unit(benchmark::kMillisecond);

#ifdef VELBRICC_PATH
void BM_VelbriccProcess(benchmark::State& state) {
  char dir[] = "/tmp/bench_compile_XXXXXX";
  if (!mkdtemp(dir)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string src = std::string(dir) + "/bench.bas", obj = std::string(dir) + "/bench.obj";
  velbric::WriteFileAtomic(src, GenerateProgram(kLines));
  std::string exe = VELBRICC_PATH, imageFlag = "--image";
  char* argv[] = {exe.data(), imageFlag.data(), const_cast<char*>(obj.c_str()), const_cast<char*>(src.c_str()), nullptr};
  long childPeak = 0;
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) != 0) {
      state.SkipWithError("cannot start velbricc");
      break;
    }
    int status = 0;
    rusage u{};
    wait4(pid, &status, 0, &u);
    childPeak = std::max(childPeak, u.ru_maxrss);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("velbricc failed on the benchmark program");
      break;
    }
  }
  state.counters["velbricc_peak_rss_kib"] = static_cast<double>(childPeak);
  std::remove(src.c_str());
  std::remove(obj.c_str());
  rmdir(dir);
}
BENCHMARK(BM_VelbriccProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

}  // namespace

BENCHMARK_MAIN();

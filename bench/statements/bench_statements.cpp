// Compile speed over a generated program of 20,000 lines made of the posture, servo-drive,
// motor-set, sensor, I/O and display statements (every statement of these families, for the
// large and the small controller families).
//
// Goal: at least 2,000,000 source lines per second for the library on one core, peak memory
// under 64 MB.
//
// Reported counters: lines/s, the image size and the peak resident memory (peak_rss_kib).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "velbric/codepage.h"
#include "velbric/compiler/VELBRICv2.h"

namespace {

using velbric::compiler::VELBRICv2;

constexpr int kLines = 20000;

// One statement of each kind, cycled through the blocks. Family 1 (Con_ID 1) and families
// 2/3 differ in FASTSERVO, MOTOR and AIMOTOR: each list only holds what its family compiles.
const std::vector<std::string>& Rotation(int family) {
  static const std::vector<std::string> common = {
      "MOVE G6A, 100, 110, 120, 130, 140, 150", "MOVE G6B, 100, , 120", "MOVE , 100",
      "MOVE24 100, 100, 100", "ZERO G6A, 100, 120", "ZERO 100, 120", "INIT G8B, 100",
      "DIR G6A, 1, 0, 1", "DIR , 0", "OFFSET G6B, 110, , 90", "P{}: POS G6A, 100, 120",
      "MOVEPOS G6A, P{}", "HIGHSPEED SETON", "SPEED K", "ACCEL 3", "PTP ALLON", "FUNC 1",
      "CONT 20", "SERVO 3, Y", "GETMOTORSET G6A, 1, 1, 1, 1, 1, 0", "MOTORMODE G6A, 1 2",
      "GYROSET G6B, 10, , 20", "GYRODIR G6A, 1", "GYROSENSE G6A, 9", "ACCELSET 2, G6B, 1, 2",
      "ACCELDIR 1, G6A, 1", "ACCELSENSE 3, G6A, 9", "TILTSET 1, G6A, 9", "TILTDIR 2, G6A, 1",
      "TILTSENSE 2, G6A, 9", "MOTOR G6A", "MOTOROFF G6B", "OUT 1, X.3", "PULSE 3",
      "TOGGLE X", "BYTEOUT 1, 255", "POKE 100, X", "ROMPOKE 1000, Y", "PWM 2, 1000",
      "FPWM 1, 1000, 2", "TX 1, X", "ETX 9600, 65", "RX 4, X, P{}", "ERX 115200, X, P{}",
      "KELOUT 1, 300", "FILL 255, 3", "REMARK \"bench\"", "LCDINIT", "CLS", "LOCATE 0, 1",
      "CSON", "CSOFF", "PRINT \"Hi\", 13", "PRINT FORMAT(Y, DEC)", "PRINT FORMAT(200, HEX, 4)",
  };
  static const std::vector<std::string> family1 = [] {
    std::vector<std::string> v = common;
    v.insert(v.end(), {"FASTSERVO 2, Y", "MOTOR 5", "AIMOTOR SETON", "OPEN", "CLOSE"});
    return v;
  }();
  static const std::vector<std::string> family2 = [] {
    std::vector<std::string> v = common;
    v.insert(v.end(), {"FASTSERVO G6A, 100, , 120", "MOTOR X", "AIMOTOR 3", "AIMOTOROFF 3",
                       "ACTION 5", "OPEN", "CLOSE"});
    return v;
  }();
  return family == 1 ? family1 : family2;
}

// Blocks of 20 lines: one statement of the rotation, a few short statements, comments and
// blank lines; the image stays under the 64 KiB limit.
std::string GenerateProgram(int lines, int family) {
  std::string p;
  int n = 0;
  const auto line = [&](const std::string& s) {
    p += s;
    p += "\r\n";
    ++n;
  };
  line("' generated benchmark program");
  line("DIM X AS BYTE, Y AS INTEGER");
  line("CONST K = 5");
  const std::vector<std::string>& rotation = Rotation(family);
  for (int b = 0; n + 20 <= lines; ++b) {
    // Labels are P<first block of the cycle>: the POS of a cycle comes before its MOVEPOS,
    // RX and ERX.
    std::string s = rotation[b % rotation.size()];
    const std::string cycle = std::to_string(b - b % static_cast<int>(rotation.size()));
    for (size_t at = s.find("{}"); at != std::string::npos; at = s.find("{}")) s.replace(at, 2, cycle);
    std::string comment = "' block ";
    comment += std::to_string(b);
    line(comment);
    s.insert(0, "    ");
    line(s);
    line("");
    line("    CLS ' clear the display");
    line("    '----------------------------------------");
    line("    PTP 1");
    line("");
    line("    ' posture switches");
    line("    HIGHSPEED SETOFF");
    line("    ' ");
    line("    ACCEL 15");
    line("");
    line("    '========================================");
    line("    CSON");
    line("");
    line("    ' next block");
    line("    REMARK \"block\"");
    line("");
    line("    ' ");
    line("");
  }
  while (n < lines) line("");
  return p;
}

long PeakRssKib() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

void BM_CompileStatements(benchmark::State& state) {
  const int family = static_cast<int>(state.range(0));
  VELBRICv2 basic;
  basic.Filename = u"bench";
  basic.Con_ID = static_cast<uint8_t>(family);
  basic.Con_Type = family == 1 ? 0 : 4;
  const std::u16string text = velbric::Utf8ToUtf16(GenerateProgram(kLines, family));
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
BENCHMARK(BM_CompileStatements)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// Compile speed over a generated program of 20,000 lines made of declarations, assignments
// (every input function and expression form), IF / ELSEIF / ELSE blocks and one-line IFs,
// FOR loops, GOSUB, the ON forms, the one-byte commands and the sound and timing statements.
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

const std::vector<std::string> kAssignments = {
    "A = 1 + 2 * 3 - W / 4 % 5",  "A = A MOD 3 AND 7 OR 8 XOR 9", "A = W << 1 >> 2",
    "A = IN(3)",                  "A = BYTEIN(1)",                 "A = STATE(A)",
    "A = AD(2)",                  "A = RCIN(3)",                   "A = FIN(200)",
    "A = REMOCON(1)",             "A = MOTORIN(2)",                "A = AIMOTORIN(2)",
    "A = SONAR(0)",               "A = TILT(1)",                   "A = GPS(1)",
    "A = GPM(1)",                 "A = GPL(1)",                    "A = INKEY(3)",
    "A = KEYIN(1, 2)",            "W = NOT(W)",                    "W = PEEK(300)",
    "W = ROMPEEK(W)",             "A = RND",                       "A = KELIN",
    "A = CHOICE(W, 10, 20, 30)",  "A = \"A\"",                     "A.3 = W.9",
    "A = W.0",                    "대입 = 입력(3)",
};

const std::vector<std::string> kSoundAndTiming = {
    "PLAY \"T5 CDE #F-G\"", "PLAY \"템포7 도레미\"", "MUSIC \"O4 8C 4.D[E]F\"", "MUSIC START",
    "MUSIC STOP",           "MUSIC AUTO",            "MUSIC RESTART",           "BEEP",
    "SOUND 100, 10, W, A",  "TEMPO 5",               "DELAY 1000",              "TIMEROFF",
    "RUN",                  "STOP",
};

// Blocks of 40 lines; the image stays under the 64 KiB limit.
std::string GenerateProgram(int lines) {
  std::string p;
  int n = 0;
  const auto line = [&](const std::string& s) {
    p += s;
    p += "\r\n";
    ++n;
  };
  line("' generated benchmark program");
  line("DIM A AS BYTE, W AS INTEGER, 대입 AS BYTE");
  line("CONST K = 5");
  line("ON TIMER (1) GOSUB S");
  line("ON INT GOSUB S");
  int b = 0;
  for (; n < lines - 2; ++b) {
    const std::string label = "B" + std::to_string(b);
    line("' block " + std::to_string(b));
    line(label + ": " + kAssignments[b % kAssignments.size()]);
    line("");
    line("IF A = 1 THEN");
    line("    " + kSoundAndTiming[b % kSoundAndTiming.size()]);
    line("ELSEIF A > K AND W < 300 THEN");
    line("    WAIT");
    line("ELSE");
    line("    BREAK");
    line("ENDIF");
    line("'----------------------------------------");
    line("FOR A = 1 TO 3");
    line("    IF A = 2 THEN GOSUB S");
    line("NEXT");
    line("ON A GOTO " + label + ", " + label);
    for (int i = 0; i < 25; ++i) line(i % 2 ? "" : "    ' comment " + std::to_string(i));
  }
  line("S: RETURN");
  line("END");
  return p;
}

long PeakRssKib() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

void BM_CompileFlowAndSound(benchmark::State& state) {
  VELBRICv2 basic;
  basic.Filename = u"bench";
  basic.Con_ID = 2;
  basic.Con_Type = 4;
  const std::u16string text = velbric::Utf8ToUtf16(GenerateProgram(kLines));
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
BENCHMARK(BM_CompileFlowAndSound)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// Compile speed and peak memory, of the library and of the velbricc process, beside luac5.4.
//
// BM_CompileLibrary: one generated program of 20,000 lines that mixes declarations, labels,
// jumps, comments and every statement family: assignments with every input function and
// expression form, IF / ELSEIF / ELSE blocks and one-line IFs, FOR loops, GOSUB and the ON
// forms, the sound and timing statements, and the posture, servo-drive, motor-set, sensor, I/O
// and display statements (for the small and the large controller families).
//
// BM_BesideLuac: velbricc beside luac5.4 on programs that both compile whole, the same lines in
// the dialect and in Lua: dense code up to the image's size, the same code among comment lines,
// comment lines alone and blank lines alone. Each round runs velbricc, then luac5.4, so that
// both meet the same load; the row shows the medians of their processor time side by side.
// Without luac5.4 installed (Debian: lua5.4) the row says so and shows velbricc alone.
//
// Goals: the library at 7,000,000 source lines per second or more on one core
// (BM_CompileLibrary), peak memory under 64 MB; the whole velbricc process at or under luac5.4
// in processor time on every program of BM_BesideLuac (velbricc/luac5.4 at most 1, given only
// when velbricc compiled the program); velbricc's peak memory at most 8 times the text's size
// (BM_BesideLuac and BM_VelbriccLargeText).
// The benchmark reports against the goals; it does not fail on them.
//
// Reported counters: lines/s, the image size and the peak resident memory of the process
// (peak_rss_kib). BM_VelbriccProcess runs velbricc as a separate process on the 20,000-line
// program and reports its minor page faults per run and its peak resident memory.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "velbric/bench/tools.h"
#include "velbric/codepage.h"
#include "velbric/compiler/VELBRICv2.h"
#include "velbric/savefile.h"

extern char** environ;

namespace {

using velbric::compiler::VELBRICv2;

constexpr int kLines = 20000;

// Controller families: 1 is the small family (Con_Type 0), 2 the large one (Con_Type 4).
constexpr int16_t ConType(int family) { return family == 1 ? 0 : 4; }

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

// One statement of each kind of the motion, sensor, I/O and display families. The families
// differ in FASTSERVO, MOTOR and AIMOTOR: each list only holds what its family compiles.
// "{}" becomes the label of the rotation's cycle.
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

// Rounds of three blocks of 20 lines each: labels and jumps, flow and sound, motion and
// I/O; the image stays under the 64 KiB limit.
std::string GenerateProgram(int lines, int family) {
  std::string p;
  p.reserve(static_cast<size_t>(lines) * 32);
  int n = 0;
  const auto line = [&](std::string_view s) {
    p += s;
    p += "\r\n";
    ++n;
  };
  const auto num = [](int v) { return std::to_string(v); };
  line("' generated benchmark program");
  for (int v = 0; v < 40; ++v) line("DIM V" + num(v) + " AS BYTE");
  line("DIM A AS BYTE, W AS INTEGER, 대입 AS BYTE");
  line("DIM X AS BYTE, Y AS INTEGER");
  line("CONST K = 5");
  for (int k = 0; k < 12; ++k) line("CONST K" + num(k) + " = " + num(k * 7 + 3));
  line("ON TIMER (1) GOSUB S");
  line("ON INT GOSUB S");
  const std::vector<std::string>& rotation = Rotation(family);
  const int cycleLength = static_cast<int>(rotation.size());
  int b = 0;
  for (; n + 60 <= lines - 3; ++b) {
    // Labels, jumps and comments.
    const std::string v = "V" + num(b % 40), w = "V" + num((b + 7) % 40);
    const std::string next = "L" + num(b + 1);
    line("L" + num(b) + ":");
    line("' block " + num(b) + ": read, compare, move on");
    line("");
    line("    " + v + " = " + w + " + K" + num(b % 12));
    line("    ' jump ahead when the value is large");
    line("    IF " + v + " > 100 THEN GOTO " + next);
    line("    '----------------------------------------");
    line("    FOR " + v + " = 1 TO 3");
    line("    NEXT");
    line(num(100000 + b) + " ' numeric label");
    line("    GOTO " + next);
    for (int i = 0; i < 9; ++i) line(i % 2 ? "" : "    ' comment " + num(i));

    // Assignments, blocks, loops, subroutines, the ON forms, sound and timing.
    const std::string label = "B" + num(b);
    // The small family peeks at byte addresses only.
    const std::string& assignment = kAssignments[b % kAssignments.size()];
    line(label + ": " + (family == 1 && assignment == "W = PEEK(300)" ? "W = PEEK(30)" : assignment));
    line("IF A = 1 THEN");
    line("    " + kSoundAndTiming[b % kSoundAndTiming.size()]);
    line("ELSEIF A > K AND W < 300 THEN");
    line("    WAIT");
    line("ELSE");
    line("    BREAK");
    line("ENDIF");
    line("FOR A = 1 TO 3");
    line("    IF A = 2 THEN GOSUB S");
    line("NEXT");
    line("ON A GOTO " + label + ", " + label);
    for (int i = 0; i < 8; ++i) line(i % 2 ? "" : "    ' comment " + num(i));

    // Motion, sensors, I/O and display. The POS of a cycle comes before its MOVEPOS, RX
    // and ERX.
    std::string s = rotation[b % cycleLength];
    const std::string cycle = num(b - b % cycleLength);
    for (size_t at = s.find("{}"); at != std::string::npos; at = s.find("{}")) s.replace(at, 2, cycle);
    line("    " + s);
    line("    CLS ' clear the display");
    line("    PTP 1");
    line("    HIGHSPEED SETOFF");
    line("    ACCEL 15");
    line("    CSON");
    line("    REMARK \"block\"");
    for (int i = 0; i < 13; ++i) line(i % 2 ? "" : "    '========================================");
  }
  line("L" + num(b) + ": END");
  while (n < lines - 2) line("");
  line("S: RETURN");
  line("END");
  return p;
}

const std::string& ProgramBytes(int family) {
  static const std::string small = GenerateProgram(kLines, 1), large = GenerateProgram(kLines, 2);
  return family == 1 ? small : large;
}

double Ms(const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; }

long PeakRssKib() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

void BM_CompileLibrary(benchmark::State& state) {
  const int family = static_cast<int>(state.range(0));
  VELBRICv2 basic;
  basic.Filename = u"bench";
  basic.Con_ID = static_cast<uint8_t>(family);
  basic.Con_Type = ConType(family);
  const std::u16string text = velbric::Utf8ToUtf16(ProgramBytes(family));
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
BENCHMARK(BM_CompileLibrary)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

#ifdef VELBRICC_PATH
// The outcome of one run of a program: its exit code (-1 when it could not start or did not
// end normally), its resource use and its wall-clock time from start to end.
struct RunResult {
  int exitCode = -1;
  rusage usage{};
  double wallMs = 0;
};

RunResult RunHere(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  RunResult r;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return r;
  int status = 0;
  wait4(pid, &status, 0, &r.usage);
  r.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// Programs are started by a helper process forked before any benchmark runs. Linux carries
// the peak resident memory of the process that starts a program over into the program at its
// start, so a program started from here, once the library compiles have grown this process,
// would report this process's peak instead of its own; the helper stays small.
class Starter {
 public:
  // Forks the helper; without it, programs are started from this process.
  static void Start() {
    int request[2], reply[2];
    if (pipe(request) != 0 || pipe(reply) != 0) return;
    const pid_t pid = fork();
    if (pid < 0) return;
    if (pid == 0) {
      close(request[1]);
      close(reply[0]);
      Serve(request[0], reply[1]);
      _exit(0);
    }
    close(request[0]);
    close(reply[1]);
    to_ = request[1];
    from_ = reply[0];
  }

  static RunResult Run(const std::vector<std::string>& args) {
    if (to_ < 0) return RunHere(args);
    std::string message = Number(args.size());
    for (const std::string& a : args) message += Number(a.size()) + a;
    RunResult r;
    if (!Put(to_, message.data(), message.size()) || !Get(from_, &r, sizeof r)) return RunResult{};
    return r;
  }

 private:
  static std::string Number(std::size_t n) {
    const auto v = static_cast<std::uint32_t>(n);
    return std::string(reinterpret_cast<const char*>(&v), sizeof v);
  }
  // Moves all `size` bytes through the pipe with read or write, however many each call takes.
  template <typename Io, typename Byte>
  static bool Whole(Io io, int fd, Byte* p, std::size_t size) {
    while (size > 0) {
      const ssize_t n = io(fd, p, size);
      if (n <= 0) return false;
      p += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }
  static bool Put(int fd, const void* data, std::size_t size) {
    return Whole(::write, fd, static_cast<const char*>(data), size);
  }
  static bool Get(int fd, void* data, std::size_t size) { return Whole(::read, fd, static_cast<char*>(data), size); }
  static void Serve(int in, int out) {
    for (;;) {
      std::uint32_t count = 0;
      if (!Get(in, &count, sizeof count)) return;
      std::vector<std::string> args(count);
      for (std::string& a : args) {
        std::uint32_t size = 0;
        if (!Get(in, &size, sizeof size)) return;
        a.resize(size);
        if (!Get(in, a.data(), size)) return;
      }
      const RunResult r = RunHere(args);
      if (!Put(out, &r, sizeof r)) return;
    }
  }
  static inline int to_ = -1, from_ = -1;
};

// Runs `program` with `args` once. `usage` receives the program's resource use.
int RunProgram(const std::string& program, std::vector<std::string> args, rusage& usage) {
  args.insert(args.begin(), program);
  const RunResult r = Starter::Run(args);
  usage = r.usage;
  return r.exitCode;
}

int RunVelbricc(std::vector<std::string> args, rusage& usage) { return RunProgram(VELBRICC_PATH, std::move(args), usage); }

// A fresh temporary folder for a benchmark's files; empty, and the benchmark skipped, when none
// can be made.
std::string TempFolder(benchmark::State& state) {
  char dir[] = "/tmp/bench_compile_XXXXXX";
  if (mkdtemp(dir)) return dir;
  state.SkipWithError("no temporary folder");
  return {};
}

void BM_VelbriccProcess(benchmark::State& state) {
  const int family = static_cast<int>(state.range(0));
  const std::string dir = TempFolder(state);
  if (dir.empty()) return;
  const std::string src = dir + "/bench.bas", obj = dir + "/bench.obj";
  velbric::WriteFileAtomic(src, ProgramBytes(family));
  const std::vector<std::string> args = {"--con-id", std::to_string(family), "--con-type",
                                         std::to_string(ConType(family)), "--image", obj, src};
  long childPeak = 0, minorFaults = 0;
  double userMs = 0, systemMs = 0;
  for (auto _ : state) {
    rusage u{};
    const int code = RunVelbricc(args, u);
    childPeak = std::max(childPeak, u.ru_maxrss);
    minorFaults += u.ru_minflt;
    userMs += Ms(u.ru_utime);
    systemMs += Ms(u.ru_stime);
    if (code != 0) {
      state.SkipWithError("velbricc failed on the benchmark program");
      break;
    }
  }
  const double runs = state.iterations() > 0 ? static_cast<double>(state.iterations()) : 1.0;
  state.counters["velbricc_peak_rss_kib"] = static_cast<double>(childPeak);
  state.counters["minor_faults"] = static_cast<double>(minorFaults) / runs;
  // Where the whole-process time goes: the processor time in the program and in the system
  // (process start, page faults, files); the rest of the wall-clock time is waiting.
  state.counters["user_ms"] = userMs / runs;
  state.counters["system_ms"] = systemMs / runs;
  std::remove(src.c_str());
  std::remove(obj.c_str());
  rmdir(dir.c_str());
}
BENCHMARK(BM_VelbriccProcess)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// 50 MB of program text, of three kinds: long comment lines, blank lines (the most lines per
// byte), and statements (the most tokens per byte; the compile ends at the image limit after
// reading every line). Reports velbricc's peak resident memory as a multiple of the text's
// size. Goal: at most 8 times.
//
// Where it goes, per byte of text: the text itself as UTF-16 (2 bytes a character), the line
// table the control publishes (LineStartPos, LineLength and LineObjPos, 12 bytes a line), the
// token list (8 bytes a token: where its text starts in the program text, its length, kind and
// code; the text is not copied) and the token range of each line that has tokens (about 4
// bytes). velbricc reads the file in pieces through one buffer and leaves comment and empty
// lines out of the text it compiles (they make no code), mapping an error's line back; only
// with --tables do they go to the compiler, empty.
//
//                      40-byte  12-byte  8-byte tokens  comment and empty lines left out
//   comment lines       5.1      3.1      3.0           0.04 (the process alone)
//   blank lines        13.0      8.0      8.0           0.04
//   statements         13.3      6.6      5.5           5.1: text 2 less its comment lines,
//                                                       tokens about 2.2 (30 a block of 110
//                                                       bytes), tables and ranges, labels
//
// At first a token was 40 bytes (its own copy of its text, its kind and code), every line took
// an 8-byte range whether it had tokens or not, and the file's bytes stayed in the heap.
// The lexer still reads the whole text before the statement pass, so a lexical error late in
// the text keeps winning over a code error earlier in it, as the compiler's tests require.
std::string LargeText(int kind) {
  constexpr std::size_t kSize = 50u << 20;
  std::string text = "DIM A AS BYTE, W AS INTEGER\r\nCONST K = 5\r\n";
  text.reserve(kSize + 4096);
  for (int n = 0; text.size() < kSize; ++n) {
    if (kind == 0) {
      text += "    ' a comment line of the kind a long program has many of\r\n";
    } else if (kind == 1) {
      text += "\r\n";
    } else {
      const std::string label = "L" + std::to_string(n);
      text += label + ":\r\n    A = W + K\r\n    IF A > 100 THEN GOTO " + label +
              "\r\n    MOVE G6A, 100, 110, 120, 130, 140, 150\r\n\r\n    ' comment\r\n    DELAY 100\r\n";
    }
  }
  return text + "END\r\n";
}

void BM_VelbriccLargeText(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const std::string dir = TempFolder(state);
  if (dir.empty()) return;
  const std::string src = dir + "/large.bas";
  std::size_t textBytes = 0;
  {
    const std::string text = LargeText(kind);
    textBytes = text.size();
    velbric::WriteFileAtomic(src, text, nullptr, /*durable=*/false);
  }
  long childPeak = 0;
  for (auto _ : state) {
    rusage u{};
    const int code = RunVelbricc({src}, u);
    childPeak = std::max(childPeak, u.ru_maxrss);
    if (code < 0 || code > 1) {  // 1: the image limit, as expected for statements
      state.SkipWithError("velbricc failed on the large text");
      break;
    }
  }
  state.counters["text_mib"] = static_cast<double>(textBytes) / (1 << 20);
  state.counters["velbricc_peak_rss_mib"] = static_cast<double>(childPeak) / 1024.0;
  state.counters["peak_per_text_byte"] = static_cast<double>(childPeak) * 1024.0 / static_cast<double>(textBytes);
  std::remove(src.c_str());
  rmdir(dir.c_str());
}
BENCHMARK(BM_VelbriccLargeText)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Programs that velbricc and luac5.4 compile whole, as the same lines in both languages: the
// image stays under its 64 KiB, so neither stops early.
//   0 dense:    2,858 blocks of a label, IF A > 5 THEN GOTO to the next block's label and
//               A = A + 1 (8,576 lines; the image nearly full)
//   1 mixed:    the same blocks, each with 31 comment lines and a blank line (100,032 lines)
//   2 comments: 100,000 comment lines and one statement
//   3 blanks:   100,000 blank lines and one statement
struct SideBySide {
  std::string basic, lua;
};

constexpr int kBlocks = 2858;
constexpr int kFillerLines = 100000;
constexpr const char* kSideBySideNames[] = {"dense", "mixed", "comments", "blanks"};

SideBySide SideBySideProgram(int kind) {
  SideBySide p;
  const auto line = [&p](const std::string& basic, const std::string& lua) {
    p.basic += basic + "\r\n";
    p.lua += lua + "\n";
  };
  const auto num = [](int v) { return std::to_string(v); };
  if (kind <= 1) {
    line("DIM A AS INTEGER", "local a = 0");
    for (int b = 0; b < kBlocks; ++b) {
      line("L" + num(b) + ":", "::l" + num(b) + "::");
      line("IF A > 5 THEN GOTO L" + num(b + 1), "if a > 5 then goto l" + num(b + 1) + " end");
      line("A = A + 1", "a = a + 1");
      if (kind == 1) {
        for (int c = 0; c < 31; ++c) {
          const std::string remark = " comment " + num(c) + " of block " + num(b) + ", what the code does";
          line("'" + remark, "--" + remark);
        }
        line("", "");
      }
    }
    line("L" + num(kBlocks) + ": END", "::l" + num(kBlocks) + "::");
    return p;
  }
  line("DIM A AS INTEGER", "local a = 0");
  for (int n = 0; n < kFillerLines; ++n) {
    if (kind == 2) {
      line("' comment line " + num(n) + " that explains the program", "-- comment line " + num(n) + " that explains the program");
    } else {
      line("", "");
    }
  }
  line("A = 1", "a = 1");
  return p;
}

double CpuMs(const rusage& u) { return Ms(u.ru_utime) + Ms(u.ru_stime); }

// velbricc and luac5.4 side by side on one program of SideBySideProgram, one after the other
// in each round so that both meet the same load; the row gives the medians of their processor
// time (user and system), their peak memory, velbricc's exit status, and the ratio of the
// processor times only when velbricc compiled the program (exit 0). Goal: velbricc/luac5.4 at
// most 1 on every program, velbricc's peak at most 8 times the text. Without luac5.4 (Debian:
// lua5.4) the row says so and shows velbricc alone.
void BM_BesideLuac(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const std::string dir = TempFolder(state);
  if (dir.empty()) return;
  const std::string bas = dir + "/side.bas", lua = dir + "/side.lua";
  const std::string image = dir + "/side.obj", luaOut = dir + "/side.luac";
  const SideBySide program = SideBySideProgram(kind);
  velbric::WriteFileAtomic(bas, program.basic, nullptr, /*durable=*/false);
  velbric::WriteFileAtomic(lua, program.lua, nullptr, /*durable=*/false);
  const std::string luac = velbric::bench::FindTool("luac5.4");
  std::string label = kSideBySideNames[kind];
  if (luac.empty()) {
    std::fprintf(stderr, "bench_compile: luac5.4 is not installed (Debian: apt-get install lua5.4); "
                         "velbricc is measured without it\n");
    label += ", no luac5.4: not compared";
  }
  std::vector<double> velbriccMs, luacMs;
  long velbriccPeak = 0, luacPeak = 0;
  int velbriccExit = 0;
  for (auto _ : state) {
    const RunResult v = Starter::Run({VELBRICC_PATH, "--image", image, bas});
    velbriccExit = v.exitCode;
    velbriccMs.push_back(CpuMs(v.usage));
    velbriccPeak = std::max(velbriccPeak, v.usage.ru_maxrss);
    state.SetIterationTime(v.wallMs / 1e3);
    if (velbriccExit < 0 || velbriccExit > 1) {
      state.SkipWithError("velbricc failed on the program");
      break;
    }
    if (!luac.empty()) {
      const RunResult l = Starter::Run({luac, "-o", luaOut, lua});
      luacMs.push_back(CpuMs(l.usage));
      luacPeak = std::max(luacPeak, l.usage.ru_maxrss);
      if (l.exitCode != 0) {
        state.SkipWithError("luac5.4 failed on the program");
        break;
      }
    }
  }
  using velbric::bench::Median;
  const double velbricc = Median(velbriccMs);
  state.counters["lines"] = static_cast<double>(std::count(program.basic.begin(), program.basic.end(), '\n'));
  state.counters["velbricc_exit"] = velbriccExit;
  state.counters["velbricc_cpu_ms"] = velbricc;
  state.counters["velbricc_peak_kib"] = static_cast<double>(velbriccPeak);
  state.counters["velbricc_peak/text"] =
      static_cast<double>(velbriccPeak) * 1024.0 / static_cast<double>(program.basic.size());
  if (!luac.empty()) {
    const double anchor = Median(luacMs);
    state.counters["luac5.4_cpu_ms"] = anchor;
    state.counters["luac5.4_peak_kib"] = static_cast<double>(luacPeak);
    // Unequal work has no ratio: a velbricc that stopped at an error did less than luac5.4.
    if (velbriccExit == 0 && anchor > 0) {
      state.counters["velbricc/luac5.4"] = velbricc / anchor;
    } else {
      label += ", velbricc failed: no ratio";
    }
  }
  state.SetLabel(label);
  for (const std::string& f : {bas, lua, image, luaOut}) std::remove(f.c_str());
  rmdir(dir.c_str());
}
BENCHMARK(BM_BesideLuac)->DenseRange(0, 3)->Iterations(21)->UseManualTime()->Unit(benchmark::kMillisecond);
#endif

}  // namespace

int main(int argc, char** argv) {
#ifdef VELBRICC_PATH
  Starter::Start();
#endif
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

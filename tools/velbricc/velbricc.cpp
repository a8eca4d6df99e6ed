// velbricc [--con-type N] [--con-id N] [--lang en|ko] [--filename NAME]
//          [--date "YYYY-MM-DD HH:MM:SS"] [--image OUT] [--tables] FILE
// velbricc --help
//
// --con-type names the controller model (0..9, the IDE's model table); without --con-id the
// controller family is the model's, as the IDE's model selection sets it.
// Compiles FILE (UTF-8 or CP949, any line ends) with the compiler control. On success writes
// the object image (ObjCode bytes 1..TotalBytes) to OUT and exits 0; on a compile error prints
// the error line directly followed by the message to stderr and exits 1; a file that cannot be
// read, an OUT that cannot be written (one this user may not open for writing, for one), an OUT
// that is FILE itself (by any name: the same device and inode), or a wrong command line, exits
// 2 with the reason; running out of memory exits 3. FILE must be a regular file; a leading
// UTF-8 byte-order mark is skipped. OUT may be a device (/dev/stdout). File names are used as
// the bytes given; as the program's name in the image they are read as UTF-8, else as CP949.
#include <malloc.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cstdio>
#include <limits>
#include <new>
#include <stdexcept>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velbric/codepage.h"
#include "velbric/compiler/VELBRICv2.h"
#include "program_reader.h"
#include "velbric/profiles.h"
#include "velbric/savefile.h"
#include "velbric/tool_main.h"

namespace {

using velbric::compiler::CompileClock;
using velbric::compiler::VELBRICv2;

using velbric::kExitUsage;

constexpr int kExitCompileError = 1;
constexpr int kExitNoMemory = 3;

const char kUsage[] =
    "usage: velbricc [--con-type N] [--con-id N] [--lang en|ko] [--filename NAME]\n"
    "                [--date \"YYYY-MM-DD HH:MM:SS\"] [--image OUT] [--tables] FILE\n"
    "       velbricc --help\n";

const char kHelpHead[] =
    "Compiles a program file (UTF-8 or CP949) into an object image.\n"
    "  --con-type N   controller model (default 0):\n";

const char kHelp[] =
    "  --con-id N     controller family 0..255 (the models' families are 1..3; default: the\n"
    "                 model's family)\n"
    "  --lang en|ko   language of the error messages (default en)\n"
    "  --filename NAME  name in the image header (default FILE)\n"
    "  --date \"YYYY-MM-DD HH:MM:SS\"  compile time in the image header (default now)\n"
    "  --image OUT    write the image to OUT (a file, or a device such as /dev/stdout)\n"
    "  --tables       print the line and variable tables\n"
    "  --help         print this help\n"
    "Exit codes: 0 compiled, 1 compile error (line and message on stderr), 2 unreadable file,\n"
    "unwritable image, an image that is FILE itself, or wrong command line (what is wrong on\n"
    "stderr), 3 out of memory.\n";

struct Options {
  std::optional<int16_t> conType;
  std::optional<uint8_t> conId;
  int16_t lang = 0;
  std::optional<std::string> filename;
  std::optional<CompileClock> date;
  std::optional<std::string> image;
  bool tables = false;
  std::string file;
};

template <typename Int>
bool ParseInt(std::string_view text, Int& out) {
  long long v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size()) return false;
  if (v < std::numeric_limits<Int>::min() || v > std::numeric_limits<Int>::max()) return false;
  out = static_cast<Int>(v);
  return true;
}

// "YYYY-MM-DD HH:MM:SS"
bool ParseDate(std::string_view text, CompileClock& out) {
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' || text[16] != ':')
    return false;
  int* fields[6] = {&out.year, &out.month, &out.day, &out.hour, &out.minute, &out.second};
  const size_t at[6] = {0, 5, 8, 11, 14, 17};
  const size_t len[6] = {4, 2, 2, 2, 2, 2};
  for (int i = 0; i < 6; ++i)
    if (!ParseInt(text.substr(at[i], len[i]), *fields[i])) return false;
  return out.month >= 1 && out.month <= 12 && out.day >= 1 && out.day <= 31 && out.hour <= 23 &&
         out.minute <= 59 && out.second <= 59;
}

enum class Parsed { Compile, Help, Wrong };

// Parses the command line; tells what is wrong with a wrong one.
Parsed ParseArgs(int argc, char** argv, Options& o) {
  const auto wrong = [](const std::string& problem) {
    velbric::UsageError("velbricc", problem, kUsage);
    return Parsed::Wrong;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    const auto value = [&](std::string_view& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string_view v;
    if (a == "--help") {
      return Parsed::Help;
    } else if (a == "--tables") {
      o.tables = true;
    } else if (a == "--con-type") {
      const auto models = static_cast<int16_t>(velbric::build::ControllerProfileTable().size());
      int16_t n = 0;
      if (!value(v) || !ParseInt(v, n) || n < 0 || n >= models) return wrong("--con-type needs a model number 0..9");
      o.conType = n;
    } else if (a == "--con-id") {
      uint8_t n = 0;
      if (!value(v) || !ParseInt(v, n)) return wrong("--con-id needs a number 0..255");
      o.conId = n;
    } else if (a == "--lang") {
      if (!value(v) || (v != "en" && v != "ko")) return wrong("--lang is en or ko");
      o.lang = v == "ko" ? 1 : 0;
    } else if (a == "--filename") {
      if (!value(v)) return wrong("--filename needs a name");
      o.filename = std::string(v);
    } else if (a == "--date") {
      CompileClock c;
      if (!value(v) || !ParseDate(v, c)) return wrong("--date needs \"YYYY-MM-DD HH:MM:SS\"");
      o.date = c;
    } else if (a == "--image") {
      if (!value(v)) return wrong("--image needs a file");
      o.image = std::string(v);
    } else if (a.size() > 1 && a[0] == '-' && a != "--") {
      return wrong(std::string("unknown option ") + argv[i]);
    } else {
      if (a == "--") {
        if (++i >= argc) break;
      }
      if (!o.file.empty()) return wrong(std::string("unexpected argument ") + argv[i]);
      o.file = argv[i];
    }
  }
  if (o.file.empty()) return wrong("no FILE");
  return Parsed::Compile;
}

void PrintTables(const VELBRICv2& basic) {
  std::string out = "# lines: LineObjPos LineStartPos LineLength\n";
  const auto at = [](const std::vector<int32_t>& v, int32_t i) { return i < static_cast<int32_t>(v.size()) ? v[i] : 0; };
  for (int32_t i = 1; i <= basic.TotalLines; ++i) {
    out += std::to_string(at(basic.LineObjPos, i)) + ' ' + std::to_string(at(basic.LineStartPos, i)) + ' ' +
           std::to_string(at(basic.LineLength, i)) + '\n';
  }
  out += "# variables: name position type dim\n";
  for (int32_t i = 1; i <= basic.TotalVars && i < static_cast<int32_t>(basic.VarNAME.size()); ++i) {
    out += velbric::Utf16ToUtf8(basic.VarNAME[i]) + ' ' + std::to_string(basic.VarPOS[i]) + ' ' +
           std::to_string(basic.VarTYPE[i]) + ' ' + std::to_string(basic.VarDIM[i]) + '\n';
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
}

// Set when an allocation failed: the compiler reports any failure inside it as its fault
// error, and this tells that it was the memory.
bool g_outOfMemory = false;

void OnOutOfMemory() {
  g_outOfMemory = true;
  std::set_new_handler(nullptr);  // the next failure throws on its own
  throw std::bad_alloc();
}

}  // namespace

int Main(int argc, char** argv) {
  // One short compile: keep freed memory in the heap for reuse instead of returning it to the
  // system and faulting fresh pages in for every grown table.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
  std::set_new_handler(OnOutOfMemory);
  Options o;
  switch (ParseArgs(argc, argv, o)) {
    case Parsed::Compile:
      break;
    case Parsed::Help:
      std::fputs(kUsage, stdout);
      std::fputs(kHelpHead, stdout);
      std::fputs(velbric::build::ControllerModelList("                   ").c_str(), stdout);
      std::fputs(kHelp, stdout);
      return 0;
    case Parsed::Wrong:
      return kExitUsage;
  }
  if (o.image && velbric::IsSameExistingFile(*o.image, o.file)) {
    std::fprintf(stderr, "velbricc: the image %s is the program file %s; nothing written\n", o.image->c_str(),
                 o.file.c_str());
    return kExitUsage;
  }
  // The process ends right after the compile: the control is left for the system to take
  // back with the process instead of being taken apart table by table (held by a static, so
  // it stays reachable to the end).
  static VELBRICv2* const control = new VELBRICv2;
  VELBRICv2& basic = *control;
  basic.cmdLang = o.lang;
  // The model decides the family unless the family is given: the image then fits the
  // controller the model names.
  if (o.conType) {
    basic.Con_Type = *o.conType;
    basic.Con_ID = static_cast<uint8_t>(velbric::build::ProfileRowFor(*o.conType).conId);
  }
  if (o.conId) basic.Con_ID = *o.conId;
  basic.Filename = velbric::Utf8ToUtf16(velbric::FileNameText(o.filename ? *o.filename : o.file));
  if (o.date) {
    const CompileClock clock = *o.date;
    basic.SetClock([clock] { return clock; });
  }
  std::string error;
  if (!velbric::velbricc::CompileProgramFile(o.file, basic, o.tables, error)) {
    return velbric::FileError("velbricc", "read", o.file, error, kExitUsage);
  }

  if (g_outOfMemory) throw std::bad_alloc();
  if (o.tables) PrintTables(basic);
  if (basic.Bas_Error != 0) {
    const std::string msg = std::to_string(basic.Bas_Error_Line) + velbric::Utf16ToUtf8(basic.Bas_Error_Msg) + "\n";
    std::fwrite(msg.data(), 1, msg.size(), stderr);
    return kExitCompileError;
  }
  if (o.image) {
    const std::string_view image(reinterpret_cast<const char*>(basic.ObjCode.data()) + 1,
                                 static_cast<size_t>(basic.TotalBytes));
    // Whole and atomic, but without waiting for the disk: like any compiler's output, an
    // image can be made again.
    if (!velbric::WriteFileAtomic(*o.image, image, &error, /*durable=*/false)) {
      return velbric::FileError("velbricc", "write", *o.image, error, kExitUsage);
    }
  }
  return 0;
}

int main(int argc, char** argv) { return velbric::RunTool("velbricc", Main, argc, argv, kExitNoMemory); }

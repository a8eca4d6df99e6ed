// velbricc [--con-type N] [--con-id N] [--lang en|ko] [--filename NAME]
//          [--date "YYYY-MM-DD HH:MM:SS"] [--image OUT] [--tables] FILE
// velbricc --help
//
// --con-type names the controller model (0..9, the IDE's model table); without --con-id the
// controller family is the model's, as the IDE's model selection sets it.
// Compiles FILE (UTF-8 or CP949, any line ends) with the compiler control. On success writes
// the object image (ObjCode bytes 1..TotalBytes) to OUT and exits 0; on a compile error prints
// the error line directly followed by the message to stderr and exits 1; a file that cannot be
// read, or a wrong command line, exits 2; running out of memory exits 3. FILE must be a regular
// file; a leading UTF-8 byte-order mark is skipped. OUT may be a device (/dev/stdout).
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <cstdio>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velbric/codepage.h"
#include "velbric/compiler/VELBRICv2.h"
#include "velbric/profiles.h"
#include "velbric/savefile.h"
#include "velbric/tool_main.h"

namespace {

using velbric::compiler::CompileClock;
using velbric::compiler::VELBRICv2;

constexpr int kExitCompileError = 1;
constexpr int kExitUsage = 2;
constexpr int kExitNoMemory = 3;

const char kUsage[] =
    "usage: velbricc [--con-type N] [--con-id N] [--lang en|ko] [--filename NAME]\n"
    "                [--date \"YYYY-MM-DD HH:MM:SS\"] [--image OUT] [--tables] FILE\n"
    "       velbricc --help\n";

const char kHelpHead[] =
    "Compiles a program file (UTF-8 or CP949) into an object image.\n"
    "  --con-type N   controller model (default 0):\n";

const char kHelp[] =
    "  --con-id N     controller family 1..3 (default: the model's family)\n"
    "  --lang en|ko   language of the error messages (default en)\n"
    "  --filename NAME  name in the image header (default FILE)\n"
    "  --date \"YYYY-MM-DD HH:MM:SS\"  compile time in the image header (default now)\n"
    "  --image OUT    write the image to OUT (a file, or a device such as /dev/stdout)\n"
    "  --tables       print the line and variable tables\n"
    "  --help         print this help\n"
    "Exit codes: 0 compiled, 1 compile error (line and message on stderr), 2 unreadable file\n"
    "or wrong command line, 3 out of memory.\n";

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

// Parses the command line; prints the problem of a wrong one.
Parsed ParseArgs(int argc, char** argv, Options& o) {
  const auto wrong = [](const std::string& problem) {
    std::fputs(("velbricc: " + problem + "\n").c_str(), stderr);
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
      if (!o.file.empty()) return wrong("only one FILE");
      o.file = argv[i];
    }
  }
  if (o.file.empty()) return wrong("no FILE");
  return Parsed::Compile;
}

// Program text with every line end (CR LF, CR or LF) written as CR LF.
std::u16string WithCrLf(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\r') {
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      out += u"\r\n";
    } else if (c == u'\n') {
      out += u"\r\n";
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// Whether every line end of the file's bytes is CR LF. CR and LF are the same single bytes in
// UTF-8 and in CP949 (whose second bytes are never either), and decoding keeps them.
bool HasOnlyCrLf(std::string_view bytes) {
  std::size_t crs = 0;
  const char* const end = bytes.data() + bytes.size();
  for (const char* p = bytes.data(); (p = static_cast<const char*>(std::memchr(p, '\r', end - p))); p += 2, ++crs)
    if (p + 1 == end || p[1] != '\n') return false;
  return static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) == crs;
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

// Read buffers of this size and more go back to the system once decoded.
constexpr std::size_t kGiveBackBytes = std::size_t{16} << 20;

// A UTF-8 program read for the compiler without the text of its comment lines. A line whose
// first character after blanks is an apostrophe holds one comment and nothing else: the
// compiler makes no code of it, and its text shows in no result but the message of an
// unfinished empty string on a later line with no token before it (error 5 names the last
// token read, and such a compile is made again from the whole text). An empty line, too, only
// counts. A long file of remarks is then neither kept nor converted, and is read in pieces
// through one buffer.
//
// Where the line table is asked for, such lines go to the compiler empty, which it compiles
// alike, and the table is made that of the whole text afterwards (FixLineTable). Otherwise
// they are left out, as an include file's lines are mapped back by a host: the compiler gets
// the other lines and the last one, and an error's line is mapped back to the file's line.
struct LeanText {
  bool keepLines = false;  // comment and empty lines go to the compiler empty (else: left out)
  // The lines for the compiler, each but perhaps the last ended by a lone CR (one unit,
  // whatever the file's line end: the line table is set right afterwards).
  std::u16string text;
  // keepLines: the length in UTF-16 units of every line that is empty in `text` (a comment
  // line, or an empty line: 0), in order; kLong: the next entry of `longUnits`.
  std::vector<uint8_t> emptiedUnits;
  std::vector<std::size_t> longUnits;
  static constexpr uint8_t kLong = 0xFF;
  // Otherwise: the file's line number of each line in `text`.
  std::vector<int32_t> lineOf;
  std::size_t lines = 0;  // the file's lines
  bool lastLeftOut = false;

  // The file's line of a line the compiler numbered (0 stays 0: no line).
  int32_t FileLine(int32_t line) const {
    if (keepLines || line < 1 || static_cast<std::size_t>(line) > lineOf.size()) return line;
    return lineOf[static_cast<std::size_t>(line) - 1];
  }
};

constexpr int16_t kErrUnfinishedString = 5;

bool IsBlankByte(char c) { return c == ' ' || c == '\t'; }

// The position of the first CR or LF in `bytes`, or npos; sixteen bytes at a time.
std::size_t FindLineEnd(std::string_view bytes) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  for (; i + 16 <= bytes.size(); i += 16) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + i));
    if (const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(b, cr), _mm_cmpeq_epi8(b, lf))))
      return i + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(mask)));
  }
#endif
  for (; i < bytes.size(); ++i)
    if (bytes[i] == '\r' || bytes[i] == '\n') return i;
  return std::string_view::npos;
}

// Reads FILE into `lean`, its lines ended by CR LF, CR or LF (as the general reader takes
// them). False when the file is not one this reader takes: it cannot be read here, it holds
// no line, or it is not valid UTF-8 (the general reader then decides).
bool ReadLean(const std::string& path, LeanText& lean) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
  if (ok) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Room for the most the file can give, set aside but not touched: a line takes at most a
    // unit per byte, its line end one unit, and an emptied line at least two bytes of the file
    // (an apostrophe or a CR, and a line end).
    const auto size = static_cast<std::size_t>(st.st_size);
    lean.text.reserve(size);
    if (lean.keepLines) lean.emptiedUnits.reserve(size / 2 + 1);
  }
  // Read into without being cleared first; it grows only for a line longer than a piece.
  std::unique_ptr<char[]> buf;
  std::size_t bufSize = 0;
  bool first = true;  // nothing taken yet: a byte-order mark may stand first
  bool atEnd = false;
  std::size_t have = 0;  // bytes in buf not yet taken
  constexpr std::size_t kPiece = 64 * 1024;
  // One line of `bytes`, ended by a line end (or by the end of the file when `ended` is false).
  const auto takeLine = [&](std::string_view bytes, bool ended) {
    if (!velbric::IsValidUtf8(bytes)) return false;
    std::size_t k = 0;
    while (k < bytes.size() && IsBlankByte(bytes[k])) ++k;
    // A last comment line without a line end stays: an empty one would be no line at all.
    const bool comment = ended && k < bytes.size() && bytes[k] == '\'';
    ++lean.lines;
    lean.lastLeftOut = false;
    if (comment || bytes.empty()) {
      if (!lean.keepLines) {
        lean.lastLeftOut = true;
        return true;
      }
      const std::size_t units = velbric::Utf16LengthOfUtf8(bytes);
      if (units >= LeanText::kLong) lean.longUnits.push_back(units);
      lean.emptiedUnits.push_back(static_cast<uint8_t>(std::min<std::size_t>(units, LeanText::kLong)));
    } else {
      velbric::AppendUtf8AsUtf16(bytes, lean.text);
      if (!lean.keepLines) lean.lineOf.push_back(static_cast<int32_t>(std::min<std::size_t>(lean.lines, std::numeric_limits<int32_t>::max())));
    }
    if (ended) lean.text += u'\r';
    return true;
  };
  while (ok && !atEnd) {
    if (bufSize < have + kPiece) {
      auto larger = std::make_unique_for_overwrite<char[]>(have + kPiece);
      if (have > 0) std::memcpy(larger.get(), buf.get(), have);
      buf = std::move(larger);
      bufSize = have + kPiece;
    }
    const ssize_t n = ::read(fd, buf.get() + have, kPiece);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    atEnd = n == 0;
    have += static_cast<std::size_t>(n);
    std::string_view rest(buf.get(), have);
    if (first) {
      if (rest.size() < velbric::kUtf8Bom.size() && !atEnd) continue;
      if (rest.starts_with(velbric::kUtf8Bom)) rest.remove_prefix(velbric::kUtf8Bom.size());
      first = false;
    }
    // Every line end in the piece (a CR last in the piece waits for the next byte, unless the
    // file ends there).
    for (;;) {
      const std::size_t end = FindLineEnd(rest);
      if (end == std::string_view::npos || (rest[end] == '\r' && end + 1 == rest.size() && !atEnd)) break;
      if (!takeLine(rest.substr(0, end), true)) {
        ok = false;
        break;
      }
      rest.remove_prefix(end + (rest[end] == '\r' && end + 1 < rest.size() && rest[end + 1] == '\n' ? 2 : 1));
    }
    if (!ok) break;
    if (atEnd) {
      if (!rest.empty()) ok = takeLine(rest, false);
    } else {
      std::memmove(buf.get(), rest.data(), rest.size());
      have = rest.size();
    }
  }
  ::close(fd);
  // The last line stays, also when it only counts: the statement pass ends on it, as on the
  // file's last line.
  if (ok && lean.lastLeftOut) {
    lean.text += u'\r';
    lean.lineOf.push_back(static_cast<int32_t>(std::min<std::size_t>(lean.lines, std::numeric_limits<int32_t>::max())));
  }
  // A file of only a byte-order mark is the empty program.
  return ok && lean.lines > 0;
}

// Makes the line table of the lean text compiled that of the whole text: the lines emptied get
// their lengths back, and every line starts where it does with CR LF line ends.
void FixLineTable(const LeanText& lean, VELBRICv2& basic) {
  const auto clamp32 = [](std::size_t v) {
    return static_cast<int32_t>(std::min<std::size_t>(v, std::numeric_limits<int32_t>::max()));
  };
  std::size_t emptied = 0, longOnes = 0;
  std::size_t pos = 0;  // units of the whole text before the line
  for (std::size_t i = 1; i < basic.LineLength.size() && i < basic.LineStartPos.size(); ++i) {
    std::size_t units = static_cast<std::size_t>(basic.LineLength[i]);
    if (units == 0 && emptied < lean.emptiedUnits.size()) {
      units = lean.emptiedUnits[emptied++];
      if (units == LeanText::kLong) units = lean.longUnits[longOnes++];
      basic.LineLength[i] = clamp32(units);
    }
    basic.LineStartPos[i] = clamp32(pos + 1);
    pos += units + 2;
  }
}

// Set when an allocation failed: the compiler reports any failure inside it as its fault
// error, and this tells that it was the memory.
bool g_outOfMemory = false;

void OnOutOfMemory() {
  g_outOfMemory = true;
  std::set_new_handler(nullptr);  // the next failure throws on its own
  throw std::bad_alloc();
}

// Reads FILE whole (UTF-8 or CP949) and compiles it; false when it cannot be read.
bool CompileWholeText(const std::string& path, VELBRICv2& basic, std::string& error) {
  std::string bytes;
  if (!velbric::ReadFileBytes(path, bytes, &error)) return false;
  // Valid UTF-8 (the usual case) goes to UTF-16 straight from the bytes read, without the
  // copy the general decoder makes.
  std::string_view body(bytes);
  if (body.starts_with(velbric::kUtf8Bom)) body.remove_prefix(velbric::kUtf8Bom.size());
  const bool crLfOnly = HasOnlyCrLf(body);
  std::u16string text =
      velbric::IsValidUtf8(body) ? velbric::Utf8ToUtf16(body) : velbric::Utf8ToUtf16(velbric::DecodeProgramBytes(bytes));
  const std::size_t bytesRead = bytes.size();
  std::string().swap(bytes);
  // The heap keeps what it frees (above); a large file's bytes are given back at once instead,
  // as the tables to come do not fit in their place and would only add to the peak.
  if (bytesRead >= kGiveBackBytes) malloc_trim(0);
  if (!crLfOnly) text = WithCrLf(text);
  basic.SourceText = std::move(text);
  basic.Compile(basic.SourceText);
  return true;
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
      std::fputs(kUsage, stderr);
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
  basic.Filename = velbric::Utf8ToUtf16(o.filename ? *o.filename : o.file);
  if (o.date) {
    const CompileClock clock = *o.date;
    basic.SetClock([clock] { return clock; });
  }
  std::string error;
  bool compiled = false;
  {
    LeanText lean;
    lean.keepLines = o.tables;
    if (ReadLean(o.file, lean)) {
      // The control keeps its own copy of the text in SourceText: hand it over instead of copying.
      basic.SourceText = std::move(lean.text);
      basic.Compile(basic.SourceText);
      // An unfinished empty string may name a comment left out: compiled again whole.
      compiled = basic.Bas_Error != kErrUnfinishedString;
      if (compiled && lean.keepLines) FixLineTable(lean, basic);
      basic.Bas_Error_Line = lean.FileLine(basic.Bas_Error_Line);
    }
  }
  if (!compiled && !CompileWholeText(o.file, basic, error)) {
    std::fprintf(stderr, "velbricc: cannot read %s%s%s\n", o.file.c_str(), error.empty() ? "" : ": ", error.c_str());
    return kExitUsage;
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
      std::fprintf(stderr, "velbricc: cannot write %s%s%s\n", o.image->c_str(), error.empty() ? "" : ": ",
                   error.c_str());
      return kExitUsage;
    }
  }
  return 0;
}

int main(int argc, char** argv) { return velbric::RunTool("velbricc", Main, argc, argv, kExitNoMemory); }

#include "program_reader.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

#include "velbric/codepage.h"
#include "velbric/savefile.h"

namespace velbric::velbricc {

using compiler::VELBRICv2;

namespace {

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
  std::size_t piece = kReadPiece;  // the bytes read at a time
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
  const std::size_t kPiece = std::max<std::size_t>(lean.piece, 1);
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

}  // namespace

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

bool CompileProgramFile(const std::string& path, VELBRICv2& basic, bool wholeLineTable, std::string& error,
                        std::size_t piece) {
  {
    LeanText lean;
    lean.keepLines = wholeLineTable;
    lean.piece = piece;
    if (ReadLean(path, lean)) {
      // The control keeps its own copy of the text in SourceText: hand it over instead of copying.
      basic.SourceText = std::move(lean.text);
      basic.Compile(basic.SourceText);
      basic.Bas_Error_Line = lean.FileLine(basic.Bas_Error_Line);
      // An unfinished empty string may name a comment left out: compiled again whole.
      if (basic.Bas_Error != kErrUnfinishedString) {
        if (lean.keepLines) FixLineTable(lean, basic);
        return true;
      }
    }
  }
  return CompileWholeText(path, basic, error);
}

}  // namespace velbric::velbricc

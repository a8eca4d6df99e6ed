/*
 * Device lines yield rows of the controller table, and include lines are replaced by the contents
 * of the files they name. Both scans compare a trimmed, upper-cased copy of each line with fixed
 * prefixes, so directives match in any letter case. ExpandIncludes works on one growing list of
 * lines, each tagged with its file and line number, and joins them into the program text only when
 * no error stopped it. It gets file contents through a loader callback; LoadIncludeFile does the
 * disk lookup, decoding and splitting for such a loader.
 */
#include "velbric/directives.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <dirent.h>
#include <map>
#include <sys/stat.h>

#include "velbric/codepage.h"
#include "velbric/savefile.h"

namespace velbric::build {

const char* const kDirectiveErrorTitle = "구문처리 에러";
const char* const kDeviceErrorMessage =
    "컨트롤러 설정 구문('$DEVICE)에 오류가 있습니다.\r\n"
    "사용법 : '$DEVICE(또는 '$컨트롤러) 컨트롤러종류(QXA1 또는 QXB1)";
const char* const kIncludeUsage = "사용법 : '$INCLUDE(또는 '$포함파일) \"파일명\"";
const char* const kLimitErrorMessage =
    "모터값 제한 구문('$LIMIT)에 오류가 있습니다.\r\n"
    "사용법 : '$LIMIT(또는 '$제한) 모터번호, 최소값, 최대값";

namespace {

// The closing blank is part of each prefix, so a directive word with nothing after it, once
// trimmed, does not match.
constexpr const char* kDevicePrefixes[] = {"'$DEVICE ", "'$컨트롤러 "};
constexpr const char* kIncludePrefixes[] = {"'$INCLUDE ", "'$포함파일 "};
constexpr std::uint64_t kMaxIncludeBytes = 16u * 1024 * 1024;

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Strips blanks only; a tab stays and counts as text.
std::string Trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return s.substr(b, e - b);
}

// Expects an upper-case word. Several words can share a row, as QXB1 and QXB1S both give 3, and
// rows 6 and 9 have no word. An unknown word gives -1.
int DeviceRow(const std::string& word) {
  static const std::map<std::string, int> rows{{"QXA1", 0}, {"QXA1P", 0}, {"QXA1S", 1}, {"QXM1", 2},
                                               {"QXB1", 3}, {"QXB1S", 3}, {"QXB2", 4},  {"QXM2", 5},
                                               {"QXB1F", 7}, {"QXB2F", 8}};
  auto it = rows.find(word);
  return it == rows.end() ? -1 : it->second;
}

// `size` is written only on success, so the caller's value survives a failed check.
bool IsRegularFile(const std::string& path, std::uint64_t* size) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  *size = static_cast<std::uint64_t>(st.st_size);
  return true;
}

std::string Lower(std::string s) {
  // The cast matters: bytes of UTF-8 text above 0x7F may be negative as char, which tolower does
  // not accept.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// Each byte maps to one byte, so the result is as long as the trimmed input. ExpandIncludes relies
// on this to cut the same offset from both spellings of a line.
std::string UpperTrim(const std::string& s) {
  std::string t = Trim(s);
  for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return t;
}

std::size_t CharCount(const std::string& utf8) {
  // Skips continuation bytes (10xxxxxx), so a Hangul syllable of three bytes counts once.
  return static_cast<std::size_t>(
      std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

DeviceScan ScanDeviceDirectives(const std::vector<std::string>& lines) {
  DeviceScan scan;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string s = UpperTrim(lines[i]);
    for (const char* prefix : kDevicePrefixes) {
      const std::string p(prefix);
      // The model word needs at least three letters: "'$DEVICE AB" is no directive.
      if (!StartsWith(s, prefix) || CharCount(s) < CharCount(p) + 3) continue;
      // "'$DEVICE QXB2" leaves "QXB2", which gives row 4.
      const int row = DeviceRow(Trim(s.substr(p.size())));
      if (row < 0) {
        scan.errorLine = i;
        return scan;
      }
      scan.rows.push_back(row);
      break;
    }
  }
  return scan;
}

std::vector<std::string> SplitTextLines(const std::string& text, std::size_t maxLines) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size() && lines.size() < maxLines) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    // CR LF is stepped over as one break, so "a\r\n\r\nb" gives "a", an empty line and "b".
    start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
  }
  return lines;
}

std::optional<std::vector<std::string>> LoadIncludeFile(const std::string& name, const std::string& folder,
                                                        std::size_t maxLines) {
  std::string rel = name;
  std::replace(rel.begin(), rel.end(), '\\', '/');
  // An absolute name, or any name when `folder` is empty, is used as it stands.
  std::string path = (!rel.empty() && rel.front() == '/') || folder.empty() ? rel : folder + "/" + rel;
  std::uint64_t size = 0;
  if (!IsRegularFile(path, &size)) {
    // Programs written on other systems name their files in any letter case.
    std::size_t slash = path.find_last_of('/');
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    // Only the last part of the path is matched without regard to case; the directories before it
    // must exist as written.
    std::string want = Lower(slash == std::string::npos ? path : path.substr(slash + 1));
    std::string found;
    if (DIR* d = opendir(dir.c_str())) {
      while (dirent* e = readdir(d)) {
        if (Lower(e->d_name) == want) {
          found = dir + "/" + e->d_name;
          // A directory or other non-regular entry of that name is passed over and the search goes
          // on. A hit also sets `size` for the limit check below.
          if (IsRegularFile(found, &size)) break;
          found.clear();
        }
      }
      closedir(d);
    }
    if (found.empty()) return std::nullopt;
    path = found;
  }
  if (size > kMaxIncludeBytes) return std::nullopt;
  std::string bytes;
  if (!ReadFileBytes(path, bytes)) return std::nullopt;
  // The one extra line lets the caller see that the limit is passed; cut at exactly maxLines, a
  // longer file would look as if it fitted.
  return SplitTextLines(DecodeProgramBytes(bytes), maxLines + 1);
}

IncludeExpansion ExpandIncludes(const std::vector<std::string>& documentLines, const IncludeLoader& load) {
  IncludeExpansion x;
  x.map.reserve(documentLines.size());
  for (std::size_t i = 0; i < documentLines.size(); ++i) x.map.push_back({0, static_cast<long>(i), documentLines[i]});
  // parent[n]: the file that included file n (0 the document), to stop a file including itself.
  std::vector<int> parent{-1};
  std::vector<std::string> keys{std::string()};  // names compared without regard to case

  // The size is read anew each round because the list grows inside the loop.
  for (std::size_t i = 0; i < x.map.size(); ++i) {
    const std::string original = Trim(x.map[i].text);
    const std::string s = UpperTrim(x.map[i].text);
    if (CharCount(s) < 10) continue;
    const char* prefix = nullptr;
    for (const char* p : kIncludePrefixes)
      if (StartsWith(s, p)) prefix = p;
    if (!prefix) continue;
    const std::size_t plen = std::string(prefix).size();
    const std::string upperName = Trim(s.substr(plen));
    const std::string writtenName = Trim(original.substr(plen));
    // The name must be quoted, hold at least one character and contain no further quote.
    if (CharCount(upperName) <= 2 || upperName.front() != '"' || upperName.back() != '"' ||
        upperName.substr(1, upperName.size() - 2).find('"') != std::string::npos) {
      x.errorId = 5010;
      return x;
    }
    // The loader gets the name in its written case, while the upper-cased key serves for comparing
    // and for the file table.
    const std::string name = writtenName.substr(1, writtenName.size() - 2);
    const std::string key = upperName.substr(1, upperName.size() - 2);
    // With 100 lines so far, room is 19900. The min keeps the unsigned subtraction from wrapping
    // when the list is already over the limit.
    const std::size_t room = kMaxProgramLines - std::min(kMaxProgramLines, x.map.size());
    // A file that already stands on its own include chain would repeat without end.
    for (int f = x.map[i].fileIndex; f > 0; f = parent[static_cast<std::size_t>(f)]) {
      if (keys[static_cast<std::size_t>(f)] == key) {
        x.errorId = 5012;
        return x;
      }
    }
    std::optional<std::vector<std::string>> lines = load(name, room);
    if (!lines) {
      x.errorId = 5011;
      return x;
    }
    if (x.map.size() + lines->size() > kMaxProgramLines) {
      x.errorId = 5012;
      return x;
    }
    const int index = static_cast<int>(x.files.size());
    x.files.push_back(key);
    keys.push_back(key);
    parent.push_back(x.map[i].fileIndex);
    x.map[i].text.clear();
    std::vector<IncludeLine> inserted;
    inserted.reserve(lines->size());
    for (std::size_t k = 0; k < lines->size(); ++k) inserted.push_back({index, static_cast<long>(k), (*lines)[k]});
    x.map.insert(x.map.begin() + static_cast<std::ptrdiff_t>(i + 1), inserted.begin(), inserted.end());
    // The scan goes on with the inserted lines: directives inside them expand in turn.
  }
  std::size_t total = 0;
  for (const auto& r : x.map) total += r.text.size() + 2;
  x.text.reserve(total);
  for (const auto& r : x.map) {
    x.text += r.text;
    x.text += "\r\n";
  }
  return x;
}

}  // namespace velbric::build

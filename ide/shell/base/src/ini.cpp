#include "velbric/ini.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <unistd.h>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "velbric/codepage.h"
#include "velbric/savefile.h"

namespace velbric {
namespace {

// The UTF-8 byte-order mark a Windows editor puts before the text belongs to the file, not
// to its first line: reads skip it and writes keep it where it stands.
std::string_view WithoutMark(std::string_view text) {
  if (text.substr(0, kUtf8Bom.size()) == kUtf8Bom) text.remove_prefix(kUtf8Bom.size());
  return text;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool SameName(std::string_view a, std::string_view b) {
  a = Trim(a);
  b = Trim(b);
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Cut to at most kIniValueMax bytes without splitting a UTF-8 sequence.
std::string CapValue(std::string_view v) {
  if (v.size() <= kIniValueMax) return std::string(v);
  std::size_t n = kIniValueMax;
  while (n > 0 && (static_cast<unsigned char>(v[n]) & 0xC0) == 0x80) --n;
  return std::string(v.substr(0, n));
}

// Calls f with each line of `text`, its end of line taken off, in place (no table of the
// lines of a large file), until f returns false.
template <class F>
void ForEachLine(std::string_view text, F f) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) nl = text.size();
    std::string_view line = text.substr(start, nl - start);
    start = nl + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!f(line)) return;
  }
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  ForEachLine(text, [&](std::string_view line) {
    lines.push_back(line);
    return true;
  });
  return lines;
}

// A section header's name, or nullopt when the line is not one.
std::optional<std::string_view> SectionName(std::string_view line) {
  std::string_view t = Trim(line);
  if (t.size() < 2 || t.front() != '[') return std::nullopt;
  std::size_t close = t.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return t.substr(1, close - 1);
}

// Key part of a key line, or nullopt when the line holds no '='.
std::optional<std::string_view> KeyName(std::string_view line) {
  std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  std::string_view k = Trim(line.substr(0, eq));
  if (!k.empty() && k.front() == ';') return std::nullopt;
  return k;
}

std::string ValueOf(std::string_view line) {
  std::string_view v = Trim(line.substr(line.find('=') + 1));
  if (v.size() >= 2 && ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\'')))
    v = v.substr(1, v.size() - 2);
  return CapValue(v);
}

// What a read gives for a missing file, section or key.
std::string DefaultValue(std::string_view dflt) { return CapValue(Trim(dflt)); }

// The reading rules over a file's text: onSection(name) for each section header and
// onKey(key, line) for each key line (comments are not keys), in file order, until onKey
// returns false. Lines before the first header reach onKey too; readers ignore them.
template <class OnSection, class OnKey>
void ForEachIniLine(std::string_view text, OnSection onSection, OnKey onKey) {
  ForEachLine(WithoutMark(text), [&](std::string_view line) {
    if (auto name = SectionName(line)) {
      onSection(*name);
      return true;
    }
    if (auto k = KeyName(line)) return onKey(*k, line);
    return true;
  });
}

}  // namespace

namespace {

std::atomic<std::size_t> g_iniReads{0};

bool ReadIniFile(const std::string& file, std::string& bytes) {
  ++g_iniReads;
  return ReadFileBytes(file, bytes);
}

// A section or key name as the snapshot stores it: trimmed, ASCII letters folded.
std::string Folded(std::string_view name) {
  std::string out(Trim(name));
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::size_t IniFileReads() { return g_iniReads.load(); }

IniSnapshot::IniSnapshot(const std::string& file, const std::vector<std::string>& sections) {
  std::string bytes;
  if (!ReadIniFile(file, bytes)) return;
  std::vector<std::string> wanted;
  for (const std::string& name : sections) wanted.push_back(Folded(name));
  std::string section;
  bool keep = false;
  ForEachIniLine(
      bytes,
      [&](std::string_view name) {
        section = Folded(name);
        keep = wanted.empty() || std::find(wanted.begin(), wanted.end(), section) != wanted.end();
        section += '\n';
      },
      [&](std::string_view key, std::string_view line) {
        if (keep) values_.try_emplace(section + Folded(key), ValueOf(line));
        return true;
      });
}

std::string IniSnapshot::Read(const std::string& section, const std::string& key,
                              const std::string& defaultValue) const {
  const auto it = values_.find(Folded(section) + '\n' + Folded(key));
  return it != values_.end() ? it->second : DefaultValue(defaultValue);
}

std::string ReadIni(const std::string& section, const std::string& key, const std::string& defaultValue,
                    const std::string& file) {
  std::string bytes;
  if (!ReadIniFile(file, bytes)) return DefaultValue(defaultValue);
  return ReadIniText(section, key, defaultValue, bytes);
}

std::string ReadIniText(const std::string& section, const std::string& key, const std::string& defaultValue,
                        std::string_view text) {
  bool inSection = false;
  std::optional<std::string> value;
  ForEachIniLine(
      text, [&](std::string_view name) { inSection = SameName(name, section); },
      [&](std::string_view k, std::string_view line) {
        if (!inSection || !SameName(k, key)) return true;
        value = ValueOf(line);
        return false;
      });
  return value ? *value : DefaultValue(defaultValue);
}

namespace {

// The file's text after writing one key: the key replaced where it stands, appended at the
// end of its section, or a new section at the end. `existed` tells whether `bytes` is a file.
std::string ApplyIniKey(const std::string& bytes, bool existed, const std::string& section, const std::string& key,
                        const std::string& value) {
  const std::string_view text = WithoutMark(bytes);
  const std::string newLine = std::string(Trim(key)) + "=" + value;
  std::string eol = "\r\n";
  if (existed && bytes.find("\r\n") == std::string::npos && bytes.find('\n') != std::string::npos) eol = "\n";

  std::vector<std::string> out;
  bool inSection = false, sectionSeen = false, done = false;
  std::size_t lastKeyInSection = 0;  // index after which a new key goes
  for (std::string_view line : existed ? SplitLines(text) : std::vector<std::string_view>{}) {
    if (auto name = SectionName(line)) {
      inSection = !done && SameName(*name, section);
      if (inSection) {
        sectionSeen = true;
        lastKeyInSection = out.size() + 1;
      }
      out.emplace_back(line);
      continue;
    }
    if (inSection && !done) {
      if (auto k = KeyName(line); k && SameName(*k, key)) {
        out.push_back(newLine);
        done = true;
        continue;
      }
      if (!Trim(line).empty()) lastKeyInSection = out.size() + 1;
    }
    out.emplace_back(line);
  }
  if (!done) {
    if (sectionSeen) {
      out.insert(out.begin() + static_cast<std::ptrdiff_t>(lastKeyInSection), newLine);
    } else {
      std::string header(1, '[');
      header += Trim(section);
      header += ']';
      out.push_back(std::move(header));
      out.push_back(newLine);
    }
  }
  std::string result(bytes, 0, bytes.size() - text.size());  // the mark, when the file has one
  for (const auto& l : out) result += l + eol;
  return result;
}

}  // namespace

bool WriteIniKeys(const std::vector<IniEntry>& entries, const std::string& file, std::string* error) {
  if (entries.empty()) return true;
  std::string bytes, readError;
  bool existed = ReadFileBytes(file, bytes, &readError);
  // A file that is there but cannot be read is never replaced by one holding only new keys.
  if (!existed && (::access(file.c_str(), F_OK) == 0 || errno != ENOENT)) {
    if (error) *error = readError;
    return false;
  }
  for (const auto& e : entries) {
    bytes = ApplyIniKey(bytes, existed, e.section, e.key, e.value);
    existed = true;
  }
  return WriteFileAtomic(file, bytes, error);
}

bool WriteIni(const std::string& section, const std::string& key, const std::string& value,
              const std::string& file, std::string* error) {
  return WriteIniKeys({{section, key, value}}, file, error);
}

std::optional<double> IniLeadingNumber(const std::string& text) {
  std::string_view s = Trim(text);
  std::size_t i = 0;
  std::string num;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) num += s[i++];
  bool digits = false, point = false;
  while (i < s.size()) {
    char c = s[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      digits = true;
      num += c;
    } else if (c == '.' && !point) {
      point = true;
      num += c;
    } else {
      break;
    }
    ++i;
  }
  if (!digits) return std::nullopt;
  // An exponent counts only when digits follow it.
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    std::string exp = "e";
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) exp += s[j++];
    std::size_t firstDigit = j;
    while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) exp += s[j++];
    if (j > firstDigit) num += exp;
  }
  double v = std::strtod(num.c_str(), nullptr);
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<long long> IniInteger(const std::string& text, long long lo, long long hi) {
  auto n = IniLeadingNumber(text);
  if (!n) return std::nullopt;
  double r = std::nearbyint(*n);  // the default rounding mode rounds half to even
  if (!(r >= static_cast<double>(lo) && r <= static_cast<double>(hi))) return std::nullopt;
  return static_cast<long long>(r);
}

std::optional<bool> IniFlag(const std::string& text) {
  auto n = IniLeadingNumber(text);
  if (!n) return std::nullopt;
  return *n != 0.0;
}

}  // namespace velbric

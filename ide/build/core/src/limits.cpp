/*
 * Builds the table of motor position limits from the limit lines of a program. Each line is
 * recognised by its prefix, its three numbers are parsed and range-checked together, and only then
 * is the motor's entry overwritten, so a later line for the same motor wins.
 */
#include "velbric/limits.h"

#include <cmath>
#include <cstdlib>

#include "velbric/directives.h"

namespace velbric::build {
namespace {

// Strips tabs as well as blanks, so either may surround the numbers.
std::string Trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}

// A decimal number (sign, fraction, exponent) rounded half to even; nullopt otherwise.
std::optional<long> Number(const std::string& text) {
  std::string t = Trim(text);
  if (t.empty()) return std::nullopt;
  // Keeps out other forms strtod would accept, such as hexadecimal, "inf" and "nan".
  for (char c : t)
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.' || c == 'E' || c == 'e'))
      return std::nullopt;
  char* end = nullptr;
  double v = std::strtod(t.c_str(), &end);
  // Text like "1E" or "1-2" passes the character check but is not consumed whole, so it fails
  // here.
  if (end != t.c_str() + t.size() || !std::isfinite(v) || std::fabs(v) > 1e9) return std::nullopt;
  return static_cast<long>(std::nearbyint(v));
}

// Takes "3, 20, 150" as motor 3, lowest 20, highest 150. The outputs are set only on success. A
// fourth field fails, since its comma ends up in the last number.
bool ParseLimit(const std::string& rest, long& motor, long& lowest, long& highest) {
  std::size_t c1 = rest.find(',');
  if (c1 == std::string::npos || c1 < 1) return false;
  auto m = Number(rest.substr(0, c1));
  if (!m || *m < 0 || *m > 31) return false;
  std::string rest2 = rest.substr(c1 + 1);
  std::size_t c2 = rest2.find(',');
  if (c2 == std::string::npos || c2 < 1) return false;
  auto lo = Number(rest2.substr(0, c2));
  // Ranges apply after rounding, so 9.6 counts as 10.
  if (!lo || *lo < 10 || *lo > 190) return false;
  auto hi = Number(rest2.substr(c2 + 1));
  if (!hi || *hi < 10 || *hi > 190 || *hi <= *lo) return false;
  motor = *m;
  lowest = *lo;
  highest = *hi;
  return true;
}

}  // namespace

LimitScan ReadLimitDirectives(const std::vector<std::string>& lines) {
  static const std::string prefixes[] = {"'$LIMIT ", "'$제한 "};
  LimitScan scan;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string s = UpperTrim(lines[i]);
    // The shortest well-formed line, "'$제한 1,10,11", has 12 characters; shorter scraps of up to 10
    // are passed over without an error.
    if (CharCount(s) <= 10) continue;
    const std::string* prefix = nullptr;
    for (const auto& p : prefixes)
      if (s.rfind(p, 0) == 0) prefix = &p;
    if (!prefix) continue;
    long motor = 0, lowest = 0, highest = 0;
    if (!ParseLimit(s.substr(prefix->size()), motor, lowest, highest)) {
      scan.errorLine = i;
      return scan;
    }
    scan.table[static_cast<std::size_t>(motor)].Max = static_cast<std::uint8_t>(highest);
    scan.table[static_cast<std::size_t>(motor)].Min = static_cast<std::uint8_t>(lowest);
  }
  return scan;
}

}  // namespace velbric::build

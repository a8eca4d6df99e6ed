/*
 * Builds the program lines that the posture windows insert, and converts the numbers in their text
 * boxes. Group MOVE, small MOVE and POS lines all take their servo part from MoveFields, so their
 * columns have the same width. The POS counter is used in two ways: PosLabel pads and cuts it as
 * text, while NextPosCount reads it with LeadingNumber, adds 1 and writes it back with NumberText.
 * No function keeps state between calls.
 */
#include "velbric/posture/insert_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace velbric::posture {

namespace {
// Copies char by char without decoding, so it is right only for ASCII; the callers here pass just
// digits, signs, commas, blanks and line ends.
std::u16string Widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }
bool Digit(char16_t c) { return c >= u'0' && c <= u'9'; }
}  // namespace

std::string MoveField(const ServoField& servo) {
  if (!servo.Powered) return "   ";
  // The three blanks in front make the text long enough for the cut: 95 becomes five characters,
  // and the last three are one blank and 95.
  const std::string n = "   " + std::to_string(servo.Value);
  return n.substr(n.size() - 3);
}

std::string MoveFields(const std::vector<ServoField>& servos) {
  std::string s;
  for (size_t i = 0; i < servos.size(); ++i) {
    s += MoveField(servos[i]);
    // The last field brings the CR LF, so an empty list gives an empty string without a line end.
    s += i + 1 < servos.size() ? ", " : "\r\n";
  }
  return s;
}

std::string GroupMoveLine(const std::string& prefix, const std::vector<ServoField>& servos) {
  return prefix + MoveFields(servos);
}

std::string MoveLine(const std::vector<ServoField>& servos) { return "MOVE " + MoveFields(servos); }

std::u16string TrimBlanks(const std::u16string& s) {
  const size_t a = s.find_first_not_of(u' ');
  if (a == std::u16string::npos) return {};
  const size_t b = s.find_last_not_of(u' ');
  return s.substr(a, b - a + 1);
}

double LeadingNumber(const std::u16string& s) {
  // Blanks, tabs and line feeds are skipped anywhere in the number.
  std::string n;
  size_t i = 0;
  const auto skip = [&] {
    while (i < s.size() && (s[i] == u' ' || s[i] == u'\t' || s[i] == u'\n' || s[i] == u'\r')) ++i;
  };
  skip();
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) n += char(s[i++]);
  bool any = false;
  for (skip(); i < s.size() && Digit(s[i]); skip()) n += char(s[i++]), any = true;
  if (i < s.size() && s[i] == u'.') {
    n += '.';
    ++i;
    for (skip(); i < s.size() && Digit(s[i]); skip()) n += char(s[i++]), any = true;
  }
  // Texts such as "." or "-" stop here, before strtod.
  if (!any) return 0;
  if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
    // The exponent is gathered apart and joined only once it has a digit, so "5e" reads as 5.
    std::string e = "e";
    size_t j = i + 1;
    if (j < s.size() && (s[j] == u'+' || s[j] == u'-')) e += char(s[j++]);
    bool digits = false;
    while (j < s.size() && Digit(s[j]) && e.size() < 8) e += char(s[j++]), digits = true;
    if (digits) n += e;
  }
  const double v = std::strtod(n.c_str(), nullptr);
  // An overflowing text such as "1e999" becomes infinity in strtod and counts as 0.
  return std::isfinite(v) ? v : 0;
}

std::u16string NumberText(double v) {
  char buf[64];
  if (std::nearbyint(v) == v && std::fabs(v) < 1e15)
    std::snprintf(buf, sizeof buf, "%.0f", v);
  else
    std::snprintf(buf, sizeof buf, "%.15g", v);
  return Widen(buf);
}

std::u16string PosLabel(const std::u16string& prefixText, const std::u16string& countText, int digits) {
  std::u16string counter;
  if (digits > 0) {
    // With `digits` zeros in front, the text is never shorter than the cut, so the subtraction
    // below cannot wrap: "7" with 3 digits gives "0007", then "007".
    const std::u16string padded = std::u16string(size_t(digits), u'0') + TrimBlanks(countText);
    counter = padded.substr(padded.size() - size_t(digits));
  }
  return TrimBlanks(prefixText) + counter + u": POS ";
}

std::u16string NextPosCount(const std::u16string& countText) { return NumberText(LeadingNumber(countText) + 1); }

std::u16string PosLine(const std::u16string& prefixText, const std::u16string& countText, int digits,
                       const std::vector<ServoField>& servos) {
  return PosLabel(prefixText, countText, digits) + Widen(MoveFields(servos));
}

}  // namespace velbric::posture

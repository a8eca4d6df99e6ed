/*
 * Turns controller memory and line tables into what a debugger shows: which RAM addresses to
 * fetch, what a variable or the program counter holds, which source line to mark, and number
 * texts. LayoutFor supplies the family-dependent addresses to the reading order, the variable
 * values and the counter alike, so these agree on where things lie.
 */
#include "velbric/debugcore/debug_view.h"

#include <algorithm>
#include <cstdio>

namespace velbric::debug {

MemoryLayout LayoutFor(int conId) {
  if (conId == 1) return {38, 39, 48, -16};
  return {3326, 3327, 320, 256};
}

uint16_t VariableAddress(const Variable& v, int conId) {
  return static_cast<uint16_t>(v.pos + LayoutFor(conId).varOffset);
}

// The counter's two bytes come first, then one unbroken run up to the last byte of the highest
// variable; with no variables only the counter is listed. The cap at 0xFFFF keeps the 16-bit cast
// from wrapping.
std::vector<uint16_t> RamReadOrder(const std::vector<Variable>& vars, int conId) {
  const MemoryLayout m = LayoutFor(conId);
  std::vector<uint16_t> order{m.pcLow, m.pcHigh};
  int last = -1;
  for (const Variable& v : vars) last = std::max(last, v.pos + m.varOffset + (v.wide() ? 1 : 0));
  for (int a = m.areaStart; a <= std::min(last, 0xFFFF); ++a) order.push_back(uint16_t(a));
  return order;
}

int VariableValue(const RamImage& ram, const Variable& v, int conId) {
  const int a = v.pos + LayoutFor(conId).varOffset;
  return v.wide() ? ram.at(a + 1) * 256 + ram.at(a) : ram.at(a);
}

int ProgramCounter(const RamImage& ram, int conId) {
  const MemoryLayout m = LayoutFor(conId);
  return ram.at(m.pcHigh) * 256 + ram.at(m.pcLow);
}

int MarkedLine(const std::vector<int32_t>& lineObjPos, int totalLines, int pc) {
  const int n = std::min<int>(totalLines, int(lineObjPos.size()) - 1);
  for (int i = n; i >= 1; --i)
    if (lineObjPos[size_t(i)] <= pc) return i;
  return 1;
}

std::u16string ListingText(const std::u16string& source, int start, int length) {
  std::u16string out;
  if (start < 1 || length <= 0 || size_t(start - 1) >= source.size()) return out;
  const std::u16string line = source.substr(size_t(start - 1), size_t(length));
  for (char16_t c : line) {
    if (c == u'\t')
      out += u"    ";
    else
      out += c;
  }
  return out;
}

std::u16string ProgramSnapshot::lineText(int i) const {
  if (i < 1 || size_t(i) >= lineStartPos.size() || size_t(i) >= lineLength.size()) return {};
  return ListingText(source, lineStartPos[size_t(i)], lineLength[size_t(i)]);
}

std::string Decimal(int64_t v) { return std::to_string(v); }

std::string Hex(int64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(v));
  return buf;
}

// Longer input loses its leading digits: 12345 at width 4 gives 2345.
std::string Padded(const std::string& digits, size_t width) {
  if (digits.size() >= width) return digits.substr(digits.size() - width);
  return std::string(width - digits.size(), '0') + digits;
}

}  // namespace velbric::debug

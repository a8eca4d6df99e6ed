#pragma once
// The debug screen's data: the controller memory layout by family, the order in which the
// program counter and the variables are read, the values shown, the marked line, and the
// listing texts. Shared with the object-code views: listing text and number formats.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "velbric/debugcore/object_image.h"

namespace velbric::debug {

// Program counter pair and variable area of a controller family (ConID 1 or 2).
struct MemoryLayout {
  uint16_t pcLow, pcHigh;
  uint16_t areaStart;
  int varOffset;  // value address = VarPOS + varOffset
};
MemoryLayout LayoutFor(int conId);

struct Variable {
  std::u16string name;
  int pos = 0;   // the compiler's RAM address
  int type = 2;  // 3: 16-bit INTEGER, anything else one byte
  bool wide() const { return type == 3; }
};

// What the debug screen and the object views copy from the compiler when they load: the
// image, the line tables (element i for line i, element 0 unused), the source and the
// variables.
struct ProgramSnapshot {
  ObjectImage image;
  int totalLines = 0;
  std::vector<int32_t> lineObjPos, lineStartPos, lineLength;
  std::u16string source;
  std::vector<Variable> vars;
  // Line i's listing text (see ListingText), empty when the tables do not hold it.
  std::u16string lineText(int i) const;
};

// The controller RAM as last read: only the addresses read are held, so any address the
// variable table names fits.
class RamImage {
 public:
  uint8_t at(int a) const {
    const auto it = bytes_.find(a);
    return it == bytes_.end() ? 0 : it->second;
  }
  void set(int a, uint8_t v) { bytes_[a] = v; }

 private:
  std::map<int, uint8_t> bytes_;
};

// The addresses read, in order: the program counter (low, high), then the variable area from
// its start through the last byte any variable occupies. Addresses outside 0..65535 are left out.
std::vector<uint16_t> RamReadOrder(const std::vector<Variable>& vars, int conId);
uint16_t VariableAddress(const Variable& v, int conId);
int VariableValue(const RamImage& ram, const Variable& v, int conId);
int ProgramCounter(const RamImage& ram, int conId);

// The line (1-based) holding the program counter: the last line whose code starts at or
// before it; line 1 when none does. `lineObjPos` element i is line i's start (element 0 unused).
int MarkedLine(const std::vector<int32_t>& lineObjPos, int totalLines, int pc);

// Line i's text (1-based) from the compiled source: `length` characters from 1-based
// `start`, each tab shown as four blanks; bounded by the source.
std::u16string ListingText(const std::u16string& source, int start, int length);

// Numbers as the tools show them: decimal, or upper-case hexadecimal without prefix.
std::string Decimal(int64_t v);
std::string Hex(int64_t v);
// Zero-padded to `width` characters, keeping only the rightmost `width`.
std::string Padded(const std::string& digits, size_t width);

}  // namespace velbric::debug

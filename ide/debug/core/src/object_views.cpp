/*
 * Formats an object image as text, either whole in rows of eight or as the cells for one source
 * line, with Padded keeping the columns even.
 */
#include "velbric/debugcore/object_views.h"

#include <cmath>

#include "velbric/debugcore/debug_view.h"

namespace velbric::debug {

std::string RenderObjectCode(const ObjectImage& image, bool hex, const std::function<void(int64_t)>& progress) {
  std::string text;
  const int64_t n = image.size();
  // Both number forms take four characters per byte, and a row adds eight: two spaces, four
  // address digits and the CR LF.
  text.reserve(size_t(n) * 4 + size_t(n / 8 + 1) * 8);
  for (int64_t k = 1; k <= n; ++k) {
    if (progress) progress(k);
    // Byte 9 is the first with k > 1 to start a row; its address is 8, giving " 0008 ".
    if (k % 8 == 1) {
      if (k > 1) text += "\r\n";
      const int64_t address = (k - 1);
      text += ' ' + Padded(hex ? Hex(address) : Decimal(address), 4) + ' ';
    }
    const uint8_t b = image.bytes()[size_t(k - 1)];
    text += hex ? "  " + Padded(Hex(b), 2) : ' ' + Padded(Decimal(b), 3);
  }
  return text;
}

LineCode LineCodeCells(const ObjectImage& image, const std::vector<int32_t>& lineObjPos, int totalLines, int line,
                       bool hex) {
  if (line < 1 || line >= int(lineObjPos.size()) || line > totalLines) return {};
  const int64_t start = lineObjPos[size_t(line)];
  const int64_t end = (line < totalLines && line + 1 < int(lineObjPos.size())) ? lineObjPos[size_t(line + 1)]
                                                                               : image.size();
  if (end - start <= 0) return {};
  LineCode cells;
  cells.start = hex ? Hex(start) : Decimal(start);
  for (int64_t a = start; a < end; ++a) {
    const auto b = image.at(a);
    if (!b) break;
    cells.code += (hex ? Padded(Hex(*b), 2) : Padded(Decimal(*b), 3)) + "  ";
  }
  return cells;
}

int SourceColumnWidth(int listWidth) {
  return int(std::nearbyint(double(listWidth - 1400) * 3.0 / 5.0));  // default rounding: half to even
}

}  // namespace velbric::debug

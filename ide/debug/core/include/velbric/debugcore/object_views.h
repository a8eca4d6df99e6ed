#pragma once
// The texts of the two object-code views: the whole image in rows of eight bytes, and each
// source line beside the address and bytes of its code; decimal or hexadecimal.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "velbric/debugcore/object_image.h"

namespace velbric::debug {

// Rows of 8 bytes, CR LF between rows: " " + the row address padded to 4 + " ", then per
// byte " " + the byte padded to 3 decimal digits, or "  " + 2 hexadecimal digits.
// `progress(k)` runs before byte k (1-based), for a progress display.
std::string RenderObjectCode(const ObjectImage& image, bool hex, const std::function<void(int64_t)>& progress = {});

// Columns START and CODE of one source line (1-based `line`); empty `start` when the line
// has no code. A line's code runs to the next line's start, the last line's to the image end.
struct LineCode {
  std::string start, code;
};
LineCode LineCodeCells(const ObjectImage& image, const std::vector<int32_t>& lineObjPos, int totalLines, int line,
                       bool hex);

// The source column's width: (width - 1400) x 3 / 5 rounded to the nearest, halves to even.
int SourceColumnWidth(int listWidth);

}  // namespace velbric::debug

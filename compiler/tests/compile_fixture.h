#pragma once
// Helpers for the tests of the compile driver and the statement pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codegen.h"
#include "velbric/compiler/VELBRICv2.h"

namespace velbric::compiler::testing {

// Lines joined with CR LF, as the hosts hand them over.
inline std::u16string Program(const std::vector<std::u16string_view>& lines) {
  std::u16string text;
  bool firstLine = true;
  for (auto line : lines) {
    if (!firstLine) text += u"\r\n";
    text += line;
    firstLine = false;
  }
  return text;
}

inline std::string Utf8(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// A control with a fixed clock (2008-03-05 14:07:09) and the name "TEST".
class CompileTest : public ::testing::Test {
 protected:
  CompileTest() {
    basic.SetClock([] { return CompileClock{2008, 3, 5, 14, 7, 9}; });
    basic.Filename = u"C:\\robot\\TEST";
    basic.cmdLang = 0;
  }

  int16_t Compile(const std::vector<std::u16string_view>& lines) { return basic.Compile(Program(lines)); }

  // The code after the 16-byte header (ObjCode elements 17..TotalBytes).
  std::vector<uint8_t> Code() const {
    if (basic.TotalBytes <= 16) return {};
    return std::vector<uint8_t>(basic.ObjCode.begin() + 17, basic.ObjCode.begin() + basic.TotalBytes + 1);
  }

  std::string Message() const { return Utf8(basic.Bas_Error_Msg); }

  VELBRICv2 basic;
};

}  // namespace velbric::compiler::testing

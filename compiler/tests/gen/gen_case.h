#pragma once
// Table-driven checks of statement generators: a few source lines, the controller model and
// family, and the exact code bytes they compile to, or the error code with its line.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "velbric/codepage.h"
#include "velbric/compiler/VELBRICv2.h"

namespace velbric::compiler::test {

// Expected code: space-separated hex bytes; nullptr when the case expects an error.
struct Hex {
  Hex(std::nullptr_t) {}
  Hex(const char* t) : set(true), text(t) {}
  Hex(std::string t) : set(true), text(std::move(t)) {}
  bool set = false;
  std::string text;
};

struct GenCase {
  GenCase(std::string s, int type, int id, Hex h, int err = 0, int errLine = 0, std::string ctx = {})
      : src(std::move(s)), conType(type), conId(id), hex(std::move(h)), error(err), line(errLine),
        context(std::move(ctx)) {}
  std::string src;          // UTF-8, lines separated by CR LF
  int conType = 4;
  int conId = 2;
  Hex hex = nullptr;        // the code between the header and the closing jump
  int error = 0;            // expected Bas_Error when hex is not set
  int line = 0;             // error line within src (0: its last line)
  std::string context;      // when set, the English context shown in brackets
};

// " 00" n times.
inline std::string Zeros(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += " 00";
  return s;
}

// The hex text of a number 0..255 written as a constant operand.
inline std::string ConstOperand(int v) {
  char buf[16];
  if (v < 2) {
    std::snprintf(buf, sizeof buf, "%02X", 0x10 + v);
  } else {
    std::snprintf(buf, sizeof buf, "12 %02X", v);
  }
  return buf;
}

inline std::string ToHex(const std::vector<uint8_t>& bytes) {
  std::string s;
  char buf[4];
  for (uint8_t b : bytes) {
    std::snprintf(buf, sizeof buf, s.empty() ? "%02X" : " %02X", b);
    s += buf;
  }
  return s;
}

// Normalises spacing and letter case of an expected hex text.
inline std::string NormaliseHex(const std::string& text) {
  std::vector<uint8_t> bytes;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    bytes.push_back(static_cast<uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
    i += 2;
  }
  return ToHex(bytes);
}

inline int CountLines(const std::string& src) {
  int n = 1;
  for (size_t p = src.find("\r\n"); p != std::string::npos; p = src.find("\r\n", p + 2)) ++n;
  return n;
}

struct CompileResult {
  int error = 0;
  int line = 0;
  std::string message;
  std::string remark;
  std::vector<uint8_t> code;  // between the header and the closing jump
};

// Compiles src (UTF-8, CR LF) for the model; when disabledWord is given, a host switches
// that command off while the compile runs (after the compile's reset allowed everything).
inline CompileResult CompileCase(const std::string& src, int conType, int conId,
                                 const char* disabledWord = nullptr) {
  VELBRICv2 control;
  control.cmdLang = 0;
  control.Con_Type = static_cast<int16_t>(conType);
  control.Con_ID = static_cast<uint8_t>(conId);
  control.SetClock([] { return CompileClock{2008, 3, 5, 14, 7, 9}; });
  if (disabledWord != nullptr) {
    const std::u16string word = Utf8ToUtf16(disabledWord);
    control.SetCompileCallback([&control, word](CompilePhase phase, int16_t) {
      if (phase == CompilePhase::Yield) control.CommandUnuse(word);
    });
  }
  control.Compile(Utf8ToUtf16(src));
  CompileResult r;
  r.error = control.Bas_Error;
  r.line = control.Bas_Error_Line;
  r.message = Utf16ToUtf8(control.Bas_Error_Msg);
  r.remark = Utf16ToUtf8(control.Remark);
  if (r.error == 0 && control.TotalBytes >= 19 &&
      control.ObjCode.size() == static_cast<size_t>(control.TotalBytes) + 1) {
    r.code.assign(control.ObjCode.begin() + 17, control.ObjCode.begin() + (control.TotalBytes - 2));
  }
  return r;
}

inline void RunCases(const std::string& prelude, const std::vector<GenCase>& cases) {
  const int preludeLines = prelude.empty() ? 0 : CountLines(prelude);
  for (const GenCase& c : cases) {
    SCOPED_TRACE("line \"" + c.src + "\" Con_Type " + std::to_string(c.conType) + " Con_ID " +
                 std::to_string(c.conId));
    const std::string src = prelude.empty() ? c.src : prelude + "\r\n" + c.src;
    const CompileResult r = CompileCase(src, c.conType, c.conId);
    if (c.hex.set) {
      EXPECT_EQ(r.error, 0) << r.message;
      EXPECT_EQ(ToHex(r.code), NormaliseHex(c.hex.text));
    } else {
      EXPECT_EQ(r.error, c.error) << r.message;
      EXPECT_EQ(r.line, preludeLines + (c.line != 0 ? c.line : CountLines(c.src)));
      if (!c.context.empty()) {
        EXPECT_NE(r.message.find("[" + c.context + "]"), std::string::npos) << r.message;
      }
    }
  }
}

// Bas_Error of compiling src while a host has switched the command `word` off.
inline int GenerateWithDisabled(const std::string& src, const char* word, int conType, int conId) {
  return CompileCase(src, conType, conId, word).error;
}

}  // namespace velbric::compiler::test

// Fuzz target: any bytes as program text (UTF-8 or CP949) through the whole compile. The
// compile must end with either an error or a well-formed image.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "velbric/codepage.h"
#include "velbric/compiler/VELBRICv2.h"

using velbric::compiler::VELBRICv2;

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckResult(const VELBRICv2& basic) {
  Check(basic.LineObjPos.size() == static_cast<size_t>(basic.TotalLines) + 1);
  Check(basic.LineStartPos.size() == static_cast<size_t>(basic.TotalLines) + 1);
  Check(basic.LineLength.size() == static_cast<size_t>(basic.TotalLines) + 1);
  Check(basic.VarNAME.size() == static_cast<size_t>(basic.TotalVars) + 1);
  if (basic.Bas_Error != 0) {
    Check(basic.TotalBytes == 0 && basic.ObjCode.size() == 1);
    Check(!basic.Bas_Error_Msg.empty());
    return;
  }
  const int32_t n = basic.TotalBytes;
  Check(n >= 19 && n <= 65535);
  Check(basic.ObjCode.size() == static_cast<size_t>(n) + 1);
  const auto& b = basic.ObjCode;  // element k = image byte at address k - 1
  Check(b[15] + 256 * b[16] == n);
  const int32_t jump = n - 3;  // the closing jump to itself
  Check(b[jump + 1] == 0xC4 && b[jump + 2] + 256 * b[jump + 3] == jump);
  for (int32_t i = 1; i <= basic.TotalLines; ++i) Check(basic.LineObjPos[i] >= 16 && basic.LineObjPos[i] <= jump);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static VELBRICv2* basic = [] {
    auto* b = new VELBRICv2;
    b->SetClock([] { return velbric::compiler::CompileClock{2008, 3, 5, 14, 7, 9}; });
    b->SetDelayHandler([](int32_t) {});
    return b;
  }();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::u16string text = velbric::Utf8ToUtf16(velbric::DecodeProgramBytes(bytes));
  // The length picks the controller model and family, so every model gets its share.
  basic->Con_Type = static_cast<int16_t>(size % 10);
  basic->Con_ID = static_cast<uint8_t>(1 + (size / 10) % 3);
  basic->cmdLang = static_cast<int16_t>((size / 30) % 2);
  basic->Filename = text.substr(0, 12);
  basic->Compile(text);
  CheckResult(*basic);
  basic->IsCommand(text.substr(0, 16));
  if (size % 7 == 0) basic->CommandUse(text.substr(0, 64));
  return 0;
}

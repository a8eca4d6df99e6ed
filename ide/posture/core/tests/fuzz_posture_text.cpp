// The texts a user types into the arm windows (POS prefix and counter) and the V/H labels
// that a step reads back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "velbric/posture/arm.h"
#include "velbric/posture/insert_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int digits = data[0] % 12;
  std::u16string a, b;
  for (size_t i = 1; i + 1 < size; i += 2) {
    const char16_t c = char16_t(data[i] | data[i + 1] << 8);
    ((i / 2) % 2 ? a : b) += c;
  }
  (void)velbric::posture::PosLine(a, b, digits, {{100, true}, {90, false}, {10, true}, {190, true}});
  (void)velbric::posture::NextPosCount(b);
  velbric::posture::ArmStepRequest r;
  r.VText = a;
  r.HText = b;
  r.Axis = data[0] & 1;
  r.Up = data[0] & 2;
  r.Delta = 1 + data[0] % 10;
  if (const auto s = velbric::posture::ArmStepTarget(r)) {
    if (s->Position1 < 10 || s->Position1 > 190 || s->Position2 < 10 || s->Position2 > 190) __builtin_trap();
  }
  return 0;
}

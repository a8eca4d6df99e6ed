// Decoding arbitrary images: every statement form, the statement lengths, the group line
// reader and the object texts must stay inside the image.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "velbric/debugcore/direct_control.h"
#include "velbric/debugcore/group_control.h"
#include "velbric/debugcore/object_views.h"
#include "velbric/debugcore/statement_flow.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velbric::debug;
  if (size < 2) return 0;
  const int conType = data[0] % 10;
  std::vector<uint8_t> obj(1, 0);
  obj.insert(obj.end(), data + 1, data + size);
  const ObjectImage image(obj, int64_t(size) + (data[0] & 1));  // sometimes a count beyond the array
  for (int64_t at = 0; at < image.size(); ++at) {
    for (auto v : {LineVariant::General, LineVariant::QxM1, LineVariant::QxM2}) DecodeStatement(image, at, conType, v);
    ReadLineValues(image, at);
    for (int conId = 1; conId <= 3; ++conId) {
      const auto flow = StatementAt(image, at, conType, conId);
      if (flow && (flow->next <= at || flow->next > image.size())) __builtin_trap();
    }
  }
  std::vector<int32_t> pos{0};
  for (size_t i = 1; i < size && i < 40; ++i) pos.push_back(int32_t(data[i]) - 8);
  for (int line = 0; line <= int(pos.size()); ++line) LineCodeCells(image, pos, int(pos.size()), line, true);
  RenderObjectCode(image, data[0] & 2);
  return 0;
}

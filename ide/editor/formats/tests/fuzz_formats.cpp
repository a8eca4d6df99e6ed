// Script and recent-files bytes come from disk: any bytes must read safely.
#include <cstdint>
#include <string_view>

#include "velbric/formats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string text = velbric::formats::ScriptBytesToText(bytes);
  velbric::formats::ScriptTextToBytes(text);
  auto list = velbric::formats::RecentFromBytes(bytes);
  velbric::formats::RecentToBytes(list);
  return 0;
}

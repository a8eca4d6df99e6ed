// Program text is outside input: the directive readers must stay safe on any bytes.
#include <cstdint>
#include <string>

#include "velbric/directives.h"
#include "velbric/limits.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  auto lines = velbric::build::SplitTextLines(text);
  velbric::build::ScanDeviceDirectives(lines);
  velbric::build::ReadLimitDirectives(lines);
  velbric::build::ExpandIncludes(lines, [&](const std::string& name, std::size_t) {
    return std::optional<std::vector<std::string>>(std::vector<std::string>{name, "'$INCLUDE \"" + name + "\""});
  });
  return 0;
}

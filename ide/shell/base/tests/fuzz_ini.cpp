// Settings files come from outside: reading any bytes must stay safe.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "velbric/ini.h"
#include "velbric/savefile.h"

// Uses each input twice: as the content of a file that is read and then changed, and directly as
// number text. Results are ignored, so only a crash or a sanitizer report counts. The process id
// keeps parallel runs off each other's file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::string path = "/tmp/velbric-fuzz-ini-" + std::to_string(getpid()) + ".ini";
  velbric::WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(data), size));
  velbric::ReadIni("Port", "COMMport", "1", path);
  velbric::ReadIni("", "", "", path);
  velbric::IniInteger(std::string(reinterpret_cast<const char*>(data), size), -32768, 32767);
  velbric::WriteIni("Port", "COMMport", "2", path);
  return 0;
}

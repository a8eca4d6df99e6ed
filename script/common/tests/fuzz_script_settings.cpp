// Fuzzes the reading of dv.ini: any file content loads into settings within their bounds.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "velbric/savefile.h"
#include "velbric/script/script_settings.h"

// The input goes through a real file because loading takes a path. A broken bound aborts, which
// the fuzzer records as a crash together with the input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Static, so one folder serves the whole process; mkdtemp fills in the name in place and needs a
  // writable array.
  static const std::string path = [] {
    char tmpl[] = "/tmp/fuzz_dvini_XXXXXX";
    const char* dir = mkdtemp(tmpl);
    return std::string(dir ? dir : "/tmp") + "/dv.ini";
  }();
  velbric::WriteFileAtomic(path, std::string(reinterpret_cast<const char*>(data), size));
  // New for each input, since a refused port keeps the struct's earlier value.
  velbric::script::ScriptSettings s;
  velbric::script::LoadScriptSettings(s, path);
  if (s.ConType != 4 && s.ConType != 9) std::abort();
  if (s.CommPort < 1 || s.CommPort > 16) std::abort();
  if (s.CommTimeout < velbric::script::kTimeOutMin || s.CommTimeout > velbric::script::kTimeOutMax) std::abort();
  return 0;
}

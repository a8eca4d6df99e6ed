// plt.ini, header files and script files come from outside: reading any bytes must stay
// safe, and the picture outline must stay inside the picture.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "velbric/remote/region.h"
#include "velbric/remote/remote_program.h"
#include "velbric/remote/remote_settings.h"
#include "velbric/savefile.h"

namespace {

const std::string& Folder() {
  static const std::string folder = [] {
    std::string f = "/tmp/velbric-fuzz-remote-" + std::to_string(getpid());
    mkdir(f.c_str(), 0700);
    return f;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velbric;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The input in three parts: settings, header file, script file.
  const std::size_t a = size / 3, b = 2 * size / 3;
  const std::string ini = Folder() + "/plt.ini";
  const std::string script = Folder() + "/key.dvf";
  WriteFileAtomic(ini, bytes.substr(0, a));
  WriteFileAtomic(Folder() + "/" + remote::HeaderFileName(true), bytes.substr(a, b - a));
  WriteFileAtomic(script, bytes.substr(b));

  remote::RemoteSettings s = remote::LoadRemoteSettings(ini);
  if (s.CommPort < 1 || s.CommPort > 16 || s.CommTimeout < 100 || s.CommTimeout > 10000)
    std::abort();
  s.Buttons[0].File = script;
  remote::SaveRemoteSettings(s, ini);
  remote::LoadRemoteSettings(ini);
  remote::HeaderFileLines(bytes);
  remote::ScriptBlockLines(bytes);
  const std::string text = remote::BuildRemoteProgramText(true, s.Buttons, Folder());
  if (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0) std::abort();

  // The bytes as a small picture of 0xRRGGBB pixels.
  std::vector<uint32_t> pixels;
  for (std::size_t i = 0; i + 3 <= size; i += 3) pixels.push_back(uint32_t(data[i]) << 16 | data[i + 1] << 8 | data[i + 2]);
  const int width = size > 0 ? 1 + data[0] % 16 : 1;
  const int height = static_cast<int>(pixels.size()) / width;
  const int64_t key = size > 1 && data[1] % 2 ? remote::kWhite : 0;
  for (const remote::RegionRect& r : remote::MakeRegionRects(width, height, pixels, key))
    if (r.left < 0 || r.left >= r.right || r.right > width || r.top < 0 || r.bottom != r.top + 1 || r.bottom > height)
      std::abort();
  return 0;
}

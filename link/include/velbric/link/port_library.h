#pragma once
// The port libraries (libkelIONT.so, libkelIO98.so) behind the link's ParallelTransport.
//
// The build is picked by the link's OsFamily, which is a setting of the program: 2 selects the
// NT build (ppdev, the default on Linux), any other value the 9x build (direct port I/O). The
// library file is loaded by name (dlopen) and its exports are bound by name (dlsym) on the
// transport's first call, Available() included: the folder of the running program is searched
// first, then the system's library path. A missing file or export leaves the transport not
// available, so the link reports errParDriver for every parallel call; no member ever answers
// as a success without the library (SendData returns 1, IoErrNo -99).
#include <memory>
#include <string>

#include "velbric/link/parallel_transport.h"

namespace velbric::portio {
class RegisterPort;
}

namespace velbric::link {

// The library file of an OS family: 2 -> libkelIONT.so, any other value -> libkelIO98.so.
const char* PortLibraryFile(int osFamily);

class PortLibraryTransport final : public ParallelTransport {
 public:
  // The build of the OS family, from its usual file.
  explicit PortLibraryTransport(int osFamily);
  // A given file (a name searched as above, or a path) of the NT or the 9x build.
  PortLibraryTransport(std::string file, bool ntBuild);
  ~PortLibraryTransport() override;
  PortLibraryTransport(const PortLibraryTransport&) = delete;
  PortLibraryTransport& operator=(const PortLibraryTransport&) = delete;

  bool Available() const override;
  void SetPort(const PortSettings& settings) override;
  uint8_t SendData(uint8_t value) override;
  uint8_t ReceiveData() override;
  uint8_t Inport() override;
  void Outport(uint8_t value) override;
  int32_t CheckPulse() override;
  int16_t IoErrNo() override;
  void ClosePort() override;

  bool ntBuild() const { return nt_; }
  const std::string& file() const { return file_; }
  // Why the library could not be loaded (empty while it is loaded or not tried yet).
  const std::string& loadError() const { return loadError_; }

  // Test hook: the library's next SetPort uses `port` (e.g. a portio::SimulatedController) in
  // place of the hardware; nullptr returns to the hardware. False when not available.
  bool UseRegisters(velbric::portio::RegisterPort* port);

 private:
  struct Exports;
  bool Load() const;

  std::string file_;
  bool nt_;
  mutable bool tried_ = false;
  mutable void* handle_ = nullptr;
  mutable std::unique_ptr<Exports> x_;
  mutable std::string loadError_;
};

// The factory a program installs with QxIO::SetParallelTransportFactory.
std::unique_ptr<ParallelTransport> MakePortLibraryTransport(int osFamily);

}  // namespace velbric::link

// The link's parallel transport over the port libraries, loaded and bound by name.
#include <dlfcn.h>

#include "velbric/link/port_library.h"
#include "velbric/paths.h"
#include "velbric/portio/kelio.h"

namespace velbric::link {

// Family 2 selects the NT library and any other value the 98 one. The constructor derives its NT
// flag from the same test, so file and export names agree.
const char* PortLibraryFile(int osFamily) {
  return osFamily == 2 ? portio::kKelIoNtLibrary : portio::kKelIo98Library;
}

// Pointers into the loaded library, valid only while it stays open. sendDataNT and closePort are
// bound for the NT library alone and sendData98 for the other, so a caller has to look at nt_
// before using them.
struct PortLibraryTransport::Exports {
  KelIoErrNoFn ioErrNo = nullptr;
  KelIoCheckPulseFn checkPulse = nullptr;
  KelIoInportFn inport = nullptr;
  KelIoOutportFn outport = nullptr;
  KelIoReceiveDataFn receiveData = nullptr;
  KelIoSendDataNTFn sendDataNT = nullptr;
  KelIoSendData98Fn sendData98 = nullptr;
  KelIoClosePortFn closePort = nullptr;
  KelIoSetPortFn setPort = nullptr;
  KelIoUseRegistersFn useRegisters = nullptr;  // optional
};

PortLibraryTransport::PortLibraryTransport(int osFamily)
    : PortLibraryTransport(PortLibraryFile(osFamily), osFamily == 2) {}

PortLibraryTransport::PortLibraryTransport(std::string file, bool ntBuild)
    : file_(std::move(file)), nt_(ntBuild) {}

PortLibraryTransport::~PortLibraryTransport() {
  if (handle_ != nullptr) dlclose(handle_);
}

namespace {
template <typename F>
bool Bind(void* handle, const std::string& name, F& out) {
  out = reinterpret_cast<F>(dlsym(handle, name.c_str()));
  return out != nullptr;
}
}  // namespace

// Loads on first use and remembers the outcome: after a failure, later calls return false without
// another attempt. x_ is set only when the required exports are all bound, so a non-null x_ means
// they can be called.
bool PortLibraryTransport::Load() const {
  if (tried_) return x_ != nullptr;
  tried_ = true;
  void* handle = nullptr;
  // A name with a slash is taken as a path and opened as it stands. A bare name is tried in the
  // program's folder, then through the loader's own search.
  if (file_.find('/') == std::string::npos) {
    // The program's own folder first, where the libraries are installed beside it.
    std::string folder = ExecutableFolder();
    if (!folder.empty()) {
      if (folder.back() != '/') folder += '/';
      handle = dlopen((folder + file_).c_str(), RTLD_NOW | RTLD_LOCAL);
    }
  }
  if (handle == nullptr) handle = dlopen(file_.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    loadError_ = why != nullptr ? why : "cannot load " + file_;
    return false;
  }
  auto x = std::make_unique<Exports>();
  // The suffix completes most export names, for example IoErrNoNT or IoErrNo98.
  const std::string s = nt_ ? "NT" : "98";
  bool ok = Bind(handle, "IoErrNo" + s, x->ioErrNo) && Bind(handle, "CheckPulse" + s, x->checkPulse) &&
            Bind(handle, "Inport" + s, x->inport) && Bind(handle, "Outport" + s, x->outport) &&
            Bind(handle, "ReceiveData" + s, x->receiveData) && Bind(handle, "SetPort" + s, x->setPort);
  ok = ok && (nt_ ? Bind(handle, "SendDataNT", x->sendDataNT) && Bind(handle, "ClosePort", x->closePort)
                  : Bind(handle, "SendData98", x->sendData98));
  if (!ok) {
    loadError_ = file_ + ": an export of the port library is missing";
    // handle_ is not set yet, so the destructor would not close this handle.
    dlclose(handle);
    return false;
  }
  // The result is ignored because this export may be absent; UseRegisters tests the pointer
  // instead.
  Bind(handle, "KelIoUseRegisters", x->useRegisters);
  handle_ = handle;
  x_ = std::move(x);
  loadError_.clear();
  return true;
}

bool PortLibraryTransport::Available() const { return Load(); }

void PortLibraryTransport::SetPort(const PortSettings& s) {
  if (!Load()) return;
  x_->setPort(s.DataPort, s.StatusPort, s.Tx_TimeOut, s.Tx_0, s.Tx_P, s.Tx_1, s.Rx_TimeOut,
              s.PulseLimit);
}

// Returns 0 for success. The 98 export gives no result, so its errors have to be fetched with
// IoErrNo afterwards, as QxIO::ParSendData does. Without a library the answer is 1, so the byte
// does not count as sent.
uint8_t PortLibraryTransport::SendData(uint8_t value) {
  if (!Load()) return 1;
  if (nt_) return x_->sendDataNT(value);
  x_->sendData98(value);
  return 0;
}

uint8_t PortLibraryTransport::ReceiveData() { return Load() ? x_->receiveData() : 0; }
uint8_t PortLibraryTransport::Inport() { return Load() ? x_->inport() : 0; }
void PortLibraryTransport::Outport(uint8_t value) {
  if (Load()) x_->outport(value);
}
int32_t PortLibraryTransport::CheckPulse() { return Load() ? x_->checkPulse() : 0; }
// With no library this reports an inactive driver, so that the zeros returned by the read calls
// are not taken for data.
int16_t PortLibraryTransport::IoErrNo() { return Load() ? x_->ioErrNo() : kIoDriverInactive; }

void PortLibraryTransport::ClosePort() {
  // Testing nt_ first keeps the unbound pointer of the 98 library from being called.
  if (nt_ && Load()) x_->closePort();
}

bool PortLibraryTransport::UseRegisters(velbric::portio::RegisterPort* port) {
  if (!Load() || x_->useRegisters == nullptr) return false;
  x_->useRegisters(port);
  return true;
}

std::unique_ptr<ParallelTransport> MakePortLibraryTransport(int osFamily) {
  return std::make_unique<PortLibraryTransport>(osFamily);
}

}  // namespace velbric::link

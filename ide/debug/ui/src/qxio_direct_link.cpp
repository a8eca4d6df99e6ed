/*
 * Wraps a QxIO link in steps that report success as a bool. Open must come first: it starts the
 * link operation and clears LinkErrNo, and ok() then succeeds only while both hold. The operation
 * outlives Close, so a later Open reuses it, and it ends with this object.
 */
#include "velbric/debugui/qxio_direct_link.h"

#include "velbric/link/qxio.h"

namespace velbric::debug {

QxioDirectLink::QxioDirectLink(link::QxIO& io, QWidget* owner) : io_(io), owner_(owner) {}

QxioDirectLink::~QxioDirectLink() = default;

bool QxioDirectLink::serial() const { return io_.Profile.Interface == 1; }
// Nothing succeeds on a link that refused to start the operation.
bool QxioDirectLink::ok() const { return operation_ && io_.LinkErrNo == 0; }

bool QxioDirectLink::Open() {
  if (io_.PortRefused()) {
    if (!refusalShown_) io_.ShowPortRefused(owner_);
    // The message appears once per object; later calls still fail with errPortOwned.
    refusalShown_ = true;
    io_.LinkErrNo = link::errPortOwned;
    return false;
  }
  if (!operation_) {
    operation_ = std::make_unique<link::LinkOperation>(io_);
    if (!*operation_) {  // called inside another operation's wait: nothing is sent, its state is left alone
      operation_.reset();
      return false;
    }
  }
  // Cleared only once the operation is held; an error left from before would make ok() fail at
  // once.
  io_.LinkErrNo = 0;
  if (serial()) io_.OpenComm();
  return ok();
}

void QxioDirectLink::Close() {
  if (!serial()) return;
  // An error from the preceding steps outlasts the close; without one, whatever CloseComm leaves
  // in LinkErrNo stands.
  const int16_t code = io_.LinkErrNo;
  io_.CloseComm();
  if (code) io_.LinkErrNo = code;
}

void QxioDirectLink::Delay(int ms) { io_.Comm().Delay(ms); }

bool QxioDirectLink::StopProgram() {
  io_.StopProgram();
  return ok();
}

bool QxioDirectLink::SetOutputPort(int port, int value) {
  io_.SetOutputPort(uint8_t(port), value);
  return ok();
}

bool QxioDirectLink::WriteServoPos(int servo, uint8_t position) {
  io_.WriteServoPos(servo, position);
  return ok();
}

bool QxioDirectLink::ReadRamByte(uint16_t address, uint8_t& value) {
  // The value is stored even when the read fails, so it counts only if true is returned.
  value = io_.ReadRamByte(address);
  return ok();
}

bool QxioDirectLink::WriteRamByte(uint16_t address, uint8_t value) {
  io_.WriteRamByte(address, value);
  return ok();
}

bool QxioDirectLink::DirectControlOn() {
  io_.DirectControlOn();
  return ok();
}

bool QxioDirectLink::SetMotorOn(int servo, bool on) {
  io_.SetMotorOn(servo, on);
  return ok();
}

bool QxioDirectLink::WriteCapturedPos(int servo, uint8_t position) {
  return io_.WriteCapturedPos(servo, position) && ok();
}

bool QxioDirectLink::CaptureGroup(int command, int count, std::array<uint8_t, 8>& positions) {
  positions.fill(0);
  uint8_t r = 0;
  if (count == 8) {
    r = io_.CaptureGroup8(command, positions);
  } else {
    // Any count other than 8 takes this path, and the last two positions stay 0.
    std::array<uint8_t, 6> six{};
    r = io_.CaptureGroup6(command, six);
    std::copy(six.begin(), six.end(), positions.begin());
  }
  return ok() && r == 255;
}

bool QxioDirectLink::SendByteEcho(uint8_t b) {
  io_.SendByteEcho(b);
  return ok();
}

bool QxioDirectLink::RequestByte(uint8_t& reply) {
  io_.SendZeroByte();
  // A failed send ends here, leaving reply untouched.
  if (!ok()) return false;
  reply = io_.ReceiveByte();
  return ok();
}

}  // namespace velbric::debug

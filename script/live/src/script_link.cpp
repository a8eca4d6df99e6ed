/*
 * Turns controller commands and single moves into bytes on a port that belongs to the QxIO passed
 * in. SelectController sets the line and the receive filter for the chosen type, and conType_ then
 * steers the single moves. Type 4 procedures send a byte, look at LinkErrNo and go on only when it
 * is 0, so that field is their result. Type 9 moves write whole packets through CommControl and
 * report by return value, while arrivals pass through framer_.
 */
#include "velbric/script/script_link.h"

#include "velbric/link/comm_control.h"
#include "velbric/link/link_errors.h"

namespace velbric::script {

namespace {
constexpr int kPacketSize = 7;
constexpr int kKeptByte = 5;
}  // namespace

// When one arrival completes several packets, only the last one's sixth byte is returned: 14 bytes
// give byte 13. An incomplete tail stays buffered for the next call.
std::optional<uint8_t> DirectPacketFramer::Take(const QByteArray& data) {
  buffer_.append(data);
  std::optional<uint8_t> kept;
  while (buffer_.size() >= kPacketSize) {
    kept = static_cast<uint8_t>(buffer_[kKeptByte]);
    buffer_.remove(0, kPacketSize);
  }
  return kept;
}

ScriptLink::ScriptLink(link::QxIO& io) : io_(io) {}

// The direct filter captures `this`, so it must be removed before the framer goes; the QxIO must
// therefore outlive this object.
ScriptLink::~ScriptLink() { io_.SetReceiveFilter({}); }

void ScriptLink::SelectController(int conType, int settleMs) {
  conType_ = conType == kDirectControl ? kDirectControl : kSerialController;
  io_.SetProfile({static_cast<int16_t>(conType_), 2, 1});
  link::CommControl& comm = io_.Comm();
  if (comm.PortOpen()) comm.SetPortOpen(false);
  comm.Delay(settleMs);
  framer_.Clear();
  if (conType_ == kDirectControl) {
    // Set before the port opens, so that the first arrivals are already framed.
    io_.SetReceiveFilter([this](const QByteArray& data) { return framer_.Take(data); });
    OpenDirectLink();
  } else {
    io_.SetReceiveFilter({});
    comm.SetSettings(QString::fromLatin1(kSerialSettings));
    io_.OpenComm();
  }
}

void ScriptLink::SendWholePose(const Pose& p) {
  link::LinkOperation op(io_);
  if (!op) return;
  io_.SendByteEcho(link::cmd::kWholePose);
  if (io_.LinkErrNo) return;
  io_.SendByteEcho(0);
  if (io_.LinkErrNo) return;
  io_.SendByteEcho(static_cast<uint8_t>(p.size()));
  // The check at the top covers the count byte and each earlier position; a failure on the last
  // position is left in LinkErrNo for the caller.
  for (uint8_t v : p) {
    if (io_.LinkErrNo) return;
    io_.SendByteEcho(v);
  }
}

void ScriptLink::PtpAllOn() {
  link::LinkOperation op(io_);
  if (!op) return;
  io_.SendByteEcho(link::cmd::kPtp);
  if (!io_.LinkErrNo) io_.SendByteEcho(1);
}

void ScriptLink::PtpAllOff() {
  link::LinkOperation op(io_);
  if (!op) return;
  io_.SendByteEcho(link::cmd::kPtp);
  if (!io_.LinkErrNo) io_.SendByteEcho(0);
}

void ScriptLink::SendSpeed(uint8_t n) {
  link::LinkOperation op(io_);
  if (!op) return;
  io_.SendByteEcho(link::cmd::kSpeed);
  if (!io_.LinkErrNo) io_.SendByteEcho(n);
}

uint8_t ScriptLink::QueryMotorsBusy() {
  // Not 0, so a failure can't pass for a finished motion. A reply of 100 looks the same, hence
  // callers test LinkErrNo first.
  constexpr uint8_t kFailed = 100;
  link::LinkOperation op(io_);
  if (!op) return kFailed;
  io_.SendByteEcho(link::cmd::kMotorsBusy);
  if (io_.LinkErrNo) return kFailed;
  io_.SendZeroByte();
  if (io_.LinkErrNo) return kFailed;
  const uint8_t r = io_.ReceiveByte();
  return io_.LinkErrNo ? kFailed : r;
}

void ScriptLink::OpenDirectLink() {
  link::CommControl& comm = io_.Comm();
  io_.LinkErrNo = 0;
  bool ok = comm.SetSettings(QString::fromLatin1(kDirectSettings));
  if (ok && !comm.PortOpen()) ok = comm.SetPortOpen(true);
  if (ok) {
    comm.DiscardInput();
    framer_.Clear();
  } else {
    io_.LinkErrNo = link::errPortOpen;
  }
}

bool ScriptLink::SendDirectServo(int servo, uint8_t position) {
  link::CommControl& comm = io_.Comm();
  if (!comm.PortOpen() && !comm.SetPortOpen(true)) return false;
  // Both buffers are emptied together: half a packet left in the framer would shift the sixth byte
  // of every later reply.
  comm.DiscardInput();
  framer_.Clear();
  const ServoPacket p = DirectServoPacket(servo, position);
  const bool written = comm.Output(QByteArray(reinterpret_cast<const char*>(p.data()), int(p.size())));
  if (written) ++packetsSent_;
  return written;
}

bool ScriptLink::SendPoseByHand(const Pose& p) {
  if (conType_ == kSerialController) {
    io_.OpenComm();
    if (io_.LinkErrNo) return false;
    SendWholePose(p);
    // Saved before the close, which may change LinkErrNo, and put back only for a failure.
    const int16_t sent = io_.LinkErrNo;
    io_.CloseComm();
    if (sent) io_.LinkErrNo = sent;
    return sent == 0;
  }
  bool ok = true;
  // The send stands left of `&&` so that the remaining servos still get their packets after one
  // has failed.
  for (int k = 0; k < ServoCount(conType_); ++k) ok = SendDirectServo(k, p[k]) && ok;
  // The close lets the packets leave the line first.
  if (io_.Comm().PortOpen()) io_.Comm().SetPortOpen(false);
  return ok;
}

void ScriptLink::MoveServo(int servo, uint8_t position) {
  if (conType_ == kSerialController) {
    io_.OpenComm();
    if (!io_.LinkErrNo) io_.WriteServoPos(servo, position);
  } else {
    OpenDirectLink();
    SendDirectServo(servo, position);
  }
  io_.CloseComm();
}

}  // namespace velbric::script

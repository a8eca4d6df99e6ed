#pragma once
// The script program's own link procedures, beside the controller link (QxIO) whose byte
// primitives they use: the live-run commands of the serial controller (type 4), the direct
// servo packets of direct PC control (type 9), the controller selection's port set-up and
// the motor window's and double-click's single moves.
//
// Live-run commands (type 4), every byte with echo, stopping at the first failure:
//   SendWholePose   235, 0, 24, then the 24 positions
//   PtpAllOn/Off    177, 1 / 177, 0
//   SendSpeed       178, n
//   QueryMotorsBusy 176, then a 0 without echo; the reply byte (0: no motor moves any more);
//                   100 when a transfer failed
// None of them opens or closes the port. Results in the link's LinkErrNo.
//
// Direct PC control: the port runs at "19200,n,8,2"; a servo move is one 7-byte packet
// written at once (DirectServoPacket). What the board sends back is framed in 7-byte
// packets; the sixth byte of each is what the link keeps (RxByte).
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

#include "velbric/link/qxio.h"
#include "velbric/script/steps.h"

namespace velbric::script {

inline constexpr const char* kSerialSettings = "9600,n,8,1";
inline constexpr const char* kDirectSettings = "19200,n,8,2";

// Buffers arrivals and hands out the sixth byte of every whole 7-byte packet.
class DirectPacketFramer {
 public:
  std::optional<uint8_t> Take(const QByteArray& data);
  void Clear() { buffer_.clear(); }
  int Buffered() const { return static_cast<int>(buffer_.size()); }

 private:
  QByteArray buffer_;
};

class ScriptLink {
 public:
  explicit ScriptLink(link::QxIO& io);
  ~ScriptLink();

  link::QxIO& io() { return io_; }
  int ConType() const { return conType_; }

  // The controller selection's link part: the profile (type, family 2, serial), the port
  // closed, `settleMs` waited, the line settings and the receive framing of the type, the
  // port opened again (OpenComm / OpenDirectLink). LinkErrNo tells whether it opened.
  void SelectController(int conType, int settleMs = 200);

  // --- Type 4 ---------------------------------------------------------------------------
  void SendWholePose(const Pose& p);
  void PtpAllOn();
  void PtpAllOff();
  void SendSpeed(uint8_t n);
  uint8_t QueryMotorsBusy();

  // --- Type 9 ---------------------------------------------------------------------------
  // Sets the direct line up and opens it; LinkErrNo 0, or -1 when that failed.
  void OpenDirectLink();
  // Sends one packet, opening the port when it is closed; what waits in the receive buffer
  // is dropped first. False when the port could not be opened or the write failed
  // (LinkErrNo is left alone).
  bool SendDirectServo(int servo, uint8_t position);

  // --- Single moves ---------------------------------------------------------------------
  // A double-clicked pose: type 4 opens the port, sends the whole pose and closes the port;
  // type 9 sends the packets of the first six servos and closes the port. True when
  // everything went through.
  bool SendPoseByHand(const Pose& p);
  // A slider moved: type 4 opens the port and writes the servo position (230); type 9
  // opens the direct line and sends the packet. The port is closed afterwards.
  void MoveServo(int servo, uint8_t position);

  // Every packet written (for tests and the benchmark's accounting).
  int PacketsSent() const { return packetsSent_; }

 private:
  link::QxIO& io_;
  int conType_ = kSerialController;
  DirectPacketFramer framer_;
  int packetsSent_ = 0;
};

}  // namespace velbric::script

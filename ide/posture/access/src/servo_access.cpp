/*
 * Turns servo operations into calls on a link object held by reference and judges each by
 * LinkErrNo. Link reads return plain bytes, so a value is handed out only once that code is 0.
 * Multi-step sequences stop at the first failure, which leaves its code in place. The dispatcher
 * class lets the link choose the bytes and its subclass replaces only the position write, while
 * the raw class computes RAM addresses itself and sends every RAM write through WriteRamConfirmed.
 */
#include "velbric/posture/servo_access.h"

#include "velbric/link/qxio.h"

namespace velbric::posture {

bool WriteRamConfirmed(link::QxIO& io, uint16_t address, uint8_t v) {
  io.WriteRamByte(address, v);
  if (io.LinkErrNo) return false;
  io.SendZeroByte();
  if (io.LinkErrNo) return false;
  const uint8_t r = io.ReceiveByte();
  if (io.LinkErrNo) return false;
  if (r != v) {
    // The exchange itself succeeded, so LinkErrNo is still 0 here and must be set, or the caller
    // would get false without a reason.
    io.LinkErrNo = link::errVerify;
    return false;
  }
  return true;
}

bool QxM2SetPort(link::QxIO& io, uint8_t port, uint8_t value) {
  constexpr uint8_t kPortCommand = 227;
  for (uint8_t b : {kPortCommand, port, value}) {
    io.SendByteEcho(b);
    if (io.LinkErrNo) return false;
  }
  return true;
}

// ---------------------------------------------------------------- dispatchers

std::optional<bool> DispatcherServoAccess::IsPowered(int n) {
  const bool on = io_.IsMotorOn(n);
  if (io_.LinkErrNo) return std::nullopt;
  return on;
}

std::optional<uint8_t> DispatcherServoAccess::ReadPosition(int n) {
  const uint8_t p = io_.ReadServoPos(n);
  if (io_.LinkErrNo) return std::nullopt;
  return p;
}

bool DispatcherServoAccess::SetPower(int n, bool on) {
  io_.SetMotorOn(n, on);
  return io_.LinkErrNo == 0;
}

bool DispatcherServoAccess::WritePosition(int n, uint8_t v) {
  io_.WriteServoPos(n, v);
  return io_.LinkErrNo == 0;
}

bool QxA2ServoAccess::WritePosition(int n, uint8_t v) {
  io_.WriteRamByte(uint16_t(kPositionBase + n), v);
  if (io_.LinkErrNo) return false;
  // WriteRamConfirmed would not do here: it waits for the reply, so a silent controller would fail
  // the call before the update byte is cleared.
  io_.SendUnansweredRequest();
  if (io_.LinkErrNo) return false;
  io_.WriteRamByte(kUpdateByte, 0);
  return io_.LinkErrNo == 0;
}

std::optional<bool> QxA2ServoAccess::SwitchPower(int n, bool on) {
  // An empty result does not prove the servo unchanged, as the read-back can fail after the switch
  // succeeded.
  if (!SetPower(n, on)) return std::nullopt;
  return IsPowered(n);
}

// ---------------------------------------------------------------- family 1, by RAM bytes

bool RawServoAccess::Stop() {
  io_.StopProgram();
  return io_.LinkErrNo == 0;
}

std::optional<uint8_t> RawServoAccess::ReadPosition(int n) {
  const uint8_t p = io_.ReadRamByte(uint16_t(kCurrentBase + n));
  if (io_.LinkErrNo) return std::nullopt;
  return p;
}

bool RawServoAccess::SetOpeningSpeed(int n) { return WriteRamConfirmed(io_, uint16_t(kSpeedBase + n), kOpeningSpeed); }

std::optional<uint8_t> RawServoAccess::ReadPowerMask() {
  const uint8_t m = io_.ReadRamByte(kPowerMask);
  if (io_.LinkErrNo) return std::nullopt;
  return m;
}

bool RawServoAccess::WritePowerMask(uint8_t mask) { return WriteRamConfirmed(io_, kPowerMask, mask); }

bool RawServoAccess::WritePosition(int n, uint8_t v) {
  // The && keeps the update byte untouched until the target is confirmed: n = 2, v = 120 writes
  // 120 to RAM 112, then 0 to 43.
  return WriteRamConfirmed(io_, uint16_t(kTargetBase + n), v) && WriteRamConfirmed(io_, kUpdateByte, 0);
}

bool RawServoAccess::SetPower(int n, bool on, bool& maskRead) {
  // Cleared first so that a true left from an earlier call cannot survive a failed read.
  maskRead = false;
  const std::optional<uint8_t> mask = ReadPowerMask();
  if (!mask) return false;
  maskRead = true;
  const uint8_t bit = uint8_t(1u << (n & 7));
  // Starting from the mask just read preserves the other servos: mask 5 with servo 1 on gives 7,
  // then servo 0 off gives 7 & 254 = 6.
  return WritePowerMask(on ? uint8_t(*mask | bit) : uint8_t(*mask & (255 - bit)));
}

}  // namespace velbric::posture

// Controller commands: run/stop/reset/step, memory, EEPROM, servos, motors, captures.
#include "velbric/link/qxio.h"

namespace velbric::link {

namespace {
// Returns during another call's wait without touching LinkErrNo, so that call's code survives.
// Where the command does not apply, nothing is sent and LinkErrNo becomes 0, the same as after
// success.
void SingleCommand(QxIO& io, uint8_t b, bool parallelToo) {
  if (io.InsideWait()) return;
  if (io.Profile.Interface == 1)
    io.SendByteEcho(b);
  else if (io.Profile.Interface == 0 && parallelToo)
    io.ParSendData(b);
  else
    io.LinkErrNo = 0;
}
}  // namespace

void QxIO::RunProgram() { SingleCommand(*this, cmd::kRun, true); }
void QxIO::StopProgram() { SingleCommand(*this, cmd::kStop, true); }
void QxIO::ResetProgram() { SingleCommand(*this, cmd::kReset, true); }
void QxIO::StepProgram() { SingleCommand(*this, cmd::kStep, true); }
void QxIO::DirectControlOn() { SingleCommand(*this, cmd::kDirectOn, false); }
void QxIO::DirectControlOff() { SingleCommand(*this, cmd::kDirectOff, false); }

// Sends the command and the address (low byte, then the high byte when `twoBytes`), each
// with echo or through the parallel wrapper. False at the first failure.
bool QxIO::sendAddress(uint16_t a, bool twoBytes) {
  // Callers have already sent the command byte and ruled out interfaces other than 0 and 1; the
  // second branch takes whatever is not 1.
  if (Profile.Interface == 1) {
    SendByteEcho(LowByte(a));
    if (LinkErrNo) return false;
    if (twoBytes) SendByteEcho(HighByte(a));
  } else {
    ParSendData(LowByte(a));
    if (LinkErrNo) return false;
    if (twoBytes) ParSendData(HighByte(a));
  }
  return LinkErrNo == 0;
}

namespace {
// Serial: request and receive. Parallel: receive data and the acknowledgement 85.
uint8_t ReadReply(QxIO& io) {
  if (io.Profile.Interface == 1) {
    io.SendZeroByte();
    if (io.LinkErrNo) return 0;
    return io.ReceiveByte();
  }
  const uint8_t d = io.ParReceiveData();
  if (io.LinkErrNo) return 0;
  const uint8_t k = io.ParReceiveData();
  if (io.LinkErrNo) return 0;
  // The data byte counts only if the acknowledgement follows it; otherwise it is dropped and 0
  // returned. As 0 is also a valid byte, callers tell the two apart by LinkErrNo.
  if (k != cmd::kParallelAck) {
    io.LinkErrNo = errAck;
    return 0;
  }
  return d;
}

void SendCommandByte(QxIO& io, uint8_t b) {
  if (io.Profile.Interface == 1)
    io.SendByteEcho(b);
  else
    io.ParSendData(b);
}
}  // namespace

uint8_t QxIO::ReadRamByte(uint16_t a) {
  if (reentered()) return 0;
  LinkErrNo = 0;
  if (Profile.Interface != 0 && Profile.Interface != 1) return 0;
  SendCommandByte(*this, static_cast<uint8_t>(Tables.PeekCmd[family()]));
  // ConID 1 gets the low byte alone, so address 0x0112 would arrive as 0x12.
  if (LinkErrNo || !sendAddress(a, Profile.ConID != 1)) return 0;
  return ReadReply(*this);
}

void QxIO::WriteRamByte(uint16_t a, uint8_t v) {
  if (reentered()) return;
  LinkErrNo = 0;
  if (Profile.Interface != 0 && Profile.Interface != 1) return;
  SendCommandByte(*this, static_cast<uint8_t>(Tables.PokeCmd[family()]));
  if (LinkErrNo || !sendAddress(a, Profile.ConID != 1)) return;
  SendCommandByte(*this, v);
  // Over serial the echo of the last byte ends the write. Over parallel the controller sends a
  // byte back, which must equal v.
  if (LinkErrNo || Profile.Interface != 0) return;
  const uint8_t r = ParReceiveData();
  if (LinkErrNo == 0 && r != v) LinkErrNo = errVerify;
}

uint8_t QxIO::ReadProgramByte(uint16_t a) {
  if (reentered()) return 0;
  LinkErrNo = 0;
  if (Profile.Interface != 0 && Profile.Interface != 1) return 0;
  SendCommandByte(*this, cmd::kProgramRead);
  if (LinkErrNo || !sendAddress(a, true)) return 0;
  return ReadReply(*this);
}

uint8_t QxIO::ReadEepromByte(uint16_t a) {
  if (reentered()) return 0;
  LinkErrNo = 0;
  if (Profile.Interface != 1) return 0;
  SendByteEcho(cmd::kEepromRead);
  if (LinkErrNo || !sendAddress(a, true)) return 0;
  return ReadReply(*this);
}

// The order is command, guard byte, address low and high, then the value twice. A failure at one
// step leaves the rest unsent. Off the serial interface nothing is written and LinkErrNo ends as
// 0.
void QxIO::WriteEepromByte(uint16_t a, uint8_t v) {
  if (reentered()) return;
  LinkErrNo = 0;
  if (Profile.Interface != 1) return;
  SendByteEcho(cmd::kEepromWrite);
  if (LinkErrNo) return;
  SendByteEcho(fw::kEepromWriteGuard);
  if (LinkErrNo || !sendAddress(a, true)) return;
  SendByteEcho(v);
  if (LinkErrNo) return;
  SendByteEcho(v);
}

// Serial puts a guard byte before the address and relies on echoes. Parallel has no guard byte but
// compares the value read back with v.
void QxIO::WriteZeroEeprom(uint16_t a, uint8_t v) {
  if (reentered()) return;
  LinkErrNo = 0;
  if (Profile.Interface == 1) {
    SendByteEcho(cmd::kZeroWrite);
    if (LinkErrNo) return;
    SendByteEcho(fw::kZeroWriteGuard);
    if (LinkErrNo || !sendAddress(a, true)) return;
    SendByteEcho(v);
  } else if (Profile.Interface == 0) {
    ParSendData(cmd::kZeroWrite);
    if (LinkErrNo || !sendAddress(a, true)) return;
    ParSendData(v);
    if (LinkErrNo) return;
    const uint8_t r = ParReceiveData();
    if (LinkErrNo == 0 && r != v) LinkErrNo = errVerify;
  }
}

uint8_t QxIO::CaptureServoPos(int n) {
  // A bad number returns before LinkErrNo is cleared, so an earlier code remains.
  if (n < 0 || n > 31 || reentered()) return 0;
  LinkErrNo = 0;
  if (Profile.Interface != 1) return 0;
  SendByteEcho(cmd::kCaptureServo);
  if (LinkErrNo) return 0;
  SendByteEcho(static_cast<uint8_t>(n));
  if (LinkErrNo) return 0;
  SendZeroByte();
  if (LinkErrNo) return 0;
  const uint8_t r = ReceiveByte();
  return LinkErrNo ? 0 : r;
}

namespace {
// c is itself the command byte, and each result byte is fetched with its own zero byte. Returns
// 255 only when all N have arrived. out is zeroed even for a c out of range, and a failure halfway
// leaves the bytes read so far in it.
template <size_t N>
uint8_t CaptureGroup(QxIO& io, int c, int first, int last, std::array<uint8_t, N>& out) {
  if (io.InsideWait()) return 0;
  out.fill(0);
  if (c < first || c > last) return 0;
  io.LinkErrNo = 0;
  if (io.Profile.Interface != 1) return 0;  // serial only: nothing captured
  io.SendByteEcho(static_cast<uint8_t>(c));
  if (io.LinkErrNo) return 0;
  for (size_t i = 0; i < N; ++i) {
    io.SendZeroByte();
    if (io.LinkErrNo) return 0;
    const uint8_t b = io.ReceiveByte();
    if (io.LinkErrNo) return 0;
    out[i] = b;
  }
  return 255;
}
}  // namespace

uint8_t QxIO::CaptureGroup8(int c, std::array<uint8_t, 8>& out) {
  return CaptureGroup(*this, c, cmd::kCaptureGroup8First, cmd::kCaptureGroup8Last, out);
}

uint8_t QxIO::CaptureGroup6(int c, std::array<uint8_t, 6>& out) {
  return CaptureGroup(*this, c, cmd::kCaptureGroup6First, cmd::kCaptureGroup6Last, out);
}

void QxIO::SetOutputPort(uint8_t p, int v) {
  if (reentered()) return;
  LinkErrNo = 0;
  if (Profile.Interface != 0 && Profile.Interface != 1) return;
  SendCommandByte(*this, cmd::kOutputPort);
  if (LinkErrNo) return;
  // The state goes before the port number, and a nonzero v is sent as 1: v = 5 gives 1.
  SendCommandByte(*this, v != 0 ? 1 : 0);
  if (LinkErrNo) return;
  SendCommandByte(*this, p);
}

bool QxIO::IsMotorOn(int n) {
  if (reentered()) return false;
  LinkErrNo = 0;
  if (Profile.Interface != 0 && Profile.Interface != 1) return false;
  // Eight motors share a byte: motor 10 is bit 2 (mask 4) of the byte at base + 1.
  const uint8_t bit = static_cast<uint8_t>(1u << (n & 7));
  const uint16_t address = static_cast<uint16_t>(Tables.MotorEnableBase[family()] + n / 8);
  const uint8_t r1 = ReadRamByte(address);
  if (LinkErrNo) return false;
  // ConID 2 over serial has a second enable map; a motor is on if either map has its bit.
  if (Profile.Interface == 1 && Profile.ConID == 2) {
    const uint8_t r2 = ReadRamByte(static_cast<uint16_t>(Tables.MotorEnableBase2 + n / 8));
    if (LinkErrNo) return false;
    return ((r1 | r2) & bit) != 0;
  }
  return (r1 & bit) != 0;
}

void QxIO::SetMotorOn(int n, bool on) {
  if (reentered()) return;
  LinkErrNo = 0;
  if (Profile.Interface != 0 && Profile.Interface != 1) return;
  // Other connection types have a motor command; types 1 and 2, and the parallel interface, change
  // the bit in RAM.
  if (Profile.Interface == 1 && Profile.ConType != 1 && Profile.ConType != 2) {
    SendByteEcho(on ? cmd::kMotorOn : cmd::kMotorOff);
    if (LinkErrNo) return;
    SendByteEcho(static_cast<uint8_t>(n));
    return;
  }
  const uint8_t bit = static_cast<uint8_t>(1u << (n & 7));
  const uint16_t address = static_cast<uint16_t>(Tables.MotorEnableBase[family()] + n / 8);
  // Read, change and write back, so the other seven motors in the byte keep their state. With 0x05
  // read, switching motor 1 on writes 0x07 and motor 0 off writes 0x04.
  uint8_t r = ReadRamByte(address);
  if (LinkErrNo) return;
  r = on ? static_cast<uint8_t>(r | bit) : static_cast<uint8_t>(r & (255 - bit));
  WriteRamByte(address, r);
}

// ConType 2 over serial keeps positions from address 116, so servo 3 is read at 119. Re-entry and
// unknown interfaces are left to ReadRamByte.
uint8_t QxIO::ReadServoPos(int n) {
  if (Profile.Interface == 1 && Profile.ConType == 2) return ReadRamByte(static_cast<uint16_t>(n + 116));
  return ReadRamByte(static_cast<uint16_t>(Tables.ServoPosBase[family()] + n));
}

void QxIO::WriteServoPos(int n, uint8_t v) {
  if (reentered()) return;
  LinkErrNo = 0;
  if (Profile.Interface != 0 && Profile.Interface != 1) return;
  if (Profile.Interface == 1 && Profile.ConType != 1 && Profile.ConType != 2) {
    SendByteEcho(cmd::kServoWrite);
    if (LinkErrNo) return;
    SendByteEcho(static_cast<uint8_t>(n));
    if (LinkErrNo) return;
    SendByteEcho(v);
    return;
  }
  WriteRamByte(static_cast<uint16_t>(Tables.ServoPosBase[family()] + n), v);
  if (LinkErrNo) return;
  // After the position, a zero goes to the update byte its group of eight shares: for servo 10
  // that is ServoUpdateBase + 1. It is not sent if the position write failed.
  WriteRamByte(static_cast<uint16_t>(Tables.ServoUpdateBase[family()] + n / 8), 0);
}

bool QxIO::WriteCapturedPos(int n, uint8_t v) {
  if (reentered()) return false;
  LinkErrNo = 0;
  if (Profile.ConID != 2) {  // the capture addresses exist on family 2 only
    LinkErrNo = errNotSupported;
    return false;
  }
  // Servo 5 goes to 805 and then 773. The two areas lie 32 apart, so they stay separate only for n
  // from 0 to 31.
  WriteRamByte(static_cast<uint16_t>(n + 800), v);
  if (LinkErrNo) return false;
  WriteRamByte(static_cast<uint16_t>(n + 768), v);
  return LinkErrNo == 0;
}

}  // namespace velbric::link

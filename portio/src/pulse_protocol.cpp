/*
 * Exchanges bytes with the controller by handshakes on the data lines and ACK, with each bit
 * carried by the width of a pulse. A transfer claims the port, shakes hands, moves ten pulses,
 * shakes hands again and releases the port. The first two pulses are samples of a 0 and a 1,
 * against which the receiver judges the other eight. Failures end up in ioErrNo_.
 */
#include "velbric/portio/pulse_protocol.h"

namespace velbric::portio {

void PulseProtocol::SetSettings(const PortSettings& settings) {
  settings_ = settings;
  ioErrNo_ = kIoOk;
}

// Success must be followed by Release or End. The lines are assumed idle here, so Release restores
// them only after a low write made through Write in this transfer.
bool PulseProtocol::Claim() {
  if (port_ == nullptr || !port_->IsOpen() || !port_->Begin()) return false;
  lastWritten_ = kDataIdle;
  return true;
}

void PulseProtocol::Release(bool restoreIdle) {
  // A transfer that stopped half-way would leave the data lines low, which the controller
  // reads as a request: put them back to the idle level.
  if (restoreIdle && lastWritten_ != kDataIdle) Write(kDataIdle);
  port_->End();
}

void PulseProtocol::Write(uint8_t value) {
  port_->WriteData(value);
  lastWritten_ = value;
}

void PulseProtocol::SpinDelay(int32_t count) {
  if (count < 0) return;
  // A counted busy loop; the volatile counter keeps the compiler from removing it.
  const int64_t turns = int64_t{count} + 1;
  volatile int64_t i = 0;
  while (i < turns) i = i + 1;
  port_->Elapsed(turns);
}

// Returns how many reads missed the wanted level before it appeared, or -1. Limit 3 allows four
// reads, and a negative limit allows none.
int64_t PulseProtocol::WaitAck(bool high, int32_t limit) {
  for (int64_t n = 0; n <= int64_t{limit}; ++n) {
    statusByte_ = port_->ReadStatus();
    statusByte_ &= kAckMask;
    if ((statusByte_ != 0) == high) return n;
  }
  return -1;
}

void PulseProtocol::SendData(uint8_t value) {
  ioErrNo_ = kIoOk;
  pulseSlots_[0] = 0;
  pulseSlots_[1] = 1;
  // Data bits go lowest first: value 5 fills the slots with 0,1 then 1,0,1,0,0,0,0,0.
  for (int k = 2; k < kPulsesPerByte; ++k) pulseSlots_[k] = (value >> (k - 2)) & 1;
  if (!Claim()) {
    ioErrNo_ = kIoNoDriver;
    return;
  }
  const int32_t limit = settings_.txTimeOut;
  auto fail = [this](int16_t code) {
    ioErrNo_ = code;
    Release(true);
  };

  statusByte_ = port_->ReadStatus();
  if ((statusByte_ & kAckMask) == 0) return fail(kIoNotIdle);

  Write(kDataLow);
  if (WaitAck(false, limit) < 0) return fail(kIoTimeOut);
  Write(kDataIdle);
  if (WaitAck(true, limit) < 0) return fail(kIoTimeOut);

  for (int k = 0; k < kPulsesPerByte; ++k) {
    SpinDelay(settings_.txP);
    Write(kDataLow);
    SpinDelay(pulseSlots_[k] == 0 ? settings_.tx0 : settings_.tx1);
    Write(kDataIdle);
  }

  if (WaitAck(false, limit) < 0) return fail(kIoTimeOut);
  Write(kDataLow);
  if (WaitAck(true, limit) < 0) return fail(kIoTimeOut);
  Write(kDataIdle);
  Release(false);
}

uint8_t PulseProtocol::ReceiveData() {
  ioErrNo_ = kIoOk;
  if (!Claim()) {
    ioErrNo_ = kIoNoDriver;
    return 0;
  }
  const int32_t limit = settings_.rxTimeOut;
  auto fail = [this]() -> uint8_t {
    ioErrNo_ = kIoTimeOut;
    Release(true);
    return 0;
  };

  if (WaitAck(false, limit) < 0) return fail();
  Write(kDataLow);
  if (WaitAck(true, limit) < 0) return fail();
  Write(kDataIdle);

  for (int k = 0; k < kPulsesPerByte; ++k) {
    if (WaitAck(false, limit) < 0) return fail();
    // The wait above used up the first low read, so eleven low reads give width 10.
    const int64_t width = WaitAck(true, limit);
    if (width < 0) return fail();
    pulseSlots_[k] = static_cast<int32_t>(width);
  }

  Write(kDataLow);
  if (WaitAck(false, limit) < 0) return fail();
  Write(kDataIdle);
  if (WaitAck(true, limit) < 0) return fail();

  // Unsigned addition keeps two large widths from overflowing. Samples 40 and 10 give threshold
  // 25: a width of 10 is a 1, while 40, or exactly 25, is a 0.
  const uint32_t sum = static_cast<uint32_t>(pulseSlots_[0]) + static_cast<uint32_t>(pulseSlots_[1]);
  const int32_t threshold = static_cast<int32_t>(sum >> 1);
  uint8_t result = 0;
  for (int k = 2; k < kPulsesPerByte; ++k) {
    if (threshold > pulseSlots_[k]) result |= static_cast<uint8_t>(1u << (k - 2));
  }
  Release(false);
  return result;
}

int32_t PulseProtocol::CheckPulse() {
  ioErrNo_ = kIoOk;
  if (!Claim()) {
    ioErrNo_ = kIoNoDriver;
    return 0;
  }
  int64_t width = 0;
  // The first pass may start in the middle of a high phase, so its width is overwritten by the
  // second, which starts at a rising edge. Five high reads give 4.
  for (int pass = 0; pass < 2; ++pass) {
    if (WaitAck(true, settings_.pulseLimit) < 0 ||
        (width = WaitAck(false, settings_.pulseLimit)) < 0) {
      ioErrNo_ = kIoTimeOut;
      Release(true);
      return 0;
    }
  }
  Release(false);
  return static_cast<int32_t>(width);
}

void PulseProtocol::TestPulse() {
  if (!Claim()) return;
  Write(kDataLow);
  SpinDelay(settings_.tx0);
  Write(kDataIdle);
  SpinDelay(settings_.txP);
  Write(kDataLow);
  SpinDelay(settings_.tx1);
  Write(kDataIdle);
  Release(false);
}

void PulseProtocol::Outport(uint8_t value) {
  if (!Claim()) {
    ioErrNo_ = kIoNoDriver;
    return;
  }
  // The value stays on the lines after the claim ends, since no idle level is written back.
  port_->WriteData(value);
  port_->End();
}

uint8_t PulseProtocol::Inport() {
  if (!Claim()) {
    ioErrNo_ = kIoNoDriver;
    return 0;
  }
  statusByte_ = port_->ReadStatus();
  port_->End();
  return statusByte_;
}

}  // namespace velbric::portio

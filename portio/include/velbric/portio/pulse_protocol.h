#pragma once
// The pulse-width byte protocol on the printer port's data lines and its acknowledge input.
//
// Eight data lines, always driven together: 0x00 (low) or 0xFF (high, the idle level). The
// controller answers on ACK, bit 6 (0x40) of the status register. A byte travels as ten low
// pulses: a known 0 (long) and a known 1 (short) for calibration, then bits 0..7, a 0 as the
// long pulse and a 1 as the short one. All timing is counted: busy-loop turns when sending,
// status polls when receiving, and every wait for a level of ACK is limited to a number of
// polls. No clock is read and no operating-system call is made beyond the register access.
//
// Error numbers (IoErrNo): 0 none, -1 a wait ran out, -2 ACK was not high (idle) when a send
// began, -99 the port is not accessible (driver not active).
//
// Deviations from the bare protocol that keep the line sound:
//  - after a failed transfer the data lines are put back to the idle level 0xFF;
//  - a negative wait limit makes no read and counts as a wait that ran out (-1);
//  - while the port is not accessible no register is touched and the routines report -99.
#include <array>
#include <cstdint>

#include "velbric/portio/register_port.h"

namespace velbric::portio {

inline constexpr int16_t kIoOk = 0;
inline constexpr int16_t kIoTimeOut = -1;
inline constexpr int16_t kIoNotIdle = -2;
inline constexpr int16_t kIoNoDriver = -99;

inline constexpr uint8_t kAckMask = 0x40;
inline constexpr uint8_t kDataLow = 0x00;
inline constexpr uint8_t kDataIdle = 0xFF;
inline constexpr int kPulsesPerByte = 10;

// The eight values a host hands to SetPort, in that order.
struct PortSettings {
  uint16_t dataPort = 0;
  uint16_t statusPort = 0;
  int32_t txTimeOut = 0;  // poll limit of every wait while sending
  int32_t tx0 = 0;        // busy-loop count of the low pulse of a 0 bit
  int32_t txP = 0;        // busy-loop count of the high gap before each pulse
  int32_t tx1 = 0;        // busy-loop count of the low pulse of a 1 bit
  int32_t rxTimeOut = 0;  // poll limit of every wait while receiving
  int32_t pulseLimit = 0; // poll limit of every wait of CheckPulse
};

class PulseProtocol {
 public:
  explicit PulseProtocol(RegisterPort* port = nullptr) : port_(port) {}

  // The register back-end; nullptr (or a port that is not open) makes every routine report
  // -99 without touching a register.
  void SetRegisters(RegisterPort* port) { port_ = port; }
  RegisterPort* registers() const { return port_; }

  // Stores the settings and clears the error number.
  void SetSettings(const PortSettings& settings);
  const PortSettings& settings() const { return settings_; }

  // Sends one byte. The outcome is in ioErrNo(): 0, -1, -2 or -99.
  void SendData(uint8_t value);
  // Receives one byte; 0 after an error (ioErrNo() -1 or -99).
  uint8_t ReceiveData();
  // Width in polls of one whole high phase of ACK; 0 after an error.
  int32_t CheckPulse();
  // One long and one short low pulse on the data lines; leaves the error number alone.
  void TestPulse();
  // Writes the data register / reads the whole status register; both leave the error number
  // alone unless the port cannot be claimed (then -99).
  void Outport(uint8_t value);
  uint8_t Inport();

  int16_t ioErrNo() const { return ioErrNo_; }
  void SetIoErrNo(int16_t value) { ioErrNo_ = value; }
  uint8_t statusByte() const { return statusByte_; }
  const std::array<int32_t, kPulsesPerByte>& pulseSlots() const { return pulseSlots_; }

 private:
  bool Claim();
  void Release(bool restoreIdle);
  void Write(uint8_t value);
  void SpinDelay(int32_t count);
  // Polls until ACK shows the level; returns the number of polls that did not show it, or -1
  // when limit + 1 polls never did.
  int64_t WaitAck(bool high, int32_t limit);

  RegisterPort* port_ = nullptr;
  PortSettings settings_;
  int16_t ioErrNo_ = 0;
  uint8_t statusByte_ = 0;
  uint8_t lastWritten_ = kDataIdle;
  std::array<int32_t, kPulsesPerByte> pulseSlots_{};
};

}  // namespace velbric::portio

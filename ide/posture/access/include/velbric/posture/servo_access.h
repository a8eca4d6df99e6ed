#pragma once
// How the posture windows reach the servos, on the controller link's primitives. Every
// call leaves the link's LinkErrNo: 0 on success, the code of the first failure otherwise
// (errVerify when the controller confirms a write with another value); a failed call
// returns false or nothing.
#include <cstdint>
#include <optional>

namespace velbric::link {
class QxIO;
}

namespace velbric::posture {

// A RAM write that the controller confirms: the link's RAM write, a reply request, and the
// reply, which must be the value.
bool WriteRamConfirmed(link::QxIO& io, uint16_t address, uint8_t v);

// The QX-M2's output port command: 227, the port, the value, each echoed; the first
// failure ends it.
bool QxM2SetPort(link::QxIO& io, uint8_t port, uint8_t value);

// The link's dispatchers, which pick the bytes by the model (QX-A1 parallel, QX-M2, the
// 32-servo controllers, and the QX-A2 while its window opens).
class DispatcherServoAccess {
 public:
  explicit DispatcherServoAccess(link::QxIO& io) : io_(io) {}
  virtual ~DispatcherServoAccess() = default;
  std::optional<bool> IsPowered(int n);
  std::optional<uint8_t> ReadPosition(int n);
  bool SetPower(int n, bool on);
  virtual bool WritePosition(int n, uint8_t v);

 protected:
  link::QxIO& io_;
};

// The QX-A2 (family 3): a position goes to RAM 96 + n, a lone 0 follows whose answer is
// not awaited (a controller that answers it anyway does not upset the next exchange), then
// the update byte 290 is cleared. Servo power goes through the link's motor command and is
// read back.
class QxA2ServoAccess : public DispatcherServoAccess {
 public:
  using DispatcherServoAccess::DispatcherServoAccess;
  static constexpr uint16_t kPositionBase = 96;
  static constexpr uint16_t kUpdateByte = 290;
  bool WritePosition(int n, uint8_t v) override;
  // Switches the servo and returns the state the controller reports afterwards.
  std::optional<bool> SwitchPower(int n, bool on);
};

// The family-1 controllers on the serial port (QX-A1 serial, QX-M1), by their RAM bytes:
// 41 power bits of servos 0..7, 43 update byte, 88 + n speed, 110 + n target, 116 + n
// current position. Each write is confirmed by the controller.
class RawServoAccess {
 public:
  explicit RawServoAccess(link::QxIO& io) : io_(io) {}
  static constexpr uint16_t kPowerMask = 41;
  static constexpr uint16_t kUpdateByte = 43;
  static constexpr uint16_t kSpeedBase = 88;
  static constexpr uint16_t kTargetBase = 110;
  static constexpr uint16_t kCurrentBase = 116;
  static constexpr uint8_t kOpeningSpeed = 30;

  bool Stop();
  std::optional<uint8_t> ReadPosition(int n);
  bool SetOpeningSpeed(int n);
  std::optional<uint8_t> ReadPowerMask();
  bool WritePowerMask(uint8_t mask);
  // The target, then the update byte cleared.
  bool WritePosition(int n, uint8_t v);
  // The power click: the mask read, bit n set or cleared, the mask written. `maskRead`
  // tells whether the read succeeded (the window changes the knob only then).
  bool SetPower(int n, bool on, bool& maskRead);

 private:
  link::QxIO& io_;
};

}  // namespace velbric::posture

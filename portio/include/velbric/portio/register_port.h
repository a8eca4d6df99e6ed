#pragma once
// The two registers of a PC printer port that the pulse-width protocol uses, behind a small
// interface so that one protocol source runs on every back-end:
//   - PpdevPort   Linux ppdev (/dev/parportN), the NT build of the port library;
//   - IoPortPort  ioperm + inb/outb, the 9x build;
//   - SimulatedController (sim_controller.h), a register-level controller for tests.
#include <cstdint>
#include <string>

namespace velbric::portio {

class RegisterPort {
 public:
  virtual ~RegisterPort() = default;

  // Gains access to the port whose data register is at dataPort and whose status register is
  // at statusPort. False when the port is missing or access is refused ("driver not active").
  virtual bool Open(uint16_t dataPort, uint16_t statusPort) = 0;
  // Gives the access up again; harmless when not open.
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;

  // Brackets every routine of the protocol: the port is claimed for the transfer and released
  // after it. False when the port cannot be claimed now; then no register is touched.
  virtual bool Begin() = 0;
  virtual void End() = 0;

  // One 8-bit read of the status register and one 8-bit write of the data register.
  virtual uint8_t ReadStatus() = 0;
  virtual void WriteData(uint8_t value) = 0;

  // Told after every busy loop how many turns it made. Hardware ignores it; the simulation
  // advances its clock by it.
  virtual void Elapsed(int64_t turns) {}
};

// The ppdev device of an LPT base address: 888 -> /dev/parport0, 632 -> /dev/parport1,
// 956 -> /dev/parport2; empty for any other address.
std::string ParportDeviceFor(uint16_t dataPort);

// True for the three LPT base addresses the hosts offer (888, 632, 956).
bool IsLptBase(uint16_t dataPort);

// Linux ppdev: the device of the data-port address is opened by Open (which also checks that it
// can be claimed) and claimed by each Begin. Status reads and data writes are ppdev ioctls.
class PpdevPort final : public RegisterPort {
 public:
  PpdevPort() = default;
  ~PpdevPort() override;
  PpdevPort(const PpdevPort&) = delete;
  PpdevPort& operator=(const PpdevPort&) = delete;

  bool Open(uint16_t dataPort, uint16_t statusPort) override;
  void Close() override;
  bool IsOpen() const override { return fd_ >= 0; }
  bool Begin() override;
  void End() override;
  uint8_t ReadStatus() override;
  void WriteData(uint8_t value) override;

  const std::string& device() const { return device_; }

 private:
  int fd_ = -1;
  bool claimed_ = false;
  std::string device_;
};

// Direct port access with ioperm and inb/outb (x86 only; needs CAP_SYS_RAWIO). Only the three
// LPT base addresses with the status register right after the data register are accepted, so a
// settings file can never point the library at another device's I/O ports.
class IoPortPort final : public RegisterPort {
 public:
  bool Open(uint16_t dataPort, uint16_t statusPort) override;
  void Close() override;
  bool IsOpen() const override { return open_; }
  bool Begin() override;
  void End() override {}
  uint8_t ReadStatus() override;
  void WriteData(uint8_t value) override;

 private:
  bool open_ = false;
  uint16_t dataPort_ = 0;
  uint16_t statusPort_ = 0;
};

}  // namespace velbric::portio

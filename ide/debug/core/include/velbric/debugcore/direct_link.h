#pragma once
// What the direct-control tools need of the controller link. The IDE's implementation sits
// on the link (its byte primitives and controller operations); tests use a recording fake.
// Every call returns false when the link reports an error; the tools then close the port
// and end.
#include <array>
#include <cstdint>

namespace velbric::debug {

class DirectLink {
 public:
  virtual ~DirectLink() = default;
  // Opens the serial port (nothing to do on the parallel port).
  virtual bool Open() = 0;
  // Closes the serial port (nothing to do on the parallel port).
  virtual void Close() = 0;
  virtual void Delay(int ms) = 0;
  virtual bool StopProgram() = 0;
  virtual bool SetOutputPort(int port, int value) = 0;
  virtual bool WriteServoPos(int servo, uint8_t position) = 0;
  virtual bool ReadRamByte(uint16_t address, uint8_t& value) = 0;
  virtual bool WriteRamByte(uint16_t address, uint8_t value) = 0;
  virtual bool DirectControlOn() = 0;
  virtual bool SetMotorOn(int servo, bool on) = 0;
  virtual bool WriteCapturedPos(int servo, uint8_t position) = 0;
  // The group read (commands 211..214 read 8 servos, 215..219 read 6); true when all were read.
  virtual bool CaptureGroup(int command, int count, std::array<uint8_t, 8>& positions) = 0;
  // Byte primitives: one byte with echo; a 0 byte without echo and the reply byte.
  virtual bool SendByteEcho(uint8_t b) = 0;
  virtual bool RequestByte(uint8_t& reply) = 0;
};

}  // namespace velbric::debug

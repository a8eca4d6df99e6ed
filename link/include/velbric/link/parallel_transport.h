#pragma once
// The parallel-port transport as the link sees it: one build of the port library (the
// "NT" build on ppdev, the "9x" build on ioperm/inb/outb), reached through this interface.
// The library side is implemented with the port libraries; the link only calls it.
//
// Each member corresponds to one export of the port library and behaves as that export:
// the byte transfers return when the byte has moved, its wait has run out or the pulse has
// been measured; the library's last error is read with IoErrNo() after every call.
#include <cstdint>
#include <memory>

namespace velbric::link {

// The eight values handed to the port library, in the order it receives them.
struct PortSettings {
  uint16_t DataPort = 888;     // 888 LPT1, 632 LPT2, 956 LPT3
  uint16_t StatusPort = 889;   // always DataPort + 1
  int32_t Tx_TimeOut = 150000;
  int32_t Tx_0 = 60000;
  int32_t Tx_P = 20000;
  int32_t Tx_1 = 15000;
  int32_t Rx_TimeOut = 150000;
  int32_t PulseLimit = 0;      // no setting writes it
};

// Library error numbers (IoErrNo).
inline constexpr int16_t kIoOk = 0;
inline constexpr int16_t kIoTimeOut = -1;
inline constexpr int16_t kIoNotIdle = -2;
inline constexpr int16_t kIoDriverInactive = -99;

class ParallelTransport {
 public:
  virtual ~ParallelTransport() = default;

  // False when the port library could not be loaded: the link then reports errParDriver
  // for every parallel call instead of calling the members below.
  virtual bool Available() const { return true; }

  // SetPort: stores the addresses and counts and sets the last error to 0 (the NT build
  // opens its port access here and sets -99 when it is not available).
  virtual void SetPort(const PortSettings& settings) = 0;
  // SendData: sends one byte with the pulse protocol. The NT build returns 0 sent,
  // 1 failed; the 9x build reports a failure only through IoErrNo (return 0).
  virtual uint8_t SendData(uint8_t value) = 0;
  // ReceiveData: one byte; 0 and the last error set after a failure.
  virtual uint8_t ReceiveData() = 0;
  // Inport: the whole status register. Outport: writes the whole data register.
  virtual uint8_t Inport() = 0;
  virtual void Outport(uint8_t value) = 0;
  // CheckPulse: polls of one high phase of the handshake line, bounded by PulseLimit.
  virtual int32_t CheckPulse() = 0;
  // IoErrNo: the library's last error (kIo* above).
  virtual int16_t IoErrNo() = 0;
  // ClosePort: closes the port access (NT build; the 9x build does nothing).
  virtual void ClosePort() = 0;
};

// The build for an OS family: 2 selects the NT build (ppdev), 1 the 9x build (direct port
// I/O). The link's DetectOsFamily takes the setting [Port] PortLibrary of kvx2.ini: "98" gives 1,
// anything else 2. Installed by the program that carries the port libraries; until one is installed
// the link uses NotAvailableTransport.
using ParallelTransportFactory = std::unique_ptr<ParallelTransport> (*)(int osFamily);

// A transport for a missing port library: nothing moves, Available() is false and the
// link reports errParDriver for every parallel call, so no parallel operation can end as a
// success. Its members also answer as a library without port access would.
class NotAvailableTransport final : public ParallelTransport {
 public:
  bool Available() const override { return false; }
  void SetPort(const PortSettings&) override {}
  uint8_t SendData(uint8_t) override { return 1; }
  uint8_t ReceiveData() override { return 0; }
  uint8_t Inport() override { return 0; }
  void Outport(uint8_t) override {}
  int32_t CheckPulse() override { return 0; }
  int16_t IoErrNo() override { return kIoDriverInactive; }
  void ClosePort() override {}
};

}  // namespace velbric::link

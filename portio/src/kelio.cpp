// The port library. Built twice from this file: with KELIO_BUILD_NT as libkelIONT.so (exports
// ending NT, ppdev back-end, ClosePort) and with KELIO_BUILD_98 as libkelIO98.so (exports
// ending 98, ioperm back-end). See velbric/portio/kelio.h for the contract.
#include "velbric/portio/kelio.h"

#include <memory>

#include "velbric/portio/pulse_protocol.h"
#include "velbric/portio/register_port.h"

#if defined(KELIO_BUILD_NT) == defined(KELIO_BUILD_98)
#error "define exactly one of KELIO_BUILD_NT and KELIO_BUILD_98"
#endif

namespace {

using velbric::portio::PortSettings;
using velbric::portio::PulseProtocol;
using velbric::portio::RegisterPort;

#if defined(KELIO_BUILD_NT)
using HardwarePort = velbric::portio::PpdevPort;
#else
using HardwarePort = velbric::portio::IoPortPort;
#endif

// The library's one process-wide state: the protocol's record, the back-end in use and the
// test back-end a test installed.
struct Library {
  PulseProtocol protocol;
  HardwarePort hardware;
  RegisterPort* testPort = nullptr;
  RegisterPort* active = nullptr;  // open back-end, nullptr while the driver is not active
};

Library& Lib() {
  static Library lib;
  return lib;
}

void CloseActive() {
  Library& lib = Lib();
  if (lib.active != nullptr) lib.active->Close();
  lib.active = nullptr;
  lib.protocol.SetRegisters(nullptr);
}

void SetPort(uint32_t dataPort, uint32_t statusPort, int32_t txTimeOut, int32_t tx0, int32_t txP,
             int32_t tx1, int32_t rxTimeOut, int32_t pulseLimit) {
  Library& lib = Lib();
  PortSettings s;
  s.dataPort = static_cast<uint16_t>(dataPort & 0xFFFF);
  s.statusPort = static_cast<uint16_t>(statusPort & 0xFFFF);
  s.txTimeOut = txTimeOut;
  s.tx0 = tx0;
  s.txP = txP;
  s.tx1 = tx1;
  s.rxTimeOut = rxTimeOut;
  s.pulseLimit = pulseLimit;
  // A second set-up closes the access of the first before it opens anew.
  CloseActive();
  lib.protocol.SetSettings(s);
  RegisterPort* port = lib.testPort != nullptr ? lib.testPort : &lib.hardware;
  if (port->Open(s.dataPort, s.statusPort)) {
    lib.active = port;
    lib.protocol.SetRegisters(port);
  } else {
    lib.protocol.SetIoErrNo(velbric::portio::kIoNoDriver);
  }
}

uint8_t LowByte(uint32_t slot) { return static_cast<uint8_t>(slot & 0xFF); }

}  // namespace

extern "C" {

KELIO_API void KelIoUseRegisters(RegisterPort* port) {
  CloseActive();
  Lib().testPort = port;
}

#if defined(KELIO_BUILD_NT)

KELIO_API int16_t IoErrNoNT() { return Lib().protocol.ioErrNo(); }
KELIO_API int32_t CheckPulseNT() { return Lib().protocol.CheckPulse(); }
KELIO_API uint8_t InportNT() { return Lib().protocol.Inport(); }
KELIO_API void OutportNT(uint32_t value) { Lib().protocol.Outport(LowByte(value)); }
KELIO_API void TestPulseNT() { Lib().protocol.TestPulse(); }
KELIO_API uint8_t ReceiveDataNT() { return Lib().protocol.ReceiveData(); }
KELIO_API uint8_t SendDataNT(uint32_t value) {
  Lib().protocol.SendData(LowByte(value));
  return Lib().protocol.ioErrNo() == 0 ? 0 : 1;
}
KELIO_API void ClosePort() { CloseActive(); }
KELIO_API void SetPortNT(uint32_t dataPort, uint32_t statusPort, int32_t txTimeOut, int32_t tx0,
                         int32_t txP, int32_t tx1, int32_t rxTimeOut, int32_t pulseLimit) {
  SetPort(dataPort, statusPort, txTimeOut, tx0, txP, tx1, rxTimeOut, pulseLimit);
}

#else

KELIO_API int16_t IoErrNo98() { return Lib().protocol.ioErrNo(); }
KELIO_API int32_t CheckPulse98() { return Lib().protocol.CheckPulse(); }
KELIO_API uint8_t Inport98() { return Lib().protocol.Inport(); }
KELIO_API void Outport98(uint32_t value) { Lib().protocol.Outport(LowByte(value)); }
KELIO_API void TestPulse98() { Lib().protocol.TestPulse(); }
KELIO_API uint8_t ReceiveData98() { return Lib().protocol.ReceiveData(); }
KELIO_API void SendData98(uint32_t value) { Lib().protocol.SendData(LowByte(value)); }
KELIO_API void SetPort98(uint32_t dataPort, uint32_t statusPort, int32_t txTimeOut, int32_t tx0,
                         int32_t txP, int32_t tx1, int32_t rxTimeOut, int32_t pulseLimit) {
  SetPort(dataPort, statusPort, txTimeOut, tx0, txP, tx1, rxTimeOut, pulseLimit);
}

#endif

}  // extern "C"

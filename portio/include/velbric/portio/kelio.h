#pragma once
// Exports of the two parallel-port libraries, libkelIONT.so and libkelIO98.so, built from one
// source. Hosts load them by name (dlopen) and bind the exports by name (dlsym); the types
// below are the pointer types to bind them with.
//
// Every argument is one 32-bit slot: an 8-bit argument is the low byte of its slot and a
// 16-bit argument the low 16 bits; the rest of the slot is ignored. Results: IoErrNo 16-bit
// signed, Inport/ReceiveData/SendDataNT 8-bit unsigned, CheckPulse 32-bit signed.
//
//   kelIONT (names ending NT; register back-end: Linux ppdev)
//     IoErrNoNT, CheckPulseNT, InportNT, OutportNT, TestPulseNT, ReceiveDataNT,
//     SendDataNT (returns 0 sent, 1 failed), ClosePort, SetPortNT
//   kelIO98 (names ending 98; register back-end: ioperm + inb/outb)
//     IoErrNo98, CheckPulse98, Inport98, Outport98, TestPulse98, ReceiveData98,
//     SendData98 (no result; read IoErrNo98), SetPort98
//
// Error numbers (IoErrNo): 0 none, -1 a wait ran out, -2 the acknowledge line was not idle
// when a send began, -99 the port is not accessible ("driver not active"): for the NT build the
// /dev/parportN of the data-port address (888 -> 0, 632 -> 1, 956 -> 2) is missing or cannot
// be claimed; for the 9x build the address is not an LPT base or ioperm was refused. SetPort
// reports -99 and stores the settings all the same; -99 then stays until SetPort succeeds or a
// data routine runs (which reports -99 again while the port stays inaccessible): a send, a
// receive or a pulse measurement never reports success without a port.
//
// Test hook (both builds): KelIoUseRegisters(port) makes the next SetPort use the given
// register back-end (a velbric::portio::RegisterPort, e.g. the SimulatedController of
// sim_controller.h) in place of the hardware; nullptr returns to the hardware back-end. The
// object must outlive its use; a SetPort call or ClosePort ends the use.
#include <cstdint>

namespace velbric::portio {
class RegisterPort;
}

#if defined(KELIO_BUILDING)
#define KELIO_API __attribute__((visibility("default")))
#else
#define KELIO_API
#endif

extern "C" {

using KelIoErrNoFn = int16_t (*)();
using KelIoCheckPulseFn = int32_t (*)();
using KelIoInportFn = uint8_t (*)();
using KelIoOutportFn = void (*)(uint32_t value);
using KelIoTestPulseFn = void (*)();
using KelIoReceiveDataFn = uint8_t (*)();
using KelIoSendDataNTFn = uint8_t (*)(uint32_t value);
using KelIoSendData98Fn = void (*)(uint32_t value);
using KelIoClosePortFn = void (*)();
using KelIoSetPortFn = void (*)(uint32_t dataPort, uint32_t statusPort, int32_t txTimeOut,
                                int32_t tx0, int32_t txP, int32_t tx1, int32_t rxTimeOut,
                                int32_t pulseLimit);
using KelIoUseRegistersFn = void (*)(velbric::portio::RegisterPort* port);

#if defined(KELIO_BUILD_NT)
KELIO_API int16_t IoErrNoNT();
KELIO_API int32_t CheckPulseNT();
KELIO_API uint8_t InportNT();
KELIO_API void OutportNT(uint32_t value);
KELIO_API void TestPulseNT();
KELIO_API uint8_t ReceiveDataNT();
KELIO_API uint8_t SendDataNT(uint32_t value);
KELIO_API void ClosePort();
KELIO_API void SetPortNT(uint32_t dataPort, uint32_t statusPort, int32_t txTimeOut, int32_t tx0,
                         int32_t txP, int32_t tx1, int32_t rxTimeOut, int32_t pulseLimit);
#endif
#if defined(KELIO_BUILD_98)
KELIO_API int16_t IoErrNo98();
KELIO_API int32_t CheckPulse98();
KELIO_API uint8_t Inport98();
KELIO_API void Outport98(uint32_t value);
KELIO_API void TestPulse98();
KELIO_API uint8_t ReceiveData98();
KELIO_API void SendData98(uint32_t value);
KELIO_API void SetPort98(uint32_t dataPort, uint32_t statusPort, int32_t txTimeOut, int32_t tx0,
                         int32_t txP, int32_t tx1, int32_t rxTimeOut, int32_t pulseLimit);
#endif
#if defined(KELIO_BUILDING)
KELIO_API void KelIoUseRegisters(velbric::portio::RegisterPort* port);
#endif

}  // extern "C"

namespace velbric::portio {
// File names the hosts load.
inline constexpr const char* kKelIoNtLibrary = "libkelIONT.so";
inline constexpr const char* kKelIo98Library = "libkelIO98.so";
}  // namespace velbric::portio

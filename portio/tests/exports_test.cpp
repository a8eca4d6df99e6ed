// The two built libraries, loaded by name and bound by dlsym as hosts do.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "velbric/portio/kelio.h"
#include "velbric/portio/pulse_protocol.h"
#include "velbric/portio/sim_controller.h"

namespace velbric::portio {
namespace {

class Library {
 public:
  // RTLD_NOW resolves the library's undefined symbols here, so a missing dependency fails the load
  // instead of a later call. RTLD_LOCAL keeps one build's symbols from satisfying the other's when
  // both are open. A failed load leaves the handle null, which loaded() reports.
  explicit Library(const char* path) : handle_(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {}
  ~Library() {
    if (handle_ != nullptr) dlclose(handle_);
  }
  bool loaded() const { return handle_ != nullptr; }
  // Returns null for a missing name without failing the test, which the checks for absent names
  // rely on; Get is the variant that records a failure.
  void* Raw(const char* name) const { return dlsym(handle_, name); }
  template <typename F>
  F Get(const char* name) const {
    void* p = Raw(name);
    EXPECT_NE(p, nullptr) << name;
    return reinterpret_cast<F>(p);
  }

 private:
  void* handle_;
};

// Small timings: the simulated controller counts turns, not time.
constexpr int32_t kTxTimeOut = 40, kTx0 = 6, kTxP = 2, kTx1 = 2, kRxTimeOut = 80;

// The entry points both builds share with the same signatures. SendData is left out because its
// type differs between them, and ClosePort because only the NT build has it; tests fetch those
// with Get. The pointers are good only while their Library stays loaded.
struct Bound {
  KelIoErrNoFn ioErrNo;
  KelIoCheckPulseFn checkPulse;
  KelIoInportFn inport;
  KelIoOutportFn outport;
  KelIoTestPulseFn testPulse;
  KelIoReceiveDataFn receiveData;
  KelIoSetPortFn setPort;
  KelIoUseRegistersFn useRegisters;
};

// The suffix goes on seven of the names; KelIoUseRegisters is spelt the same in both libraries.
// The initialisers are positional, so their order must follow the fields of Bound.
Bound Bind(const Library& lib, const std::string& suffix) {
  auto name = [&](const char* base) { return std::string(base) + suffix; };
  return Bound{lib.Get<KelIoErrNoFn>(name("IoErrNo").c_str()),
               lib.Get<KelIoCheckPulseFn>(name("CheckPulse").c_str()),
               lib.Get<KelIoInportFn>(name("Inport").c_str()),
               lib.Get<KelIoOutportFn>(name("Outport").c_str()),
               lib.Get<KelIoTestPulseFn>(name("TestPulse").c_str()),
               lib.Get<KelIoReceiveDataFn>(name("ReceiveData").c_str()),
               lib.Get<KelIoSetPortFn>(name("SetPort").c_str()),
               lib.Get<KelIoUseRegistersFn>("KelIoUseRegisters")};
}

class ExportsTest : public ::testing::Test {
 protected:
  // Each loaded library is told to let go of sim before the fixture's members are destroyed. sim
  // is declared last and so dies first, while the libraries are still open and would otherwise
  // hold a pointer to it.
  void TearDown() override {
    if (nt.loaded()) Bind(nt, "NT").useRegisters(nullptr);
    if (k98.loaded()) Bind(k98, "98").useRegisters(nullptr);
  }
  void SetUpSim(const Bound& b, uint32_t dataPort = 888, uint32_t statusPort = 889) {
    // The back-end has to be chosen first, because setPort opens whichever one is in force at that
    // moment.
    b.useRegisters(&sim);
    // The closing 0 is the pulse limit, so a test that needs to measure a pulse calls setPort
    // itself with a larger one.
    b.setPort(dataPort, statusPort, kTxTimeOut, kTx0, kTxP, kTx1, kRxTimeOut, 0);
  }
  Library nt{KELIO_NT_PATH};
  Library k98{KELIO_98_PATH};
  SimulatedController sim;
};

TEST_F(ExportsTest, EachBuildHasItsOwnNamesAndNoneOfTheOther) {
  ASSERT_TRUE(nt.loaded()) << dlerror();
  ASSERT_TRUE(k98.loaded()) << dlerror();
  for (const char* name : {"IoErrNoNT", "CheckPulseNT", "InportNT", "OutportNT", "TestPulseNT",
                           "ReceiveDataNT", "SendDataNT", "ClosePort", "SetPortNT"}) {
    EXPECT_NE(nt.Raw(name), nullptr) << name;
    EXPECT_EQ(k98.Raw(name), nullptr) << name;
  }
  for (const char* name : {"IoErrNo98", "CheckPulse98", "Inport98", "Outport98", "TestPulse98",
                           "ReceiveData98", "SendData98", "SetPort98"}) {
    EXPECT_NE(k98.Raw(name), nullptr) << name;
    EXPECT_EQ(nt.Raw(name), nullptr) << name;
  }
  // Nothing of the protocol's C++ inside leaks out of either library.
  EXPECT_EQ(nt.Raw("_ZN7velbric6portio13PulseProtocol8SendDataEh"), nullptr);
  // The string is the mangled form of PulseProtocol::SendData(unsigned char). It has to follow any
  // change of that name or signature, or the lookup gives null whatever the library exports.
  EXPECT_EQ(k98.Raw("_ZN7velbric6portio13PulseProtocol8SendDataEh"), nullptr);
}

TEST_F(ExportsTest, BytesCrossThroughBothBuilds) {
  ASSERT_TRUE(nt.loaded() && k98.loaded());
  // With the command side off, the values sent are plain data and the only replies are those given
  // to Offer.
  sim.commandsEnabled = false;
  {
    const Bound b = Bind(nt, "NT");
    auto sendNT = nt.Get<KelIoSendDataNTFn>("SendDataNT");
    SetUpSim(b);
    EXPECT_EQ(b.ioErrNo(), 0);
    EXPECT_EQ(sendNT(0x1A5), 0);  // only the low byte of the slot counts
    EXPECT_EQ(sim.received.back(), 0xA5);
    sim.Offer(0x3C);
    EXPECT_EQ(b.receiveData(), 0x3C);
    EXPECT_EQ(b.ioErrNo(), 0);
  }
  {
    const Bound b = Bind(k98, "98");
    auto send98 = k98.Get<KelIoSendData98Fn>("SendData98");
    SetUpSim(b, 0x10000 + 888, 0xFFFF0000u + 889);  // only the low 16 bits count
    EXPECT_EQ(sim.openedDataPort, 888);
    EXPECT_EQ(sim.openedStatusPort, 889);
    // 0x7F81 is cut to its low byte 0x81. Success is read from ioErrNo, as this build's send is
    // not checked by a return value.
    send98(0x7F00 + 0x81);
    EXPECT_EQ(b.ioErrNo(), 0);
    EXPECT_EQ(sim.received.back(), 0x81);
    sim.Offer(0xC3);
    EXPECT_EQ(b.receiveData(), 0xC3);
    EXPECT_EQ(b.inport() & kAckMask, kAckMask);
    b.outport(0x100);  // low byte 0x00: a request, which the controller answers with ACK low
    EXPECT_EQ(sim.dataRegister(), 0x00);
    EXPECT_EQ(b.inport() & kAckMask, 0);
    EXPECT_EQ(b.ioErrNo(), 0);
  }
}

// The return value 1 covers both kIoNotIdle and kIoTimeOut, so a host has to ask ioErrNo which of
// them happened.
TEST_F(ExportsTest, FailedSendOfTheNtBuildReturnsOneForEitherError) {
  const Bound b = Bind(nt, "NT");
  auto sendNT = nt.Get<KelIoSendDataNTFn>("SendDataNT");
  SetUpSim(b);
  sim.faults.ackStuckLow = true;
  EXPECT_EQ(sendNT(0), 1);
  EXPECT_EQ(b.ioErrNo(), kIoNotIdle);
  // The stuck line must be released before the next case: a send that finds ACK low stops at once
  // with kIoNotIdle and would never reach the wait that times out.
  sim.faults.ackStuckLow = false;
  sim.faults.silent = true;
  EXPECT_EQ(sendNT(0), 1);
  EXPECT_EQ(b.ioErrNo(), kIoTimeOut);
  EXPECT_EQ(sim.dataRegister(), 0xFF);  // idle again after the error
  // The 9x build reports through its error number.
  const Bound b98 = Bind(k98, "98");
  SetUpSim(b98);
  // The silent fault is still set from the NT half, so this send times out too.
  k98.Get<KelIoSendData98Fn>("SendData98")(5);
  EXPECT_EQ(b98.ioErrNo(), kIoTimeOut);
  // SetPort clears an earlier error.
  SetUpSim(b98);
  EXPECT_EQ(b98.ioErrNo(), 0);
}

TEST_F(ExportsTest, DriverNotActiveIsKeptAndASendReportsFailure) {
  const Bound b = Bind(nt, "NT");
  auto sendNT = nt.Get<KelIoSendDataNTFn>("SendDataNT");
  // No test back-end and an address with no parport device: the driver is not active.
  b.useRegisters(nullptr);
  // The set-up itself records kIoNoDriver. The error number is read again after each call below to
  // show that none of them clears or replaces it.
  b.setPort(1234, 1235, kTxTimeOut, kTx0, kTxP, kTx1, kRxTimeOut, 0);
  EXPECT_EQ(b.ioErrNo(), kIoNoDriver);
  b.outport(255);
  EXPECT_EQ(b.ioErrNo(), kIoNoDriver);
  EXPECT_EQ(b.inport(), 0);
  EXPECT_EQ(b.ioErrNo(), kIoNoDriver);
  b.testPulse();
  EXPECT_EQ(b.ioErrNo(), kIoNoDriver);
  for (uint32_t value : {0u, 1u, 0xFFu}) {
    EXPECT_EQ(sendNT(value), 1) << value;
    EXPECT_EQ(b.ioErrNo(), kIoNoDriver);
  }
  EXPECT_EQ(b.receiveData(), 0);
  EXPECT_EQ(b.ioErrNo(), kIoNoDriver);
  EXPECT_EQ(b.checkPulse(), 0);
  EXPECT_EQ(b.ioErrNo(), kIoNoDriver);

  // A refused test back-end behaves the same.
  sim.faults.refuseOpen = true;
  SetUpSim(b);
  EXPECT_EQ(b.ioErrNo(), kIoNoDriver);
  EXPECT_EQ(sendNT(3), 1);
  // An empty trace shows that the failed send did not touch the registers at all.
  EXPECT_TRUE(sim.trace.empty());

  // The 9x build refuses anything but an LPT base.
  const Bound b98 = Bind(k98, "98");
  b98.useRegisters(nullptr);
  // 1234 is none of the accepted bases 888, 632 and 956.
  b98.setPort(1234, 1235, kTxTimeOut, kTx0, kTxP, kTx1, kRxTimeOut, 0);
  EXPECT_EQ(b98.ioErrNo(), kIoNoDriver);
  k98.Get<KelIoSendData98Fn>("SendData98")(1);
  EXPECT_EQ(b98.ioErrNo(), kIoNoDriver);
}

TEST_F(ExportsTest, SecondSetUpClosesTheFirstAccessAndClosePortIsHarmless) {
  const Bound b = Bind(nt, "NT");
  auto closePort = nt.Get<KelIoClosePortFn>("ClosePort");
  b.useRegisters(&sim);
  b.setPort(1234, 1235, 1, 1, 1, 1, 1, 0);  // sim accepts any address
  sim.faults.silent = true;
  // Provokes a time-out on purpose, so that there is an error number for ClosePort to preserve.
  nt.Get<KelIoSendDataNTFn>("SendDataNT")(1);
  ASSERT_EQ(b.ioErrNo(), kIoTimeOut);
  closePort();
  closePort();
  EXPECT_EQ(b.ioErrNo(), kIoTimeOut);  // closing leaves the error number alone
  EXPECT_EQ(sim.opens, 1);
  // Two calls of ClosePort but one close: the second finds nothing open.
  EXPECT_EQ(sim.closes, 1);
  EXPECT_FALSE(sim.IsOpen());

  SetUpSim(b);
  SetUpSim(b);
  // The counters run on from the first half: one earlier open plus two set-ups makes 3, and one
  // earlier close plus the one forced by the second set-up makes 2.
  EXPECT_EQ(sim.opens, 3);
  EXPECT_EQ(sim.closes, 2);  // the second set-up closed the first
  EXPECT_TRUE(sim.IsOpen());
  closePort();
  EXPECT_FALSE(sim.IsOpen());
  // After ClosePort the port is not accessible until the next set-up.
  EXPECT_EQ(b.receiveData(), 0);
  EXPECT_EQ(b.ioErrNo(), kIoNoDriver);
}

TEST_F(ExportsTest, CalibrationThroughTheExports) {
  for (const char* suffix : {"NT", "98"}) {
    SCOPED_TRACE(suffix);
    const Bound b = Bind(std::string(suffix) == "NT" ? nt : k98, suffix);
    sim.faults.squareHigh = 12;
    sim.faults.squareLow = 4;
    b.useRegisters(&sim);
    b.setPort(888, 889, kTxTimeOut, kTx0, kTxP, kTx1, kRxTimeOut, 100);
    // Of the 12 high reads the first only ends the wait for the high phase, so 11 are counted. The
    // limit of 100 leaves ample room for that.
    EXPECT_EQ(b.checkPulse(), 11);
    EXPECT_EQ(b.ioErrNo(), 0);
    // Without the square wave a silent controller leaves ACK high, so the wait for the low phase
    // runs out.
    sim.faults.squareHigh = 0;
    sim.faults.silent = true;
    b.setPort(888, 889, kTxTimeOut, kTx0, kTxP, kTx1, kRxTimeOut, 0);  // the hosts' PulseLimit
    EXPECT_EQ(b.checkPulse(), 0);
    EXPECT_EQ(b.ioErrNo(), kIoTimeOut);
    // sim is shared by both passes, and this is the one fault the top of the loop does not set
    // again for the 98 build.
    sim.faults.silent = false;
  }
}

}  // namespace
}  // namespace velbric::portio

// Bit-level tests of the pulse-width protocol against the register-level simulated controller.
#include <gtest/gtest.h>

#include <vector>

#include "velbric/portio/pulse_protocol.h"
#include "velbric/portio/sim_controller.h"

namespace velbric::portio {
namespace {

constexpr int32_t kTx0 = 6, kTxP = 3, kTx1 = 2;

PortSettings TestSettings() {
  PortSettings s;
  s.dataPort = 888;
  s.statusPort = 889;
  s.txTimeOut = 50;
  s.tx0 = kTx0;
  s.txP = kTxP;
  s.tx1 = kTx1;
  s.rxTimeOut = 100;
  s.pulseLimit = 100;
  return s;
}

class ProtocolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sim.Open(888, 889));
    io.SetRegisters(&sim);
    io.SetSettings(TestSettings());
  }
  void Settings(void (*edit)(PortSettings&)) {
    PortSettings s = TestSettings();
    edit(s);
    io.SetSettings(s);
  }
  SimulatedController sim;
  PulseProtocol io;
};

// The busy-loop turns of each low phase a send drives: the request, ten pulses, the end.
std::vector<int64_t> ExpectedLowPhases(uint8_t value) {
  std::vector<int64_t> v{0, kTx0 + 1, kTx1 + 1};
  for (int bit = 0; bit < 8; ++bit) v.push_back(((value >> bit) & 1) ? kTx1 + 1 : kTx0 + 1);
  v.push_back(0);
  return v;
}

TEST_F(ProtocolTest, SendDrivesTheHandshakeAndTenPulsesLeastSignificantBitFirst) {
  sim.commandsEnabled = false;
  const struct {
    uint8_t value;
    std::vector<bool> longPulses;  // the eight data pulses, long = 0 bit
  } cases[] = {
      {0x00, {true, true, true, true, true, true, true, true}},
      {0xFF, {false, false, false, false, false, false, false, false}},
      {0x01, {false, true, true, true, true, true, true, true}},
      {0x80, {true, true, true, true, true, true, true, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.value));
    sim.ClearTrace();
    io.SendData(c.value);
    EXPECT_EQ(io.ioErrNo(), 0);
    std::vector<int64_t> expected{0, kTx0 + 1, kTx1 + 1};
    for (bool isLong : c.longPulses) expected.push_back(isLong ? kTx0 + 1 : kTx1 + 1);
    expected.push_back(0);
    EXPECT_EQ(sim.LowPhaseTurns(), expected);
    EXPECT_EQ(sim.LowPhaseTurns(), ExpectedLowPhases(c.value));
    // A high gap of Tx_P turns goes before each of the ten pulses, none before the handshakes.
    std::vector<int64_t> gaps{0};
    for (int k = 0; k < 10; ++k) gaps.push_back(kTxP + 1);
    gaps.push_back(0);
    EXPECT_EQ(sim.GapTurnsBeforeLow(), gaps);
    std::vector<uint8_t> writes;
    for (int k = 0; k < 12; ++k) {
      writes.push_back(0x00);
      writes.push_back(0xFF);
    }
    EXPECT_EQ(sim.DataWrites(), writes);
    EXPECT_EQ(sim.dataRegister(), 0xFF);
    EXPECT_EQ(sim.received.back(), c.value);
  }
}

TEST_F(ProtocolTest, EveryByteValueCrossesBothWays) {
  sim.commandsEnabled = false;
  sim.tracing = false;
  for (int v = 0; v < 256; ++v) {
    io.SendData(static_cast<uint8_t>(v));
    ASSERT_EQ(io.ioErrNo(), 0) << v;
    ASSERT_EQ(sim.received.back(), v);
    sim.Offer(static_cast<uint8_t>(v));
    ASSERT_EQ(io.ReceiveData(), v);
    ASSERT_EQ(io.ioErrNo(), 0) << v;
  }
  EXPECT_EQ(sim.sent.size(), 256u);
  EXPECT_FALSE(sim.claimed());
}

TEST_F(ProtocolTest, ReceiveDecodesAgainstTheMeanOfTheCalibrationPair) {
  sim.commandsEnabled = false;
  const struct {
    std::array<int, 10> widths;
    uint8_t expected;
  } cases[] = {
      // threshold 25: 24 is a 1, 25 and 26 are 0s
      {{40, 10, 24, 25, 26, 24, 25, 26, 0, 100}, 0x49},
      // threshold (10 + 11) / 2 = 10: 10 is a 0, 9 a 1
      {{10, 11, 10, 9, 10, 9, 10, 9, 10, 9}, 0xAA},
      // a slower sender decodes the same by its own pair
      {{90, 30, 30, 90, 30, 90, 30, 90, 30, 90}, 0x55},
  };
  for (const auto& c : cases) {
    sim.SetNextWidths(c.widths);
    sim.Offer(0);
    sim.ClearTrace();
    EXPECT_EQ(io.ReceiveData(), c.expected);
    EXPECT_EQ(io.ioErrNo(), 0);
    for (int k = 0; k < 10; ++k) EXPECT_EQ(io.pulseSlots()[k], c.widths[k]) << k;
    // PC: data low (ready), data high, then after the pulses data low, data high.
    EXPECT_EQ(sim.DataWrites(), (std::vector<uint8_t>{0x00, 0xFF, 0x00, 0xFF}));
  }
}

TEST_F(ProtocolTest, WaitsRunOutAfterExactlyTheConfiguredPolls) {
  sim.faults.silent = true;
  for (int32_t limit : {0, 1, 5, 17}) {
    SCOPED_TRACE(limit);
    io.SetSettings([&] {
      PortSettings s = TestSettings();
      s.txTimeOut = limit;
      s.rxTimeOut = limit;
      return s;
    }());
    sim.ClearTrace();
    io.SendData(0x42);
    EXPECT_EQ(io.ioErrNo(), kIoTimeOut);
    // One read finds the line idle, then limit + 1 reads wait for the answer that never comes.
    EXPECT_EQ(sim.StatusReads(), 1 + limit + 1);
    // The request is withdrawn: the data lines go back to the idle level.
    EXPECT_EQ(sim.DataWrites(), (std::vector<uint8_t>{0x00, 0xFF}));
    EXPECT_EQ(sim.dataRegister(), 0xFF);

    sim.ClearTrace();
    EXPECT_EQ(io.ReceiveData(), 0);
    EXPECT_EQ(io.ioErrNo(), kIoTimeOut);
    EXPECT_EQ(sim.StatusReads(), limit + 1);
    EXPECT_TRUE(sim.DataWrites().empty());
  }
  EXPECT_FALSE(sim.claimed());
}

TEST_F(ProtocolTest, ReceiveTimeOutAfterTheReadyRequestRestoresIdle) {
  sim.faults.ackStuckLow = true;  // offers, but never answers the PC's request
  sim.ClearTrace();
  EXPECT_EQ(io.ReceiveData(), 0);
  EXPECT_EQ(io.ioErrNo(), kIoTimeOut);
  EXPECT_EQ(sim.DataWrites(), (std::vector<uint8_t>{0x00, 0xFF}));
  EXPECT_EQ(sim.StatusReads(), 1 + 100 + 1);
}

TEST_F(ProtocolTest, ReceiveTimeOutInsideAPulse) {
  sim.commandsEnabled = false;
  sim.SetNextWidths({40, 10, 500, 10, 10, 10, 10, 10, 10, 10});
  sim.Offer(0);
  EXPECT_EQ(io.ReceiveData(), 0);
  EXPECT_EQ(io.ioErrNo(), kIoTimeOut);
  EXPECT_EQ(sim.dataRegister(), 0xFF);
}

TEST_F(ProtocolTest, SendOnABusyLineReportsNotIdleAndWritesNothing) {
  sim.faults.ackStuckLow = true;
  sim.ClearTrace();
  io.SendData(0x12);
  EXPECT_EQ(io.ioErrNo(), kIoNotIdle);
  EXPECT_EQ(sim.StatusReads(), 1);
  EXPECT_TRUE(sim.DataWrites().empty());
  EXPECT_FALSE(sim.claimed());
}

TEST_F(ProtocolTest, NegativeLimitMakesNoReadAndRunsOut) {
  sim.faults.silent = true;
  Settings([](PortSettings& s) { s.rxTimeOut = -1; });
  sim.ClearTrace();
  EXPECT_EQ(io.ReceiveData(), 0);
  EXPECT_EQ(io.ioErrNo(), kIoTimeOut);
  EXPECT_EQ(sim.StatusReads(), 0);
}

TEST_F(ProtocolTest, CalibrationOnASteadyHighLineRunsOut) {
  sim.faults.silent = true;  // ACK stays high
  Settings([](PortSettings& s) { s.pulseLimit = 9; });
  sim.ClearTrace();
  EXPECT_EQ(io.CheckPulse(), 0);
  EXPECT_EQ(io.ioErrNo(), kIoTimeOut);
  // One read finds the line high, then PulseLimit + 1 never see it low.
  EXPECT_EQ(sim.StatusReads(), 9 + 2);
  EXPECT_TRUE(sim.DataWrites().empty());
}

TEST_F(ProtocolTest, CalibrationMeasuresOneWholeHighPhase) {
  sim.faults.squareHigh = 7;
  sim.faults.squareLow = 3;
  // The first read of a high phase ends the wait for high; the six after it are counted.
  EXPECT_EQ(io.CheckPulse(), 6);
  EXPECT_EQ(io.ioErrNo(), 0);
}

TEST_F(ProtocolTest, CalibrationOnASteadyLowLineRunsOut) {
  sim.faults.ackStuckLow = true;
  Settings([](PortSettings& s) { s.pulseLimit = 4; });
  sim.ClearTrace();
  EXPECT_EQ(io.CheckPulse(), 0);
  EXPECT_EQ(io.ioErrNo(), kIoTimeOut);
  EXPECT_EQ(sim.StatusReads(), 5);
}

TEST_F(ProtocolTest, InportAndOutportKeepTheLastErrorNumber) {
  sim.faults.silent = true;
  io.SendData(1);
  ASSERT_EQ(io.ioErrNo(), kIoTimeOut);
  const uint8_t status = io.Inport();
  EXPECT_EQ(status & kAckMask, kAckMask);
  EXPECT_EQ(status, io.statusByte());  // kept whole, not masked
  EXPECT_NE(status, kAckMask);
  io.Outport(0x5A);
  EXPECT_EQ(sim.dataRegister(), 0x5A);
  EXPECT_EQ(io.ioErrNo(), kIoTimeOut);
  io.SetSettings(TestSettings());
  EXPECT_EQ(io.ioErrNo(), 0);
}

TEST_F(ProtocolTest, TestPulseSendsALongAndAShortPulse) {
  io.SetIoErrNo(kIoNotIdle);
  sim.ClearTrace();
  io.TestPulse();
  EXPECT_EQ(sim.LowPhaseTurns(), (std::vector<int64_t>{kTx0 + 1, kTx1 + 1}));
  EXPECT_EQ(sim.GapTurnsBeforeLow(), (std::vector<int64_t>{0, kTxP + 1}));
  EXPECT_EQ(io.ioErrNo(), kIoNotIdle);
  EXPECT_EQ(sim.StatusReads(), 0);
}

TEST_F(ProtocolTest, BusyLoopOfZeroMakesOneTurnAndNegativeNone) {
  sim.commandsEnabled = false;
  Settings([](PortSettings& s) {
    s.tx0 = 0;
    s.tx1 = -5;
    s.txP = 0;
  });
  sim.ClearTrace();
  io.TestPulse();
  EXPECT_EQ(sim.LowPhaseTurns(), (std::vector<int64_t>{1, 0}));
}

TEST(ProtocolWithoutPort, EveryRoutineReportsTheDriverAndTouchesNothing) {
  SimulatedController sim;  // never opened
  PulseProtocol io(&sim);
  io.SetSettings(TestSettings());
  io.SendData(7);
  EXPECT_EQ(io.ioErrNo(), kIoNoDriver);
  io.SetSettings(TestSettings());
  EXPECT_EQ(io.ReceiveData(), 0);
  EXPECT_EQ(io.ioErrNo(), kIoNoDriver);
  io.SetSettings(TestSettings());
  EXPECT_EQ(io.CheckPulse(), 0);
  EXPECT_EQ(io.ioErrNo(), kIoNoDriver);
  EXPECT_EQ(io.Inport(), 0);
  io.Outport(0);
  io.TestPulse();
  EXPECT_TRUE(sim.trace.empty());

  PulseProtocol none;
  none.SendData(1);
  EXPECT_EQ(none.ioErrNo(), kIoNoDriver);
}

}  // namespace
}  // namespace velbric::portio

// The simulated controller's command side, driven through the real protocol.
#include <gtest/gtest.h>

#include <vector>

#include "velbric/portio/pulse_protocol.h"
#include "velbric/portio/sim_controller.h"

namespace velbric::portio {
namespace {

class SimControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The protocol does not open the port itself; with an unopened sim every transfer would end in
    // kIoNoDriver.
    ASSERT_TRUE(sim.Open(888, 889));
    sim.tracing = false;
    PortSettings s;
    s.dataPort = 888;
    s.statusPort = 889;
    s.txTimeOut = 40;
    s.tx0 = 6;
    s.txP = 2;
    s.tx1 = 2;
    s.rxTimeOut = 80;
    io.SetRegisters(&sim);
    io.SetSettings(s);
  }
  // A failed ASSERT leaves only this helper, not the calling test, so the remaining bytes are
  // skipped but the test goes on.
  void Send(std::initializer_list<int> bytes) {
    for (int b : bytes) {
      io.SendData(static_cast<uint8_t>(b));
      ASSERT_EQ(io.ioErrNo(), 0) << b;
    }
  }
  // Uses EXPECT because ASSERT needs a void function. A receive that times out yields 0, so the
  // result still has n entries.
  std::vector<uint8_t> Receive(int n) {
    std::vector<uint8_t> out;
    for (int i = 0; i < n; ++i) {
      out.push_back(io.ReceiveData());
      EXPECT_EQ(io.ioErrNo(), 0) << i;
    }
    return out;
  }
  SimulatedController sim;
  PulseProtocol io;
};

TEST_F(SimControllerTest, InformationRecordHasSixBytesAndNoAcknowledgement) {
  sim.info = {1, 3, 10, 16, 120, 6};
  Send({240});
  // No 85 follows the record, unlike the read replies below.
  EXPECT_EQ(Receive(6), (std::vector<uint8_t>{1, 3, 10, 16, 120, 6}));
  EXPECT_EQ(sim.pendingBytes(), 0u);
}

TEST_F(SimControllerTest, DownloadStoresTheCodeAndReadsItBackWithOneMoreByte) {
  // After 241 comes the size, low byte first (5 + 0 * 256 = 5), then the five code bytes and one
  // further 0.
  Send({250, 241, 5, 0, 10, 20, 30, 40, 50, 0});
  EXPECT_EQ(Receive(6), (std::vector<uint8_t>{10, 20, 30, 40, 50, 85}));
  Send({251});
  EXPECT_EQ(sim.downloadedSize, 5u);
  EXPECT_TRUE(sim.running);
  EXPECT_EQ(sim.stops, 1);
  EXPECT_EQ(sim.runs, 1);
}

TEST_F(SimControllerTest, CorruptedReadBack) {
  sim.faults.corruptReadBackAt = 1;
  Send({241, 2, 0, 0x0F, 0x33, 0});
  // The index counts from zero: 0x0F returns intact, 0x33 comes back with its bits inverted as
  // 0xCC, and the 85 still follows.
  EXPECT_EQ(Receive(3), (std::vector<uint8_t>{0x0F, 0xCC, 85}));
}

TEST_F(SimControllerTest, RamAccessByFamily) {
  // Family 1: one address byte, 245/246.
  sim.ram[44] = 0x77;
  Send({245, 44});
  EXPECT_EQ(Receive(2), (std::vector<uint8_t>{0x77, 85}));
  // A write is answered by the stored byte alone, without the 85 that ends a read.
  Send({246, 45, 9});
  EXPECT_EQ(Receive(1), (std::vector<uint8_t>{9}));
  EXPECT_EQ(sim.ram[45], 9);
  // Family 2: two address bytes, 247/248.
  sim.SetFamily(2);
  sim.ram[300] = 0x12;
  // The low address byte goes first: 44 + 1 * 256 = 300.
  Send({247, 44, 1});
  EXPECT_EQ(Receive(2), (std::vector<uint8_t>{0x12, 85}));
  Send({248, 45, 1, 0xAB});
  EXPECT_EQ(Receive(1), (std::vector<uint8_t>{0xAB}));
  EXPECT_EQ(sim.ram[301], 0xAB);
}

TEST_F(SimControllerTest, ProgramByteZeroEepromAndOutputs) {
  sim.program[0x0102] = 0x5C;
  Send({242, 2, 1});
  EXPECT_EQ(Receive(2), (std::vector<uint8_t>{0x5C, 85}));
  Send({244, 4, 0, 99});
  EXPECT_EQ(Receive(1), (std::vector<uint8_t>{99}));
  EXPECT_EQ(sim.eeprom[4], 99);
  // The value precedes the output number here, so output 3 becomes 1.
  Send({254, 1, 3});
  EXPECT_EQ(sim.outputs[3], 1);
}

TEST_F(SimControllerTest, FaultsOfTheReplies) {
  sim.faults.ackByte = 0x21;
  sim.faults.wrongWriteConfirm = true;
  Send({245, 1});
  // The untouched RAM cell reads 0, and ackByte takes the place of the usual 85.
  EXPECT_EQ(Receive(2), (std::vector<uint8_t>{0, 0x21}));
  Send({246, 1, 0x0F});
  EXPECT_EQ(Receive(1), (std::vector<uint8_t>{0xF0}));
}

TEST_F(SimControllerTest, GoesSilentAfterSomeBytes) {
  sim.faults.silentAfterBytes = 2;
  // Both bytes are still accepted; the record asked for by 240 then never arrives, and later sends
  // time out as well.
  Send({250, 240});
  io.ReceiveData();
  EXPECT_EQ(io.ioErrNo(), kIoTimeOut);
  io.SendData(251);
  EXPECT_EQ(io.ioErrNo(), kIoTimeOut);
}

}  // namespace
}  // namespace velbric::portio

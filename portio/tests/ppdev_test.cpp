// The hardware back-ends: address mapping everywhere, the real ppdev device only where one is.
#include <gtest/gtest.h>

#include <unistd.h>

#include "velbric/portio/pulse_protocol.h"
#include "velbric/portio/register_port.h"

namespace velbric::portio {
namespace {

TEST(PortMapping, LptBasesMapToTheParportDevices) {
  EXPECT_EQ(ParportDeviceFor(888), "/dev/parport0");
  EXPECT_EQ(ParportDeviceFor(632), "/dev/parport1");
  EXPECT_EQ(ParportDeviceFor(956), "/dev/parport2");
  for (uint16_t other : {0, 889, 0x3BD, 1234, 0xFFFF}) {
    EXPECT_EQ(ParportDeviceFor(other), "") << other;
    EXPECT_FALSE(IsLptBase(other)) << other;
  }
}

TEST(PpdevPort, UnknownAddressIsNotAccessible) {
  PpdevPort port;
  EXPECT_FALSE(port.Open(1234, 1235));
  EXPECT_FALSE(port.IsOpen());
  EXPECT_FALSE(port.Begin());
  PulseProtocol io(&port);
  io.SendData(1);
  EXPECT_EQ(io.ioErrNo(), kIoNoDriver);
}

TEST(IoPortPort, RefusesAnythingButAnLptBaseWithItsStatusRegister) {
  IoPortPort port;
  EXPECT_FALSE(port.Open(0x70, 0x71));    // not a printer port
  EXPECT_FALSE(port.Open(888, 0x70));     // status register elsewhere
  EXPECT_FALSE(port.Open(1234, 1235));
  EXPECT_FALSE(port.IsOpen());
}

TEST(PpdevPort, RealDeviceCanBeClaimedAndRead) {
  if (::access("/dev/parport0", F_OK) != 0) {
    GTEST_SKIP() << "no /dev/parport0 on this machine: the ppdev back-end is not tested here";
  }
  PpdevPort port;
  if (!port.Open(888, 889)) {
    GTEST_SKIP() << "/dev/parport0 exists but cannot be opened and claimed by this user";
  }
  EXPECT_EQ(port.device(), "/dev/parport0");
  ASSERT_TRUE(port.Begin());
  port.WriteData(0xFF);
  (void)port.ReadStatus();
  port.End();
  // A transfer without a controller on the other end must end by its poll limit.
  PulseProtocol io(&port);
  PortSettings s;
  s.dataPort = 888;
  s.statusPort = 889;
  s.txTimeOut = s.rxTimeOut = s.pulseLimit = 1000;
  s.tx0 = 60;
  s.txP = 30;
  s.tx1 = 15;
  io.SetSettings(s);
  (void)io.ReceiveData();
  EXPECT_NE(io.ioErrNo(), kIoNoDriver);
  port.Close();
  EXPECT_FALSE(port.IsOpen());
}

}  // namespace
}  // namespace velbric::portio

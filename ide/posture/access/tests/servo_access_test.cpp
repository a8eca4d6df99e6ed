// The servo access strategies against the simulated controller, through the real serial
// code on a pseudo-terminal: the exact bytes on the wire and the failures.
#include "velbric/posture/servo_access.h"

#include <gtest/gtest.h>

#include "link_fixture.h"

namespace velbric::posture {
namespace {

using link::test::Ctl;
using link::test::E;
using link::test::Join;
using link::test::Pc;

class ServoAccessTest : public link::test::LinkFixture {
 protected:
  void Open(int conType, vc::Fault fault = vc::Fault::None, int at = 0) {
    vc::ControllerOptions o;
    o.ConType = conType;
    o.FaultKind = fault;
    o.FaultAt = at;
    Start(o, 300);
    io->OpenComm();
    ASSERT_EQ(io->LinkErrNo, 0);
  }
};

TEST_F(ServoAccessTest, RawKnobWriteIsConfirmedTwice) {
  Open(1);
  RawServoAccess raw(*io);
  EXPECT_TRUE(raw.WritePosition(2, 120));
  EXPECT_EQ(Transcript(), Join({E({246, 112, 120}), Pc({0}), Ctl({120}), E({246, 43, 0}), Pc({0}), Ctl({0})})
                              .toStdString());
  EXPECT_EQ(sim->Ram(112), 120);
  EXPECT_EQ(sim->Ram(118), 120);  // the servo took its target
}

TEST_F(ServoAccessTest, RawWrongConfirmationIsAVerifyError) {
  Open(1, vc::Fault::WrongEcho, 3);  // the reply to the request after 246, 112, 120
  RawServoAccess raw(*io);
  EXPECT_FALSE(raw.WritePosition(2, 120));
  EXPECT_EQ(io->LinkErrNo, link::errVerify);
  EXPECT_EQ(Transcript(), Join({E({246, 112, 120}), Pc({0}), Ctl({0x87})}).toStdString());
}

TEST_F(ServoAccessTest, RawOpeningReadsAndPowerMask) {
  Open(1);
  sim->SetRam(116, 90);
  sim->SetRam(41, 0b101);
  RawServoAccess raw(*io);
  EXPECT_TRUE(raw.Stop());
  EXPECT_EQ(raw.ReadPosition(0), std::optional<uint8_t>(90));
  EXPECT_TRUE(raw.SetOpeningSpeed(0));
  EXPECT_EQ(raw.ReadPowerMask(), std::optional<uint8_t>(5));
  EXPECT_EQ(Transcript(), Join({E({250}), E({245, 116}), Pc({0}), Ctl({90}), E({246, 88, 30}), Pc({0}), Ctl({30}),
                                E({245, 41}), Pc({0}), Ctl({5})})
                              .toStdString());
  sim->ClearTranscript();
  bool read = false;
  EXPECT_TRUE(raw.SetPower(1, true, read));
  EXPECT_TRUE(read);
  EXPECT_EQ(sim->Ram(41), 7);
  EXPECT_TRUE(raw.SetPower(0, false, read));
  EXPECT_EQ(sim->Ram(41), 6);
  EXPECT_EQ(Transcript(), Join({E({245, 41}), Pc({0}), Ctl({5}), E({246, 41, 7}), Pc({0}), Ctl({7}), E({245, 41}),
                                Pc({0}), Ctl({7}), E({246, 41, 6}), Pc({0}), Ctl({6})})
                              .toStdString());
}

TEST_F(ServoAccessTest, RawPowerClickWithSilentControllerReadsNoMask) {
  Open(1, vc::Fault::Silence, 0);
  RawServoAccess raw(*io);
  bool read = true;
  EXPECT_FALSE(raw.SetPower(3, true, read));
  EXPECT_FALSE(read);
  EXPECT_EQ(io->LinkErrNo, link::errTimeOut);
}

TEST_F(ServoAccessTest, QxA2KnobWriteDrainsTheConfirmation) {
  Open(6);
  QxA2ServoAccess a2(*io);
  EXPECT_TRUE(a2.WritePosition(5, 77));
  EXPECT_TRUE(a2.WritePosition(4, 60));  // the next write starts on a clean line
  EXPECT_EQ(Transcript(), Join({E({248, 101, 0, 77}), Pc({0}), Ctl({77}), E({248, 34, 1, 0}), E({248, 100, 0, 60}),
                                Pc({0}), Ctl({60}), E({248, 34, 1, 0})})
                              .toStdString());
  EXPECT_EQ(sim->Ram(101), 77);
}

// The lone 0 after the position write awaits no answer: a controller that stays silent, one
// that answers at once and one that answers late all see the update byte cleared, and the
// next write finds a clean line.
TEST_F(ServoAccessTest, QxA2KnobWriteAwaitsNoAnswerToItsLoneZero) {
  struct Case {
    const char* name;
    bool answers;
    vc::Fault fault;
  };
  for (const Case& c : {Case{"silent", false, vc::Fault::None}, Case{"answers", true, vc::Fault::None},
                        Case{"answers late", true, vc::Fault::LateAnswer}}) {
    SCOPED_TRACE(c.name);
    Open(6, c.fault, 4);  // the lone 0 of the first write
    comm->SetTimeOutInterval(2000);  // ample for the late answer; a silent controller is not waited for
    sim->SetWritesConfirmed(c.answers);
    QxA2ServoAccess a2(*io);
    EXPECT_TRUE(a2.WritePosition(5, 77));
    EXPECT_EQ(io->LinkErrNo, 0);
    EXPECT_TRUE(a2.WritePosition(4, 60));
    EXPECT_EQ(io->LinkErrNo, 0);
    const QString first = c.answers ? Join({Pc({0}), Ctl({77})}) : Pc({0});
    const QString second = c.answers ? Join({Pc({0}), Ctl({60})}) : Pc({0});
    EXPECT_EQ(Transcript(), Join({E({248, 101, 0, 77}), first, E({248, 34, 1, 0}), E({248, 100, 0, 60}), second,
                                  E({248, 34, 1, 0})})
                                .toStdString());
    EXPECT_EQ(sim->Ram(100), 60);
    TearDown();
  }
}

TEST_F(ServoAccessTest, QxA2PowerByTheMotorCommandReadBack) {
  Open(6);
  QxA2ServoAccess a2(*io);
  EXPECT_EQ(a2.SwitchPower(2, true), std::optional<bool>(true));
  EXPECT_EQ(sim->Ram(310), 4);
  EXPECT_EQ(a2.SwitchPower(2, false), std::optional<bool>(false));
  EXPECT_EQ(Transcript(), Join({E({231, 2}), E({247, 54, 1}), Pc({0}), Ctl({4}), E({232, 2}), E({247, 54, 1}), Pc({0}),
                                Ctl({0})})
                              .toStdString());
}

TEST_F(ServoAccessTest, DispatcherOnA32ServoController) {
  Open(3);
  sim->SetRam(768 + 9, 150);
  DispatcherServoAccess d(*io);
  EXPECT_EQ(d.ReadPosition(9), std::optional<uint8_t>(150));
  EXPECT_TRUE(d.WritePosition(9, 120));
  EXPECT_TRUE(d.SetPower(9, true));
  EXPECT_EQ(d.IsPowered(9), std::optional<bool>(true));
  EXPECT_EQ(sim->Ram(768 + 9), 120);
}

}  // namespace
}  // namespace velbric::posture

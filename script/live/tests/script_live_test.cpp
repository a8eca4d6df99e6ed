// The live run and the script program's link procedures against the simulated controller,
// through the real serial control on a pseudo-terminal.
#include <QCoreApplication>
#include <QTimer>
#include <thread>

#include "fake_port.h"
#include "link_fixture.h"
#include "velbric/script/script_runner.h"

using namespace velbric;
using namespace velbric::script;
using namespace velbric::link::test;

namespace {

// Stands in for the windows: it serves the step rows and records what the runner asks for, so that
// tests can compare the order of highlights, control changes and messages.
class Host : public RunHost {
 public:
  std::vector<std::string> rows;  // rows 1..n, the empty last row included
  std::vector<int> moves;
  std::vector<std::string> errors;
  std::vector<bool> controls;
  int posesShown = 0;
  // Called when a row is highlighted, before its text is read and carried out; tests use it to act
  // between two steps.
  std::function<void(int)> onMove;

  // One more than `rows` for the header, which is not stored; row 1 is therefore rows[0].
  int Rows() override { return static_cast<int>(rows.size()) + 1; }
  std::string StepText(int row) override { return row >= 1 && row < Rows() ? rows[row - 1] : std::string(); }
  void MoveCurrentStep(int row) override {
    moves.push_back(row);
    if (onMove) onMove(row);
  }
  void ShowPose(const Pose&, int) override { ++posesShown; }
  void SetRunControls(bool running) override { controls.push_back(running); }
  void ShowRunError(const std::string& text, const std::string& title) override {
    errors.push_back(text + "|" + title);
  }
};

Pose Centre() {
  Pose p;
  p.fill(100);
  return p;
}

class LiveRunTest : public LinkFixture {
 protected:
  // Leaves the port open, the runner without pauses and the transcript empty, so a test sees only
  // its own bytes. The simulated controller keeps ConType 4 for both types; DirectLine is what
  // switches it to servo packets. A short timeOutMs makes tests of a silent controller quick.
  void StartType(int conType, vc::ControllerOptions options = {}, int timeOutMs = 2000) {
    options.ConType = 4;
    options.DirectLine = conType == kDirectControl;
    Start(options, timeOutMs);
    link = std::make_unique<ScriptLink>(*io);
    link->SelectController(conType, 0);
    runner = std::make_unique<ScriptRunner>(*link, host);
    runner->Timings = {0, 0, 30};
    sim->WaitIdle();
    sim->ClearTranscript();
  }
  // The runner refers to the link, and the link's destructor still uses the fixture's io, so they
  // go in this order before the fixture does.
  void TearDown() override {
    runner.reset();
    link.reset();
    LinkFixture::TearDown();
  }
  Host host;
  std::unique_ptr<ScriptLink> link;
  std::unique_ptr<ScriptRunner> runner;
};

TEST_F(LiveRunTest, PtpAndSpeedStepsSendTheirBytes) {
  StartType(4);
  host.rows = {"PTP ALLON", " SPEED 3 ", "PTP ALLOFF", "'comment", "MOVE6 100, 100, 100, 100, 100, 100", ""};
  EXPECT_EQ(runner->RunScript(), ScriptRunner::Outcome::Finished);
  // 0xFA comes from the StopProgram that opens a type 4 run; 0xB1 is 177 and 0xB2 is 178. The
  // comment and the MOVE6 step send nothing, though all five rows are highlighted.
  EXPECT_EQ(Transcript(), Join({E({0xFA}), E({0xB1, 0x01}), E({0xB2, 0x03}), E({0xB1, 0x00})}).toStdString());
  EXPECT_EQ(host.moves, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(host.controls, (std::vector<bool>{true, false}));
  EXPECT_EQ(sim->MotionSpeed(), 3);
  EXPECT_EQ(sim->PtpState(), 0);
  EXPECT_FALSE(runner->Running());
}

TEST_F(LiveRunTest, APoseIsSentWholeAndPolledUntilTheMotionEnds) {
  StartType(4);
  Pose p = Centre();
  // The first and last positions differ from the rest, so a lost or shifted byte would show.
  p[0] = 90;
  p[23] = 190;
  host.rows = {BuildMove24Step(p), ""};
  EXPECT_EQ(runner->RunScript(), ScriptRunner::Outcome::Finished);
  QStringList pose;
  // 235, 0 and the count 24, each echoed; the positions follow in servo order.
  pose << E({0xEB, 0x00, 0x18});
  for (uint8_t v : p) pose << E({v});
  // After the pose comes the busy query: 0xB0 is 176, then the 0 without echo and the reply 0 that
  // ends the wait at the first poll.
  EXPECT_EQ(Transcript(), Join({E({0xFA}), Join(pose), E({0xB0}), Pc({0x00}), Ctl({0x00})}).toStdString());
  EXPECT_EQ(sim->LastPose(), QByteArray(reinterpret_cast<const char*>(p.data()), 24));
  EXPECT_EQ(sim->BusyPolls(), 1);
  EXPECT_EQ(host.posesShown, 1);
}

TEST_F(LiveRunTest, AMotionThatNeverEndsTimesOutAfterThePolls) {
  vc::ControllerOptions o;
  // The motion never ends, so each poll is answered as busy.
  o.MotionMs = -1;
  StartType(4, o);
  runner->Timings.BusyPolls = 4;
  host.rows = {BuildMove24Step(Centre()), ""};
  EXPECT_EQ(runner->RunScript(), ScriptRunner::Outcome::MotionTimeOut);
  EXPECT_EQ(sim->BusyPolls(), 4);
  EXPECT_EQ(host.errors, (std::vector<std::string>{"Timeout motor move !|Timeout Error"}));
  // The flag is for communication errors only; a motion time-out leaves it alone.
  EXPECT_FALSE(runner->RunCommError);
  // Halted: the controls stay disabled and a new run is refused until Stop.
  EXPECT_TRUE(runner->Running());
  EXPECT_EQ(runner->RunScript(), ScriptRunner::Outcome::Refused);
  // The refused run returned before touching the controls, so only the first run's entry is there.
  EXPECT_EQ(host.controls, (std::vector<bool>{true}));
  runner->StopScript();
  EXPECT_EQ(host.controls, (std::vector<bool>{true, false}));
  EXPECT_FALSE(runner->Running());
}

TEST_F(LiveRunTest, AMotionEndingOnTheLastPollGoesOn) {
  vc::ControllerOptions o;
  o.MotionMs = 150;
  StartType(4, o);
  // The first poll comes about 60 ms into a motion of 150 ms and finds it busy, so at least one
  // more is needed. The PTP state then shows that the run went on to the next step.
  runner->Timings = {0, 60, 30};
  host.rows = {BuildMove24Step(Centre()), "PTP ALLON", ""};
  EXPECT_EQ(runner->RunScript(), ScriptRunner::Outcome::Finished);
  EXPECT_GE(sim->BusyPolls(), 2);
  EXPECT_EQ(sim->PtpState(), 1);
}

TEST_F(LiveRunTest, StopDuringADelayEndsTheRunAtOnce) {
  StartType(4);
  host.rows = {"DELAY 100000", "GOTO 1", ""};
  // Fires inside the nested event loop of the pause. If Stop did not end that loop, the test would
  // wait the full 100 s of the DELAY.
  QTimer::singleShot(50, [&] { runner->StopScript(); });
  EXPECT_EQ(runner->RunScript(), ScriptRunner::Outcome::Stopped);
  EXPECT_EQ(host.moves, (std::vector<int>{1}));
  EXPECT_EQ(host.controls, (std::vector<bool>{true, false}));
  EXPECT_FALSE(runner->Running());
}

TEST_F(LiveRunTest, StopDuringTheMotionWaitEndsTheRunBeforeTheNextStep) {
  vc::ControllerOptions o;
  o.MotionMs = -1;
  StartType(4, o);
  // Thirty polls at 20 ms take at least 600 ms, so the Stop at 80 ms comes long before a time-out.
  runner->Timings = {0, 20, 30};
  host.rows = {BuildMove24Step(Centre()), "PTP ALLON", ""};
  QTimer::singleShot(80, [&] { runner->StopScript(); });
  EXPECT_EQ(runner->RunScript(), ScriptRunner::Outcome::Stopped);
  EXPECT_LT(sim->BusyPolls(), 30);
  // Still -1: the PTP step after the pose was never sent.
  EXPECT_EQ(sim->PtpState(), -1);
}

TEST_F(LiveRunTest, JumpsLoopAndEnd) {
  StartType(4);
  int laps = 0;
  host.rows = {"SPEED 1", "GOTO 0", ""};
  host.onMove = [&](int row) {
    // Stops on the third visit to row 1. That step is still carried out, and the pause after it
    // ends the run, so row 2 is highlighted only twice. GOTO 0 goes to row 1.
    if (row == 1 && ++laps == 3) runner->StopScript();
  };
  EXPECT_EQ(runner->RunScript(), ScriptRunner::Outcome::Stopped);
  EXPECT_EQ(host.moves, (std::vector<int>{1, 2, 1, 2, 1}));

  Host other;
  // With two steps Rows() is 4, and row 5 lies beyond the end: the run finishes without reaching
  // SPEED 2.
  other.rows = {"GOTO 5", "SPEED 2", ""};
  ScriptRunner r(*link, other);
  r.Timings = {0, 0, 30};
  EXPECT_EQ(r.RunScript(), ScriptRunner::Outcome::Finished);
  EXPECT_EQ(other.moves, (std::vector<int>{1}));
}

TEST_F(LiveRunTest, ARunErrorHaltsTheRunAndKeepsTheSteps) {
  vc::ControllerOptions o;
  o.FaultKind = vc::Fault::Silence;
  o.FaultAt = 3;  // the speed value of the second step
  // The controller falls silent, so a time-out of 150 ms instead of 2000 keeps the failure short.
  StartType(4, o, 150);
  host.rows = {"PTP ALLON", "SPEED 3", "PTP ALLOFF", ""};
  EXPECT_EQ(runner->RunScript(), ScriptRunner::Outcome::CommError);
  EXPECT_EQ(host.errors, (std::vector<std::string>{"Communication Error !|Error"}));
  EXPECT_TRUE(runner->RunCommError);
  // Halted, not ended: only StopScript would clear this. The third step was not reached and the
  // list still has its three steps and the empty row.
  EXPECT_TRUE(runner->Running());
  EXPECT_EQ(host.moves, (std::vector<int>{1, 2}));
  EXPECT_EQ(host.rows.size(), 4u);
}

TEST_F(LiveRunTest, TheRunOpensAClosedPortAndNeverEntersItself) {
  StartType(4);
  io->CloseComm();
  ASSERT_FALSE(comm->PortOpen());
  host.rows = {"SPEED 4", "SPEED 5", ""};
  ScriptRunner::Outcome inner = ScriptRunner::Outcome::Finished;
  host.onMove = [&](int row) {
    // Calls RunScript from within the run; it must refuse, and the outer run must still send its
    // second speed.
    if (row == 2) inner = runner->RunScript();
  };
  EXPECT_EQ(runner->RunScript(), ScriptRunner::Outcome::Finished);
  EXPECT_EQ(inner, ScriptRunner::Outcome::Refused);
  EXPECT_EQ(sim->MotionSpeed(), 5);
}

// Stop pressed while a byte transfer of the run is still waiting brings Run back at once; a
// Run pressed then does not start a second run inside the first one's wait.
TEST_F(LiveRunTest, RunAfterStopWaitsForTheStoppedRunsTransfer) {
  vc::ControllerOptions o;
  o.FaultKind = vc::Fault::LateAnswer;
  o.FaultAt = 3;  // the echo of the second speed command comes late
  // Longer than the 50 ms until Stop, so Stop and the second Run both arrive while the echo is
  // awaited, yet well inside the 2000 ms time-out, so the transfer still succeeds.
  o.LateMs = 300;
  StartType(4, o);
  host.rows = {"SPEED 4", "SPEED 5", ""};
  ScriptRunner::Outcome inner = ScriptRunner::Outcome::Finished;
  bool innerRan = false;
  host.onMove = [&](int row) {
    if (row != 2) return;
    QTimer::singleShot(50, [&] {
      runner->StopScript();
      innerRan = true;
      inner = runner->RunScript();
    });
  };
  EXPECT_EQ(runner->RunScript(), ScriptRunner::Outcome::Stopped);
  ASSERT_TRUE(innerRan);
  // running_ is already false here; playing_ alone refuses the second run.
  EXPECT_EQ(inner, ScriptRunner::Outcome::Refused);
  EXPECT_FALSE(runner->Running());
  // Stop did not cut the transfer short: the speed command was completed before the loop ended.
  EXPECT_EQ(sim->MotionSpeed(), 5);
}

TEST_F(LiveRunTest, APortClosedDuringTheRunIsOpenedAgain) {
  StartType(4);
  host.rows = {"SPEED 4", "SPEED 5", ""};
  host.onMove = [&](int row) {
    // The next speed step finds the port closed, and portReady opens it again without an error
    // message.
    if (row == 2) io->CloseComm();  // as a double-click on a pose does
  };
  EXPECT_EQ(runner->RunScript(), ScriptRunner::Outcome::Finished);
  EXPECT_EQ(sim->MotionSpeed(), 5);
  EXPECT_TRUE(host.errors.empty());
}

TEST_F(LiveRunTest, DirectControlSendsSixPacketsAt19200WithTwoStopBits) {
  StartType(kDirectControl);
  Pose p = Centre();
  p[5] = 190;
  p[3] = 10;
  // Only the MOVE6 step sends anything under direct control; the other three are passed over,
  // which leaves six packets.
  host.rows = {BuildMove6Step(p), BuildMove24Step(Centre()), "PTP ALLON", "SPEED 3", ""};
  EXPECT_EQ(runner->RunScript(), ScriptRunner::Outcome::Finished);
  ASSERT_TRUE(sim->WaitIdle());
  const std::vector<vc::DirectPacket> packets = sim->DirectPackets();
  ASSERT_EQ(packets.size(), 6u);
  for (const vc::DirectPacket& d : packets) {
    EXPECT_EQ(d.baud, 19200);
    EXPECT_EQ(d.stopBits, 2);
    EXPECT_TRUE(d.checksumOk);
  }
  // Bytes three and four hold position x 10 + 500, high byte first: 100 gives 1500, or 05DC. The
  // fifth makes the first five add up to a multiple of 256: 80 + 00 + 05 + DC + 9F = 200 hex.
  EXPECT_EQ(packets[0].bytes, QByteArray::fromHex("800005DC9F0000"));
  // Position 10 gives 600, or 0258.
  EXPECT_EQ(packets[3].bytes, QByteArray::fromHex("80030258230000"));
  // Position 190 gives 2400, or 0960.
  EXPECT_EQ(packets[5].bytes, QByteArray::fromHex("80050960120000"));
  EXPECT_EQ(link->PacketsSent(), 6);
}

TEST_F(LiveRunTest, DirectRepliesAreFramedInSevenBytePackets) {
  vc::ControllerOptions o;
  o.DirectPacketReplies = true;
  StartType(kDirectControl, o);
  ASSERT_TRUE(link->SendDirectServo(4, 100));
  ASSERT_TRUE(sim->WaitIdle());
  // Arrivals are taken in by the event loop, so events are handled between short sleeps, for about
  // 250 ms at most.
  for (int i = 0; i < 50 && !io->RxReceived(); ++i) {
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(io->RxReceived());
  // The sixth byte of the simulated reply, here equal to the servo number sent.
  EXPECT_EQ(io->RxByte(), 4);
}

TEST(DirectPacketFramer, KeepsTheSixthByteOfEveryWholePacket) {
  DirectPacketFramer f;
  EXPECT_FALSE(f.Take(QByteArray::fromHex("800102030405")));  // 6 bytes: no packet yet
  EXPECT_EQ(f.Take(QByteArray::fromHex("06")), std::optional<uint8_t>(5));  // the seventh byte completes it
  f.Clear();
  EXPECT_EQ(f.Take(QByteArray::fromHex("80010203040506")), std::optional<uint8_t>(5));
  // The first seven bytes make a packet whose sixth is AA; the eighth stays behind as the start of
  // the next one.
  EXPECT_EQ(f.Take(QByteArray::fromHex("8001020304AA0680")), std::optional<uint8_t>(0xAA));  // 8 bytes
  EXPECT_EQ(f.Buffered(), 1);
  // One byte kept and five new ones make six, so nothing is handed out until the next byte
  // arrives.
  EXPECT_EQ(f.Take(QByteArray::fromHex("0102030477")), std::optional<uint8_t>());
  EXPECT_EQ(f.Take(QByteArray::fromHex("00")), std::optional<uint8_t>(0x77));
  EXPECT_EQ(f.Buffered(), 0);
}

TEST_F(LiveRunTest, SingleMovesCloseThePort) {
  StartType(4);
  link->MoveServo(2, 120);
  EXPECT_FALSE(comm->PortOpen());
  // 0xE6 is 230, followed by servo 2 and position 120 (0x78).
  EXPECT_EQ(Transcript(), E({0xE6, 0x02, 0x78}).toStdString());
  sim->ClearTranscript();
  Pose p = Centre();
  EXPECT_TRUE(link->SendPoseByHand(p));
  EXPECT_FALSE(comm->PortOpen());
  EXPECT_EQ(sim->PoseCount(), 1);
}

// A direct pose and a slider move close the port once the packets have left the line, with no
// fixed wait standing in for that.
TEST(DirectLineClose, PacketsAreDrainedBeforeTheCloseWithoutAFixedWait) {
  auto log = std::make_shared<QStringList>();
  qputenv("VELBRIC_SERIAL_DEVICE", "/dev/velbric-fake");
  auto comm = ControlOnFakePort(log);
  comm->SetTimeOutInterval(900);
  std::vector<int> delays;
  // Records every requested delay and makes it 0 ms, so a fixed wait would show up in the list.
  comm->SetDelayMap([&](int ms) {
    delays.push_back(ms);
    return 0;
  });
  link::QxIO io(*comm);
  {
    // The inner block ends the link before `io`, which its destructor still uses.
    ScriptLink link(io);
    link.SelectController(kDirectControl, 0);
    // Drops what the selection logged, so the comparison starts with the first packet.
    log->clear();
    delays.clear();
    EXPECT_TRUE(link.SendPoseByHand(Centre()));
    link.MoveServo(3, 10);
  }
  const QString packet = QStringLiteral("write 80 %1 05 dc %2 00 00");
  QStringList expected;
  // With equal positions the check byte falls by one as the servo number rises, from 9f for servo
  // 0 to 9a for servo 5.
  for (int k = 0; k < 6; ++k)
    expected << packet.arg(k, 2, 10, QLatin1Char('0')).arg(0x9F - k, 2, 16, QLatin1Char('0'));
  // The pose used the port the selection had opened, so the first "open" belongs to the slider
  // move, after the pose closed it. Each close follows a drain that is given the 900 ms time-out.
  expected << "drain 900" << "close" << "open" << "settings 19200,n,8,2" << "write 80 03 02 58 23 00 00" << "drain 900"
           << "close";
  EXPECT_EQ(*log, expected);
  EXPECT_TRUE(delays.empty());
  qunsetenv("VELBRIC_SERIAL_DEVICE");
}

}  // namespace


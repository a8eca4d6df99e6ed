// The serial control: port numbers, line settings, nested waits and the link-busy guard.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTimer>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include "fake_port.h"
#include "link_fixture.h"

using namespace velbric;
using namespace velbric::link;
using namespace velbric::link::test;

namespace {

TEST(CommControlTest, PortNumbersMapToDevicesInOrder) {
  const QStringList devices{"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyUSB0", "/dev/ttyACM0"};
  EXPECT_EQ(CommControl::DeviceForPort(1, devices), "/dev/ttyS0");
  EXPECT_EQ(CommControl::DeviceForPort(3, devices), "/dev/ttyUSB0");
  EXPECT_EQ(CommControl::DeviceForPort(4, devices), "/dev/ttyACM0");
  EXPECT_EQ(CommControl::DeviceForPort(5, devices), "");
  EXPECT_EQ(CommControl::DeviceForPort(0, devices), "");
  // The machine's list keeps the groups in order and numbers ascending within a group.
  const QStringList found = CommControl::SerialDevices();
  auto rank = [](const QString& d) {
    const int group = d.contains("ttyUSB") ? 1 : d.contains("ttyACM") ? 2 : 0;
    QString digits = d;
    digits.remove(QRegularExpression("^\\D+"));
    return std::pair{group, digits.toInt()};
  };
  for (int i = 1; i < found.size(); ++i) EXPECT_LT(rank(found[i - 1]), rank(found[i])) << found[i].toStdString();
}

TEST(CommControlTest, EnvironmentOverridesTheDevice) {
  CommControl comm;
  comm.SetCommPort(7);
  qputenv("VELBRIC_SERIAL_DEVICE", "/tmp/some-pty");
  EXPECT_EQ(comm.DevicePath(), "/tmp/some-pty");
  qunsetenv("VELBRIC_SERIAL_DEVICE");
  EXPECT_FALSE(comm.SetPortOpen(true) && comm.DevicePath().isEmpty());
}

TEST(CommControlTest, LineSettings) {
  CommControl comm;
  EXPECT_EQ(comm.Settings(), "9600,n,8,1");
  EXPECT_TRUE(comm.SetSettings("115200,n,8,1"));
  EXPECT_EQ(comm.Settings(), "115200,n,8,1");
  EXPECT_FALSE(comm.SetSettings("fast"));
  EXPECT_FALSE(comm.SetSettings("9600,x,8,1"));
  EXPECT_EQ(comm.Settings(), "115200,n,8,1");
}

// A write larger than the device takes at once goes out whole and in order: the rest follows
// as the other end reads.
TEST(CommControlTest, AWriteTheDeviceTakesInPartsGoesOutWholeAndInOrder) {
  int master = -1, slave = -1;
  char name[256] = {};
  termios raw{};
  cfmakeraw(&raw);
  ASSERT_EQ(openpty(&master, &slave, name, &raw, nullptr), 0);
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  qputenv("VELBRIC_SERIAL_DEVICE", name);
  QByteArray sent(256 * 1024, '\0');
  for (qsizetype i = 0; i < sent.size(); ++i) sent[i] = static_cast<char>(i * 7 + i / 251);
  QByteArray got;
  {
    CommControl comm;
    ASSERT_TRUE(comm.SetPortOpen(true));
    ASSERT_TRUE(comm.Output(sent.first(3)));
    ASSERT_TRUE(comm.Output(sent.sliced(3)));
    QElapsedTimer clock;
    clock.start();
    while (got.size() < sent.size() && clock.elapsed() < 10000) {
      char buf[4096];
      const ssize_t n = read(master, buf, sizeof buf);
      if (n > 0)
        got.append(buf, n);
      else
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    comm.SetPortOpen(false);
  }
  close(master);
  close(slave);
  qunsetenv("VELBRIC_SERIAL_DEVICE");
  EXPECT_EQ(got.size(), sent.size());
  EXPECT_TRUE(got == sent);
}

TEST(CommControlTest, NestedDelayDoesNotEndTheOuterDelay) {
  CommControl comm;
  QElapsedTimer clock;
  int innerDone = 0;
  QTimer::singleShot(10, &comm, [&] {
    comm.Delay(20);
    ++innerDone;
  });
  clock.start();
  comm.Delay(150);
  EXPECT_EQ(innerDone, 1);
  EXPECT_GE(clock.elapsed(), 145);
}

TEST(CommControlTest, DelayMapShortensDelays) {
  CommControl comm;
  comm.SetDelayMap([](int) { return 0; });
  QElapsedTimer clock;
  clock.start();
  comm.Delay(2000);
  EXPECT_LT(clock.elapsed(), 500);
}

class GuardTest : public LinkFixture {};

TEST_F(GuardTest, NestedDelayDoesNotEndAByteWait) {
  vc::ControllerOptions o;
  o.FaultKind = vc::Fault::Silence;
  Start(o, 200);
  comm->SetDelayMap({});
  io->OpenComm();
  QElapsedTimer clock;
  QTimer::singleShot(10, comm.get(), [&] { comm->Delay(20); });
  clock.start();
  io->SendByteEcho(250);
  EXPECT_EQ(io->LinkErrNo, errTimeOut);
  EXPECT_GE(clock.elapsed(), 195);
  io->CloseComm();
}

TEST_F(GuardTest, ALinkCallFromAnEventDuringAWaitIsRefused) {
  vc::ControllerOptions o;
  o.FaultKind = vc::Fault::Silence;
  o.FaultAt = 0;
  Start(o, 150);
  io->OpenComm();
  bool refused = false;
  bool busyDuring = false;
  QTimer::singleShot(20, comm.get(), [&] {
    busyDuring = io->InsideWait();
    io->SendByteEcho(7);  // refused: nothing sent, LinkErrNo untouched
    refused = !io->DownloadProgram(DownloadImage{QByteArray(30, 'x'), 30, 0, {}});
  });
  io->SendByteEcho(250);
  EXPECT_TRUE(busyDuring);
  EXPECT_TRUE(refused);
  EXPECT_EQ(io->LinkErrNo, errTimeOut);
  io->CloseComm();
  EXPECT_EQ(Transcript(), ">FA");
}

// A device that goes away under an open port (an adapter pulled out, the simulator ended)
// makes the port unreadable for good: the port closes once instead of waking the event loop
// without end, and a later call fails as a port fault.
TEST_F(GuardTest, ADeviceThatGoesAwayClosesThePort) {
  vc::ControllerOptions o;
  Start(o);
  io->OpenComm();
  ASSERT_TRUE(comm->PortOpen());
  int events = 0;
  QObject::connect(comm.get(), &CommControl::OnComm, comm.get(), [&] { ++events; });
  sim->Stop();
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 200) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_LE(events, 2);
  EXPECT_FALSE(comm->PortOpen());
  io->SendByteEcho(250);
  EXPECT_EQ(io->LinkErrNo, errComm);  // "Errors in communication port."
  io->CloseComm();
  EXPECT_FALSE(comm->DeviceLost());
}

TEST_F(GuardTest, BusyWhileAnOperationRuns) {
  vc::ControllerOptions o;
  Start(o);
  bool busy = false;
  QTimer::singleShot(0, comm.get(), [&] { busy = io->Busy(); });
  ControllerReport r;
  ASSERT_TRUE(io->FetchControllerInfo(r));
  EXPECT_TRUE(busy);
  EXPECT_FALSE(io->Busy());
}

}  // namespace

namespace {

TEST(CommControlTest, PaceWaitUsesTheDelayTimerInterval) {
  velbric::link::CommControl comm;
  EXPECT_EQ(comm.DelayTimerInterval(), 10);
  std::vector<int> asked;
  comm.SetDelayMap([&](int ms) {
    asked.push_back(ms);
    return 0;
  });
  comm.PaceWait();
  comm.SetDelayTimerInterval(25);
  comm.PaceWait();
  EXPECT_EQ(asked, (std::vector<int>{10, 25}));
}

}  // namespace

namespace {

// The output leaves the line before the device closes or its speed or framing changes;
// each wait is bounded by the reply time-out. Closed, a new setting is only kept.
TEST(CommControlTest, OutputIsDrainedBeforeEveryCloseAndEverySettingsChange) {
  auto log = std::make_shared<QStringList>();
  qputenv("VELBRIC_SERIAL_DEVICE", "/dev/velbric-fake");
  {
    auto comm = ControlOnFakePort(log);
    comm->SetTimeOutInterval(700);
    ASSERT_TRUE(comm->SetPortOpen(true));
    comm->Output(QByteArray("\xEC", 1));
    ASSERT_TRUE(comm->SetSettings("115200,n,8,1"));
    comm->Output(QByteArray("\x3F\x01", 2));
    ASSERT_TRUE(comm->SetPortOpen(false));
    ASSERT_TRUE(comm->SetSettings("19200,n,8,2"));
    EXPECT_EQ(*log, (QStringList{"open", "settings 9600,n,8,1", "write ec", "drain 700", "settings 115200,n,8,1",
                                 "write 3f 01", "drain 700", "close"}));
    // Going away with the port open closes it the same way.
    log->clear();
    ASSERT_TRUE(comm->SetPortOpen(true));
    comm->Output(QByteArray("\x80", 1));
  }
  EXPECT_EQ(*log, (QStringList{"open", "settings 19200,n,8,2", "write 80", "drain 700", "close"}));
  qunsetenv("VELBRIC_SERIAL_DEVICE");
}

}  // namespace

namespace {

// A reply request whose answer is not awaited (the lone 0 after a QX-A2 position write) may
// still be answered, with the value written: that answer comes just before the echo of the
// next byte, alone or in one read with it. Whatever its value, also one equal to that echo
// (248, the write command), no exchange after it fails.
TEST(QxIoTest, AnAnswerToAnUnansweredRequestUpsetsNoLaterExchange) {
  enum class Stray { None, Alone, WithTheEcho };
  const auto echo = [](std::initializer_list<uint8_t> bytes) {
    std::deque<QList<QByteArray>> answers;
    for (uint8_t b : bytes) answers.push_back({QByteArray(1, char(b))});
    return answers;
  };
  qputenv("VELBRIC_SERIAL_DEVICE", "/dev/velbric-fake");
  for (const Stray stray : {Stray::None, Stray::Alone, Stray::WithTheEcho}) {
    for (const uint8_t value : {77, 248, 0}) {
      SCOPED_TRACE(testing::Message() << "answer " << int(stray) << ", value " << int(value));
      auto log = std::make_shared<QStringList>();
      FakePort* port = nullptr;
      auto comm = ControlOnFakePort(log, &port);
      comm->SetTimeOutInterval(300);
      QxIO io(*comm);
      io.SetProfile(ProfileForConType(6));
      io.SetShowErrors(false);
      io.OpenComm();
      ASSERT_EQ(io.LinkErrNo, 0);
      port->answers = echo({248, 101, 0, value});
      port->answers.push_back({});  // the lone 0: nothing yet
      const QByteArray answer(1, char(value)), command(1, char(248));
      port->answers.push_back(stray == Stray::None        ? QList<QByteArray>{command}
                              : stray == Stray::Alone      ? QList<QByteArray>{answer, command}
                                                           : QList<QByteArray>{answer + command});
      for (const auto& a : echo({34, 1, 0, 248, 100, 0, 60})) port->answers.push_back(a);

      io.WriteRamByte(101, value);
      EXPECT_EQ(io.LinkErrNo, 0);
      io.SendUnansweredRequest();
      EXPECT_EQ(io.LinkErrNo, 0);
      io.WriteRamByte(290, 0);
      EXPECT_EQ(io.LinkErrNo, 0);
      io.WriteRamByte(100, 60);
      EXPECT_EQ(io.LinkErrNo, 0);
      EXPECT_TRUE(port->answers.empty());
      io.CloseComm();
    }
  }
  qunsetenv("VELBRIC_SERIAL_DEVICE");
}

}  // namespace

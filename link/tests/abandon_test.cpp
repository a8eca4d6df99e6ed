// Abandoning the link when the program ends: the operation in progress and every later one
// are given up at once, the port is closed and the settings an operation changed for a while
// are put back, and no error box is shown.
#include <QTimer>

#include "fake_port.h"
#include "link_fixture.h"
#include "velbric/messages.h"

using namespace velbric;
using namespace velbric::link;
using namespace velbric::link::test;

namespace {

// Longer than any test here may take: a wait that ends must have been ended by the abandon.
constexpr int kLongMs = 8000;

// Set once half of kLongMs has passed: a wait that ended before had been ended otherwise.
struct HalfTime {
  bool passed = false;
  explicit HalfTime(CommControl& comm) {
    QTimer::singleShot(kLongMs / 2, &comm, [this, &comm] {
      passed = true;
      comm.CheckWaits();
    });
  }
};

TEST(CommControlAbandonTest, EndsNestedWaitsAndClosesWithoutWaitingForTheOutput) {
  auto log = std::make_shared<QStringList>();
  qputenv("VELBRIC_SERIAL_DEVICE", "/dev/velbric-fake");
  auto comm = ControlOnFakePort(log);
  comm->SetTimeOutInterval(700);
  ASSERT_TRUE(comm->SetPortOpen(true));
  comm->Output(QByteArray("\xEC", 1));
  log->clear();
  bool innerReturned = false;
  QTimer::singleShot(5, comm.get(), [&] {
    QTimer::singleShot(5, comm.get(), [&] { comm->Abandon(); });
    comm->Delay(kLongMs);  // a delay started from an event during the outer wait
    innerReturned = true;
  });
  {
    const HalfTime half(*comm);
    comm->WaitUntil([&] { return half.passed; });
    EXPECT_TRUE(innerReturned);
    EXPECT_FALSE(half.passed);
  }
  // What was not sent yet is dropped, not waited for: the line is given up.
  EXPECT_EQ(*log, (QStringList{"discard output", "close"}));
  EXPECT_FALSE(comm->PortOpen());
  EXPECT_FALSE(comm->SetPortOpen(true));
  // Later waits and delays return at once.
  {
    const HalfTime half(*comm);
    comm->Delay(kLongMs);
    comm->WaitUntil([&] { return half.passed; });
    EXPECT_FALSE(half.passed);
  }
  EXPECT_EQ(*log, (QStringList{"discard output", "close"}));
  qunsetenv("VELBRIC_SERIAL_DEVICE");
}

DownloadImage Image(int length) { return FillerImage(length, QStringLiteral("abandon.bas")); }

class AbandonTest : public LinkFixture {
 protected:
  int PcBytes() const {
    int n = 0;
    for (const auto& e : sim->Transcript()) n += e.dir == '>';
    return n;
  }
};

struct AbandonRow {
  const char* what;
  int conType;
  int silentAt;  // the received byte the controller leaves unanswered
  bool information;  // the information dialog's read instead of a download
};

TEST_F(AbandonTest, AnOperationWaitingForASilentControllerIsGivenUpAtOnce) {
  const EnglishTexts english;
  const AbandonRow rows[] = {
      // 250, 240, request, five bytes echoed back, 241, 14, size, code from byte 12.
      {"echo download, mid-image", 3, 20, false},
      // 250 and the block command at 9600; the size and the block requests at 115200.
      {"block download, at the high speed", 4, 4, false},
      // The QX-A1 wake-up waits on its own shorter time-out.
      {"QX-A1 wake-up", 1, 0, true},
  };
  for (const AbandonRow& row : rows) {
    SCOPED_TRACE(row.what);
    vc::ControllerOptions o;
    o.ConType = row.conType;
    o.FaultKind = vc::Fault::Silence;
    o.FaultAt = row.silentAt;
    Start(o, kLongMs);
    io->Timings.WakeUpTimeOut = kLongMs - 1;
    io->SetShowErrors(true);
    ScriptedMessages box;
    // What the program stores right after the abandon, while the operation still unwinds.
    QString settingsThen;
    int timeOutThen = 0;
    bool openThen = true;
    QTimer watch;
    watch.setInterval(2);
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (io->InsideWait() && PcBytes() > row.silentAt) {
        watch.stop();
        io->Abandon();
        settingsThen = comm->Settings();
        timeOutThen = comm->TimeOutInterval();
        openThen = comm->PortOpen();
      }
    });
    watch.start();
    ControllerReport report;
    const bool ok = row.information ? io->FetchControllerInfo(report) : io->DownloadProgram(Image(24));
    EXPECT_FALSE(ok);
    EXPECT_TRUE(io->Abandoned());
    EXPECT_EQ(io->LinkErrNo, errAbandoned);
    EXPECT_TRUE(box.shown.empty()) << box.messageTexts().join(" | ").toStdString();
    EXPECT_FALSE(openThen);
    EXPECT_EQ(settingsThen.toStdString(), "9600,n,8,1");
    EXPECT_EQ(timeOutThen, kLongMs);
    EXPECT_FALSE(comm->PortOpen());
    EXPECT_EQ(comm->Settings(), "9600,n,8,1");
    EXPECT_EQ(comm->TimeOutInterval(), kLongMs);
    // Later operations fail at once and send nothing.
    const std::string sent = Transcript();
    EXPECT_FALSE(io->DownloadProgram(Image(24)));
    EXPECT_EQ(io->LinkErrNo, errAbandoned);
    EXPECT_FALSE(io->FetchControllerInfo(report));
    EXPECT_EQ(io->LinkErrNo, errAbandoned);
    EXPECT_EQ(Transcript(), sent);
    EXPECT_TRUE(box.shown.empty());
    TearDown();
  }
}

}  // namespace

// The fault table: each fault the simulated controller injects gives its LinkErrNo, and the
// port is closed afterwards.
#include "link_fixture.h"
#include "velbric/messages.h"
#include "velbric/text.h"

using namespace velbric;
using namespace velbric::link;
using namespace velbric::link::test;

namespace {

DownloadImage Image(int length) { return FillerImage(length, QStringLiteral("fault.bas")); }

// One row couples an injected fault with the outcome the link must report. An `expected` of 0
// means the download has to succeed in spite of the fault.
struct FaultRow {
  const char* what;
  int conType;
  vc::Fault fault;
  // For the handshake faults this is a block number counted from 1, so 2 refuses the second block
  // of the 300-byte image. For the other faults it is a received byte counted from 0.
  int at;  // received byte (or block number) the fault hits
  ControllerInfo info;
  int length;
  int expected;
  // "-" is a third case: it demands an empty transcript, because the image is refused before a
  // byte goes out.
  const char* transcriptTail;  // the end of the transcript ("" = not checked)
};

// Received bytes of a download of 24 bytes to a QX-B1: 250 (0), 240 (1), request (2), five
// echoed-back information bytes (3..7), 241 (8), 14 (9), size (10, 11), code (12..35), 251 (36).
const ControllerInfo kB1{2, 3, 0, 64, 200, 16};

class FaultTest : public LinkFixture {};

TEST_F(FaultTest, DownloadFaults) {
  // Received byte 12 is the first code byte, and the filler image starts with 0x20, hence the
  // tails ">20 <DF" and ">20 <7E <20". The information rows change one field each: memory 0 cannot
  // hold 24 bytes, and room for 9 variables is one short of the ten that FillerImage declares.
  const FaultRow rows[] = {
      {"no echo", 3, vc::Fault::Silence, 0, kB1, 24, errTimeOut, ">FA"},
      {"wrong echo", 3, vc::Fault::WrongEcho, 12, kB1, 24, errEcho, ">20 <DF"},
      {"echo plus extra byte", 3, vc::Fault::ExtraByte, 12, kB1, 24, 0, ">FB <FB"},
      {"junk before the echo", 3, vc::Fault::JunkBeforeEcho, 12, kB1, 24, errEcho, ">20 <7E <20"},
      {"wrong sum", 2, vc::Fault::WrongSum, 0, {1, 1, 0, 8, 100, 8}, 24, errVerify, ""},
      {"bad handshake", 4, vc::Fault::BadHandshake, 1, kB1, 24, errBlockHandshake, ">3F <58"},
      {"'E' handshake", 4, vc::Fault::EndHandshake, 1, kB1, 24, 0, "@115200 >18 <18 >00 <00 >3F <45"},
      {"second block refused", 7, vc::Fault::BadHandshake, 2, kB1, 300, errBlockHandshake, ">3F <58"},
      {"ID 0", 3, vc::Fault::None, 0, {0, 3, 0, 64, 200, 16}, 24, errInfo, ""},
      {"too little memory", 5, vc::Fault::None, 0, {2, 3, 0, 0, 200, 16}, 24, errTooBig, ""},
      {"too many variables", 6, vc::Fault::None, 0, {3, 1, 0, 64, 9, 16}, 24, errTooManyVars, ""},
      {"image of 16 bytes", 3, vc::Fault::None, 0, kB1, 16, errCodeSize, "-"},
      {"image of 16 bytes, blocks", 4, vc::Fault::None, 0, kB1, 16, errCodeSize, "-"},
      {"image of 16 bytes, checksum", 1, vc::Fault::None, 0, kB1, 16, errCodeSize, "-"},
      {"image over 65535 bytes", 3, vc::Fault::None, 0, kB1, 65536, errTooBig, "-"},
      {"line closed mid-wait", 3, vc::Fault::CloseLine, 12, kB1, 24, errComm, ""},
  };
  // The framework runs TearDown once per test, not once per row, so each pass builds its own
  // simulator, port and link with Start and takes them down at the end.
  for (const FaultRow& row : rows) {
    SCOPED_TRACE(row.what);
    vc::ControllerOptions o;
    o.ConType = row.conType;
    o.Info = row.info;
    o.FaultKind = row.fault;
    o.FaultAt = row.at;
    // The silent row has to sit out the whole time-out, so it gets 80 ms. The other rows keep the
    // long one, where an early expiry would report the wrong code.
    Start(o, row.fault == vc::Fault::Silence ? 80 : 2000);
    const bool ok = io->DownloadProgram(Image(row.length));
    EXPECT_EQ(io->LinkErrNo, row.expected);
    EXPECT_EQ(ok, row.expected == 0);
    EXPECT_FALSE(comm->PortOpen());
    // Block downloads switch to 115200 on the way, as the "@115200" in one tail shows, so the
    // settings must be put back on success and on failure alike.
    EXPECT_EQ(comm->Settings(), "9600,n,8,1");
    const std::string t = Transcript();
    if (std::string(row.transcriptTail) == "-") {
      EXPECT_EQ(t, "");  // nothing sent
    } else if (*row.transcriptTail) {
      EXPECT_TRUE(t.ends_with(row.transcriptTail)) << t;
    }
    // The controller's information is judged before the download command 241 (F1) is sent. The
    // oversized image shares errTooBig and passes here too, since its transcript is empty.
    if (row.expected == errInfo || row.expected == errTooBig || row.expected == errTooManyVars) {
      EXPECT_EQ(t.find(">F1"), std::string::npos) << "stops before 241";
    }
    TearDown();
  }
}

TEST_F(FaultTest, DownloadShowsTheErrorBox) {
  const EnglishTexts english;
  vc::ControllerOptions o;
  o.FaultKind = vc::Fault::Silence;
  Start(o, 50);
  // Has to follow Start, which switches the error boxes off.
  io->SetShowErrors(true);
  ScriptedMessages box;
  EXPECT_FALSE(io->DownloadProgram(Image(24)));
  ASSERT_EQ(box.shown.size(), 1u);
  EXPECT_EQ(box.shown[0].text.toStdString(),
            "Error Code : -4\r\nExceed data communication time.\r\nCheck controller status, power and interface cable.");
}

// FetchControllerInfo must fail with the matching code and close the port. The information
// exchange takes seven bytes from the PC, so a fault at received byte 40 falls after it, during
// the header read.
TEST_F(FaultTest, InformationFaults) {
  const struct {
    const char* what;
    vc::Fault fault;
    int at;
    ControllerInfo info;
    int expected;
  } rows[] = {
      {"no answer", vc::Fault::Silence, 0, kB1, errTimeOut},
      {"wrong echo", vc::Fault::WrongEcho, 0, kB1, errEcho},
      {"ID 0", vc::Fault::None, 0, {0, 0, 0, 0, 0, 0}, errInfo},
      {"header read silent", vc::Fault::Silence, 40, kB1, errTimeOut},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    vc::ControllerOptions o;
    o.Info = row.info;
    o.FaultKind = row.fault;
    o.FaultAt = row.at;
    Start(o, row.fault == vc::Fault::Silence ? 80 : 2000);
    ControllerReport r;
    EXPECT_FALSE(io->FetchControllerInfo(r));
    EXPECT_EQ(io->LinkErrNo, row.expected);
    EXPECT_FALSE(comm->PortOpen());
    TearDown();
  }
}

TEST_F(FaultTest, MissingDeviceFailsToOpen) {
  vc::ControllerOptions o;
  Start(o);
  // Start has just pointed the variable at the simulator, so the override must come after it. The
  // control already exists by then, which means the path has to be looked up when the port opens.
  qputenv("VELBRIC_SERIAL_DEVICE", "/nonexistent/tty");
  EXPECT_FALSE(io->DownloadProgram(Image(24)));
  EXPECT_EQ(io->LinkErrNo, errPortOpen);
  ControllerReport r;
  EXPECT_FALSE(io->FetchControllerInfo(r));
  EXPECT_EQ(io->LinkErrNo, errPortOpen);
}

TEST_F(FaultTest, PrimitivesOnAClosedPortOrParallelInterface) {
  vc::ControllerOptions o;
  Start(o);
  // Start builds the control but leaves the port closed, so the primitives must report that
  // themselves.
  io->SendByteNoEcho(1);
  EXPECT_EQ(io->LinkErrNo, errPortNotOpen);
  io->SendByteEcho(1);
  EXPECT_EQ(io->LinkErrNo, errPortNotOpen);
  EXPECT_EQ(io->ReceiveByte(), 0);
  EXPECT_EQ(io->LinkErrNo, errPortNotOpen);
  io->Profile = ProfileForConType(0);
  // An arbitrary earlier code shows who touches LinkErrNo on the parallel profile: SendZeroByte
  // leaves it at -5, while ReceiveByte sets it to 0.
  io->LinkErrNo = -5;
  io->SendZeroByte();
  EXPECT_EQ(io->LinkErrNo, -5);  // untouched
  EXPECT_EQ(io->ReceiveByte(), 0);
  EXPECT_EQ(io->LinkErrNo, 0);
  EXPECT_EQ(io->ReadEepromByte(3), 0);
  EXPECT_EQ(io->CaptureServoPos(3), 0);
  EXPECT_EQ(io->LinkErrNo, 0);
  EXPECT_EQ(Transcript(), "");
}

TEST_F(FaultTest, TwoBytesInOneArrivalDeliverTheFirst) {
  vc::ControllerOptions o;
  o.FaultKind = vc::Fault::ExtraByte;
  o.FaultAt = 0;
  Start(o);
  io->OpenComm();
  // The simulator answers FA and 55 together. Had 55 stayed in the buffer, the next exchange would
  // compare it with 251 and fail with errEcho.
  io->SendByteEcho(250);
  EXPECT_EQ(io->LinkErrNo, 0);
  // The extra byte was dropped with the first: the next exchange sees its own echo.
  io->SendByteEcho(251);
  EXPECT_EQ(io->LinkErrNo, 0);
  io->CloseComm();
  EXPECT_EQ(Transcript(), ">FA <FA <55 >FB <FB");
}

TEST_F(FaultTest, LateByteIsDiscardedByTheNextWait) {
  vc::ControllerOptions o;
  o.FaultKind = vc::Fault::LateAnswer;
  o.FaultAt = 0;
  // The answer comes 150 ms late against a time-out of 40 ms, so the first exchange has given up
  // before the echo arrives.
  o.LateMs = 150;
  Start(o, 40);
  // Drops the map from Start that cuts delays to 1 ms. Otherwise the Delay(400) below would end
  // before the late echo is in.
  comm->SetDelayMap({});
  io->OpenComm();
  io->SendByteEcho(250);
  EXPECT_EQ(io->LinkErrNo, errTimeOut);
  EXPECT_FALSE(comm->TimeOutEnabled());
  comm->Delay(400);  // the late echo arrives while nothing waits
  comm->SetTimeOutInterval(2000);
  // FA is already waiting in the buffer here. The exchange must throw it away before it waits for
  // FB, or it would take FA for the echo of 251.
  io->SendByteEcho(251);
  EXPECT_EQ(io->LinkErrNo, 0);
  io->CloseComm();
  EXPECT_EQ(Transcript(), ">FA <FA >FB <FB");
}

}  // namespace

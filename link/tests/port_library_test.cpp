// The link's parallel path through the real port libraries, against the register-level
// simulated controller: information record, download with read-back, controller commands,
// error numbers, and a missing library.
#include <gtest/gtest.h>

#include <QByteArray>
#include <memory>
#include <vector>

#include "velbric/link/comm_control.h"
#include "velbric/link/port_library.h"
#include "velbric/link/qxio.h"
#include "velbric/portio/sim_controller.h"

namespace velbric::link {
namespace {

using portio::SimulatedController;

// The values of QxIO::OsFamily that select the port library, also used as the test parameter.
constexpr int kNt = 2, k98 = 1;

// Small wait counts let a transfer that gets no answer give up quickly. The status register lies
// directly after the data register, at 888 + 1.
PortSettings SmallCounts() {
  PortSettings p;
  p.DataPort = 888;
  p.StatusPort = 889;
  p.Tx_TimeOut = 200;
  p.Tx_0 = 60;
  p.Tx_P = 20;
  p.Tx_1 = 15;
  p.Rx_TimeOut = 400;
  p.PulseLimit = 0;
  return p;
}

// A 40-byte image: header "TESTPROG", 2024-12-17 10:20:30, length 40, then code.
DownloadImage TestImage() {
  DownloadImage image;
  QByteArray code("TESTPROG");
  // The second half of the header: year without century, month, day, hour, minute, second, then
  // the size 40 with its low byte first. The total is 8 name bytes + 8 of these + 24 code bytes =
  // 40, which must agree with the size stored here.
  for (int b : {24, 12, 17, 10, 20, 30, 40, 0}) code.append(static_cast<char>(b));
  for (int i = 0; i < 24; ++i) code.append(static_cast<char>((i * 37 + 11) & 0xFF));
  image.ObjCode = code;
  image.TotalBytes = code.size();
  image.TotalVars = 3;
  image.Filename = QStringLiteral("test.bas");
  return image;
}

// A link on the parallel profile with the small counts, its transports built by `factory`.
void UseParallel(QxIO& io, ParallelTransportFactory factory) {
  io.SetShowErrors(false);
  io.SetParallelTransportFactory(factory);
  io.SetProfile(ProfileForConType(0));
  io.Port = SmallCounts();
}

// Ignores the family and asks for a library file that cannot be loaded, which lets QxIO itself run
// into the missing library.
std::unique_ptr<ParallelTransport> MissingLibrary(int) {
  return std::make_unique<PortLibraryTransport>("libkelIOmissing.so", true);
}

// Runs the link against simulated port registers, once per library build. The link creates its own
// transport through the factory, so the fixture opens a second one on the same library, `hook`,
// and uses it to put the simulated registers underneath. Both must name the same build, which is
// why GetParam() goes to the hook and to OsFamily.
class ParallelLinkTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    hook = std::make_unique<PortLibraryTransport>(GetParam());
    ASSERT_TRUE(hook->Available()) << hook->loadError();
    // Has to come before SetupParallelPort, which opens the port and raises the data lines; the
    // simulator must already be in place to see both.
    ASSERT_TRUE(hook->UseRegisters(&sim));
    sim.tracing = false;
    io = std::make_unique<QxIO>(comm);
    UseParallel(*io, &MakePortLibraryTransport);
    io->OsFamily = static_cast<int16_t>(GetParam());
    io->SetupParallelPort();
    ASSERT_EQ(sim.opens, 1);
    ASSERT_EQ(sim.dataRegister(), 0xFF);
  }
  // The link closes its port while the simulated registers are still attached. They are detached
  // afterwards, before `sim` is destroyed, so the library is not left with a pointer to a dead
  // object.
  void TearDown() override {
    if (io) io->ClosePorts();
    if (hook) hook->UseRegisters(nullptr);
  }
  // The bytes the controller received since the last call.
  std::vector<uint8_t> Received() {
    std::vector<uint8_t> out(sim.received.begin() + seen_, sim.received.end());
    // Moves the mark to the end, so the next call returns just the newer bytes.
    seen_ = sim.received.size();
    return out;
  }
  int16_t TimeOutCode() const { return errParTimeOut; }

  CommControl comm;
  SimulatedController sim;
  std::unique_ptr<PortLibraryTransport> hook;
  std::unique_ptr<QxIO> io;
  size_t seen_ = 0;
};

TEST_P(ParallelLinkTest, InformationRecordAndStoredProgramHeader) {
  sim.info = {1, 2, 10, 32, 64, 8};
  const DownloadImage image = TestImage();
  for (int i = 0; i < 16; ++i) sim.program[i] = static_cast<uint8_t>(image.ObjCode[i]);
  ControllerReport report;
  io->ReadControllerInfo(report);
  ASSERT_EQ(io->LinkErrNo, 0);
  EXPECT_EQ(report.Info.bytes(), (std::array<uint8_t, 6>{1, 2, 10, 32, 64, 8}));
  EXPECT_EQ(report.Checksum, 0u);
  EXPECT_EQ(report.ProgramName, QStringLiteral("TESTPROG"));
  EXPECT_EQ(report.ProgramDate, QStringLiteral("2024/12/17"));
  EXPECT_EQ(report.ProgramTime, QStringLiteral("10:20:30"));
  EXPECT_EQ(report.ProgramSize, 40);
  std::vector<uint8_t> expected{240};
  // The stored header is fetched byte by byte with command 242 and a two-byte address, low byte
  // first.
  for (int a = 0; a < 16; ++a) expected.insert(expected.end(), {242, static_cast<uint8_t>(a), 0});
  EXPECT_EQ(Received(), expected);
}

TEST_P(ParallelLinkTest, InformationErrors) {
  sim.info[0] = 0;
  ControllerReport report;
  io->ReadControllerInfo(report);
  EXPECT_EQ(io->LinkErrNo, errInfo);

  // With a valid ID the read gets past the information check and on to the program header, where
  // 84 in place of the acknowledgement 85 stops it.
  sim.info[0] = 1;
  sim.faults.ackByte = 84;
  io->ReadControllerInfo(report);
  EXPECT_EQ(io->LinkErrNo, errAck);
}

TEST_P(ParallelLinkTest, DownloadWithReadBackStartsTheProgram) {
  const DownloadImage image = TestImage();
  // Starting at -1 shows that both callbacks ran. Their last value must be the full width of 200.
  int downWidth = -1, verifyWidth = -1;
  DownloadProgress progress{200, [&](int w) { downWidth = w; }, [&](int w) { verifyWidth = w; }};
  ASSERT_TRUE(io->DownloadProgram(image, progress));
  EXPECT_EQ(io->LinkErrNo, 0);
  EXPECT_EQ(downWidth, 200);
  EXPECT_EQ(verifyWidth, 200);
  const std::vector<uint8_t> stored(sim.program.begin(), sim.program.begin() + 40);
  EXPECT_EQ(stored, std::vector<uint8_t>(image.ObjCode.begin(), image.ObjCode.end()));
  EXPECT_EQ(sim.downloadedSize, 40u);
  EXPECT_EQ(sim.stops, 1);
  EXPECT_EQ(sim.runs, 1);
  EXPECT_TRUE(sim.running);
  // Stop, information request, download command, size 40 as low and high byte, the code, a 0, and
  // the run command that starts the program.
  std::vector<uint8_t> expected{250, 240, 241, 40, 0};
  expected.insert(expected.end(), image.ObjCode.begin(), image.ObjCode.end());
  expected.insert(expected.end(), {0, 251});
  EXPECT_EQ(Received(), expected);
  EXPECT_EQ(sim.pendingBytes(), 0u);
  EXPECT_EQ(sim.dataRegister(), 0xFF);
}

TEST_P(ParallelLinkTest, DownloadRefusals) {
  // The image has 40 bytes and 3 variables. Memory 0 and a capacity of 2 variables are refused
  // from the information record, before command 241. The corrupted byte 17 shows up in the
  // read-back, when the code has already been sent.
  const struct {
    int memoryK, varCapacity, corruptAt;
    int16_t code;
    bool codeSent;
  } cases[] = {
      {0, 64, -1, errTooBig, false},
      {32, 2, -1, errTooManyVars, false},
      {32, 64, 17, errVerify, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    sim.info[3] = static_cast<uint8_t>(c.memoryK);
    sim.info[4] = static_cast<uint8_t>(c.varCapacity);
    sim.faults.corruptReadBackAt = c.corruptAt;
    sim.runs = 0;
    EXPECT_FALSE(io->DownloadProgram(TestImage()));
    EXPECT_EQ(io->LinkErrNo, c.code);
    EXPECT_EQ(sim.runs, 0);  // a refused or unverified program is not started
    // Received() returns what came since the previous row, so a 241 from one case cannot count in
    // another.
    const std::vector<uint8_t> got = Received();
    EXPECT_EQ(std::find(got.begin(), got.end(), 241) != got.end(), c.codeSent);
    // Puts the simulated line back to its starting state after the abandoned download, before the
    // next case uses it.
    sim.ResetLine();
  }
}

TEST_P(ParallelLinkTest, LibraryErrorsBecomeLinkErrors) {
  // A controller that never answers: a time-out, -11 in both builds.
  sim.faults.silent = true;
  EXPECT_FALSE(io->DownloadProgram(TestImage()));
  EXPECT_EQ(io->LinkErrNo, errParTimeOut);
  // A failed read returns 0, which is also a valid RAM value, so LinkErrNo is what tells the two
  // apart.
  EXPECT_EQ(io->ReadRamByte(5), 0);
  EXPECT_EQ(io->LinkErrNo, errParTimeOut);
  EXPECT_EQ(sim.dataRegister(), 0xFF);  // the lines are idle again
  // A busy handshake line: the NT build's flag reports every failure as -11, the 9x build
  // tells -12 through its error number.
  sim.faults.silent = false;
  sim.faults.ackStuckLow = true;
  io->RunProgram();
  EXPECT_EQ(io->LinkErrNo, GetParam() == kNt ? errParTimeOut : errParNotIdle);
  EXPECT_EQ(sim.runs, 0);
}

TEST_P(ParallelLinkTest, ControllerCommands) {
  io->StopProgram();
  io->RunProgram();
  io->ResetProgram();
  io->StepProgram();
  EXPECT_EQ(io->LinkErrNo, 0);
  // One byte per command, in the order of the calls: stop, run, reset, step.
  EXPECT_EQ(Received(), (std::vector<uint8_t>{250, 251, 252, 243}));
  EXPECT_EQ(sim.resets, 1);
  EXPECT_EQ(sim.steps, 1);

  // Family 1 sends RAM addresses as their low byte.
  sim.ram[44] = 0x5A;
  EXPECT_EQ(io->ReadRamByte(300), 0x5A);
  EXPECT_EQ(io->LinkErrNo, 0);
  EXPECT_EQ(Received(), (std::vector<uint8_t>{245, 44}));
  io->WriteRamByte(45, 9);
  EXPECT_EQ(io->LinkErrNo, 0);
  EXPECT_EQ(sim.ram[45], 9);
  EXPECT_EQ(Received(), (std::vector<uint8_t>{246, 45, 9}));

  // Different low and high address bytes prove their order on the wire: 0x0203 goes out as 3, then
  // 2.
  sim.program[0x0203] = 0x77;
  EXPECT_EQ(io->ReadProgramByte(0x0203), 0x77);
  EXPECT_EQ(Received(), (std::vector<uint8_t>{242, 3, 2}));

  io->WriteZeroEeprom(6, 101);
  EXPECT_EQ(io->LinkErrNo, 0);
  EXPECT_EQ(sim.eeprom[6], 101);
  EXPECT_EQ(Received(), (std::vector<uint8_t>{244, 6, 0, 101}));

  // Any non-zero state counts as on: 5 is sent as 1, and the state goes out before the port
  // number.
  io->SetOutputPort(3, 5);
  EXPECT_EQ(sim.outputs[3], 1);
  EXPECT_EQ(Received(), (std::vector<uint8_t>{254, 1, 3}));

  // Servo and motor data through RAM (family 1: positions at 110, updates at 43, enables at 41).
  io->WriteServoPos(10, 150);
  EXPECT_EQ(io->LinkErrNo, 0);
  EXPECT_EQ(sim.ram[120], 150);
  EXPECT_EQ(io->ReadServoPos(10), 150);
  // The enables hold eight motors per byte: motor 9 is at 41 + 9 / 8 = 42, bit 9 % 8 = 1, mask
  // 0x02. Switching it off must clear that bit.
  sim.ram[42] = 0x02;
  EXPECT_TRUE(io->IsMotorOn(9));
  io->SetMotorOn(9, false);
  EXPECT_EQ(sim.ram[42], 0x00);
  EXPECT_FALSE(io->IsMotorOn(9));
}

TEST_P(ParallelLinkTest, UnconfirmedWritesAndMissingAcknowledgement) {
  sim.faults.wrongWriteConfirm = true;
  io->WriteRamByte(45, 9);
  EXPECT_EQ(io->LinkErrNo, errVerify);
  io->WriteZeroEeprom(1, 2);
  EXPECT_EQ(io->LinkErrNo, errVerify);
  // Reads are checked by the acknowledgement and not by a confirmed value, so they fail with
  // errAck and return 0.
  sim.faults.ackByte = 0;
  EXPECT_EQ(io->ReadRamByte(1), 0);
  EXPECT_EQ(io->LinkErrNo, errAck);
  EXPECT_EQ(io->ReadProgramByte(1), 0);
  EXPECT_EQ(io->LinkErrNo, errAck);
}

TEST_P(ParallelLinkTest, CalibrationMeasuresTheHandshakeLine) {
  sim.faults.squareHigh = 30;
  sim.faults.squareLow = 10;
  io->Port.PulseLimit = 1000;
  // The limit reaches the library through the setup, so it is run again after each change of Port.
  io->SetupParallelPort();
  io->LinkErrNo = errTimeOut;
  // A high phase of 30 in the simulator is measured as 29.
  EXPECT_EQ(io->ParCheckPulse(), 29);
  EXPECT_EQ(io->LinkErrNo, errTimeOut);  // a good measurement keeps the previous code
  // The hosts never set PulseLimit: every measurement then runs out.
  io->Port.PulseLimit = 0;
  io->SetupParallelPort();
  EXPECT_EQ(io->ParCheckPulse(), 0);
  EXPECT_EQ(io->LinkErrNo, errParTimeOut);
}

// Runs each TEST_P above for both library builds and names the runs NT and 9x.
INSTANTIATE_TEST_SUITE_P(BothBuilds, ParallelLinkTest, ::testing::Values(kNt, k98),
                         [](const auto& info) { return info.param == kNt ? "NT" : "9x"; });

// Family 2 alone selects the NT library; 0 and 1 both lead to the 98 one.
TEST(PortLibrary, FileByOsFamily) {
  EXPECT_STREQ(PortLibraryFile(2), "libkelIONT.so");
  EXPECT_STREQ(PortLibraryFile(1), "libkelIO98.so");
  EXPECT_STREQ(PortLibraryFile(0), "libkelIO98.so");
  EXPECT_TRUE(PortLibraryTransport(2).ntBuild());
  EXPECT_FALSE(PortLibraryTransport(1).ntBuild());
}

TEST(PortLibrary, MissingLibraryNeverReportsSuccess) {
  PortLibraryTransport missing("libkelIOmissing.so", true);
  EXPECT_FALSE(missing.Available());
  EXPECT_FALSE(missing.loadError().empty());
  // Without a library the transport reports failure through both channels, the returned flag and
  // the error number, since the link may rely on either.
  EXPECT_EQ(missing.SendData(1), 1);
  EXPECT_EQ(missing.IoErrNo(), kIoDriverInactive);
  EXPECT_FALSE(missing.UseRegisters(nullptr));

  CommControl comm;
  QxIO io(comm);
  UseParallel(io, &MissingLibrary);
  io.SetupParallelPort();
  io.ParSendData(250);
  EXPECT_EQ(io.LinkErrNo, errParDriver);
  // The 0 returned here is no received byte; errParDriver marks it as a failure.
  EXPECT_EQ(io.ParReceiveData(), 0);
  EXPECT_EQ(io.LinkErrNo, errParDriver);
  EXPECT_FALSE(io.DownloadProgram(TestImage()));
  EXPECT_EQ(io.LinkErrNo, errParDriver);
  ControllerReport report;
  io.ReadControllerInfo(report);
  EXPECT_EQ(io.LinkErrNo, errParDriver);
  io.RunProgram();
  EXPECT_EQ(io.LinkErrNo, errParDriver);
  io.ClosePorts();
}

TEST(PortLibrary, PortNotAccessibleFailsEveryTransfer) {
  // No simulated registers and an address without a parport device: the driver is not
  // active, whatever machine the test runs on.
  PortLibraryTransport hook(kNt);
  // Succeeds because the library is loaded, unlike the call on the missing one above. Passing null
  // detaches any simulated registers, so the library has to try a real port.
  ASSERT_TRUE(hook.UseRegisters(nullptr));
  CommControl comm;
  QxIO io(comm);
  UseParallel(io, &MakePortLibraryTransport);
  io.OsFamily = kNt;
  // Overrides the address that UseParallel has just filled in, and must precede the setup that
  // passes it to the library.
  io.Port.DataPort = 1234;
  io.SetupParallelPort();
  io.ParOutport(255);
  EXPECT_EQ(io.LinkErrNo, errParDriver);
  EXPECT_EQ(io.ParInport(), 0);
  EXPECT_EQ(io.LinkErrNo, errParDriver);
  io.ParSendData(250);
  // Asks for a failure without fixing the code; what matters is that a transfer on an inaccessible
  // port does not end with 0.
  EXPECT_NE(io.LinkErrNo, 0);
  EXPECT_FALSE(io.DownloadProgram(TestImage()));
  EXPECT_NE(io.LinkErrNo, 0);
  io.ClosePorts();
}

}  // namespace
}  // namespace velbric::link

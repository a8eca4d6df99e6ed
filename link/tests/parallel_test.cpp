// The parallel branch: the wrappers over a port-library transport and its error numbers.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdio>
#include <deque>

#include "velbric/ini.h"
#include "velbric/link/comm_control.h"
#include "velbric/link/qxio.h"
#include "velbric/paths.h"

using namespace velbric::link;

namespace {

// A scripted port library: records what is sent and answers from a queue.
struct FakeLibrary : ParallelTransport {
  // Static because the link creates the transport itself through the factory, and the test holds
  // no pointer to it. The price is that the state outlives a test, so Reset has to run before the
  // next one.
  static inline std::vector<uint8_t> sent;
  static inline std::deque<uint8_t> replies;
  // The error the next transfers will report. It stays in force until changed, and SendData,
  // ReceiveData and CheckPulse copy it into the instance's `error`, which IoErrNo returns.
  static inline int16_t nextError = 0;
  static inline int setPortCalls = 0;
  static inline std::vector<uint8_t> outports;
  int16_t error = 0;
  void SetPort(const PortSettings&) override {
    ++setPortCalls;
    error = 0;
  }
  // The byte is recorded even when the send is made to fail. A return of 1 is the failure flag.
  uint8_t SendData(uint8_t v) override {
    sent.push_back(v);
    error = nextError;
    return error ? 1 : 0;
  }
  uint8_t ReceiveData() override {
    error = nextError;
    // An empty queue reads as 0 without an error, so a missing reply looks like a zero byte and
    // not like a time-out.
    if (error || replies.empty()) return 0;
    const uint8_t v = replies.front();
    replies.pop_front();
    return v;
  }
  uint8_t Inport() override { return 0x78; }
  void Outport(uint8_t v) override { outports.push_back(v); }
  int32_t CheckPulse() override {
    error = nextError;
    return 42;
  }
  int16_t IoErrNo() override { return error; }
  void ClosePort() override {}
  static std::unique_ptr<ParallelTransport> Make(int) { return std::make_unique<FakeLibrary>(); }
  static void Reset() {
    sent.clear();
    replies.clear();
    nextError = 0;
    setPortCalls = 0;
    outports.clear();
  }
};

class ParallelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeLibrary::Reset();
    io.SetProfile(ProfileForConType(0));
    io.SetParallelTransportFactory(&FakeLibrary::Make);
    // Set explicitly because the mapping of library errors depends on the family.
    io.OsFamily = 2;
  }
  CommControl comm;
  QxIO io{comm};
};

TEST_F(ParallelTest, SetupHandsTheSettingsAndRaisesTheLines) {
  io.SetupParallelPort();
  EXPECT_EQ(FakeLibrary::setPortCalls, 1);
  EXPECT_EQ(FakeLibrary::outports, std::vector<uint8_t>{255});
  // On a serial profile the setup must leave the library alone, so the call count stays at 1.
  io.SetProfile(ProfileForConType(3));
  io.SetupParallelPort();
  EXPECT_EQ(FakeLibrary::setPortCalls, 1);
}

TEST_F(ParallelTest, LibraryErrorsBecomeLinkErrors) {
  FakeLibrary::nextError = -2;
  io.OsFamily = 2;
  io.ParSendData(1);
  EXPECT_EQ(io.LinkErrNo, -11);  // every failed send of the NT build
  // The same library error -2 now becomes -12: this family tells the errors apart, where family 2
  // gave -11 for it.
  io.OsFamily = 1;
  io.ParSendData(1);
  EXPECT_EQ(io.LinkErrNo, -12);
  FakeLibrary::nextError = -1;
  EXPECT_EQ(io.ParReceiveData(), 0);
  EXPECT_EQ(io.LinkErrNo, -11);
  FakeLibrary::nextError = 0;
  io.LinkErrNo = -4;
  EXPECT_EQ(io.ParCheckPulse(), 42);
  EXPECT_EQ(io.LinkErrNo, -4);  // a good measurement keeps the earlier code
}

// A read takes two replies, the value and then the acknowledgement 85. With 84 instead, the value
// 0x33 is discarded, the result is 0 and errAck is set. A write checks the byte that comes back: 9
// after writing 8 gives errVerify.
TEST_F(ParallelTest, ReadsNeedTheAcknowledgement) {
  FakeLibrary::replies = {0x33, 85};
  EXPECT_EQ(io.ReadRamByte(300), 0x33);
  EXPECT_EQ(io.LinkErrNo, 0);
  EXPECT_EQ(FakeLibrary::sent, (std::vector<uint8_t>{245, 44}));  // family 1: low byte only
  FakeLibrary::replies = {0x33, 84};
  EXPECT_EQ(io.ReadProgramByte(3), 0);
  EXPECT_EQ(io.LinkErrNo, errAck);
  FakeLibrary::replies = {9};
  io.WriteRamByte(5, 8);
  EXPECT_EQ(io.LinkErrNo, errVerify);
}

TEST_F(ParallelTest, InformationWithoutLongNameAndDownloadWithReadBack) {
  FakeLibrary::replies = {1, 1, 0, 8, 100, 8};
  const uint8_t header[16] = {255, 'A', 'B', 'C', ' ', ' ', ' ', ' ', 8, 5, 9, 9, 3, 7, 20, 0};
  // Each header byte is read by its own command, so each needs its own 85 behind it: 6 information
  // bytes plus 16 pairs make 38 replies.
  for (uint8_t b : header) FakeLibrary::replies.insert(FakeLibrary::replies.end(), {b, 85});
  ControllerReport r;
  io.ReadControllerInfo(r);
  EXPECT_EQ(io.LinkErrNo, 0);
  EXPECT_EQ(r.Checksum, 0u);
  EXPECT_EQ(r.ProgramName, QString::fromUtf8("\xC3\xBF" "ABC    "));  // 255 is an ordinary character; no EEPROM read
  EXPECT_EQ(r.ProgramDate, "2008/5/9");

  FakeLibrary::Reset();
  QByteArray code(20, '\x11');
  FakeLibrary::replies = {1, 1, 0, 8, 100, 8};
  // The read-back: the controller returns the 20 code bytes, and the download compares them with
  // what it sent.
  for (char c : code) FakeLibrary::replies.push_back(static_cast<uint8_t>(c));
  FakeLibrary::replies.push_back(0);
  io.SetShowErrors(false);
  EXPECT_TRUE(io.DownloadProgram(DownloadImage{code, 20, 5, {}}));
  // Stop, information request, download command, then the size with its low byte first (20, 0).
  // After the code come a 0 and the run command 251.
  std::vector<uint8_t> expected{250, 240, 241, 20, 0};
  expected.insert(expected.end(), 20, 0x11);
  expected.insert(expected.end(), {0, 251});
  EXPECT_EQ(FakeLibrary::sent, expected);
}

TEST_F(ParallelTest, MissingLibraryNeverReportsSuccess) {
  io.SetParallelTransportFactory(nullptr);
  io.SetShowErrors(false);
  // With no factory there is no transport to ask for an error number, so the link has to set
  // errParDriver itself.
  io.RunProgram();
  EXPECT_EQ(io.LinkErrNo, errParDriver);
  EXPECT_FALSE(io.DownloadProgram(DownloadImage{QByteArray(20, 'x'), 20, 0, {}}));
  EXPECT_EQ(io.LinkErrNo, errParDriver);
  ControllerReport r;
  io.ReadControllerInfo(r);
  EXPECT_EQ(io.LinkErrNo, errParDriver);
  io.InitLink();  // ignores the missing library
}

TEST_F(ParallelTest, OtherInterfaceValuesDoNothing) {
  io.Profile.Interface = 2;
  io.LinkErrNo = 0;
  // The download returns false although LinkErrNo stays 0, so a caller cannot tell success from
  // the error number alone.
  EXPECT_FALSE(io.DownloadProgram(DownloadImage{QByteArray(20, 'x'), 20, 0, {}}));
  EXPECT_EQ(io.ReadRamByte(4), 0);
  io.RunProgram();
  EXPECT_EQ(io.LinkErrNo, 0);
  EXPECT_TRUE(FakeLibrary::sent.empty());
}

TEST_F(ParallelTest, AnOwnedPortRefusesEveryoneButTheOwner) {
  auto claim = io.ClaimPort("Debug Screen");
  io.RunProgram();
  EXPECT_EQ(io.LinkErrNo, errPortOwned);
  EXPECT_EQ(io.ReadRamByte(4), 0);
  EXPECT_EQ(io.LinkErrNo, errPortOwned);
  EXPECT_TRUE(FakeLibrary::sent.empty());
  // The claim alone does not let its holder through. Calls pass while a Use of that claim is
  // alive, and the first one sends 251.
  const PortClaim::Use use(*claim);
  io.RunProgram();
  EXPECT_EQ(io.LinkErrNo, 0);
  EXPECT_EQ(FakeLibrary::sent, (std::vector<uint8_t>{251}));
}

}  // namespace

// The setting is read from the ini file on each call: "98" gives family 1, "NT" or no file gives
// 2. The file lies in the program folder, so it is removed before and after to keep other tests
// from seeing it.
TEST(ParallelLibraryChoice, IsASettingWithTheNtBuildAsDefault) {
  const std::string ini = velbric::AddBackslash(velbric::ProgramFolder()) + "kvx2.ini";
  std::remove(ini.c_str());
  velbric::link::CommControl comm;
  velbric::link::QxIO io(comm);
  io.DetectOsFamily();
  EXPECT_EQ(io.OsFamily, 2);
  ASSERT_TRUE(velbric::WriteIni("Port", "PortLibrary", "98", ini));
  io.DetectOsFamily();
  EXPECT_EQ(io.OsFamily, 1);
  ASSERT_TRUE(velbric::WriteIni("Port", "PortLibrary", "NT", ini));
  io.DetectOsFamily();
  EXPECT_EQ(io.OsFamily, 2);
  std::remove(ini.c_str());
}

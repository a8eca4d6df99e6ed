// Firmware identification and the paged update against the simulated bootloader.
#include "link_fixture.h"
#include "velbric/messages.h"
#include "velbric/text.h"

using namespace velbric;
using namespace velbric::link;
using namespace velbric::link::test;

namespace {

// Gives each page different content. Because 256 * 31 is a multiple of 256, the first term repeats
// from page to page, and i / 256 shifts it: byte 0 is 0 and byte 256 is 1. A swapped or repeated
// page therefore shows in a comparison.
QByteArray SyntheticImage(int length) {
  QByteArray image(length, '\0');
  for (int i = 0; i < length; ++i) image[i] = static_cast<char>((i * 31 + i / 256) & 0xFF);
  return image;
}

class FirmwareTest : public LinkFixture {};

// The version pair and checksum that identification leaves in the link are what
// FirmwareUpdateOffered decides on, so the test feeds them straight into it.
TEST_F(FirmwareTest, IdentifyReadsInfoAndChecksum) {
  vc::ControllerOptions o;
  o.Info = {2, 2, 3, 64, 200, 16};
  o.Checksum = 3529;
  Start(o);
  ASSERT_TRUE(io->IdentifyController());
  EXPECT_EQ(io->BootKind, 2);
  EXPECT_EQ(io->FirmwareVersion, (std::array<uint8_t, 2>{2, 3}));
  EXPECT_EQ(io->FirmwareChecksum, 3529u);
  EXPECT_TRUE(FirmwareUpdateOffered(io->FirmwareVersion[0], io->FirmwareVersion[1], io->FirmwareChecksum));
  EXPECT_EQ(comm->TimeOutInterval(), 2000);  // restored
  EXPECT_FALSE(comm->PortOpen());
}

TEST_F(FirmwareTest, UpdateAfterEntryExchangeSendsEveryPage) {
  vc::ControllerOptions o;
  Start(o);
  const QByteArray image = SyntheticImage(1000);  // 999 / 256 = 3.9: pages 0..4
  std::vector<std::pair<int, int>> progress;
  // The callback gets the page index and the index of the last page, not a page count: five pages
  // run from (0, 4) to (4, 4).
  ASSERT_TRUE(io->UpdateFirmware(image, [&](int p, int n) { progress.emplace_back(p, n); }));
  EXPECT_TRUE(io->UpdateSucceeded);
  EXPECT_FALSE(io->FirmwareUploading);
  EXPECT_FALSE(comm->PortOpen());
  // The simulator may still be taking the last bytes when UpdateFirmware returns, so its state is
  // read after it has gone idle.
  ASSERT_TRUE(sim->WaitIdle());
  EXPECT_TRUE(sim->FirmwareComplete());
  EXPECT_EQ(sim->FirmwarePageErrors(), 0);
  const QByteArray got = sim->Firmware();
  ASSERT_EQ(got.size(), 5 * 256);
  EXPECT_EQ(got.left(1000), image);
  // The last page is filled up with 0xFF: 5 * 256 - 1000 = 280 bytes.
  EXPECT_EQ(got.mid(1000), QByteArray(280, '\xFF'));
  EXPECT_EQ(progress.front(), std::make_pair(0, 4));
  EXPECT_EQ(progress.back(), std::make_pair(4, 4));
  // The wire: entry exchange, the answer to the prompt, the pages, the end marker.
  const std::string t = Transcript();
  // Each entry reply is 0x10 below the byte sent, and the step with 73 is done twice. 3E is the
  // prompt that ends the entry.
  EXPECT_TRUE(t.starts_with(">71 <61 >72 <62 >73 <63 >73 <63 >74 <64 <3E >55 >AA >42 >4F >4F >54 >0D "
                            "<4F <4B <42 <4C <0D >00 >00 "))
      << t;
  EXPECT_TRUE(t.ends_with("<21 >FF >00")) << t;
}

// The controller's command loop answers the live-run commands 177 and 178 as commands and
// still enters its bootloader on the entry exchange: the two never share a byte.
TEST_F(FirmwareTest, MotionCommandsAndBootEntryLiveSideBySide) {
  Start(vc::ControllerOptions{});
  io->OpenComm();
  ASSERT_EQ(io->LinkErrNo, 0);
  // Command and parameter go out as two echoed bytes. The simulator must take 1 as the parameter
  // and not as a new command.
  io->SendByteEcho(cmd::kPtp);
  io->SendByteEcho(1);
  EXPECT_EQ(io->LinkErrNo, 0);
  io->SendByteEcho(cmd::kSpeed);
  io->SendByteEcho(7);
  EXPECT_EQ(io->LinkErrNo, 0);
  // UpdateFirmware opens the port itself, so the manual session is closed first.
  io->CloseComm();
  ASSERT_TRUE(sim->WaitIdle());
  EXPECT_EQ(sim->PtpState(), 1);
  EXPECT_EQ(sim->MotionSpeed(), 7);
  ASSERT_TRUE(io->UpdateFirmware(SyntheticImage(300), {}));
  ASSERT_TRUE(sim->WaitIdle());
  EXPECT_TRUE(sim->FirmwareComplete());
}

TEST_F(FirmwareTest, UpdateModeFindsThePromptAmongOtherBytes) {
  vc::ControllerOptions o;
  o.PromptNoise = QByteArray("\x01\x02\x03", 3);
  Start(o);
  // In this mode the link sends no entry exchange and listens for the prompt of a controller that
  // is being switched on. The transcript therefore begins with received bytes, and the three noise
  // bytes before 3E must be skipped.
  io->FirmwareUpdateMode = true;
  sim->PowerCycleToBootloader(50);
  ASSERT_TRUE(io->UpdateFirmware(SyntheticImage(300)));
  ASSERT_TRUE(sim->WaitIdle());
  EXPECT_TRUE(sim->FirmwareComplete());
  EXPECT_EQ(sim->Firmware().left(300), SyntheticImage(300));
  EXPECT_TRUE(Transcript().starts_with("<01 <02 <03 <3E >55 >AA"));
}

TEST_F(FirmwareTest, TooLargeImageIsRefusedBeforeAnythingMoves) {
  vc::ControllerOptions o;
  Start(o);
  // One byte more than 255 pages: the last byte has index 65280, and 65280 / 256 gives page 255,
  // one past the highest allowed index of 254.
  EXPECT_FALSE(io->UpdateFirmware(SyntheticImage(255 * 256 + 1)));
  EXPECT_EQ(io->LinkErrNo, errTooBig);
  EXPECT_EQ(Transcript(), "");
  // 255 whole pages are the most the update can send.
  EXPECT_EQ(kFirmwareMaxImage, 255 * 256);
}

TEST_F(FirmwareTest, MissingPromptFailsAndReleasesThePort) {
  vc::ControllerOptions o;
  Start(o);
  io->FirmwareUpdateMode = true;
  // Set after Start, which puts 3000 here. Nothing power-cycles the simulator in this test, so the
  // prompt stays out and the wait runs to its end.
  io->Timings.FirmwarePromptWait = 200;
  EXPECT_FALSE(io->UpdateFirmware(SyntheticImage(300)));
  EXPECT_FALSE(io->UpdateSucceeded);
  EXPECT_EQ(io->LinkErrNo, errTimeOut);
  EXPECT_FALSE(io->FirmwareUploading);
  EXPECT_FALSE(comm->PortOpen());
}

// Which failures of the entry exchange show a box depends on the step. `at` counts from 0, so 1 is
// the second step, the one whose silence is reported to the user; a wrong reply there, or silence
// one step later, ends the update without a message.
TEST_F(FirmwareTest, EntryExchangeFailures) {
  const EnglishTexts english;
  struct Row {
    const char* what;
    vc::Fault fault;
    int at;
    int boxes;
  } rows[] = {
      {"wrong reply: no message", vc::Fault::WrongEcho, 1, 0},
      {"no reply in step 2: message", vc::Fault::Silence, 1, 1},
      {"no reply in step 3: no message", vc::Fault::Silence, 2, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    vc::ControllerOptions o;
    o.FaultKind = row.fault;
    o.FaultAt = row.at;
    Start(o, row.fault == vc::Fault::Silence ? 60 : 2000);
    io->SetShowErrors(true);
    // Declared inside the loop so that the count of boxes starts from zero for each row.
    ScriptedMessages box;
    EXPECT_FALSE(io->UpdateFirmware(SyntheticImage(300)));
    EXPECT_EQ(static_cast<int>(box.shown.size()), row.boxes);
    EXPECT_FALSE(comm->PortOpen());
    TearDown();
  }
}

}  // namespace

// Exact byte transcripts of the information exchange, every download variant and the
// controller commands, through the serial control on a pseudo-terminal.
#include <QDate>
#include <mutex>
#include <vector>

#include "link_fixture.h"

using namespace velbric;
using namespace velbric::link;
using namespace velbric::link::test;

namespace {

// A small image: header with the name "WALK", 2008-05-09 09:03:07, then code.
DownloadImage SmallImage(int length = 24, const QString& filename = QStringLiteral("C:\\bots\\walk.bas")) {
  DownloadImage image;
  QByteArray code("WALK    ");
  code.append(char(8)).append(char(5)).append(char(9)).append(char(9)).append(char(3)).append(char(7));
  // Bytes 14 and 15 carry the length, low byte first, so a length of 257 is stored as 1, 1. The
  // bytes from 16 on depend on their index, which makes a shifted byte show up.
  code.append(char(length & 0xFF)).append(char(length >> 8));
  for (int i = 16; i < length; ++i) code.append(static_cast<char>(0x30 + i));
  image.ObjCode = code;
  image.TotalBytes = length;
  image.TotalVars = 10;
  image.Filename = filename;
  return image;
}

// Gives each byte its own E() token, for the parts of a download where the image goes out byte by
// byte and each byte is echoed before the next.
QString EchoBytes(const QByteArray& bytes) {
  QStringList t;
  for (char c : bytes) t << E({static_cast<uint8_t>(c)});
  return t.join(QLatin1Char(' '));
}

class TranscriptTest : public LinkFixture {};

TEST_F(TranscriptTest, InformationExchangeWithChecksumHeaderAndLongName) {
  vc::ControllerOptions o;
  o.ConType = 3;
  o.Info = {2, 3, 1, 64, 200, 16};
  o.Checksum = 0x0DC9;
  Start(o);
  // The leading 0xFF marks a long name: its first seven letters stand in the header and the other
  // eight in EEPROM cells 0 to 7, set below.
  QByteArray header("\xFF" "abcdefg", 8);
  header.append(char(8)).append(char(5)).append(char(9)).append(char(9)).append(char(3)).append(char(7));
  header.append(char(0x2C)).append(char(0x01));
  sim->SetProgram(0, header);
  const QByteArray rest("hijklmno");
  for (int a = 0; a < 8; ++a) sim->SetEeprom(a, rest[a]);

  ControllerReport r;
  ASSERT_TRUE(io->FetchControllerInfo(r)) << io->LinkErrNo;
  EXPECT_EQ(r.Info.FirmwareMajor, 3);
  EXPECT_EQ(r.Checksum, 0x0DC9u);
  EXPECT_EQ(r.ProgramName, "abcdefghijklmno");
  EXPECT_EQ(r.ProgramDate, "2008/5/9");
  EXPECT_EQ(r.ProgramTime, "9:3:7");
  EXPECT_EQ(r.ProgramSize, 300);
  EXPECT_FALSE(comm->PortOpen());

  QStringList expected{InfoExchange(o.Info)};
  // The checksum is read from RAM cells 0x04F2 and 0x04F3, high byte first, while each address
  // goes out low byte first.
  expected << E({247, 0xF2, 0x04}) + " >00 <0D" << E({247, 0xF3, 0x04}) + " >00 <C9";
  // The 16 header bytes are read one at a time with command 242. The EEPROM reads with 179 come
  // after them, since the first header byte tells that the name goes on there.
  for (int a = 0; a < 16; ++a)
    expected << E({242, a, 0}) + " >00 " + Ctl({static_cast<uint8_t>(header[a])});
  for (int a = 0; a < 8; ++a) expected << E({179, a, 0}) + " >00 " + Ctl({static_cast<uint8_t>(rest[a])});
  EXPECT_EQ(Transcript(), QString(Join(expected)).toStdString());

  const auto labels = QxIO::InfoLabelTexts(r, QStringLiteral("Bytes"));
  EXPECT_EQ(labels[1], "3.1");
  EXPECT_EQ(labels[2], "64 KBytes");
  EXPECT_EQ(labels[3], "200 Bytes");
  // The checksum is shown as four hex digits; a checksum of 0 reads "0000", as the next test
  // shows.
  EXPECT_EQ(labels[5], "0DC9");
  EXPECT_EQ(labels[9], "300 Bytes");
}

TEST_F(TranscriptTest, FamilyOneReadsNoChecksumAndSendsShortRamAddresses) {
  vc::ControllerOptions o;
  o.ConType = 2;
  o.Info = {1, 1, 10, 8, 100, 8};
  Start(o);
  sim->SetRam(44, 0x77);
  ControllerReport r;
  ASSERT_TRUE(io->FetchControllerInfo(r));
  EXPECT_EQ(r.Checksum, 0u);
  // The minor version is a whole number after the dot: major 1 and minor 10 give "1.10", not 1.1.
  EXPECT_EQ(QxIO::InfoLabelTexts(r, "Bytes")[1], "1.10");
  EXPECT_EQ(QxIO::InfoLabelTexts(r, "Bytes")[5], "0000");
  // Drops the bytes of the information exchange, so that the comparison below sees the peek alone.
  sim->ClearTranscript();
  io->OpenComm();
  EXPECT_EQ(io->ReadRamByte(300), 0x77);
  io->CloseComm();
  EXPECT_EQ(Transcript(), QString(E({245, 44}) + " >00 <77").toStdString());
}

struct VariantRow {
  int conType;
  ControllerInfo info;
  const char* what;
};

// Expected transcript of a download of `image` to a controller of `row`.
QString ExpectedDownload(const VariantRow& row, const DownloadImage& image) {
  const QByteArray code = image.ObjCode.left(image.TotalBytes);
  const int lo = image.TotalBytes & 0xFF, hi = image.TotalBytes >> 8;
  // Types 1 and 2 send no stop first and end with a 0, upon which the controller answers with the
  // sum of the code mod 256. Type 5 ends with 255 and no check. The others put an extra 14 before
  // the size and end with 251, the byte that RunProgram sends.
  switch (row.conType) {
    case 1:
    case 2: {
      unsigned sum = 0;
      for (char c : code) sum += static_cast<uint8_t>(c);
      return Join({InfoExchange(row.info), E({241, lo, hi}), EchoBytes(code), E({0}), ">00",
                   Ctl({static_cast<int>(sum & 0xFF)})});
    }
    case 5:
      return Join({E({250}), InfoExchange(row.info), E({241, lo, hi}), EchoBytes(code), E({255})});
    default:
      return Join({E({250}), InfoExchange(row.info), E({241, 14, lo, hi}), EchoBytes(code), E({251})});
  }
}

TEST_F(TranscriptTest, EchoVariantsByModel) {
  const VariantRow rows[] = {
      {1, {1, 1, 0, 8, 100, 8}, "QX-A1 serial, checksum"},
      {2, {1, 1, 2, 8, 100, 8}, "QX-M1, checksum"},
      {3, {2, 3, 0, 64, 200, 16}, "QX-B1, echo"},
      {5, {2, 3, 0, 32, 200, 16}, "QX-M2, no verification"},
      {6, {3, 1, 0, 64, 200, 16}, "QX-A2, echo"},
  };
  for (const VariantRow& row : rows) {
    SCOPED_TRACE(row.what);
    vc::ControllerOptions o;
    o.ConType = row.conType;
    o.Info = row.info;
    Start(o);
    const DownloadImage image = SmallImage();
    std::vector<int> down, verify;
    DownloadProgress bars{200, [&](int w) { down.push_back(w); }, [&](int w) { verify.push_back(w); }};
    EXPECT_TRUE(io->DownloadProgram(image, bars));
    EXPECT_EQ(io->LinkErrNo, 0);
    EXPECT_FALSE(comm->PortOpen());
    EXPECT_EQ(Transcript(), QString(ExpectedDownload(row, image)).toStdString());
    EXPECT_EQ(sim->Program(0, 24), image.ObjCode);
    // The bar moves every ten bytes and is rounded down: 200 * 10 / 24 = 83.3 gives 83, 200 * 20 /
    // 24 = 166.7 gives 166.
    EXPECT_EQ(down, (std::vector<int>{0, 83, 166, 200}));  // start, bytes 10 and 20 of 24, full
    // The verify bar gets the same widths in every row, type 5 included, whose download has no
    // verification.
    EXPECT_EQ(verify, down);
    // The download leaves the program running for types 3 and 6 alone, the rows whose transcript
    // ends with the run byte 251.
    EXPECT_EQ(sim->Running(), row.conType == 3 || row.conType == 6);
    // Ends this row's controller and link before the next Start. The test framework calls TearDown
    // once more after the body, so the fixture has to bear a second call.
    TearDown();
  }
}

TEST_F(TranscriptTest, FirmwareTwoFamilyTwoHandsOverToBlocks) {
  vc::ControllerOptions o;
  o.ConType = 3;
  // Type 3 downloads by echo with firmware 2.3, as in the test above; with 2.2 the same type goes
  // on with blocks of 128 after the information exchange.
  o.Info = {2, 2, 5, 64, 200, 16};
  Start(o);
  const DownloadImage image = SmallImage(20);
  ASSERT_TRUE(io->DownloadProgram(image));
  QByteArray block = image.ObjCode.left(20) + QByteArray(108, '\0');
  // The sum over the 20 code bytes equals the block's sum, because the 108 padding bytes are
  // zeros.
  unsigned sum = 0;
  for (char c : image.ObjCode.left(20)) sum += static_cast<uint8_t>(c);
  QStringList blockTokens;
  for (char c : block) blockTokens << ">" + Hex(static_cast<uint8_t>(c));
  // The order matters: 250 and 236 go out at the old speed, the port then changes to 115200, and
  // size and block follow at the new one. The PC's 3F must be answered with 21 before the block is
  // sent.
  EXPECT_EQ(Transcript(), QString(Join({E({250}), InfoExchange(o.Info), E({250, 236}), "@115200", E({20, 0}), ">3F <21",
                                blockTokens.join(' '), ">" + Hex(sum & 0xFF)})).toStdString());
  // The port must be back at its usual settings after the fast transfer, or later commands would
  // go out at the wrong speed.
  EXPECT_EQ(comm->Settings(), "9600,n,8,1");
  EXPECT_EQ(sim->BlockSumErrors(), 0);
}

TEST_F(TranscriptTest, BlockVariantsWithLongNameIntoEeprom) {
  // Block size and command go together: 128 bytes with 236, 256 bytes with 237.
  for (const auto& [conType, k, command] : {std::tuple{4, 128, 236}, std::tuple{7, 256, 237}, std::tuple{9, 256, 237}}) {
    SCOPED_TRACE(conType);
    vc::ControllerOptions o;
    o.ConType = conType;
    Start(o);
    const int length = k + 1;  // two blocks, the second with one byte
    const DownloadImage image = SmallImage(length, QStringLiteral("/home/u/longername.bas"));
    std::vector<int> bars;
    ASSERT_TRUE(io->DownloadProgram(image, {100, [&](int w) { bars.push_back(w); }, {}}));
    QByteArray sent = image.ObjCode.left(length);
    // The name field is overwritten in what is sent, not in the caller's image: the marker 0xFF
    // and the first seven letters of the file name replace "WALK" and its blanks.
    sent.replace(0, 8, QByteArray("\xFF" "longern", 8));
    QStringList expected{E({250})};
    // The file name has 14 bytes. Seven went into the header, so seven are left, and a blank fills
    // the eighth cell.
    const QByteArray rest("ame.bas ");
    for (int a = 0; a < 8; ++a)
      expected << E({180, fw::kEepromWriteGuard, a, 0, static_cast<uint8_t>(rest[a]), static_cast<uint8_t>(rest[a])});
    expected << E({command}) << "@115200" << E({length & 0xFF, length >> 8});
    for (int i = 1; i <= 2; ++i) {
      expected << ">3F <21";
      // Expected blocks are built by BuildBlock from the changed image, so the sum byte of block 1
      // covers the marker and the letters put in its name field.
      const QByteArray b = BuildBlock(sent, length, k, i);
      QStringList t;
      for (char c : b) t << ">" + Hex(static_cast<uint8_t>(c));
      expected << t.join(' ');
    }
    EXPECT_EQ(Transcript(), QString(Join(expected)).toStdString());
    EXPECT_EQ(sim->Program(0, length), sent);
    for (int a = 0; a < 8; ++a) EXPECT_EQ(sim->Eeprom(a), static_cast<uint8_t>(rest[a]));
    // With m = 2 blocks the steps are 100 * 1 / 4 = 25 and 100 * 2 / 4 = 50.
    EXPECT_EQ(bars, (std::vector<int>{0, 25, 50, 100}));  // 1 and 2 of m + 2, then full
    EXPECT_EQ(sim->BlockSumErrors(), 0);
    EXPECT_EQ(comm->Settings(), "9600,n,8,1");
    // The information read gives the long name back.
    ControllerReport r;
    ASSERT_TRUE(io->FetchControllerInfo(r));
    // The blank is the filler from EEPROM cell 7; the name comes back as 7 + 8 = 15 bytes.
    EXPECT_EQ(r.ProgramName, "longername.bas ");
    TearDown();
  }
}

TEST_F(TranscriptTest, ControllerCommands) {
  vc::ControllerOptions o;
  o.ConType = 3;
  Start(o);
  // Type 3 keeps servo positions from RAM cell 768 on, so this is servo 20. The loop below fills
  // servos 8 to 15, which group 212 reads.
  sim->SetRam(768 + 20, 120);
  for (int i = 0; i < 8; ++i) sim->SetRam(768 + 8 + i, 100 + i);
  sim->SetRam(1260, 0x00);
  // Motor 9 is bit 9 mod 8 = 1 in the second byte of each enable table: cells 1259 + 1 and 1226 +
  // 1. The first is 0 here and the second has bit 1 set, so the motor counts as on through the
  // second read.
  sim->SetRam(1227, 0x02);
  io->OpenComm();
  struct Row {
    const char* what;
    std::function<void()> call;
    QString expected;
  };
  // Shared by two rows: the capture of group 212 fills it, the later refused one of 215 clears it,
  // and the check after the loop relies on that order.
  std::array<uint8_t, 8> group{};
  // The rows run in this order on one controller and build on each other. EEPROM cell 0x123 and
  // servo 4 are read after an earlier row wrote them, and cell 300 is peeked while still 0, before
  // the poke sets it to 9.
  const Row rows[] = {
      {"run", [&] { io->RunProgram(); }, E({251})},
      {"stop", [&] { io->StopProgram(); }, E({250})},
      {"reset", [&] { io->ResetProgram(); }, E({252})},
      {"step", [&] { io->StepProgram(); }, E({243})},
      {"direct on", [&] { io->DirectControlOn(); }, E({238})},
      {"direct off", [&] { io->DirectControlOff(); }, E({239})},
      {"peek", [&] { EXPECT_EQ(io->ReadRamByte(300), 0); }, E({247, 44, 1}) + " >00 <00"},
      {"poke", [&] { io->WriteRamByte(300, 9); }, E({248, 44, 1, 9})},
      {"eeprom write", [&] { io->WriteEepromByte(0x123, 7); }, E({180, fw::kEepromWriteGuard, 0x23, 1, 7, 7})},
      {"eeprom read", [&] { EXPECT_EQ(io->ReadEepromByte(0x123), 7); }, E({179, 0x23, 1}) + " >00 <07"},
      {"zero write", [&] { io->WriteZeroEeprom(0x20, 100); }, E({244, fw::kZeroWriteGuard, 0x20, 0, 100})},
      {"capture", [&] { EXPECT_EQ(io->CaptureServoPos(20), 120); }, E({210, 20}) + " >00 <78"},
      {"capture 32", [&] { EXPECT_EQ(io->CaptureServoPos(32), 0); }, ""},
      {"group B",
       [&] {
         // 255 reports a group that was read; the refused group gives 0. Each of the eight
         // positions is fetched by a 0 from the PC.
         EXPECT_EQ(io->CaptureGroup8(212, group), 255);
         EXPECT_EQ(group[0], 100);
         EXPECT_EQ(group[7], 107);
       },
       E({212}) + " >00 <64 >00 <65 >00 <66 >00 <67 >00 <68 >00 <69 >00 <6A >00 <6B"},
      {"group 215 as 8", [&] { EXPECT_EQ(io->CaptureGroup8(215, group), 0); }, ""},
      {"output", [&] { io->SetOutputPort(3, 5); }, E({254, 1, 3})},
      {"motor on test", [&] { EXPECT_TRUE(io->IsMotorOn(9)); },
       E({247, 0xEC, 4}) + " >00 <00 " + E({247, 0xCB, 4}) + " >00 <02"},
      {"motor off", [&] { io->SetMotorOn(3, false); }, E({232, 3})},
      {"servo write", [&] { io->WriteServoPos(4, 90); }, E({230, 4, 90})},
      {"servo read", [&] { EXPECT_EQ(io->ReadServoPos(4), 90); }, E({247, 4, 3}) + " >00 <5A"},
      {"captured pos", [&] { EXPECT_TRUE(io->WriteCapturedPos(2, 77)); },
       E({248, 0x22, 3, 77}) + " " + E({248, 2, 3, 77})},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    sim->ClearTranscript();
    row.call();
    // Holds for the refused rows too: servo 32 and group 215 return 0 and send nothing, yet set no
    // error.
    EXPECT_EQ(io->LinkErrNo, 0);
    EXPECT_EQ(Transcript(), QString(row.expected).toStdString());
  }
  io->CloseComm();
  EXPECT_EQ(sim->StepCount(), 1);
  EXPECT_EQ(sim->ResetCount(), 1);
  // The value 5 was asked for; any such nonzero value travels as 1, which the row's transcript
  // shows as well.
  EXPECT_EQ(sim->OutputPort(3), 1);
  EXPECT_EQ(sim->Ram(300), 9);
  EXPECT_EQ(group[0], 0);  // cleared by the refused group command
}

TEST_F(TranscriptTest, RamFormsOfTypeTwo) {
  vc::ControllerOptions o;
  o.ConType = 2;
  Start(o);
  sim->SetRam(41, 0xFF);
  sim->SetRam(126, 55);
  io->OpenComm();
  // Type 2 changes a motor bit by reading the cell and writing it back: 0xFF without bit 3 is
  // 0xF7. Type 3 has the single command 232 for this.
  io->SetMotorOn(3, false);
  EXPECT_EQ(Transcript(), QString(E({245, 41}) + " >00 <FF " + E({246, 41, 0xF7})).toStdString());
  EXPECT_EQ(sim->Ram(41), 0xF7);
  sim->ClearTranscript();
  // The position goes to cell 110 + 10 = 120, followed by a 0 to cell 43 + 10 / 8 = 44.
  io->WriteServoPos(10, 99);
  EXPECT_EQ(Transcript(), QString(E({246, 120, 99}) + " " + E({246, 44, 0})).toStdString());
  // The read takes cell 126, not cell 120 that was just written, so it finds the 55 set above and
  // not 99.
  EXPECT_EQ(io->ReadServoPos(10), 55);
  // Type 2 has no form of this command: the call returns false with errNotSupported, where type 3
  // writes two cells.
  EXPECT_FALSE(io->WriteCapturedPos(1, 5));
  EXPECT_EQ(io->LinkErrNo, errNotSupported);
  io->CloseComm();
}

// A watcher is woken with each byte as the controller records it: every byte of the
// transcript in order, the PC's byte before the echo that the link waits for.
TEST_F(TranscriptTest, ObserverSeesEachByteAsItIsTaken) {
  vc::ControllerOptions o;
  o.ConType = 3;
  Start(o);
  std::mutex mu;
  std::vector<vc::VirtualController::Event> seen;
  sim->SetTranscriptObserver([&](const vc::VirtualController::Event& e) {
    // The observer can run while the test looks at the list, so both sides take the mutex.
    std::lock_guard lock(mu);
    seen.push_back(e);
  });
  io->OpenComm();
  io->WriteServoPos(3, 120);
  {
    // The write has had its echoes: the controller has reported the bytes it took.
    std::lock_guard lock(mu);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().dir, '>');
    EXPECT_EQ(seen.front().byte, sim->Transcript().front().byte);
  }
  // The write may return before the controller has recorded its last byte; the two lists are
  // compared once it is idle.
  ASSERT_TRUE(sim->WaitIdle());
  const std::vector<vc::VirtualController::Event> all = sim->Transcript();
  {
    // The lock must end with this block. The observer takes the same mutex, and holding it on into
    // the next write would block the controller's reports.
    std::lock_guard lock(mu);
    ASSERT_EQ(seen.size(), all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
      EXPECT_EQ(seen[i].dir, all[i].dir) << i;
      EXPECT_EQ(seen[i].byte, all[i].byte) << i;
    }
  }
  // Removed, it is not called again.
  sim->SetTranscriptObserver({});
  // These bytes reach the transcript but not `seen`. The copy in `all` was taken before them, so
  // the sizes still agree at the end.
  io->WriteServoPos(3, 80);
  ASSERT_TRUE(sim->WaitIdle());
  io->CloseComm();
  std::lock_guard lock(mu);
  EXPECT_EQ(seen.size(), all.size());
}

}  // namespace

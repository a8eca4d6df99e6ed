/*
 * Checks the protocol's plain functions on literal inputs, with no port or simulated controller
 * behind them. The tests share no state, so their order does not matter. Profiles and address
 * tables come first, then the decoding of program names and headers, then the layout of download
 * blocks and firmware pages with their sums and out-of-range indexes. A header is decoded in two
 * steps: HeaderNameBytes picks the name bytes, and DecodeProgramHeader takes them together with
 * the header. The last test holds the bootloader entry bytes against the command codes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "velbric/link/protocol.h"

using namespace velbric::link;

TEST(ProtocolTest, ProfileFollowsControllerType) {
  struct Row {
    int type, conType, conId, iface;
  } rows[] = {{0, 0, 1, 0}, {1, 1, 1, 1}, {2, 2, 1, 1}, {3, 3, 2, 1}, {4, 4, 2, 1}, {5, 5, 2, 1},
              {6, 6, 3, 1}, {7, 7, 2, 1}, {8, 8, 2, 1}, {9, 9, 2, 1}, {10, 3, 2, 1}, {-1, 3, 2, 1}};
  // Types outside the known range, here 10 and -1, get the profile of type 3.
  for (const Row& r : rows) {
    const ControllerProfile p = ProfileForConType(r.type);
    EXPECT_EQ(p.ConType, r.conType) << r.type;
    EXPECT_EQ(p.ConID, r.conId) << r.type;
    EXPECT_EQ(p.Interface, r.iface) << r.type;
  }
}

TEST(ProtocolTest, AddressTablesByFamilyWithIndexZeroAsFamilyOne) {
  const AddressTables t = MakeAddressTables();
  EXPECT_EQ(t.PeekCmd, (std::array<uint16_t, 4>{245, 245, 247, 247}));
  EXPECT_EQ(t.PokeCmd, (std::array<uint16_t, 4>{246, 246, 248, 248}));
  EXPECT_EQ(t.ServoPosBase, (std::array<uint16_t, 4>{110, 110, 768, 96}));
  EXPECT_EQ(t.ServoUpdateBase, (std::array<uint16_t, 4>{43, 43, 1251, 290}));
  EXPECT_EQ(t.MotorEnableBase, (std::array<uint16_t, 4>{41, 41, 1259, 310}));
  EXPECT_EQ(t.MotorEnableBase2, 1226);
}

// Years are stored in two digits with the turn between 50 and 51: 50 reads as 2050, 51 as 1951.
// Neither dates nor times are padded with zeros.
TEST(ProtocolTest, ProgramDateAndTime) {
  EXPECT_EQ(ProgramDateText(8, 5, 9), "2008/5/9");
  EXPECT_EQ(ProgramDateText(51, 12, 31), "1951/12/31");
  EXPECT_EQ(ProgramDateText(50, 1, 1), "2050/1/1");
  EXPECT_EQ(ProgramDateText(0, 1, 1), "2000/1/1");
  EXPECT_EQ(ProgramTimeText(9, 3, 7), "9:3:7");
  EXPECT_EQ(ProgramTimeText(23, 59, 0), "23:59:0");
}

TEST(ProtocolTest, ProgramNameDecoding) {
  // "\xC7\xD1" is the CP949 form of U+D55C.
  EXPECT_EQ(DecodeProgramName("WALK    "), "WALK    ");
  // The two bytes C7 D1 become one character, so these 8 bytes decode to 7 characters.
  EXPECT_EQ(DecodeProgramName(QByteArray("\xC7\xD1" "AB    ", 8)), QString::fromUtf8("\xED\x95\x9C" "AB    "));
  // A lead byte in the last place is dropped.
  EXPECT_EQ(DecodeProgramName(QByteArray("ABCDEFG\xC7", 8)), "ABCDEFG");
  // 15 bytes: the pair before the end stays whole, the final lead byte goes.
  EXPECT_EQ(DecodeProgramName(QByteArray("ABCDEFGHIJKL\xC7\xD1\xC7", 15)),
            QString::fromUtf8("ABCDEFGHIJKL\xED\x95\x9C"));
  // A pair that forms no character is dropped.
  EXPECT_EQ(DecodeProgramName(QByteArray("A\xB0\x20" "B", 4)), "AB");
  // 0xFF leads no pair.
  EXPECT_EQ(DecodeProgramName(QByteArray("\xFF" "AB", 3)), QString::fromUtf8("\xC3\xBF" "AB"));
}

TEST(ProtocolTest, SizeBytesAndProgress) {
  EXPECT_EQ(LowByte(300), 44);
  EXPECT_EQ(HighByte(300), 1);
  EXPECT_EQ(LowByte(65536), 0);
  EXPECT_EQ(HighByte(65536), 0);
  // A negative size gives 0, not the 255 that masking the low bits of -1 would give.
  EXPECT_EQ(LowByte(-1), 0);
  // The width is rounded down: 200 * 1 / 3 = 66.7 becomes 66.
  EXPECT_EQ(ProgressWidth(200, 1, 3), 66);
  EXPECT_EQ(ProgressWidth(200, 3, 3), 200);
}

TEST(ProtocolTest, BlockLayout) {
  QByteArray image;
  // Byte i holds i + 1, so the values run from 1 to 129 and block 2 starts with the single byte
  // 129.
  for (int i = 0; i < 129; ++i) image.append(static_cast<char>(i + 1));
  EXPECT_EQ(BlockCount(128, 128), 1);
  EXPECT_EQ(BlockCount(129, 128), 2);
  EXPECT_EQ(BlockCount(257, 256), 2);
  // Blocks are numbered from 1. Block 2 of 129 bytes has one image byte, 127 zeros of padding and
  // the sum byte at index 128.
  const QByteArray second = BuildBlock(image, 129, 128, 2);
  ASSERT_EQ(second.size(), 129);
  EXPECT_EQ(static_cast<uint8_t>(second[0]), 129);
  EXPECT_EQ(second.mid(1, 127), QByteArray(127, '\0'));
  EXPECT_EQ(static_cast<uint8_t>(second[128]), 129);  // the sum of the data bytes only
  const QByteArray first = BuildBlock(image, 129, 128, 1);
  // 1 + 2 + ... + 128 = 8256, and 8256 mod 256 = 64.
  EXPECT_EQ(static_cast<uint8_t>(first[128]), (128 * 129 / 2) % 256);
}

TEST(ProtocolTest, LongNamesFromThirteenBytes) {
  // The folder is cut off at either kind of slash before counting: abcdefgh.bas has 12 bytes and
  // is short, abcdefghi.bas has 13 and is long.
  EXPECT_FALSE(IsLongName(BlockNameBytes("C:\\robots\\abcdefgh.bas")));
  EXPECT_TRUE(IsLongName(BlockNameBytes("/home/u/abcdefghi.bas")));
  const QByteArray name = BlockNameBytes("dir/abcdefghi.bas");
  EXPECT_EQ(name.size(), 32);
  EXPECT_EQ(name.left(13), "abcdefghi.bas");
  EXPECT_EQ(name.mid(13), QByteArray(19, ' '));
}

TEST(ProtocolTest, FirmwarePages) {
  // The result is the number of the last page, not how many there are. It is the size less one,
  // divided by 256 and rounded: 50286 / 256 = 196.4 gives 196.
  EXPECT_EQ(FirmwarePageCount(50287), 196);  // pages 0..196
  EXPECT_EQ(FirmwarePageCount(257), 1);      // 256/256 = 1
  EXPECT_EQ(FirmwarePageCount(129), 0);      // 0.5 rounds to the even 0
  EXPECT_EQ(FirmwarePageCount(385), 2);      // 1.5 rounds to the even 2
  QByteArray image(50287, '\0');
  for (int i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i * 7 + 3);
  const QByteArray page0 = BuildFirmwarePage(image, 0);
  EXPECT_EQ(page0.left(256), image.left(256));  // page 0 goes untransformed
  const QByteArray page3 = BuildFirmwarePage(image, 3);
  // The sum starts at the page number and adds the image bytes as they were before the XOR; its
  // low byte ends the page at index 256.
  unsigned sum = 3;
  for (int i = 0; i < 256; ++i) {
    const uint8_t b = static_cast<uint8_t>(image[768 + i]);
    sum += b;
    EXPECT_EQ(static_cast<uint8_t>(page3[i]), i % 2 == 0 ? (b ^ 3) : b) << i;
  }
  EXPECT_EQ(static_cast<uint8_t>(page3[256]), sum % 256);
  const QByteArray last = BuildFirmwarePage(image, 196);
  // 50287 - 196 * 256 = 111.
  for (int i = 0; i < 111; ++i) {  // 111 image bytes on the last page
    const uint8_t b = static_cast<uint8_t>(image[196 * 256 + i]);
    EXPECT_EQ(static_cast<uint8_t>(last[i]), i % 2 == 0 ? (b ^ 196) : b) << i;
  }
  // Places past the end of the image count as 255 and go through the same XOR: 255 XOR 196 = 59 at
  // even places, plain 255 at odd ones.
  for (int i = 111; i < 256; ++i) EXPECT_EQ(static_cast<uint8_t>(last[i]), i % 2 == 0 ? (255 ^ 196) : 255) << i;
}

TEST(ProtocolTest, FirmwareUpdateOffer) {
  EXPECT_TRUE(FirmwareUpdateOffered(2, 4, 0));
  EXPECT_TRUE(FirmwareUpdateOffered(2, 6, 0));
  // With 2 and 3 as the first arguments the third one decides: 3529 is offered, 3528 is not. For
  // 2, 4 and 2, 6 the offer is made even at 0.
  EXPECT_TRUE(FirmwareUpdateOffered(2, 3, 3529));
  EXPECT_FALSE(FirmwareUpdateOffered(2, 3, 3528));
  EXPECT_FALSE(FirmwareUpdateOffered(2, 7, 3529));
  EXPECT_FALSE(FirmwareUpdateOffered(3, 0, 0));
}

TEST(ProtocolTest, ProgramHeaderAndChecksum) {
  // Eight name bytes, then year, month, day, hour, minute, second, and the size with its low byte
  // first: 0x2C + 0x01 * 256 = 300.
  ProgramHeaderBytes h = {'W', 'A', 'L', 'K', ' ', ' ', ' ', ' ', 8, 5, 9, 9, 3, 7, 0x2C, 0x01};
  // Without the long name marker in the first byte the second argument is left out of the name.
  EXPECT_EQ(HeaderNameBytes(h, "ignored!"), "WALK    ");
  const ProgramHeader header = DecodeProgramHeader(h, HeaderNameBytes(h, {}));
  EXPECT_EQ(header.Name, "WALK    ");
  EXPECT_EQ(header.Date, "2008/5/9");
  EXPECT_EQ(header.Time, "9:3:7");
  EXPECT_EQ(header.Size, 300);
  // A long name: bytes 1..7 of the header, then the EEPROM continuation; a CP949 pair may
  // straddle the two.
  h[0] = kLongNameMarker;
  h[7] = '\xC7';
  h[14] = h[15] = 0xFF;
  const QByteArray name = HeaderNameBytes(h, QByteArray("\xD1" "ABCDEFG", 8));
  // Seven bytes from the header and eight from the continuation make 15. The C7 that ends the
  // header part and the D1 that opens the other must be joined before decoding, or the character
  // is lost.
  EXPECT_EQ(name, QByteArray("ALK   \xC7\xD1" "ABCDEFG"));
  EXPECT_EQ(DecodeProgramHeader(h, name).Name, QString::fromUtf8("ALK   \xED\x95\x9C" "ABCDEFG"));
  EXPECT_EQ(DecodeProgramHeader(h, name).Size, 65535);
  // 0x0D * 256 + 0xC9 = 3328 + 201 = 3529.
  EXPECT_EQ(FirmwareChecksum(0x0D, 0xC9), 3529u);
  EXPECT_EQ(FirmwareChecksum(0xFF, 0xFF), 65535u);
}

TEST(ProtocolTest, BlocksAndPagesOutsideTheImageHoldNoImageBytes) {
  const QByteArray image(300, '\x11');
  struct Row {
    int k;
    int64_t i;
  } rows[] = {{128, 0}, {128, -1}, {128, 4}, {256, 3}, {256, INT64_MIN / 1024}};
  // Block 4 of 128 would start at byte 384 and block 3 of 256 at 512, both past the 300 bytes. The
  // last row's offset is too large for an int. Each still yields a full block of zeros, sum byte
  // included.
  for (const Row& r : rows) EXPECT_EQ(BuildBlock(image, 300, r.k, r.i), QByteArray(r.k + 1, '\0')) << r.k << " " << r.i;
  EXPECT_TRUE(BuildBlock(image, 300, 0, 1).isEmpty());
  EXPECT_EQ(BlockCount(300, 0), 0);
  // A negative page reads as beyond the image: 255 XOR the page byte at even places.
  const QByteArray page = BuildFirmwarePage(image, -1);
  ASSERT_EQ(page.size(), 257);
  EXPECT_EQ(static_cast<uint8_t>(page[0]), 0x00);
  EXPECT_EQ(static_cast<uint8_t>(page[1]), 0xFF);
  EXPECT_EQ(FirmwarePageCount(0), 0);
  EXPECT_EQ(FirmwarePageCount(-100000), 0);
  // A result too large for an int is held at the largest int instead of wrapping.
  EXPECT_EQ(FirmwarePageCount(INT64_MAX), std::numeric_limits<int>::max());
}

// The bootloader entry bytes must never read as a command in the controller's command loop.
TEST(ProtocolTest, BootEntryBytesAreNoCommandOfAnyModel) {
  const AddressTables t = MakeAddressTables();
  std::vector<int> commands = {cmd::kRequest,      cmd::kEchoVariantTag, cmd::kMotorsBusy,  cmd::kPtp,
                               cmd::kSpeed,        cmd::kEepromRead,     cmd::kEepromWrite, cmd::kCaptureServo,
                               cmd::kServoWrite,   cmd::kMotorOn,        cmd::kMotorOff,    cmd::kWholePose,
                               cmd::kBlocks128,    cmd::kBlocks256,      cmd::kDirectOn,    cmd::kDirectOff,
                               cmd::kInfo,         cmd::kProgramWrite,   cmd::kProgramRead, cmd::kStep,
                               cmd::kZeroWrite,    cmd::kRun,            cmd::kStop,        cmd::kReset,
                               cmd::kOutputPort,   cmd::kEndMarker,      cmd::kBlockRequest, cmd::kBlockReady,
                               cmd::kBlockEnd,     cmd::kParallelAck,    cmd::kPageAck,
                               227,    // arm output (gripper)
                               0x80};  // head of a direct servo packet
  // The group capture codes form a range, so every code between its two ends is added.
  for (int c = cmd::kCaptureGroup8First; c <= cmd::kCaptureGroup6Last; ++c) commands.push_back(c);
  // Peek and poke codes differ between families; the entries of all four table indexes are taken
  // in.
  for (int f = 0; f < 4; ++f) {
    commands.push_back(t.PeekCmd[f]);
    commands.push_back(t.PokeCmd[f]);
  }
  // Each entry byte is compared with each code as an int, so that a failure prints numbers rather
  // than characters.
  for (uint8_t b : fw::kBootEntrySend)
    for (int c : commands) EXPECT_NE(int(b), c) << "entry byte " << int(b);
}

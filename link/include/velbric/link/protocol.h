#pragma once
// The wire protocol to the controllers: command bytes, controller families and their
// address tables, the information record, the program header, block and firmware page
// layouts. Plain functions, shared by the link and the simulated controller.
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

namespace velbric::link {

// --- Command bytes --------------------------------------------------------------------
namespace cmd {
inline constexpr uint8_t kRequest = 0;          // reply request (sent without echo)
inline constexpr uint8_t kEchoVariantTag = 14;  // after 241 in the echo download
inline constexpr uint8_t kMotorsBusy = 176;    // the script program's live run: motion query
inline constexpr uint8_t kPtp = 177;           // point-to-point all on (1) / off (0)
inline constexpr uint8_t kSpeed = 178;         // motion speed
inline constexpr uint8_t kEepromRead = 179;
inline constexpr uint8_t kEepromWrite = 180;
inline constexpr uint8_t kCaptureServo = 210;
inline constexpr uint8_t kCaptureGroup8First = 211;  // 211..214
inline constexpr uint8_t kCaptureGroup8Last = 214;
inline constexpr uint8_t kCaptureGroup6First = 215;  // 215..219
inline constexpr uint8_t kCaptureGroup6Last = 219;
inline constexpr uint8_t kServoWrite = 230;
inline constexpr uint8_t kMotorOn = 231;
inline constexpr uint8_t kMotorOff = 232;
inline constexpr uint8_t kWholePose = 235;     // 0, the count, then every servo's position
inline constexpr uint8_t kBlocks128 = 236;
inline constexpr uint8_t kBlocks256 = 237;
inline constexpr uint8_t kDirectOn = 238;
inline constexpr uint8_t kDirectOff = 239;
inline constexpr uint8_t kInfo = 240;
inline constexpr uint8_t kProgramWrite = 241;
inline constexpr uint8_t kProgramRead = 242;
inline constexpr uint8_t kStep = 243;
inline constexpr uint8_t kZeroWrite = 244;
inline constexpr uint8_t kRun = 251;
inline constexpr uint8_t kStop = 250;
inline constexpr uint8_t kReset = 252;
inline constexpr uint8_t kOutputPort = 254;
inline constexpr uint8_t kEndMarker = 255;   // end of the download without verification
inline constexpr uint8_t kBlockRequest = '?';
inline constexpr uint8_t kBlockReady = '!';
inline constexpr uint8_t kBlockEnd = 'E';
inline constexpr uint8_t kParallelAck = 85;  // 'U' after a parallel reply
inline constexpr uint8_t kPageAck = '!';
}  // namespace cmd

// --- Controller-defined constants ------------------------------------------------------
// These bytes are fixed by the controller firmware and its bootloader. They MUST match the
// controller: change them only together with the firmware.
namespace fw {
inline constexpr uint8_t kEepromWriteGuard = 0x5A;  // after 180: EEPROM write accepted only with it
inline constexpr uint8_t kZeroWriteGuard = 0xA5;    // after 244 (serial): zero-point write guard
// Bootloader entry: five steps of (byte sent, byte expected back); steps 3 and 4 are alike.
// Placeholders until the controller's own entry bytes are known; they MUST match the
// controller. The bytes sent lie outside every command byte of every model (the link's
// commands above, the family's RAM read/write commands 245..248, 227 and the direct-packet
// head 0x80) and outside the compiled program's opcodes, so a controller in its command
// loop never takes them for a command.
inline constexpr std::array<uint8_t, 5> kBootEntrySend = {0x71, 0x72, 0x73, 0x73, 0x74};
inline constexpr std::array<uint8_t, 5> kBootEntryReply = {0x61, 0x62, 0x63, 0x63, 0x64};
inline constexpr uint8_t kBootPrompt = 0x3E;  // sent by the bootloader when it is ready
inline constexpr std::array<uint8_t, 7> kBootAnswer = {0x55, 0xAA, 0x42, 0x4F, 0x4F, 0x54, 0x0D};
inline constexpr std::array<uint8_t, 5> kBootReply = {0x4F, 0x4B, 0x42, 0x4C, 0x0D};
}  // namespace fw

// --- Controller models ------------------------------------------------------------------
// ConType: 0 QX-A1 parallel, 1 QX-A1 serial, 2 QX-M1, 3 QX-B1, 4 QX-B2, 5 QX-M2, 6 QX-A2,
// 7 QX-B1F, 8 QX-B2F, 9 Pimu. ConID: the family (1, 2, 3), index of the address tables.
// Interface: 0 parallel, 1 serial.
struct ControllerProfile {
  int16_t ConType = 3;
  int16_t ConID = 2;
  int16_t Interface = 1;
};
// The profile the model selection derives from a stored type (outside 0..9 selects QX-B1).
ControllerProfile ProfileForConType(int conType);

// Address tables by ConID 0..3 (index 0 repeats index 1).
struct AddressTables {
  std::array<uint16_t, 4> PeekCmd{};
  std::array<uint16_t, 4> PokeCmd{};
  std::array<uint16_t, 4> ServoPosBase{};
  std::array<uint16_t, 4> ServoUpdateBase{};
  std::array<uint16_t, 4> MotorEnableBase{};
  uint16_t MotorEnableBase2 = 0;
};
AddressTables MakeAddressTables();
// The table index for a ConID (values outside 0..3 use family 1's entry).
int FamilyIndex(int conId);

// RAM addresses of the firmware checksum (high byte, low byte).
inline constexpr uint16_t kChecksumHighAddr = 1266;
inline constexpr uint16_t kChecksumLowAddr = 1267;

// --- Information record and program header ---------------------------------------------
struct ControllerInfo {
  uint8_t ControllerID = 0;
  uint8_t FirmwareMajor = 0;
  uint8_t FirmwareMinor = 0;
  uint8_t MemoryK = 0;
  uint8_t VarCapacity = 0;
  uint8_t TotalStacks = 0;
  std::array<uint8_t, 6> bytes() const {
    return {ControllerID, FirmwareMajor, FirmwareMinor, MemoryK, VarCapacity, TotalStacks};
  }
  static ControllerInfo FromBytes(const std::array<uint8_t, 6>& b) {
    return {b[0], b[1], b[2], b[3], b[4], b[5]};
  }
};

inline constexpr uint8_t kLongNameMarker = 255;

// The program's name from its name bytes (8, or 15 with the EEPROM continuation): bytes
// below 128 are single characters, a byte from 128 up leads a two-byte CP949 character
// with the byte after it; a lead byte in the last place is dropped, and so is a pair that
// forms no character. 0x80 and 0xFF, which lead no pair, stand for the characters of the
// same number. Trailing blanks stay.
QString DecodeProgramName(const QByteArray& nameBytes);
// "2008/5/9": century 19 for a year byte above 50, else 20.
QString ProgramDateText(uint8_t year, uint8_t month, uint8_t day);
// "9:3:7".
QString ProgramTimeText(uint8_t hour, uint8_t minute, uint8_t second);

// The program header at program memory 0..15: name bytes 0..7 (255 in byte 0 marks a long
// name whose bytes 1..7 go on in EEPROM 0..7), year, month, day, hour, minute, second, and
// the program size low and high byte.
using ProgramHeaderBytes = std::array<uint8_t, 16>;
struct ProgramHeader {
  QString Name;
  QString Date;
  QString Time;
  int32_t Size = 0;
};
// The name bytes of a header read over the serial link: bytes 0..7, or for a long name
// bytes 1..7 followed by the EEPROM continuation.
QByteArray HeaderNameBytes(const ProgramHeaderBytes& header, const QByteArray& eepromContinuation);
// The texts and size of a header with the given name bytes.
ProgramHeader DecodeProgramHeader(const ProgramHeaderBytes& header, const QByteArray& nameBytes);
// The firmware checksum from the bytes at kChecksumHighAddr and kChecksumLowAddr.
inline uint32_t FirmwareChecksum(uint8_t high, uint8_t low) { return high * 256u + low; }

// --- Downloads --------------------------------------------------------------------------
// The low and high byte of a length 0..65535; both 0 for any value outside.
uint8_t LowByte(int64_t value);
uint8_t HighByte(int64_t value);
// Int(fullWidth * i / n).
int ProgressWidth(int fullWidth, int64_t i, int64_t n);

// The 32 name bytes of the block downloads: the file part of `filename` followed by 32
// blanks, in CP949, cut to 32 bytes.
QByteArray BlockNameBytes(const QString& filename);
// True when any of name bytes 13..32 is not a blank.
bool IsLongName(const QByteArray& nameBytes32);
// Block i (1-based) of a block download with block size k: k bytes of the image (zero
// after its end) and the sum byte of the k data bytes. A block outside 1..BlockCount is
// all zero; a size k below 1 gives an empty block.
QByteArray BuildBlock(const QByteArray& image, int64_t totalBytes, int k, int64_t i);
// The number of blocks of size k for totalBytes bytes (0 for a size below 1).
int64_t BlockCount(int64_t totalBytes, int k);

// --- Firmware pages ---------------------------------------------------------------------
inline constexpr int kFirmwarePageSize = 256;
inline constexpr int kFirmwareMaxPages = 255;  // pages 0..254
// The page count of an image as the update computes it: (length - 1) / 256 rounded to the
// nearest integer, a half to the even neighbour; the update sends pages 0..count. An empty
// image counts 0.
int FirmwarePageCount(int64_t imageLength);
// The largest image the update can send whole.
inline constexpr int64_t kFirmwareMaxImage = int64_t(kFirmwareMaxPages) * kFirmwarePageSize;
// Page p's 257-byte body: image bytes p*256+i (255 beyond the image), XORed with p at even
// i, and the sum byte (p + sum of the untransformed bytes) mod 256. A negative page reads
// as beyond the image.
QByteArray BuildFirmwarePage(const QByteArray& image, int page);
// Whether the download offers a firmware update for this version: V 2.4, 2.5, 2.6, or 2.3
// with checksum 3529.
bool FirmwareUpdateOffered(uint8_t major, uint8_t minor, uint32_t checksum);

}  // namespace velbric::link

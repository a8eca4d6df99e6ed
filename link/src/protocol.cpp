/*
 * Holds the link's rules that need no port: controller profiles and address tables, the decoding
 * of a stored program header, and the layout of download blocks and firmware pages. It keeps no
 * state, so the callers do the sending and receiving. A header passes through HeaderNameBytes to
 * find its name field and then through DecodeProgramHeader to become text. Blocks and pages both
 * end in a one-byte sum, but blocks are numbered from 1 and pages from 0.
 */
#include "velbric/link/protocol.h"

#include <cmath>
#include <limits>
#include <string>

#include "velbric/codepage.h"
#include "velbric/paths.h"

namespace velbric::link {

// A type outside 0 to 9 is treated as 3, which gives ConID 2. Only type 0 gets Interface 0, the
// parallel link; the others are serial.
ControllerProfile ProfileForConType(int conType) {
  if (conType < 0 || conType > 9) conType = 3;
  ControllerProfile p;
  p.ConType = static_cast<int16_t>(conType);
  if (conType <= 2)
    p.ConID = 1;
  else if (conType == 6)
    p.ConID = 3;
  else
    p.ConID = 2;
  p.Interface = conType == 0 ? 0 : 1;
  return p;
}

AddressTables MakeAddressTables() {
  AddressTables t;
  t.PeekCmd = {245, 245, 247, 247};
  t.PokeCmd = {246, 246, 248, 248};
  t.ServoPosBase = {110, 110, 768, 96};
  t.ServoUpdateBase = {43, 43, 1251, 290};
  t.MotorEnableBase = {41, 41, 1259, 310};
  t.MotorEnableBase2 = 1226;
  return t;
}

// Keeps an index inside the four-entry address tables; an id out of range uses entry 1.
int FamilyIndex(int conId) { return conId >= 0 && conId <= 3 ? conId : 1; }

QString DecodeProgramName(const QByteArray& nameBytes) {
  QString name;
  const int n = static_cast<int>(nameBytes.size());
  for (int i = 0; i < n; ++i) {
    const auto b = static_cast<uint8_t>(nameBytes[i]);
    if (b < 128 || b == 0x80 || b == 0xFF) {
      // ASCII; 0x80 and 0xFF lead no CP949 pair and stand for themselves.
      name += QChar(b);
      continue;
    }
    if (i + 1 >= n) break;  // a lead byte in the last place is dropped
    const char pair[2] = {nameBytes[i], nameBytes[i + 1]};
    ++i;
    const auto text = Cp949ToUtf16(std::string_view(pair, 2));
    // A pair that does not decode to exactly one UTF-16 unit is left out of the name, with both of
    // its bytes consumed.
    if (text && text->size() == 1) name += QChar(static_cast<char16_t>((*text)[0]));
  }
  return name;
}

QString ProgramDateText(uint8_t year, uint8_t month, uint8_t day) {
  // Years 0 to 50 belong to 20xx and larger values to 19xx: 7 gives 2007 and 99 gives 1999.
  const QString century = year > 50 ? QStringLiteral("19") : QStringLiteral("20");
  return century + QStringLiteral("%1").arg(year % 100, 2, 10, QLatin1Char('0')) + QLatin1Char('/') +
         QString::number(month) + QLatin1Char('/') + QString::number(day);
}

QString ProgramTimeText(uint8_t hour, uint8_t minute, uint8_t second) {
  return QString::number(hour) + QLatin1Char(':') + QString::number(minute) + QLatin1Char(':') +
         QString::number(second);
}

QByteArray HeaderNameBytes(const ProgramHeaderBytes& header, const QByteArray& eepromContinuation) {
  const auto* h = reinterpret_cast<const char*>(header.data());
  // The marker takes the first byte, so seven name bytes remain in the header and the rest come
  // from the EEPROM.
  if (header[0] == kLongNameMarker) return QByteArray(h + 1, 7) + eepromContinuation;
  return QByteArray(h, 8);
}

ProgramHeader DecodeProgramHeader(const ProgramHeaderBytes& h, const QByteArray& nameBytes) {
  ProgramHeader header;
  header.Name = DecodeProgramName(nameBytes);
  header.Date = ProgramDateText(h[8], h[9], h[10]);
  header.Time = ProgramTimeText(h[11], h[12], h[13]);
  header.Size = h[14] + 256 * h[15];
  return header;
}

// A value that does not fit 16 bits gives 0 in both halves instead of being cut: 70000 yields 0,
// not 112.
uint8_t LowByte(int64_t value) { return value < 0 || value > 65535 ? 0 : static_cast<uint8_t>(value & 0xFF); }
uint8_t HighByte(int64_t value) { return value < 0 || value > 65535 ? 0 : static_cast<uint8_t>(value >> 8); }

int ProgressWidth(int fullWidth, int64_t i, int64_t n) {
  if (n <= 0) return fullWidth;
  // Multiplying first keeps the fraction: width 200 at step 1 of 3 gives 66, where dividing first
  // would give 0.
  return static_cast<int>(static_cast<int64_t>(fullWidth) * i / n);
}

QByteArray BlockNameBytes(const QString& filename) {
  // Padding with 32 blanks before the cut makes the field full length even for an empty name.
  const std::string file = GetFileName(filename.toStdString()) + std::string(32, ' ');
  std::string bytes = Utf8ToCp949(file);
  QByteArray out(bytes.data(), static_cast<qsizetype>(std::min<size_t>(bytes.size(), 32)));
  return out;
}

bool IsLongName(const QByteArray& nameBytes32) {
  for (int i = 12; i < nameBytes32.size() && i < 32; ++i)
    if (nameBytes32[i] != ' ') return true;
  return false;
}

int64_t BlockCount(int64_t totalBytes, int k) {
  // Rounds up: with k = 16, 16 bytes need 15 / 16 + 1 = 1 block and 17 bytes need 2.
  return totalBytes <= 0 || k < 1 ? 0 : (totalBytes - 1) / k + 1;
}

// Returns k data bytes and their sum modulo 256. A short last block is filled with zeros, and an i
// outside 1 to BlockCount gives a block of zeros only.
QByteArray BuildBlock(const QByteArray& image, int64_t totalBytes, int k, int64_t i) {
  if (k < 1) return {};
  QByteArray block(k + 1, '\0');
  unsigned sum = 0;
  const bool inside = i >= 1 && i <= BlockCount(totalBytes, k);
  for (int j = 0; inside && j < k; ++j) {
    const qsizetype at = static_cast<qsizetype>((i - 1) * k + j);
    if (at >= totalBytes || at >= image.size()) break;
    block[j] = image[at];
    sum += static_cast<uint8_t>(image[at]);
  }
  block[k] = static_cast<char>(sum & 0xFF);
  return block;
}

int FirmwarePageCount(int64_t imageLength) {
  if (imageLength <= 0) return 0;
  const double pages = static_cast<double>(imageLength - 1) / kFirmwarePageSize;
  if (pages >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  // The result is the last page index: 1.3 becomes 1, 1.7 becomes 2 and 2.5 becomes 2. Rounding to
  // nearest is never below the whole part, so the last image byte is covered; rounding up only
  // adds a page of filler.
  return static_cast<int>(std::nearbyint(pages));  // default rounding mode: half to even
}

QByteArray BuildFirmwarePage(const QByteArray& image, int page) {
  QByteArray body(kFirmwarePageSize + 1, '\0');
  // The sum starts from the page number and adds the bytes before they are masked. On page 3, a
  // byte 0x10 at an even offset is sent as 0x13 but adds 0x10.
  unsigned sum = static_cast<unsigned>(page);
  for (int i = 0; i < kFirmwarePageSize; ++i) {
    const qsizetype at = qsizetype(page) * kFirmwarePageSize + i;
    // Places beyond the image are filled with 0xFF, which also counts in the sum.
    const uint8_t b = at >= 0 && at < image.size() ? static_cast<uint8_t>(image[at]) : 0xFF;
    sum += b;
    body[i] = static_cast<char>(i % 2 == 0 ? (b ^ static_cast<uint8_t>(page)) : b);
  }
  body[kFirmwarePageSize] = static_cast<char>(sum & 0xFF);
  return body;
}

bool FirmwareUpdateOffered(uint8_t major, uint8_t minor, uint32_t checksum) {
  // Version 2.3 becomes 23 and is offered the update only with the one matching checksum.
  const int v10 = major * 10 + minor;
  return v10 == 24 || v10 == 25 || v10 == 26 || (v10 == 23 && checksum == 3529);
}

}  // namespace velbric::link

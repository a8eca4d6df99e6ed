// Random controller replies through every decoder of the wire protocol: the information
// record, the firmware checksum, the program header and its name bytes, and the block and
// firmware-page builders fed with the image and indices taken from the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <QByteArray>
#include <QString>

#include "velbric/link/protocol.h"

using namespace velbric::link;

namespace {

// The bytes of the input, handed out front to back; zeros once they run out.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  int32_t int32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | byte();
    return static_cast<int32_t>(v);
  }
  QByteArray rest() {
    const QByteArray r(reinterpret_cast<const char*>(data_ + at_), static_cast<qsizetype>(size_ - at_));
    at_ = size_;
    return r;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in(data, size);

  // The information record and the checksum bytes.
  std::array<uint8_t, 6> record{};
  for (uint8_t& b : record) b = in.byte();
  const ControllerInfo info = ControllerInfo::FromBytes(record);
  Check(info.bytes() == record);
  const uint32_t checksum = FirmwareChecksum(in.byte(), in.byte());
  Check(checksum <= 0xFFFF);
  (void)FirmwareUpdateOffered(info.FirmwareMajor, info.FirmwareMinor, checksum);

  // The program header with its EEPROM continuation.
  ProgramHeaderBytes header{};
  for (uint8_t& b : header) b = in.byte();
  QByteArray continuation;
  for (int i = 0; i < 8; ++i) continuation.append(static_cast<char>(in.byte()));
  const QByteArray nameBytes = HeaderNameBytes(header, continuation);
  Check(nameBytes.size() == (header[0] == kLongNameMarker ? 15 : 8));
  const ProgramHeader decoded = DecodeProgramHeader(header, nameBytes);
  Check(decoded.Name.size() <= nameBytes.size());
  Check(decoded.Size >= 0 && decoded.Size <= 0xFFFF);
  Check(!decoded.Date.isEmpty() && !decoded.Time.isEmpty());

  // Block and page indices, then the rest as a name and as an image.
  const int k = (in.byte() & 1) ? 256 : 128;
  const int64_t block = in.int32();
  const int page = in.int32();
  const int64_t totalBytes = in.int32();
  const QByteArray rest = in.rest();

  const QString name = DecodeProgramName(rest);
  Check(name.size() <= rest.size());
  (void)IsLongName(rest);
  const QByteArray blockName = BlockNameBytes(QString::fromUtf8(rest));
  Check(blockName.size() <= 32);

  Check(LowByte(totalBytes) + 256 * HighByte(totalBytes) == (totalBytes >= 0 && totalBytes <= 65535 ? totalBytes : 0));
  const int64_t count = BlockCount(totalBytes, k);
  Check(count >= 0);
  const QByteArray built = BuildBlock(rest, totalBytes, k, block);
  Check(built.size() == k + 1);
  unsigned sum = 0;
  for (int j = 0; j < k; ++j) sum += static_cast<uint8_t>(built[j]);
  Check(static_cast<uint8_t>(built[k]) == (sum & 0xFF));

  const QByteArray body = BuildFirmwarePage(rest, page);
  Check(body.size() == kFirmwarePageSize + 1);
  Check(FirmwarePageCount(rest.size()) >= 0);
  Check(FirmwarePageCount(totalBytes) >= 0);
  return 0;
}

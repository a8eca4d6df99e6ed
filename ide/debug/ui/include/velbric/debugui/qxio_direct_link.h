#pragma once
// The direct-control tools' link: the IDE's controller link with its serial control's
// Delay. Open and close act on the serial port only; a failed call leaves LinkErrNo set.
// While another window owns the port, Open shows the reason (once per link object) over
// `owner` and fails, and every further call is refused by the link. From a successful Open
// to the end of the object the link counts as busy (one operation at a time); an Open made
// while another link operation waits fails, and every further call fails with it.
#include <memory>

#include "velbric/debugcore/direct_link.h"

class QWidget;

namespace velbric::link {
class QxIO;
class LinkOperation;
}

namespace velbric::debug {

class QxioDirectLink : public DirectLink {
 public:
  explicit QxioDirectLink(link::QxIO& io, QWidget* owner = nullptr);
  ~QxioDirectLink() override;
  bool Open() override;
  void Close() override;
  void Delay(int ms) override;
  bool StopProgram() override;
  bool SetOutputPort(int port, int value) override;
  bool WriteServoPos(int servo, uint8_t position) override;
  bool ReadRamByte(uint16_t address, uint8_t& value) override;
  bool WriteRamByte(uint16_t address, uint8_t value) override;
  bool DirectControlOn() override;
  bool SetMotorOn(int servo, bool on) override;
  bool WriteCapturedPos(int servo, uint8_t position) override;
  bool CaptureGroup(int command, int count, std::array<uint8_t, 8>& positions) override;
  bool SendByteEcho(uint8_t b) override;
  bool RequestByte(uint8_t& reply) override;

 private:
  bool serial() const;
  bool ok() const;
  link::QxIO& io_;
  QWidget* owner_;
  bool refusalShown_ = false;
  std::unique_ptr<link::LinkOperation> operation_;
};

}  // namespace velbric::debug

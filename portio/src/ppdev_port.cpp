/*
 * Drives a printer port through the kernel's ppdev device and maps the LPT base addresses to
 * device names. Open tries a claim, sets up the port and lets it go again, so that between
 * transfers the descriptor is held but the port is not. Begin and End then claim and release it
 * around each transfer.
 */
#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "velbric/portio/register_port.h"

namespace velbric::portio {

namespace {
int Ioctl(int fd, unsigned long request, void* arg) {
  int r;
  do {
    r = ::ioctl(fd, request, arg);
  } while (r < 0 && errno == EINTR);
  return r;
}
}  // namespace

bool IsLptBase(uint16_t dataPort) {
  return dataPort == 888 || dataPort == 632 || dataPort == 956;
}

std::string ParportDeviceFor(uint16_t dataPort) {
  switch (dataPort) {
    case 888: return "/dev/parport0";
    case 632: return "/dev/parport1";
    case 956: return "/dev/parport2";
    default: return {};
  }
}

PpdevPort::~PpdevPort() { Close(); }

bool PpdevPort::Open(uint16_t dataPort, uint16_t /*statusPort: the device's own*/) {
  Close();
  const std::string device = ParportDeviceFor(dataPort);
  if (device.empty()) return false;
  const int fd = ::open(device.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  // The port must be claimable now, else the driver counts as not active.
  if (Ioctl(fd, PPCLAIM, nullptr) != 0) {
    ::close(fd);
    return false;
  }
  int mode = IEEE1284_MODE_COMPAT;
  Ioctl(fd, PPSETMODE, &mode);
  int forward = 0;
  // Direction 0 makes the PC drive the data lines; ppdev accepts this call only while the port is
  // claimed, so it must precede the release.
  Ioctl(fd, PPDATADIR, &forward);
  Ioctl(fd, PPRELEASE, nullptr);
  fd_ = fd;
  device_ = device;
  return true;
}

void PpdevPort::Close() {
  if (fd_ < 0) return;
  if (claimed_) Ioctl(fd_, PPRELEASE, nullptr);
  claimed_ = false;
  ::close(fd_);
  fd_ = -1;
  device_.clear();
}

bool PpdevPort::Begin() {
  if (fd_ < 0) return false;
  // A repeated Begin takes no second claim, so one End is enough to release the port.
  if (claimed_) return true;
  claimed_ = Ioctl(fd_, PPCLAIM, nullptr) == 0;
  return claimed_;
}

void PpdevPort::End() {
  if (fd_ >= 0 && claimed_) Ioctl(fd_, PPRELEASE, nullptr);
  claimed_ = false;
}

uint8_t PpdevPort::ReadStatus() {
  unsigned char status = 0;
  // A failed read returns 0, which the protocol sees as ACK low.
  if (Ioctl(fd_, PPRSTATUS, &status) != 0) return 0;
  return status;
}

void PpdevPort::WriteData(uint8_t value) {
  unsigned char data = value;
  Ioctl(fd_, PPWDATA, &data);
}

}  // namespace velbric::portio

// The simulated controller's motion: whole poses with a motion time, point-to-point and
// speed switches, the busy query, and the 7-byte servo packets of direct PC control.
#include <termios.h>

#include "vcontroller.h"

namespace velbric::vc {

namespace {
using Clock = std::chrono::steady_clock;

// First byte of a servo packet and of the reply to one; on a line that is not direct it has no
// special meaning here.
constexpr uint8_t kPacketHead = 0x80;
}  // namespace

// Takes effect with the next whole pose; a motion already under way keeps the end time it was
// given.
void VirtualController::SetMotionTime(int ms) {
  std::lock_guard lock(mu_);
  opt_.MotionMs = ms;
}

bool VirtualController::MotorsBusy() const {
  std::lock_guard lock(mu_);
  return busyForever_ || Clock::now() < busyUntil_;
}

int VirtualController::PoseCount() const { return locked(poseCount_); }
QByteArray VirtualController::LastPose() const { return locked(lastPose_); }
int VirtualController::MotionSpeed() const { return locked(motionSpeed_); }
int VirtualController::PtpState() const { return locked(ptp_); }
int VirtualController::BusyPolls() const { return locked(busyPolls_); }
std::vector<DirectPacket> VirtualController::DirectPackets() const { return locked(directPackets_); }

// Read from the pty itself at each call; 0 means the settings could not be read.
int VirtualController::stopBits() const {
  termios t{};
  if (tcgetattr(master_, &t) != 0) return 0;
  return (t.c_cflag & CSTOPB) ? 2 : 1;
}

// Returning true means the whole exchange is done, echoes included. False comes before anything is
// read or echoed, so the caller can still handle `c` as another command.
bool VirtualController::handleMotionCommand(uint8_t c) {
  if (opt_.DirectLine && c == kPacketHead) {
    directPacket(c);
    return true;
  }
  switch (c) {
    case link::cmd::kWholePose: {
      // The state changes before the last echo, which the PC waits for.
      echo(c);
      rxEcho();  // 0
      const uint8_t n = rxEcho();
      QByteArray pose;
      // The last position is read without its echo, which is held back until the pose is stored.
      // With n = 3, two positions are echoed here and the third after the lock is released.
      for (int i = 0; i < n; ++i) pose.append(static_cast<char>(i + 1 < n ? rxEcho() : rx()));
      const uint16_t base = link::MakeAddressTables().ServoPosBase[family()];
      {
        std::lock_guard lock(mu_);
        for (int i = 0; i < pose.size(); ++i) ram(base + i) = static_cast<uint8_t>(pose[i]);
        lastPose_ = pose;
        ++poseCount_;
        // Each pose replaces the previous motion's end: with MotionMs 200 the motors are busy for
        // 200 ms from now, with 0 not at all, and below 0 until a later pose.
        busyForever_ = opt_.MotionMs < 0;
        busyUntil_ = Clock::now() + std::chrono::milliseconds(std::max(0, opt_.MotionMs));
      }
      // An empty pose has no last byte to echo; back() needs at least one.
      if (n) echo(static_cast<uint8_t>(pose.back()));
      return true;
    }
    case link::cmd::kPtp: {
      echo(c);
      const uint8_t on = rx();
      {
        std::lock_guard lock(mu_);
        // Any non-zero switch byte is stored as 1, while the echo returns the byte as received.
        ptp_ = on ? 1 : 0;
      }
      echo(on);
      return true;
    }
    case link::cmd::kSpeed: {
      echo(c);
      const uint8_t n = rx();
      {
        std::lock_guard lock(mu_);
        motionSpeed_ = n;
      }
      echo(n);
      return true;
    }
    case link::cmd::kMotorsBusy: {
      echo(c);
      expectRequest();
      bool busy;
      {
        std::lock_guard lock(mu_);
        busy = busyForever_ || Clock::now() < busyUntil_;
        ++busyPolls_;
      }
      answer(QByteArray(1, static_cast<char>(busy ? 1 : 0)));
      return true;
    }
    default: return false;
  }
}

void VirtualController::directPacket(uint8_t first) {
  DirectPacket p;
  {
    std::lock_guard lock(mu_);
    // Copied before the other six bytes are read, since the PC may change the line settings once
    // it has written the packet.
    p.baud = lastBaud_;  // the line as it was when the bytes came
    p.stopBits = lastStopBits_;
  }
  p.bytes.append(static_cast<char>(first));
  for (int i = 1; i < 7; ++i) p.bytes.append(static_cast<char>(rx(false, true)));
  unsigned sum = 0;
  // The first five bytes must add up to a multiple of 256, for example 128 + 3 + 100 + 0 + 25 =
  // 256; the last two are not counted.
  for (int i = 0; i < 5; ++i) sum += static_cast<uint8_t>(p.bytes[i]);
  p.checksumOk = sum % 256 == 0;
  const uint8_t servo = static_cast<uint8_t>(p.bytes[1]);
  {
    std::lock_guard lock(mu_);
    // A packet with a bad sum is recorded too, marked by checksumOk, and is answered like a good
    // one.
    directPackets_.push_back(p);
  }
  if (opt_.DirectPacketReplies) {
    QByteArray reply(7, '\0');
    reply[0] = static_cast<char>(kPacketHead);
    reply[5] = static_cast<char>(servo);
    answer(reply);
  }
}

}  // namespace velbric::vc

// What the posture windows need of the simulated controller: the reply that follows a RAM
// write when the PC asks for it, the QX-M2's port command, the family-1 servos following
// their targets, and captured positions of servos moved by hand.
#include "vcontroller.h"

namespace velbric::vc {

using link::cmd::kRequest;

namespace {
constexpr uint8_t kPortCommand = 227;   // QX-M2: port, value, each echoed
constexpr uint16_t kFamily1Target = 110;   // family 1: targets 110 + n
constexpr uint16_t kFamily1Current = 116;  // current positions 116 + n
constexpr uint16_t kFamily1Update = 43;    // writing 0 makes the servos take their targets
constexpr int kFamily1Servos = 6;
}  // namespace

void VirtualController::SetCapturedPosition(int n, int v) {
  if (n < 0 || n >= 32) return;
  std::lock_guard lock(mu_);
  captured_[size_t(n)] = v;
}

int VirtualController::PortCommandCount() const { return locked(portCommands_); }

uint8_t VirtualController::capturedPosition(uint32_t a, int n) {
  std::lock_guard lock(mu_);
  if (n >= 0 && n < 32 && captured_[size_t(n)] >= 0) return static_cast<uint8_t>(captured_[size_t(n)]);
  return ram(a);
}

void VirtualController::notePoke(uint16_t a, uint8_t v) {
  std::lock_guard lock(mu_);
  pokeReply_ = v;
  if (family() == 1 && a == kFamily1Update && v == 0) {
    for (int n = 0; n < kFamily1Servos; ++n) ram(kFamily1Current + n) = ram(kFamily1Target + n);
  }
}

bool VirtualController::handleServoCommand(uint8_t c, uint16_t servoBase) {
  (void)servoBase;
  int pokeReply;
  {
    std::lock_guard lock(mu_);
    pokeReply = pokeReply_;
    pokeReply_ = -1;
  }
  if (c == kRequest && pokeReply >= 0) {
    // The controller confirms a RAM write with the value when the PC asks for a reply.
    answer(QByteArray(1, static_cast<char>(pokeReply)));
    return true;
  }
  if (c == kPortCommand) {
    echo(c);
    const uint8_t p = rxEcho();
    const uint8_t v = rxEcho();
    std::lock_guard lock(mu_);
    outputs_[p] = v;
    ++portCommands_;
    return true;
  }
  return false;
}

}  // namespace velbric::vc

// What the posture windows need of the simulated controller: the family-1 servos follow
// their targets, and captures report the positions of servos moved by hand.
#include "vcontroller.h"

namespace velbric::vc {

namespace {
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

uint8_t VirtualController::capturedPosition(uint32_t a, int n) {
  std::lock_guard lock(mu_);
  if (n >= 0 && n < 32 && captured_[size_t(n)] >= 0) return static_cast<uint8_t>(captured_[size_t(n)]);
  return ram(a);
}

void VirtualController::notePoke(uint16_t a, uint8_t v) {
  if (family() != 1 || a != kFamily1Update || v != 0) return;
  std::lock_guard lock(mu_);
  for (int n = 0; n < kFamily1Servos; ++n) ram(kFamily1Current + n) = ram(kFamily1Target + n);
}

}  // namespace velbric::vc

// The simulated controller's side of debugging and direct control: single steps that move
// the program counter, and the arm controllers' output command.
#include "vcontroller.h"

namespace velbric::vc {

void VirtualController::SetStepScript(std::vector<StepEffect> steps) {
  std::lock_guard lock(mu_);
  stepScript_ = std::move(steps);
  stepIndex_ = 0;
}

int VirtualController::ArmOutput(uint8_t n) const {
  std::lock_guard lock(mu_);
  return armOutputs_[n];
}

void VirtualController::onStep() {
  uint8_t answer = 170;
  {
    std::lock_guard lock(mu_);
    if (stepIndex_ < stepScript_.size()) {
      const StepEffect& s = stepScript_[stepIndex_++];
      // The program counter pair: 38/39 on family 1, 3326/3327 otherwise.
      const uint16_t lo = family() == 1 ? 38 : 3326;
      ram(lo) = static_cast<uint8_t>(s.pc & 0xFF);
      ram(lo + 1) = static_cast<uint8_t>(s.pc >> 8);
      for (const auto& [a, v] : s.ram) ram(a) = v;
      answer = s.answer;
    }
  }
  holdAnswer(answer);
}

void VirtualController::armOutput() {
  twoArgumentCommand(kArmOutput, [this](uint8_t n, uint8_t level) { armOutputs_[n] = level; });
}

void VirtualController::twoArgumentCommand(uint8_t c, const std::function<void(uint8_t, uint8_t)>& store) {
  echo(c);
  const uint8_t a = rxEcho();
  const uint8_t b = rx();
  {
    std::lock_guard lock(mu_);
    store(a, b);  // the state changes before the last echo, which the PC waits for
  }
  echo(b);
}

}  // namespace velbric::vc

// The remote-control program as the simulated controller runs it: its main loop waits for
// a key number in its variable A, plays that key's block and sets A back to 0.
#include "vcontroller.h"

namespace velbric::vc {

void VirtualController::WatchKeyVariable(uint16_t address) {
  std::lock_guard lock(mu_);
  keyVariable_ = address;
  playedKeys_.clear();
}

std::vector<uint8_t> VirtualController::PlayedKeys() const { return locked(playedKeys_); }

void VirtualController::ramWritten(uint16_t a, uint8_t v) {
  if (keyVariable_ != a || v == 0) return;
  playedKeys_.push_back(v);
  ram(a) = 0;
}

}  // namespace velbric::vc

// What the zero-point windows need of the simulated controller: the EEPROM of a controller
// fresh from the factory and the stored zero settings taken into RAM at a reset.
#include "vcontroller.h"

namespace velbric::vc {

namespace {
// Controllers with 32 servos: zero offsets, direction bits and initial positions.
constexpr uint16_t kZeroRam = 832, kZeroEeprom = 4064;
constexpr uint16_t kDirRam = 1255, kDirEeprom = 4016;
constexpr uint16_t kInitEeprom = 4032;
constexpr int kServos = 32, kDirBytes = 4;
// The 6-servo controllers (family 1).
constexpr uint16_t kSmallZeroRam = 122, kSmallZeroEeprom = 4080;
constexpr int kSmallServos = 6;
constexpr uint8_t kNoOffset = 0, kInitialPosition = 100;
}  // namespace

void VirtualController::SetFactoryZeroSettings() {
  std::lock_guard lock(mu_);
  for (int n = 0; n < kServos; ++n) {
    eeprom_[kZeroEeprom + n] = kNoOffset;
    eeprom_[kInitEeprom + n] = kInitialPosition;
  }
  for (int k = 0; k < kDirBytes; ++k) eeprom_[kDirEeprom + k] = 0xFF;
  for (int n = 0; n < kSmallServos; ++n) eeprom_[kSmallZeroEeprom + n] = kNoOffset;
  // Powered up with them: the live bytes hold the same.
  const bool loads = resetLoadsZero_;
  resetLoadsZero_ = true;
  loadZeroSettings();
  resetLoadsZero_ = loads;
}

void VirtualController::SetResetLoadsZeroSettings(bool on) {
  std::lock_guard lock(mu_);
  resetLoadsZero_ = on;
}

void VirtualController::loadZeroSettings() {
  if (!resetLoadsZero_) return;
  if (family() == 1) {
    for (int n = 0; n < kSmallServos; ++n) ram(kSmallZeroRam + n) = eeprom_[kSmallZeroEeprom + n];
    return;
  }
  for (int n = 0; n < kServos; ++n) ram(kZeroRam + n) = eeprom_[kZeroEeprom + n];
  for (int k = 0; k < kDirBytes; ++k) ram(kDirRam + k) = eeprom_[kDirEeprom + k];
}

}  // namespace velbric::vc

#pragma once
// The started main window of started_ide_fixture.h with the humanoid and zero-point windows
// plugged in, the simulated controller of the chosen model holding servo positions of 100.
#include "started_ide_fixture.h"
#include "vcontroller.h"
#include "velbric/humanoidui/humanoid_windows.h"
#include "velbric/humanoidui/robot_layout.h"

namespace velbric::humanoid::test {

class HumanoidIdeFixture : public velbric::test::StartedIdeFixture {
 protected:
  void SetUp() override {
    StartedIdeFixture::SetUp();
    IdeRobotDefinition() = RobotDefinition{};
  }
  void Start(int conType) {
    vc::ControllerOptions o;
    o.ConType = conType;
    ASSERT_NO_FATAL_FAILURE(StartController(o));
    for (int n = 0; n < 32; ++n) sim->SetRam(static_cast<uint16_t>(768 + n), 100);
    StartMain();
    RegisterHumanoidWindows(
        *windows, [this] { return editor.get(); },
        [this] {
          build->ReadLimitDirectives();
          return build->MotorLimits;
        });
  }
};

}  // namespace velbric::humanoid::test

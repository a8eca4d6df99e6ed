#pragma once
// The servo value controls as the humanoid and zero windows name them. Setting a value or the
// power box in code raises the same event as the user's change, nested inside the setting
// call; setting the value a control already has raises nothing (the up/down raises
// ValueChanged on every set).
#include "velbric/controls/qxServoDIR.h"
#include "velbric/controls/qxServoSlide2.h"
#include "velbric/controls/qxServoUpDown.h"

namespace velbric::humanoid {

using ServoSlider = controls::qxServoSlide2;  // servo(i) of the humanoid window
using ServoUpDown = controls::qxServoUpDown;  // ZeroUD(n), InitUD(n)
using ServoDir = controls::qxServoDIR;        // Sdir(n)

}  // namespace velbric::humanoid

#pragma once
// The servo value controls in full. Setting a value or the power box in code raises the same
// event as the user's change, nested inside the setting call; setting the value a control
// already has raises nothing (the up/down raises ValueChanged on every set).
#include "velbric/controls/qxServoDIR.h"
#include "velbric/controls/qxServoSlide2.h"
#include "velbric/controls/qxServoUpDown.h"
#include "velbric/humanoidui/controls_fwd.h"

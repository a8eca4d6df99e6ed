#pragma once
// The servo value controls as the humanoid and zero windows load them: the slider, the up/down
// and the direction control of the qxServoSlide2 library. Setting a value or the power box in
// code raises the same event as the user's change, nested inside the setting call; setting the
// value a control already has raises nothing (the up/down raises ValueChanged on every set).
#include <QWidget>

#include "velbric/controls/qxServoDIR.h"
#include "velbric/controls/qxServoSlide2.h"
#include "velbric/controls/qxServoUpDown.h"
#include "velbric/humanoidui/controls_fwd.h"

namespace velbric::humanoid {

// A slider as the servo window loads it from its description: 1140 x 405 twips, the saved
// properties read (none differ from their defaults), so it shows the collapsed view until
// the pointer first comes over its top row.
ServoSlider* LoadServoSlider(QWidget* parent);
// An up/down and a direction control as the zero windows load them.
ServoUpDown* LoadServoUpDown(QWidget* parent);
ServoDir* LoadServoDir(QWidget* parent);

}  // namespace velbric::humanoid

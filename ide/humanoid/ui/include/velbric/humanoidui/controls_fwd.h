#pragma once
// The servo value controls the humanoid and zero-point windows host, by the names the
// windows give them, and the link's port claim they hold.
namespace velbric::controls {
class qxServoDIR;
class qxServoSlide2;
class qxServoUpDown;
class Servo;
}  // namespace velbric::controls

namespace velbric::link {
class PortClaim;
}

namespace velbric::humanoid {

using ServoSlider = controls::qxServoSlide2;  // servo(i) of the humanoid window
using ServoUpDown = controls::qxServoUpDown;  // ZeroUD(n), InitUD(n)
using ServoDir = controls::qxServoDIR;        // Sdir(n)

}  // namespace velbric::humanoid

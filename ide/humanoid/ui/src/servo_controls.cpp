/*
 * Creates the servo controls as children of the given widget and lets each read an empty
 * PropertyBag, so that it starts with its default properties.
 */
#include "servo_controls.h"

#include "velbric/controls/properties.h"

namespace velbric::humanoid {

ServoSlider* LoadServoSlider(QWidget* parent) {
  auto* s = new ServoSlider(parent);
  s->resize(1140 / controls::kTwipsPerPixel, 405 / controls::kTwipsPerPixel);
  s->ReadProperties(controls::PropertyBag());
  return s;
}

ServoUpDown* LoadServoUpDown(QWidget* parent) {
  auto* u = new ServoUpDown(parent);
  u->ReadProperties(controls::PropertyBag());
  return u;
}

ServoDir* LoadServoDir(QWidget* parent) {
  auto* d = new ServoDir(parent);
  d->ReadProperties(controls::PropertyBag());
  return d;
}

}  // namespace velbric::humanoid

#pragma once
// What the tests of the three control libraries share.
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

#include "velbric/controls/properties.h"

namespace velbric::controls {

// A control in a disabled container keeps its own Enabled, and does not save False for it.
template <class Control>
void KeepsItsOwnEnabledInADisabledContainer() {
  QWidget box;
  auto* c = new Control(&box);
  box.setEnabled(false);
  EXPECT_FALSE(c->isEnabled());
  EXPECT_TRUE(c->Enabled());
  PropertyBag bag;
  c->WriteProperties(bag);
  EXPECT_FALSE(bag.Contains(QStringLiteral("Enabled")));
  box.setEnabled(true);
  c->setEnabled(false);
  EXPECT_FALSE(c->Enabled());
}

}  // namespace velbric::controls

#pragma once
// How the layout maker's windows make their controls: a name, the string id the localiser
// replaces by its text (0 for none), and the designed place in pixels.
#include <QRect>
#include <QWidget>
#include <cmath>

#include "velbric/maker/layout.h"
#include "velbric/window_place.h"

namespace velbric::maker {

template <class Control>
Control* MakeControl(QWidget* parent, const char* name, int textId, QRect place) {
  auto* c = new Control(parent);
  c->setObjectName(QLatin1String(name));
  if (textId != 0) c->setProperty("Tag", textId);
  c->setGeometry(place);
  return c;
}

// Twips as whole pixels.
inline int ToPx(double twips, double twipsPerPixel) { return static_cast<int>(std::lround(twips / twipsPerPixel)); }

// Gives a window the outer size `width` x `height` (twips): the window system draws the
// frame, so the client area is the outer size less the frame the design allowed for it. A
// window that grows past the screen's edge is moved back onto it.
inline void SetOuterSizeTwips(QWidget* window, double width, double height, double tppX, double tppY) {
  window->setFixedSize(ToPx(width - kFrameWidthTwips, tppX), ToPx(height - kFrameHeightTwips, tppY));
  KeepWindowOnScreen(window);
}

}  // namespace velbric::maker

#pragma once
// How the layout maker's windows make their controls: a name, the string id the localiser
// replaces by its text (0 for none), and the designed place in pixels.
#include <QRect>
#include <QSize>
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

// The client area of a window whose outer size is `width` x `height` (twips): the window
// system draws the frame, so the client area is the outer size less the frame the design
// allowed for it.
inline QSize ClientSizeForOuterTwips(double width, double height, double tppX, double tppY) {
  return QSize(ToPx(width - kFrameWidthTwips, tppX), ToPx(height - kFrameHeightTwips, tppY));
}

}  // namespace velbric::maker

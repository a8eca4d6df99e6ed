#pragma once
// How the layout maker's windows make their controls: a name, the string id the localiser
// replaces by its text (0 for none), and the designed place in pixels.
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "velbric/maker/layout.h"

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

// Moves a window that reaches past the right or bottom edge of its screen's free area back
// inside it, as far as it fits; its top-left corner stays on the screen.
inline void KeepOnScreen(QWidget* window) {
  const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect free = screen->availableGeometry();
  const QRect frame = window->frameGeometry();
  const int x = std::max(free.left(), std::min(frame.left(), free.right() + 1 - frame.width()));
  const int y = std::max(free.top(), std::min(frame.top(), free.bottom() + 1 - frame.height()));
  if (x != frame.left() || y != frame.top()) window->move(x, y);
}

// Gives a window the outer size `width` x `height` (twips): the window system draws the
// frame, so the client area is the outer size less the frame the design allowed for it. A
// window that grows past the screen's edge is moved back onto it.
inline void SetOuterSizeTwips(QWidget* window, double width, double height, double tppX, double tppY) {
  window->setFixedSize(ToPx(width - kFrameWidthTwips, tppX), ToPx(height - kFrameHeightTwips, tppY));
  KeepOnScreen(window);
}

}  // namespace velbric::maker

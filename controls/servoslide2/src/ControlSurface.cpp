/*
 * Turns the key and mouse events that reach a control's own surface into signals for the host,
 * with key codes, shift state and pointer positions worked out by the kit helpers.
 */
#include "velbric/controls/ControlSurface.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "control_kit.h"

namespace velbric::controls {

ControlSurface::ControlSurface(QWidget* parent) : QWidget(parent) {
  kit::UseNearFontsForMissingOnes();
  kit::GreyWhenDisabled(this);
  // Without tracking, Qt delivers moves only while a button is held, and MouseMove would miss
  // plain hovering.
  setMouseTracking(true);
  setAttribute(Qt::WA_NoMousePropagation);
}

ControlSurface::~ControlSurface() = default;

void ControlSurface::keyPressEvent(QKeyEvent* e) {
  // Keys a part ignores travel up to the control; only the control's own keys are raised.
  if (QApplication::focusWidget() != this) return QWidget::keyPressEvent(e);
  qint16 code = kit::KeyCodeOf(e);
  qint16 shift = kit::ShiftOf(e->modifiers());
  emit KeyDown(code, shift);
  const QString text = e->text();
  // A unit from 0x8000 up would turn negative in a qint16. An "a" gives 97; a key without text,
  // such as an arrow, raises KeyDown alone.
  if (!text.isEmpty() && text.at(0).unicode() < 0x8000) {
    qint16 ascii = static_cast<qint16>(text.at(0).unicode());
    emit KeyPress(ascii);
  }
}

void ControlSurface::keyReleaseEvent(QKeyEvent* e) {
  if (QApplication::focusWidget() != this) return QWidget::keyReleaseEvent(e);
  qint16 code = kit::KeyCodeOf(e);
  qint16 shift = kit::ShiftOf(e->modifiers());
  emit KeyUp(code, shift);
}

void ControlSurface::mousePressEvent(QMouseEvent* e) {
  kit::MouseArgs a = kit::ArgsOf(e);
  emit MouseDown(a.button, a.shift, a.x, a.y);
}

void ControlSurface::mouseMoveEvent(QMouseEvent* e) {
  kit::MouseArgs a = kit::ArgsOf(e);
  emit MouseMove(a.button, a.shift, a.x, a.y);
}

void ControlSurface::mouseReleaseEvent(QMouseEvent* e) {
  kit::MouseArgs a = kit::ArgsOf(e);
  emit MouseUp(a.button, a.shift, a.x, a.y);
}

// QWidget would hand the second press to mousePressEvent; the empty body keeps it from raising
// another MouseDown.
void ControlSurface::mouseDoubleClickEvent(QMouseEvent*) {}

}  // namespace velbric::controls

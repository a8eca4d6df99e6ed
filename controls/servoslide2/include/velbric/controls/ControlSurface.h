#pragma once
// The base of qxServoSlide2 and qxServoUpDown: the key and mouse events of the control's own
// surface (the strip its parts leave uncovered, or the keys it gets while it has the focus
// itself), handed to the host with their arguments by reference, and the host's note that
// a property changed.
#include <QWidget>

namespace velbric::controls {

class ControlSurface : public QWidget {
  Q_OBJECT
 public:
  explicit ControlSurface(QWidget* parent = nullptr);
  ~ControlSurface() override;

 signals:
  // Key codes are the Windows virtual-key numbers; Shift is 1 Shift, 2 Ctrl, 4 Alt.
  void KeyDown(qint16& KeyCode, qint16& Shift);
  void KeyPress(qint16& KeyAscii);
  void KeyUp(qint16& KeyCode, qint16& Shift);
  // Button 1 left, 2 right, 4 middle; X and Y in twips.
  void MouseDown(qint16& Button, qint16& Shift, float& X, float& Y);
  void MouseMove(qint16& Button, qint16& Shift, float& X, float& Y);
  void MouseUp(qint16& Button, qint16& Shift, float& X, float& Y);
  // A property was set (its name), so that a host marks its description changed.
  void PropertyChanged(const QString& name);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  // The second press of a double click is no MouseDown; controls that raise DblClick from
  // their own surface override this.
  void mouseDoubleClickEvent(QMouseEvent* e) override;
};

}  // namespace velbric::controls

#pragma once
// The knob Servo (library Dialtor): a dial for one servo position, normally 10..190 with 100
// straight up. The face is a disc with a bevelled rim, tick marks every 15 degrees, a darker
// 240-degree travel sector, a red centre dot and a needle; below it the value and the two
// arrow labels "<" and ">". The user turns it by dragging on the face or by holding an arrow
// (auto-repeat every Interval ms). The knob works in pixels of its own area.
//
// Hosts set the bounds and colours (public variables: no code runs when they change), draw
// the face with DrawMotor, put a position on the knob with SetCPos (which raises nothing) and
// write the position to the controller on Change. Change and Scroll hand the handler a
// reference to the knob's own position.
#include <QFont>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <optional>

#include "velbric/controls/properties.h"

class QLabel;

namespace velbric::controls {

class Servo : public QWidget {
  Q_OBJECT
  Q_PROPERTY(uint C1 MEMBER C1)
  Q_PROPERTY(uint C2 MEMBER C2)
  Q_PROPERTY(uint C3 MEMBER C3)
  Q_PROPERTY(uint C4 MEMBER C4)
  Q_PROPERTY(uint C5 MEMBER C5)
  Q_PROPERTY(int MaxValue MEMBER MaxValue)
  Q_PROPERTY(int MinValue MEMBER MinValue)
  Q_PROPERTY(qint16 DragValue MEMBER DragValue)
  Q_PROPERTY(bool DragValueChangeOK MEMBER DragValueChangeOK)
  Q_PROPERTY(qint16 BackStyle READ BackStyle WRITE SetBackStyle)
  Q_PROPERTY(QFont Font READ Font WRITE SetFont)
  Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
  Q_PROPERTY(int Interval READ Interval WRITE SetInterval)
  Q_PROPERTY(qint16 Value READ Value WRITE SetValue)

 public:
  // Design size in pixels (1290 x 1425 twips); the first drawing squares it.
  static constexpr int kDesignWidth = 86;
  static constexpr int kDesignHeight = 95;

  explicit Servo(QWidget* parent = nullptr);
  ~Servo() override;

  // Public variables (no code runs when they change; not saved).
  std::uint32_t C1 = 0x00000000;  // outline of the lower-right half-disc
  std::uint32_t C2 = 0x00808080;  // fill of the lower-right half-disc
  std::uint32_t C3 = 0x00606060;  // tick lines
  std::uint32_t C4 = 0x00C0C0C0;  // inner disc
  std::uint32_t C5 = 0x00A0A0A0;  // travel sector
  std::int32_t MaxValue = 190;
  std::int32_t MinValue = 10;
  qint16 DragValue = 180;  // the largest change one drag may leave
  bool DragValueChangeOK = true;

  // Shows the position when MinValue <= v <= MaxValue (needle and value label); otherwise
  // nothing happens. Raises no event.
  Q_INVOKABLE void SetCPos(int v);
  // Places "<", ">" and the value label (left and top in pixels).
  Q_INVOKABLE void SetLabelPos(int LL, int LT, int RL, int RT, int VL, int VT);
  Q_INVOKABLE void SetLabelVisible(bool L, bool R, bool V);
  // Squares the control and draws the whole face, the needle straight up (the needle of
  // 100; the position and its label are not changed). Also runs on every resize.
  Q_INVOKABLE void DrawMotor();

  // 0 transparent, 1 opaque (background 0x00C0C0C0).
  qint16 BackStyle() const { return backStyle_; }
  ControlError SetBackStyle(qint16 style);
  QFont Font() const;
  // Gives the font to the value label and both arrows.
  ControlError SetFont(const QFont& font);
  // The control's own state, also while its container is disabled.
  bool Enabled() const { return !testAttribute(Qt::WA_ForceDisabled); }
  // A disabled knob takes no mouse input; SetCPos still works.
  ControlError SetEnabled(bool on);
  // The arrow auto-repeat interval in milliseconds (0 .. 65535; 0 repeats nothing).
  int Interval() const { return interval_; }
  ControlError SetInterval(int ms);
  // The position.
  qint16 Value() const { return cpos_; }
  // Always refused: SetNotSupportedAtRunTime, or SetNotPermitted in a designer
  // (SetAmbientUserMode(false)). Hosts use SetCPos.
  ControlError SetValue(qint16 v);
  void SetAmbientUserMode(bool userMode) { userMode_ = userMode; }

  // Saved properties: "BackStyle" (1), "Font" (the host's font), "Enabled" (True),
  // "Interval" (250), read and written in that order.
  void ReadProperties(const PropertyBag& bag);
  void WriteProperties(PropertyBag& bag) const;

  // The knob's geometry rules, in whole degrees counterclockwise from the right.
  // The needle angle of a position.
  static int NeedleAngle(int pos);
  // The pointer's angle for an offset from the centre (dy downwards), or nothing for the
  // centre itself.
  static std::optional<int> PointerAngle(int dx, int dy);
  // The position under a pointer angle before it is bounded, or nothing in the dead zone
  // (240 < a < 330).
  static std::optional<int> PositionFromAngle(int angle);

  // Parts and state, for the hosts' layouts and for tests.
  QLabel* lblVal() const { return lblVal_; }
  QLabel* lblLeft() const { return lblLeft_; }
  QLabel* lblRight() const { return lblRight_; }
  QTimer* CTimer() { return &timer_; }
  QPoint NeedleStart() const { return {x1_, y1_}; }
  QPoint NeedleEnd() const { return {x2_, y2_}; }
  int NeedleLen() const { return needleLen_; }
  bool Dragging() const { return dragging_; }
  // The drawn face without needle and centre dot.
  const QImage& Face() const { return face_; }

 signals:
  // The user released the left button after a drag on the face or after pressing an arrow.
  void Change(qint16& Value);
  // Every pointer move during a drag on the face.
  void Scroll(qint16& Value);
  // A property was set (its name), so that a host marks its description changed.
  void PropertyChanged(const QString& name);

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void changeEvent(QEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  void ShowPos(int pos);
  void PositionFromPoint(QPointF p);
  void StepUp();
  void StepDown();
  void Repeat();
  void ArrowPressed(int dir);
  void ArrowReleased();
  void EndLostPress();

  QLabel* lblVal_;
  QLabel* lblLeft_;
  QLabel* lblRight_;
  QTimer timer_;
  QImage face_;
  qint16 cpos_ = 100;
  qint16 backStyle_ = 1;
  int interval_ = 250;
  int needleLen_ = 0;
  int x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
  int repeatDir_ = 0;
  bool dragging_ = false;
  bool arrowHeld_ = false;
  qint16 dragStartPos_ = 100;
  bool userMode_ = true;
};

}  // namespace velbric::controls

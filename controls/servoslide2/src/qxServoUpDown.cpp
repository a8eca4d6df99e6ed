/*
 * Shows a 16-bit number in a label between two arrow pictures that lower and raise it by one.
 * Arrow clicks go through Step, which stops at 10 and 190, while SetValue takes whatever fits 16
 * bits; both raise ValueChanged once Show has brought the label up to date. Label clicks arrive
 * through an event filter and become Click and DblClick. Loading and InitProperties write the
 * fields directly, so they raise no ValueChanged.
 */
#include "velbric/controls/qxServoUpDown.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <limits>

#include "control_kit.h"
#include "parts.h"

namespace velbric::controls {

namespace {

// An arrow button: a 13 x 13 picture, a white triangle on a coloured ground.
kit::PicturePart* MakeArrow(QWidget* parent, int leftTwips, kit::Arrow dir, QColor ground) {
  return parts::MakePictureButton(parent, kit::PxRect(leftTwips, 0, 225, 225), [dir, ground](QPainter& p, const QRect& r) {
    const QRect pic(r.left(), r.top(), 13, 13);
    p.fillRect(pic, ground);
    kit::DrawTriangle(p, QRectF(pic).adjusted(3, 4, -3, -4), dir, Qt::white);
  });
}

}  // namespace

qxServoUpDown::qxServoUpDown(QWidget* parent) : ControlSurface(parent) {
  QFont font(QStringLiteral("Courier New"));
  font.setPointSize(9);
  font.setBold(true);
  // Must be made before the arrows, as Qt stacks later siblings on top. At 15 twips a pixel it
  // covers x 14 to 40, sharing one column with each arrow.
  lblValue_ = parts::MakeLabel(this, QStringLiteral("100"), kit::PxRect(210, 0, 405, 225), font, true);
  lblValue_->setAlignment(Qt::AlignCenter);
  lblValue_->installEventFilter(this);
  // The arrows lie over the label's ends.
  auto* down = MakeArrow(this, 0, kit::Arrow::Down, QColor(0, 0, 0xFF));
  auto* up = MakeArrow(this, 600, kit::Arrow::Up, QColor(0xFF, 0, 0));
  down->onClick = [this] { Step(-1); };
  up->onClick = [this] { Step(+1); };
  picDown_ = down;
  picUp_ = up;
  setTabOrder(lblValue_, picDown_);
  setTabOrder(picDown_, picUp_);
  resize(kWidth, kHeight);
  Show();
}

qxServoUpDown::~qxServoUpDown() = default;

// The label is only a copy of the fields, so a change to the value or a colour needs this call to
// become visible.
void qxServoUpDown::Show() {
  parts::SetLabelColours(lblValue_, OleColorToQColor(backColor_), OleColorToQColor(foreColor_));
  lblValue_->setText(QString::number(value_));
}

ControlError qxServoUpDown::SetEnabled(bool on) {
  setEnabled(on);
  emit PropertyChanged(QStringLiteral("Enabled"));
  return ControlError::None;
}

void qxServoUpDown::Refresh() {
  update();
  for (QWidget* w : findChildren<QWidget*>()) w->update();
}

ControlError qxServoUpDown::SetBackColor(std::uint32_t colour) {
  backColor_ = colour;
  Show();
  emit PropertyChanged(QStringLiteral("BackColor"));
  return ControlError::None;
}

ControlError qxServoUpDown::SetForeColor(std::uint32_t colour) {
  foreColor_ = colour;
  Show();
  emit PropertyChanged(QStringLiteral("ForeColor"));
  return ControlError::None;
}

ControlError qxServoUpDown::SetValue(int v) {
  // Checked before the cast, which would turn 40000 into -25536. A refused value leaves the field
  // alone and raises nothing.
  if (v < std::numeric_limits<qint16>::min() || v > std::numeric_limits<qint16>::max()) return ControlError::Overflow;
  value_ = static_cast<qint16>(v);
  emit PropertyChanged(QStringLiteral("Value"));
  Show();
  emit ValueChanged();
  return ControlError::None;
}

// Only the bound ahead is tested, so a value set outside the range can still walk back: 250 steps
// down to 249 but not up.
void qxServoUpDown::Step(int delta) {
  // An arrow at its bound does nothing at all.
  if (delta > 0 ? value_ >= 190 : value_ <= 10) return;
  value_ = static_cast<qint16>(value_ + delta);
  emit PropertyChanged(QStringLiteral("Value"));
  Show();
  emit ValueChanged();
}

void qxServoUpDown::InitProperties() {
  value_ = 100;
  Show();
}

// These defaults must match those in WriteProperties, which leaves out a value equal to its
// default.
void qxServoUpDown::ReadProperties(const PropertyBag& bag) {
  setEnabled(bag.Read(QStringLiteral("Enabled"), true).toBool());
  backColor_ = bag.Read(QStringLiteral("BackColor"), 0x0000FFFFu).toUInt();
  foreColor_ = bag.Read(QStringLiteral("ForeColor"), 0x80000008u).toUInt();
  value_ = static_cast<qint16>(bag.Read(QStringLiteral("Value"), 100).toInt());
  Show();
}

void qxServoUpDown::WriteProperties(PropertyBag& bag) const {
  bag.Write(QStringLiteral("Enabled"), Enabled(), true);
  bag.Write(QStringLiteral("BackColor"), backColor_, 0x0000FFFFu);
  bag.Write(QStringLiteral("ForeColor"), foreColor_, 0x80000008u);
  bag.Write(QStringLiteral("Value"), value_, qint16(100));
}

bool qxServoUpDown::eventFilter(QObject* watched, QEvent* e) {
  // Event filters run before a disabled widget drops its mouse input, so the enabled state has to
  // be tested here.
  if (watched == lblValue_ && isEnabled()) {
    switch (e->type()) {
      case QEvent::MouseButtonPress:
        labelPressed_ = static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton;
        break;
      case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() != Qt::LeftButton) break;
        // The label holds the mouse grab after a press, so the release may lie outside it; that is
        // no click.
        const bool click = labelPressed_ && lblValue_->rect().contains(me->position().toPoint());
        labelPressed_ = false;
        if (click) emit Click();
        break;
      }
      case QEvent::MouseButtonDblClick:
        // Qt sends another release after the double click; with the flag cleared it raises no
        // second Click.
        labelPressed_ = false;
        if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) emit DblClick();
        break;
      default:
        break;
    }
  }
  return ControlSurface::eventFilter(watched, e);
}

}  // namespace velbric::controls

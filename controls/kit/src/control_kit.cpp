#include "control_kit.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace velbric::controls::kit {

int Px(int twips) { return static_cast<int>(std::lround(twips / kTwips)); }

QRect PxRect(int left, int top, int width, int height) {
  return QRect(Px(left), Px(top), Px(width), Px(height));
}

float Twips(qreal pixels) { return static_cast<float>(pixels * kTwips); }

void DrawTriangle(QPainter& p, const QRectF& box, Arrow dir, const QColor& fill) {
  QPolygonF tri;
  const QRectF b = box;
  switch (dir) {
    case Arrow::Left:
      tri << QPointF(b.left(), b.center().y()) << QPointF(b.right(), b.top()) << QPointF(b.right(), b.bottom());
      break;
    case Arrow::Right:
      tri << QPointF(b.right(), b.center().y()) << QPointF(b.left(), b.top()) << QPointF(b.left(), b.bottom());
      break;
    case Arrow::Up:
      tri << QPointF(b.center().x(), b.top()) << QPointF(b.right(), b.bottom()) << QPointF(b.left(), b.bottom());
      break;
    case Arrow::Down:
      tri << QPointF(b.center().x(), b.bottom()) << QPointF(b.left(), b.top()) << QPointF(b.right(), b.top());
      break;
  }
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawPolygon(tri);
  p.restore();
}

QCursor HandCursor() { return QCursor(Qt::PointingHandCursor); }

qint16 KeyCodeOf(const QKeyEvent* e) {
  const int k = e->key();
  if ((k >= Qt::Key_0 && k <= Qt::Key_9) || (k >= Qt::Key_A && k <= Qt::Key_Z)) return static_cast<qint16>(k);
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return static_cast<qint16>(0x70 + (k - Qt::Key_F1));
  switch (k) {
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Tab: case Qt::Key_Backtab: return 0x09;
    case Qt::Key_Return: case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Control: return 0x11;
    case Qt::Key_Alt: return 0x12;
    case Qt::Key_Pause: return 0x13;
    case Qt::Key_CapsLock: return 0x14;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    default: return static_cast<qint16>(e->nativeVirtualKey() & 0x7FFF);
  }
}

qint16 ShiftOf(Qt::KeyboardModifiers m) {
  qint16 s = 0;
  if (m & Qt::ShiftModifier) s |= 1;
  if (m & Qt::ControlModifier) s |= 2;
  if (m & Qt::AltModifier) s |= 4;
  return s;
}

qint16 ButtonOf(Qt::MouseButtons b) {
  qint16 r = 0;
  if (b & Qt::LeftButton) r |= 1;
  if (b & Qt::RightButton) r |= 2;
  if (b & Qt::MiddleButton) r |= 4;
  return r;
}

PicturePart::PicturePart(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_NoMousePropagation);
}

void PicturePart::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (fillBackground) p.fillRect(rect(), background);
  QRect inner = rect();
  if (bordered) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    inner = rect().adjusted(1, 1, -1, -1);
  }
  if (paint) paint(p, inner);
}

void PicturePart::mousePressEvent(QMouseEvent* e) {
  if (onMouse) onMouse(e);
  if (e->button() == Qt::LeftButton) armed_ = true;
}

void PicturePart::mouseReleaseEvent(QMouseEvent* e) {
  if (onMouse) onMouse(e);
  if (e->button() != Qt::LeftButton) return;
  const bool click = armed_ && rect().contains(e->position().toPoint());
  armed_ = false;
  if (click && onClick) onClick();
}

void PicturePart::mouseDoubleClickEvent(QMouseEvent* e) {
  if (onMouse) onMouse(e);
  armed_ = false;
  if (e->button() == Qt::LeftButton && onDblClick) onDblClick();
}

void PicturePart::mouseMoveEvent(QMouseEvent* e) {
  if (onMouse) onMouse(e);
}

}  // namespace velbric::controls::kit

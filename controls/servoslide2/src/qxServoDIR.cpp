#include "velbric/controls/qxServoDIR.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <limits>

#include "control_kit.h"

namespace velbric::controls {

QImage qxServoDIR::DirectionPicture(int direction) {
  // A black circular arrow around the digit, on white, 24 x 24 pixels. Direction 1 turns
  // counterclockwise, direction 0 clockwise.
  QImage img(24, 24, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  const QRectF ring(3, 3, 18, 18);
  p.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::FlatCap));
  p.setBrush(Qt::NoBrush);
  // The ring is open at the top; the head sits at one end of the gap.
  p.drawArc(ring, 110 * 16, 320 * 16);
  QPolygonF head;
  if (direction != 0)
    head << QPointF(8.5, 1) << QPointF(8.5, 8.5) << QPointF(14, 3.5);  // at the gap's left end, pointing right
  else
    head << QPointF(15.5, 1) << QPointF(15.5, 8.5) << QPointF(10, 3.5);  // at the gap's right end, pointing left
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  p.drawPolygon(head);
  QFont f(QStringLiteral("Arial"));
  f.setPixelSize(11);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::black);
  p.drawText(QRectF(6, 7, 12, 12), Qt::AlignCenter, direction != 0 ? QStringLiteral("1") : QStringLiteral("0"));
  return img;
}

qxServoDIR::qxServoDIR(QWidget* parent) : QWidget(parent) {
  kit::UseNearFontsForMissingOnes();
  kit::GreyWhenDisabled(this);
  // Always 390 x 390 twips, whatever size a host gives it.
  setFixedSize(kSize, kSize);
  setAttribute(Qt::WA_NoMousePropagation);
  auto* img = new kit::PicturePart(this);
  img->setGeometry(0, 0, 24, 24);
  img->setMouseTracking(true);
  img->paint = [this](QPainter& p, const QRect&) { p.drawImage(0, 0, DirectionPicture(value_)); };
  img->onClick = [this] { emit Click(); };
  img->onDblClick = [this] { emit DblClick(); };
  img->onMouse = [this](QMouseEvent* e) {
    kit::MouseArgs a = kit::ArgsOf(e);
    switch (e->type()) {
      case QEvent::MouseButtonPress: emit MouseDown(a.button, a.shift, a.x, a.y); break;
      case QEvent::MouseMove: emit MouseMove(a.button, a.shift, a.x, a.y); break;
      case QEvent::MouseButtonRelease: emit MouseUp(a.button, a.shift, a.x, a.y); break;
      default: break;  // the second press of a double click is the double click
    }
  };
  imgDIR_ = img;
}

qxServoDIR::~qxServoDIR() = default;

ControlError qxServoDIR::SetValue(int v) {
  if (v < std::numeric_limits<qint16>::min() || v > std::numeric_limits<qint16>::max()) return ControlError::Overflow;
  value_ = static_cast<qint16>(v);
  emit PropertyChanged(QStringLiteral("Value"));
  imgDIR_->update();
  return ControlError::None;
}

void qxServoDIR::InitProperties() {
  value_ = 1;
  imgDIR_->update();
}

void qxServoDIR::ReadProperties(const PropertyBag& bag) {
  value_ = static_cast<qint16>(bag.Read(QStringLiteral("Value"), 1).toInt());
  imgDIR_->update();
}

void qxServoDIR::WriteProperties(PropertyBag& bag) const { bag.Write(QStringLiteral("Value"), value_, qint16(1)); }

}  // namespace velbric::controls

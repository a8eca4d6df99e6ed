#include "servo_controls.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QToolButton>

namespace velbric::humanoid {

ServoSlider::ServoSlider(QWidget* parent) : QWidget(parent) {
  setFixedSize(76, 27);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0x40, 0x40, 0x40));
  setPalette(pal);
  chk_ = new QCheckBox(this);
  chk_->setGeometry(4, 1, 16, 13);
  no_ = new QLabel(QStringLiteral("0"), this);
  no_->setGeometry(20, 0, 18, 14);
  no_->setStyleSheet(QStringLiteral("color: white; font: bold 8pt;"));
  val_ = new QLabel(QStringLiteral("100"), this);
  val_->setGeometry(40, 1, 32, 12);
  val_->setAlignment(Qt::AlignCenter);
  val_->setStyleSheet(QStringLiteral("background: white; color: black; font: 8pt;"));
  slider_ = new QSlider(Qt::Horizontal, this);
  slider_->setGeometry(2, 14, 72, 12);
  slider_->setRange(10, 190);
  slider_->setValue(100);
  slider_->setPageStep(5);
  connect(slider_, &QSlider::valueChanged, this, [this](int v) {
    emit Change();
    val_->setText(QString::number(v));
  });
  connect(chk_, &QCheckBox::stateChanged, this, [this] { emit Click(); });
}

int ServoSlider::Value() const { return slider_->value(); }
void ServoSlider::SetValue(int v) {
  if (v < 10 || v > 190) return;
  slider_->setValue(v);
}
int ServoSlider::CheckValue() const { return chk_->isChecked() ? 1 : 0; }
void ServoSlider::SetCheckValue(int v) { chk_->setChecked(v != 0); }
void ServoSlider::SetMotorNo(int n) {
  motorNo_ = n;
  no_->setText(QString::number(n));
}
void ServoSlider::mouseDoubleClickEvent(QMouseEvent*) { emit DblClick(); }

ServoUpDown::ServoUpDown(QWidget* parent) : QWidget(parent) {
  setFixedSize(55, 15);
  down_ = new QToolButton(this);
  down_->setArrowType(Qt::DownArrow);
  down_->setGeometry(0, 0, 15, 15);
  label_ = new QLabel(QStringLiteral("100"), this);
  label_->setGeometry(14, 0, 27, 15);
  label_->setAlignment(Qt::AlignCenter);
  label_->setStyleSheet(QStringLiteral("background: yellow; color: black; border: 1px solid gray; font: bold 8pt 'Courier New';"));
  label_->installEventFilter(this);
  up_ = new QToolButton(this);
  up_->setArrowType(Qt::UpArrow);
  up_->setGeometry(40, 0, 15, 15);
  connect(up_, &QToolButton::clicked, this, &ServoUpDown::stepUp);
  connect(down_, &QToolButton::clicked, this, &ServoUpDown::stepDown);
}

void ServoUpDown::SetValue(int v) {
  value_ = v;
  label_->setText(QString::number(v));
  emit ValueChanged();
}
void ServoUpDown::stepUp() {
  if (value_ < 190) SetValue(value_ + 1);
}
void ServoUpDown::stepDown() {
  if (value_ > 10) SetValue(value_ - 1);
}
bool ServoUpDown::eventFilter(QObject* o, QEvent* e) {
  if (o == label_ && e->type() == QEvent::MouseButtonRelease && isEnabled()) emit Click();
  return QWidget::eventFilter(o, e);
}

ServoDir::ServoDir(QWidget* parent) : QWidget(parent) { setFixedSize(26, 26); }
void ServoDir::SetValue(int v) {
  value_ = v;
  update();
}
void ServoDir::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(QRect(0, 0, 24, 24), isEnabled() ? Qt::white : QColor(0xe0, 0xe0, 0xe0));
  p.setPen(QPen(Qt::black, 1.5));
  p.drawArc(QRectF(3, 3, 18, 18), 60 * 16, 300 * 16);
  p.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, value_ != 0 ? QStringLiteral("1") : QStringLiteral("0"));
}
void ServoDir::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit Click();
}

}  // namespace velbric::humanoid

#pragma once
// The servo value controls as the humanoid and zero windows use them. Setting a value or the
// power box in code raises the same event as the user's change, nested inside the setting
// call; setting the value a control already has raises nothing (the up/down raises
// ValueChanged on every set).
#include <QWidget>

class QCheckBox;
class QLabel;
class QSlider;
class QToolButton;

namespace velbric::humanoid {

// One servo slider (qxServoSlide2): power box, motor number, value and a slider.
class ServoSlider : public QWidget {
  Q_OBJECT
 public:
  explicit ServoSlider(QWidget* parent = nullptr);
  int Value() const;
  void SetValue(int v);  // 10..190; others are refused
  int CheckValue() const;
  void SetCheckValue(int v);
  int MotorNo() const { return motorNo_; }
  void SetMotorNo(int n);
  QSlider* slider() const { return slider_; }
  QCheckBox* powerBox() const { return chk_; }
 signals:
  void Change();
  void Click();
  void DblClick();
 protected:
  void mouseDoubleClickEvent(QMouseEvent* e) override;
 private:
  QCheckBox* chk_;
  QLabel* no_;
  QLabel* val_;
  QSlider* slider_;
  int motorNo_ = 0;
};

// One up/down value (qxServoUpDown).
class ServoUpDown : public QWidget {
  Q_OBJECT
 public:
  explicit ServoUpDown(QWidget* parent = nullptr);
  int Value() const { return value_; }
  void SetValue(int v);  // any number; raises ValueChanged every time
  void stepUp();
  void stepDown();
  QLabel* valueLabel() const { return label_; }
  QToolButton* upButton() const { return up_; }
  QToolButton* downButton() const { return down_; }
 signals:
  void ValueChanged();
  void Click();
 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
 private:
  int value_ = 100;
  QToolButton* down_;
  QLabel* label_;
  QToolButton* up_;
};

// One direction picture (qxServoDIR): shows 0 or 1, reports clicks, never changes itself.
class ServoDir : public QWidget {
  Q_OBJECT
 public:
  explicit ServoDir(QWidget* parent = nullptr);
  int Value() const { return value_; }
  void SetValue(int v);
 signals:
  void Click();
 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
 private:
  int value_ = 1;
};

}  // namespace velbric::humanoid

#pragma once
// The vertical servo slider ServoSlide (library qxServoSlide): a fixed strip 405 x 2445
// twips with a caption box, a blue up-arrow, a scale with a red round indicator, a blue
// down-arrow and a value box. The user drags the indicator along the scale or clicks an
// arrow to step by one; the control takes no keyboard input.
//
// MotorVal is a public variable: a host writes it directly and no code runs, so the
// indicator moves only when SetIndicator is called. ServoChange hands the handler a
// reference to MotorVal itself.
#include <QFont>
#include <QWidget>
#include <cstdint>

#include "velbric/controls/properties.h"

class QLabel;

namespace velbric::controls {

class ServoSlide : public QWidget {
  Q_OBJECT
  Q_PROPERTY(uchar MotorVal MEMBER MotorVal)
  Q_PROPERTY(qint16 BorderStyle READ BorderStyle WRITE SetBorderStyle)
  Q_PROPERTY(qint16 BorderWidth READ BorderWidth WRITE SetBorderWidth)
  Q_PROPERTY(int BorderColor READ BorderColor WRITE SetBorderColor)
  Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
  Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
  Q_PROPERTY(QFont Font READ Font WRITE SetFont)
  Q_PROPERTY(int ForeColor READ ForeColor WRITE SetForeColor)

 public:
  // The fixed size in pixels (405 x 2445 twips).
  static constexpr int kWidth = 27;
  static constexpr int kHeight = 163;

  explicit ServoSlide(QWidget* parent = nullptr);
  ~ServoSlide() override;

  // The position (public variable; no code runs when a host writes it).
  quint8 MotorVal = 100;

  // Moves the indicator to the value (its top at 1875 - floor(v x 7.5) twips) and shows the
  // value in lblValue; MotorVal is not changed and no event is raised.
  Q_INVOKABLE void SetIndicator(quint8 mValue);

  // 0 none, 1 a single line.
  qint16 BorderStyle() const { return borderStyle_; }
  ControlError SetBorderStyle(qint16 style);
  // Kept and saved only.
  qint16 BorderWidth() const { return borderWidth_; }
  ControlError SetBorderWidth(qint16 width);
  std::int32_t BorderColor() const { return borderColor_; }
  ControlError SetBorderColor(std::int32_t colour);
  std::int32_t ForeColor() const { return foreColor_; }
  ControlError SetForeColor(std::int32_t colour);
  // A disabled control takes no mouse input, the arrows included.
  // The control's own state, also while its container is disabled.
  bool Enabled() const { return !testAttribute(Qt::WA_ForceDisabled); }
  ControlError SetEnabled(bool on);
  // The text of the top label.
  QString Caption() const;
  ControlError SetCaption(const QString& text);
  // The font of the value label.
  QFont Font() const;
  ControlError SetFont(const QFont& font);

  // Saved properties, in this order: "BorderStyle" (0), "BorderWidth" (0), "BorderColor"
  // (0), "Enabled" (True), "Caption" ("0"), "Font" (the host's font), "ForeColor" (0).
  void ReadProperties(const PropertyBag& bag);
  void WriteProperties(PropertyBag& bag) const;

  // The position for a pointer height in twips: 190 at 450 and above, 10 at 1800 and below.
  static int ValueFromY(double yTwips);

  // Parts and state, for tests.
  QLabel* Label1() const { return label1_; }
  QLabel* lblValue() const { return lblValue_; }
  QWidget* UpImage() const { return upImage_; }
  QWidget* DownImage() const { return downImage_; }
  // The indicator's top in twips, as SetIndicator placed it.
  int IndicatorTop() const { return indicatorTop_; }
  bool Dragging() const { return dragging_; }

 signals:
  // After an arrow click that changed the position, and on every left-button release that
  // ends a drag on the scale.
  void ServoChange(quint8& mValue);
  void PropertyChanged(const QString& name);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void changeEvent(QEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  void EndLostDrag();
  bool TakePoint(QPointF px);
  void Up();
  void Down();

  QLabel* label1_;
  QLabel* lblValue_;
  QWidget* upImage_;
  QWidget* downImage_;
  int indicatorTop_ = 1125;
  bool dragging_ = false;
  qint16 borderStyle_ = 0;
  qint16 borderWidth_ = 0;
  std::int32_t borderColor_ = 0;
  std::int32_t foreColor_ = 0;
};

}  // namespace velbric::controls

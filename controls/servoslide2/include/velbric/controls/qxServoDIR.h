#pragma once
// The direction control qxServoDIR (library qxServoSlide2): a servo's turning direction as
// one of two pictures, always 390 x 390 twips. Value 0 shows direction 0, any other value
// direction 1. A click only reports itself: the host flips Value.
#include <QImage>
#include <QWidget>

#include "velbric/controls/properties.h"

namespace velbric::controls {

class qxServoDIR : public QWidget {
  Q_OBJECT
  Q_PROPERTY(qint16 Value READ Value WRITE SetValue)
  Q_PROPERTY(bool Enabled READ Enabled)
  Q_PROPERTY(qint16 BorderStyle READ BorderStyle)

 public:
  static constexpr int kSize = 26;  // 390 twips

  explicit qxServoDIR(QWidget* parent = nullptr);
  ~qxServoDIR() override;

  qint16 Value() const { return value_; }
  // Stores any 16-bit value (outside 16 bits: Overflow), tells the host "Value" and shows
  // the matching picture. Raises no event.
  ControlError SetValue(int v);
  // The control's own state, also while its container is disabled.
  bool Enabled() const { return !testAttribute(Qt::WA_ForceDisabled); }
  // The border style of the picture (0, none).
  qint16 BorderStyle() const { return 0; }

  // A new placement on a host: value 1.
  void InitProperties();
  // Saved property "Value" (1). Loading raises nothing.
  void ReadProperties(const PropertyBag& bag);
  void WriteProperties(PropertyBag& bag) const;

  // The picture part (24 x 24 pixels at the control's top-left corner).
  QWidget* imgDIR() const { return imgDIR_; }
  // The two direction pictures.
  static QImage DirectionPicture(int direction);

 signals:
  // All from the picture; X and Y in twips of the picture.
  void Click();
  void DblClick();
  void MouseDown(qint16& Button, qint16& Shift, float& X, float& Y);
  void MouseMove(qint16& Button, qint16& Shift, float& X, float& Y);
  void MouseUp(qint16& Button, qint16& Shift, float& X, float& Y);
  void PropertyChanged(const QString& name);

 private:
  QWidget* imgDIR_;
  qint16 value_ = 1;
};

}  // namespace velbric::controls

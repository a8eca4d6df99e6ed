#pragma once
// The up/down control qxServoUpDown (library qxServoSlide2): one number in a yellow box
// between a down arrow and an up arrow, 825 x 225 twips. The arrows step it by one within
// 10..190; a host may set any 16-bit value. Every Value set raises ValueChanged, also for
// the value it already has; a host that sets Value inside its ValueChanged handler gets a
// nested ValueChanged before its first handler returns.
#include <QFont>
#include <cstdint>

#include "velbric/controls/ControlSurface.h"
#include "velbric/controls/properties.h"

class QLabel;

namespace velbric::controls {

class qxServoUpDown : public ControlSurface {
  Q_OBJECT
  Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
  Q_PROPERTY(uint BackColor READ BackColor WRITE SetBackColor)
  Q_PROPERTY(uint ForeColor READ ForeColor WRITE SetForeColor)
  Q_PROPERTY(qint16 Value READ Value WRITE SetValue)

 public:
  static constexpr int kWidth = 55;   // 825 twips
  static constexpr int kHeight = 15;  // 225 twips

  explicit qxServoUpDown(QWidget* parent = nullptr);
  ~qxServoUpDown() override;

  // The control's own state, also while its container is disabled.
  bool Enabled() const { return !testAttribute(Qt::WA_ForceDisabled); }
  ControlError SetEnabled(bool on);
  Q_INVOKABLE void Refresh();
  // The value label's background and text colours.
  std::uint32_t BackColor() const { return backColor_; }
  ControlError SetBackColor(std::uint32_t colour);
  std::uint32_t ForeColor() const { return foreColor_; }
  ControlError SetForeColor(std::uint32_t colour);
  qint16 Value() const { return value_; }
  // Stores any 16-bit value (outside 16 bits: Overflow), tells the host "Value", shows it
  // and raises ValueChanged.
  ControlError SetValue(int v);

  // A new placement on a host: value 100.
  void InitProperties();
  // Saved properties, in this order: "Enabled" (True), "BackColor" (0x0000FFFF),
  // "ForeColor" (0x80000008), "Value" (100). Loading raises nothing.
  void ReadProperties(const PropertyBag& bag);
  void WriteProperties(PropertyBag& bag) const;

  QWidget* picDown() const { return picDown_; }
  QLabel* lblValue() const { return lblValue_; }
  QWidget* picUp() const { return picUp_; }

 signals:
  // The value label was clicked or double-clicked.
  void Click();
  void DblClick();
  // After every arrow step and every Value set.
  void ValueChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void Step(int delta);
  void Show();

  QWidget* picDown_;
  QLabel* lblValue_;
  QWidget* picUp_;
  qint16 value_ = 100;
  std::uint32_t backColor_ = 0x0000FFFF;
  std::uint32_t foreColor_ = 0x80000008;
  bool labelPressed_ = false;
};

}  // namespace velbric::controls

#pragma once
// The servo slider qxServoSlide2 (library qxServoSlide2): one servo position 10..190.
// A dark frame around a light panel with the use box, the motor number and the value; in
// the expanded view four step buttons and a horizontal slider below them. Moving the
// pointer over the top row (or clicking the panel) expands it, moving over the dark frame
// collapses it.
//
// The use box and the slider are its Tab stops. Each shows the keyboard focus with the
// style's focus frame: the use box inside its border, the slider in the value label, which
// shows the value the arrow keys move and stays in sight in the collapsed view too. A part
// that takes the focus brings the control in front of its neighbours.
//
// Events are raised synchronously and nested, in this order: a value set by code or by a
// step button raises Change before the value label is updated (the handler reads the old
// label text, Value already holds the new value), then the host is told "Value". A value
// outside 10..190 is refused before anything happens. Setting CheckValue to another state
// raises Click, as a click on the use box does.
#include <QFont>
#include <cstdint>

#include "velbric/controls/ControlSurface.h"
#include "velbric/controls/properties.h"

class QCheckBox;
class QLabel;
class QSlider;

namespace velbric::controls {

class qxServoSlide2 : public ControlSurface {
  Q_OBJECT
  Q_PROPERTY(uint BackColor READ BackColor WRITE SetBackColor)
  Q_PROPERTY(uint ForeColor READ ForeColor WRITE SetForeColor)
  Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
  Q_PROPERTY(QFont Font READ Font WRITE SetFont)
  Q_PROPERTY(qint16 BorderStyle READ BorderStyle WRITE SetBorderStyle)
  Q_PROPERTY(int Value READ Value WRITE SetValue)
  Q_PROPERTY(bool ScrollView READ ScrollView WRITE SetScrollView)
  Q_PROPERTY(qint16 MotorNo READ MotorNo WRITE SetMotorNo)
  Q_PROPERTY(int CheckValue READ CheckValue WRITE SetCheckValue)

 public:
  // Sizes in pixels: design width 1170 twips; heights 405 collapsed, 960 expanded.
  static constexpr int kWidth = 78;
  static constexpr int kCollapsedHeight = 27;
  static constexpr int kExpandedHeight = 64;

  explicit qxServoSlide2(QWidget* parent = nullptr);
  ~qxServoSlide2() override;

  // The control's own background (seen where the frame does not cover it).
  std::uint32_t BackColor() const { return backColor_; }
  ControlError SetBackColor(std::uint32_t colour);
  // The text colour of the motor number.
  std::uint32_t ForeColor() const { return foreColor_; }
  ControlError SetForeColor(std::uint32_t colour);
  // A disabled control disables all its parts and raises no events from them.
  // The control's own state, also while its container is disabled.
  bool Enabled() const { return !testAttribute(Qt::WA_ForceDisabled); }
  ControlError SetEnabled(bool on);
  // The font of the motor number.
  QFont Font() const;
  ControlError SetFont(const QFont& font);
  // 0 none, 1 single.
  qint16 BorderStyle() const { return borderStyle_; }
  ControlError SetBorderStyle(qint16 style);
  Q_INVOKABLE void Refresh();
  // The slider's value; a value outside 10..190 is refused (InvalidPropertyValue).
  int Value() const;
  ControlError SetValue(int v);
  // True expanded, False collapsed; setting it also lays the view out.
  bool ScrollView() const { return scrollView_; }
  ControlError SetScrollView(bool expanded);
  qint16 MotorNo() const { return motorNo_; }
  ControlError SetMotorNo(qint16 n);
  // The use box: 0 clear, 1 ticked, 2 greyed. Outside 16 bits: Overflow; another number:
  // InvalidPropertyValue.
  int CheckValue() const;
  ControlError SetCheckValue(int state);

  // A new placement on a host: expanded view, motor number 0.
  void InitProperties();
  // Saved properties, in this order: "BackColor" (0x00E0E0E0), "ForeColor" (0x80000008),
  // "Enabled" (True), "Font" (the host's font), "BorderStyle" (0), "Value" (100),
  // "ScrollView" (True), "MotorNo" (0), "CheckValue" (0). Loading takes the view flag but
  // leaves the layout as it is until the first view switch.
  void ReadProperties(const PropertyBag& bag);
  void WriteProperties(PropertyBag& bag) const;

  // Parts, for the hosts' layouts and for tests.
  QWidget* pp() const { return pp_; }
  QWidget* p() const { return p_; }
  QCheckBox* chkUse() const { return chkUse_; }
  QLabel* lblMotorNo() const { return lblMotorNo_; }
  QLabel* lblMotorVal() const { return lblMotorVal_; }
  QWidget* cmdll() const { return cmdll_; }
  QWidget* cmdl() const { return cmdl_; }
  QWidget* cmdr() const { return cmdr_; }
  QWidget* cmdrr() const { return cmdrr_; }
  QSlider* ServoSlider() const { return slider_; }

 signals:
  // The use box reported a click (the user's, or a change of CheckValue).
  void Click();
  // The control's own surface was double-clicked.
  void DblClick();
  // The slider's value changed (end of a drag, a click on the track, a key, Value, a step
  // button, loading).
  void Change();
  // The control's size changed (also through the view switches).
  void Resize();
  // One step of a drag of the slider's thumb.
  void Scroll();
  // The value label was clicked.
  void ValueClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  void Layout(bool expanded);
  void SwitchView(bool expanded);
  void Step(int delta, int bound);
  void ShowValue();
  void SliderValueChanged();

  QWidget* pp_;
  QWidget* p_;
  QCheckBox* chkUse_;
  QLabel* lblMotorNo_;
  QLabel* lblMotorVal_;
  QWidget* cmdll_;
  QWidget* cmdl_;
  QWidget* cmdr_;
  QWidget* cmdrr_;
  QSlider* slider_;
  std::uint32_t backColor_ = 0x80000005;
  std::uint32_t foreColor_ = 0x80000008;
  qint16 borderStyle_ = 0;
  bool scrollView_ = false;
  qint16 motorNo_ = 0;
  int dragStartValue_ = 100;
  QObject* pressedOn_ = nullptr;
};

}  // namespace velbric::controls

#pragma once
// The parts the controls of this library share: the flat use box of qxServoSlide2 and the
// flat bordered labels.
#include <QCheckBox>
#include <QLabel>
#include <functional>

#include "control_kit.h"

namespace velbric::controls::parts {

// A flat check box: white square, 1-pixel black border, a tick when checked, grey behind
// the tick when greyed. A click ticks a clear or greyed box and clears a ticked one; only
// code sets the greyed state. It has no caption, so its focus frame lies inside the border,
// where the desktop's own caption-less check boxes show theirs.
class UseBox : public QCheckBox {
 public:
  explicit UseBox(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent*) override;
  void nextCheckState() override;
  bool hitButton(const QPoint& pos) const override;
};

// A picture button: a flat 1-pixel border around a picture drawn by `paint` on the window
// background, a hand pointer over it; it acts on a single click.
kit::PicturePart* MakePictureButton(QWidget* parent, QRect geometry, std::function<void(QPainter&, const QRect&)> paint);

// A label that can also show another part's keyboard focus: the style's focus frame inside
// its border while that part has the focus. It serves a part that is out of sight while the
// label, showing that part's value, stays in view.
class Label : public QLabel {
 public:
  using QLabel::QLabel;
  void ShowFocusOf(QWidget* part);

 protected:
  void paintEvent(QPaintEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  QWidget* focusPart_ = nullptr;
};

// A label with the given colours; optionally a single flat border; its mouse events stay
// with it.
Label* MakeLabel(QWidget* parent, const QString& text, QRect geometry, const QFont& font, bool border);
void SetLabelColours(QLabel* label, const QColor& back, const QColor& text);

}  // namespace velbric::controls::parts

#pragma once
// What the tests of the three control libraries share.
#include <QColor>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include "velbric/controls/properties.h"

namespace velbric::controls {

// A control in a disabled container keeps its own Enabled, and does not save False for it.
template <class Control>
void KeepsItsOwnEnabledInADisabledContainer() {
  QWidget box;
  auto* c = new Control(&box);
  box.setEnabled(false);
  EXPECT_FALSE(c->isEnabled());
  EXPECT_TRUE(c->Enabled());
  PropertyBag bag;
  c->WriteProperties(bag);
  EXPECT_FALSE(bag.Contains(QStringLiteral("Enabled")));
  box.setEnabled(true);
  c->setEnabled(false);
  EXPECT_FALSE(c->Enabled());
}

// The control as the screen shows it, over its window's background.
inline QImage Drawn(QWidget* c) {
  return c->window()->grab(QRect(c->mapTo(c->window(), QPoint()), c->size())).toImage().convertToFormat(QImage::Format_RGB32);
}

// The most any channel of a pixel stands out from the others (0 for greys) and the darkest
// grey level in a picture.
inline int MostColour(const QImage& image) {
  int most = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      most = std::max(most, std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}));
    }
  return most;
}
inline int Darkest(const QImage& image) {
  int darkest = 255;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) darkest = std::min(darkest, qGray(image.pixel(x, y)));
  return darkest;
}

// Disabled, by itself or by its container, the control is drawn greyed as the platform
// greys its own disabled controls: no colour is left and nothing is black. Enabled again, it
// is drawn exactly as before.
template <class Control>
void DrawnGreyedWhileDisabled(const std::function<void(Control*)>& prepare = {}) {
  QWidget box;
  auto* c = new Control(&box);
  if (prepare) prepare(c);
  box.resize(c->size() + QSize(4, 4));
  box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  const QImage enabled = Drawn(c);
  ASSERT_TRUE(MostColour(enabled) > 100 || Darkest(enabled) < 40) << "an enabled drawing with colour or black";
  for (QWidget* off : {static_cast<QWidget*>(c), &box}) {
    off->setEnabled(false);
    const QImage disabled = Drawn(c);
    EXPECT_NE(disabled, enabled);
    EXPECT_LE(MostColour(disabled), 24);
    EXPECT_GE(Darkest(disabled), 64);
    off->setEnabled(true);
    EXPECT_EQ(Drawn(c), enabled);
  }
}

// The rectangle that holds every pixel in which two pictures of one size differ; empty when
// they are the same.
inline QRect ChangedArea(const QImage& a, const QImage& b) {
  QRect changed;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) changed |= QRect(x, y, 1, 1);
  return changed;
}

// A control on a form between two text boxes, as a host places it among its other controls.
// The user presses Tab in the box before it until the box after it has the focus: `stops`
// are the parts that took the focus on the way, each with the control as the screen showed
// it then, and `unfocused` is the control as shown once the focus has gone on.
template <class Control>
struct TabThroughControl {
  struct Stop {
    QWidget* part;
    QImage drawn;
  };
  QWidget form;
  QLineEdit* before = new QLineEdit(&form);
  Control* control = new Control(&form);
  QLineEdit* after = new QLineEdit(&form);
  std::vector<Stop> stops;
  QImage unfocused;

  TabThroughControl() {
    before->setGeometry(0, 0, 40, 20);
    control->move(0, 24);
    form.resize(std::max(control->width(), 60), 24 + 200 + 24);
    after->setGeometry(0, 24 + 200, 40, 20);
  }
  // Shows the form (with `prepare` done to the control first) and presses Tab from the box
  // before the control to the box after it.
  void Run(const std::function<void(Control*)>& prepare = {}) {
    if (prepare) prepare(control);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    before->setFocus(Qt::TabFocusReason);
    for (int k = 0; k < 20 && !after->hasFocus(); ++k) {
      QWidget* focus = QApplication::focusWidget();
      ASSERT_TRUE(focus);
      QTest::keyClick(focus, Qt::Key_Tab);
      if (!after->hasFocus()) stops.push_back({QApplication::focusWidget(), Drawn(control)});
    }
    ASSERT_TRUE(after->hasFocus()) << "Tab never left the control";
    unfocused = Drawn(control);
  }
  std::vector<QWidget*> parts() const {
    std::vector<QWidget*> r;
    for (const Stop& s : stops) r.push_back(s.part);
    return r;
  }
};

}  // namespace velbric::controls

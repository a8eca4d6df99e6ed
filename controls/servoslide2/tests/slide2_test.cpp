// qxServoSlide2: value rules and refused values, the order of Change against the label,
// the use box, view switching by real pointer moves, the slider's drag and keys, the
// control's own events, saved properties and painting.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QTest>
#include <memory>

#include "control_test_support.h"
#include "velbric/controls/qxServoSlide2.h"
#include "velbric/controls/qxServoDIR.h"
#include "velbric/controls/qxServoUpDown.h"

namespace velbric::controls {
namespace {

// Moves the pointer over a widget with no button held, as a person does.
void Hover(QWidget* w, QPoint pos) {
  QMouseEvent e(QEvent::MouseMove, pos, w->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

class Slide2Test : public ::testing::Test {
 protected:
  void SetUp() override {
    ctl = std::make_unique<qxServoSlide2>();
    ctl->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ctl.get()));
    QObject::connect(ctl.get(), &qxServoSlide2::Change, [this] {
      log << QString("Change %1 label %2").arg(ctl->Value()).arg(ctl->lblMotorVal()->text());
    });
    QObject::connect(ctl.get(), &qxServoSlide2::Scroll, [this] {
      log << QString("Scroll %1 label %2").arg(ctl->Value()).arg(ctl->lblMotorVal()->text());
    });
    QObject::connect(ctl.get(), &qxServoSlide2::Click, [this] { log << QString("Click %1").arg(ctl->CheckValue()); });
    QObject::connect(ctl.get(), &qxServoSlide2::DblClick, [this] { log << "DblClick"; });
    QObject::connect(ctl.get(), &qxServoSlide2::ValueClick, [this] { log << "ValueClick"; });
    QObject::connect(ctl.get(), &qxServoSlide2::Resize, [this] { log << QString("Resize %1").arg(ctl->height()); });
    QObject::connect(ctl.get(), &qxServoSlide2::PropertyChanged, [this](const QString& n) { log << "notify " + n; });
  }
  int Heights() const { return ctl->height() * 10000 + ctl->pp()->height() * 100 + ctl->p()->height(); }
  std::unique_ptr<qxServoSlide2> ctl;
  QStringList log;
};

TEST_F(Slide2Test, NewControlIsCollapsedAtOneHundred) {
  EXPECT_EQ(ctl->size(), QSize(78, 27));
  EXPECT_EQ(ctl->pp()->geometry(), QRect(0, 0, 77, 27));
  EXPECT_EQ(ctl->p()->geometry(), QRect(4, 4, 69, 19));
  EXPECT_EQ(ctl->chkUse()->geometry(), QRect(2, 2, 13, 13));
  EXPECT_EQ(ctl->lblMotorVal()->geometry(), QRect(36, 2, 31, 15));
  EXPECT_EQ(ctl->cmdrr()->geometry(), QRect(51, 20, 16, 16));
  EXPECT_EQ(ctl->ServoSlider()->geometry(), QRect(2, 36, 65, 17));
  EXPECT_EQ(ctl->Value(), 100);
  EXPECT_EQ(ctl->lblMotorVal()->text(), "100");
  EXPECT_EQ(ctl->lblMotorNo()->text(), "0");
  EXPECT_FALSE(ctl->ScrollView());
  EXPECT_EQ(ctl->CheckValue(), 0);
  EXPECT_EQ(ctl->ServoSlider()->tickInterval(), 20);
  EXPECT_EQ(ctl->ServoSlider()->pageStep(), 5);
}

TEST_F(Slide2Test, FirstPlacementExpandsOuterPartsFirst) {
  ctl->InitProperties();
  EXPECT_TRUE(ctl->ScrollView());
  EXPECT_EQ(Heights(), 64 * 10000 + 64 * 100 + 55);
  EXPECT_EQ(log, (QStringList{"notify ScrollView", "Resize 64", "notify MotorNo"}));
  // Collapsing shrinks the panel first and the control last.
  std::vector<int> order;  // heights of control, frame, panel at the control's Resize
  QObject::connect(ctl.get(), &qxServoSlide2::Resize, [&] { order = {ctl->height(), ctl->pp()->height(), ctl->p()->height()}; });
  ctl->SetScrollView(false);
  EXPECT_EQ(order, (std::vector<int>{27, 27, 19}));
  ctl->SetScrollView(true);
  EXPECT_EQ(order, (std::vector<int>{64, 27, 19}));  // the control grew before its parts
  EXPECT_EQ(Heights(), 64 * 10000 + 64 * 100 + 55);
}

TEST_F(Slide2Test, StepButtonsFollowTheirRules) {
  const struct {
    QWidget* (qxServoSlide2::*button)() const;
    int from, to;
  } cases[] = {{&qxServoSlide2::cmdll, 14, 10},  {&qxServoSlide2::cmdll, 15, 10},  {&qxServoSlide2::cmdll, 16, 11},
               {&qxServoSlide2::cmdll, 100, 95}, {&qxServoSlide2::cmdrr, 185, 190}, {&qxServoSlide2::cmdrr, 186, 190},
               {&qxServoSlide2::cmdrr, 184, 189}, {&qxServoSlide2::cmdl, 11, 10},   {&qxServoSlide2::cmdr, 189, 190},
               {&qxServoSlide2::cmdl, 10, 10},   {&qxServoSlide2::cmdr, 190, 190}};
  ctl->InitProperties();
  for (const auto& c : cases) {
    ASSERT_EQ(ctl->SetValue(c.from), ControlError::None);
    log.clear();
    QTest::mouseClick((ctl.get()->*c.button)(), Qt::LeftButton);
    EXPECT_EQ(ctl->Value(), c.to) << c.from;
    EXPECT_EQ(ctl->lblMotorVal()->text(), QString::number(c.to));
    // One Change when the value moved, raised before the label shows it; no "Value" note.
    const QStringList want = c.from == c.to ? QStringList{}
                                            : QStringList{QString("Change %1 label %2").arg(c.to).arg(c.from)};
    EXPECT_EQ(log, want) << c.from;
  }
  // A double click on a step button steps once.
  ctl->SetValue(100);
  QTest::mouseClick(ctl->cmdr(), Qt::LeftButton);
  QTest::mouseDClick(ctl->cmdr(), Qt::LeftButton);
  QTest::mouseRelease(ctl->cmdr(), Qt::LeftButton);
  EXPECT_EQ(ctl->Value(), 101);
}

TEST_F(Slide2Test, ValueRaisesChangeBeforeTheLabelAndRefusesOutOfRange) {
  EXPECT_EQ(ctl->SetValue(150), ControlError::None);
  EXPECT_EQ(log, (QStringList{"Change 150 label 100", "notify Value"}));
  EXPECT_EQ(ctl->lblMotorVal()->text(), "150");
  log.clear();
  EXPECT_EQ(ctl->SetValue(150), ControlError::None);  // the same value raises nothing
  EXPECT_EQ(log, QStringList{"notify Value"});
  log.clear();
  for (int bad : {9, 191, 0, -100, 1000}) EXPECT_EQ(ctl->SetValue(bad), ControlError::InvalidPropertyValue) << bad;
  EXPECT_FALSE(ctl->setProperty("Value", 5) && ctl->Value() == 5);
  EXPECT_EQ(ctl->Value(), 150);
  EXPECT_TRUE(log.isEmpty());
  // Nested: a host setting Value inside Change sees its own nested Change first.
  QObject::connect(ctl.get(), &qxServoSlide2::Change, [this] {
    if (ctl->Value() == 20) ctl->SetValue(30);
  });
  log.clear();
  ctl->SetValue(20);
  EXPECT_EQ(log, (QStringList{"Change 20 label 150", "Change 30 label 150", "notify Value", "notify Value"}));
  EXPECT_EQ(ctl->lblMotorVal()->text(), "30");  // each update shows the slider's current value
}

TEST_F(Slide2Test, CheckValueRaisesClickLikeTheUsersClick) {
  EXPECT_EQ(ctl->SetCheckValue(1), ControlError::None);
  EXPECT_EQ(log, (QStringList{"Click 1", "notify CheckValue"}));
  log.clear();
  EXPECT_EQ(ctl->SetCheckValue(1), ControlError::None);
  EXPECT_EQ(log, QStringList{"notify CheckValue"});
  log.clear();
  EXPECT_EQ(ctl->SetCheckValue(3), ControlError::InvalidPropertyValue);
  EXPECT_EQ(ctl->SetCheckValue(-1), ControlError::InvalidPropertyValue);
  EXPECT_EQ(ctl->SetCheckValue(70000), ControlError::Overflow);
  EXPECT_TRUE(log.isEmpty());
  EXPECT_EQ(ctl->CheckValue(), 1);
  // The user's clicks: ticked to clear, clear to ticked, greyed to ticked.
  QTest::mouseClick(ctl->chkUse(), Qt::LeftButton);
  EXPECT_EQ(ctl->CheckValue(), 0);
  QTest::mouseClick(ctl->chkUse(), Qt::LeftButton);
  EXPECT_EQ(ctl->CheckValue(), 1);
  ctl->SetCheckValue(2);
  QTest::mouseClick(ctl->chkUse(), Qt::LeftButton);
  EXPECT_EQ(ctl->CheckValue(), 1);
  EXPECT_EQ(log, (QStringList{"Click 0", "Click 1", "Click 2", "notify CheckValue", "Click 1"}));
}

TEST_F(Slide2Test, PointerMovesSwitchTheView) {
  // Over the use box, the motor number and the value label: expanded.
  for (QWidget* part : {static_cast<QWidget*>(ctl->chkUse()), static_cast<QWidget*>(ctl->lblMotorNo()),
                        static_cast<QWidget*>(ctl->lblMotorVal())}) {
    ctl->SetScrollView(false);
    log.clear();
    Hover(part, QPoint(3, 3));
    EXPECT_TRUE(ctl->ScrollView());
    EXPECT_EQ(Heights(), 64 * 10000 + 64 * 100 + 55);
    EXPECT_EQ(log, (QStringList{"notify ScrollView", "Resize 64"}));
  }
  // Again over the use box: notified again, no resize.
  log.clear();
  Hover(ctl->chkUse(), QPoint(4, 4));
  EXPECT_EQ(log, QStringList{"notify ScrollView"});
  // Over the panel between the parts and over the buttons and the slider: nothing.
  log.clear();
  Hover(ctl->p(), QPoint(66, 2));
  Hover(ctl->cmdl(), QPoint(3, 3));
  Hover(ctl->ServoSlider(), QPoint(3, 3));
  EXPECT_TRUE(log.isEmpty());
  EXPECT_TRUE(ctl->ScrollView());
  // Over the frame: collapsed.
  Hover(ctl->pp(), QPoint(1, 1));
  EXPECT_FALSE(ctl->ScrollView());
  EXPECT_EQ(Heights(), 27 * 10000 + 27 * 100 + 19);
  EXPECT_EQ(log, (QStringList{"notify ScrollView", "Resize 27"}));
  // A click on the panel where no part lies: expanded.
  QTest::mouseClick(ctl->p(), Qt::LeftButton, {}, QPoint(66, 2));
  EXPECT_TRUE(ctl->ScrollView());
}

TEST_F(Slide2Test, RealPointerOverTheUseBoxExpands) {
  PropertyBag empty;
  ctl->ReadProperties(empty);
  EXPECT_TRUE(ctl->ScrollView());         // the saved flag...
  EXPECT_EQ(ctl->height(), 27);           // ...but the collapsed look
  QTest::mouseMove(ctl->chkUse(), QPoint(5, 5));
  QTRY_COMPARE(ctl->height(), 64);
}

TEST_F(Slide2Test, SliderDragScrollsEachStepThenChanges) {
  ctl->InitProperties();
  QSlider* s = ctl->ServoSlider();
  QStyleOptionSlider opt;
  opt.initFrom(s);
  opt.orientation = Qt::Horizontal;
  opt.minimum = s->minimum();
  opt.maximum = s->maximum();
  opt.sliderPosition = s->value();
  opt.sliderValue = s->value();
  opt.tickPosition = s->tickPosition();
  opt.tickInterval = s->tickInterval();
  const QRect handle = s->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, s);
  const QPoint start = handle.center();
  log.clear();
  QTest::mousePress(s, Qt::LeftButton, {}, start);
  for (int dx = 1; dx <= 4; ++dx) QTest::mouseMove(s, start + QPoint(dx * 2, 0));
  QTest::mouseRelease(s, Qt::LeftButton, {}, start + QPoint(8, 0));
  ASSERT_GE(log.size(), 2);
  EXPECT_TRUE(log.back().startsWith(QString("Change %1").arg(s->value())));
  EXPECT_GT(s->value(), 100);
  for (int i = 0; i + 1 < log.size(); ++i) {
    EXPECT_TRUE(log[i].startsWith("Scroll")) << log[i].toStdString();
    // Scroll comes before the label follows: the label shows the step before.
    if (i > 0) {
      EXPECT_TRUE(log[i].endsWith("label " + log[i - 1].section(' ', 1, 1))) << log[i].toStdString();
    }
  }
  EXPECT_EQ(ctl->lblMotorVal()->text(), QString::number(s->value()));
}

TEST_F(Slide2Test, SliderKeysStepByOneAndFive) {
  ctl->InitProperties();
  ctl->ServoSlider()->setFocus();
  log.clear();
  QTest::keyClick(ctl->ServoSlider(), Qt::Key_Right);
  EXPECT_EQ(ctl->Value(), 101);
  QTest::keyClick(ctl->ServoSlider(), Qt::Key_PageUp);
  EXPECT_EQ(std::abs(ctl->Value() - 101), 5);
  EXPECT_EQ(log.size(), 2);
  EXPECT_TRUE(log[0].startsWith("Change 101"));
}

TEST_F(Slide2Test, ValueLabelClickAndDoubleClicksOnPartsRaiseNoDblClick) {
  ctl->InitProperties();
  log.clear();
  QTest::mouseClick(ctl->lblMotorVal(), Qt::LeftButton);
  EXPECT_EQ(log, QStringList{"ValueClick"});
  log.clear();
  for (QWidget* w : {static_cast<QWidget*>(ctl->lblMotorNo()), ctl->cmdll(), static_cast<QWidget*>(ctl->ServoSlider()),
                     ctl->pp()})
    QTest::mouseDClick(w, Qt::LeftButton, {}, QPoint(1, 1));
  EXPECT_FALSE(log.contains("DblClick"));
  // The strip a wider host size leaves uncovered is the control's own surface.
  ctl->resize(100, ctl->height());
  float gotX = 0;
  qint16 gotButton = 0;
  QObject::connect(ctl.get(), &qxServoSlide2::MouseDown, [&](qint16& b, qint16&, float& x, float&) {
    gotButton = b;
    gotX = x;
  });
  QTest::mouseClick(ctl.get(), Qt::RightButton, {}, QPoint(90, 5));
  EXPECT_EQ(gotButton, 2);
  EXPECT_EQ(gotX, 90 * 15.f);
  log.clear();
  QTest::mouseDClick(ctl.get(), Qt::LeftButton, {}, QPoint(90, 5));
  EXPECT_EQ(log, QStringList{"DblClick"});
}

TEST_F(Slide2Test, KeysOfTheControlItselfOnly) {
  std::vector<std::pair<int, int>> downs, ups;
  std::vector<int> presses;
  QObject::connect(ctl.get(), &qxServoSlide2::KeyDown, [&](qint16& code, qint16& shift) { downs.push_back({code, shift}); });
  QObject::connect(ctl.get(), &qxServoSlide2::KeyUp, [&](qint16& code, qint16& shift) { ups.push_back({code, shift}); });
  QObject::connect(ctl.get(), &qxServoSlide2::KeyPress, [&](qint16& ascii) { presses.push_back(ascii); });
  // Keys that go to a part are not the control's.
  ctl->chkUse()->setFocus();
  QTest::keyClick(ctl->chkUse(), Qt::Key_A);
  EXPECT_TRUE(downs.empty());
  ctl->setFocusPolicy(Qt::StrongFocus);
  ctl->setFocus();
  QTest::keyClick(ctl.get(), Qt::Key_Left, Qt::ShiftModifier);
  QTest::keyClick(ctl.get(), Qt::Key_A);
  EXPECT_EQ(downs, (std::vector<std::pair<int, int>>{{0x10, 1}, {0x25, 1}, {0x41, 0}}));
  EXPECT_EQ(ups.back(), std::make_pair(0x41, 0));
  EXPECT_EQ(presses, std::vector<int>{'a'});
}

TEST_F(Slide2Test, MotorNoShowsAnySixteenBitNumber) {
  ctl->SetMotorNo(-3);
  EXPECT_EQ(ctl->lblMotorNo()->text(), "-3");
  EXPECT_EQ(ctl->MotorNo(), -3);
  EXPECT_EQ(log, QStringList{"notify MotorNo"});
}

TEST_F(Slide2Test, DisabledControlRaisesNothingFromItsParts) {
  ctl->InitProperties();
  ctl->SetEnabled(false);
  log.clear();
  QTest::mouseClick(ctl->cmdr(), Qt::LeftButton);
  QTest::mouseClick(ctl->chkUse(), Qt::LeftButton);
  EXPECT_EQ(ctl->Value(), 100);
  EXPECT_TRUE(log.isEmpty());
}

TEST_F(Slide2Test, SavesOnlyWhatDiffersAndLoadsInOrder) {
  // A host whose font is the control's design font.
  QWidget host;
  QFont arial("Arial");
  arial.setPointSize(9);
  host.setFont(arial);
  auto* placedCtl = new qxServoSlide2(&host);
  placedCtl->InitProperties();
  PropertyBag placed;
  placedCtl->WriteProperties(placed);
  EXPECT_EQ(placed.Keys(), QStringList{"BackColor"});  // the design colour differs from the key's default
  EXPECT_EQ(placed.Read("BackColor", 0).toUInt(), 0x80000005u);

  ctl->SetBackColor(0x00E0E0E0);
  ctl->SetForeColor(0x000000FF);
  ctl->SetBorderStyle(1);
  ctl->SetValue(150);
  ctl->SetScrollView(false);
  ctl->SetMotorNo(7);
  ctl->SetCheckValue(1);
  PropertyBag bag;
  ctl->WriteProperties(bag);
  EXPECT_EQ(bag.Keys(), (QStringList{"ForeColor", "Font", "BorderStyle", "Value", "ScrollView", "MotorNo", "CheckValue"}));

  qxServoSlide2 other;
  QStringList loaded;
  QObject::connect(&other, &qxServoSlide2::Change, [&] { loaded << "Change"; });
  QObject::connect(&other, &qxServoSlide2::Click, [&] { loaded << "Click"; });
  other.ReadProperties(bag);
  EXPECT_EQ(loaded, (QStringList{"Change", "Click"}));  // the parts report what loading set
  EXPECT_EQ(other.Value(), 150);
  EXPECT_EQ(other.lblMotorVal()->text(), "150");
  EXPECT_FALSE(other.ScrollView());
  EXPECT_EQ(other.lblMotorNo()->text(), "7");
  EXPECT_EQ(other.CheckValue(), 1);
  EXPECT_EQ(other.ForeColor(), 0x000000FFu);
  EXPECT_EQ(other.BorderStyle(), 1);
  EXPECT_EQ(other.BackColor(), 0x00E0E0E0u);
}

TEST_F(Slide2Test, PaintsFramePanelLabelAndButtons) {
  ctl->InitProperties();
  const QImage img = ctl->grab().toImage();
  auto colour = [&](int x, int y) { return QColor(img.pixel(x, y)); };
  EXPECT_EQ(colour(1, 1), QColor(0x40, 0x40, 0x40));      // frame
  EXPECT_EQ(colour(1, 60), QColor(0x40, 0x40, 0x40));     // frame below the panel
  EXPECT_EQ(colour(4 + 33, 4 + 10), QColor(0xC0, 0xC0, 0xC0));  // panel between number and value
  EXPECT_EQ(colour(4 + 36, 4 + 2), QColor(Qt::black));    // value label's border
  EXPECT_EQ(colour(4 + 2, 4 + 2), QColor(Qt::black));     // use box border
  EXPECT_EQ(colour(4 + 2 + 6, 4 + 2 + 6), QColor(Qt::white));  // inside the clear use box
  EXPECT_EQ(colour(4 + 36 + 8, 4 + 20 + 8), QColor(0, 0, 0xFF));  // cmdr triangle
  EXPECT_EQ(colour(4 + 36 + 13, 4 + 20 + 2), QColor(Qt::white));  // cmdr picture ground
}

// Tab stops at the use box and at the slider, in both views, and each shows that it has the
// focus where the user sees the control: the use box inside its border, the slider (hidden
// in the collapsed view) in the value label that shows the value its arrow keys move.
TEST(Slide2Focus, TabStopsAtTheUseBoxAndTheSliderAndEachShowsItsFocus) {
  for (bool expanded : {false, true}) {
    SCOPED_TRACE(expanded ? "expanded" : "collapsed");
    TabThroughControl<qxServoSlide2> host;
    host.Run([&](qxServoSlide2* c) { c->SetScrollView(expanded); });
    qxServoSlide2* c = host.control;
    ASSERT_EQ(host.parts(), (std::vector<QWidget*>{c->chkUse(), c->ServoSlider()}));
    const QRect box(c->chkUse()->mapTo(c, QPoint()), c->chkUse()->size());
    const QRect label(c->lblMotorVal()->mapTo(c, QPoint()), c->lblMotorVal()->size());
    const QImage& boxFocused = host.stops[0].drawn;
    const QImage& sliderFocused = host.stops[1].drawn;
    EXPECT_TRUE(boxFocused.copy(box) != host.unfocused.copy(box)) << "the use box shows no focus";
    EXPECT_TRUE(sliderFocused.copy(label) != host.unfocused.copy(label)) << "the slider's focus is not in sight";
    // Each mark is its part's alone, and inside the border: the border, the tick and the
    // value's text stay as they were.
    EXPECT_TRUE(boxFocused.copy(label) == host.unfocused.copy(label));
    EXPECT_TRUE(sliderFocused.copy(box) == host.unfocused.copy(box));
    EXPECT_EQ(boxFocused.pixel(box.topLeft()), host.unfocused.pixel(box.topLeft()));
    EXPECT_EQ(sliderFocused.pixel(label.topLeft()), host.unfocused.pixel(label.topLeft()));
  }
}

// A neighbour's expanded view reaches over the control; Tab to its use box brings the
// control to the front, and the box shows its focus in sight.
TEST(Slide2Focus, APartThatTakesTheFocusComesInFrontOfAnExpandedNeighbour) {
  QWidget form;
  auto* lower = new qxServoSlide2(&form);
  auto* upper = new qxServoSlide2(&form);
  lower->move(0, 31);
  upper->InitProperties();  // expanded, over the upper part of `lower`
  upper->raise();
  form.resize(100, 120);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  upper->ServoSlider()->setFocus(Qt::TabFocusReason);
  const QImage before = Drawn(lower);
  QTest::keyClick(upper->ServoSlider(), Qt::Key_Tab);
  ASSERT_TRUE(lower->chkUse()->hasFocus());
  EXPECT_EQ(form.children().last(), lower);
  const QRect box(lower->chkUse()->mapTo(lower, QPoint()), lower->chkUse()->size());
  const QImage focused = Drawn(lower);
  EXPECT_TRUE(focused.copy(box) != before.copy(box));
  // The whole box is in sight: its black border on every side.
  for (QPoint corner : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()})
    EXPECT_EQ(QColor(focused.pixel(corner)), QColor(Qt::black));
}

// The up/down and the direction control take no focus: Tab goes past them.
TEST(Slide2Focus, UpDownAndDirectionAreNoTabStops) {
  TabThroughControl<qxServoUpDown> upDown;
  upDown.Run();
  EXPECT_TRUE(upDown.stops.empty());
  TabThroughControl<qxServoDIR> direction;
  direction.Run();
  EXPECT_TRUE(direction.stops.empty());
}

TEST(LibraryEnabled, OwnStateInADisabledContainer) {
  KeepsItsOwnEnabledInADisabledContainer<qxServoSlide2>();
  KeepsItsOwnEnabledInADisabledContainer<qxServoUpDown>();
  KeepsItsOwnEnabledInADisabledContainer<qxServoDIR>();
}

}  // namespace
}  // namespace velbric::controls

namespace velbric::controls {
namespace {
// The three controls of the library take no input while disabled and look it (the zero
// windows' up/down controls before Read).
TEST(Slide2LibraryEnabled, EveryControlIsDrawnGreyedWhileDisabled) {
  DrawnGreyedWhileDisabled<qxServoSlide2>([](qxServoSlide2* c) { c->SetScrollView(true); });
  DrawnGreyedWhileDisabled<qxServoUpDown>();
  DrawnGreyedWhileDisabled<qxServoDIR>();
}
}  // namespace
}  // namespace velbric::controls

// The knob: its geometry rules, SetCPos, dragging and the arrows with real mouse events,
// the events' order and counts, resizing, painting and saved properties.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QLabel>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "control_test_support.h"
#include "velbric/controls/Servo.h"

namespace velbric::controls {
namespace {

// Both signals go into one list, so a test can check their order against each other as well as
// their counts.
struct Recorder {
  std::vector<std::pair<char, int>> events;  // 'S' Scroll, 'C' Change, with the value
  int Count(char kind) const {
    int n = 0;
    for (auto& e : events) n += e.first == kind;
    return n;
  }
};

// Every test gets a fresh, already shown knob, so what happens before a first show has to be
// tested outside this fixture.
class KnobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    knob = std::make_unique<Servo>();
    knob->show();
    // The simulated mouse events and the label visibility checks need a window that is really up.
    // A fatal failure in SetUp also keeps the test body from running.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(knob.get()));
    QObject::connect(knob.get(), &Servo::Scroll, [this](qint16& v) { rec.events.push_back({'S', v}); });
    QObject::connect(knob.get(), &Servo::Change, [this](qint16& v) { rec.events.push_back({'C', v}); });
  }
  QPoint Centre() const { return knob->NeedleStart(); }
  // The position the rules give for a pointer point.
  int Expected(QPoint p) const {
    // Both steps answer an optional, and dereferencing an empty one is undefined, so the point
    // must be neither the centre nor in the dead zone. std::clamp likewise needs MinValue <=
    // MaxValue, which rules this helper out for crossed bounds.
    const int v = *Servo::PositionFromAngle(*Servo::PointerAngle(p.x() - Centre().x(), p.y() - Centre().y()));
    return std::clamp<int>(v, knob->MinValue, knob->MaxValue);
  }
  // A press point off the centre's row and column, just right of the top.
  QPoint Top() const { return Centre() + QPoint(1, -30); }
  // The point at a given angle and distance from the centre.
  QPoint At(double deg, double dist) const {
    // The sine is negated because widget y grows downwards. Rounding to whole pixels shifts the
    // angle: At(80, 30) is the offset (5, -30), really about 80.5 degrees. Compare with
    // Expected(At(...)) rather than with a position worked out from the nominal angle.
    const double r = deg * M_PI / 180.0;
    return Centre() + QPoint(std::lround(dist * std::cos(r)), -std::lround(dist * std::sin(r)));
  }
  std::unique_ptr<Servo> knob;
  Recorder rec;
};

TEST(KnobRules, NeedleAngles) {
  // The travel of 240 degrees over 180 positions makes 4/3 degree a step, counted down from 210 at
  // position 10. Position 11 lies at 208.67 and gives 209; position 55 is 45 steps on, exactly 60
  // degrees, and gives 150.
  const std::pair<int, int> cases[] = {{10, 210}, {100, 90}, {190, -30}, {11, 209}, {101, 89}, {55, 150}};
  for (auto [pos, angle] : cases) EXPECT_EQ(Servo::NeedleAngle(pos), angle) << pos;
  // Every step turns the needle by one or two whole degrees.
  for (int v = 10; v < 190; ++v) {
    // A difference of 0 would be a step that leaves the needle standing, and a negative one would
    // turn it backwards.
    const int d = Servo::NeedleAngle(v) - Servo::NeedleAngle(v + 1);
    EXPECT_TRUE(d == 1 || d == 2) << v;
  }
}

TEST(KnobRules, PointerAngleAndPosition) {
  struct Case {
    int dx, dy, angle;
  };
  // Offsets are pointer minus centre with y downwards, so (0, -10) is straight up. The rounding is
  // not symmetric: (10, -10) gives 46 while its mirror image (-10, -10) gives 135. The point (100,
  // 1), a little below the row, gives 360 and not 0, so callers must accept both ends of the
  // circle.
  const Case angles[] = {{10, 0, 0},   {-10, 0, 180}, {0, -10, 90},  {0, 10, 270},
                         {10, -10, 46}, {-10, -10, 135}, {-10, 10, 226}, {10, 10, 315},
                         {100, 1, 360}, {-17, -10, 150}};
  // t is floored from the angle computed with 3.14159265, so 45 degrees become 46.
  for (const Case& c : angles) EXPECT_EQ(Servo::PointerAngle(c.dx, c.dy), c.angle) << c.dx << "," << c.dy;
  // The centre has no direction, so the answer is empty instead of an arbitrary angle.
  EXPECT_FALSE(Servo::PointerAngle(0, 0));

  // All rows fit 167 - 0.75 x angle rounded up, with 360 first taken off angles from 330 on. For
  // 211 that is 8.75, so 9; for 330 it is 167 + 22.5 = 189.5, so 190. Results such as 9 and -13
  // lie below the travel and are left for the bounds to limit.
  const std::pair<int, int> worked[] = {{90, 100}, {0, 167}, {360, 167}, {180, 32}, {210, 10},
                                        {211, 9},  {240, -13}, {330, 190}, {359, 168}};
  for (auto [a, v] : worked) EXPECT_EQ(Servo::PositionFromAngle(a), v) << a;
  // These are both edges and the middle of the dead zone; its neighbours 240 and 330 still give a
  // position.
  for (int a : {241, 285, 329}) EXPECT_FALSE(Servo::PositionFromAngle(a)) << a;
}

TEST_F(KnobTest, NewKnobIsSquareAtOneHundredWithTheNeedleUp) {
  EXPECT_EQ(knob->size(), QSize(95, 95));
  EXPECT_EQ(knob->Value(), 100);
  EXPECT_EQ(knob->lblVal()->text(), "100");
  EXPECT_EQ(knob->NeedleStart(), QPoint(47, 47));
  EXPECT_EQ(knob->NeedleLen(), 38);  // round(0.8 x 47)
  EXPECT_EQ(knob->NeedleEnd(), QPoint(47, 47 - 38));
  EXPECT_EQ(knob->lblVal()->pos(), QPoint(40, 68));
  EXPECT_EQ(knob->lblLeft()->pos(), QPoint(28, 68));
  EXPECT_EQ(knob->lblRight()->pos(), QPoint(62, 68));
}

TEST_F(KnobTest, SetCPosShowsOnlyPositionsWithinTheBounds) {
  int notes = 0;
  QObject::connect(knob.get(), &Servo::PropertyChanged, [&](const QString&) { ++notes; });
  // 5 is under the lower bound of 10. The call is dropped as a whole, not limited to 10, so value,
  // label and needle must all stay as they were.
  knob->SetCPos(5);
  EXPECT_EQ(knob->Value(), 100);
  EXPECT_EQ(knob->lblVal()->text(), "100");
  EXPECT_EQ(knob->NeedleEnd(), QPoint(47, 9));
  knob->SetCPos(10);
  EXPECT_EQ(knob->Value(), 10);
  EXPECT_EQ(knob->lblVal()->text(), "10");
  // 210 degrees: (47 + floor(38 cos 210), 47 - floor(38 sin 210)).
  EXPECT_EQ(knob->NeedleEnd(), QPoint(47 + static_cast<int>(std::floor(38 * std::cos(210 * 3.14159265 / 180))),
                                      47 - static_cast<int>(std::floor(38 * std::sin(210 * 3.14159265 / 180)))));
  EXPECT_EQ(knob->NeedleEnd(), QPoint(47 - 33, 47 + 19));
  knob->MaxValue = 150;
  // The bounds themselves count as inside: 151 is refused and 150 is taken.
  knob->SetCPos(151);
  EXPECT_EQ(knob->Value(), 10);
  knob->SetCPos(150);
  EXPECT_EQ(knob->Value(), 150);
  knob->MaxValue = 100000;
  // The raised bound no longer stops 40000, so the 16-bit range has to be checked before
  // narrowing; as a qint16 it would be -25536.
  knob->SetCPos(40000);  // would wrap to a negative position
  EXPECT_EQ(knob->Value(), 150);
  // Moves made by the host are silent, whether taken or refused: no Scroll, no Change and no
  // property notice.
  EXPECT_TRUE(rec.events.empty());
  EXPECT_EQ(notes, 0);
}

TEST_F(KnobTest, ValueCannotBeSet) {
  knob->SetCPos(120);
  EXPECT_EQ(knob->SetValue(50), ControlError::SetNotSupportedAtRunTime);
  // setProperty may answer true or false; the check fails only if the call claims success and the
  // value has moved as well.
  EXPECT_FALSE(knob->setProperty("Value", 50) && knob->Value() != 120);
  EXPECT_EQ(knob->Value(), 120);
  // The refusal depends on the ambient user mode: error 382 while it is on, 387 once it is off.
  knob->SetAmbientUserMode(false);
  EXPECT_EQ(knob->SetValue(50), ControlError::SetNotPermitted);
  EXPECT_EQ(knob->property("Value").toInt(), 120);
}

TEST_F(KnobTest, DragGivesScrollEventsThenOneChange) {
  QTest::mousePress(knob.get(), Qt::LeftButton, {}, Top());
  EXPECT_TRUE(knob->Dragging());
  EXPECT_EQ(knob->Value(), 101);  // taken from the press point
  EXPECT_TRUE(rec.events.empty());  // nothing at the press
  // Each move gives one Scroll. The release at the last move's point adds no fifth Scroll, only
  // the Change.
  for (double a : {80.0, 60.0, 45.0, 0.0}) QTest::mouseMove(knob.get(), At(a, 30));
  QTest::mouseRelease(knob.get(), Qt::LeftButton, {}, At(0, 30));
  EXPECT_FALSE(knob->Dragging());
  // Fatal on purpose, because the lines below index into the list.
  ASSERT_EQ(rec.events.size(), 5u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(rec.events[i].first, 'S');
  EXPECT_EQ(rec.events[0].second, Expected(At(80, 30)));
  EXPECT_EQ(rec.events[2].second, Expected(At(45, 30)));
  EXPECT_EQ(rec.events[3].second, 167);
  EXPECT_EQ(rec.events[4], std::make_pair('C', 167));
  EXPECT_EQ(knob->Value(), 167);
  EXPECT_EQ(knob->lblVal()->text(), "167");
}

TEST_F(KnobTest, DragIntoTheDeadZoneKeepsTheLastValueAndLowerLeftGivesMinimum) {
  QTest::mousePress(knob.get(), Qt::LeftButton, {}, Top());
  // The rounded offset is (27, 13), which reads as 335 degrees: 167 + 0.75 x 25 = 185.75, so 186.
  QTest::mouseMove(knob.get(), At(335, 30));
  EXPECT_EQ(knob->Value(), 186);
  QTest::mouseMove(knob.get(), At(300, 30));  // dead zone
  EXPECT_EQ(knob->Value(), 186);
  // The rounded offset (-19, 23) reads as 231 degrees, which gives -6 and is then limited to 10.
  QTest::mouseMove(knob.get(), At(230, 30));  // below the travel's lower end
  EXPECT_EQ(knob->Value(), 10);
  // Points outside the control still count while the button is held.
  QTest::mouseMove(knob.get(), Centre() + QPoint(200, 0));
  EXPECT_EQ(knob->Value(), 167);
  QTest::mouseRelease(knob.get(), Qt::LeftButton, {}, Centre() + QPoint(200, 0));
  // The move through the dead zone changed nothing but still raised its Scroll, so four moves give
  // four events.
  EXPECT_EQ(rec.Count('S'), 4);
  EXPECT_EQ(rec.events.back(), std::make_pair('C', 167));
}

TEST_F(KnobTest, PressOnTheCentreRowOrColumnStartsNothing) {
  // PointerAngle does answer for such points, as 90 and 0 degrees, so it is the press itself that
  // refuses them. Without a started drag, the move and release that follow must be ignored too.
  for (QPoint p : {Centre() + QPoint(0, -20), Centre() + QPoint(20, 0)}) {
    QTest::mousePress(knob.get(), Qt::LeftButton, {}, p);
    EXPECT_FALSE(knob->Dragging());
    QTest::mouseMove(knob.get(), At(0, 30));
    QTest::mouseRelease(knob.get(), Qt::LeftButton, {}, At(0, 30));
  }
  EXPECT_EQ(knob->Value(), 100);
  EXPECT_TRUE(rec.events.empty());
}

TEST_F(KnobTest, RightButtonAndDisabledDraggingDoNothing) {
  QTest::mousePress(knob.get(), Qt::RightButton, {}, At(5, 30));
  QTest::mouseRelease(knob.get(), Qt::RightButton, {}, At(5, 30));
  knob->DragValueChangeOK = false;
  QTest::mousePress(knob.get(), Qt::LeftButton, {}, At(5, 30));
  EXPECT_FALSE(knob->Dragging());
  QTest::mouseRelease(knob.get(), Qt::LeftButton, {}, At(5, 30));
  EXPECT_EQ(knob->Value(), 100);
  EXPECT_TRUE(rec.events.empty());
  // The arrows still work.
  QTest::mouseClick(knob->lblRight(), Qt::LeftButton);
  EXPECT_EQ(knob->Value(), 101);
  // An arrow raises Change alone; Scroll belongs to dragging.
  EXPECT_EQ(rec.events, (std::vector<std::pair<char, int>>{{'C', 101}}));
}

TEST_F(KnobTest, DragValueCapsWhatOneDragLeaves) {
  // The cap counts from the position before the press, 100, and not from the 101 the press point
  // gives, so this drag may leave at most 120.
  knob->DragValue = 20;
  // This offset lies just under 23 degrees and reads as 23: 167 - 17.25 = 149.75, so 150.
  const QPoint at150 = Centre() + QPoint(33, -14);
  ASSERT_EQ(Expected(at150), 150);
  QTest::mousePress(knob.get(), Qt::LeftButton, {}, Top());
  QTest::mouseMove(knob.get(), At(45, 30));
  QTest::mouseMove(knob.get(), at150);
  QTest::mouseRelease(knob.get(), Qt::LeftButton, {}, at150);
  ASSERT_EQ(rec.events.size(), 3u);
  EXPECT_EQ(rec.events[1], std::make_pair('S', 150));  // Scroll reported up to 150
  EXPECT_EQ(rec.events[2], std::make_pair('C', 120));
  EXPECT_EQ(knob->Value(), 120);
  EXPECT_EQ(knob->lblVal()->text(), "120");
  // Downwards, never below 10.
  knob->DragValue = 100;
  rec.events.clear();
  QTest::mousePress(knob.get(), Qt::LeftButton, {}, At(230, 30));
  QTest::mouseRelease(knob.get(), Qt::LeftButton, {}, At(230, 30));
  EXPECT_EQ(rec.events.back(), std::make_pair('C', 20));
}

TEST_F(KnobTest, CappedDragStaysWithinLoweredMaximum) {
  knob->SetCPos(150);
  knob->MaxValue = 120;  // does not re-limit the position
  // The order of the two limits counts: the cap turns 101 into 130, then the bound turns 130 into
  // 120. Limiting to the bounds first would leave 130.
  knob->DragValue = 20;
  QTest::mousePress(knob.get(), Qt::LeftButton, {}, Top());  // 101: went down by 49
  QTest::mouseRelease(knob.get(), Qt::LeftButton, {}, Top());
  EXPECT_EQ(knob->Value(), 120);  // 150 - 20 = 130 would pass the host's maximum
  EXPECT_EQ(rec.events.back(), std::make_pair('C', 120));
}

TEST_F(KnobTest, ArrowStepsOnPressAndRaisesChangeOnRelease) {
  // At the upper bound the press cannot step, yet the timer still runs and the release still
  // raises Change with the unchanged 190.
  knob->SetCPos(190);
  QTest::mousePress(knob->lblRight(), Qt::LeftButton);
  EXPECT_EQ(knob->Value(), 190);
  EXPECT_TRUE(knob->CTimer()->isActive());
  QTest::mouseRelease(knob->lblRight(), Qt::LeftButton);
  EXPECT_FALSE(knob->CTimer()->isActive());
  EXPECT_EQ(rec.events, (std::vector<std::pair<char, int>>{{'C', 190}}));

  rec.events.clear();
  knob->SetCPos(100);
  ASSERT_EQ(knob->SetInterval(150), ControlError::None);
  QTest::mousePress(knob->lblLeft(), Qt::LeftButton);
  EXPECT_EQ(knob->Value(), 99);  // one step at the press
  EXPECT_EQ(knob->CTimer()->interval(), 150);
  EXPECT_TRUE(rec.events.empty());
  // This changes only the running timer. QTimer takes a new interval while active, so the hold
  // does not have to be started again.
  knob->CTimer()->setInterval(5);  // let the repeat run fast
  // One step came from the press, so 96 needs at least three repeats. How many more happen depends
  // on the machine, so the end value is read after the release instead of being fixed.
  QTRY_VERIFY_WITH_TIMEOUT(knob->Value() <= 96, 2000);
  QTest::mouseRelease(knob->lblLeft(), Qt::LeftButton);
  const int final = knob->Value();
  // Six times the 5 ms interval, long enough for a timer still running to show itself.
  QTest::qWait(30);
  EXPECT_EQ(knob->Value(), final);  // the repeat ended with the release
  EXPECT_EQ(rec.events, (std::vector<std::pair<char, int>>{{'C', final}}));
}

TEST_F(KnobTest, ArrowsStopAtTheBoundsAndIgnoreOtherButtons) {
  knob->MinValue = 50;
  knob->SetCPos(50);
  QTest::mouseClick(knob->lblLeft(), Qt::LeftButton);
  EXPECT_EQ(knob->Value(), 50);
  QTest::mouseClick(knob->lblRight(), Qt::RightButton);
  EXPECT_EQ(knob->Value(), 50);
  // The left click raised Change although nothing moved; the right click raised nothing.
  EXPECT_EQ(rec.events, (std::vector<std::pair<char, int>>{{'C', 50}}));
  // Interval 0 repeats nothing.
  ASSERT_EQ(knob->SetInterval(0), ControlError::None);
  // Without a repeat interval the press still makes its single step, from 50 to 51.
  QTest::mousePress(knob->lblRight(), Qt::LeftButton);
  EXPECT_FALSE(knob->CTimer()->isActive());
  QTest::mouseRelease(knob->lblRight(), Qt::LeftButton);
  EXPECT_EQ(knob->Value(), 51);
  EXPECT_EQ(knob->SetInterval(-1), ControlError::InvalidPropertyValue);
  EXPECT_EQ(knob->SetInterval(70000), ControlError::InvalidPropertyValue);
  // A refused interval leaves the one in force untouched.
  EXPECT_EQ(knob->Interval(), 0);
}

TEST_F(KnobTest, DisabledKnobTakesNoMouseInputButSetCPosWorks) {
  ASSERT_EQ(knob->SetEnabled(false), ControlError::None);
  QTest::mouseClick(knob->lblRight(), Qt::LeftButton);
  QTest::mousePress(knob.get(), Qt::LeftButton, {}, At(5, 30));
  QTest::mouseRelease(knob.get(), Qt::LeftButton, {}, At(5, 30));
  EXPECT_EQ(knob->Value(), 100);
  EXPECT_TRUE(rec.events.empty());
  knob->SetCPos(70);
  EXPECT_EQ(knob->Value(), 70);
}

TEST_F(KnobTest, PressWhoseReleaseCannotComeEndsAsTheRelease) {
  // Disabled while an arrow is held: the repeat stops and the host hears the position.
  QTest::mousePress(knob->lblRight(), Qt::LeftButton);
  EXPECT_TRUE(knob->CTimer()->isActive());
  knob->SetEnabled(false);
  EXPECT_FALSE(knob->CTimer()->isActive());
  EXPECT_EQ(rec.events, (std::vector<std::pair<char, int>>{{'C', 101}}));
  knob->SetEnabled(true);
  // Hidden during a drag.
  rec.events.clear();
  // The press alone moves the knob to the pointed position, which the Change must carry although
  // no mouse move followed.
  QTest::mousePress(knob.get(), Qt::LeftButton, {}, At(5, 30));
  EXPECT_TRUE(knob->Dragging());
  knob->hide();
  EXPECT_FALSE(knob->Dragging());
  EXPECT_EQ(rec.events, (std::vector<std::pair<char, int>>{{'C', Expected(At(5, 30))}}));
  // The arrow hidden while held.
  knob->show();
  rec.events.clear();
  QTest::mousePress(knob->lblLeft(), Qt::LeftButton);
  // The first flag belongs to the left arrow, the one being held.
  knob->SetLabelVisible(false, true, true);
  EXPECT_FALSE(knob->CTimer()->isActive());
  EXPECT_EQ(rec.events, (std::vector<std::pair<char, int>>{{'C', Expected(At(5, 30)) - 1}}));
}

TEST_F(KnobTest, CrossedBoundsRefuseEveryPoint) {
  // No position can be at least 150 and at most 50, so the press and the move both leave 100. The
  // release still ends the drag with a Change.
  knob->MinValue = 150;
  knob->MaxValue = 50;
  QTest::mousePress(knob.get(), Qt::LeftButton, {}, At(5, 30));
  QTest::mouseMove(knob.get(), At(200, 30));
  QTest::mouseRelease(knob.get(), Qt::LeftButton, {}, At(200, 30));
  EXPECT_EQ(knob->Value(), 100);
  EXPECT_EQ(rec.events.back(), std::make_pair('C', 100));
}

TEST_F(KnobTest, HandlerWritesThroughToThePosition) {
  // The signal passes the position by reference and the slot runs directly, so what it assigns
  // lands in the knob. The fixture's recorder was connected earlier and has seen 101 by then.
  QObject::connect(knob.get(), &Servo::Change, [](qint16& v) { v = 42; });
  QTest::mouseClick(knob->lblRight(), Qt::LeftButton);
  EXPECT_EQ(knob->Value(), 42);
}

TEST_F(KnobTest, ResizeSquaresAndRedrawsWithTheNeedleUp) {
  knob->SetCPos(150);
  // The longer side wins, whichever it is. The needle is drawn straight up again at the new
  // length, 0.8 x 40 = 32, while the value stays 150.
  knob->resize(80, 60);  // 1200 x 900 twips
  EXPECT_EQ(knob->size(), QSize(80, 80));
  EXPECT_EQ(knob->NeedleStart(), QPoint(40, 40));
  EXPECT_EQ(knob->NeedleEnd(), QPoint(40, 40 - 32));
  EXPECT_EQ(knob->Value(), 150);
  knob->resize(70, 100);
  EXPECT_EQ(knob->size(), QSize(100, 100));
}

TEST(KnobShow, HostDrawingBeforeTheFirstShowStays) {
  QWidget host;
  // The host widget owns the knob and deletes it.
  auto* knob = new Servo(&host);
  knob->resize(100, 100);
  knob->DrawMotor();
  // The first show must not put the needle back up over this position.
  knob->SetCPos(10);
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  EXPECT_EQ(knob->NeedleEnd(), QPoint(50 - 35, 50 + 20));  // 210 degrees, length 40
  EXPECT_EQ(knob->Value(), 10);
}

TEST_F(KnobTest, PaintsTheFace) {
  // This turns the needle away from the top, where the sector colour is sampled below; at 100 it
  // would cover those points.
  knob->SetCPos(190);
  // Widget points are used as image pixels, which agree at a device pixel ratio of 1.
  const QImage img = knob->grab().toImage();
  auto colour = [&](QPoint p) { return QColor(img.pixel(p)); };
  const QPoint c = Centre();
  EXPECT_EQ(colour(c), QColor(Qt::red));                             // centre dot
  EXPECT_EQ(colour(c + QPoint(-12, -25)), QColor(0xA0, 0xA0, 0xA0));  // travel sector (C5)
  EXPECT_EQ(colour(c + QPoint(0, 30)), QColor(0xC0, 0xC0, 0xC0));    // bottom wedge (C4)
  EXPECT_EQ(colour(At(127, 45)), QColor(Qt::white));                 // upper-left rim
  EXPECT_EQ(colour(At(307, 45)), QColor(0x80, 0x80, 0x80));          // lower-right rim (C2)
  EXPECT_EQ(colour(QPoint(1, 1)), QColor(0xC0, 0xC0, 0xC0));         // opaque background
  // The needle of 190 points to the lower right (-30 degrees).
  EXPECT_EQ(colour(At(-30, 20)), QColor(Qt::black));
  EXPECT_EQ(colour(c + QPoint(0, -25)), QColor(0xA0, 0xA0, 0xA0));
  // New colours take effect at the next DrawMotor.
  knob->C5 = 0x00FF0000;  // blue
  // grab paints the widget anew, so the old grey shows that painting uses what the last DrawMotor
  // produced and not the current field.
  EXPECT_EQ(QColor(knob->grab().toImage().pixel(c + QPoint(-12, -25))), QColor(0xA0, 0xA0, 0xA0));
  knob->DrawMotor();
  EXPECT_EQ(QColor(knob->grab().toImage().pixel(c + QPoint(-12, -25))), QColor(Qt::blue));
}

TEST_F(KnobTest, LabelsArePlacedAndHidden) {
  // The pairs go to the left arrow, the right arrow and the value, in that order, which
  // SetLabelVisible shares.
  knob->SetLabelPos(1, 2, 3, 4, 5, 6);
  EXPECT_EQ(knob->lblLeft()->pos(), QPoint(1, 2));
  EXPECT_EQ(knob->lblRight()->pos(), QPoint(3, 4));
  EXPECT_EQ(knob->lblVal()->pos(), QPoint(5, 6));
  knob->SetLabelVisible(false, true, false);
  EXPECT_FALSE(knob->lblLeft()->isVisible());
  EXPECT_TRUE(knob->lblRight()->isVisible());
  EXPECT_FALSE(knob->lblVal()->isVisible());
}

// The columns of the knob that a label's text covers (its dark pixels), first and last.
std::pair<int, int> InkColumns(QLabel* l) {
  // Only the text counts, not the label's box, whose empty margins may overlap a neighbour
  // harmlessly.
  const QImage img = l->grab().toImage();
  int first = -1, last = -1;
  for (int x = 0; x < img.width(); ++x)
    for (int y = 0; y < img.height(); ++y)
      if (qAlpha(img.pixel(x, y)) > 0 && qGray(img.pixel(x, y)) < 128) {
        // One dark pixel settles a column: the first such column is kept, while the last moves
        // along with the scan.
        if (first < 0) first = x;
        last = x;
        break;
      }
  // Adding the label's x makes labels comparable: ink in columns 2 to 17 of a label at 30 gives 32
  // to 47. A label without ink gives x - 1 twice.
  return {l->x() + first, l->x() + last};
}

TEST_F(KnobTest, ThreeDigitValuesStayClearOfTheArrowsAtTheHostsLabelPlaces) {
  // The windows place the labels for 9-point Arial or Tahoma; where those fonts are missing
  // the stand-in must be as narrow, or the value runs into ">".
  for (const char* family : {"Arial", "Tahoma"}) {
    knob->SetFont(QFont(QString::fromLatin1(family), 9));
    // The value starts at 30 and the right arrow at 50, which leaves 20 pixels for three digits.
    knob->SetLabelPos(18, 50, 50, 50, 30, 50);
    for (int v : {100, 188, 144}) {
      knob->SetCPos(v);
      const auto left = InkColumns(knob->lblLeft());
      const auto val = InkColumns(knob->lblVal());
      const auto right = InkColumns(knob->lblRight());
      EXPECT_LT(left.second, val.first) << family << " " << v;
      EXPECT_LT(val.second, right.first) << family << " " << v;
    }
  }
}

TEST_F(KnobTest, ThreeDigitValuesStayClearOfTheArrowsInTheFontsWithArialsWidths) {
  // Three digits of 9-point Arial take 20.02 pixels: exactly the room between the value's
  // place and the right arrow's. The value keeps to that room in every installed font with
  // Arial's widths.
  int tried = 0;
  for (const char* family : {"Liberation Sans", "Arimo", "Nimbus Sans"}) {
    const QFont font(QString::fromLatin1(family), 9);
    // QFont only repeats the requested name, while QFontInfo tells the family really in use.
    // Without this check a substitute font would be measured under the wrong name.
    if (!QFontInfo(font).family().startsWith(QString::fromLatin1(family))) continue;
    ++tried;
    knob->SetFont(font);
    knob->SetLabelPos(18, 50, 50, 50, 30, 50);
    for (int v : {100, 144, 188}) {
      knob->SetCPos(v);
      const QRect box = knob->lblVal()->geometry();
      // x + width is the first column after the box, so touching is allowed: 30 + 20 = 50 passes,
      // but a width rounded up to 21 would not.
      EXPECT_LE(box.x() + box.width(), knob->lblRight()->x()) << family << " " << v;
      EXPECT_LT(InkColumns(knob->lblVal()).second, InkColumns(knob->lblRight()).first) << family << " " << v;
      EXPECT_LT(InkColumns(knob->lblLeft()).second, InkColumns(knob->lblVal()).first) << family << " " << v;
    }
  }
  // With no font tried the loop has checked nothing, so the test reports a skip and not a pass.
  if (tried == 0) GTEST_SKIP() << "no font with Arial's widths installed";
}

TEST_F(KnobTest, PropertiesNotifyAndSaveOnlyWhatDiffers) {
  QStringList notes;
  QObject::connect(knob.get(), &Servo::PropertyChanged, [&](const QString& n) { notes << n; });
  PropertyBag fresh;
  knob->WriteProperties(fresh);
  // A new knob has only default values, and the bag drops those.
  EXPECT_TRUE(fresh.IsEmpty());

  QFont f("Arial", 9);
  knob->SetBackStyle(0);
  knob->SetFont(f);
  knob->SetEnabled(false);
  knob->SetInterval(150);
  EXPECT_EQ(notes, (QStringList{"BackStyle", "Font", "Enabled", "Interval"}));
  EXPECT_EQ(knob->lblLeft()->font(), f);
  EXPECT_EQ(knob->lblRight()->font(), f);

  PropertyBag bag;
  knob->WriteProperties(bag);
  EXPECT_EQ(bag.Keys(), (QStringList{"BackStyle", "Font", "Enabled", "Interval"}));
  // A second knob with its defaults proves that the values come from the bag.
  Servo other;
  other.ReadProperties(bag);
  EXPECT_EQ(other.BackStyle(), 0);
  EXPECT_EQ(other.Font(), f);
  EXPECT_FALSE(other.Enabled());
  EXPECT_EQ(other.Interval(), 150);
  // Loading has to reach the repeat timer too, not just the property.
  EXPECT_EQ(other.CTimer()->interval(), 150);
}


// The knob takes no keyboard input: Tab goes past it, its arrows and value.
TEST(KnobFocus, IsNoTabStop) {
  TabThroughControl<Servo> host;
  host.Run();
  EXPECT_TRUE(host.stops.empty());
}

TEST(KnobEnabled, OwnStateInADisabledContainer) { KeepsItsOwnEnabledInADisabledContainer<Servo>(); }

}  // namespace
}  // namespace velbric::controls

namespace velbric::controls {
namespace {
// The knob of an unpowered servo takes no input and looks it.
TEST(KnobEnabled, DrawnGreyedWhileDisabled) { DrawnGreyedWhileDisabled<Servo>(); }
}  // namespace
}  // namespace velbric::controls

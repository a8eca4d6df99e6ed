// The vertical slider: indicator placing, the drag band and the arrows with real mouse
// events, ServoChange's order and counts, the fixed size, painting and saved properties.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <memory>
#include <vector>

#include "control_test_support.h"
#include "velbric/controls/ServoSlide.h"

namespace velbric::controls {
namespace {

// A point given in twips of the control.
QPoint Tw(int x, int y) { return QPoint(x / 15, y / 15); }

// Gives each test a fresh slider on screen and records the value of every ServoChange in the order
// raised.
class SlideTest : public ::testing::Test {
 protected:
  void SetUp() override {
    slide = std::make_unique<ServoSlide>();
    slide->show();
    // An ASSERT that fails in SetUp keeps the test body from running, so no mouse events go to a
    // window that never appeared.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(slide.get()));
    // Connected before any handler a test adds, and Qt calls slots in connection order, so this
    // records the value before such a handler can change it.
    QObject::connect(slide.get(), &ServoSlide::ServoChange, [this](quint8& v) { changes.push_back(v); });
  }
  std::unique_ptr<ServoSlide> slide;
  std::vector<int> changes;
};

// Covers both clamped ends and the step edges: 457.5 is exactly one step below 450 and gives 189,
// while 1800 is 180 steps down and gives 10.
TEST(SlideRules, ValueFromPointerHeight) {
  const std::pair<double, int> cases[] = {{0, 190},    {400, 190}, {450, 190}, {457.5, 189}, {465, 188},
                                          {1125, 100}, {1800, 10}, {1810, 10}, {3000, 10}};
  for (auto [y, v] : cases) EXPECT_EQ(ServoSlide::ValueFromY(y), v) << y;
}

TEST_F(SlideTest, NewControlShowsOneHundred) {
  EXPECT_EQ(slide->MotorVal, 100);
  EXPECT_EQ(slide->lblValue()->text(), "100");
  EXPECT_EQ(slide->Caption(), "0");
  EXPECT_EQ(slide->IndicatorTop(), 1125);
  EXPECT_EQ(slide->size(), QSize(27, 163));
  // 75 and 270 twips at 15 to the pixel are 5 and 18; the down arrow's 90 and 2010 are 6 and 134.
  EXPECT_EQ(slide->UpImage()->geometry(), QRect(5, 18, 19, 11));
  EXPECT_EQ(slide->DownImage()->geometry(), QRect(6, 134, 19, 11));
}

TEST_F(SlideTest, SetIndicatorPlacesTheTopAndShowsTheValue) {
  // 101 checks the flooring of a half twip (1875 - 757), and 0 and 255 check that values beyond
  // the scale are placed without clamping.
  const std::pair<int, int> tops[] = {{190, 450}, {100, 1125}, {10, 1800}, {101, 1118}, {0, 1875}, {255, -37}};
  for (auto [v, top] : tops) {
    slide->SetIndicator(static_cast<quint8>(v));
    EXPECT_EQ(slide->IndicatorTop(), top) << v;
    EXPECT_EQ(slide->lblValue()->text(), QString::number(v));
  }
  // Placing the indicator is display only: the position keeps its starting value and the host
  // hears nothing.
  EXPECT_EQ(slide->MotorVal, 100);
  EXPECT_TRUE(changes.empty());
}

TEST_F(SlideTest, HostWrittenValueMovesNothingUntilAnArrowSteps) {
  slide->MotorVal = 50;
  EXPECT_EQ(slide->IndicatorTop(), 1125);
  EXPECT_EQ(slide->lblValue()->text(), "100");
  QTest::mouseClick(slide->UpImage(), Qt::LeftButton);
  // The step starts from the written 50, not from the 100 still on display, and brings the label
  // back in line.
  EXPECT_EQ(slide->MotorVal, 51);
  EXPECT_EQ(slide->lblValue()->text(), "51");
  EXPECT_EQ(changes, std::vector<int>{51});
  QTest::mouseClick(slide->DownImage(), Qt::LeftButton);
  QTest::mouseClick(slide->DownImage(), Qt::RightButton);
  // The right click adds no third entry, as the arrows step for the left button only.
  EXPECT_EQ(changes, (std::vector<int>{51, 50}));
}

TEST_F(SlideTest, ArrowsAtTheEndsDoNothing) {
  slide->MotorVal = 190;
  QTest::mouseClick(slide->UpImage(), Qt::LeftButton);
  slide->MotorVal = 10;
  QTest::mouseClick(slide->DownImage(), Qt::LeftButton);
  // After the blocked clicks the position is still 10, the starting point for the double click
  // below.
  EXPECT_EQ(slide->MotorVal, 10);
  EXPECT_TRUE(changes.empty());
  // A double click (press, release, double-click press, release) steps once.
  QTest::mouseClick(slide->UpImage(), Qt::LeftButton);
  QTest::mouseDClick(slide->UpImage(), Qt::LeftButton);
  QTest::mouseRelease(slide->UpImage(), Qt::LeftButton);
  EXPECT_EQ(slide->MotorVal, 11);
  EXPECT_EQ(changes, std::vector<int>{11});
}

TEST_F(SlideTest, PressLeftOfTheBandDragsNothing) {
  // Tw divides in whole pixels, so 100 twips becomes pixel 6, which the slider reads as 90, left
  // of the band's edge at 135.
  QTest::mousePress(slide.get(), Qt::LeftButton, {}, Tw(100, 1000));
  EXPECT_FALSE(slide->Dragging());
  QTest::mouseMove(slide.get(), Tw(210, 750));
  // This release lies inside the band; it is ignored because no drag was armed, not because of its
  // place.
  QTest::mouseRelease(slide.get(), Qt::LeftButton, {}, Tw(210, 750));
  EXPECT_EQ(slide->MotorVal, 100);
  EXPECT_TRUE(changes.empty());
  // 135 twips is exactly pixel 9, so this press lands on the band's left edge, which belongs to
  // the band.
  QTest::mousePress(slide.get(), Qt::LeftButton, {}, Tw(135, 1000));
  EXPECT_TRUE(slide->Dragging());
  EXPECT_EQ(slide->MotorVal, 100);  // the press alone moves nothing
}

TEST_F(SlideTest, DragFollowsThePointerInsideTheBandOnly) {
  QTest::mousePress(slide.get(), Qt::LeftButton, {}, Tw(210, 1125));
  QTest::mouseMove(slide.get(), Tw(210, 750));
  // 750 is 300 twips below the top of the range, 40 steps, so 190 - 40 = 150.
  EXPECT_EQ(slide->MotorVal, 150);
  EXPECT_EQ(slide->IndicatorTop(), 1875 - 1125);
  EXPECT_EQ(slide->lblValue()->text(), "150");
  QTest::mouseMove(slide.get(), Tw(210, 405));  // above the scale, still in the band
  EXPECT_EQ(slide->MotorVal, 190);
  QTest::mouseMove(slide.get(), Tw(210, 1800));
  EXPECT_EQ(slide->MotorVal, 10);
  QTest::mouseMove(slide.get(), Tw(210, 1950));  // below the band: ignored
  QTest::mouseMove(slide.get(), Tw(60, 900));    // left of the band: ignored
  EXPECT_EQ(slide->MotorVal, 10);
  EXPECT_TRUE(changes.empty());  // nothing while moving
  // Released below the band: the last position taken, 10, stays and is reported once.
  QTest::mouseRelease(slide.get(), Qt::LeftButton, {}, Tw(210, 2100));
  EXPECT_FALSE(slide->Dragging());
  EXPECT_EQ(changes, std::vector<int>{10});
}

TEST_F(SlideTest, MoveWithAnotherButtonHeldTooIsNotTaken) {
  QTest::mousePress(slide.get(), Qt::LeftButton, {}, Tw(210, 1125));
  // Built by hand to hold two buttons at once. A move carries NoButton as its own button; the held
  // ones are in the next argument, and that set must equal the left button alone for a drag.
  QMouseEvent both(QEvent::MouseMove, QPointF(Tw(210, 750)), slide->mapToGlobal(QPointF(Tw(210, 750))), Qt::NoButton,
                   Qt::LeftButton | Qt::RightButton, Qt::NoModifier);
  QCoreApplication::sendEvent(slide.get(), &both);
  EXPECT_EQ(slide->MotorVal, 100);
  // The refused move did not end the drag, so the next one with only the left button held is
  // taken.
  QTest::mouseMove(slide.get(), Tw(210, 750));
  EXPECT_EQ(slide->MotorVal, 150);
  QTest::mouseRelease(slide.get(), Qt::LeftButton, {}, Tw(210, 750));
  EXPECT_EQ(changes, std::vector<int>{150});
}

TEST_F(SlideTest, ClickOnTheScaleJumpsAndRaisesOnce) {
  QTest::mouseClick(slide.get(), Qt::LeftButton, {}, Tw(210, 1500));
  // 1500 is 1050 twips below 450, or 140 steps, so the click lands on 50.
  EXPECT_EQ(slide->MotorVal, ServoSlide::ValueFromY(1500));
  EXPECT_EQ(changes, std::vector<int>{ServoSlide::ValueFromY(1500)});
  // A release at the same place raises again even without a change.
  QTest::mouseClick(slide.get(), Qt::LeftButton, {}, Tw(210, 1500));
  EXPECT_EQ(changes.size(), 2u);
  // Other buttons do nothing.
  QTest::mouseClick(slide.get(), Qt::RightButton, {}, Tw(210, 600));
  EXPECT_EQ(changes.size(), 2u);
}

TEST_F(SlideTest, HandlerWritesThroughToMotorVal) {
  QObject::connect(slide.get(), &ServoSlide::ServoChange, [](quint8& v) { v = 77; });
  QTest::mouseClick(slide->UpImage(), Qt::LeftButton);
  EXPECT_EQ(slide->MotorVal, 77);
  // SetIndicator ran with 101 before the signal, and nothing draws again after the handler, so the
  // label keeps the stepped value while MotorVal holds the handler's.
  EXPECT_EQ(slide->lblValue()->text(), "101");
}

TEST_F(SlideTest, DisabledControlTakesNoMouseInput) {
  slide->SetEnabled(false);
  // Disabling the slider disables its child parts too, and Qt drops mouse events to disabled
  // widgets, so neither the arrow nor the scale reacts.
  QTest::mouseClick(slide->UpImage(), Qt::LeftButton);
  QTest::mouseClick(slide.get(), Qt::LeftButton, {}, Tw(210, 600));
  EXPECT_EQ(slide->MotorVal, 100);
  EXPECT_TRUE(changes.empty());
}

TEST_F(SlideTest, DragWhoseReleaseCannotComeEndsAsTheRelease) {
  QTest::mousePress(slide.get(), Qt::LeftButton, {}, Tw(210, 1125));
  QTest::mouseMove(slide.get(), Tw(210, 750));
  slide->SetEnabled(false);
  EXPECT_FALSE(slide->Dragging());
  // The drag ended inside SetEnabled with the last position taken, and the host was told exactly
  // once.
  EXPECT_EQ(changes, std::vector<int>{150});
  slide->SetEnabled(true);
  QTest::mouseRelease(slide.get(), Qt::LeftButton, {}, Tw(210, 750));
  // A move with no button held, as the pointer makes when it passes over the control after the
  // drag is over.
  QMouseEvent hover(QEvent::MouseMove, QPointF(Tw(210, 1500)), slide->mapToGlobal(QPointF(Tw(210, 1500))), Qt::NoButton,
                    Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(slide.get(), &hover);
  EXPECT_EQ(slide->MotorVal, 150);  // a later hover moves nothing
}

TEST_F(SlideTest, SizeSnapsBack) {
  slide->resize(100, 50);
  // The fixed size sets equal minimum and maximum sizes, so resize is held to them.
  EXPECT_EQ(slide->size(), QSize(27, 163));
}

TEST_F(SlideTest, PaintsScaleIndicatorAndArrows) {
  // Only the drawing moves to 190; MotorVal stays 100, so this also shows that painting follows
  // the placed indicator.
  slide->SetIndicator(190);
  const QImage img = slide->grab().toImage();
  auto colour = [&](int x, int y) { return QColor(img.pixel(x, y)); };
  // The circle is 14 pixels wide from (8, 30), which puts its centre at (15, 37).
  EXPECT_EQ(colour(15, 37), QColor(Qt::red));                  // indicator centre (top 450 tw = 30 px)
  EXPECT_EQ(colour(14, 100), QColor(0x40, 0x40, 0x40));        // axis
  // Column 5 is on the long mark, which starts at pixel 4, but clear of the axis at 14 and of the
  // short marks from 9 to 19.
  EXPECT_EQ(colour(5, 81), QColor(0x40, 0x40, 0x40));          // middle mark
  EXPECT_EQ(colour(2, 60), QColor(0xEC, 0xE9, 0xD8));          // background
  EXPECT_EQ(colour(14, 26), QColor(0, 0, 0xFF));               // up arrow
  EXPECT_EQ(colour(15, 136), QColor(0, 0, 0xFF));              // down arrow
  // Row 82 is the centre of the circle at 100, 75 + 7, where it was drawn before.
  EXPECT_NE(colour(15, 82), QColor(Qt::red));                  // nothing left at the old place
}

TEST_F(SlideTest, PropertiesNotifyAndSaveOnlyWhatDiffers) {
  QStringList notes;
  QObject::connect(slide.get(), &ServoSlide::PropertyChanged, [&](const QString& n) { notes << n; });
  PropertyBag fresh;
  slide->WriteProperties(fresh);
  // The slider has no parent, so its untouched font equals the application's and counts as a
  // default like the rest.
  EXPECT_TRUE(fresh.IsEmpty());
  const QFont f("Arial", 9);
  // The setters are called in the reverse of the saved order, so the key check below proves that
  // the order comes from WriteProperties and not from the calls.
  slide->SetForeColor(5);
  slide->SetFont(f);
  slide->SetCaption("12");
  slide->SetEnabled(false);
  slide->SetBorderColor(0xFF);
  slide->SetBorderWidth(2);
  slide->SetBorderStyle(1);
  EXPECT_EQ(notes, (QStringList{"ForeColor", "Font", "Caption", "Enabled", "BorderColor", "BorderWidth", "BorderStyle"}));
  EXPECT_EQ(slide->Label1()->text(), "12");
  PropertyBag bag;
  slide->WriteProperties(bag);
  EXPECT_EQ(bag.Keys(), (QStringList{"BorderStyle", "BorderWidth", "BorderColor", "Enabled", "Caption", "Font", "ForeColor"}));
  ServoSlide other;
  other.ReadProperties(bag);
  EXPECT_EQ(other.BorderStyle(), 1);
  EXPECT_EQ(other.BorderWidth(), 2);
  EXPECT_EQ(other.BorderColor(), 0xFF);
  EXPECT_FALSE(other.Enabled());
  EXPECT_EQ(other.Caption(), "12");
  EXPECT_EQ(other.Font(), f);
  EXPECT_EQ(other.ForeColor(), 5);
  // The border line: greyed while the control is disabled, black once it is enabled.
  const QImage greyed = other.grab().toImage();
  // Compares the border in column 0 with the background in column 3 of the same row, left of where
  // the marks begin. The exact greys depend on the style, so only a clear difference is asked for.
  EXPECT_LT(qGray(greyed.pixel(0, 80)), qGray(greyed.pixel(3, 80)) - 60);
  other.SetEnabled(true);
  EXPECT_EQ(QColor(other.grab().toImage().pixel(0, 80)), QColor(Qt::black));
}


// The vertical slider takes no keyboard input: Tab goes past it, its arrows and value.
TEST(SlideFocus, IsNoTabStop) {
  // The slider stands between two text boxes; no recorded stop means that one Tab went straight
  // from the first box to the second.
  TabThroughControl<ServoSlide> host;
  host.Run();
  EXPECT_TRUE(host.stops.empty());
}

// Enabled must report the slider's own setting, since a container's disabled state would otherwise
// be saved as the slider's.
TEST(SlideEnabled, OwnStateInADisabledContainer) { KeepsItsOwnEnabledInADisabledContainer<ServoSlide>(); }

}  // namespace
}  // namespace velbric::controls

namespace velbric::controls {
namespace {
// The sliders of the motor window while a script runs take no input and look it.
TEST(SlideEnabled, DrawnGreyedWhileDisabled) { DrawnGreyedWhileDisabled<ServoSlide>(); }
}  // namespace
}  // namespace velbric::controls

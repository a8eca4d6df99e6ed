// qxServoUpDown: the arrows' bounds, Value for any number, ValueChanged's order and nesting,
// the label's clicks, saved properties and painting.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <memory>

#include "velbric/controls/qxServoUpDown.h"

namespace velbric::controls {
namespace {

// The fixture logs signals in the order they arrive. ValueChanged also records the label's text at
// that moment, which lets the tests prove that the label is updated before the host hears of the
// new value.
class UpDownTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ctl = std::make_unique<qxServoUpDown>();
    ctl->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ctl.get()));
    QObject::connect(ctl.get(), &qxServoUpDown::ValueChanged,
                     [this] { log << QString("ValueChanged %1 label %2").arg(ctl->Value()).arg(ctl->lblValue()->text()); });
    QObject::connect(ctl.get(), &qxServoUpDown::Click, [this] { log << "Click"; });
    QObject::connect(ctl.get(), &qxServoUpDown::DblClick, [this] { log << "DblClick"; });
    QObject::connect(ctl.get(), &qxServoUpDown::PropertyChanged, [this](const QString& n) { log << "notify " + n; });
  }
  std::unique_ptr<qxServoUpDown> ctl;
  QStringList log;
};

TEST_F(UpDownTest, NewControlShowsOneHundred) {
  EXPECT_EQ(ctl->Value(), 100);
  EXPECT_EQ(ctl->lblValue()->text(), "100");
  // The width is the right arrow's left edge plus its own width, 40 + 15. The three widths add up
  // to 57, because the label shares one pixel column with each arrow.
  EXPECT_EQ(ctl->size(), QSize(55, 15));
  EXPECT_EQ(ctl->picDown()->geometry(), QRect(0, 0, 15, 15));
  EXPECT_EQ(ctl->lblValue()->geometry(), QRect(14, 0, 27, 15));
  EXPECT_EQ(ctl->picUp()->geometry(), QRect(40, 0, 15, 15));
}

TEST_F(UpDownTest, ArrowsStepWithinTheRange) {
  // The first four cases meet the bounds from inside. The others start outside 10 to 190, where an
  // arrow works only if it leads back towards the range: 5 may rise to 6 but not fall.
  const struct {
    bool up;
    int from, to;
  } cases[] = {{true, 189, 190}, {true, 190, 190}, {false, 11, 10}, {false, 10, 10},
               {true, 5, 6},     {false, 5, 5},    {true, 250, 250}, {false, 250, 249}};
  for (const auto& c : cases) {
    ctl->SetValue(c.from);
    // SetValue has just logged its own two entries, which must not count as the arrow's.
    log.clear();
    QTest::mouseClick(c.up ? ctl->picUp() : ctl->picDown(), Qt::LeftButton);
    EXPECT_EQ(ctl->Value(), c.to) << c.from;
    const QStringList want = c.from == c.to ? QStringList{}
                                            : QStringList{"notify Value", QString("ValueChanged %1 label %1").arg(c.to)};
    EXPECT_EQ(log, want) << c.from;
  }
  // A quick double click on an arrow steps once.
  ctl->SetValue(100);
  // Together these calls replay what Qt delivers for a fast double click: press, release, double
  // click, release. The second press arrives as the double-click event, so only the first click
  // steps.
  QTest::mouseClick(ctl->picUp(), Qt::LeftButton);
  QTest::mouseDClick(ctl->picUp(), Qt::LeftButton);
  QTest::mouseRelease(ctl->picUp(), Qt::LeftButton);
  EXPECT_EQ(ctl->Value(), 101);
}

// Setting the same number again is not filtered out: the second 5 raises both signals just like
// the first. Values outside the arrows' range, such as -7, are accepted too.
TEST_F(UpDownTest, EveryValueSetRaisesValueChanged) {
  EXPECT_EQ(ctl->SetValue(5), ControlError::None);
  EXPECT_EQ(ctl->lblValue()->text(), "5");
  EXPECT_EQ(ctl->SetValue(5), ControlError::None);
  EXPECT_EQ(ctl->SetValue(-7), ControlError::None);
  EXPECT_EQ(log, (QStringList{"notify Value", "ValueChanged 5 label 5", "notify Value", "ValueChanged 5 label 5",
                              "notify Value", "ValueChanged -7 label -7"}));
  log.clear();
  EXPECT_EQ(ctl->SetValue(40000), ControlError::Overflow);
  EXPECT_EQ(ctl->Value(), -7);
  EXPECT_TRUE(log.isEmpty());
}

// The fixture's logger was connected first, so it records 200 before the host's handler runs. That
// handler's SetValue delivers its signals before the outer emit returns, and 150 fails the test
// for more than 150, which ends the nesting.
TEST_F(UpDownTest, HostPullingTheValueBackGetsANestedEvent) {
  QObject::connect(ctl.get(), &qxServoUpDown::ValueChanged, [this] {
    if (ctl->Value() > 150) ctl->SetValue(150);
  });
  ctl->SetValue(200);
  EXPECT_EQ(log, (QStringList{"notify Value", "ValueChanged 200 label 200", "notify Value", "ValueChanged 150 label 150"}));
  EXPECT_EQ(ctl->Value(), 150);
}

TEST_F(UpDownTest, LabelClicksAndDoubleClick) {
  QTest::mouseClick(ctl->lblValue(), Qt::LeftButton);
  EXPECT_EQ(log, QStringList{"Click"});
  log.clear();
  QTest::mouseClick(ctl->lblValue(), Qt::LeftButton);
  QTest::mouseDClick(ctl->lblValue(), Qt::LeftButton);
  QTest::mouseRelease(ctl->lblValue(), Qt::LeftButton);
  // The closing release adds no second Click, since the double click has already cleared the
  // remembered press.
  EXPECT_EQ(log, (QStringList{"Click", "DblClick"}));
  EXPECT_EQ(ctl->Value(), 100);
}

TEST_F(UpDownTest, DisabledControlTakesNoClicks) {
  ctl->SetEnabled(false);
  // SetEnabled itself logs a notification, so the log is emptied before the clicks.
  log.clear();
  QTest::mouseClick(ctl->picUp(), Qt::LeftButton);
  QTest::mouseClick(ctl->lblValue(), Qt::LeftButton);
  EXPECT_EQ(ctl->Value(), 100);
  EXPECT_TRUE(log.isEmpty());
}

TEST_F(UpDownTest, SavedPropertiesLoadWithoutEvents) {
  PropertyBag fresh;
  ctl->WriteProperties(fresh);
  EXPECT_TRUE(fresh.IsEmpty());
  ctl->SetForeColor(0x000000FF);
  ctl->SetBackColor(0x00FFFFFF);
  ctl->SetValue(150);
  ctl->SetEnabled(false);
  // The filter drops the ValueChanged entry that SetValue also logs. Notifications follow the
  // order of the calls above, while the saved keys below follow the order in which WriteProperties
  // writes them.
  EXPECT_EQ(log.filter("notify"), (QStringList{"notify ForeColor", "notify BackColor", "notify Value", "notify Enabled"}));
  PropertyBag bag;
  ctl->WriteProperties(bag);
  EXPECT_EQ(bag.Keys(), (QStringList{"Enabled", "BackColor", "ForeColor", "Value"}));
  qxServoUpDown other;
  // One counter serves both signals, so it stays at zero only if loading raises neither.
  int events = 0;
  QObject::connect(&other, &qxServoUpDown::ValueChanged, [&] { ++events; });
  QObject::connect(&other, &qxServoUpDown::PropertyChanged, [&] { ++events; });
  other.ReadProperties(bag);
  EXPECT_EQ(events, 0);
  EXPECT_EQ(other.Value(), 150);
  EXPECT_EQ(other.lblValue()->text(), "150");
  EXPECT_FALSE(other.Enabled());
  EXPECT_EQ(other.BackColor(), 0x00FFFFFFu);
  EXPECT_EQ(other.ForeColor(), 0x000000FFu);
}

TEST_F(UpDownTest, PaintsYellowValueBetweenBlueAndRedArrows) {
  const QImage img = ctl->grab().toImage();
  auto colour = [&](int x, int y) { return QColor(img.pixel(x, y)); };
  EXPECT_EQ(colour(2, 2), QColor(0, 0, 0xFF));       // down arrow's ground
  EXPECT_EQ(colour(7, 7), QColor(Qt::white));        // its triangle
  EXPECT_EQ(colour(52, 2), QColor(0xFF, 0, 0));      // up arrow's ground
  EXPECT_EQ(colour(47, 7), QColor(Qt::white));       // its triangle
  // The default back colour 0x0000FFFF keeps red in its low byte and green in the next, which
  // gives yellow. Column 16 lies just past the left arrow, whose last column is 14.
  EXPECT_EQ(colour(16, 2), QColor(0xFF, 0xFF, 0));   // the yellow label
  EXPECT_EQ(colour(20, 0), QColor(Qt::black));       // its border
  EXPECT_EQ(colour(0, 0), QColor(Qt::black));        // the arrow's border
}

}  // namespace
}  // namespace velbric::controls

// qxServoDIR: the two pictures, clicks that leave the value to the host, the fixed size
// and saved properties.
#include <gtest/gtest.h>

#include <QTest>
#include <memory>

#include "velbric/controls/qxServoDIR.h"

namespace velbric::controls {
namespace {

// Each test gets its own control in an exposed window; if the window never appears, the assertion
// in SetUp keeps the test body from running.
class DirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ctl = std::make_unique<qxServoDIR>();
    ctl->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ctl.get()));
  }
  // Images in different formats never compare equal, so the grab is converted before it is held
  // against DirectionPicture.
  QImage Shown() const { return ctl->imgDIR()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
  std::unique_ptr<qxServoDIR> ctl;
};

TEST_F(DirTest, PicturesDifferAndShowTheValue) {
  const QImage one = qxServoDIR::DirectionPicture(1);
  const QImage zero = qxServoDIR::DirectionPicture(0);
  EXPECT_EQ(one.size(), QSize(24, 24));
  EXPECT_NE(one, zero);
  EXPECT_EQ(QColor(one.pixel(0, 23)), QColor(Qt::white));  // white ground
  EXPECT_EQ(ctl->Value(), 1);
  EXPECT_EQ(Shown(), one);
  // Zero has its own picture and the other values tried, even 2 and -1, share the second one. The
  // list ends with 1, which the refused value below must leave in place.
  for (int v : {0, 2, -1, 1}) {
    ASSERT_EQ(ctl->SetValue(v), ControlError::None);
    EXPECT_EQ(ctl->Value(), v);
    EXPECT_EQ(Shown(), v == 0 ? zero : one) << v;
  }
  EXPECT_EQ(ctl->SetValue(-40000), ControlError::Overflow);
  EXPECT_EQ(ctl->Value(), 1);
}

TEST_F(DirTest, ClickReportsAndLeavesTheValue) {
  QStringList log;
  QObject::connect(ctl.get(), &qxServoDIR::Click, [&] { log << "Click"; });
  QObject::connect(ctl.get(), &qxServoDIR::DblClick, [&] { log << "DblClick"; });
  QObject::connect(ctl.get(), &qxServoDIR::MouseDown, [&](qint16& b, qint16&, float& x, float& y) {
    log << QString("Down %1 %2 %3").arg(b).arg(x).arg(y);
  });
  QObject::connect(ctl.get(), &qxServoDIR::MouseUp, [&](qint16& b, qint16&, float&, float&) { log << QString("Up %1").arg(b); });
  QObject::connect(ctl.get(), &qxServoDIR::PropertyChanged, [&](const QString& n) { log << "notify " + n; });
  QTest::mouseClick(ctl->imgDIR(), Qt::LeftButton, {}, QPoint(4, 6));
  // Positions are reported in twips, 15 to the pixel, so the point (4, 6) arrives as 60 and 90.
  // The log holds no notification because the click does not touch the value.
  EXPECT_EQ(log, (QStringList{"Down 1 60 90", "Up 1", "Click"}));
  EXPECT_EQ(ctl->Value(), 1);
  // The host flips the value inside its handler and sees the new picture at once.
  QObject::connect(ctl.get(), &qxServoDIR::Click, [&] {
    ctl->SetValue(ctl->Value() == 1 ? 0 : 1);
    EXPECT_EQ(Shown(), qxServoDIR::DirectionPicture(0));
  });
  log.clear();
  QTest::mouseClick(ctl->imgDIR(), Qt::LeftButton, {}, QPoint(4, 6));
  EXPECT_EQ(ctl->Value(), 0);
  // Slots run in the order they were connected: the logger notes Click first, then the host's
  // handler sets the value, so the notification comes last.
  EXPECT_EQ(log.last(), "notify Value");
  log.clear();
  // For a widget, mouseDClick sends the double-click event alone, without the press and release
  // around it, so neither Down, Up nor Click is logged.
  QTest::mouseDClick(ctl->imgDIR(), Qt::LeftButton);
  EXPECT_EQ(log, QStringList{"DblClick"});
}

TEST_F(DirTest, SizeStaysFixedAndReadOnlyMembers) {
  ctl->resize(100, 40);
  EXPECT_EQ(ctl->size(), QSize(26, 26));
  EXPECT_EQ(ctl->imgDIR()->geometry(), QRect(0, 0, 24, 24));
  EXPECT_TRUE(ctl->Enabled());
  EXPECT_EQ(ctl->BorderStyle(), 0);
  // setProperty returns false when the class declares no writable property of that name.
  EXPECT_FALSE(ctl->setProperty("Enabled", false));
  EXPECT_FALSE(ctl->setProperty("BorderStyle", 1));
}

TEST_F(DirTest, SavedValueLoadsWithoutEvents) {
  PropertyBag fresh;
  ctl->WriteProperties(fresh);
  EXPECT_TRUE(fresh.IsEmpty());
  // A new control holds 1 and saves nothing; 0 differs from that default, so its key is written.
  ctl->SetValue(0);
  PropertyBag bag;
  ctl->WriteProperties(bag);
  EXPECT_EQ(bag.Keys(), QStringList{"Value"});
  qxServoDIR other;
  int notes = 0;
  // Connected before loading, so a notification raised by ReadProperties would be counted.
  QObject::connect(&other, &qxServoDIR::PropertyChanged, [&] { ++notes; });
  other.ReadProperties(bag);
  EXPECT_EQ(other.Value(), 0);
  EXPECT_EQ(notes, 0);
  EXPECT_EQ(other.imgDIR()->grab().toImage().convertToFormat(QImage::Format_RGB32), qxServoDIR::DirectionPicture(0));
}

}  // namespace
}  // namespace velbric::controls

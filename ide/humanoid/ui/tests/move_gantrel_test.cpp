#include <QCheckBox>
#include <QFile>
#include <algorithm>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include "../src/servo_controls.h"
#include "humanoid_fixture.h"
#include "velbric/humanoidui/frmMoveGantrel.h"

using namespace velbric;
using namespace velbric::humanoid;
using namespace velbric::humanoid::test;

namespace {
class MoveGantrel : public HumanoidFixture {
 protected:
  frmMoveGantrel* OpenWindow() {
    auto* w = new frmMoveGantrel(env);
    window = w;
    if (!w->Open()) return nullptr;
    return w;
  }
  void TearDown() override {
    if (window) window->close();
    HumanoidFixture::TearDown();
  }
  QPointer<frmMoveGantrel> window;
};
}  // namespace

TEST_F(MoveGantrel, OpensWithTheDefinitionAndReadsThePosture) {
  UserRobot({0, 6, 12}, {{6, 12}, {12, 6}});
  Start(4);
  sim->SetRam(768 + 6, 5);      // below the lowest position: opens at 10 and is written 10
  sim->SetRam(768 + 12, 150);
  frmMoveGantrel* w = OpenWindow();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Gantrel"));
  EXPECT_TRUE(w->servo(6)->isVisibleTo(w));
  EXPECT_FALSE(w->servo(1)->isVisibleTo(w));
  EXPECT_EQ(w->servo(6)->Value(), 10);
  EXPECT_EQ(w->servo(12)->Value(), 150);
  EXPECT_EQ(w->servo(0)->Value(), 100);
  EXPECT_EQ(w->servo(6)->pos(), w->Image1()->pos() + QPoint(8, 8 + 28 * 6));
  EXPECT_EQ(sim->Ram(768 + 6), 10);
  EXPECT_TRUE(w->optInsert(1)->isChecked());
  EXPECT_FALSE(w->chkSync()->isChecked());
  // The stop command went first (after the port opened).
  EXPECT_EQ(Transcript().rfind(E({250}), 0), 0u);
}

TEST_F(MoveGantrel, SyncWriteOrder) {
  UserRobot({6, 12}, {{6, 12}, {12, 6}});
  Start(4);
  frmMoveGantrel* w = OpenWindow();
  ASSERT_TRUE(w);
  w->chkSync()->setChecked(true);
  Clear();
  w->servo(6)->SetValue(120);
  // servo 6, then slider 12 runs its own handler: servo 12, slider 6 unchanged, servo 6;
  // last the first handler writes servo 12 once more.
  const std::string w6 = E({230, 6, 120}), w12 = E({230, 12, 120});
  EXPECT_EQ(Transcript(), w6 + " " + w12 + " " + w6 + " " + w12);
  EXPECT_EQ(sim->Ram(768 + 12), 120);
}

TEST_F(MoveGantrel, SlidersShowCollapsedAndTheirStepButtonsMoveTheServo) {
  UserRobot({6});
  Start(4);
  sim->SetRam(768 + 6, 100);
  frmMoveGantrel* w = OpenWindow();
  ASSERT_TRUE(w);
  ServoSlider* s = w->servo(6);
  // 1140 x 405 twips, the collapsed look, until the pointer comes over the top row.
  EXPECT_EQ(s->size(), QSize(76, 27));
  EXPECT_EQ(s->p()->height(), 19);
  QMouseEvent over(QEvent::MouseMove, QPointF(5, 5), s->lblMotorVal()->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(s->lblMotorVal(), &over);
  EXPECT_EQ(s->height(), 64);
  Clear();
  QTest::mouseClick(s->cmdrr(), Qt::LeftButton);
  EXPECT_EQ(s->Value(), 105);
  EXPECT_EQ(Transcript(), E({230, 6, 105}));
  EXPECT_EQ(sim->Ram(768 + 6), 105);
}

TEST_F(MoveGantrel, ExchangeWithSyncKeepsBothPositions) {
  UserRobot({6, 12}, {{6, 12}, {12, 6}});
  Start(4);
  sim->SetRam(768 + 6, 80);
  sim->SetRam(768 + 12, 120);
  frmMoveGantrel* w = OpenWindow();
  ASSERT_TRUE(w);
  w->chkSync()->setChecked(true);
  Clear();
  QTest::mouseClick(w->cmdCopy(2), Qt::LeftButton);  // R_Arm <=> L_Arm
  EXPECT_EQ(w->servo(6)->Value(), 120);
  EXPECT_EQ(w->servo(12)->Value(), 80);
  EXPECT_EQ(sim->Ram(768 + 6), 120);
  EXPECT_EQ(sim->Ram(768 + 12), 80);
  // Servo i first, then servo j; each written by the step and by its slider's handler.
  EXPECT_EQ(Transcript(), E({230, 6, 120}) + " " + E({230, 6, 120}) + " " + E({230, 12, 80}) + " " +
                              E({230, 12, 80}));
  // A copy.
  QTest::mouseClick(w->cmdCopy(0), Qt::LeftButton);  // R_Arm => L_Arm: servo 12's position to servo 6
  EXPECT_EQ(w->servo(6)->Value(), 80);
  EXPECT_EQ(sim->Ram(768 + 6), 80);
}

TEST_F(MoveGantrel, InsertFormsAndCaret) {
  UserRobot({0, 1, 2, 3, 4, 5});
  Start(4);
  frmMoveGantrel* w = OpenWindow();
  ASSERT_TRUE(w);
  for (int i = 0; i < 6; ++i) w->servo(i)->SetCheckValue(1);
  w->servo(3)->SetValue(90);
  w->servo(5)->SetCheckValue(0);
  w->servo(3)->SetCheckValue(1);
  editor->setText(QStringLiteral("A\r\nBB\r\nCCC\r\nDDD\r\nEEE\r\nFFF\r\nGGG"));
  editor->PlaceCaret(1, 1);
  w->optInsert(0)->click();
  EXPECT_FALSE(insertG24);
  QTest::mouseClick(w->cmdInsert(), Qt::LeftButton);
  QStringList lines = editor->text().split(QStringLiteral("\r\n"));
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral("BMOVE G6A, ")));
  const auto sel = editor->GetSelectionRange();
  EXPECT_EQ(sel.EndLineNo, 5);
  EXPECT_EQ(sel.EndColNo, 1);
  // Ctrl-press: one block in the Ctrl order, not followed by a second block.
  editor->setText(QString());
  QTest::mouseClick(w->cmdInsert(), Qt::LeftButton, Qt::ControlModifier);
  QApplication::processEvents();
  lines = editor->text().split(QStringLiteral("\r\n"));
  EXPECT_EQ(lines.size(), 5);
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("MOVE G6D, ")));
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral("MOVE G6A, 100, 100, 100,  90, 100,  ")));
  // G24 and Wait.
  editor->setText(QString());
  w->optInsert(1)->click();
  EXPECT_TRUE(insertG24);
  QTest::mouseClick(w->cmdInsert(), Qt::LeftButton);
  EXPECT_TRUE(editor->text().startsWith(QStringLiteral("MOVE G24, 100, 100, 100,  90, 100,  ,  , ")));
  QTest::mouseClick(w->cmdWait(), Qt::LeftButton);
  EXPECT_TRUE(editor->text().endsWith(QStringLiteral("\r\nWAIT")));
  // No document: nothing inserted.
  noDocument = true;
  editor->setText(QString());
  QTest::mouseClick(w->cmdInsert(), Qt::LeftButton);
  EXPECT_TRUE(editor->text().isEmpty());
}

// The window closes and reports; it never stood at the servo windows' place and leaves it.
TEST_F(MoveGantrel, PortFailureClosesAndReports) {
  UserRobot({0});
  Start(4);
  left = 200 * 15;
  top = 100 * 15;
  ScriptedMessages messages;
  qputenv("VELBRIC_SERIAL_DEVICE", QByteArray("/nonexistent/tty"));
  auto* w = new frmMoveGantrel(env);
  EXPECT_FALSE(w->Open());
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("-1")));
  EXPECT_EQ(closedCount, 1);
  EXPECT_EQ(left, 200 * 15);
  EXPECT_EQ(top, 100 * 15);
}

TEST_F(MoveGantrel, CapturesAndGroupPower) {
  UserRobot({0, 6, 7, 12});
  Start(4);
  frmMoveGantrel* w = OpenWindow();
  ASSERT_TRUE(w);
  // Single-servo capture: the hand-moved position, whatever the difference.
  sim->SetCapturedPosition(6, 101);
  Clear();
  w->CaptureRobotServo(6);
  EXPECT_EQ(w->servo(6)->Value(), 101);
  EXPECT_EQ(sim->Ram(800 + 6), 101);
  EXPECT_TRUE(w->txt()->hasFocus() || !w->isActiveWindow());
  // Group capture: All Motors reads 217, 216, 218, 215; a difference of 1 leaves the slider,
  // and a hidden slider of a servo not in use is set and written too.
  sim->SetCapturedPosition(7, 102);   // differs from 100 by 2: taken
  sim->SetCapturedPosition(12, 101);  // differs by 1: left
  sim->SetCapturedPosition(13, 150);  // not in use: set anyway
  sim->SetCapturedPosition(0, 191);   // out of range: left
  Clear();
  QTest::mouseClick(w->cmdCapture(0), Qt::LeftButton);
  std::vector<std::string> groups;
  for (const auto& op : Sent())
    if (op.rfind("group", 0) == 0) groups.push_back(op);
  EXPECT_EQ(groups, (std::vector<std::string>{"group 217", "group 216", "group 218", "group 215"}));
  EXPECT_EQ(w->servo(7)->Value(), 102);
  EXPECT_EQ(w->servo(12)->Value(), 100);
  EXPECT_EQ(w->servo(13)->Value(), 150);
  EXPECT_EQ(sim->Ram(768 + 13), 150);
  EXPECT_EQ(w->servo(0)->Value(), 100);

  // Group power of the left arm: servos in use of MotorGroup 1 (6 and 7), not yet powered.
  w->servo(6)->SetCheckValue(1);
  Clear();
  QTest::mouseClick(w->chkGroupEnable(2), Qt::LeftButton);
  EXPECT_EQ(w->servo(7)->CheckValue(), 1);
  EXPECT_EQ(w->servo(0)->CheckValue(), 0);
  const auto sent = Sent();
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "on 7"), 2);  // the power box's handler and the group step
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "on 6"), 0);  // already powered: skipped
  // Unticking powers them off.
  Clear();
  QTest::mouseClick(w->chkGroupEnable(2), Qt::LeftButton);
  EXPECT_EQ(w->servo(6)->CheckValue(), 0);
  EXPECT_EQ(w->servo(7)->CheckValue(), 0);
  EXPECT_EQ(Sent(), (std::vector<std::string>{"off 6", "off 6", "off 7", "off 7"}));
}

TEST_F(MoveGantrel, DefinitionDeletedBetweenOpeningsKeepsTheLayout) {
  UserRobot({2, 20});
  Start(4);
  frmMoveGantrel* w = OpenWindow();
  ASSERT_TRUE(w);
  w->close();
  QFile::remove(home + QStringLiteral("/user/userRobot.dat"));
  w = OpenWindow();
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->servo(2)->isVisibleTo(w));
  EXPECT_TRUE(w->servo(20)->isVisibleTo(w));
  EXPECT_FALSE(w->servo(3)->isVisibleTo(w));
  EXPECT_EQ(closedCount, 1);
}

TEST_F(MoveGantrel, ReadFailureWhileLoadingClosesWithItsCode) {
  UserRobot({0});
  Start(4);
  comm->SetTimeOutInterval(150);
  ScriptedMessages messages;
  sim->SetFault(vc::Fault::WrongEcho, 1);  // byte 0 is the stop command; the power read follows
  auto* w = new frmMoveGantrel(env);
  window = w;
  EXPECT_FALSE(w->Open());
  EXPECT_EQ(w->LinkFailedCode(), -5);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("-5")));
  EXPECT_EQ(closedCount, 1);
}

TEST_F(MoveGantrel, CopyStopsAtAFailedWrite) {
  UserRobot({0, 1, 18, 19}, {{0, 18}, {18, 0}, {1, 19}, {19, 1}});
  Start(4);
  sim->SetRam(768 + 18, 60);
  sim->SetRam(768 + 19, 70);
  frmMoveGantrel* w = OpenWindow();
  ASSERT_TRUE(w);
  comm->SetTimeOutInterval(150);
  ASSERT_TRUE(sim->WaitIdle());
  int pcBytes = 0;
  for (const auto& e : sim->Transcript()) pcBytes += e.dir == '>';
  // R_Leg => L_Leg: the first pair's write and its slider's own write go through (six
  // bytes); the second pair's first byte is not echoed.
  sim->SetFault(vc::Fault::Silence, pcBytes + 6);
  QTest::mouseClick(w->cmdCopy(3), Qt::LeftButton);
  EXPECT_EQ(w->servo(0)->Value(), 60);
  EXPECT_EQ(w->servo(1)->Value(), 100);  // its write failed: the slider stays
}

TEST_F(MoveGantrel, KoreanTextsAndTheWaitButton) {
  SetUiLanguageOverride(UiLanguage::Korean);
  UserRobot({0});
  Start(4);
  frmMoveGantrel* w = OpenWindow();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->chkSync()->text(), LoadText(7002));
  EXPECT_EQ(w->cmdWait()->text(), QStringLiteral("Wait"));  // the Korean table has no text 3213
  EXPECT_FALSE(w->cmdInsert()->text().isEmpty());
}

// The small focus box beside "Syncronization" stays clear of the caption, in every language.
TEST_F(MoveGantrel, TheSyncCaptionAndTheFocusBoxStayApart) {
  for (UiLanguage lang : {UiLanguage::English, UiLanguage::Korean, UiLanguage::Japanese, UiLanguage::Chinese}) {
    SCOPED_TRACE(static_cast<int>(lang));
    SetUiLanguageOverride(lang);
    UserRobot({0});
    Start(4);
    frmMoveGantrel* w = OpenWindow();
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->chkSync()->geometry().intersects(w->txt()->geometry()));
    EXPECT_LE(w->chkSync()->sizeHint().width(), w->chkSync()->width());
    w->close();
    TearDown();
  }
}

// The robot picture is shown whole, its border drawn around it, not over its edge pixels.
TEST_F(MoveGantrel, ThePictureIsShownWholeInsideItsBorder) {
  UserRobot({0});
  Start(4);
  frmMoveGantrel* w = OpenWindow();
  ASSERT_TRUE(w);
  QLabel* image = w->Image1();
  const QImage picture = image->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(image->size(), picture.size());
  const QRect place = image->geometry();
  EXPECT_EQ(image->grab().toImage().convertToFormat(QImage::Format_RGB32), picture);
  const QImage around = w->grab(place.adjusted(-1, -1, 1, 1)).toImage();
  for (const QPoint p : {QPoint(0, around.height() / 2), QPoint(around.width() - 1, around.height() / 2),
                         QPoint(around.width() / 2, 0), QPoint(around.width() / 2, around.height() - 1)})
    EXPECT_LT(qGray(around.pixel(p)), 64) << p.x() << "," << p.y();
}

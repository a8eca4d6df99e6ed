// The six-knob posture windows against the simulated controller (and, for the parallel
// QX-A1, a scripted port library).
#include <deque>

#include "posture_fixture.h"

namespace velbric::posture::test {
namespace {

class SmallWindowsTest : public PostureFixture {};

TEST_F(SmallWindowsTest, QxA1SerialOpeningTraceAndUnclampedKnob) {
  Start(1);
  for (int n = 0; n < 6; ++n) sim->SetRam(116 + n, 90 + n);
  sim->SetRam(116, 200);  // above the limit: the knob stays where it was
  sim->SetRam(41, 0b000100);
  auto* w = OpenServoWindow<FrmMotorQXA1s>();
  ASSERT_TRUE(w);
  QStringList expected{E({250})};
  for (int n = 0; n < 6; ++n) expected << Read1(116 + n, n == 0 ? 200 : 90 + n) << Write1Confirmed(88 + n, 30);
  expected << Read1(41, 4);
  // Servo 2's box turns on: its handler reads and writes the mask once more.
  expected << Read1(41, 4) << Write1Confirmed(41, 4);
  EXPECT_EQ(Transcript(), Join(expected).toStdString());
  EXPECT_EQ(w->Servo(0)->Value(), 100);
  EXPECT_EQ(w->Servo(1)->Value(), 91);
  EXPECT_TRUE(w->chk_Motor(2)->isChecked());
  EXPECT_TRUE(w->Servo(2)->Enabled());
  EXPECT_FALSE(w->Servo(3)->Enabled());
  EXPECT_EQ(w->chk_Motor(5)->text(), "Motor 5");
}

TEST_F(SmallWindowsTest, QxA1SerialKnobWriteAndPowerClick) {
  Start(1);
  sim->SetRam(118, 119);
  auto* w = OpenServoWindow<FrmMotorQXA1s>();
  ASSERT_TRUE(w);
  Click(w->chk_Motor(2));
  EXPECT_TRUE(w->Servo(2)->Enabled());
  EXPECT_EQ(sim->Ram(41), 4);
  ClearTranscript();
  StepUp(w->Servo(2));  // released at 120
  EXPECT_EQ(Transcript(), Join({E({246, 112, 120}), Pc({0}), Ctl({120}), E({246, 43, 0}), Pc({0}), Ctl({0})})
                              .toStdString());
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(SmallWindowsTest, QxA1SerialWrongConfirmationIsReportedAndClosesTheWindow) {
  Start(1);
  auto* w = OpenServoWindow<FrmMotorQXA1s>();
  ASSERT_TRUE(w);
  Click(w->chk_Motor(2));
  ClearTranscript();
  sim->SetFault(vc::Fault::WrongEcho, CountPcBytes() + 3);  // the reply to the request after 246, 112, v
  StepUp(w->Servo(2));
  QApplication::processEvents();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(messages.shown[0].text.startsWith("Error Code : -24"));
  EXPECT_EQ(Window<FrmMotorQXA1s>(), nullptr);
  EXPECT_TRUE(MenusOn());
  EXPECT_FALSE(main->menuItem("mnuMotorControlGantrel")->isEnabled());
}

TEST_F(SmallWindowsTest, QxA1SerialControllerOffClosesAndReports) {
  Start(1, vc::Fault::Silence, 0);
  main->comm().SetTimeOutInterval(100);
  main->menuItem("mnuMotorControl")->trigger();
  QTest::qWait(50);
  EXPECT_EQ(Window<FrmMotorQXA1s>(), nullptr);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(MenusOn());
}

TEST_F(SmallWindowsTest, QxA2OpeningTrace) {
  Start(6);
  sim->SetRam(310, 0b10);
  for (int n = 0; n < 6; ++n) sim->SetRam(96 + n, 80 + n);
  auto* w = OpenServoWindow<FrmMotorQXA2>();
  ASSERT_TRUE(w);
  QStringList expected{E({250})};
  for (int n = 0; n < 6; ++n) {
    expected << Read2(310, 2) << Read2(96 + n, 80 + n);
    // Servo 1's box turns on: the motor command, and the state read back.
    if (n == 1) expected << E({231, 1}) << Read2(310, 2);
  }
  EXPECT_EQ(Transcript(), Join(expected).toStdString());
  EXPECT_EQ(w->Servo(4)->Value(), 84);
  EXPECT_TRUE(w->chk_Motor(1)->isChecked());
  EXPECT_EQ(w->windowTitle(), "6 Servo Motors Real-Time Control Window");
}

TEST_F(SmallWindowsTest, QxA2KnobWriteDrainsItsReplyAndPowerReadsBack) {
  Start(6);
  sim->SetRam(96 + 5, 250);  // clamped to the limit on the knob
  auto* w = OpenServoWindow<FrmMotorQXA2>();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->Servo(5)->Value(), 190);
  ClearTranscript();
  Click(w->chk_Motor(5));
  EXPECT_EQ(Transcript(), Join({E({231, 5}), Read2(310, 32)}).toStdString());
  EXPECT_TRUE(w->Servo(5)->Enabled());
  ClearTranscript();
  StepDown(w->Servo(5));  // 189
  StepDown(w->Servo(5));  // 188: the line is clean for the next write
  EXPECT_EQ(Transcript(), Join({Write2(101, 189), Pc({0}), Ctl({189}), Write2(290, 0), Write2(101, 188), Pc({0}),
                                Ctl({188}), Write2(290, 0)})
                              .toStdString());
  EXPECT_TRUE(messages.shown.empty());
  Click(w->chk_Motor(5));
  EXPECT_FALSE(w->chk_Motor(5)->isChecked());
  EXPECT_EQ(sim->Ram(310), 0);
}

// A QX-A2 that does not answer the lone 0 after a position write: the update byte is cleared
// all the same, with no wait for an answer, and nothing is reported.
TEST_F(SmallWindowsTest, QxA2KnobWriteToAControllerThatDoesNotAnswerTheZero) {
  Start(6);
  sim->SetWritesConfirmed(false);
  sim->SetRam(310, 1 << 5);
  sim->SetRam(96 + 5, 100);
  auto* w = OpenServoWindow<FrmMotorQXA2>();
  ASSERT_TRUE(w);
  ASSERT_TRUE(w->Servo(5)->Enabled());
  ClearTranscript();
  StepDown(w->Servo(5));
  StepDown(w->Servo(5));
  EXPECT_EQ(Transcript(),
            Join({Write2(101, 99), Pc({0}), Write2(290, 0), Write2(101, 98), Pc({0}), Write2(290, 0)}).toStdString());
  EXPECT_EQ(sim->Ram(101), 98);
  EXPECT_TRUE(messages.shown.empty());
  QApplication::processEvents();
  EXPECT_EQ(Window<FrmMotorQXA2>(), w);
}

TEST_F(SmallWindowsTest, MoveLineOfSixKnobs) {
  Start(6);
  auto* w = OpenServoWindow<FrmMotorQXA2>();
  ASSERT_TRUE(w);
  const int values[6] = {100, 90, 100, 150, 100, 10};
  for (int n = 0; n < 6; ++n) {
    w->Servo(n)->SetCPos(values[n]);
    const QSignalBlocker b(w->chk_Motor(n));
    w->chk_Motor(n)->setChecked(n != 2);
  }
  editor->setText("l0\r\nl1\r\nl2\r\nl3\r\nl4\r\nl5\r\n");
  editor->PlaceCaret(5, 0);
  Click(w->cmd_Insert());
  EXPECT_EQ(editor->LineText(5), "MOVE 100,  90,    , 150, 100,  10");
  EXPECT_EQ(editor->GetSelectionRange().EndLineNo, 6);
  EXPECT_EQ(editor->GetSelectionRange().EndColNo, 0);
  EXPECT_EQ(editor->LineText(6), "l5");

  // Enter inserts, Esc closes.
  QTest::keyClick(w, Qt::Key_Return);
  EXPECT_EQ(editor->LineText(6), "MOVE 100,  90,    , 150, 100,  10");
  QTest::keyClick(w, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(Window<FrmMotorQXA2>(), nullptr);
  EXPECT_TRUE(MenusOn());
}


TEST_F(SmallWindowsTest, ParallelQxA1ReadsByTheDispatchersAndClampsTheKnobs) {
  Start(0);
  ScriptedParallel::sent.clear();
  ScriptedParallel::replies.clear();
  ScriptedParallel::failSend = false;
  main->link().SetParallelTransportFactory(&ScriptedParallel::Make);
  for (int n = 0; n < 6; ++n) {
    // IsMotorOn: the power byte 41 and its acknowledgement; ReadServoPos: 110 + n.
    ScriptedParallel::replies.insert(ScriptedParallel::replies.end(),
                                     {uint8_t(n == 1 ? 2 : 0), 85, uint8_t(n == 0 ? 220 : 60 + n), 85});
    // Servo 1's box turns on: its handler reads the power byte and writes it back.
    if (n == 1) ScriptedParallel::replies.insert(ScriptedParallel::replies.end(), {2, 85, 2});
  }
  auto* w = OpenServoWindow<FrmMove6>();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->chk_Motor(0)->text(), "Motor0");
  EXPECT_EQ(w->Servo(0)->Value(), 190);
  EXPECT_EQ(w->Servo(3)->Value(), 63);
  EXPECT_TRUE(w->chk_Motor(1)->isChecked());
  EXPECT_EQ(ScriptedParallel::sent[0], 250);
  EXPECT_EQ(Transcript(), "");  // nothing on the serial line
  w->close();
  QApplication::processEvents();
  EXPECT_TRUE(MenusOn());
}

TEST_F(SmallWindowsTest, ParallelQxA1WithAFailedStopClosesAtOnce) {
  Start(0);
  ScriptedParallel::sent.clear();
  ScriptedParallel::failSend = true;
  main->link().SetParallelTransportFactory(&ScriptedParallel::Make);
  main->menuItem("mnuMotorControl")->trigger();
  QTest::qWait(20);
  ScriptedParallel::failSend = false;
  EXPECT_EQ(Window<FrmMove6>(), nullptr);
  EXPECT_TRUE(MenusOn());
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(ScriptedParallel::sent.size(), 1u);  // only the stop
}

}  // namespace
}  // namespace velbric::posture::test

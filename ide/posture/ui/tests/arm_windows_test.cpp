// The robot-arm posture windows against the simulated controller.
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>

#include "posture_fixture.h"

namespace velbric::posture::test {
namespace {

class ArmWindowsTest : public PostureFixture {
 protected:
  // The QX-M2 window with servos 1 and 2 at 100 and powered: V 0040.26, H 0150.26.
  FrmMotorQXM2* OpenQxM2AtTheWorkedExample() {
    Start(5);
    sim->SetRam(768 + 1, 100);
    sim->SetRam(768 + 2, 100);
    sim->SetRam(1259, 0b0110);
    return OpenServoWindow<FrmMotorQXM2>();
  }
};

TEST_F(ArmWindowsTest, QxM1GripperCloseSendsPortFiveTwice) {
  Start(2);
  auto* w = OpenServoWindow<FrmMotorQXM1>();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->frame_Port(3)->title(), " Port 3");
  ClearTranscript();
  Click(w->OptGripper(0));  // Open: port 5 := 1 (already selected, once), port 6 := 0 (changes: twice)
  EXPECT_EQ(Transcript(), Join({E({254, 1, 5}), E({254, 0, 6}), E({254, 0, 6})}).toStdString());
  ClearTranscript();
  Click(w->OptGripper(1));  // Close: port 5 := 0 twice, port 6 := 1 twice
  EXPECT_EQ(Transcript(),
            Join({E({254, 0, 5}), E({254, 0, 5}), E({254, 1, 6}), E({254, 1, 6})}).toStdString());
  EXPECT_EQ(sim->OutputPort(6), 1);
  ClearTranscript();
  Click(w->Opt0(3));
  EXPECT_EQ(Transcript(), E({254, 0, 3}).toStdString());
}

TEST_F(ArmWindowsTest, QxM1GripperCloseRightAfterOpening) {
  Start(2);
  auto* w = OpenServoWindow<FrmMotorQXM1>();
  ASSERT_TRUE(w);
  ClearTranscript();
  w->GripperClose();  // as the option's handler runs it: Close is already selected
  EXPECT_EQ(Transcript(), Join({E({254, 0, 5}), E({254, 0, 5}), E({254, 1, 6})}).toStdString());
}

TEST_F(ArmWindowsTest, QxM1OpeningAndPosLine) {
  Start(2);
  for (int n = 0; n < 4; ++n) sim->SetRam(116 + n, 100 + n);
  sim->SetRam(41, 0b1011);
  auto* w = OpenServoWindow<FrmMotorQXM1>();
  ASSERT_TRUE(w);
  // The mask, then the handler of each box that turns on (servos 0, 1, 3) reads and writes
  // it once more.
  const QString again = Join({Read1(41, 11), Write1Confirmed(41, 11)});
  const std::string tail = Join({Read1(41, 11), again, again, again}).toStdString();
  const std::string t = Transcript();
  ASSERT_GE(t.size(), tail.size());
  EXPECT_EQ(t.substr(t.size() - tail.size()), tail);
  EXPECT_EQ(w->Servo(3)->Value(), 103);
  EXPECT_FALSE(w->chk_Motor(2)->isChecked());
  editor->setText("x\r\n");
  editor->PlaceCaret(0, 0);
  w->txtPOSprefix()->setText("  p ");
  w->txtCount()->setText("7");
  w->ComboFix()->setCurrentIndex(1);  // 3 digits
  Session().PosLabelDigits = 3;
  Click(w->cmd_PosInsert());
  EXPECT_EQ(editor->LineText(0), "p007: POS 100, 101,    , 103");
  EXPECT_EQ(w->txtCount()->text(), "8");
  hasDocument = false;
  Click(w->cmd_PosInsert());
  EXPECT_EQ(w->txtCount()->text(), "8");  // no document: the counter stays
  Click(w->cmdReset());
  EXPECT_EQ(w->txtCount()->text(), "1");
  w->close();
  QApplication::processEvents();
  EXPECT_EQ(Session().PosLabelDigits, 3);
}

TEST_F(ArmWindowsTest, PosDigitsAreZeroAfterAWindowClosesWithNothingChosen) {
  Start(2);
  Session().PosLabelDigits = 4;
  auto* w = OpenServoWindow<FrmMotorQXM1>();
  ASSERT_TRUE(w);
  w->close();
  QApplication::processEvents();
  EXPECT_EQ(Session().PosLabelDigits, 0);
}

TEST_F(ArmWindowsTest, QxM2ArmCoordinatesOfTheWorkedExample) {
  auto* w = OpenQxM2AtTheWorkedExample();
  ASSERT_TRUE(w);
  EXPECT_TRUE(sim->DirectControl());
  EXPECT_EQ(w->lblz()->text(), "0040.26");
  EXPECT_EQ(w->lblr()->text(), "0150.26");
  EXPECT_EQ(w->DSlider()->value(), 3);
  EXPECT_FALSE(w->Servo(1)->DragValueChangeOK);
  ClearTranscript();
  Click(w->UpDown(0, true));
  EXPECT_EQ(w->lblz()->text(), "0043.3");
  EXPECT_EQ(w->lblr()->text(), "0150.3");
  EXPECT_EQ(w->Servo(1)->Value(), 99);
  EXPECT_EQ(w->Servo(2)->Value(), 101);
  EXPECT_EQ(Transcript(), Join({E({230, 1, 99}), E({230, 2, 101})}).toStdString());

  // A step beyond the reach is refused: labels, knobs and servos stay.
  w->lblr()->setText("0218.0");
  w->lblz()->setText("0000.0");
  ClearTranscript();
  Click(w->UpDown(1, true));
  EXPECT_EQ(w->lblr()->text(), "0218.0");
  EXPECT_EQ(w->Servo(1)->Value(), 99);
  EXPECT_EQ(Transcript(), "");

  // A knob change shows the new coordinates.
  StepUp(w->Servo(1));
  EXPECT_EQ(Transcript(), E({230, 1, 100}).toStdString());
  EXPECT_EQ(w->lblz()->text(), "0041.93");  // servos 1 and 2 at 100 and 101

  w->DSlider()->setValue(7);
  w->close();
  QApplication::processEvents();
  EXPECT_FALSE(sim->DirectControl());
  EXPECT_EQ(main->armDeltaStep, 7);
}

TEST_F(ArmWindowsTest, QxM2OpeningAndClosingTrace) {
  Start(5);
  sim->SetRam(1259, 0b1000);
  for (int n = 0; n < 4; ++n) sim->SetRam(768 + n, 90 + n);
  auto* w = OpenServoWindow<FrmMotorQXM2>();
  ASSERT_TRUE(w);
  QStringList expected{E({238})};  // direct mode; no stop
  for (int n = 0; n < 4; ++n) {
    expected << Read2(1259, 8) << Read2(1226, 0) << Read2(768 + n, 90 + n);
    if (n == 3) expected << E({231, 3});  // the box's handler powers the servo once more
  }
  EXPECT_EQ(Transcript(), Join(expected).toStdString());
  EXPECT_EQ(w->windowTitle(), "Real-Time Control for QX-M2");
  EXPECT_EQ(w->chk_Motor(3)->text(), "Motor 3");
  ClearTranscript();
  w->close();
  QApplication::processEvents();
  EXPECT_EQ(Transcript(), E({239}).toStdString());
  EXPECT_TRUE(MenusOn());
  EXPECT_FALSE(main->link().PortOwned());
}

TEST_F(ArmWindowsTest, QxM2StepOutsideTheLimitsIsRefused) {
  Start(5);
  sim->SetRam(768 + 1, 100);
  sim->SetRam(768 + 2, 100);
  editor->setText("'$LIMIT 1, 40, 99\r\n");
  auto* w = OpenServoWindow<FrmMotorQXM2>();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->Servo(1)->Value(), 99);  // read 100, clamped
  const QString v = w->lblz()->text();
  ClearTranscript();
  Click(w->UpDown(0, false));  // V down: servo 1 would go above 99
  EXPECT_EQ(w->lblz()->text(), v);
  EXPECT_EQ(Transcript(), "");
}

TEST_F(ArmWindowsTest, QxM2StepBelowTheHorizontalLeavesTheArmWhereItIs) {
  Start(5);  // the servos stand at 0 and show at 10: V -0040.26, H -0150.26
  auto* w = OpenServoWindow<FrmMotorQXM2>();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->lblr()->text(), "-0150.26");
  ClearTranscript();
  for (int k : {0, 1})
    for (bool up : {true, false}) Click(w->UpDown(k, up));
  EXPECT_EQ(w->lblz()->text(), "-0040.26");
  EXPECT_EQ(w->lblr()->text(), "-0150.26");
  EXPECT_EQ(w->Servo(1)->Value(), 10);
  EXPECT_EQ(w->Servo(2)->Value(), 10);
  EXPECT_EQ(Transcript(), "");
}

TEST_F(ArmWindowsTest, QxM2GripperClickOnASilentLinkIsReportedOnce) {
  Start(5);
  auto* w = OpenServoWindow<FrmMotorQXM2>();
  ASSERT_TRUE(w);
  w->gripperPulseMs = 30;
  sim->SetFault(vc::Fault::Silence, CountPcBytes());
  main->comm().SetTimeOutInterval(50);
  Click(w->OptGripper(0));  // six port writes, the rest step after the pulse included
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(messages.shown[0].text.startsWith("Error Code : -4"));
  EXPECT_TRUE(w->isVisible());
}

TEST_F(ArmWindowsTest, QxM2ClosedDuringTheGripperPulseSendsNoRestStep) {
  Start(5);
  auto* w = OpenServoWindow<FrmMotorQXM2>();
  ASSERT_TRUE(w);
  w->gripperPulseMs = 5000;
  QPointer<FrmMotorQXM2> alive(w);
  ClearTranscript();
  QTimer::singleShot(50, w, [w] { w->close(); });
  Click(w->OptGripper(0));
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(alive);
  EXPECT_EQ(Transcript(), Join({E({227, 10, 1}), E({227, 11, 0}), E({227, 11, 0}), E({239})}).toStdString());
  EXPECT_TRUE(MenusOn());
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ArmWindowsTest, QxM2GripperPulseAndPorts) {
  Start(5);
  auto* w = OpenServoWindow<FrmMotorQXM2>();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->frame_Port(14)->title(), "LED ( Port 14)");
  EXPECT_EQ(w->Opt0(21)->text(), "0 (ON)");
  w->gripperPulseMs = 30;
  ClearTranscript();
  Click(w->Opt0(14));
  EXPECT_EQ(Transcript(), E({227, 14, 0}).toStdString());
  ClearTranscript();
  Click(w->OptGripper(0));  // Open, then after the pulse both ports rest
  EXPECT_FALSE(w->GripperWaiting());
  EXPECT_EQ(Transcript(), Join({E({227, 10, 1}), E({227, 11, 0}), E({227, 11, 0}), E({227, 10, 0}),
                                E({227, 10, 0}), E({227, 11, 0})})
                              .toStdString());

  // Close during the pulse: its writes go out at once and the rest step does not.
  Click(w->OptGripper(1));
  w->gripperPulseMs = 5000;
  ClearTranscript();
  QTimer::singleShot(50, w, [w] { w->OptGripper(1)->click(); });
  Click(w->OptGripper(0));
  EXPECT_FALSE(w->GripperWaiting());
  EXPECT_EQ(Transcript(), Join({E({227, 10, 1}), E({227, 10, 1}), E({227, 11, 0}), E({227, 11, 0}),
                                E({227, 10, 0}), E({227, 10, 0}), E({227, 11, 1}), E({227, 11, 1})})
                              .toStdString());
}

// An arm window that never gets the port (another window holds it) still runs its closing
// steps: the label digits follow the ComboFix choice (none) and the QX-M2 keeps its Delta.
class ArmWindowWithoutThePort : public ArmWindowsTest, public ::testing::WithParamInterface<int> {};

TEST_P(ArmWindowWithoutThePort, StillRunsItsClosingSteps) {
  Start(GetParam());
  Session().PosLabelDigits = 4;
  main->armDeltaStep = 7;
  auto debugScreen = main->link().ClaimPort("Debug");
  main->menuItem("mnuMotorControl")->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.shown.empty(); }));
  QApplication::processEvents();
  EXPECT_EQ(Window<ArmWindow>(), nullptr);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(messages.shown[0].text.contains("Debug"));
  EXPECT_EQ(Session().PosLabelDigits, 0);
  EXPECT_EQ(main->armDeltaStep, 7);
  EXPECT_TRUE(MenusOn());
}

INSTANTIATE_TEST_SUITE_P(Arms, ArmWindowWithoutThePort, ::testing::Values(2, 5));

// A V/H step shows its new labels and knob positions only once both servos took it: a step
// that fails on the line, or that is refused while another exchange waits, shows nothing new.
TEST_F(ArmWindowsTest, QxM2StepNotTakenShowsNothingNew) {
  auto* w = OpenQxM2AtTheWorkedExample();
  ASSERT_TRUE(w);
  const auto unchanged = [&] {
    EXPECT_EQ(w->lblz()->text(), "0040.26");
    EXPECT_EQ(w->lblr()->text(), "0150.26");
    EXPECT_EQ(w->Servo(1)->Value(), 100);
    EXPECT_EQ(w->Servo(2)->Value(), 100);
  };

  // Refused: the click comes while a port write waits for its late echo.
  ClearTranscript();
  sim->SetFault(vc::Fault::LateAnswer, CountPcBytes());
  QTimer::singleShot(30, w, [&] { Click(w->UpDown(0, true)); });
  Click(w->Opt0(10));
  unchanged();
  EXPECT_EQ(Transcript(), E({227, 10, 0}).toStdString());

  // Failed: the controller does not answer the second servo's write.
  sim->SetFault(vc::Fault::None, 0);
  ClearTranscript();
  main->comm().SetTimeOutInterval(100);
  sim->SetFault(vc::Fault::Silence, CountPcBytes() + 3);
  Click(w->UpDown(0, true));
  unchanged();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(messages.shown[0].text.startsWith("Error Code : -4"));
}

}  // namespace
}  // namespace velbric::posture::test

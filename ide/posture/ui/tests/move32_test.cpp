// The 32-servo posture window in both layouts, against the simulated controller.
#include <QGroupBox>
#include <QLineEdit>

#include "posture_fixture.h"

namespace velbric::posture::test {
namespace {

class Move32Test : public PostureFixture {};

// The opening of the eight-per-group layout on a QX-B2F (24 servos): stop, then per servo
// the two power bytes and the position; servo 1 is powered, so its box's handler captures
// it (the hand-moved 150), writes the capture back and powers it; the knob then shows the
// read position.
TEST_F(Move32Test, OpeningWireTraceAndKnobs) {
  Start(8);
  sim->SetRam(1259, 0b10);
  sim->SetRam(768 + 1, 120);
  sim->SetRam(768 + 2, 200);
  sim->SetCapturedPosition(1, 150);
  FrmMove32* w = OpenServoWindow<FrmMove32>();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->objectName(), "frmMove32");
  QStringList expected{E({250})};
  for (int n = 0; n < 24; ++n) {
    const int power = n < 8 ? 2 : 0;
    expected << Read2(1259 + n / 8, power) << Read2(1226 + n / 8, 0);
    const int pos = n == 1 ? 120 : n == 2 ? 200 : 0;
    expected << Read2(768 + n, pos);
    if (n == 1)
      expected << Join({E({210, 1}), Pc({0}), Ctl({150})}) << Write2(801, 150) << Write2(769, 150) << E({231, 1});
  }
  EXPECT_EQ(Transcript(), Join(expected).toStdString());
  EXPECT_TRUE(w->chk_Motor(1)->isChecked());
  EXPECT_TRUE(w->Servo(1)->Enabled());
  EXPECT_EQ(w->Servo(1)->Value(), 120);
  EXPECT_EQ(w->Servo(2)->Value(), 190);  // shown clamped, nothing written
  EXPECT_EQ(w->Servo(0)->Value(), 10);
  EXPECT_FALSE(w->Servo(0)->Enabled());
  EXPECT_TRUE(w->windowTitle().startsWith("24 Servo"));
  EXPECT_FALSE(w->FraGroup(3)->isVisible());
  EXPECT_EQ(w->height(), 7095 / 15);
  EXPECT_FALSE(MenusOn());
  w->cmdClose()->click();
  QApplication::processEvents();
  EXPECT_TRUE(MenusOn());
  EXPECT_TRUE(main->menuItem("mnuMotorControlGantrel")->isEnabled());  // QX-B2F offers it
}

TEST_F(Move32Test, LayoutHeightsCaptionsAndFolding) {
  Start(8);
  main->appSettings.DispMode = 1;
  FrmMove32* w = OpenServoWindow<FrmMove32>();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->objectName(), "frmMove32_G6");
  EXPECT_EQ(w->servosShown(), 30);
  EXPECT_TRUE(w->windowTitle().startsWith("30 Servo"));
  EXPECT_TRUE(w->FraGroup(4)->isVisible());
  EXPECT_EQ(w->height(), 11175 / 15);
  EXPECT_EQ(w->chk_Motor(7)->text(), "Motor7");
  Click(w->cmdHide(1));
  EXPECT_TRUE(Session().HiddenGroups[1]);
  EXPECT_EQ(w->FraGroup(1)->height(), 255 / 15);
  EXPECT_EQ(w->cmdHide(1)->text(), ">");
  EXPECT_EQ(w->FraGroup(2)->y(), (2460 + 255 + 45) / 15);
  EXPECT_TRUE(w->Txt()->hasFocus() || !w->isActiveWindow());
  w->close();
  QApplication::processEvents();

  // The folding carries over to the other layout.
  main->appSettings.DispMode = 0;
  FrmMove32* g8 = OpenServoWindow<FrmMove32>();
  ASSERT_TRUE(g8);
  EXPECT_EQ(g8->objectName(), "frmMove32");
  EXPECT_EQ(g8->chk_Motor(7)->text(), "Motor 7");
  EXPECT_EQ(g8->FraGroup(1)->height(), 255 / 15);
  EXPECT_EQ(g8->height(), (7095 - 1995 + 255) / 15);
}

TEST_F(Move32Test, LayoutSwitchHandsTheStateOverWithoutStopOrReading) {
  Start(3);
  sim->SetRam(768 + 4, 77);
  FrmMove32* g8 = OpenServoWindow<FrmMove32>();
  ASSERT_TRUE(g8);
  sim->SetCapturedPosition(4, 77);
  Click(g8->chk_Motor(4));  // power on: capture 77 (the knob's 77: nothing written), 231 4
  StepUp(g8->Servo(4));     // 78, written live
  Click(g8->cmdHide(2));
  ClearTranscript();
  Click(g8->cmdSwitch());
  QApplication::processEvents();
  FrmMove32* g6 = Window<FrmMove32>();
  ASSERT_TRUE(g6);
  EXPECT_EQ(g6->objectName(), "frmMove32_G6");
  EXPECT_EQ(main->appSettings.DispMode, 1);
  EXPECT_FALSE(MenusOn());  // still off: the new layout holds them
  EXPECT_TRUE(g6->chk_Motor(4)->isChecked());
  EXPECT_EQ(g6->Servo(4)->Value(), 78);
  EXPECT_EQ(g6->FraGroup(2)->height(), 255 / 15);
  // The new opening only captures and powers the servo the table marks as powered.
  EXPECT_EQ(Transcript(), Join({E({210, 4}), Pc({0}), Ctl({77}), Write2(804, 77), Write2(772, 77), E({231, 4})})
                              .toStdString());
  EXPECT_EQ(Session().ServoStateTable[4].Position, 78);

  // Back to eight per group: servos 30 and 31 come from the table (never written: 0, off),
  // shown at their minimum.
  Click(g6->cmdSwitch());
  QApplication::processEvents();
  FrmMove32* back = Window<FrmMove32>();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->objectName(), "frmMove32");
  EXPECT_EQ(back->Servo(31)->Value(), 10);
  EXPECT_FALSE(back->chk_Motor(31)->isChecked());
  back->close();
  QApplication::processEvents();
  EXPECT_TRUE(MenusOn());
}

TEST_F(Move32Test, GroupMoveLineTextAndCaret) {
  Start(3);
  FrmMove32* w = OpenServoWindow<FrmMove32>();
  ASSERT_TRUE(w);
  const int values[8] = {100, 100, 95, 150, 190, 10, 100, 100};
  for (int n = 0; n < 8; ++n) {
    w->Servo(n)->SetCPos(values[n]);
    if (n != 3) {
      const QSignalBlocker b(w->chk_Motor(n));
      w->chk_Motor(n)->setChecked(true);
    }
  }
  editor->setText("a\r\nbb\r\ncccc\r\n");
  editor->PlaceCaret(1, 0);
  Click(w->cmd_Move(0));
  EXPECT_EQ(editor->text(), "a\r\nMOVE G8A,100, 100,  95,    , 190,  10, 100, 100\r\nbb\r\ncccc\r\n");
  const SelectionRange r = editor->GetSelectionRange();
  EXPECT_EQ(r.EndLineNo, 2);
  EXPECT_EQ(r.EndColNo, 0);

  // A selection is replaced; the caret goes one line below where it ended.
  editor->setSelection(3, 1, 3, 2);
  Click(w->cmd_Move(1));  // group B: all unpowered
  EXPECT_EQ(editor->text(), "a\r\nMOVE G8A,100, 100,  95,    , 190,  10, 100, 100\r\nbb\r\ncMOVE G8B,   ,    ,    ,    ,    ,    ,    ,    \r\ncc\r\n");
  EXPECT_EQ(editor->GetSelectionRange().EndLineNo, 4);
  EXPECT_EQ(editor->GetSelectionRange().EndColNo, 2);

  hasDocument = false;
  Click(w->cmd_Move(0));  // no document: nothing happens
}

TEST_F(Move32Test, CaptureRulesAndGroupPowerCommands) {
  Start(3);
  FrmMove32* w = OpenServoWindow<FrmMove32>();
  ASSERT_TRUE(w);
  {
    const QSignalBlocker b(w->chk_Motor(0));
    w->chk_Motor(0)->setChecked(true);
  }
  w->Servo(0)->SetCPos(100);
  struct Case {
    int captured;
    int knobAfter;
    bool writes;
  };
  const Case cases[] = {{101, 100, false}, {99, 100, false}, {9, 100, false}, {191, 100, false}, {102, 102, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.captured);
    w->Servo(0)->SetCPos(100);
    sim->SetCapturedPosition(0, c.captured);
    ClearTranscript();
    Click(w->cmdServoCapture(0));
    EXPECT_EQ(w->Servo(0)->Value(), c.knobAfter);
    const QString capture = Join({E({210, 0}), Pc({0}), Ctl({c.captured})});
    EXPECT_EQ(Transcript(),
              (c.writes ? Join({capture, Write2(800, c.captured), Write2(768, c.captured)}) : capture).toStdString());
  }

  // A group capture moves unpowered knobs too and writes nothing; the line still leaves
  // them blank.
  for (int n = 8; n < 16; ++n) sim->SetCapturedPosition(n, 40 + n);
  sim->SetCapturedPosition(9, 5);
  ClearTranscript();
  Click(w->cmd_Groupcapture(1));
  EXPECT_EQ(w->Servo(8)->Value(), 48);
  EXPECT_EQ(w->Servo(9)->Value(), 10);  // 5 does not count
  EXPECT_EQ(Transcript(), Join({E({212}), Pc({0}), Ctl({48}), Pc({0}), Ctl({5}), Pc({0}), Ctl({50}), Pc({0}),
                                Ctl({51}), Pc({0}), Ctl({52}), Pc({0}), Ctl({53}), Pc({0}), Ctl({54}), Pc({0}),
                                Ctl({55})})
                              .toStdString());

  // Group power with servo 17 on already: only the others, each captured and powered twice.
  {
    const QSignalBlocker b(w->chk_Motor(17));
    w->chk_Motor(17)->setChecked(true);
  }
  for (int n = 16; n < 24; ++n) sim->SetCapturedPosition(n, 0);
  ClearTranscript();
  Click(w->chkAll(2));
  std::string t = Transcript();
  size_t on16 = 0, on17 = 0, cap16 = 0;
  for (size_t p = t.find(">E7 <E7 >10"); p != std::string::npos; p = t.find(">E7 <E7 >10", p + 1)) ++on16;
  for (size_t p = t.find(">E7 <E7 >11"); p != std::string::npos; p = t.find(">E7 <E7 >11", p + 1)) ++on17;
  for (size_t p = t.find(">D2 <D2 >10"); p != std::string::npos; p = t.find(">D2 <D2 >10", p + 1)) ++cap16;
  EXPECT_EQ(on16, 2u);
  EXPECT_EQ(cap16, 2u);
  EXPECT_EQ(on17, 0u);
  for (int n = 16; n < 24; ++n) EXPECT_TRUE(w->chk_Motor(n)->isChecked());

  // Off: two power-off commands per servo that was on.
  ClearTranscript();
  Click(w->chkAll(2));
  t = Transcript();
  size_t off17 = 0;
  for (size_t p = t.find(">E8 <E8 >11"); p != std::string::npos; p = t.find(">E8 <E8 >11", p + 1)) ++off17;
  EXPECT_EQ(off17, 2u);
  EXPECT_FALSE(w->Servo(17)->Enabled());
}

TEST_F(Move32Test, KnobReleaseWritesThePositionLive) {
  Start(9);
  FrmMove32* w = OpenServoWindow<FrmMove32>();
  ASSERT_TRUE(w);
  Click(w->chk_Motor(5));
  ClearTranscript();
  StepUp(w->Servo(5));
  EXPECT_EQ(Transcript(), E({230, 5, 11}).toStdString());
  EXPECT_EQ(sim->Ram(768 + 5), 11);
}

TEST_F(Move32Test, ThreeDigitValuesStandClearOfTheArrows) {
  Start(3);
  FrmMove32* w = OpenServoWindow<FrmMove32>();
  ASSERT_TRUE(w);
  controls::Servo* k = w->Servo(0);
  for (int v : {100, 188, 190}) {
    k->SetCPos(v);
    const QRect val = k->lblVal()->geometry();
    EXPECT_LE(val.x() + val.width(), k->lblRight()->x()) << v;
    EXPECT_LE(k->lblLeft()->x() + k->lblLeft()->width(), val.x()) << v;
  }
}

TEST_F(Move32Test, CaptureAllSkipsFoldedAndHiddenGroups) {
  Start(4);
  main->appSettings.DispMode = 1;
  Session().HiddenGroups[1] = true;
  FrmMove32* w = OpenServoWindow<FrmMove32>();
  ASSERT_TRUE(w);
  ClearTranscript();
  Click(w->cmdCaptureAll());
  const std::string t = Transcript();
  EXPECT_NE(t.find(">D7 <D7"), std::string::npos);   // A
  EXPECT_EQ(t.find(">D8 <D8"), std::string::npos);   // B folded
  EXPECT_NE(t.find(">D9 <D9"), std::string::npos);   // C
  EXPECT_NE(t.find(">DA <DA"), std::string::npos);   // D
  EXPECT_EQ(t.find(">DB <DB"), std::string::npos);   // E not shown for 24 servos
}

TEST_F(Move32Test, ControllerOffClosesAtActivationWithTheLinksMessage) {
  Start(3, vc::Fault::Silence, 0);
  main->comm().SetTimeOutInterval(100);
  main->menuItem("mnuMotorControl")->trigger();
  QTest::qWait(50);
  QApplication::processEvents();
  EXPECT_EQ(Window<FrmMove32>(), nullptr);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(messages.shown[0].text.startsWith("Error Code : -4"));
  EXPECT_TRUE(MenusOn());
  EXPECT_FALSE(main->link().PortOwned());
}

TEST_F(Move32Test, AnotherOwnerOfThePortRefusesTheWindow) {
  Start(3);
  auto debugScreen = main->link().ClaimPort("Debug");
  main->menuItem("mnuMotorControl")->trigger();
  QTest::qWait(20);
  EXPECT_EQ(Window<FrmMove32>(), nullptr);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(messages.shown[0].text.contains("Debug"));
  EXPECT_TRUE(MenusOn());
  EXPECT_EQ(Transcript(), "");
}

// While the window is open, a command it refuses names it by the caption it shows ("24 Servo
// ..." or "30 Servo ..." by the model and layout), not by its design caption.
TEST_F(Move32Test, TheRefusalNamesTheWindowByTheCaptionItShows) {
  struct Case {
    int conType, dispMode;
    const char* caption;
  };
  for (const Case c : {Case{4, 0, "24 Servo"}, Case{8, 1, "30 Servo"}, Case{3, 0, "32 Servo"}}) {
    SCOPED_TRACE(c.caption);
    Start(c.conType);
    main->appSettings.DispMode = c.dispMode;
    FrmMove32* w = OpenServoWindow<FrmMove32>();
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->windowTitle().startsWith(c.caption));
    EXPECT_EQ(main->link().PortOwner(), w->windowTitle());
    messages.shown.clear();
    main->link().ShowPortRefused(main.get());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.contains(w->windowTitle())) << messages.shown[0].text.toStdString();
    w->close();
    QApplication::processEvents();
    main.reset();
    sim->Stop();
  }
}

TEST_F(Move32Test, LinkFailureOfAnActionIsReportedAndTheWindowStays) {
  Start(3);
  FrmMove32* w = OpenServoWindow<FrmMove32>();
  ASSERT_TRUE(w);
  ClearTranscript();
  // The controller stops answering from the next byte on.
  sim->SetFault(vc::Fault::Silence, CountPcBytes());
  main->comm().SetTimeOutInterval(100);
  Click(w->cmdServoCapture(3));
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(messages.shown[0].text.startsWith("Error Code : -4"));
  EXPECT_TRUE(w->isVisible());
}

TEST_F(Move32Test, AControllerThatGoesAwayIsReportedAsAPortFault) {
  Start(3);
  FrmMove32* w = OpenServoWindow<FrmMove32>();
  ASSERT_TRUE(w);
  sim->Stop();  // the cable pulled out while the window holds the port
  QTest::qWait(100);
  EXPECT_FALSE(main->comm().PortOpen());
  Click(w->cmdServoCapture(3));
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(messages.shown[0].text.startsWith("Error Code : -6"));
  EXPECT_TRUE(messages.shown[0].text.contains("Errors in communication port."));
  EXPECT_TRUE(w->isVisible());
}

}  // namespace
}  // namespace velbric::posture::test

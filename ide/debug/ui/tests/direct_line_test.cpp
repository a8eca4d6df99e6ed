// Direct Line Control from the IDE against the simulated controller: (model, program line,
// controller RAM) to the exact bytes on the wire; refused lines send nothing.
#include <QAction>

#include "debug_fixture.h"
#include "velbric/compiler/VELBRICv2.h"
#include "velbric/link/qxio.h"

namespace velbric::debug::test {
namespace {

struct LineRow {
  const char* what;
  int conType;
  const char* program;  // lines joined with CR LF; the caret is on `line`
  int line;
  std::vector<std::pair<uint16_t, uint8_t>> ram;
  QString wire;
};

class DirectLine : public DebugFixture, public ::testing::WithParamInterface<LineRow> {};

TEST_P(DirectLine, SendsExactlyTheseBytes) {
  const LineRow& row = GetParam();
  StartModel(row.conType);
  for (const auto& [a, v] : row.ram) sim->SetRam(a, v);
  Program(QString::fromUtf8(row.program), row.line);
  main->menuItem("mnuCurrentLineControl")->trigger();
  EXPECT_EQ(Taken(), row.wire.toStdString());
  EXPECT_TRUE(messages.messageTexts().isEmpty());
  EXPECT_FALSE(main->comm().PortOpen());
}

INSTANTIATE_TEST_SUITE_P(
    Models, DirectLine,
    ::testing::Values(
        // QX-B1 (family 2).
        LineRow{"b1_servo6", 3, "SERVO 6, 100", 0, {}, E({250, 230, 6, 100})},
        LineRow{"b1_out12", 3, "OUT 12, 1", 0, {}, E({250, 254, 1, 12})},
        LineRow{"b1_group_gaps", 3, "MOVE G8B, 100, , 120", 0, {}, E({250, 230, 8, 100, 230, 10, 120})},
        LineRow{"b1_comment", 3, "' just a remark", 0, {}, ""},
        LineRow{"b1_label", 3, "LOOP1:", 0, {}, ""},
        LineRow{"b1_blank", 3, "   ", 0, {}, ""},
        LineRow{"b1_variable", 3, "DIM A AS BYTE\r\nSERVO 1, A", 1, {}, ""},
        // QX-A2 (family 3): numbers are not range-checked.
        LineRow{"a2_out40", 6, "OUT 40, 0", 0, {}, E({250, 254, 0, 40})},
        // QX-A1 serial (family 1): six servos through RAM.
        LineRow{"a1_out12", 1, "OUT 12, 1", 0, {}, ""},
        LineRow{"a1_servo6", 1, "SERVO 6, 100", 0, {}, ""},
        LineRow{"a1_servo2", 1, "SERVO 2, 90", 0, {}, E({250, 246, 112, 90, 246, 43, 0})},
        LineRow{"a1_move_plain", 1, "MOVE 100, , , , , 80", 0, {{47, 0}},
                Wire({E({250, 245, 47}), R(0), E({246, 88, 48, 246, 89, 48, 246, 90, 48, 246, 91, 48, 246, 92, 48}),
                      E({246, 93, 48, 246, 110, 100, 246, 43, 0, 246, 115, 80, 246, 43, 0})})},
        LineRow{"a1_move_synchronised", 1, "MOVE 148, 112, , 100", 0, {{47, 64}, {116, 100}, {117, 100}, {119, 90}},
                Wire({E({250, 245, 47}), R(64), E({245, 116}), R(100), E({245, 117}), R(100), E({245, 119}), R(90),
                      E({246, 88, 48, 246, 89, 12, 246, 90, 0, 246, 91, 10, 246, 92, 0, 246, 93, 0}),
                      E({246, 110, 148, 246, 43, 0, 246, 111, 112, 246, 43, 0, 246, 113, 100, 246, 43, 0})})},
        LineRow{"a1_move_nowhere_to_go", 1, "MOVE 100", 0, {{47, 64}, {116, 100}},
                Wire({E({250, 245, 47}), R(64), E({245, 116}), R(100)})},
        // QX-M1: its own RAM protocol, writes answered with the value.
        LineRow{"m1_servo2", 2, "SERVO 2, 100", 0, {},
                Wire({E({250, 246, 90, 48}), R(48), E({246, 112, 100}), R(100), E({246, 43, 0}), R(0)})},
        LineRow{"m1_out6", 2, "OUT 6, 1", 0, {}, E({250, 254, 1, 6})},
        LineRow{"m1_out7", 2, "OUT 7, 1", 0, {}, ""},
        LineRow{"m1_servo4", 2, "SERVO 4, 100", 0, {}, ""},
        LineRow{"m1_move_four_servos", 2, "MOVE 50, 60, 70, 80, 90, 100", 0, {{47, 0}},
                Wire({E({250, 245, 47}), R(0), E({246, 88, 48}), R(48), E({246, 89, 48}), R(48), E({246, 90, 48}),
                      R(48), E({246, 91, 48}), R(48), E({246, 110, 50}), R(50), E({246, 111, 60}), R(60),
                      E({246, 112, 70}), R(70), E({246, 113, 80}), R(80), E({246, 43, 0}), R(0)})},
        // A comment refers to the code of the next line with code (the document is compiled).
        LineRow{"m1_comment_runs_next", 2, "' servo\r\nSERVO 1, 30", 0, {},
                Wire({E({250, 246, 89, 48}), R(48), E({246, 111, 30}), R(30), E({246, 43, 0}), R(0)})},
        // QX-M2: direct mode first, the gripper lines.
        LineRow{"m2_servo1", 5, "SERVO 1, 150", 0, {}, E({238, 230, 1, 150})},
        LineRow{"m2_out6", 5, "OUT 6, 0", 0, {}, E({238, 254, 0, 6})},
        LineRow{"m2_open", 5, "SERVO 1, 150\r\nopen ' grip", 1, {}, E({227, 10, 1, 227, 11, 0})},
        LineRow{"m2_close", 5, "CLOSE", 0, {}, E({227, 10, 0, 227, 11, 1})},
        LineRow{"m2_move", 5, "MOVE 10, 20, , 40, 50, 60", 0, {}, E({238, 230, 0, 10, 230, 1, 20, 230, 3, 40})}),
    [](const ::testing::TestParamInfo<LineRow>& i) { return std::string(i.param.what); });

// The line's own one-line program is not the program: with nothing compiled before, nothing
// counts as compiled afterwards and Download offers nothing.
TEST_F(DebugFixture, DirectLineControlLeavesNoProgramBehind) {
  StartModel(3);
  Program("SERVO 6, 100", 0);
  main->toolButton("tBar3", "linecontrol")->trigger();
  EXPECT_EQ(Taken(), E({250, 230, 6, 100}).toStdString());
  EXPECT_FALSE(build->ProgramCompiled);
  EXPECT_EQ(basic().TotalBytes, 0);
  build::test::DownloadWindowDriver driver;
  main->menuItem("mnuDown")->trigger();
  EXPECT_EQ(driver.opened, 0);
  EXPECT_EQ(Taken(), "");
}

// The caret line is found in the compiled document through the include map: a line that does
// not compile alone runs its own code, not the code of an included line at its number.
TEST_F(DebugFixture, ALineThatNeedsTheDocumentRunsItsOwnCodePastIncludes) {
  StartModel(3);
  WriteFile(folder + "/inc.bas", "OUT 5, 1\r\nOUT 6, 1\r\n");
  Program("CONST P = 120\r\n'$INCLUDE \"inc.bas\"\r\nSERVO 3, P", 2);
  main->menuItem("mnuCurrentLineControl")->trigger();
  EXPECT_TRUE(build->ProgramCompiled);
  EXPECT_EQ(Taken(), E({250, 230, 3, 120}).toStdString());
}

TEST_F(DebugFixture, ASixteenBitServoPositionIsRefusedWithAMessage) {
  StartModel(3);
  Program("SERVO 2, 300", 0);
  main->menuItem("mnuCurrentLineControl")->trigger();
  EXPECT_EQ(Taken(), "");
  ASSERT_EQ(messages.messageTexts().size(), 1);
  EXPECT_EQ(messages.messageTexts()[0], "The servo position does not fit in one byte (0 to 255): the line was not sent.");
}

TEST_F(DebugFixture, ALinkFailureEndsTheCommandAndClosesThePort) {
  vc::ControllerOptions o;
  o.FaultKind = vc::Fault::Silence;
  o.FaultAt = 2;  // the servo number of the second write
  StartModel(3, o);
  main->comm().SetTimeOutInterval(100);
  Program("MOVE G6A, 100, 110", 0);
  main->menuItem("mnuCurrentLineControl")->trigger();
  EXPECT_EQ(Taken(), (E({250, 230}) + " >00").toStdString());
  EXPECT_FALSE(main->comm().PortOpen());
  EXPECT_TRUE(messages.messageTexts().isEmpty());
}

TEST_F(DebugFixture, AQxM1WriteAnsweredWithAnotherValueEndsTheCommand) {
  vc::ControllerOptions o;
  o.FaultKind = vc::Fault::WrongEcho;
  o.FaultAt = 4;  // the request after the first RAM write: its answer comes back inverted
  StartModel(2, o);
  Program("SERVO 2, 100", 0);
  main->menuItem("mnuCurrentLineControl")->trigger();
  EXPECT_EQ(Taken(), Wire({E({250, 246, 90, 48}), R(0xFF - 48)}).toStdString());
  EXPECT_FALSE(main->comm().PortOpen());
}

TEST_F(DebugFixture, AnotherWindowOwningThePortIsReported) {
  StartModel(3);
  auto claim = main->link().ClaimPort("Servo Control");
  Program("SERVO 6, 100\r\nMOVE G6A, 100", 0);
  main->menuItem("mnuCurrentLineControl")->trigger();
  editor->PlaceCaret(1, 0);
  main->menuItem("mnuCurrentGroupControl")->trigger();
  EXPECT_EQ(Taken(), "");
  ASSERT_EQ(messages.messageTexts().size(), 2);
  EXPECT_TRUE(messages.messageTexts()[0].contains("in use by another window"));
  EXPECT_TRUE(messages.messageTexts()[1].endsWith("(Servo Control)"));
  claim.reset();
  main->menuItem("mnuCurrentLineControl")->trigger();
  EXPECT_EQ(Taken(), E({250, 230, 0, 100}).toStdString());  // the caret is still on the MOVE line
  editor->PlaceCaret(0, 0);
  main->menuItem("mnuCurrentLineControl")->trigger();
  EXPECT_EQ(Taken(), E({250, 230, 6, 100}).toStdString());
}

}  // namespace
}  // namespace velbric::debug::test

// Direct Group Control and Capture Line from the IDE against the simulated controller: the
// block's order on the wire, the rewritten line and its caret, the two presses.
#include <QAction>
#include <QTest>
#include <QTimer>

#include "debug_fixture.h"
#include "velbric/docs/documents.h"
#include "velbric/docs/frmDoc.h"
#include "velbric/link/qxio.h"

namespace velbric::debug::test {
namespace {

TEST_F(DebugFixture, GroupControlSendsTheBlockInTextOrder) {
  StartModel(3);
  Program("MOVE G6A, 10, 11\r\nMOVE G6B, 20\r\nMOVE G6A, 30, , 32\r\nMOVE G6C, 40\r\nMOVE G8A, 50", 2);
  // The link counts as busy for the whole command, its wait for the controller included.
  bool busyDuringDelay = false;
  main->comm().SetDelayMap([&](int) {
    busyDuringDelay = main->link().Busy();
    return 1;
  });
  main->menuItem("mnuCurrentGroupControl")->trigger();
  EXPECT_TRUE(busyDuringDelay);
  EXPECT_FALSE(main->link().Busy());
  EXPECT_EQ(Taken(), E({250, 230, 6, 20, 230, 0, 30, 230, 2, 32, 230, 12, 40}).toStdString());
  EXPECT_FALSE(main->comm().PortOpen());
  // The single-line compiles leave the program as it was: nothing compiled yet.
  EXPECT_FALSE(build->ProgramCompiled);
  EXPECT_EQ(basic().TotalBytes, 0);
}

TEST_F(DebugFixture, GroupAndCaptureDoNothingOutsideFamilyTwo) {
  StartModel(1);
  Program("MOVE G6A, 10, 11", 0);
  main->menuItem("mnuCurrentGroupControl")->trigger();
  main->menuItem("mnuCurrentCapture")->trigger();
  EXPECT_EQ(Taken(), "");
  EXPECT_FALSE(debug->Capture.armed);
}

TEST_F(DebugFixture, CaptureLineInTwoPresses) {
  StartModel(3);
  Program("' pose\r\n  MOVE G6A, 100, 45, , 120, 80, 100 ' first pose\r\nEND", 1);
  sim->SetRam(1259, 0xFF);  // servos 0..7 powered
  main->menuItem("mnuCurrentCapture")->trigger();
  EXPECT_EQ(Taken(), E({250, 232, 0, 232, 1, 232, 3, 232, 4, 232, 5}).toStdString());
  EXPECT_EQ(sim->Ram(1259), 0xFF & ~0x3B);
  EXPECT_TRUE(debug->Capture.armed);
  EXPECT_EQ(debug->Capture.lineNo, 1);
  EXPECT_EQ(debug->Capture.fileName, fileName.toStdString());

  // The user poses the robot; the controller measures these positions.
  const int read[6] = {101, 47, 90, 118, 79, 100};
  for (int i = 0; i < 6; ++i) sim->SetRam(uint16_t(768 + i), uint8_t(read[i]));
  editor->PlaceCaret(1, 12);
  main->menuItem("mnuCurrentCapture")->trigger();
  EXPECT_EQ(editor->LineText(1), "  MOVE G6A,101,  47,    , 118,  79, 100");
  EXPECT_EQ(editor->LineText(2), "END");
  EXPECT_EQ(editor->GetSelectionRange(true).EndLineNo, 1);
  EXPECT_EQ(editor->GetSelectionRange(true).EndColNo, 0);
  QString expected = E({250, 215}) + " " + R(101) + " " + R(47) + " " + R(90) + " " + R(118) + " " + R(79) + " " + R(100);
  for (int servo : {0, 1, 3, 4, 5}) {
    const int v = read[servo];
    expected += " " + E({248, 32 + servo, 3, v, 248, servo, 3, v, 231, servo});
  }
  EXPECT_EQ(Taken(), expected.toStdString());
  EXPECT_EQ(sim->Ram(1259), 0xFF);  // servo 2 was never switched off
  EXPECT_EQ(sim->Ram(800 + 3), 118);
  EXPECT_FALSE(debug->Capture.armed);
  EXPECT_FALSE(main->comm().PortOpen());
}

// The captured line replaces the old one in place: the document keeps its line count, whether
// the line is its only one, its last or one in the middle.
TEST_F(DebugFixture, CaptureKeepsTheDocumentsLineCount) {
  StartModel(3);
  sim->SetRam(1259, 0xFF);
  sim->SetRam(768, 101);
  sim->SetRam(769, 47);
  const char* captured = "MOVE G6A,101,  47,    ,    ,    ,    ";
  struct Case {
    const char* text;
    int line;
    QString expected;
  };
  for (const Case& c : {Case{"MOVE G6A, 100, 45", 0, captured},
                        Case{"END\r\nMOVE G6A, 100, 45", 1, QStringLiteral("END\r\n") + captured},
                        Case{"MOVE G6A, 100, 45\r\nEND\r\n", 0, captured + QStringLiteral("\r\nEND\r\n")},
                        Case{"' \xEB\x8F\x99\xEC\x9E\x91\r\n\xEB\x8F\x99\xEC\x9E\x91 G6A, 100, 45\r\nEND", 1,
                             QString::fromUtf8("' \xEB\x8F\x99\xEC\x9E\x91\r\n\xEB\x8F\x99\xEC\x9E\x91 "
                                               "G6A,101,  47,    ,    ,    ,    \r\nEND")}}) {
    SCOPED_TRACE(c.text);
    Program(c.text, c.line);
    const int lines = editor->LineTotal();
    main->menuItem("mnuCurrentCapture")->trigger();
    ASSERT_TRUE(debug->Capture.armed);
    main->menuItem("mnuCurrentCapture")->trigger();
    EXPECT_FALSE(debug->Capture.armed);
    EXPECT_EQ(editor->Text(), c.expected);
    EXPECT_EQ(editor->LineTotal(), lines);
    EXPECT_EQ(editor->GetSelectionRange(true).EndLineNo, c.line);
  }
}

// Capture Line pressed while a window's exchange waits for the controller (the link is inside
// a wait, though no command counts as busy): the link refuses the port, and the press ends
// with nothing sent and nothing armed.
TEST_F(DebugFixture, CaptureWhileTheLinkWaitsArmsNothing) {
  vc::ControllerOptions o;
  o.FaultKind = vc::Fault::Silence;  // the controller does not answer the stop below
  StartModel(3, o);
  main->comm().SetTimeOutInterval(300);
  Program("MOVE G6A, 100, , 120", 0);
  link::QxIO& io = main->link();
  bool pressed = false;
  QTimer::singleShot(30, main.get(), [&] {
    main->menuItem("mnuCurrentCapture")->trigger();
    pressed = true;
  });
  io.OpenComm();
  io.StopProgram();
  EXPECT_EQ(io.LinkErrNo, link::errTimeOut);
  io.CloseComm();
  EXPECT_TRUE(pressed);
  EXPECT_FALSE(debug->Capture.armed);
  EXPECT_EQ(Taken(), ">FA");
  EXPECT_EQ(editor->LineText(0), "MOVE G6A, 100, , 120");
}

// F4 in a document window reaches Capture Line through the main window.
TEST_F(DebugFixture, F4InTheDocumentArmsTheLine) {
  StartModel(3, {}, /*withDocuments=*/true);
  documents->newDocument();
  FrmDoc* doc = documents->activeDoc();
  ASSERT_TRUE(doc);
  doc->rt->setText("MOVE G8B, 100, 100");
  doc->rt->PlaceCaret(0, 3);
  main->show();
  doc->rt->setFocus();
  QTest::keyClick(doc->rt, Qt::Key_F4);
  EXPECT_TRUE(debug->Capture.armed);
  EXPECT_EQ(Taken(), E({250, 232, 8, 232, 9}).toStdString());
}

}  // namespace
}  // namespace velbric::debug::test

// The debug screen against the simulated controller: the opening conditions, the RAM reads in
// order, the values shown, the marked line for a program counter, single steps, run, clear.
#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "debug_fixture.h"
#include "velbric/debugui/frmDebugScreen.h"
#include "velbric/link/qxio.h"
#include "velbric/linkui/frmRun.h"
#include "velbric/linkui/link_windows.h"
#include "velbric/test_windows.h"
#include "velbric/text.h"

namespace velbric::debug::test {
namespace {

// Line 1 comment, 2 declaration, 3 declaration, 4 label, 5..7 statements.
const char kProgram[] =
    "' counter\r\n"
    "DIM A AS BYTE\r\n"
    "DIM W AS INTEGER\r\n"
    "LOOP1:\r\n"
    "\tA = A + 1\r\n"
    "W = W + 300\r\n"
    "GOTO LOOP1";

class DebugScreen : public DebugFixture {
 protected:
  void Ready(int conType = 3, vc::ControllerOptions o = {}) {
    StartModel(conType, o);
    Program(kProgram, 0);
    build->CompileDocument();
    ASSERT_TRUE(build->ProgramCompiled);
    build->ProgramDownloaded = true;  // as after a download
    sim->ClearTranscript();
  }
  // Opens the debug screen; `drive` runs while it is shown.
  void Open(const std::function<void(frmDebugScreen&)>& drive) {
    shown = 0;
    debug->showModal = [&](QDialog& d) {
      ++shown;
      auto& w = dynamic_cast<frmDebugScreen&>(d);
      w.show();
      drive(w);
      if (w.isVisible()) w.reject();
    };
    main->menuItem("mnuDebug")->trigger();
  }
  static QString Cell(QTableWidget* g, int r, int c) { return g->item(r, c) ? g->item(r, c)->text() : QString(); }
  // The texts the grid shows in the line above the rows it scrolls (its header), or in its
  // first shown row when that line is the row 0 scrolled to the top.
  static QStringList TopLine(QTableWidget* g) {
    QStringList t;
    const QHeaderView* header = g->horizontalHeader();
    const bool above = header->isVisibleTo(g) && header->height() > 0 &&
                       header->geometry().bottom() < g->viewport()->geometry().top();
    for (int c = 0; c < g->columnCount(); ++c)
      t << (above ? g->model()->headerData(c, Qt::Horizontal).toString() : g->rowAt(0) == 0 ? Cell(g, 0, c) : QString());
    return t;
  }
  // The row shown first below the header line.
  static int TopRow(QTableWidget* g) { return g->rowAt(0); }
  static void Click(frmDebugScreen& w, int position) {
    QWidget* button = w.TB()->widgetForAction(w.button(position));
    ASSERT_TRUE(button);
    QTest::mouseClick(button, Qt::LeftButton);
  }
  int shown = 0;
};

// Tab leaves each grid for the next control of the window, Shift+Tab for the one before; the
// arrow keys move between the grid's cells. Tab goes once through the toolbar's commands and
// the two grids, in the order they stand.
TEST_F(DebugScreen, TabLeavesTheGridsAndGoesOnceThroughTheWindow) {
  Ready();
  Open([&](frmDebugScreen& w) {
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_EQ(QApplication::focusWidget(), w.Grid_Prog());
    QWidget* step = w.TB()->widgetForAction(w.button(2));
    QWidget* close = w.TB()->widgetForAction(w.button(6));
    const struct {
      QTableWidget* grid;
      QWidget *next, *previous;
    } grids[] = {{w.Grid_Var(), w.Grid_Prog(), close}, {w.Grid_Prog(), step, w.Grid_Var()}};
    for (const auto& g : grids) velbric::test::ExpectGridKeys(g.grid, 1, 0, g.next, g.previous, g.grid->objectName().toStdString());
    w.Grid_Prog()->setFocus();
    const QStringList round = velbric::test::TabRound(w.Grid_Prog());
    const QStringList expected = {velbric::test::ControlName(step),
                                  velbric::test::ControlName(w.TB()->widgetForAction(w.button(3))),
                                  velbric::test::ControlName(w.TB()->widgetForAction(w.button(4))),
                                  velbric::test::ControlName(close), "Grid_Var", "Grid_Prog"};
    EXPECT_EQ(round, expected);
    EXPECT_THAT(velbric::test::NotInTabRound(&w, round), testing::IsEmpty());
    // Space on a command presses it: Close closes the window.
    close->setFocus();
    QTest::keyClick(close, Qt::Key_Space);
    EXPECT_FALSE(w.isVisible());
  });
}

TEST_F(DebugScreen, ShowsTheProgramTheVariablesAndTheMarkedLine) {
  Ready();
  // A at 64 -> RAM 320, W at 65 -> 321/322; the program counter at the start of line 6.
  const int line6 = basic().LineObjPos[6];
  sim->SetRam(3326, uint8_t(line6 & 0xFF));
  sim->SetRam(3327, uint8_t(line6 >> 8));
  sim->SetRam(320, 7);
  sim->SetRam(321, 0x34);
  sim->SetRam(322, 0x12);
  Open([&](frmDebugScreen& w) {
    EXPECT_EQ(Cell(w.Grid_Prog(), 0, 0), "Line");
    EXPECT_EQ(Cell(w.Grid_Prog(), 5, 1), "    A = A + 1");
    EXPECT_EQ(Cell(w.Grid_Var(), 0, 1), "Type");
    EXPECT_EQ(Cell(w.Grid_Var(), 1, 0), "A");
    EXPECT_EQ(Cell(w.Grid_Var(), 1, 1), "Byte");
    EXPECT_EQ(Cell(w.Grid_Var(), 1, 2), "7");
    EXPECT_EQ(Cell(w.Grid_Var(), 2, 1), "Integer");
    EXPECT_EQ(Cell(w.Grid_Var(), 2, 2), "4660");
    EXPECT_EQ(Cell(w.Grid_Var(), 2, 3), "1234");
    EXPECT_EQ(w.lbl_PC_DEC()->text(), QString::number(line6));
    EXPECT_EQ(w.lbl_PC_HEX()->text(), QString::number(line6, 16).toUpper());
    EXPECT_EQ(w.CurrentRow(), 6);
    EXPECT_EQ(w.Grid_Prog()->item(6, 0)->background().color(), QColor(255, 0, 0));
    EXPECT_EQ(w.Grid_Prog()->item(5, 0)->background().color(), QColor(255, 255, 0));
    EXPECT_EQ(w.Grid_Prog()->currentRow(), 6);  // not the header row
    EXPECT_EQ(TopRow(w.Grid_Prog()), 1);        // all lines fit: the listing does not scroll
    EXPECT_TRUE(main->comm().PortOpen());
    EXPECT_TRUE(main->link().PortOwned());
  });
  EXPECT_EQ(shown, 1);
  // Stop, then the counter pair and the variable area in ascending order.
  EXPECT_EQ(Taken(), Wire({E({250}), E({247, 254, 12}), R(line6 & 0xFF), E({247, 255, 12}), R(line6 >> 8),
                           E({247, 64, 1}), R(7), E({247, 65, 1}), R(0x34), E({247, 66, 1}), R(0x12)})
                         .toStdString());
  EXPECT_FALSE(main->comm().PortOpen());
  EXPECT_FALSE(main->link().PortOwned());
}

TEST_F(DebugScreen, SingleStepsFollowTheProgramCounter) {
  Ready();
  const auto& pos = basic().LineObjPos;
  sim->SetRam(3326, uint8_t(pos[1]));
  // Lines 1..4 make no code and start where line 5 starts: a counter there marks line 5.
  vc::VirtualController::StepEffect first{uint16_t(pos[5]), {{320, 1}}};
  vc::VirtualController::StepEffect second{uint16_t(pos[6]), {{321, 44}, {322, 1}}};
  vc::VirtualController::StepEffect refused{uint16_t(pos[7]), {{320, 99}}, 0};
  sim->SetStepScript({first, second, refused});
  Open([&](frmDebugScreen& w) {
    EXPECT_EQ(w.CurrentRow(), 5);
    sim->ClearTranscript();
    Click(w, 2);
    EXPECT_EQ(Taken(), Wire({E({243}), R(170), E({247, 254, 12}), R(pos[5] & 0xFF), E({247, 255, 12}), R(pos[5] >> 8),
                             E({247, 64, 1}), R(1), E({247, 65, 1}), R(0), E({247, 66, 1}), R(0)})
                           .toStdString());
    EXPECT_EQ(w.CurrentRow(), 5);
    EXPECT_EQ(Cell(w.Grid_Var(), 1, 2), "1");
    Click(w, 2);
    EXPECT_EQ(w.CurrentRow(), 6);
    EXPECT_EQ(Cell(w.Grid_Var(), 2, 2), "300");
    EXPECT_EQ(Cell(w.Grid_Var(), 2, 3), "12C");
    // An answer other than 170 changes nothing on the screen.
    sim->ClearTranscript();
    Click(w, 2);
    EXPECT_EQ(Taken(), Wire({E({243}), R(0)}).toStdString());
    EXPECT_EQ(w.CurrentRow(), 6);
    EXPECT_EQ(Cell(w.Grid_Var(), 1, 2), "1");
  });
  EXPECT_EQ(sim->StepCount(), 3);
}

// A program longer than the listing: the header rows of both grids stay in sight, and each
// Single Run scrolls the listing so that the marked line is the top row below the header,
// near the program's end too.
TEST_F(DebugScreen, TheHeaderRowsStayInSightAndTheMarkedLineIsTheTopRow) {
  StartModel(4);
  QString program;  // 66 lines: 40 variables, 25 statements, END
  for (int i = 1; i <= 40; ++i) program += QStringLiteral("DIM V%1 AS BYTE\r\n").arg(i);
  for (int i = 41; i <= 65; ++i) program += QStringLiteral("V%1 = V%1 + 1\r\n").arg(i - 40);
  program += QStringLiteral("END");
  Program(program, 0);
  build->CompileDocument();
  ASSERT_TRUE(build->ProgramCompiled);
  ASSERT_EQ(basic().TotalLines, 66);
  build->ProgramDownloaded = true;
  const auto& pos = basic().LineObjPos;
  sim->SetRam(3326, uint8_t(pos[41] & 0xFF));
  sim->SetRam(3327, uint8_t(pos[41] >> 8));
  sim->SetStepScript({{uint16_t(pos[64]), {}}, {uint16_t(pos[50]), {}}});
  main->resize(900, 600);
  const QStringList listingHeader{"Line", "Program"};
  const QStringList variablesHeader{"Name", "Type", "Dec", "Hex"};
  Open([&](frmDebugScreen& w) {
    QTableWidget* listing = w.Grid_Prog();
    QTableWidget* variables = w.Grid_Var();
    ASSERT_LT(listing->viewport()->height(), 66 * listing->rowHeight(1));  // the lines do not all fit
    EXPECT_EQ(listing->horizontalScrollBar()->maximum(), 0);  // its short lines fit beside the scroll bar
    EXPECT_EQ(TopLine(listing), listingHeader);
    EXPECT_EQ(TopRow(listing), 41);
    Click(w, 2);
    ASSERT_EQ(w.CurrentRow(), 64);
    EXPECT_EQ(TopLine(listing), listingHeader);
    EXPECT_EQ(TopRow(listing), 64);
    EXPECT_EQ(listing->visualItemRect(listing->item(64, 0)).top(), 0);
    Click(w, 2);
    ASSERT_EQ(w.CurrentRow(), 50);
    EXPECT_EQ(TopLine(listing), listingHeader);
    EXPECT_EQ(TopRow(listing), 50);
    // The user goes to the last variable: the rows scroll beneath the header.
    ASSERT_LT(variables->viewport()->height(), 40 * variables->rowHeight(1));
    EXPECT_EQ(TopLine(variables), variablesHeader);
    // The scroll bar stands beside the columns, not over the Hex column: nothing to scroll sideways.
    EXPECT_TRUE(variables->verticalScrollBar()->isVisible());
    EXPECT_EQ(variables->horizontalScrollBar()->maximum(), 0);
    QTest::mouseClick(variables->viewport(), Qt::LeftButton, {},
                      variables->visualItemRect(variables->item(TopRow(variables), 0)).center());
    QTest::keyClick(variables, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(variables->currentRow(), 40);
    EXPECT_GT(TopRow(variables), 1);
    EXPECT_EQ(TopLine(variables), variablesHeader);
    // A taller window keeps the rows where they stand: the listing's marked line on top, the
    // last variable in sight.
    const int variablesTop = TopRow(variables);
    w.resize(w.width(), w.height() + 40);
    QApplication::processEvents();
    EXPECT_EQ(TopRow(listing), 50);
    EXPECT_EQ(TopLine(listing), listingHeader);
    EXPECT_LE(TopRow(variables), variablesTop);
    EXPECT_LE(variables->visualItemRect(variables->item(40, 0)).bottom(), variables->viewport()->height());
    QTest::keyClick(variables, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(variables->currentRow(), 1);  // the header row is not one of the rows
    EXPECT_EQ(TopRow(variables), 1);
  });
  EXPECT_EQ(shown, 1);
}

// Escape leaves the debug screen open as it is: the screen has no cancel button, only its
// toolbar's Close (and the window manager) close it.
TEST_F(DebugScreen, EscapeLeavesTheScreenOpen) {
  Ready();
  const auto& pos = basic().LineObjPos;
  sim->SetStepScript({{uint16_t(pos[6]), {{320, 9}}}});
  Open([&](frmDebugScreen& w) {
    Click(w, 2);
    ASSERT_EQ(w.CurrentRow(), 6);
    sim->ClearTranscript();
    QTest::mouseClick(w.Grid_Var()->viewport(), Qt::LeftButton, {},
                      w.Grid_Var()->visualItemRect(w.Grid_Var()->item(1, 0)).center());
    for (QWidget* target : {w.focusWidget(), static_cast<QWidget*>(w.Grid_Prog()), static_cast<QWidget*>(&w)}) {
      ASSERT_TRUE(target);
      QTest::keyClick(target, Qt::Key_Escape);
      QApplication::processEvents();
      EXPECT_TRUE(w.isVisible()) << target->objectName().toStdString();
    }
    EXPECT_EQ(w.CurrentRow(), 6);
    EXPECT_EQ(Cell(w.Grid_Var(), 1, 2), "9");
    EXPECT_TRUE(main->comm().PortOpen());
    EXPECT_EQ(Taken(), "");
    Click(w, 6);
    EXPECT_FALSE(w.isVisible());
  });
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(main->comm().PortOpen());
  EXPECT_FALSE(main->link().PortOwned());
}

// With the stand-in controller, the program downloaded to it is stepped as a controller
// steps it: each Single Run moves the program counter, and the marked line, to the next
// statement, into a subroutine and back, and round a GOTO. Every download variant of the
// debug models leaves the counter at the start of the code.
TEST_F(DebugScreen, SingleRunStepsTheDownloadedProgramOnTheSimulatedController) {
  const char program[] =
      "' steps\r\n"             // 1
      "DIM A AS BYTE\r\n"       // 2
      "A = 5\r\n"               // 3
      "AGAIN:\r\n"              // 4
      "A = A + 1\r\n"           // 5
      "GOSUB SWING\r\n"         // 6
      "GOTO AGAIN\r\n"          // 7
      "SWING:\r\n"              // 8
      "MOVE G6A, 100, 100\r\n"  // 9
      "RETURN";                  // 10
  for (int conType : {3, 4, 7}) {  // with echo, in blocks of 128 and of 256
    SCOPED_TRACE("model " + std::to_string(conType));
    StartModel(conType);
    Program(program, 0);
    build->showDownloadWindow = [this](const linkui::DownloadRequest& request) {
      linkui::frmRun window(main->link(), request, main.get());
      return request.Download(window);
    };
    main->menuItem("mnuAllRun")->trigger();
    ASSERT_TRUE(build->ProgramDownloaded) << messages.messageTexts().join(" | ").toStdString();
    Open([&](frmDebugScreen& w) {
      std::vector<int> rows{w.CurrentRow()};
      for (int i = 0; i < 7; ++i) {
        Click(w, 2);
        rows.push_back(w.CurrentRow());
      }
      EXPECT_EQ(rows, (std::vector<int>{3, 5, 6, 9, 10, 7, 5, 6}));
      EXPECT_EQ(w.lbl_PC_DEC()->text(), QString::number(basic().LineObjPos[6]));
      EXPECT_EQ(Cell(w.Grid_Var(), 1, 0), "A");
    });
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(sim->StepCount(), 7);
  }
}

// Stepping through loops and conditions on the stand-in controller: every Single Run moves
// the program counter; a loop with numbers for bounds runs its body that many times and is
// left, loops nest, and a condition the stand-in cannot evaluate (a loop's variable bound, an
// IF) goes on to the next statement. The loop variable in RAM is left alone.
TEST_F(DebugScreen, SingleRunThroughLoopsAndConditionsAlwaysMovesOn) {
  struct Case {
    const char* what;
    const char* program;  // ends at END, whose line `end` is the last
    int end;
    int body;    // the line counted
    int passes;  // its passes until END is reached, or within `steps` when END is not reached
    int steps;   // 0: until END
  };
  const Case cases[] = {
      {"counted loop", "DIM A AS BYTE\r\nDIM B AS BYTE\r\nFOR B = 1 TO 3\r\nA = A + 1\r\nNEXT\r\nEND", 6, 4, 3, 0},
      {"nested loops",
       "DIM A AS BYTE\r\nDIM B AS BYTE\r\nDIM C AS INTEGER\r\nFOR B = 0 TO 1\r\nFOR C = 299 TO 301\r\n"
       "A = A + 1\r\nNEXT C\r\nNEXT B\r\nEND",
       9, 6, 6, 0},
      {"loop to a variable", "DIM A AS BYTE\r\nDIM B AS BYTE\r\nFOR B = 1 TO A\r\nA = A + 1\r\nNEXT\r\nEND", 6, 4, 4,
       12},
      {"condition", "DIM A AS BYTE\r\nIF A = 1 THEN\r\nA = 2\r\nELSE\r\nA = 3\r\nENDIF\r\nEND", 7, 3, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartModel(4);
    Program(c.program, 0);
    build->showDownloadWindow = [this](const linkui::DownloadRequest& request) {
      linkui::frmRun window(main->link(), request, main.get());
      return request.Download(window);
    };
    main->menuItem("mnuAllRun")->trigger();
    ASSERT_TRUE(build->ProgramDownloaded) << messages.messageTexts().join(" | ").toStdString();
    const auto variables = [this] {  // A, B and C
      std::vector<uint8_t> v;
      for (uint16_t a = 320; a < 324; ++a) v.push_back(sim->Ram(a));
      return v;
    };
    const std::vector<uint8_t> before = variables();
    Open([&](frmDebugScreen& w) {
      int passes = 0, steps = 0;
      const int limit = c.steps ? c.steps : 200;
      while (steps < limit && w.CurrentRow() != c.end) {
        const QString pc = w.lbl_PC_DEC()->text();
        Click(w, 2);
        ++steps;
        ASSERT_NE(w.lbl_PC_DEC()->text(), pc) << "step " << steps << " at line " << w.CurrentRow();
        if (w.CurrentRow() == c.body) ++passes;
      }
      EXPECT_EQ(passes, c.passes);
      if (!c.steps) {
        EXPECT_EQ(w.CurrentRow(), c.end);
      }
    });
    EXPECT_EQ(variables(), before);
  }
}

TEST_F(DebugScreen, WithoutVariablesOnlyTheCounterIsReadAndTheWindowKeepsTheMainSize) {
  StartModel(3);
  Program("SERVO 1, 100\r\nEND", 0);
  build->CompileDocument();
  build->ProgramDownloaded = true;
  sim->ClearTranscript();
  main->resize(700, 500);
  Open([&](frmDebugScreen& w) {
    EXPECT_EQ(w.Grid_Var()->rowCount(), 1);
    w.resize(200, 150);
    EXPECT_GE(w.width(), main->width());
    EXPECT_GE(w.height(), main->height());
  });
  EXPECT_EQ(Taken(), Wire({E({250}), E({247, 254, 12}), R(0), E({247, 255, 12}), R(0)}).toStdString());
}

TEST_F(DebugScreen, RunClosesAndTheControllerRuns) {
  Ready();
  Open([&](frmDebugScreen& w) {
    Click(w, 3);
    EXPECT_FALSE(w.isVisible());
  });
  EXPECT_TRUE(sim->Running());
  EXPECT_FALSE(main->comm().PortOpen());
}

TEST_F(DebugScreen, ClearMemoryClosesTheWindow) {
  Ready();
  messages.answers = {MessageService::Answer::Ok};
  Open([&](frmDebugScreen& w) {
    Click(w, 4);
    EXPECT_FALSE(w.isVisible());
  });
  EXPECT_EQ(messages.messageTexts().last(), "Clear memory is OK !");
  EXPECT_FALSE(build->ProgramDownloaded);
  EXPECT_FALSE(main->link().PortOwned());
  // Cancelled: nothing cleared, the window stays.
  build->ProgramDownloaded = true;
  build->CompileDocument();
  build->ProgramDownloaded = true;
  messages.answers = {MessageService::Answer::Cancel};
  Open([&](frmDebugScreen& w) {
    Click(w, 4);
    EXPECT_TRUE(w.isVisible());
  });
}

TEST_F(DebugScreen, OpensOnlyAfterACompileAndADownloadOnTheDebugModels) {
  Ready();
  build->ProgramDownloaded = false;
  Open([](frmDebugScreen&) {});
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(Taken(), "");
  // QX-A2: the warning.
  main->menuItem("mnuQXA2")->trigger();
  build->CompileDocument();
  build->ProgramDownloaded = true;
  Open([](frmDebugScreen&) {});
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(messages.messageTexts(), QStringList{"Debug function is supported on QX-A1P or QX-B1S"});
  EXPECT_EQ(messages.shown.back().title, "Warning");
}

// The column captions over the counter boxes keep their whole text in every language, and
// stand above the boxes, not under them.
TEST_F(DebugScreen, CounterCaptionsFitTheirTextAboveTheBoxes) {
  Ready();
  for (UiLanguage language : {UiLanguage::English, UiLanguage::Korean, UiLanguage::Japanese}) {
    SetUiLanguageOverride(language);
    Open([&](frmDebugScreen& w) {
      for (const auto& [name, id] : {std::pair{"Label2", 4606}, std::pair{"Label4", 4607}}) {
        const auto* caption = w.findChild<QLabel*>(name);
        ASSERT_TRUE(caption) << name;
        EXPECT_EQ(caption->text(), LoadText(id));
        EXPECT_GE(caption->width(), caption->sizeHint().width()) << name << " " << int(language);
        EXPECT_LT(caption->geometry().bottom(), w.lbl_PC_DEC()->y()) << name << " " << int(language);
      }
    });
  }
  SetUiLanguageOverride(std::nullopt);
}

TEST_F(DebugScreen, AControllerThatDoesNotStopKeepsTheWindowClosed) {
  vc::ControllerOptions o;
  o.FaultKind = vc::Fault::Silence;
  o.FaultAt = 0;
  Ready(3, o);
  main->comm().SetTimeOutInterval(100);
  Open([](frmDebugScreen&) {});
  EXPECT_EQ(shown, 0);
  EXPECT_TRUE(messages.messageTexts().isEmpty());
  EXPECT_FALSE(main->comm().PortOpen());
  EXPECT_FALSE(main->link().PortOwned());
}

}  // namespace
}  // namespace velbric::debug::test

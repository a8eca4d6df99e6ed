// The debug screen of the QX-A1 parallel (family 1) through the real port library against the
// register-level simulated controller: the reads, the step answer after the status line, and
// the bounded wait when no answer comes.
#include <QAction>
#include <QLabel>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>

#include "debug_fixture.h"
#include "velbric/debugui/frmDebugScreen.h"
#include "velbric/link/port_library.h"
#include "velbric/link/qxio.h"
#include "velbric/portio/sim_controller.h"

namespace velbric::debug::test {
namespace {

class ParallelDebugScreen : public DebugFixture {
 protected:
  void SetUp() override {
    DebugFixture::SetUp();
    hook = std::make_unique<link::PortLibraryTransport>(2);
    ASSERT_TRUE(hook->Available()) << hook->loadError();
    ASSERT_TRUE(hook->UseRegisters(&sim));
    sim.tracing = false;
    sim.SetFamily(1);
    StartModel(0);  // QX-A1 parallel
    link::QxIO& io = main->link();
    io.SetParallelTransportFactory(&link::MakePortLibraryTransport);
    io.OsFamily = 2;
    io.Port.DataPort = 888;
    io.Port.Tx_TimeOut = 200;
    io.Port.Tx_0 = 60;
    io.Port.Tx_P = 20;
    io.Port.Tx_1 = 15;
    io.Port.Rx_TimeOut = 400;
    io.Port.PulseLimit = 0;
    io.SetupParallelPort();
    main->comm().SetTimeOutInterval(200);
    Program("DIM A AS BYTE\r\nDIM W AS INTEGER\r\nA = 5\r\nW = 4660\r\nEND", 0);
    build->CompileDocument();
    ASSERT_TRUE(build->ProgramCompiled);
    build->ProgramDownloaded = true;
    sim.received.clear();
  }
  void TearDown() override {
    if (main) main->link().ClosePorts();
    if (hook) hook->UseRegisters(nullptr);
    DebugFixture::TearDown();
  }
  static QString Cell(QTableWidget* g, int r, int c) { return g->item(r, c) ? g->item(r, c)->text() : QString(); }

  portio::SimulatedController sim;
  std::unique_ptr<link::PortLibraryTransport> hook;
};

TEST_F(ParallelDebugScreen, ReadsStepsAndMarksFamilyOneMemory) {
  const auto& pos = basic().LineObjPos;
  sim.ram[38] = uint8_t(pos[3]);  // the counter at line 3
  sim.ram[48] = 5;                // A: VarPOS 64 - 16
  sim.ram[49] = 0x34;             // W: 65 - 16, low byte first
  sim.ram[50] = 0x12;
  sim.onStep = [&](portio::SimulatedController& s) {
    s.ram[38] = uint8_t(pos[4]);
    s.ram[48] = 6;
    s.Offer(170);
  };
  int shown = 0;
  debug->showModal = [&](QDialog& d) {
    ++shown;
    auto& w = dynamic_cast<frmDebugScreen&>(d);
    EXPECT_EQ(w.CurrentRow(), 3);
    EXPECT_EQ(Cell(w.Grid_Var(), 1, 2), "5");
    EXPECT_EQ(Cell(w.Grid_Var(), 2, 2), "4660");
    EXPECT_EQ(w.lbl_PC_DEC()->text(), QString::number(pos[3]));
    EXPECT_EQ(sim.received, (std::vector<uint8_t>{250, 245, 38, 245, 39, 245, 48, 245, 49, 245, 50}));
    sim.received.clear();
    w.SingleStep();
    EXPECT_EQ(sim.received, (std::vector<uint8_t>{243, 245, 38, 245, 39, 245, 48, 245, 49, 245, 50}));
    EXPECT_EQ(w.CurrentRow(), 4);
    EXPECT_EQ(Cell(w.Grid_Var(), 1, 2), "6");
    // No answer: the wait for the status line ends at the link's time-out; nothing changes.
    sim.onStep = nullptr;
    sim.received.clear();
    w.SingleStep();
    EXPECT_EQ(sim.received, (std::vector<uint8_t>{243}));
    EXPECT_EQ(w.CurrentRow(), 4);
    w.reject();
  };
  main->menuItem("mnuDebug")->trigger();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(sim.steps, 2);
}

// Direct Line Control on the QX-A1 parallel: the same commands over the parallel link,
// nothing opened.
TEST_F(ParallelDebugScreen, DirectLineControlTravelsOverTheParallelLink) {
  Program("OUT 3, 1\r\nSERVO 2, 90", 0);
  main->menuItem("mnuCurrentLineControl")->trigger();
  EXPECT_EQ(sim.received, (std::vector<uint8_t>{250, 254, 1, 3}));
  EXPECT_EQ(sim.outputs[3], 1);
  sim.received.clear();
  editor->PlaceCaret(1, 0);
  main->menuItem("mnuCurrentLineControl")->trigger();
  EXPECT_EQ(sim.received, (std::vector<uint8_t>{250, 246, 112, 90, 246, 43, 0}));
  EXPECT_EQ(sim.ram[112], 90);
  EXPECT_FALSE(main->comm().PortOpen());
}

}  // namespace
}  // namespace velbric::debug::test

// The program that Download and Debug use is the program the user compiled: the IDE with its
// documents and the simulated QX-B2 on a pseudo-terminal, driven by the keys and menus a user
// presses. The direct-control commands and Clear Memory send what they always sent, and a
// Download afterwards still sends the compiled program; Debug still lists it.
#include <QAction>
#include <QTableWidget>
#include <QTest>

#include "debug_fixture.h"
#include "velbric/debugui/frmDebugScreen.h"
#include "velbric/docs/documents.h"
#include "velbric/docs/frmDoc.h"
#include "velbric/linkui/frmRun.h"

namespace velbric::debug::test {
namespace {

const char kProgram[] =
    "' prog1\r\n"
    "DIM A AS BYTE\r\n"
    "DIM I AS BYTE\r\n"
    "FOR I = 1 TO 3\r\n"
    "    DELAY 100\r\n"
    "NEXT I\r\n"
    "SERVO 0, 120\r\n"
    "MOVE G6A, 100, 120\r\n"
    "END\r\n";

class ProgramImage : public DebugFixture {
 protected:
  // kvx2 on a QX-B2 with prog1.bas open, compiled with F2 and downloaded (Compile > Download,
  // OK): the controller holds it.
  void SetUp() override {
    DebugFixture::SetUp();
    StartModel(4, {}, /*withDocuments=*/true);
    const QString path = folder + "/prog1.bas";
    WriteFile(path, kProgram);
    documents->openDocument(path);
    doc = documents->activeDoc();
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->fileName, path);
    main->show();
    Press(Qt::Key_F2);
    ASSERT_TRUE(build->ProgramCompiled);
    program = QByteArray(reinterpret_cast<const char*>(basic().ObjCode.data() + 1), basic().TotalBytes);
    ASSERT_EQ(program.left(8), "prog1.ba");
    Download();
    ASSERT_TRUE(build->ProgramDownloaded);
    ASSERT_EQ(Held(), program);
    Taken();
  }
  // A key in the program's editor, the main window active (as the user has it when typing).
  void Press(Qt::Key key) {
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    doc->rt->setFocus();
    QTest::keyClick(doc->rt, key);
  }
  // Compile > Download, OK; what the download window offered.
  QString Download() {
    build::test::DownloadWindowDriver driver;
    QString offered;
    driver.onOpen = [&](linkui::frmRun* w) { offered = w->lblProgram()->text() + " " + w->lblCompileMsg()->text(); };
    main->menuItem("mnuDown")->trigger();
    EXPECT_EQ(driver.opened, 1);
    return offered;
  }
  // The program the controller holds, as long as its last download announced, once it has
  // taken every byte sent (a download ends with the PC's last block, which it does not wait
  // for the controller to have read).
  QByteArray Held() const {
    EXPECT_TRUE(sim->WaitIdle());
    return sim->Program(0, sim->ProgramLength());
  }
  // F11: the debug screen's listing and variable names; empty when it does not open.
  QStringList Debug() {
    QStringList seen;
    debug->showModal = [&](QDialog& d) {
      auto& w = dynamic_cast<frmDebugScreen&>(d);
      for (int r = 1; r < w.Grid_Prog()->rowCount(); ++r)
        seen << (w.Grid_Prog()->item(r, 1) ? w.Grid_Prog()->item(r, 1)->text() : QString());
      for (int r = 1; r < w.Grid_Var()->rowCount(); ++r) seen << "var " + w.Grid_Var()->item(r, 0)->text();
    };
    Press(Qt::Key_F11);
    return seen;
  }
  static QStringList Listing() {
    QStringList rows = QString::fromLatin1(kProgram).split("\r\n");
    rows << "var A" << "var I";
    return rows;
  }

  FrmDoc* doc = nullptr;
  QByteArray program;  // the image F2 made
};

struct KeyRow {
  const char* what;
  Qt::Key key;
  int line;  // the caret's line
  QString wire;
};
class DirectControlKeys : public ProgramImage, public ::testing::WithParamInterface<KeyRow> {};

// F5, F6 and F4 compile the caret line alone and send what they always sent; the program, its
// flags and its image stay: a Download sends it again and Debug lists it.
TEST_P(DirectControlKeys, LeaveTheCompiledProgramForDownloadAndDebug) {
  const KeyRow& row = GetParam();
  const int bytes = basic().TotalBytes;
  doc->rt->PlaceCaret(row.line, 0);
  Press(row.key);
  EXPECT_EQ(Taken(), row.wire.toStdString());
  EXPECT_TRUE(build->ProgramCompiled);
  EXPECT_TRUE(build->ProgramDownloaded);
  EXPECT_EQ(Debug(), Listing());
  Taken();
  EXPECT_EQ(Download(), QString("prog1.bas [Total %1 Bytes] is created.").arg(bytes));
  EXPECT_EQ(Held(), program);
  EXPECT_EQ(sim->ProgramLength(), bytes);
  EXPECT_TRUE(messages.messageTexts().isEmpty()) << messages.messageTexts().join(" | ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DirectControlKeys,
    ::testing::Values(KeyRow{"F5_line", Qt::Key_F5, 6, E({250, 230, 0, 120})},
                      KeyRow{"F6_group", Qt::Key_F6, 7, E({250, 230, 0, 100, 230, 1, 120})},
                      KeyRow{"F4_capture", Qt::Key_F4, 7, E({250, 232, 0, 232, 1})}),
    [](const ::testing::TestParamInfo<KeyRow>& i) { return std::string(i.param.what); });

// Clear Memory puts its own loop into the controller; the program stays compiled but no longer
// counts as downloaded: Debug waits, and Download sends the program again.
TEST_F(ProgramImage, ClearMemoryThenDownloadSendsTheProgramAgain) {
  messages.answers = {MessageService::Answer::Ok};
  main->menuItem("mnuMemClear")->trigger();
  EXPECT_EQ(messages.messageTexts().last(), "Clear memory is OK !");
  EXPECT_EQ(Held().left(8), "Untitled");
  EXPECT_EQ(sim->ProgramLength(), 22);
  EXPECT_TRUE(build->ProgramCompiled);
  EXPECT_FALSE(build->ProgramDownloaded);
  EXPECT_EQ(Debug(), QStringList());
  messages.shown.clear();
  EXPECT_EQ(Download(), QString("prog1.bas [Total %1 Bytes] is created.").arg(program.size()));
  EXPECT_TRUE(messages.messageTexts().isEmpty()) << messages.messageTexts().join(" | ").toStdString();
  EXPECT_EQ(Held(), program);
  EXPECT_TRUE(build->ProgramDownloaded);
  EXPECT_EQ(Debug(), Listing());
}

}  // namespace
}  // namespace velbric::debug::test

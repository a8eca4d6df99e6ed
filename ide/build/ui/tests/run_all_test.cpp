// The IDE's main road end to end: the main window (offscreen) with a program that includes
// another file, Run All through its menu, the download window's OK, and the simulated
// controller on a pseudo-terminal receiving the image and then the run command.
#include <QApplication>
#include <QGroupBox>
#include <QProgressBar>
#include <functional>
#include <pty.h>
#include <unistd.h>
#include <QProcess>
#include <QPushButton>
#include <QPointer>
#include <QTimer>

#include "build_fixture.h"
#include "velbric/linkui/frmRun.h"
#include "vcontroller.h"

namespace velbric::build::test {
namespace {

constexpr compiler::CompileClock kClock{2026, 12, 17, 3, 4, 5};

const char kMain[] =
    "' walking demo\r\n"
    "'$INCLUDE \"moves.bas\"\r\n"
    "DIM I AS BYTE\r\n"
    "FOR I = 1 TO 3\r\n"
    "GOSUB WALK1\r\n"
    "NEXT I\r\n"
    "END\r\n";
const char kMoves[] =
    "GOTO BEGIN1\r\n"
    "WALK1:\r\n"
    "SPEED 5\r\n"
    "MOVE G6A, 100, 76, 145, 93, 100\r\n"
    "RETURN\r\n"
    "BEGIN1:\r\n";

class RunAll : public BuildFixture {
 protected:
  void SetUp() override {
    BuildFixture::SetUp();
    vc = std::make_unique<vc::VirtualController>();
    ASSERT_TRUE(vc->Start());
    qputenv("VELBRIC_SERIAL_DEVICE", vc->DevicePath().toLocal8Bit());
    Start("ConType = 3\r\n", /*withDocuments=*/true);
    main->show();
    basic().SetClock([] { return kClock; });
    WriteFile(folder + "/moves.bas", kMoves);
    fileName = folder + "/walk.bas";
  }
  void TearDown() override {
    BuildFixture::TearDown();
    vc->Stop();
    qunsetenv("VELBRIC_SERIAL_DEVICE");
  }
  // Opens walk.bas holding `text` through the documents (File > Open); later calls replace
  // the open document's text.
  void Open(const QByteArray& text) {
    if (FrmDoc* d = documents->activeDoc(); d && d->fileName == fileName) {
      d->rt->setText(QString::fromUtf8(text));
      return;
    }
    WriteFile(fileName, text);
    documents->openDocument(fileName);
    ASSERT_NE(documents->activeDoc(), nullptr);
    ASSERT_EQ(documents->activeDoc()->fileName, fileName);
  }
  EditorControl* ed() const { return documents->activeDoc()->rt; }
  std::vector<uint8_t> SentByPc() const {
    std::vector<uint8_t> out;
    for (const auto& e : vc->Transcript())
      if (e.dir == '>') out.push_back(e.byte);
    return out;
  }
  // What velbricc makes of `text` for the selected model.
  QByteArray VelbriccImage(const QString& text) {
    const QString source = folder + "/expanded.bas";
    WriteFile(source, text.toUtf8());
#ifdef VELBRICC_PATH
    const QString image = folder + "/expanded.img";
    QProcess p;
    p.start(VELBRICC_PATH, {"--con-type", "3", "--con-id", "2", "--filename", fileName, "--date",
                            "2026-12-17 03:04:05", "--image", image, source});
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QFile f(image);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
#else
    compiler::VELBRICv2 other;
    other.Con_Type = 3;
    other.Con_ID = 2;
    other.Filename = fileName.toStdU16String();
    other.SetClock([] { return kClock; });
    other.Compile(text.toStdU16String());
    EXPECT_EQ(other.Bas_Error, 0);
    return QByteArray(reinterpret_cast<const char*>(other.ObjCode.data() + 1), other.TotalBytes);
#endif
  }

  std::unique_ptr<vc::VirtualController> vc;
};

TEST_F(RunAll, DownloadsTheExpandedProgramAndRunsIt) {
  Open(kMain);
  DownloadWindowDriver driver;
  main->menuItem("mnuAllRun")->trigger();
  EXPECT_EQ(driver.opened, 1);
  EXPECT_TRUE(messages.shown.empty()) << messages.messageTexts().join(" | ").toStdString();
  ASSERT_TRUE(build->ProgramCompiled);
  ASSERT_TRUE(build->ProgramDownloaded);

  // The compiler was given the document with the included file in place of its directive.
  const QString expanded = QString::fromStdU16String(basic().SourceText);
  EXPECT_EQ(expanded, QString("' walking demo\r\n\r\n") + kMoves +
                          "DIM I AS BYTE\r\nFOR I = 1 TO 3\r\nGOSUB WALK1\r\nNEXT I\r\nEND\r\n\r\n");
  // The controller holds exactly the image velbricc makes of that text.
  const QByteArray image = VelbriccImage(expanded);
  ASSERT_GT(image.size(), 16);
  ASSERT_TRUE(vc->WaitIdle());  // the download's last block taken
  EXPECT_EQ(vc->ProgramLength(), image.size());
  EXPECT_EQ(vc->Program(0, int(image.size())), image);

  // Controller > Run: the run command and nothing else.
  const size_t before = SentByPc().size();
  main->menuItem("mnuConRun")->trigger();
  const std::vector<uint8_t> sent = SentByPc();
  EXPECT_EQ(std::vector<uint8_t>(sent.begin() + std::ptrdiff_t(before), sent.end()), std::vector<uint8_t>{251});
  EXPECT_TRUE(vc->Running());
  // The toolbar's stop button.
  main->toolButton("tBar3", "stop")->trigger();
  EXPECT_EQ(SentByPc().back(), 250);
  EXPECT_FALSE(vc->Running());
}

TEST_F(RunAll, CompileErrorLeavesTheControllerUntouched) {
  Open(QByteArray(kMain).replace("NEXT I", "NEXT I I"));
  DownloadWindowDriver driver;
  main->toolButton("tBar3", "runall")->trigger();
  EXPECT_EQ(driver.opened, 0);
  EXPECT_TRUE(vc->Transcript().empty()) << vc->TranscriptText().toStdString();
  EXPECT_FALSE(build->ProgramCompiled);
  // The caret stands at the start of the error line (the document window then highlights
  // the caret line as its view option says).
  QApplication::processEvents();
  EXPECT_EQ(ed()->GetSelectionRange().EndLineNo, 5);
  EXPECT_EQ(ed()->GetSelectionRange().EndColNo, 0);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].title, "Compile Error");
  EXPECT_TRUE(messages.shown[0].text.startsWith("6"));
  EXPECT_EQ(status(1), "Code Error - walk.bas");
}

TEST_F(RunAll, TheErrorLineStaysMarkedUntilTheUserMovesOn) {
  Open(QByteArray(kMain).replace("NEXT I", "NEXT I I"));
  main->menuItem("mnuMake")->trigger();
  ASSERT_FALSE(build->ProgramCompiled);
  // The document's caret handling runs after the compile (as the window repaints).
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  EXPECT_EQ(ed()->GetSelectionRange().EndLineNo, 5);
  EXPECT_EQ(ed()->MarkedLine(), 5);
  EXPECT_NE(ed()->markersAtLine(5), 0u);
  QTest::keyClick(ed(), Qt::Key_Down);
  QApplication::processEvents();
  EXPECT_EQ(ed()->MarkedLine(), -1);
  // An edit ends the mark as well.
  main->menuItem("mnuMake")->trigger();
  QApplication::processEvents();
  EXPECT_EQ(ed()->MarkedLine(), 5);
  ed()->insert(QStringLiteral(" "));
  EXPECT_EQ(ed()->MarkedLine(), -1);
}

TEST_F(RunAll, IncludeErrorAfterAGoodCompileRefusesTheOldImage) {
  Open(kMain);
  main->menuItem("mnuMake")->trigger();
  ASSERT_TRUE(build->ProgramCompiled);
  Open(QByteArray(kMain).replace("moves.bas", "gone.bas"));
  DownloadWindowDriver driver;
  main->menuItem("mnuAllRun")->trigger();
  // The window opens on the previous image; its OK finds nothing compiled and no program
  // reaches the controller.
  EXPECT_EQ(driver.opened, 1);
  EXPECT_EQ(vc->ProgramLength(), 0);
  EXPECT_EQ(vc->Program(0, 16), QByteArray(16, '\0'));
  EXPECT_EQ(messages.messageTexts(),
            QStringList({"Include file is not exist !\r\n" + QString::fromUtf8(kIncludeUsage),
                         "Problems in program.\r\nPlease, check your program !", "Problems on downloading."}));
}

// Clear Memory puts its own loop into the controller: the compiled program stays compiled,
// counts as not downloaded, and Download sends it again.
TEST_F(RunAll, ClearMemoryKeepsTheProgramForTheNextDownload) {
  Open(kMain);
  DownloadWindowDriver driver;
  main->menuItem("mnuAllRun")->trigger();
  ASSERT_TRUE(build->ProgramDownloaded);
  const QByteArray program(reinterpret_cast<const char*>(basic().ObjCode.data() + 1), basic().TotalBytes);
  ASSERT_TRUE(vc->WaitIdle());  // the download's last block taken
  ASSERT_EQ(vc->Program(0, vc->ProgramLength()), program);
  messages.answers = {MessageService::Answer::Ok};
  main->menuItem("mnuMemClear")->trigger();
  EXPECT_TRUE(messages.messageTexts().contains("Clear memory is OK !")) << messages.messageTexts().join("|").toStdString();
  EXPECT_EQ(vc->Program(0, 8), "Untitled");
  EXPECT_TRUE(build->ProgramCompiled);
  EXPECT_FALSE(build->ProgramDownloaded);
  messages.shown.clear();
  main->menuItem("mnuDown")->trigger();
  EXPECT_EQ(driver.opened, 2);
  EXPECT_TRUE(messages.shown.empty()) << messages.messageTexts().join("|").toStdString();
  EXPECT_TRUE(build->ProgramDownloaded);
  ASSERT_TRUE(vc->WaitIdle());  // the download's last block taken
  EXPECT_EQ(vc->Program(0, vc->ProgramLength()), program);
}

TEST_F(RunAll, DownloadNeedsADocumentAndCode) {
  DownloadWindowDriver driver;
  // Nothing compiled yet and a blank document: nothing to download.
  Open("   \r\n\r\n");
  main->menuItem("mnuAllRun")->trigger();
  EXPECT_EQ(basic().TotalBytes, 0);
  // A compiled program but no active document.
  Open(kMain);
  main->menuItem("mnuMake")->trigger();
  ASSERT_TRUE(build->ProgramCompiled);
  // Close both documents (the untitled one of the start and walk.bas) without saving.
  messages.answers = {MessageService::Answer::No, MessageService::Answer::No};
  ASSERT_TRUE(main->CloseAllDocuments());
  QApplication::processEvents();
  ASSERT_EQ(documents->ActiveDoc, 0);
  messages.shown.clear();
  main->menuItem("mnuDown")->trigger();
  main->menuItem("mnuAllRun")->trigger();
  EXPECT_EQ(driver.opened, 0);
  EXPECT_TRUE(vc->Transcript().empty());
  EXPECT_TRUE(messages.shown.empty());
}

// QX-A1 Serial: the controller is woken up with stop commands while the window asks the
// user to switch it off and on.
TEST_F(RunAll, QxA1SerialIsWokenUpBeforeTheDownload) {
  vc->Stop();
  vc::ControllerOptions options;
  options.ConType = 1;
  vc = std::make_unique<vc::VirtualController>(options);
  ASSERT_TRUE(vc->Start());
  qputenv("VELBRIC_SERIAL_DEVICE", vc->DevicePath().toLocal8Bit());
  main->menuItem("mnuQXA1S")->trigger();
  Open(kMain);
  DownloadWindowDriver driver;
  main->menuItem("mnuAllRun")->trigger();
  ASSERT_TRUE(build->ProgramDownloaded) << messages.messageTexts().join(" | ").toStdString();
  const std::vector<uint8_t> sent = SentByPc();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.front(), 250);
  ASSERT_TRUE(vc->WaitIdle());  // the download's last block taken
  EXPECT_EQ(vc->Program(0, vc->ProgramLength()),
            QByteArray(reinterpret_cast<const char*>(basic().ObjCode.data() + 1), basic().TotalBytes));
}

TEST_F(RunAll, QxA1SerialThatStaysOffIsGivenUpAfterAHundredTries) {
  // A line where nothing answers.
  int master = -1, slave = -1;
  char name[256] = {};
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  qputenv("VELBRIC_SERIAL_DEVICE", name);
  main->link().Timings.WakeUpTimeOut = 2;
  main->menuItem("mnuQXA1S")->trigger();
  Open(kMain);
  int lastStep = 0;
  bool frameShown = false;
  DownloadWindowDriver driver;
  driver.onOpen = [&](linkui::frmRun* w) {
    QObject::connect(w->PBwait(), &QProgressBar::valueChanged, [&, w](int v) {
      lastStep = std::max(lastStep, v);
      frameShown = frameShown || w->frame_qxa1s()->isVisible();
    });
  };
  main->menuItem("mnuAllRun")->trigger();
  EXPECT_FALSE(build->ProgramDownloaded);
  EXPECT_TRUE(frameShown);
  EXPECT_EQ(lastStep, 100);
  // 100 stop commands went out, nothing else; the window alone reports the failure.
  QByteArray out(512, '\0');
  const ssize_t n = ::read(master, out.data(), out.size());
  EXPECT_EQ(QByteArray(out.constData(), int(std::max<ssize_t>(n, 0))), QByteArray(100, char(250)));
  EXPECT_EQ(messages.messageTexts(), QStringList{"Problems on downloading."});
  ::close(master);
  ::close(slave);
}

TEST_F(RunAll, FirmwareUpdateOnlyForFamilyTwo) {
  main->menuItem("mnuQXA1S")->trigger();
  DownloadWindowDriver driver;
  driver.press = false;
  build->runCommand("mnuQXB1update");
  EXPECT_EQ(driver.opened, 0);
  main->menuItem("mnuQXB1S")->trigger();
  build->runCommand("mnuQXB1update");
  EXPECT_EQ(driver.opened, 1);
  EXPECT_FALSE(main->link().FirmwareUpdateMode);
}

// The servo, debug and direct-control commands belong to other parts of the IDE; the reset
// command goes to the controller on its own.
TEST_F(RunAll, OtherCommandsArePassedOnAndResetGoesToTheController) {
  QStringList keys;
  build->otherCommand = [&keys](const QString& key) { keys << key; };
  main->toolButton("tBar3", "motor")->trigger();
  main->toolButton("tBar3", "linecontrol")->trigger();
  main->menuItem("mnuDebug")->trigger();
  main->menuItem("mnuCurrentCapture")->trigger();
  EXPECT_EQ(keys, QStringList({"motor", "linecontrol", "mnuDebug", "mnuCurrentCapture"}));
  EXPECT_TRUE(vc->Transcript().empty());
  main->toolButton("tBar3", "reset")->trigger();
  EXPECT_EQ(SentByPc(), std::vector<uint8_t>{252});
  EXPECT_EQ(vc->ResetCount(), 1);
}

}  // namespace
}  // namespace velbric::build::test

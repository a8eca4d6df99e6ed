// The download window against the simulated controller: downloads with both bars, the
// firmware offer, the firmware-update mode and the failures.
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QProgressBar>
#include <QPointer>
#include <QTimer>

#include "ui_fixture.h"
#include "velbric/linkui/frmRun.h"
#include "velbric/linkui/link_windows.h"

using namespace velbric;
using namespace velbric::linkui;
using namespace velbric::linkui::test;

namespace {

QByteArray SyntheticImage(int length, int seed = 7) {
  QByteArray image(length, '\0');
  // Makes blocks that can be told apart: i * 13 repeats after 256 bytes, and i / 256 then shifts
  // the next block by one. With seed 7, byte 0 is 7 and byte 256 is 8, so a block stored in the
  // wrong place shows up.
  for (int i = 0; i < length; ++i) image[i] = static_cast<char>((i * 13 + seed + i / 256) & 0xFF);
  return image;
}

link::DownloadImage Program(int length) {
  link::DownloadImage image;
  image.ObjCode = SyntheticImage(length);
  // Kept equal to the length of ObjCode; this is also the number the window shows as the total.
  image.TotalBytes = length;
  image.TotalVars = 3;
  // A full path on purpose: the window is expected to show only its last part, "prog.bas".
  image.Filename = QStringLiteral("C:\\work\\prog.bas");
  return image;
}

// Records every width a bar takes.
class WidthLog : public QObject {
 public:
  explicit WidthLog(QWidget* bar) { bar->installEventFilter(this); }
  std::vector<int> widths;
  bool eventFilter(QObject* o, QEvent* e) override {
    // The resize event arrives after the geometry has changed, so width() already gives the new
    // width. Returning false below lets the bar handle the event as usual.
    if (e->type() == QEvent::Resize) widths.push_back(static_cast<QWidget*>(o)->width());
    return false;
  }
};

class RunTest : public UiFixture {
 protected:
  // The program memory once the controller has taken the last bytes (the block downloads
  // end with a write that nothing answers).
  QByteArray StoredProgram(const QByteArray& expected) {
    // The result is ignored on purpose: after a time-out the bytes are read anyway, and the
    // caller's comparison then shows what differs.
    Eventually([&] { return sim->Program(0, static_cast<int>(expected.size())) == expected; });
    return sim->Program(0, static_cast<int>(expected.size()));
  }
  DownloadRequest Request(const link::DownloadImage& image, bool ready = true) {
    DownloadRequest r;
    r.Filename = image.Filename;
    r.TotalBytes = image.TotalBytes;
    // The image is captured by value because tests pass a temporary, while the window calls this
    // only later, when OK is pressed.
    r.Download = [this, image, ready](frmRun& w) { return DownloadCompiledProgram(*io, w, image, ready); };
    // Reads the member at the time of the call, so a test can change or clear the image up to the
    // moment the window asks for it.
    r.Firmware = [this] { return firmware; };
    return r;
  }
  // Another seed than the program's, so code and firmware cannot be mistaken for each other in the
  // simulator.
  QByteArray firmware = SyntheticImage(600, 99);
};

TEST_F(RunTest, LoadShowsTheProgram) {
  StartOffline(3);
  frmRun w(*io, Request(Program(300)));
  EXPECT_EQ(w.windowTitle(), "Download Window");
  EXPECT_EQ(w.lblProgram()->text(), "prog.bas");
  EXPECT_EQ(w.lblCompileMsg()->text(), "[Total 300 Bytes] is created.");
  // Comes before the visibility checks because any child of a hidden window counts as not visible,
  // and the checks would then prove nothing.
  w.show();
  EXPECT_FALSE(w.FrameDown()->isVisible());
  EXPECT_FALSE(w.frame_qxa1s()->isVisible());
  EXPECT_TRUE(w.cmdOK()->isDefault());
}

TEST_F(RunTest, EveryVariantDownloadsWithBothBarsToTheirEnds) {
  const int types[] = {3, 4, 5, 7, 2, 1};
  for (int conType : types) {
    SCOPED_TRACE(conType);
    vc::ControllerOptions o;
    o.ConType = conType;
    Start(o);
    ScriptedMessages box;
    const link::DownloadImage image = Program(300);
    frmRun w(*io, Request(image));
    // Installed before the window is shown, so no width is missed, and declared after it, so the
    // filters go before the bars.
    WidthLog down(w.ShpDownloadState()), verify(w.ShpCodeVerifyState());
    w.show();
    // The whole download runs inside this click, so everything below can be checked as soon as it
    // returns.
    Click(w.cmdOK());
    EXPECT_TRUE(w.downloaded());
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(box.shown.empty()) << (box.shown.empty() ? "" : box.shown[0].text.toStdString());
    EXPECT_EQ(StoredProgram(image.ObjCode), image.ObjCode);
    EXPECT_EQ(sim->BlockSumErrors(), 0);
    const int full = w.ShpDownBack()->width();
    // Makes sure the track has a real size; otherwise the two comparisons below could hold with
    // all widths at zero.
    EXPECT_GT(full, 100);
    EXPECT_EQ(w.ShpDownloadState()->width(), full);
    EXPECT_EQ(w.ShpCodeVerifyState()->width(), full);
    ASSERT_FALSE(down.widths.empty());
    // The download bar may stand still but must never shrink between its first and last width.
    EXPECT_TRUE(std::is_sorted(down.widths.begin(), down.widths.end()));
    EXPECT_GT(down.widths.size(), 2u);  // it moved on the way, not only at the end
    EXPECT_FALSE(verify.widths.empty());
    EXPECT_FALSE(comm->PortOpen());
    if (conType == 1) {
      EXPECT_GE(w.PBwait()->value(), 1);  // the QX-A1 wake-up ran with its frame
      EXPECT_FALSE(w.frame_qxa1s()->isVisible());
    }
    TearDown();
    SetUp();
  }
}

TEST_F(RunTest, FailedDownloadShowsTheLinkErrorAndTheDownloadError) {
  vc::ControllerOptions o;
  o.ConType = 5;  // no firmware identification before it
  o.FaultKind = vc::Fault::Silence;
  o.FaultAt = 40;  // inside the code
  Start(o, 80);
  ScriptedMessages box;
  frmRun w(*io, Request(Program(300)));
  w.show();
  // Two boxes follow one failure: the link reports its own error first, then the window adds the
  // general message because Download returned false.
  Click(w.cmdOK());
  EXPECT_FALSE(w.downloaded());
  ASSERT_EQ(box.shown.size(), 2u);
  EXPECT_TRUE(box.shown[0].text.startsWith("Error Code : -4\r\nExceed data communication time.")) << box.shown[0].text.toStdString();
  EXPECT_EQ(box.shown[0].title, "Controller Error");
  EXPECT_EQ(box.shown[1].text, "Problems on downloading.");
  EXPECT_EQ(box.shown[1].title, "Download Error");
  EXPECT_EQ(box.shown[1].icon, MessageService::Icon::None);
  EXPECT_FALSE(comm->PortOpen());
  EXPECT_FALSE(w.isVisible());
}

TEST_F(RunTest, ProgramNotReadySendsNothing) {
  vc::ControllerOptions o;
  o.ConType = 5;
  Start(o);
  ScriptedMessages box;
  // With ready false, DownloadCompiledProgram shows its own box and returns false before anything
  // is sent. The window treats this like any failed download, hence the second box.
  frmRun w(*io, Request(Program(300), /*ready=*/false));
  w.show();
  Click(w.cmdOK());
  EXPECT_FALSE(w.downloaded());
  ASSERT_EQ(box.shown.size(), 2u);
  EXPECT_EQ(box.shown[0].text, "Problems in program.\r\nPlease, check your program !");
  EXPECT_EQ(box.shown[0].title, "Compile Error");
  EXPECT_EQ(box.shown[0].icon, MessageService::Icon::Critical);
  EXPECT_EQ(box.shown[1].text, "Problems on downloading.");
  // An empty transcript shows that not even the firmware identification was begun.
  EXPECT_EQ(Transcript(), "");
}

TEST_F(RunTest, CancelClosesWithoutTouchingTheController) {
  vc::ControllerOptions o;
  Start(o);
  ScriptedMessages box;
  frmRun w(*io, Request(Program(300)));
  w.show();
  Click(w.cmdCancel());
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(w.result(), QDialog::Rejected);
  EXPECT_FALSE(w.downloaded());
  EXPECT_TRUE(box.shown.empty());
  EXPECT_EQ(Transcript(), "");
}

TEST_F(RunTest, TheWindowStaysWhileItDownloads) {
  vc::ControllerOptions o;
  o.ConType = 5;
  Start(o);
  const link::DownloadImage image = Program(100);
  DownloadRequest r = Request(image);
  bool stayed = false;
  // The window calls this in the middle of its download, which is the only moment when the
  // attempts to close it can be tested.
  r.Download = [&](frmRun& w) {
    // Three ways out are tried in a row, reject(), close() and Escape, and each has to be ignored
    // while the download runs.
    w.reject();
    w.close();
    QTest::keyClick(&w, Qt::Key_Escape);
    stayed = w.isVisible() && w.FrameDown()->isVisible() && !w.cmdOK()->isVisible() && !w.cmdCancel()->isVisible();
    // The real download follows, so the test also shows that the refused attempts did not disturb
    // it.
    return DownloadCompiledProgram(*io, w, image, true);
  };
  frmRun w(*io, r);
  w.show();
  Click(w.cmdOK());
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(w.downloaded());
}

TEST_F(RunTest, OldFirmwareIsOfferedAnUpdateBeforeTheDownload) {
  // The first number of info is the boot kind, the next two are the version. For kind 2, versions
  // 2.4 and 2.6 are offered an update and 2.7 is not; 2.3 is offered one only with checksum 3529,
  // so 3528 gives no box. Kind 1 gets no offer even at 2.4.
  struct Row {
    const char* what;
    link::ControllerInfo info;
    uint16_t checksum;
    bool offered;
  } rows[] = {
      {"2.4", {2, 2, 4, 64, 200, 16}, 0x1234, true},
      {"2.6", {2, 2, 6, 64, 200, 16}, 0x1234, true},
      {"2.3 with checksum 3529", {2, 2, 3, 64, 200, 16}, 3529, true},
      {"2.3 with another checksum", {2, 2, 3, 64, 200, 16}, 3528, false},
      {"2.7", {2, 2, 7, 64, 200, 16}, 3529, false},
      {"boot kind 1", {1, 2, 4, 64, 200, 16}, 0x1234, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    vc::ControllerOptions o;
    o.ConType = 4;
    o.Info = row.info;
    o.Checksum = row.checksum;
    Start(o);
    ScriptedMessages box;
    // Cancel declines only the update: the program is downloaded all the same, and no firmware
    // arrives.
    box.answers = {MessageService::Answer::Cancel};
    frmRun w(*io, Request(Program(200)));
    w.show();
    Click(w.cmdOK());
    EXPECT_TRUE(w.downloaded());
    if (row.offered) {
      ASSERT_EQ(box.shown.size(), 1u);
      EXPECT_EQ(box.shown[0].title, "Firmware Update");
      EXPECT_EQ(box.shown[0].text,
                "Firmware in connected controller is old !\r\nIf you do not update firmware in controller,\r\n"
                "You can not use all functions of Velbric.\r\nDo you update firmware now ?");
      EXPECT_EQ(box.shown[0].buttons, MessageService::Buttons::OkCancel);
      EXPECT_EQ(box.shown[0].icon, MessageService::Icon::None);
    } else {
      EXPECT_TRUE(box.shown.empty());
    }
    EXPECT_FALSE(sim->FirmwareComplete());
    TearDown();
    SetUp();
  }
}

TEST_F(RunTest, AcceptedOfferUpdatesTheFirmwareThenDownloads) {
  vc::ControllerOptions o;
  o.ConType = 3;
  o.Info = {2, 2, 5, 64, 200, 16};
  Start(o);
  ScriptedMessages box;  // answers OK
  const link::DownloadImage image = Program(200);
  frmRun w(*io, Request(image));
  w.show();
  Click(w.cmdOK());
  // Exactly one box: the offer. A second would mean a failure or a repeated question after the
  // update.
  ASSERT_EQ(box.shown.size(), 1u) << box.messageTexts().join(" | ").toStdString();
  EXPECT_TRUE(Eventually([&] { return sim->FirmwareComplete(); }));
  EXPECT_EQ(sim->FirmwarePageErrors(), 0);
  // Only the first 600 bytes are compared, the size of the image, as the simulator may hold more
  // than that.
  EXPECT_EQ(sim->Firmware().left(firmware.size()), firmware);
  EXPECT_TRUE(w.downloaded());
  EXPECT_EQ(StoredProgram(image.ObjCode), image.ObjCode);
}

TEST_F(RunTest, NoImageNoOffer) {
  vc::ControllerOptions o;
  o.Info = {2, 2, 4, 64, 200, 16};
  Start(o);
  // An empty image means there is nothing to offer, so even the old version 2.4 raises no question
  // and the download goes straight on.
  firmware.clear();
  ScriptedMessages box;
  frmRun w(*io, Request(Program(200)));
  w.show();
  Click(w.cmdOK());
  EXPECT_TRUE(box.shown.empty());
  EXPECT_TRUE(w.downloaded());
  // The controller answers 02, 02 and 04, the first three numbers of o.Info, and each is echoed
  // back to it before the next one comes.
  EXPECT_TRUE(Transcript().starts_with(">F0 <F0 >00 <02 >02 <02 >02 <04 >04"));  // identified all the same
}

class FirmwareModeTest : public RunTest {
 protected:
  // Shows the window through the menu's entry and presses OK once it is up.
  bool RunUpdate() {
    // Queued before the blocking call below, so it fires inside the window's own event loop, when
    // the window is already the active modal one.
    QTimer::singleShot(0, [this] {
      auto* w = qobject_cast<frmRun*>(QApplication::activeModalWidget());
      ASSERT_NE(w, nullptr);
      // Copied now because the window no longer exists when RunUpdate returns. For the same reason
      // the pointer kept beside it is a QPointer, which becomes null when the window is destroyed.
      programLabel = w->lblProgram()->text();
      window = w;
      Click(w->cmdOK());
    });
    return ShowFirmwareUpdate(nullptr, *io, [this] { return firmware; });
  }
  QString programLabel;
  QPointer<frmRun> window;
};

TEST_F(FirmwareModeTest, UpdatesAfterTheUserSwitchesTheControllerOffAndOn) {
  struct Row {
    const char* what;
    link::ControllerInfo info;
    QString question;
  } rows[] = {
      {"old", {2, 2, 6, 64, 200, 16},
       "Firmware in connected controller is old !\r\nIf you do not update firmware in controller,\r\n"
       "You can not use all functions of Velbric.\r\nDo you update firmware now ?"},
      {"new", {2, 2, 7, 64, 200, 16},
       "Firmware in connected controller is new !\r\nDo you continue to update firmware now ?"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    vc::ControllerOptions o;
    o.Info = row.info;
    Start(o);
    HookedMessages box;
    QString shownMessage;
    // Runs while the question is on the screen, the only moment at which the window's message and
    // the simulated power switch can be worked into the sequence.
    box.onShown = [&](const ScriptedMessages::Shown& s) {
      if (s.title == "Firmware Update") {
        // The label must already ask for the power cycle while the question is still open, so it
        // is read here and compared after the run.
        shownMessage = window ? window->lblCompileMsg()->text() : QString();
        // The restart is delayed, not immediate: a prompt sent before the port is open again would
        // be lost, and the update would wait for it in vain.
        sim->PowerCycleToBootloader(300);  // after the port is open again
      }
    };
    EXPECT_TRUE(RunUpdate());
    EXPECT_EQ(programLabel, "QX-B1/QX-B2 Firmware Update");
    EXPECT_EQ(shownMessage, QString::fromUtf16(kPowerCycleText));
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(box.shown[0].text, row.question);
    EXPECT_TRUE(Eventually([&] { return sim->FirmwareComplete(); }));
    EXPECT_EQ(sim->Firmware().left(firmware.size()), firmware);
    // The flags belong to the link, which outlives the window, so a flag left set would carry over
    // into whatever uses the link next.
    EXPECT_FALSE(io->FirmwareUpdateMode);
    EXPECT_FALSE(io->FirmwareUploading);
    EXPECT_FALSE(comm->PortOpen());
    // No entry exchange in this mode: the controller's bootloader prompt comes first.
    EXPECT_NE(Transcript().find("<3E >55 >AA"), std::string::npos);
    TearDown();
    SetUp();
  }
}

TEST_F(FirmwareModeTest, MissingBootloaderShowsTheKoreanFailureBox) {
  vc::ControllerOptions o;
  Start(o);
  // No power cycle is simulated here, so the prompt never comes; the shorter wait keeps the test
  // from lasting as long as the normal limit.
  io->Timings.FirmwarePromptWait = 150;
  ScriptedMessages box;
  EXPECT_FALSE(RunUpdate());
  // The question comes first and the failure last, so the final box is looked at and the exact
  // number is left open.
  ASSERT_GE(box.shown.size(), 2u);
  EXPECT_EQ(box.shown.back().text, QString::fromUtf16(kUpdateFailedText));
  EXPECT_EQ(box.shown.back().title, QString::fromUtf16(kUpdateFailedTitle));
  EXPECT_EQ(box.shown.back().icon, MessageService::Icon::Critical);
  EXPECT_FALSE(io->FirmwareUpdateMode);
  // The link's error number is cleared as well, so the failed update leaves no error behind.
  EXPECT_EQ(io->LinkErrNo, 0);
  EXPECT_FALSE(comm->PortOpen());
}

TEST_F(FirmwareModeTest, DeclinedUpdateSendsNoPage) {
  vc::ControllerOptions o;
  Start(o);
  ScriptedMessages box;
  box.answers = {MessageService::Answer::Cancel};
  EXPECT_FALSE(RunUpdate());
  EXPECT_EQ(box.shown.size(), 1u);
  // 55 AA is what the update sends after the prompt, as the successful run above shows, so its
  // absence means that no page was begun.
  EXPECT_EQ(Transcript().find(">55 >AA"), std::string::npos);
}

TEST_F(FirmwareModeTest, FailedInformationReadShowsTheErrorAndCloses) {
  vc::ControllerOptions o;
  o.FaultKind = vc::Fault::Silence;
  // Silence from the very first exchange makes the reading of the version fail. Without a version
  // there is no question to ask, so the link's error is the only box.
  o.FaultAt = 0;
  Start(o, 80);
  ScriptedMessages box;
  EXPECT_FALSE(RunUpdate());
  ASSERT_EQ(box.shown.size(), 1u);
  EXPECT_TRUE(box.shown[0].text.startsWith("Error Code : -4\r\n"));
  EXPECT_FALSE(comm->PortOpen());
  EXPECT_FALSE(io->FirmwareUpdateMode);
}

}  // namespace

namespace {

TEST_F(FirmwareModeTest, NoImageSaysSoAndSendsNothing) {
  vc::ControllerOptions o;
  Start(o);
  // RunUpdate hands over a function that reads this member when called, so clearing it here is
  // enough to take the image away.
  firmware.clear();
  ScriptedMessages box;
  EXPECT_FALSE(RunUpdate());
  ASSERT_EQ(box.shown.size(), 1u);
  EXPECT_TRUE(box.shown[0].text.startsWith("No firmware image was found")) << box.shown[0].text.toStdString();
  EXPECT_TRUE(box.shown[0].text.contains("Nothing was sent"));
  EXPECT_EQ(box.shown[0].title, "Firmware Update");
  // The missing image is noticed before the controller is addressed at all: nothing is sent and
  // the port ends closed.
  EXPECT_EQ(Transcript(), "");
  EXPECT_FALSE(comm->PortOpen());
  EXPECT_FALSE(io->FirmwareUpdateMode);
}

// The box speaks the user's language, text and title alike.
TEST_F(FirmwareModeTest, NoImageSaysSoInTheUsersLanguage) {
  vc::ControllerOptions o;
  Start(o);
  firmware.clear();
  // The path of the image stands between first and last and depends on where the program runs, so
  // only the words around it and its ending are fixed.
  const struct {
    UiLanguage language;
    const char* first;
    const char* last;
    const char* title;
  } cases[] = {
      {UiLanguage::Korean, "펌웨어 이미지를 찾을 수 없습니다(", ").\n제어기에 아무것도 보내지 않았습니다.", "펌웨어 업데이트"},
      {UiLanguage::Japanese, "ファームウェアイメージが見つかりません (", ")。\nコントローラには何も送信していません。",
       "ファームウェアの更新"},
      {UiLanguage::Chinese, "未找到固件映像（", "）。\n未向控制器发送任何内容。", "固件更新"},
  };
  for (const auto& c : cases) {
    // Set before the window and the box are made, so both take their texts from this language.
    SetUiLanguageOverride(c.language);
    // A new recorder for each language, so the count of one box holds for each run by itself.
    ScriptedMessages box;
    EXPECT_FALSE(RunUpdate());
    ASSERT_EQ(box.shown.size(), 1u);
    const QString text = box.shown[0].text;
    EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.first))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QString::fromUtf8(c.last))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("firmware/101.bin"))) << text.toStdString();
    EXPECT_EQ(box.shown[0].title, QString::fromUtf8(c.title));
  }
  // Goes back to English, the language in which other tests here spell out the texts they expect.
  SetUiLanguageOverride(UiLanguage::English);
  // One link serves all three runs, so this single check covers every language.
  EXPECT_EQ(Transcript(), "");
}

}  // namespace

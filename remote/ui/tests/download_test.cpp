#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>

#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>
#include <map>

#include "remote_fixture.h"
#include "velbric/formats.h"
#include "velbric/remote/remote_program.h"
#include "velbric/script/script_dialogs.h"
#include "velbric/test_languages.h"

namespace velbric::remoteui::test {
namespace {

class Download : public RemoteFixture {
 protected:
  // Download in the key settings window; `ok` presses OK in the download dialog (else
  // Cancel). Returns whether the dialog came up.
  bool PressDownload(frmSetBtn* w, bool ok, QString* name = nullptr, QString* size = nullptr) {
    bool seen = false;
    const auto watch = OnModal([&](QWidget* modal) {
      auto* d = qobject_cast<script::ScriptDownloadDialog*>(modal);
      if (!d) return;
      seen = true;
      if (name) *name = d->lblProgram()->text();
      if (size) *size = d->lblCompileMsg()->text();
      QTest::mouseClick(ok ? d->cmdOK() : d->cmdCancel(), Qt::LeftButton);
    });
    QTest::mouseClick(w->cmdDownload(), Qt::LeftButton);
    for (int i = 0; i < 20 && QApplication::activeModalWidget(); ++i) QTest::qWait(10);
    return seen;
  }
  frmSetBtn* OpenSettings() {
    QTest::mouseClick(main->cmdRemocon(), Qt::LeftButton);
    return main->SetBtnWindow();
  }
};

TEST_F(Download, TheRemoteProgramIsGeneratedCompiledAndDownloaded) {
  StartController();
  const std::string script = (home + "/wave.dvf").toStdString();
  ASSERT_TRUE(WriteFileAtomic(script, std::string(formats::ScriptHeader()) +
                                          "MOVE24 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, "
                                          "100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100\rGOTO 1\rDELAY 500\r"));
  ScriptedMessages messages;
  StartRemote();
  main->RemoteButtons()[1].File = script;
  frmSetBtn* w = OpenSettings();
  ASSERT_NE(w, nullptr);
  QString name, size;
  ASSERT_TRUE(PressDownload(w, true, &name, &size));
  EXPECT_TRUE(messages.shown.empty()) << messages.messageTexts().join("|").toStdString();
  EXPECT_TRUE(main->ProgramCompiled());
  EXPECT_TRUE(main->ProgramDownloaded());
  EXPECT_EQ(name, "REMOCON");
  EXPECT_EQ(size, QStringLiteral("[Total %1 Bytes] is created.").arg(main->basic().TotalBytes));

  const std::string text = main->RemoteProgramText().toStdString();
  EXPECT_NE(text.find("K2:\r\nA = 0\r\nMOVE24 100"), std::string::npos);
  EXPECT_NE(text.find("DELAY 500\r\nGOTO MAIN_LOOP\r\nK3:"), std::string::npos);
  EXPECT_EQ(text.find("GOTO 1"), std::string::npos);
  EXPECT_EQ(HomeFile("download.bas"), text + "\r\n");
  // The controller holds the image, and the variable A at RAM 320.
  ASSERT_TRUE(sim->WaitIdle());
  const auto& code = main->basic().ObjCode;
  EXPECT_EQ(sim->Program(0, main->basic().TotalBytes),
            QByteArray(reinterpret_cast<const char*>(code.data() + 1), main->basic().TotalBytes));
  EXPECT_EQ(main->basic().VarPOS.at(1), 64);
  EXPECT_FALSE(main->Comm().PortOpen());

  // The IR mode compiles too.
  QTest::mouseClick(w->optDown(1), Qt::LeftButton);
  ASSERT_TRUE(PressDownload(w, false));
  EXPECT_TRUE(main->ProgramCompiled());
  EXPECT_FALSE(main->ProgramDownloaded());
  EXPECT_NE(HomeFile("download.bas").find("A = REMOCON(1)\r\n"), std::string::npos);
}

// The download window comes up over the key settings window it was asked for from, not
// over the small remote at the screen's edge.
TEST_F(Download, TheDownloadWindowOpensOverTheKeySettings) {
  NoPort();
  ScriptedMessages messages;
  StartRemote();
  frmSetBtn* w = OpenSettings();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  QPoint centre;
  const auto watch = OnModal([&](QWidget* modal) {
    auto* d = qobject_cast<script::ScriptDownloadDialog*>(modal);
    if (!d) return;
    centre = d->frameGeometry().center();
    QTest::keyClick(d, Qt::Key_Escape);
  });
  QTest::mouseClick(w->cmdDownload(), Qt::LeftButton);
  const QPoint settings = w->frameGeometry().center();
  EXPECT_LE((centre - settings).manhattanLength(), 4) << centre.x() << "," << centre.y();
  EXPECT_TRUE(w->frameGeometry().contains(centre));
}

TEST_F(Download, ACompileErrorKeepsTheLastDownloadFile) {
  NoPort();
  ScriptedMessages messages;
  StartRemote();
  WriteHomeFile("download.bas", "last good\r\n\r\n");
  WriteHomeFile("plt_header_pc.bas", "");  // defines nothing the key blocks need
  frmSetBtn* w = OpenSettings();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(PressDownload(w, true));
  ASSERT_EQ(messages.shown.size(), 2u);
  EXPECT_EQ(messages.shown[1].text, "Compile Error !");
  EXPECT_EQ(messages.shown[1].icon, MessageService::Icon::Critical);
  EXPECT_FALSE(main->ProgramCompiled());
  EXPECT_EQ(HomeFile("download.bas"), "last good\r\n\r\n");
  EXPECT_TRUE(main->RemoteProgramText().startsWith("K1:\r\n"));
}

// A key whose script path names something that is there but cannot be read as a script (a
// FIFO, a folder) is named, and nothing is downloaded: the controller hears nothing. A
// missing file gives an empty key.
TEST_F(Download, AScriptFileThatIsThereButCannotBeReadStopsTheDownload) {
  StartController();
  ScriptedMessages messages;
  StartRemote();
  WriteHomeFile("download.bas", "last good\r\n\r\n");
  const QString fifo = home + "/wave.dvf";
  ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  const QString folder = home + "/x.dvf";
  ASSERT_TRUE(QDir(home).mkdir("x.dvf"));
  main->RemoteButtons()[4].File = fifo.toStdString();
  main->RemoteButtons()[5].File = (home + "/missing.dvf").toStdString();
  main->RemoteButtons()[6].File = folder.toStdString();
  frmSetBtn* w = OpenSettings();
  ASSERT_NE(w, nullptr);
  messages.shown.clear();
  EXPECT_FALSE(PressDownload(w, true));
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text,
            "These script files cannot be read; nothing is downloaded.\nKey 5: " + fifo + "\nKey 7: " + folder);
  EXPECT_EQ(messages.shown[0].title, "Error");
  EXPECT_FALSE(main->ProgramCompiled());
  EXPECT_EQ(HomeFile("download.bas"), "last good\r\n\r\n");
  EXPECT_EQ(Transcript(), "");

  main->RemoteButtons()[4].File.clear();
  main->RemoteButtons()[6].File.clear();
  messages.shown.clear();
  EXPECT_TRUE(PressDownload(w, true));
  EXPECT_TRUE(messages.shown.empty()) << messages.messageTexts().join("|").toStdString();
  EXPECT_TRUE(main->ProgramDownloaded());
}

// A script with more steps than a script holds is named with that reason, in the words the
// script program and the IDE use; an unreadable file beside it keeps its own reason. Nothing
// is downloaded: the controller hears nothing.
TEST_F(Download, AScriptWithTooManyStepsIsNamedWithItsReason) {
  StartController();
  ScriptedMessages messages;
  StartRemote();
  WriteHomeFile("download.bas", "last good\r\n\r\n");
  std::string steps;
  for (int i = 0; i < 40000; ++i) steps += "DELAY 1\r";
  const QString big = home + "/big.dvf";
  WriteHomeFile("big.dvf", std::string(formats::ScriptHeader()) + steps);
  const QString fifo = home + "/wave.dvf";
  ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  main->RemoteButtons()[3].File = big.toStdString();
  frmSetBtn* w = OpenSettings();
  ASSERT_NE(w, nullptr);
  const QString tooMany = "Key 4: " + big + " has more than 32766 steps; a script holds at most 32766.";
  messages.shown.clear();
  EXPECT_FALSE(PressDownload(w, true));
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, tooMany + "\nNothing is downloaded.");
  EXPECT_EQ(messages.shown[0].icon, MessageService::Icon::Critical);

  main->RemoteButtons()[4].File = fifo.toStdString();
  messages.shown.clear();
  EXPECT_FALSE(PressDownload(w, true));
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text,
            tooMany + "\nThese script files cannot be read; nothing is downloaded.\nKey 5: " + fifo);
  EXPECT_FALSE(main->ProgramCompiled());
  EXPECT_FALSE(main->ProgramDownloaded());
  EXPECT_EQ(HomeFile("download.bas"), "last good\r\n\r\n");
  EXPECT_EQ(Transcript(), "");

  // Under the Korean table the same box speaks Korean.
  SetUiLanguageOverride(UiLanguage::Korean);
  messages.shown.clear();
  EXPECT_FALSE(PressDownload(w, true));
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text,
            QString::fromUtf8("키 4: ") + big +
                QString::fromUtf8("의 단계가 32766개를 넘습니다. 스크립트 하나에는 단계를 32766개까지만 담을 수 있습니다.\n"
                                  "다음 스크립트 파일을 읽을 수 없으므로 아무것도 다운로드하지 않습니다.\n키 5: ") +
                fifo);
  EXPECT_EQ(Transcript(), "");
}

// The boxes the remote adds to its designed ones (scripts that cannot be read, a download.bas
// that cannot be written, settings that cannot be saved) speak the user's language, their
// title too; the designed port box keeps its English title.
class AddedBoxes : public Download, public testing::WithParamInterface<UiLanguage> {};

TEST_P(AddedBoxes, TakeTheirTitleFromTheTable) {
  const std::map<UiLanguage, QString> titles = {{UiLanguage::English, "Error"},
                                                {UiLanguage::Korean, QString::fromUtf8("에러")},
                                                {UiLanguage::Japanese, QString::fromUtf8("エラー")},
                                                {UiLanguage::Chinese, QString::fromUtf8("错误")}};
  const QString title = titles.at(GetParam());
  SetUiLanguageOverride(GetParam());
  NoPort();
  ScriptedMessages messages;
  StartRemote();
  ASSERT_EQ(messages.shown.size(), 1u);  // the port's box, which keeps its English title
  EXPECT_EQ(messages.shown[0].title, "Error");
  const QString fifo = home + "/wave.dvf";
  ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  main->RemoteButtons()[4].File = fifo.toStdString();
  frmSetBtn* w = OpenSettings();
  ASSERT_NE(w, nullptr);
  messages.shown.clear();
  EXPECT_FALSE(PressDownload(w, false));  // the scripts that cannot be read
  main->RemoteButtons()[4].File.clear();
  ASSERT_TRUE(QDir(home).mkdir("download.bas"));
  EXPECT_TRUE(PressDownload(w, false));  // download.bas cannot be written
  ASSERT_TRUE(QDir(home).mkdir("plt.ini"));
  main->close();  // the settings cannot be saved
  ASSERT_EQ(messages.shown.size(), 3u) << messages.messageTexts().join("|").toStdString();
  for (const auto& box : messages.shown) EXPECT_EQ(box.title, title) << box.text.toStdString();
  EXPECT_TRUE(messages.shown[0].text.startsWith(LoadText(3041))) << messages.shown[0].text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, AddedBoxes, testing::ValuesIn(velbric::test::kAllLanguages),
                         velbric::test::LanguageParamName());

TEST_F(Download, APortThatCannotOpenIsReportedByTheDialogAlone) {
  NoPort();
  ScriptedMessages messages;
  StartRemote();
  frmSetBtn* w = OpenSettings();
  ASSERT_TRUE(PressDownload(w, true));
  ASSERT_EQ(messages.shown.size(), 2u);
  EXPECT_EQ(messages.shown[1].text, "Problems on downloading.");
  EXPECT_EQ(messages.shown[1].title, "Download Error");
  EXPECT_TRUE(main->ProgramCompiled());
  EXPECT_FALSE(main->ProgramDownloaded());
}

// A close asked for while the download waits for the controller (a termination request)
// gives the download up without a box: the dialog closes, the port is closed and the remote
// unloads at once.
TEST_F(Download, ACloseDuringTheDownloadGivesItUpWithoutABox) {
  vc::ControllerOptions o;
  o.FaultKind = vc::Fault::Silence;
  o.FaultAt = 1;  // the second byte of the download, 250 comes first
  StartController(o);
  WriteHomeFile("plt.ini", "[Port]\r\nCOMMtimeout=8000\r\n");
  ScriptedMessages messages;
  StartRemote();
  QSignalSpy unloaded(main.get(), &frmMain::unloaded);
  frmSetBtn* w = OpenSettings();
  ASSERT_NE(w, nullptr);
  bool closed = false;
  QTimer watch;
  watch.setInterval(2);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (!closed && main->link().InsideWait()) {
      closed = true;
      main->close();
    }
  });
  watch.start();
  ASSERT_TRUE(PressDownload(w, true));
  EXPECT_TRUE(closed);
  EXPECT_TRUE(messages.shown.empty()) << messages.messageTexts().join("|").toStdString();
  EXPECT_EQ(unloaded.count(), 1);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_FALSE(main->isVisible());
  EXPECT_FALSE(main->ProgramDownloaded());
  EXPECT_FALSE(main->Comm().PortOpen());
  EXPECT_NE(HomeFile("plt.ini").find("COMMtimeout= 8000\r\n"), std::string::npos);
}

// While it lives, this process's files grow no further than a few bytes, and a write past
// that fails ("File too large") where it would end the process: a download.bas that root
// could write, made one that cannot be written. The limit and the signal's handling are put
// back at its end.
class SmallFiles {
 public:
  SmallFiles() {
    EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &old_), 0);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old_;
    small.rlim_cur = 16;
    EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  }
  ~SmallFiles() {
    EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &old_), 0);
    std::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = SIG_DFL;
};

// A download.bas that cannot be written is told in a box, which says that the file still holds
// the program a Download wrote only where a file holds one: a folder of that name, or a file
// never written, keeps none. The compiled program still goes to the controller.
class UnwritableDownloadFile : public Download, public testing::WithParamInterface<UiLanguage> {};

TEST_P(UnwritableDownloadFile, TheBoxSaysWhetherAProgramIsKept) {
  const bool korean = GetParam() == UiLanguage::Korean;
  const QString kept = korean ? QString::fromUtf8("%1에 쓰지 못했습니다(%2). 이 파일에는 마지막으로 쓴 프로그램이 그대로 남아 있습니다.")
                              : QStringLiteral("%1 could not be written (%2). It still holds the last program written.");
  const QString none = korean ? QString::fromUtf8("%1에 쓰지 못했습니다(%2). 그곳에는 남아 있는 프로그램이 없습니다.")
                              : QStringLiteral("%1 could not be written (%2). No program is kept there.");
  enum class Made { Nothing, Folder, EmptyFile, Written };
  const struct Case {
    const char* name;
    Made made;
    int reason;  // the error of the write
    bool holdsProgram;
  } cases[] = {
      {"no file", Made::Nothing, EFBIG, false},
      {"a folder", Made::Folder, EISDIR, false},
      {"an empty file", Made::EmptyFile, EFBIG, false},
      {"a file a Download wrote", Made::Written, EFBIG, true},
  };
  StartController();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    main.reset();
    home = QString::fromStdString(velbric::test::MakeTempDir("pultane"));
    qputenv("VELBRIC_HOME", home.toLocal8Bit());
    SetUiLanguageOverride(GetParam());
    ScriptedMessages messages;
    StartRemote();
    frmSetBtn* w = OpenSettings();
    ASSERT_NE(w, nullptr);
    if (c.made == Made::Folder) {
      ASSERT_TRUE(QDir(home).mkdir("download.bas"));
    }
    if (c.made == Made::EmptyFile) WriteHomeFile("download.bas", "");
    if (c.made == Made::Written) {
      ASSERT_TRUE(PressDownload(w, false));
    }
    const std::string before = HomeFile("download.bas");
    ASSERT_TRUE(messages.shown.empty()) << messages.messageTexts().join("|").toStdString();
    // The limit holds from the press until the box is up: it fails the write of download.bas,
    // and would fail the port's lock file too.
    std::optional<SmallFiles> small;
    if (c.reason == EFBIG) small.emplace();
    messages.whileShown = [&] { small.reset(); };
    EXPECT_TRUE(PressDownload(w, true));
    small.reset();
    ASSERT_EQ(messages.shown.size(), 1u) << messages.messageTexts().join("|").toStdString();
    const QString path = home + "/download.bas";
    EXPECT_EQ(messages.shown[0].text, (c.holdsProgram ? kept : none).arg(path, QString::fromUtf8(std::strerror(c.reason))));
    EXPECT_TRUE(main->ProgramDownloaded());
    EXPECT_EQ(HomeFile("download.bas"), before);
    EXPECT_EQ(QFileInfo(path).isDir(), c.made == Made::Folder);
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, UnwritableDownloadFile, testing::Values(UiLanguage::English, UiLanguage::Korean),
                         velbric::test::LanguageParamName());

}  // namespace
}  // namespace velbric::remoteui::test

namespace velbric::remoteui::test {
namespace {

// The command list follows the table's language: "qxb1.cmd" for Korean, else "qxb1e.cmd";
// one in the program folder comes before the one shipped with the program.
TEST_F(Download, TheCommandListFollowsTheLanguage) {
  NoPort();
  WriteHomeFile("qxb1.cmd", "DIM\r\n");
  for (UiLanguage language : {UiLanguage::English, UiLanguage::Japanese, UiLanguage::Korean}) {
    SetUiLanguageOverride(language);
    ScriptedMessages messages;
    StartRemote();
    if (language == UiLanguage::Korean)
      EXPECT_EQ(main->CommandSetPath(), home + "/qxb1.cmd");
    else
      EXPECT_TRUE(main->CommandSetPath().endsWith("/resources/qxb1e.cmd")) << main->CommandSetPath().toStdString();
    main->close();
    main.reset();
  }
}

}  // namespace
}  // namespace velbric::remoteui::test

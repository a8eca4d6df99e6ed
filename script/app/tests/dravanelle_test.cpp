// Dravanelle's main window with real events, against the simulated controller through the
// real serial control on a pseudo-terminal.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCollator>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QDockWidget>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QScrollBar>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QSignalSpy>
#include <QTimer>
#include <QWindow>
#include <QTreeWidget>
#include <sys/stat.h>

#include <functional>
#include <thread>

#include "link_fixture.h"
#include "velbric/controls/ServoSlide.h"
#include "velbric/icons.h"
#include "velbric/keyboard_locks.h"
#include "velbric/ini.h"
#include "velbric/messages.h"
#include "velbric/savefile.h"
#include "velbric/script/dravanelle.h"
#include "velbric/script/script_dialogs.h"
#include "velbric/test_dialogs.h"
#include "velbric/test_home.h"
#include "velbric/linkui/frmInfo.h"
#include "velbric/test_languages.h"
#include "velbric/test_table_texts.h"
#include "velbric/test_windows.h"
#include "velbric/text.h"

using namespace velbric;
using namespace velbric::script;
using velbric::link::test::E;
using velbric::link::test::EnglishTexts;
using velbric::link::test::Join;

namespace {

const std::string kHeader =
    std::string("This is Dravanelle file\r\nDo not edit this contents !") + std::string("\x90\0\x03", 3);

class DravanelleTest : public ::testing::Test {
 protected:
  void Launch(const std::string& ini = {}, vc::ControllerOptions options = {},
              const std::function<void(frmMain&)>& beforeStart = {}) {
    options.ConType = 4;
    options.DirectLine = ini.find("Type=9") != std::string::npos;
    options.ResyncMs = 1000;
    sim = std::make_unique<vc::VirtualController>(options);
    ASSERT_TRUE(sim->Start());
    qputenv("VELBRIC_SERIAL_DEVICE", sim->DevicePath().toLocal8Bit());
    dir = test::MakeTempDir("drav");
    iniPath = dir + "/dv.ini";
    const std::string job = dir + jobSub;
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(job)));
    WriteFileAtomic(iniPath, ini + "[Path]\nJobDIR=" + job + "\n");
    w = std::make_unique<frmMain>(QString::fromStdString(iniPath));
    w->SelectSettleMs = 0;
    w->comm().SetDelayMap([](int ms) { return ms > 0 ? 1 : 0; });
    w->runner().Timings = {0, 0, 30};
    if (beforeStart) beforeStart(*w);
    w->Start();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  }
  void TearDown() override {
    if (w) {
      w->ScriptChanged = false;
      w->close();
      w.reset();
    }
    if (sim) sim->Stop();
    qunsetenv("VELBRIC_SERIAL_DEVICE");
  }
  QAction* Item(const char* name) { return w->menuItem(QLatin1String(name)); }
  std::vector<std::string> Rows() { return w->script()->grid().AllRows(); }
  std::string Transcript() {
    EXPECT_TRUE(sim->WaitIdle());
    return sim->TranscriptText().toStdString();
  }
  void Click(QPushButton* b) {
    ASSERT_TRUE(b->isVisible() && b->isEnabled()) << b->objectName().toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
  }
  void ClickRow(int r, bool twice = false) {
    QTableView* v = w->script()->ScriptGridView;
    const QRect cell = v->visualRect(w->script()->model()->index(r - 1, 0));
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, cell.center());
    if (twice) QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, cell.center());
  }

  EnglishTexts english;
  ScriptedMessages messages;
  std::unique_ptr<vc::VirtualController> sim;
  std::unique_ptr<frmMain> w;
  std::string dir, iniPath;
  std::string jobSub;  // the job folder below the test's folder
};

TEST_F(DravanelleTest, StartsWithTheDefaultsAndTheSerialControllerOpen) {
  Launch();
  EXPECT_EQ(w->ConType(), 4);
  EXPECT_EQ(w->comm().CommPort(), 1);
  EXPECT_EQ(w->comm().TimeOutInterval(), 3000);
  EXPECT_TRUE(w->comm().PortOpen());
  EXPECT_EQ(w->comm().Settings(), "9600,n,8,1");
  EXPECT_TRUE(w->menu("mnuController")->menuAction()->isVisible());
  EXPECT_TRUE(Item("mnuCon_QXB2")->isChecked());
  EXPECT_EQ(w->statusPanel(3)->text(), "QX-B2 Serial");
  EXPECT_EQ(w->menu("file")->title(), "&File");
  EXPECT_EQ(Rows(), std::vector<std::string>{""});
  EXPECT_EQ(w->script()->cboDelaySec->currentText(), "1");
  EXPECT_EQ(w->script()->cboSpeed->currentText(), "3");
  EXPECT_EQ(w->ScriptName, "untitled.dvf");
  EXPECT_EQ(w->nav()->Path().toStdString(), dir);
  for (int k = 0; k < 24; ++k) EXPECT_TRUE(w->motors()->ServoSlide[k]->isVisible());
}

// Start-up shows the window before the controller selection waits for the controller to
// settle; the port is opened after that wait, at the serial controller's settings.
TEST_F(DravanelleTest, WindowIsShownBeforeTheControllerSettleWait) {
  struct AtSettle {
    bool visible, portOpen;
  };
  std::vector<AtSettle> settle;
  Launch({}, {}, [&settle](frmMain& m) {
    m.SelectSettleMs = 200;
    m.comm().SetDelayMap([&m, &settle](int ms) {
      if (ms == 200) settle.push_back({m.isVisible(), m.comm().PortOpen()});
      return ms > 0 ? 1 : 0;
    });
  });
  w->comm().SetDelayMap([](int ms) { return ms > 0 ? 1 : 0; });  // `settle` ends with the test
  ASSERT_FALSE(settle.empty());
  EXPECT_TRUE(settle.front().visible);
  EXPECT_FALSE(settle.front().portOpen);
  EXPECT_TRUE(w->comm().PortOpen());
  EXPECT_EQ(w->comm().Settings(), "9600,n,8,1");
}

TEST_F(DravanelleTest, DirectControlSavedSelectsItAtStart) {
  Launch("[Controller]\nType=9\n[Port]\nCOMMtimeout= 2500\n");
  EXPECT_EQ(w->ConType(), 9);
  EXPECT_FALSE(w->menu("mnuController")->menuAction()->isVisible());
  EXPECT_FALSE(Item("mnuDown")->isEnabled());
  EXPECT_EQ(w->comm().Settings(), "19200,n,8,2");
  EXPECT_EQ(w->comm().TimeOutInterval(), 2500);
  EXPECT_FALSE(w->script()->cmdPTP_on->isVisible());
  EXPECT_FALSE(w->script()->cmdCopy->isVisible());
  EXPECT_FALSE(w->script()->cmdSpeed->isVisible());
  EXPECT_TRUE(w->motors()->ServoSlide[5]->isVisible());
  EXPECT_FALSE(w->motors()->ServoSlide[6]->isVisible());
  EXPECT_EQ(w->statusPanel(3)->text(), "Direct PC Control");
  // Back to the serial controller from the menu.
  Item("mnuCon_QXB2")->trigger();
  EXPECT_TRUE(w->menu("mnuController")->menuAction()->isVisible());
  EXPECT_TRUE(Item("mnuDown")->isEnabled());
  EXPECT_EQ(w->comm().Settings(), "9600,n,8,1");
}

TEST_F(DravanelleTest, StepButtonsInsertTheirTexts) {
  Launch();
  frmScript* s = w->script();
  s->cboDelaySec->setCurrentIndex(0);
  Click(s->cmdDelay);
  s->cboSpeed->setCurrentIndex(14);
  Click(s->cmdSpeed);
  s->txtGotoLine->clear();
  Click(s->cmdGoto);
  Click(s->cmdPTP_on);
  Click(s->cmdPTP_off);
  w->motors()->ServoSlide[0]->MotorVal = 90;
  Click(s->cmdInsert);
  const std::vector<std::string> rows = Rows();
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_EQ(rows[0], "DELAY 500");
  EXPECT_EQ(rows[1], "SPEED 15");
  EXPECT_EQ(rows[2], "GOTO 0");
  EXPECT_EQ(rows[3], "PTP ALLON");
  EXPECT_EQ(rows[4], "PTP ALLOFF");
  EXPECT_EQ(rows[5].size(), 125u);
  EXPECT_EQ(rows[5].substr(0, 17), "MOVE24  90, 100, ");
  EXPECT_EQ(w->script()->grid().CurrentStep(), 7);
  EXPECT_TRUE(w->ScriptChanged);
  // A click moves the current step; an insert goes before it.
  ClickRow(1);
  EXPECT_EQ(w->script()->grid().CurrentStep(), 1);
  Click(s->cmdPTP_on);
  EXPECT_EQ(Rows()[0], "PTP ALLON");
  EXPECT_EQ(Rows()[1], "DELAY 500");
  EXPECT_EQ(w->script()->grid().CurrentStep(), 2);
  Click(s->cmdCopy);
  EXPECT_TRUE(QApplication::clipboard()->text().startsWith("PTP ALLON\r\nDELAY 500\r\n"));
  EXPECT_TRUE(QApplication::clipboard()->text().endsWith("\r\n\r\n"));
}

// The script's path shows in the window's title as it is, "[*]" and characters of markup and
// all; the navigator lists its name as it is.
TEST_F(DravanelleTest, TheScriptsNameShowsAsItIs) {
  Launch();
  w->InsertStep("DELAY 1000");
  const std::string path = dir + "/a[*]&b<i>c&amp;.dvf";
  messages.files = {QString::fromStdString(path)};
  Item("saveas")->trigger();
  ASSERT_EQ(w->ScriptName, "a[*]&b<i>c&amp;.dvf");
  ASSERT_NE(w->windowHandle(), nullptr);
  EXPECT_EQ(w->windowHandle()->title().toStdString(), "Dravanelle v2.72 - [" + path + "]");
  w->nav()->Refill();
  ASSERT_EQ(w->nav()->File1->topLevelItemCount(), 1);
  EXPECT_EQ(w->nav()->File1->topLevelItem(0)->text(0).toStdString(), "a[*]&b<i>c&amp;.dvf");
}

TEST_F(DravanelleTest, SaveAsWritesTheFileByteForByteAndOpenReadsItBack) {
  Launch();
  w->InsertStep("DELAY 1000");
  w->InsertStep("GOTO 1");
  const std::string path = dir + "/walk.dvf";
  messages.files = {QString::fromStdString(dir + "/walk")};  // the extension is added
  Item("saveas")->trigger();
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(path, bytes));
  EXPECT_EQ(bytes, kHeader + "DELAY 1000\rGOTO 1\r\r");
  EXPECT_FALSE(w->ScriptChanged);
  EXPECT_EQ(w->ScriptName, "walk.dvf");
  EXPECT_EQ(w->script()->windowTitle().toStdString(), path);
  // Save on an unchanged script does nothing.
  Item("save")->trigger();
  EXPECT_EQ(messages.shown.size(), 1u);

  Item("new")->trigger();
  EXPECT_EQ(Rows(), std::vector<std::string>{""});
  EXPECT_EQ(w->ScriptName, "untitled.dvf");
  messages.files = {QString::fromStdString(path)};
  Item("open")->trigger();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"DELAY 1000", "GOTO 1", ""}));
  EXPECT_FALSE(w->ScriptChanged);

  // The navigator lists it; a double-click there asks about unsaved changes first.
  w->nav()->Refill();
  ASSERT_EQ(w->nav()->File1->topLevelItemCount(), 1);
  w->InsertStep("SPEED 2");
  messages.answers = {MessageService::Answer::Cancel};
  emit w->nav()->File1->itemDoubleClicked(w->nav()->File1->topLevelItem(0), 0);
  EXPECT_EQ(Rows().size(), 4u);
  EXPECT_EQ(messages.shown.back().text, "Do you save this program ?");
  messages.answers = {MessageService::Answer::No};
  emit w->nav()->File1->itemDoubleClicked(w->nav()->File1->topLevelItem(0), 0);
  EXPECT_EQ(Rows().size(), 3u);
  EXPECT_FALSE(w->ScriptChanged);
}

TEST_F(DravanelleTest, AFailedSaveIsReportedAndKeepsTheChangedMark) {
  Launch();
  w->InsertStep("DELAY 1000");
  messages.files = {QString::fromStdString(dir + "/missing/walk.dvf")};
  Item("saveas")->trigger();
  EXPECT_TRUE(w->ScriptChanged);
  ASSERT_FALSE(messages.shown.empty());
  EXPECT_TRUE(messages.shown.back().text.contains("cannot be written")) << messages.shown.back().text.toStdString();
  EXPECT_EQ(w->ScriptName, "untitled.dvf");

  // A folder named like the script is not offered for overwriting.
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir + "/walk.dvf")));
  messages.shown.clear();
  messages.files = {QString::fromStdString(dir + "/walk")};
  Item("saveas")->trigger();
  ASSERT_EQ(messages.shown.size(), 2u);
  EXPECT_EQ(messages.shown[0].kind, ScriptedMessages::Shown::Kind::Save);
  EXPECT_TRUE(messages.shown[1].text.contains("cannot be written")) << messages.shown[1].text.toStdString();
  EXPECT_TRUE(w->ScriptChanged);
}

// Save As onto an existing file asks the program's overwrite question only, not the file
// dialog's own as well: No brings the dialog back, Yes replaces the file.
TEST_F(DravanelleTest, SaveAsOntoAnExistingFileAsksOnlyItsOwnQuestion) {
  Launch();
  SetMessageService(nullptr);  // the real dialogs and boxes, answered by typing and clicks
  const std::string path = dir + "/walk.dvf";
  ASSERT_TRUE(WriteFileAtomic(path, kHeader + "GOTO 1\r\r"));
  w->InsertStep("DELAY 1000");
  test::DialogAnswerer user;
  user.names = {QString::fromStdString(path), QString::fromStdString(path)};
  user.buttons = {QMessageBox::No, QMessageBox::Yes};
  Item("saveas")->trigger();
  const QString question = QStringLiteral("[walk.dvf] is exist already. Do you overwrite ?");
  EXPECT_EQ(user.boxTexts.join(" | ").toStdString(), (question + " | " + question).toStdString());
  EXPECT_EQ(user.fileDialogTitles, QStringList({QStringLiteral("Save As..."), QStringLiteral("Save As...")}));
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(path, bytes));
  EXPECT_EQ(bytes, kHeader + "DELAY 1000\r\r");
  EXPECT_EQ(w->ScriptName, "walk.dvf");
  EXPECT_FALSE(w->ScriptChanged);
}

// A script file holds CP949 text. A save whose steps hold characters CP949 cannot hold asks
// first: No writes nothing and keeps the script changed; Yes writes "?" for them, and the step
// list then shows the steps as saved, so the next save asks nothing.
TEST_F(DravanelleTest, ASaveThatCannotKeepEveryCharacterAsksFirst) {
  const std::string comment = "' caf\xC3\xA9 \xE2\x9C\x93 \xF0\x9F\x98\x80 \xC3\xBF";  // ' café ✓ 😀 ÿ
  const std::string original = kHeader + comment + "\rDELAY 100\r\r";  // UTF-8, as another editor left it
  const struct {
    const char* name;
    const char* command;
    QMessageBox::StandardButton answer;
    bool toNewName;
  } cases[] = {{"Ctrl+S, No", "save", QMessageBox::No, false},
               {"Ctrl+S, Yes", "save", QMessageBox::Yes, false},
               {"Save As, No", "saveas", QMessageBox::No, true},
               {"Save As, Yes", "saveas", QMessageBox::Yes, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Launch();
    SetMessageService(nullptr);  // the real dialogs and boxes, answered by typing and clicks
    const std::string path = dir + "/cafe.dvf", other = dir + "/other.dvf";
    ASSERT_TRUE(WriteFileAtomic(path, original));
    {
      test::DialogAnswerer user;
      user.names = {QString::fromStdString(path)};
      Item("open")->trigger();
    }
    ASSERT_EQ(Rows(), (std::vector<std::string>{comment, "DELAY 100", ""}));
    ClickRow(3);
    Click(w->script()->cmdDelay);
    const std::string delay = Rows()[2];
    ASSERT_TRUE(w->ScriptChanged);
    test::DialogAnswerer user;
    user.buttons = {c.answer};
    if (c.toNewName) {
      user.names = {QString::fromStdString(other)};
      Item(c.command)->trigger();
    } else {
      w->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
      QTest::keyClick(w.get(), Qt::Key_S, Qt::ControlModifier);
    }
    const std::string savedTo = c.toNewName ? other : path;
    ASSERT_EQ(user.boxTexts.size(), 1);
    EXPECT_EQ(user.boxTexts[0].toStdString(),
              savedTo + " cannot be saved exactly as it is shown.\nA script file holds CP949 text: the characters "
                        "CP949 cannot hold will be saved as \"?\".\nSave it anyway?");
    std::string bytes, otherBytes;
    ASSERT_TRUE(ReadFileBytes(path, bytes));
    const bool otherWritten = ReadFileBytes(other, otherBytes);
    if (c.answer == QMessageBox::No) {
      EXPECT_EQ(bytes, original);
      EXPECT_FALSE(otherWritten);
      EXPECT_TRUE(w->ScriptChanged);
      EXPECT_EQ(Rows(), (std::vector<std::string>{comment, "DELAY 100", delay, ""}));
      EXPECT_EQ(w->ScriptName, "cafe.dvf");
    } else {
      EXPECT_EQ(c.toNewName ? otherBytes : bytes, kHeader + "' caf? ? ? ?\rDELAY 100\r" + delay + "\r\r");
      if (c.toNewName) {
        EXPECT_EQ(bytes, original);
      }
      EXPECT_FALSE(w->ScriptChanged);
      // The step list shows what was saved, and shows it on the screen.
      EXPECT_EQ(Rows(), (std::vector<std::string>{"' caf? ? ? ?", "DELAY 100", delay, ""}));
      const QModelIndex cell = w->script()->model()->index(0, 1);
      EXPECT_EQ(cell.data().toString(), QStringLiteral("' caf? ? ? ?"));
      // Saved again after a change: nothing more to ask.
      Click(w->script()->cmdDelay);
      test::DialogAnswerer again;
      Item("save")->trigger();
      EXPECT_TRUE(again.boxTexts.isEmpty()) << again.boxTexts.join(" | ").toStdString();
      EXPECT_FALSE(w->ScriptChanged);
    }
    w->ScriptChanged = false;
    w->close();
    w.reset();
  }
}

// The question before a save that writes "?" speaks the user's language, every line of it,
// under the program's own "Save" title.
TEST_F(DravanelleTest, TheSaveAnywayQuestionIsInTheUsersLanguage) {
  const struct {
    UiLanguage language;
    const char* text;  // after the path
    const char* title;
  } languages[] = {
      {UiLanguage::Korean,
       " 은(는) 보이는 그대로 저장할 수 없습니다.\n스크립트 파일에는 CP949 텍스트가 저장되므로 CP949로 나타낼 수 없는 "
       "문자는 \"?\"로 저장됩니다.\n그래도 저장하시겠습니까?",
       "저장"},
      {UiLanguage::Japanese,
       " は表示されているとおりには保存できません。\nスクリプトファイルは CP949 のテキストを保持するため、CP949 "
       "で表せない文字は \"?\" として保存されます。\nそれでも保存しますか？",
       "保存"},
      {UiLanguage::Chinese,
       " 无法按显示的原样保存。\n脚本文件保存 CP949 文本，CP949 无法表示的字符将保存为 \"?\"。\n仍要保存吗？", "保存"},
  };
  for (const auto& l : languages) {
    SCOPED_TRACE(int(l.language));
    SetUiLanguageOverride(l.language);
    Launch();
    const std::string path = dir + "/cafe.dvf";
    const std::string original = kHeader + "' caf\xC3\xA9\rDELAY 100\r\r";
    ASSERT_TRUE(WriteFileAtomic(path, original));
    messages.files = {QString::fromStdString(path)};
    Item("open")->trigger();
    ClickRow(2);
    Click(w->script()->cmdDelay);
    messages.shown.clear();
    messages.answers = {MessageService::Answer::No};
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QTest::keyClick(w.get(), Qt::Key_S, Qt::ControlModifier);
    const QStringList said = messages.messageTexts();
    ASSERT_EQ(said.size(), 1);
    EXPECT_EQ(said[0].toStdString(), path + l.text);
    EXPECT_EQ(messages.shown.back().title.toStdString(), l.title);
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(path, bytes));
    EXPECT_EQ(bytes, original);
    EXPECT_TRUE(w->ScriptChanged);
    w->ScriptChanged = false;
    w->close();
    w.reset();
    sim->Stop();
  }
}

TEST_F(DravanelleTest, AnUnreadableFileNeverReplacesTheDocument) {
  Launch();
  w->InsertStep("DELAY 1000");
  w->ScriptChanged = false;
  EXPECT_FALSE(w->OpenScriptFile(QString::fromStdString(dir)));  // a folder cannot be read
  EXPECT_EQ(Rows(), (std::vector<std::string>{"DELAY 1000", ""}));
  EXPECT_EQ(w->ScriptName, "untitled.dvf");
  EXPECT_TRUE(messages.shown.back().text.contains("cannot be read"));
}

TEST_F(DravanelleTest, OpeningAFolderOrAFifoByNameSaysItCannotBeRead) {
  Launch();
  w->InsertStep("DELAY 1000");
  w->ScriptChanged = false;
  const std::string folder = dir + "/folder.dvf";
  const std::string fifo = dir + "/fifo.dvf";
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {folder, fifo}) {
    messages.shown.clear();
    messages.files = {QString::fromStdString(path)};
    Item("open")->trigger();
    ASSERT_FALSE(messages.shown.empty()) << path;
    EXPECT_TRUE(messages.shown.back().text.contains("cannot be read")) << messages.shown.back().text.toStdString();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"DELAY 1000", ""}));
    EXPECT_EQ(w->ScriptName, "untitled.dvf");
  }
}

TEST_F(DravanelleTest, AFileWithMoreStepsThanAScriptHoldsIsNotCut) {
  Launch();
  w->InsertStep("DELAY 1000");
  w->ScriptChanged = false;
  std::string body;
  for (int i = 0; i < kMaxRows; ++i) body += "S\r";
  const std::string path = dir + "/long.dvf";
  ASSERT_TRUE(WriteFileAtomic(path, kHeader + body + "\r"));
  EXPECT_FALSE(w->OpenScriptFile(QString::fromStdString(path)));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"DELAY 1000", ""}));
  EXPECT_EQ(w->ScriptName, "untitled.dvf");
  ASSERT_FALSE(messages.shown.empty());
  EXPECT_TRUE(messages.shown.back().text.contains("at most 32766")) << messages.shown.back().text.toStdString();
  // One step less fits whole.
  body.resize(body.size() - 2);
  ASSERT_TRUE(WriteFileAtomic(path, kHeader + body + "\r"));
  EXPECT_TRUE(w->OpenScriptFile(QString::fromStdString(path)));
  EXPECT_EQ(w->script()->grid().Rows() - 1, kMaxRows);
}

TEST_F(DravanelleTest, ExitAsksAboutUnsavedStepsAndSavesTheSettings) {
  Launch();
  w->InsertStep("DELAY 1000");
  messages.answers = {MessageService::Answer::Cancel};
  Item("exit")->trigger();
  EXPECT_TRUE(w->isVisible());
  messages.answers = {MessageService::Answer::No};
  w->comm().SetTimeOutInterval(2500);
  Item("exit")->trigger();
  EXPECT_FALSE(w->isVisible());
  std::string ini;
  ASSERT_TRUE(ReadFileBytes(iniPath, ini));
  EXPECT_NE(ini.find("COMMtimeout= 2500"), std::string::npos) << ini;
  EXPECT_NE(ini.find("Type= 4"), std::string::npos);
  EXPECT_NE(ini.find("JobDIR=" + dir), std::string::npos);
  w.reset();
}

// While the closing's question, the save dialog its Yes opens for the untitled script, or the
// box of settings that cannot be written waits, further close requests (the window manager's,
// File > Exit, a termination signal) belong to that closing: the window stays, and only the
// answer ends it, with the settings written and the port closed. Cancel keeps it running,
// and a later close asks again.
TEST_F(DravanelleTest, CloseRequestsWhileTheClosingAsksWaitForTheAnswer) {
  using Answer = MessageService::Answer;
  const struct {
    const char* name;
    bool byWindowManager;  // the first close: the window manager's, else File > Exit
    Answer answer;
    bool settingsFail;  // dv.ini cannot be written: a box of the closing reports it
  } cases[] = {{"File > Exit, Yes", false, Answer::Yes, false},
               {"window manager, No", true, Answer::No, false},
               {"File > Exit, Cancel", false, Answer::Cancel, false},
               {"window manager, No, settings not written", true, Answer::No, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Launch();
    w->InsertStep("DELAY 1000");
    w->comm().SetTimeOutInterval(2500);
    const std::string saved = dir + "/walk.dvf";
    if (c.settingsFail) {
      ASSERT_TRUE(QFile::remove(QString::fromStdString(iniPath)));
      ASSERT_TRUE(QDir().mkpath(QString::fromStdString(iniPath)));  // a folder stands in the way
    }
    QSignalSpy unloaded(w.get(), &frmMain::unloaded);
    int requests = 0;
    bool stood = true;
    messages.shown.clear();
    messages.answers = {c.answer};
    messages.files = {QString::fromStdString(saved)};
    messages.whileShown = [&] {
      Item("exit")->trigger();
      stood = test::CloseRequestsAgain(w.get()) && stood;
      ++requests;
    };
    if (c.byWindowManager) test::WindowManagerCloses(w.get());
    else Item("exit")->trigger();
    QApplication::processEvents();
    messages.whileShown = nullptr;

    const bool ends = c.answer != Answer::Cancel;
    QStringList shown;
    for (const auto& box : messages.shown) shown << box.title;
    QStringList expected = {"Save"};
    if (c.answer == Answer::Yes) expected << "Save As...";
    if (c.settingsFail) expected << "Error : 75";
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(requests, expected.size());
    EXPECT_TRUE(stood);
    EXPECT_EQ(unloaded.count(), ends ? 1 : 0);
    EXPECT_EQ(w->isVisible(), !ends);
    std::string script;
    EXPECT_EQ(ReadFileBytes(saved, script), c.answer == Answer::Yes);
    if (c.answer == Answer::Yes) {
      EXPECT_NE(script.find("DELAY 1000"), std::string::npos);
    }
    std::string ini;
    if (!c.settingsFail) {
      ASSERT_TRUE(ReadFileBytes(iniPath, ini));
      EXPECT_EQ(ini.find("COMMtimeout= 2500") != std::string::npos, ends) << ini;
    }
    EXPECT_EQ(w->comm().PortOpen(), !ends);
    if (!ends) {
      // A later close asks again.
      messages.shown.clear();
      messages.answers = {Answer::No};
      Item("exit")->trigger();
      EXPECT_EQ(messages.shown.size(), 1u);
      EXPECT_EQ(unloaded.count(), 1);
      ASSERT_TRUE(ReadFileBytes(iniPath, ini));
      EXPECT_NE(ini.find("COMMtimeout= 2500"), std::string::npos) << ini;
    }
    w.reset();
    sim->Stop();
  }
}

// The normal window remembered on a 1600x1000 screen: restored from maximised on this smaller
// one it stands wholly on the screen, and that place is the one saved.
TEST_F(DravanelleTest, ANormalPlaceFromALargerScreenIsFittedOntoThisOne) {
  Launch("[Window]\nleft=6000\ntop=4500\nwidth=22500\nheight=14250\n");
  EXPECT_TRUE(w->isMaximized());
  w->showNormal();
  QApplication::processEvents();
  const QRect area = w->screen()->availableGeometry();
  ASSERT_FALSE(area.contains(QRect(400, 300, 1500, 950)));  // the place is off this screen
  const QRect frame = w->frameGeometry();
  EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
  EXPECT_TRUE(area.contains(QRect(w->statusBar()->mapToGlobal(QPoint(0, 0)), w->statusBar()->size())));
  Item("exit")->trigger();
  EXPECT_EQ(std::stoi(ReadIni("Window", "left", "?", iniPath)), frame.x() * 15);
  EXPECT_EQ(std::stoi(ReadIni("Window", "top", "?", iniPath)), frame.y() * 15);
  w.reset();
}

TEST_F(DravanelleTest, SettingsThatCannotBeWrittenAtExitAreReported) {
  Launch();
  ASSERT_TRUE(QFile::remove(QString::fromStdString(iniPath)));
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(iniPath)));  // a folder stands in the way
  messages.shown.clear();
  Item("exit")->trigger();
  EXPECT_FALSE(w->isVisible());
  ASSERT_EQ(messages.shown.size(), 1u);
  // The file and the system's reason, as a failed script save says them.
  EXPECT_TRUE(messages.shown[0].text.endsWith(QString::fromStdString(iniPath + " cannot be written. (Is a directory)")))
      << messages.shown[0].text.toStdString();
  w.reset();
}

TEST_F(DravanelleTest, EditCommands) {
  Launch();
  for (const char* t : {"A", "B", "C"}) w->InsertStep(t);
  ClickRow(2);
  Item("deleteline")->trigger();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"A", "C", ""}));
  Item("insertline")->trigger();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"A", "", "C", ""}));
  messages.inputs = {QStringLiteral("  walk fast ")};
  Item("commentline")->trigger();
  EXPECT_EQ(Rows()[1], "'walk fast");
  messages.inputs = {QStringLiteral("   ")};
  Item("commentline")->trigger();
  EXPECT_EQ(Rows().size(), 5u);
  // A double-click on a comment edits it; Cancel keeps it.
  ClickRow(2, true);
  EXPECT_EQ(w->script()->txtGotoLine->text(), "2");
  EXPECT_EQ(Rows()[1], "'walk fast");
  messages.inputs = {QStringLiteral(" run ")};
  ClickRow(2, true);
  EXPECT_EQ(Rows()[1], "'run");
}

TEST_F(DravanelleTest, DoubleClickOnAJumpMovesTheHighlightAndOnAPoseSendsIt) {
  Launch();
  Pose p;
  p.fill(100);
  p[1] = 150;
  w->InsertStep(BuildMove24Step(p));
  w->InsertStep("GOTO 1");
  ClickRow(2, true);
  EXPECT_EQ(w->script()->grid().CurrentStep(), 1);
  EXPECT_EQ(w->script()->txtGotoLine->text(), "2");
  sim->WaitIdle();
  sim->ClearTranscript();
  ClickRow(1, true);
  EXPECT_EQ(w->motors()->ServoSlide[1]->MotorVal, 150);
  EXPECT_TRUE(sim->WaitIdle());
  EXPECT_EQ(sim->PoseCount(), 1);
  EXPECT_FALSE(w->comm().PortOpen());
}

TEST_F(DravanelleTest, RunPlaysTheStepsAndReopensTheClosedPort) {
  Launch();
  w->InsertStep("PTP ALLON");
  w->InsertStep("SPEED 3");
  w->io().CloseComm();
  sim->WaitIdle();
  sim->ClearTranscript();
  Click(w->script()->cmdRun);
  EXPECT_EQ(Transcript(), Join({E({0xFA}), E({0xB1, 0x01}), E({0xB2, 0x03})}).toStdString());
  EXPECT_TRUE(w->script()->cmdRun->isEnabled());
  EXPECT_TRUE(w->menu("file")->menuAction()->isEnabled());
  EXPECT_EQ(w->script()->grid().CurrentStep(), 2);
}

TEST_F(DravanelleTest, ARunErrorHaltsUntilStopAndKeepsTheSteps) {
  Launch();
  w->InsertStep("SPEED 3");
  w->comm().SetTimeOutInterval(100);
  sim->WaitIdle();
  sim->SetFault(vc::Fault::Silence, sim->Transcript().size() / 2 + 2);
  Click(w->script()->cmdRun);
  ASSERT_FALSE(messages.shown.empty());
  EXPECT_EQ(messages.shown.back().text, "Communication Error !");
  EXPECT_FALSE(w->script()->cmdRun->isEnabled());
  EXPECT_FALSE(w->menu("file")->menuAction()->isEnabled());
  EXPECT_FALSE(Item("save")->isEnabled());
  Click(w->script()->cmdStop);
  EXPECT_TRUE(w->script()->cmdRun->isEnabled());
  EXPECT_EQ(Rows(), (std::vector<std::string>{"SPEED 3", ""}));
}

// Closing with unsaved steps while a live run or a download waits for a controller that has
// stopped answering: once the save question is answered, the exchange is given up without a
// box, the port is closed, the settings are written and the window unloads at once.
TEST_F(DravanelleTest, ACloseDuringALiveRunOrADownloadGivesItUp) {
  constexpr int kLongMs = 8000;
  for (const bool download : {false, true}) {
    SCOPED_TRACE(download ? "download" : "live run");
    Launch();
    w->InsertStep("SPEED 3");
    w->comm().SetTimeOutInterval(kLongMs);
    sim->WaitIdle();
    // The first byte of the run or the download after the ones of the start-up.
    sim->SetFault(vc::Fault::Silence, int(sim->Transcript().size() / 2));
    QSignalSpy unloaded(w.get(), &frmMain::unloaded);
    messages.shown.clear();
    messages.answers = {MessageService::Answer::No};
    QTimer ok;  // OK in the download dialog as soon as it shows
    QObject::connect(&ok, &QTimer::timeout, [&] {
      auto* d = qobject_cast<ScriptDownloadDialog*>(QApplication::activeModalWidget());
      if (!d || d->running()) return;
      ok.stop();
      d->cmdOK_Click();
    });
    ok.start(5);
    bool closed = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (!closed && w->io().InsideWait()) {
        closed = true;
        w->close();
      }
    });
    watch.start(2);
    if (download)
      Item("mnuDown")->trigger();
    else
      Click(w->script()->cmdRun);
    EXPECT_TRUE(closed);
    ASSERT_EQ(messages.shown.size(), 1u) << messages.messageTexts().join("|").toStdString();
    EXPECT_EQ(messages.shown[0].buttons, MessageService::Buttons::YesNoCancel);
    EXPECT_EQ(unloaded.count(), 1);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(w->runner().Playing());
    EXPECT_FALSE(w->ProgramDownloaded);
    EXPECT_FALSE(w->comm().PortOpen());
    std::string ini;
    ASSERT_TRUE(ReadFileBytes(iniPath, ini));
    EXPECT_NE(ini.find("COMMtimeout= 8000"), std::string::npos) << ini;
    TearDown();
  }
}

TEST_F(DravanelleTest, MotorWindowRewritesAPoseStepAndMovesTheServo) {
  Launch();
  Pose p;
  p.fill(100);
  w->InsertStep(BuildMove24Step(p));
  ClickRow(1);
  sim->WaitIdle();
  sim->ClearTranscript();
  controls::ServoSlide* s = w->motors()->ServoSlide[2];
  s->MotorVal = 120;
  quint8 v = 120;
  emit s->ServoChange(v);
  EXPECT_EQ(Rows()[0].substr(7, 15), "100, 100, 120, ");
  EXPECT_EQ(Transcript(), E({0xE6, 0x02, 0x78}).toStdString());
  EXPECT_FALSE(w->comm().PortOpen());
  // Any other current step stays.
  w->InsertStep("DELAY 500");
  ClickRow(1);
  emit s->ServoChange(v);
  EXPECT_EQ(Rows()[0], "DELAY 500");
}

TEST_F(DravanelleTest, DownloadCompilesTheScriptAndSendsIt) {
  Launch();
  Pose p;
  p.fill(100);
  w->InsertStep(BuildMove24Step(p));
  w->InsertStep("DELAY 500");
  w->InsertStep("GOTO 1");
  // OK in the download dialog as soon as it shows.
  QTimer ok;
  QString shownName;
  QObject::connect(&ok, &QTimer::timeout, [&] {
    auto* d = qobject_cast<ScriptDownloadDialog*>(QApplication::activeModalWidget());
    if (!d || d->running()) return;
    ok.stop();
    shownName = d->lblProgram()->text();
    d->cmdOK_Click();
  });
  ok.start(10);
  Item("mnuDown")->trigger();
  EXPECT_EQ(shownName, "untitled.dvf");
  EXPECT_TRUE(w->ProgramCompiled);
  EXPECT_TRUE(w->ProgramDownloaded) << messages.messageTexts().join("|").toStdString();
  const std::vector<uint8_t>& code = w->basic().ObjCode;
  const QByteArray image(reinterpret_cast<const char*>(code.data()) + 1, w->basic().TotalBytes);
  for (int i = 0; i < 100 && sim->Program(0, int(image.size())) != image; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(sim->Program(0, int(image.size())), image);
  EXPECT_FALSE(w->comm().PortOpen());
}

TEST_F(DravanelleTest, ABadJumpIsShownAndNothingIsCompiled) {
  Launch();
  w->InsertStep("DELAY 500");
  w->InsertStep("GOTO 7");
  Item("mnuDown")->trigger();
  EXPECT_EQ(messages.shown.back().text, "GOTO line error !");
  EXPECT_EQ(w->script()->grid().CurrentStep(), 2);
  EXPECT_FALSE(w->ProgramCompiled);
}

TEST_F(DravanelleTest, ClearMemoryCancelledSendsNothing) {
  Launch();
  sim->WaitIdle();
  sim->ClearTranscript();
  messages.answers = {MessageService::Answer::Cancel};
  Item("mnuMemClear")->trigger();
  EXPECT_EQ(messages.shown.back().title, "Clear Memory");
  EXPECT_EQ(Transcript(), "");
}

TEST_F(DravanelleTest, DirectControlSliderRewritesASixServoPoseAndSendsItsPacket) {
  Launch("[Controller]\nType=9\n");
  w->comm().SetDelayMap({});  // real waits: the close follows the packet at once
  Pose p;
  p.fill(100);
  w->InsertStep(BuildMove6Step(p));
  ClickRow(1);
  controls::ServoSlide* s = w->motors()->ServoSlide[2];
  s->MotorVal = 120;
  quint8 v = 120;
  emit s->ServoChange(v);
  EXPECT_EQ(Rows()[0], "MOVE6 100, 100, 120, 100, 100, 100");
  EXPECT_TRUE(w->ScriptChanged);
  EXPECT_FALSE(w->comm().PortOpen());
  ASSERT_TRUE(sim->WaitIdle());
  const auto packets = sim->DirectPackets();
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_EQ(packets[0].bytes, QByteArray::fromHex("800206a4d40000"));
  EXPECT_EQ(packets[0].baud, 19200);
  EXPECT_EQ(packets[0].stopBits, 2);
  // The run sends the pose as six packets.
  Click(w->script()->cmdRun);
  ASSERT_TRUE(sim->WaitIdle());
  EXPECT_EQ(sim->DirectPackets().size(), 7u);
}

TEST_F(DravanelleTest, ControllerCommandsSendTheirBytes) {
  Launch();
  sim->WaitIdle();
  sim->ClearTranscript();
  Item("mnuConRun")->trigger();
  Item("mnuConStop")->trigger();
  Item("mnuConReset")->trigger();
  EXPECT_EQ(Transcript(), Join({E({0xFB}), E({0xFA}), E({0xFC})}).toStdString());
  EXPECT_TRUE(w->comm().PortOpen());
}

TEST_F(DravanelleTest, ClearMemoryDownloadsTheEndlessLoopAndSaysSo) {
  Launch();
  messages.answers = {MessageService::Answer::Ok};
  Item("mnuMemClear")->trigger();
  EXPECT_EQ(messages.messageTexts().last(), "Clear memory is OK !");
  EXPECT_GT(sim->ProgramLength(), 16);
  EXPECT_FALSE(w->ProgramCompiled);
  EXPECT_FALSE(w->comm().PortOpen());
}

TEST_F(DravanelleTest, ViewCommandsFollowThePanes) {
  Launch();
  Item("quicknav")->trigger();
  EXPECT_TRUE(w->navDock()->isHidden());
  EXPECT_FALSE(Item("quicknav")->isChecked());
  Item("quicknav")->trigger();
  EXPECT_FALSE(w->navDock()->isHidden());
  w->motorDock()->close();  // the pane's own close button
  EXPECT_FALSE(Item("motorwindow")->isChecked());
  Item("mnuAllFileList")->trigger();
  EXPECT_TRUE(w->nav()->allFiles);
}

}  // namespace

// A click on a long step keeps the step numbers and the start of the steps in view.
TEST_F(DravanelleTest, ClickingALongStepDoesNotScrollTheGridSideways) {
  Launch();
  w->resize(700, 500);
  Click(w->script()->cmdInsert);
  Click(w->script()->cmdInsert);
  QTableView* v = w->script()->ScriptGridView;
  ASSERT_GT(v->horizontalScrollBar()->maximum(), 0);
  const QRect cell = v->visualRect(w->script()->model()->index(0, 1));
  QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 20, cell.center().y()));
  EXPECT_EQ(w->script()->grid().CurrentStep(), 1);
  EXPECT_EQ(v->horizontalScrollBar()->value(), 0);
  // On a desktop the clicked cell becomes the view's current one, which scrolls it into view.
  v->setCurrentIndex(w->script()->model()->index(1, 1));
  EXPECT_EQ(v->horizontalScrollBar()->value(), 0);
}

// Tab leaves the step list for the next control of the window, Shift+Tab for the one before,
// from any of its cells; the arrow keys move between the cells.
TEST_F(DravanelleTest, TabLeavesTheStepListAndTheArrowsMoveInIt) {
  Launch();
  Click(w->script()->cmdDelay);  // a step and the empty row below it
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  QTableView* grid = w->script()->ScriptGridView;
  ClickRow(1);
  ASSERT_EQ(QApplication::focusWidget(), grid);
  QWidget* navigator = w->nav()->findChild<QTabBar*>();
  ASSERT_TRUE(navigator);
  test::ExpectGridKeys(grid, 0, 0, navigator, w->script()->cmdCopy, "ScriptGrid");
  // From the last cell too.
  grid->setFocus();
  grid->setCurrentIndex(w->script()->model()->index(1, 1));
  EXPECT_EQ(test::PressTab(), navigator);
}

// Tab goes once through every control of the main window, pane by pane in the order they
// stand: the navigator at the left, the step list's commands from the top, the step list (the
// motor window's sliders take no keys), and round again; Shift+Tab goes the same way back.
TEST_F(DravanelleTest, TabGoesOnceThroughEveryControlInTheOrderTheyStand) {
  Launch();
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  QTableView* grid = w->script()->ScriptGridView;
  grid->setFocus(Qt::MouseFocusReason);
  const QStringList round = test::TabRound(grid);
  const QStringList expected = {"qt_tabwidget_tabbar", "Drive1", "Dir1", "File1", "cmdRun", "cmdStop",
                                "cmdDelay", "cboDelaySec", "cmdGoto", "txtGotoLine", "cmdPTP_on", "cmdPTP_off",
                                "cmdSpeed", "cboSpeed", "cmdInsert", "cmdCopy", "ScriptGrid"};
  EXPECT_EQ(round, expected);
  EXPECT_THAT(test::NotInTabRound(w.get(), round), testing::IsEmpty());
  QStringList back = test::TabRound(grid, true);
  std::reverse(back.begin(), back.end() - 1);
  EXPECT_EQ(back, round);
}

// Step numbers of five digits are shown whole in the "No" column.
TEST_F(DravanelleTest, TheNumberColumnHoldsFiveDigits) {
  Launch();
  QTableView* v = w->script()->ScriptGridView;
  const int text = QFontMetrics(v->font()).horizontalAdvance(QStringLiteral("32767"));
  const int margins = 2 * (v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1);
  EXPECT_GE(v->columnWidth(0), text + margins + 1);
}

// The drive box follows the listed folder, and Enter on a folder lists it as a click does.
TEST(DravanelleNavigator, DriveBoxFollowsTheFolderAndEnterListsAFolder) {
  EnglishTexts english;
  const std::string home = test::MakeTempDir("dravnav");
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(home + "/sub")));
  ASSERT_TRUE(WriteFileAtomic(home + "/sub/walk.dvf", kHeader + "\r"));
  frmNav nav;
  nav.Drive1->addItem(QString::fromStdString(home));  // a volume mounted there
  nav.resize(300, 500);
  nav.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&nav));
  nav.SetPath(QString::fromStdString(home + "/sub"));
  EXPECT_EQ(nav.Drive1->currentText().toStdString(), home);
  nav.SetPath(QStringLiteral("/"));
  EXPECT_EQ(nav.Drive1->currentText(), QStringLiteral("/"));
  QFileSystemModel* dirs = qobject_cast<QFileSystemModel*>(nav.Dir1->model());
  ASSERT_TRUE(dirs);
  const QModelIndex sub = dirs->index(QString::fromStdString(home + "/sub"));
  ASSERT_TRUE(sub.isValid());
  nav.Dir1->setFocus();
  nav.Dir1->setCurrentIndex(sub);
  QTest::keyClick(nav.Dir1, Qt::Key_Return);
  EXPECT_EQ(nav.Path().toStdString(), home + "/sub");
  ASSERT_EQ(nav.File1->topLevelItemCount(), 1);
  EXPECT_EQ(nav.File1->topLevelItem(0)->text(0), QStringLiteral("walk.dvf"));
}

// Controller Information from a controller that does not answer, or from a device that is
// gone: the link's error box comes first, while the information window is not yet shown;
// then the window with its ten value boxes empty, which stays until its OK.
TEST_F(DravanelleTest, ControllerInformationThatFailsShowsTheBoxThenTheEmptyWindowUntilOk) {
  struct Row {
    const char* what;
    bool gone;  // the device is gone (else the controller is silent)
    const char* code;
  } rows[] = {{"no answer", false, "Error Code : -4\r\n"}, {"device gone", true, "Error Code : -1\r\n"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Launch();
    w->comm().SetTimeOutInterval(100);
    ASSERT_TRUE(sim->WaitIdle());
    if (row.gone) {
      w->io().CloseComm();
      qputenv("VELBRIC_SERIAL_DEVICE", QByteArray("/nonexistent/tty"));
    } else {
      int received = 0;
      for (const auto& e : sim->Transcript()) received += e.dir == '>' && !e.garbled;
      sim->SetFault(vc::Fault::Silence, received);  // the information command goes unanswered
    }
    const auto shownInfo = [] {
      for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* info = qobject_cast<linkui::frmInfo*>(t); info && info->isVisible()) return info;
      return static_cast<linkui::frmInfo*>(nullptr);
    };
    std::vector<bool> windowUnderBox;
    messages.whileShown = [&] { windowUnderBox.push_back(shownInfo() != nullptr); };
    size_t boxesBeforeWindow = 0;
    QStringList values;
    bool seen = false, closedByOk = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      linkui::frmInfo* info = shownInfo();
      if (!info) return;
      if (!seen) {  // the window stays: OK is pressed on a later look
        seen = true;
        boxesBeforeWindow = messages.shown.size();
        for (int i = 0; i < 10; ++i) values << info->lbl(i)->text();
        return;
      }
      poll.stop();
      Click(info->cmdOK());
      closedByOk = !info->isVisible() && info->result() == QDialog::Accepted;
    });
    poll.start(10);
    Item("mnuConInfo")->trigger();
    messages.whileShown = {};
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.startsWith(QLatin1String(row.code))) << messages.shown[0].text.toStdString();
    EXPECT_EQ(windowUnderBox, std::vector<bool>{false});
    EXPECT_TRUE(seen);
    EXPECT_EQ(boxesBeforeWindow, 1u);
    EXPECT_EQ(values, QStringList(10, QString()));
    EXPECT_TRUE(closedByOk);
    TearDown();
    messages.shown.clear();
  }
}

// Watches the navigator's folder box while its folders are read in the background.
class FolderBox {
 public:
  explicit FolderBox(frmNav& nav) : nav_(nav), dirs_(qobject_cast<QFileSystemModel*>(nav.Dir1->model())) {
    QObject::connect(dirs_, &QFileSystemModel::directoryLoaded,
                     [this](const QString& d) { loaded_.insert(QDir::cleanPath(d)); });
  }
  // The folder and every folder above it are read and sorted: nothing more moves its row.
  bool Settled(const std::string& folder) const {
    QCollator order;  // the folder box's own order
    order.setNumericMode(true);
    order.setCaseSensitivity(Qt::CaseInsensitive);
    for (QModelIndex p = dirs_->index(QString::fromStdString(folder)); p.isValid(); p = p.parent()) {
      if (!loaded_.contains(QDir::cleanPath(dirs_->filePath(p)))) return false;
      for (int r = 1; r < dirs_->rowCount(p); ++r)
        if (order.compare(dirs_->fileName(dirs_->index(r - 1, 0, p)), dirs_->fileName(dirs_->index(r, 0, p))) > 0)
          return false;
    }
    return true;
  }
  // Empty when the folder box shows the folder as the listed one: current and selected,
  // every folder above it opened, its row and its whole name in view; else what is amiss.
  std::string Shown(const std::string& folder) const {
    const QTreeView* v = nav_.Dir1;
    const QModelIndex i = dirs_->index(QString::fromStdString(folder));
    if (!i.isValid()) return "no row";
    if (v->currentIndex() != i) return "current: " + dirs_->filePath(v->currentIndex()).toStdString();
    if (!v->selectionModel()->isSelected(i)) return "not selected";
    for (QModelIndex p = i.parent(); p.isValid(); p = p.parent())
      if (!v->isExpanded(p)) return "closed: " + dirs_->filePath(p).toStdString();
    const QRect row = v->visualRect(i);
    if (row.top() < 0 || row.bottom() >= v->viewport()->height()) return "out of view";
    if (row.left() < 0 || row.left() + v->sizeHintForIndex(i).width() > v->viewport()->width())
      return "name not whole in view";
    return {};
  }
  // Waits until nothing moves the folder's row any more, then tells what it shows.
  std::string SettledShown(const std::string& folder) const {
    std::string shown = "never settled";
    (void)QTest::qWaitFor([&] { return Settled(folder) && (shown = Shown(folder)).empty(); }, 10000);
    return shown;
  }
  QModelIndex Row(const std::string& folder) const { return dirs_->index(QString::fromStdString(folder)); }

 private:
  frmNav& nav_;
  QFileSystemModel* dirs_;
  QSet<QString> loaded_;
};

// The folder box shows the listed folder, however deep, at start, after a save into another
// folder, after a choice in the drive box and after a double-click in the folder box itself.
TEST_F(DravanelleTest, TheFolderBoxShowsTheListedFolder) {
  jobSub = "/home/user/robot/scripts/humanoid/2024/motions/walking/forward_and_backward";
  std::unique_ptr<FolderBox> box;
  Launch({}, {}, [&](frmMain& m) { box = std::make_unique<FolderBox>(*m.nav()); });
  frmNav* nav = w->nav();
  EXPECT_EQ(box->SettledShown(dir + jobSub), "");

  const std::string other = dir + "/other/motions/kick";
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(other)));
  w->InsertStep("DELAY 1000");
  messages.files = {QString::fromStdString(other + "/kick")};
  Item("saveas")->trigger();
  EXPECT_EQ(nav->Path().toStdString(), other);
  ASSERT_EQ(nav->File1->topLevelItemCount(), 1);
  EXPECT_EQ(nav->File1->topLevelItem(0)->text(0), "kick.dvf");
  EXPECT_EQ(box->SettledShown(other), "");

  const std::string drive = dir + "/drive/a/b/c";  // a volume mounted there
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(drive + "/d")));
  nav->Drive1->addItem(QString::fromStdString(drive));
  nav->Drive1->setFocus();
  QTest::keyClick(nav->Drive1, Qt::Key_End);
  EXPECT_EQ(nav->Path().toStdString(), drive);
  EXPECT_EQ(box->SettledShown(drive), "");

  const std::string below = drive + "/d";
  const QModelIndex d = box->Row(below);
  ASSERT_TRUE(d.isValid());
  nav->Dir1->scrollTo(d);
  const QPoint at = nav->Dir1->visualRect(d).center();
  QTest::mouseClick(nav->Dir1->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(nav->Dir1->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseRelease(nav->Dir1->viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(nav->Path().toStdString(), below);
  EXPECT_EQ(box->SettledShown(below), "");
}

// The program's own icon on its window and on the dialogs it opens.
TEST_F(DravanelleTest, WindowAndDialogsShowTheProgramsIcon) {
  Launch();
  const QImage own = ProjectIcon(QStringLiteral("Dravanelle")).pixmap(32, 32).toImage();
  ASSERT_FALSE(own.isNull());
  EXPECT_EQ(w->windowIcon().pixmap(32, 32).toImage(), own);
  QImage dialogIcon;
  QTimer seen;
  QObject::connect(&seen, &QTimer::timeout, [&] {
    QWidget* d = QApplication::activeModalWidget();
    if (!d) return;
    seen.stop();
    dialogIcon = d->windowIcon().pixmap(32, 32).toImage();
    QTest::keyClick(d, Qt::Key_Escape);
  });
  seen.start(10);
  Item("mnuPort")->trigger();
  EXPECT_EQ(dialogIcon, own);
}

// CAPS and NUM follow the lock keys and INS the Insert key. The three text panels keep
// their texts: only the controller panel changes, with the controller type; the step list
// has no caret for panel 2 to follow.
TEST_F(DravanelleTest, StatusPanelsFollowTheKeyboardAndKeepTheirTexts) {
  KeyboardLocks locks{true, false};
  SetKeyboardLocksReader([&]() -> std::optional<KeyboardLocks> { return locks; });
  const std::unique_ptr<void, void (*)(void*)> restore(&locks, [](void*) { SetKeyboardLocksReader({}); });
  Launch();
  QLabel* caps = w->statusPanel(4);
  QLabel* ins = w->statusPanel(5);
  QLabel* num = w->statusPanel(6);
  EXPECT_TRUE(caps->isEnabled());
  EXPECT_FALSE(num->isEnabled());
  locks = {false, true};
  QTest::keyClick(w->script()->ScriptGridView, Qt::Key_NumLock);
  EXPECT_FALSE(caps->isEnabled());
  EXPECT_TRUE(num->isEnabled());

  EXPECT_TRUE(ins->isEnabled());
  QTest::keyClick(w->script()->ScriptGridView, Qt::Key_Insert);
  EXPECT_FALSE(ins->isEnabled());
  QTest::keyClick(w->script()->txtGotoLine, Qt::Key_Insert);
  EXPECT_TRUE(ins->isEnabled());

  const std::vector<std::string> texts = {LoadText(2008).toStdString(), "Current Cursor Position", "QX-B2 Serial"};
  const auto panelTexts = [&] {
    return std::vector<std::string>{w->statusPanel(1)->text().toStdString(), w->statusPanel(2)->text().toStdString(),
                                    w->statusPanel(3)->text().toStdString()};
  };
  EXPECT_EQ(panelTexts(), texts);
  Click(w->script()->cmdDelay);
  Click(w->script()->cmdGoto);
  EXPECT_EQ(panelTexts(), texts);
  ClickRow(1);
  QTest::keyClick(w->script()->ScriptGridView, Qt::Key_Down);
  EXPECT_EQ(panelTexts(), texts);
  Item("deleteline")->trigger();
  messages.answers = {MessageService::Answer::No};  // the changed steps are not saved
  Item("new")->trigger();
  EXPECT_EQ(Rows(), std::vector<std::string>{""});
  EXPECT_EQ(panelTexts(), texts);
  Item("mnuCon_PC")->trigger();
  EXPECT_EQ(panelTexts(), (std::vector<std::string>{texts[0], texts[1], "Direct PC Control"}));
}

// The file list's columns are as wide as the names and folders they show, so names that
// begin alike are told apart; short names keep the designed inch.
TEST(DravanelleNavigator, FileColumnsFitWhatTheyShow) {
  EnglishTexts english;
  const std::string home = test::MakeTempDir("dravcols");
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(home + "/short")));
  ASSERT_TRUE(WriteFileAtomic(home + "/short/a.dvf", kHeader + "\r"));
  for (const char* name : {"/big_walking_motion_one.dvf", "/big2_walking_motion_two.dvf"})
    ASSERT_TRUE(WriteFileAtomic(home + name, kHeader + "\r"));
  frmNav nav;
  nav.resize(300, 500);
  nav.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&nav));
  const int designed = nav.File1->columnWidth(0);
  nav.SetPath(QString::fromStdString(home + "/short"));
  EXPECT_EQ(nav.File1->columnWidth(0), designed);
  nav.SetPath(QString::fromStdString(home));
  ASSERT_EQ(nav.File1->topLevelItemCount(), 2);
  const QFontMetrics fm(nav.File1->font());
  for (int i = 0; i < 2; ++i) {
    const QTreeWidgetItem* item = nav.File1->topLevelItem(i);
    EXPECT_GE(nav.File1->columnWidth(0), fm.horizontalAdvance(item->text(0)) + nav.File1->style()->pixelMetric(QStyle::PM_SmallIconSize) + 4)
        << item->text(0).toStdString();
    EXPECT_GE(nav.File1->columnWidth(1), fm.horizontalAdvance(item->text(1)) + 4);
  }
}

// Every text of the main window, its panes and the dialogs of its menus is whole in each
// language, with either kind of controller chosen.
// Dravanelle's texts shown as they are, in English, under every table: the step-list window and
// the motor window's parts, the key-state panels, the port window's unit, the caption; the
// toolkit's own headers of the file list (translated by the toolkit where its translations are
// installed); the drive list shows the machine's names.
const QStringList kAsGiven = {
    "~Dravanelle v2.72", "Copy", "Delay", "Goto", "Insert Move", "PTP OFF", "PTP ON", "Run", "Speed", "Stop",
    " Command ", " Execute ", "Left Leg", "Left Arm", "Right Arm", "Right Leg", "No", "Level", "Sec", "Program",
    "File", "Line", "Path", "CAPS", "INS", "NUM", "msec", "Name", "Size", "Type", "Date Modified", "#Drive1"};

class DravanelleTexts : public DravanelleTest, public testing::WithParamInterface<UiLanguage> {
 protected:
  void LookAtModal(const char* item) {
    EXPECT_TRUE(test::LookAtModal([&] { Item(item)->trigger(); },
                                  [&](QDialog* box) {
                                    test::ExpectWholeOnScreen(box, item);
                                    test::ExpectTableTexts(box, kAsGiven, item);
                                  },
                                  // The information window is looked at once it shows the controller's record.
                                  [](QDialog* box) {
                                    auto* info = qobject_cast<linkui::frmInfo*>(box);
                                    return !info || info->read();
                                  }))
        << item;
  }
};

TEST_P(DravanelleTexts, MainWindowPanesAndDialogs) {
  SetUiLanguageOverride(GetParam());
  Launch();
  test::ExpectWholeOnScreen(w.get(), "serial controller");
  test::ExpectTableTexts(w.get(), kAsGiven, "serial controller");
  LookAtModal("mnuPort");
  LookAtModal("mnuConInfo");
  Item("mnuCon_PC")->trigger();
  test::ExpectWholeOnScreen(w.get(), "direct PC control");
  test::ExpectTableTexts(w.get(), kAsGiven, "direct PC control");
}

INSTANTIATE_TEST_SUITE_P(Languages, DravanelleTexts, testing::ValuesIn(test::kAllLanguages), test::LanguageParamName());


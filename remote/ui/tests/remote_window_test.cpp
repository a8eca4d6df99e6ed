#include <QComboBox>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QStyle>
#include <cstring>

#include <QSignalSpy>

#include "remote_fixture.h"
#include "velbric/test_windows.h"
#include "velbric/remote/remote_layout.h"
#include "velbric/script/script_dialogs.h"
#include "velbric/test_windows.h"

namespace velbric::remoteui::test {
namespace {

using MessageKind = ScriptedMessages::Shown;

TEST_F(RemoteFixture, WithoutAPortTheWindowStartsAndEachKeyReportsThePort) {
  NoPort();
  ScriptedMessages messages;
  StartRemote();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "Comm port error ! Check port");
  EXPECT_EQ(messages.shown[0].title, "Error");
  EXPECT_EQ(messages.shown[0].icon, MessageService::Icon::Critical);
  for (int n = 1; n <= 32; ++n) EXPECT_EQ(main->lblNum(n)->text(), QString::number(n));
  QTest::mouseClick(main->lblNum(7), Qt::LeftButton);
  ASSERT_EQ(messages.shown.size(), 2u);
  EXPECT_EQ(messages.shown[1].text, "Comm port error ! Check port");
}

TEST_F(RemoteFixture, WindowAndKeysTakeTheOutlineOfTheirPictures) {
  NoPort();
  ScriptedMessages messages;
  StartRemote();
  EXPECT_TRUE(main->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(main->size(), QSize(143, 459));
  const QRegion mask = main->mask();
  EXPECT_FALSE(mask.contains(QPoint(0, 0)));      // the white corner is a hole
  EXPECT_FALSE(mask.contains(QPoint(142, 458)));
  EXPECT_TRUE(mask.contains(QPoint(71, 230)));    // the body
  EXPECT_TRUE(mask.contains(QPoint(71, 1)));      // the top edge
  // The round power key (16) is cut to its circle; a square key keeps its middle.
  KeyPicture* power = main->pic(16);
  EXPECT_EQ(power->geometry(), QRect(90, 44, 24, 24));
  EXPECT_FALSE(power->mask().contains(QPoint(0, 0)));
  EXPECT_TRUE(power->mask().contains(QPoint(12, 12)));
  EXPECT_TRUE(main->pic(1)->mask().contains(QPoint(12, 8)));
  // Every key lies inside the window's outline.
  for (int n = 1; n <= 32; ++n) EXPECT_TRUE(mask.contains(main->pic(n)->geometry().center())) << n;
}

TEST_F(RemoteFixture, LabelsAndTooltipsFollowTheSettings) {
  NoPort();
  WriteHomeFile("plt.ini",
                "[BTN_05]\r\nBT_05_LABEL=\r\nBT_05_TAG=\r\n[BTN_13]\r\nBT_13_LABEL=  Right \r\nBT_13_TAG=turn right\r\n");
  ScriptedMessages messages;
  StartRemote();
  EXPECT_EQ(main->lblNum(5)->text(), "");
  EXPECT_EQ(main->lblNum(13)->text(), "Right");
  EXPECT_EQ(main->lblNum(13)->toolTip(), "turn right");
  EXPECT_EQ(main->pic(13)->toolTip(), "turn right");
  // The tall side keys' labels sit lower and off-centre; the others fill their key.
  EXPECT_EQ(main->lblNum(13)->pos(), QPoint(8, 12));
  EXPECT_EQ(main->lblNum(14)->pos(), QPoint(2, 12));
  EXPECT_EQ(main->lblNum(1)->geometry(), QRect(QPoint(0, 0), main->pic(1)->size()));
  EXPECT_EQ(main->pos(), QPoint(132, 132));  // 1980 twips
}

// A key's label from plt.ini is shown as written there, characters of markup and all.
TEST_F(RemoteFixture, KeyLabelsShowAsWritten) {
  NoPort();
  const std::pair<int, QString> labels[] = {
      {1, "<b>Go</b>"}, {2, "&amp;"}, {13, "<i>R"}, {16, "a<br>b"}, {20, "&lt;-"}};
  std::string ini;
  for (const auto& [n, label] : labels) {
    const std::string key = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')).toStdString();
    // The key's tag, its tool tip, as written too.
    ini += "[BTN_" + key + "]\r\nBT_" + key + "_LABEL=" + label.toStdString() + "\r\nBT_" + key + "_TAG=" +
           label.toStdString() + " tag\r\n";
  }
  WriteHomeFile("plt.ini", ini);
  ScriptedMessages messages;
  StartRemote();
  for (const auto& [n, label] : labels) {
    EXPECT_EQ(velbric::test::ShownText(main->lblNum(n)), label) << n;
    EXPECT_EQ(velbric::test::ShownToolTip(main->lblNum(n)->toolTip()), label + QStringLiteral(" tag")) << n;
  }
}

// A key's label lies wholly on its key, four-letter words on the small keys, the round
// keys and the tall side keys included; a label that fits keeps the remote's font.
TEST_F(RemoteFixture, EveryLabelLiesWhollyOnItsKey) {
  NoPort();
  const std::pair<int, const char*> labels[] = {{1, "Walk"}, {2, "Wave"}, {13, "Turn"}, {14, "Left"},
                                                {15, "Kick"}, {16, "Halt"}, {19, "Stop"}, {25, "Go"},
                                                {26, "Sit"}, {11, "Fwd"}, {3, "3"}};
  std::string ini;
  for (const auto& [n, text] : labels) ini += QStringLiteral("[BTN_%1]\r\nBT_%1_LABEL=%2\r\n").arg(n, 2, 10, QLatin1Char('0')).arg(text).toStdString();
  WriteHomeFile("plt.ini", ini);
  ScriptedMessages messages;
  StartRemote();
  const QFont remoteFont = main->lblNum(32)->font();
  for (const auto& [n, text] : labels) {
    SCOPED_TRACE(text);
    ClickLabel* l = main->lblNum(n);
    KeyPicture* key = main->pic(n);
    ASSERT_EQ(l->text(), text);
    const QRect shown = QStyle::alignedRect(Qt::LeftToRight, l->alignment(),
                                            l->fontMetrics().size(Qt::TextSingleLine, l->text()), l->contentsRect());
    const QRegion onKey = key->mask().intersected(key->rect()).translated(-l->pos());
    EXPECT_TRUE(QRegion(shown).subtracted(onKey).isEmpty()) << shown.x() << "," << shown.y() << " " << shown.width()
                                                            << "x" << shown.height();
    if (std::strlen(text) == 1) {
      EXPECT_EQ(l->font(), remoteFont);
    }
  }
}

TEST_F(RemoteFixture, AKeyWritesItsNumberIntoTheProgramsVariable) {
  StartController();
  ScriptedMessages messages;
  StartRemote();
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_FALSE(main->Comm().PortOpen());  // the start-up test closed it again
  sim->ClearTranscript();

  QTest::mouseClick(main->pic(13), Qt::LeftButton, {}, QPoint(13, 30));
  // RAM write of family 2 (248), address 320 low and high, the key; each echoed.
  EXPECT_EQ(Transcript(), ">F8 <F8 >40 <40 >01 <01 >0D <0D");
  QTest::mouseClick(main->lblNum(13), Qt::LeftButton);
  QTest::mouseClick(main->pic(32), Qt::LeftButton);
  EXPECT_TRUE(sim->WaitIdle());
  EXPECT_EQ(sim->PlayedKeys(), (std::vector<uint8_t>{13, 13, 32}));
  EXPECT_FALSE(main->Comm().PortOpen());
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(RemoteFixture, AKeyTheControllerDoesNotTakeIsReported) {
  vc::ControllerOptions o;
  o.FaultKind = vc::Fault::Silence;
  o.FaultAt = 3;  // the key byte of the first command
  StartController(o);
  WriteHomeFile("plt.ini", "[Port]\r\nCOMMtimeout=150\r\n");
  ScriptedMessages messages;
  StartRemote();
  QTest::mouseClick(main->pic(2), Qt::LeftButton);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].title, "Controller Error");
  EXPECT_TRUE(messages.shown[0].text.contains("-4")) << messages.shown[0].text.toStdString();
  EXPECT_FALSE(main->Comm().PortOpen());
}

// A close asked for while a key command waits for the controller (a termination request)
// ends the program at once: the command is given up without its failure box, the port is
// closed and the settings are written.
TEST_F(RemoteFixture, ACloseDuringAKeyCommandGivesItUp) {
  vc::ControllerOptions o;
  o.FaultKind = vc::Fault::Silence;
  o.FaultAt = 3;
  StartController(o);
  WriteHomeFile("plt.ini", "[Port]\r\nCOMMtimeout=8000\r\n");
  ScriptedMessages messages;
  StartRemote();
  QSignalSpy unloaded(main.get(), &frmMain::unloaded);
  bool closedWhileBusy = false;
  QTimer::singleShot(0, [&] {  // runs inside the command's first wait
    closedWhileBusy = main->link().InsideWait();
    main->close();
  });
  QTest::mouseClick(main->pic(2), Qt::LeftButton);
  EXPECT_TRUE(closedWhileBusy);
  EXPECT_TRUE(messages.shown.empty()) << messages.messageTexts().join(" | ").toStdString();
  EXPECT_EQ(unloaded.count(), 1);
  EXPECT_FALSE(main->isVisible());
  EXPECT_FALSE(main->Comm().PortOpen());
  EXPECT_NE(HomeFile("plt.ini").find("COMMtimeout= 8000\r\n"), std::string::npos);
}

// A pressed key is drawn pressed while its command runs and comes back up after it.
TEST_F(RemoteFixture, AKeyShowsPressedWhileItsCommandRuns) {
  StartController();
  ScriptedMessages messages;
  StartRemote();
  for (int n : {1, 13, 16}) {
    SCOPED_TRACE(n);
    const QRect place = main->pic(n)->geometry();
    const QImage up = main->grab(place).toImage();
    bool waiting = false;
    QImage during;
    QTimer::singleShot(0, [&] {  // runs inside the command's first wait
      waiting = main->link().InsideWait();
      during = main->grab(place).toImage();
    });
    QTest::mouseClick(main->pic(n), Qt::LeftButton, {}, main->pic(n)->rect().center());
    EXPECT_TRUE(waiting);
    EXPECT_NE(during, up);
    EXPECT_EQ(main->grab(place).toImage(), up);
  }
  EXPECT_TRUE(sim->WaitIdle());
  EXPECT_EQ(sim->PlayedKeys(), (std::vector<uint8_t>{1, 13, 16}));
}

TEST_F(RemoteFixture, TheWindowMovesByTheDragOnRelease) {
  NoPort();
  ScriptedMessages messages;
  StartRemote();
  const QPoint start = main->pos();
  const QPoint background(70, 25);  // the name plate, no key there
  ASSERT_EQ(main->childAt(background), nullptr);
  QTest::mousePress(main.get(), Qt::LeftButton, {}, background);
  QTest::mouseRelease(main.get(), Qt::LeftButton, {}, background + QPoint(20, 10));
  EXPECT_EQ(main->pos(), start + QPoint(20, 10));
  QTest::mousePress(main.get(), Qt::RightButton, {}, background);
  QTest::mouseRelease(main.get(), Qt::RightButton, {}, background + QPoint(20, 10));
  EXPECT_EQ(main->pos(), start + QPoint(20, 10));
}

TEST_F(RemoteFixture, ExitStoresTheSettings) {
  NoPort();
  WriteHomeFile("plt.ini", "[Port]\r\nCOMMport=3\r\nCOMMtimeout=2500\r\n[Download]\r\nPC_Type=0\r\n");
  ScriptedMessages messages;
  StartRemote();
  main->move(300, 150);
  main->RemoteButtons()[9].Label = "Walk";
  QSignalSpy unloaded(main.get(), &frmMain::unloaded);
  QTest::mouseClick(main->cmdExit(), Qt::LeftButton);
  EXPECT_EQ(unloaded.count(), 1);
  const std::string ini = HomeFile("plt.ini");
  EXPECT_NE(ini.find("left= 4500\r\ntop= 2250\r\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("COMMport= 3\r\nCOMMtimeout= 2500\r\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("BT_10_LABEL=Walk\r\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("PC_Type=0"), std::string::npos) << ini;
}

// A place remembered on a 1600x1000 screen: the remote opens wholly on this smaller one, and
// that place is the one stored.
TEST_F(RemoteFixture, APlaceFromALargerScreenIsFittedOntoThisOne) {
  NoPort();
  WriteHomeFile("plt.ini", "[Window]\r\nleft=21000\r\ntop=13500\r\n");
  ScriptedMessages messages;
  StartRemote();
  QApplication::processEvents();
  const QRect area = main->screen()->availableGeometry();
  ASSERT_FALSE(area.contains(QRect(1400, 900, main->width(), main->height())));  // the place is off this screen
  const QRect frame = main->frameGeometry();
  EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y();
  QTest::mouseClick(main->cmdExit(), Qt::LeftButton);
  const std::string ini = HomeFile("plt.ini");
  EXPECT_NE(ini.find("left= " + std::to_string(frame.x() * 15) + "\r\ntop= " + std::to_string(frame.y() * 15) + "\r\n"),
            std::string::npos)
      << ini;
}

TEST_F(RemoteFixture, ASettingsFileThatCannotBeWrittenIsReported) {
  NoPort();
  ScriptedMessages messages;
  StartRemote();
  ASSERT_TRUE(QDir(home).mkdir("plt.ini"));  // something that is not a file stands in the way
  main->close();
  ASSERT_EQ(messages.shown.size(), 2u);
  EXPECT_TRUE(messages.shown[1].text.contains("could not be saved")) << messages.shown[1].text.toStdString();
}

// While the closing's box waits (the settings could not be written), further close requests
// (the window manager's, Exit, a termination signal) belong to that closing: the remote stays
// on the screen, and it unloads once, when the box is answered.
TEST_F(RemoteFixture, CloseRequestsWhileTheClosingsBoxWaitsWaitForIt) {
  for (const bool byWindowManager : {false, true}) {
    SCOPED_TRACE(byWindowManager ? "window manager" : "Exit");
    NoPort();
    ScriptedMessages messages;
    StartRemote();
    ASSERT_TRUE(QDir(home).mkpath("plt.ini"));  // something that is not a file stands in the way
    QSignalSpy unloaded(main.get(), &frmMain::unloaded);
    int boxes = 0;
    bool stood = true;
    messages.whileShown = [&] {
      QTest::mouseClick(main->cmdExit(), Qt::LeftButton);
      stood = velbric::test::CloseRequestsAgain(main.get()) && stood;
      EXPECT_EQ(unloaded.count(), 0);
      ++boxes;
    };
    if (byWindowManager) velbric::test::WindowManagerCloses(main.get());
    else QTest::mouseClick(main->cmdExit(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(stood);
    EXPECT_EQ(unloaded.count(), 1);
    main.reset();
  }
}

}  // namespace
}  // namespace velbric::remoteui::test

namespace velbric::remoteui::test {
namespace {

TEST_F(RemoteFixture, ThePortDialogsChoiceIsStoredAtExit) {
  NoPort();
  ScriptedMessages messages;
  StartRemote();
  bool seen = false;
  const auto watch = OnModal([&](QWidget* modal) {
    auto* d = qobject_cast<script::ScriptPortDialog*>(modal);
    ASSERT_NE(d, nullptr);
    seen = true;
    d->cmbComm()->setCurrentIndex(2);
    d->sldTimeOut()->setValue(2500);
    QTest::mouseClick(d->cmd_ok(), Qt::LeftButton);
  });
  QTest::mouseClick(main->cmdPort(), Qt::LeftButton);
  ASSERT_TRUE(seen);
  EXPECT_EQ(main->Comm().CommPort(), 3);
  EXPECT_EQ(main->Comm().TimeOutInterval(), 2500);
  main->close();
  const std::string ini = HomeFile("plt.ini");
  EXPECT_NE(ini.find("COMMport= 3\r\nCOMMtimeout= 2500\r\n"), std::string::npos) << ini;
}

}  // namespace
}  // namespace velbric::remoteui::test

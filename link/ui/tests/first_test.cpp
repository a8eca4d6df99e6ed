// The first-run wizard: the pages, the choices and the default settings file it writes.
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "ui_fixture.h"
#include "velbric/linkui/frmFirst.h"
#include "velbric/linkui/frmPort.h"
#include "velbric/linkui/link_windows.h"
#include "velbric/test_home.h"

using namespace velbric;
using namespace velbric::linkui;
using namespace velbric::linkui::test;

namespace {

// The file the wizard writes, line by line as the settings schema fixes it.
QByteArray Expected(int conType, int commPort) {
  const char* lines[] = {
      "[Port]", "CommPort = %P", "COMMtimeout = 3000", "[Controller]", "ConType = %T", "ConID = 2", "Interface = 1",
      "[Colors]", "comment = 32896", "bookmark = 65280", "bookmarkbk = 0", "commentbk = -1", "divider = -1",
      "HighLight = 65535", "keyword = 16711680", "keywordbk = -1", "Left = 8421504", "linenum = 16777215",
      "linenumbk = 8421504", "Number = 0", "numberbk = -1", "operator = 255", "operatorbk = -1", "scope = 16711680",
      "scopebk = -1", "string= 8388736", "stringbk = -1", "tagattrib = 16711680", "tagattribbk = -1", "tagele = 128",
      "tagelebk = -1", "tagent = 255", "tagentbk = -1", "tagtxt = 0", "tagtxtbk = -1", "Text = 0", "textbk = -1",
      "vdivider = -1", "window = -1", "[Options]", "SelBounds = 1", "leftmargin = 0", "whitespace = 0", "hlline = 0",
      "[Data]", "numbering = 1", "lttips = 1", "numberingstyle = 10", "numberingstart = 1", "[Font]", "Bold = False",
      "Italic = False", "Size = 9.75", "strike = False", "under = False", "Name = Courier"};
  static_assert(std::size(lines) == 56);
  QByteArray out;
  for (const char* l : lines) {
    QByteArray line(l);
    line.replace("%P", QByteArray::number(commPort)).replace("%T", QByteArray::number(conType));
    out += line + "\r\n";
  }
  return out;
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return "<missing>";
  return f.readAll();
}

class FirstRunTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    dir = QString::fromStdString(velbric::test::MakeTempDir());
    ini = dir + QStringLiteral("/kvx2.ini");
  }
  // Pages, choices and End as the user clicks them.
  void RunThrough(frmFirst& w, int option, int portIndex) {
    w.show();
    if (option >= 0) QTest::mouseClick(w.OptCon(option), Qt::LeftButton, {}, QPoint(5, 5));
    Click(w.cmdNext(0));
    w.cmbCOMM()->setCurrentIndex(portIndex);
    Click(w.cmdNext(1));
    Click(w.cmdNext(5));
  }
  QString dir, ini;
};

TEST_F(FirstRunTest, DefaultsWriteQxB1OnPortOne) {
  frmFirst w(ini);
  EXPECT_EQ(w.windowTitle(), "Welcome to Velbric");
  EXPECT_TRUE(w.OptCon(0)->isChecked());
  EXPECT_EQ(w.cmbCOMM()->currentText(), "1");
  EXPECT_EQ(w.cmbCOMM()->count(), 16);
  RunThrough(w, -1, 0);
  EXPECT_TRUE(w.written());
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(ReadAll(ini), Expected(3, 1));
  EXPECT_EQ(ReadAll(ini), DefaultSettingsFile(3, 1));
  // Nothing but the settings file is left in the folder.
  EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"kvx2.ini"});
}

TEST_F(FirstRunTest, EachOptionWritesItsControllerType) {
  const std::pair<int, int> rows[] = {{5, 1}, {0, 3}, {1, 7}, {2, 4}, {3, 8}, {4, 9}};
  for (const auto& [option, conType] : rows) {
    SCOPED_TRACE(option);
    QFile::remove(ini);
    frmFirst w(ini);
    RunThrough(w, option, 15);
    EXPECT_EQ(ReadAll(ini), Expected(conType, 16));
  }
}

TEST_F(FirstRunTest, PagesFollowTheButtonsAndTheLastChoiceCounts) {
  frmFirst w(ini);
  w.show();
  EXPECT_TRUE(w.page(1)->isVisible());
  EXPECT_FALSE(w.page(2)->isVisible());
  EXPECT_FALSE(w.page(4)->isVisible());
  QTest::mouseClick(w.OptCon(1), Qt::LeftButton, {}, QPoint(5, 5));
  Click(w.cmdNext(0));
  EXPECT_EQ(w.chosenType(), 7);
  EXPECT_TRUE(w.page(2)->isVisible());
  Click(w.cmdNext(1));
  EXPECT_TRUE(w.page(4)->isVisible());
  Click(w.cmdNext(7));  // back to page 2
  EXPECT_TRUE(w.page(2)->isVisible());
  Click(w.cmdNext(2));  // back to page 1
  EXPECT_TRUE(w.page(1)->isVisible());
  QTest::mouseClick(w.OptCon(4), Qt::LeftButton, {}, QPoint(5, 5));
  Click(w.cmdNext(0));
  Click(w.cmdNext(1));
  Click(w.cmdNext(5));
  EXPECT_EQ(ReadAll(ini), Expected(9, 1));
}

TEST_F(FirstRunTest, NeverWritesOverAnythingOrWhereItCannotLook) {
  // An existing file stays as it is.
  {
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Port]\r\nCOMMport=7\r\n");
  }
  {
    frmFirst w(ini);
    RunThrough(w, 2, 3);
    EXPECT_FALSE(w.written());
    EXPECT_EQ(w.result(), SettingsWrite::AlreadyExists);
    EXPECT_EQ(ReadAll(ini), "[Port]\r\nCOMMport=7\r\n");
  }
  // A dangling link is not followed.
  const QString linkPath = dir + "/link.ini";
  ASSERT_EQ(::symlink((dir + "/elsewhere.ini").toLocal8Bit().constData(), linkPath.toLocal8Bit().constData()), 0);
  EXPECT_EQ(CreateSettingsFile(linkPath, "x"), SettingsWrite::AlreadyExists);
  EXPECT_FALSE(QFile::exists(dir + "/elsewhere.ini"));
  // The existence test fails for another reason than absence: nothing is written.
  const QString notADir = dir + "/plain";
  {
    QFile f(notADir);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  EXPECT_EQ(CreateSettingsFile(notADir + "/kvx2.ini", "x"), SettingsWrite::CannotCheck);
  EXPECT_EQ(CreateSettingsFile(dir + "/" + QString(300, 'a') + "/kvx2.ini", "x"), SettingsWrite::CannotCheck);
  // A folder that does not exist: the file cannot be created and nothing is left.
  EXPECT_EQ(CreateSettingsFile(dir + "/missing/kvx2.ini", "x"), SettingsWrite::Failed);
  EXPECT_FALSE(QFile::exists(dir + "/missing"));
}

TEST_F(FirstRunTest, EntryPointReportsWhetherItWrote) {
  QTimer::singleShot(0, [] {
    auto* w = qobject_cast<frmFirst*>(QApplication::activeModalWidget());
    ASSERT_NE(w, nullptr);
    Click(w->cmdNext(0));
    Click(w->cmdNext(1));
    Click(w->cmdNext(5));
  });
  EXPECT_TRUE(RunFirstRunWizard(nullptr, ini));
  EXPECT_EQ(ReadAll(ini), Expected(3, 1));
}

TEST_F(FirstRunTest, KoreanTableLocalisesTheWizard) {
  SetUiLanguageOverride(UiLanguage::Korean);
  frmFirst w(ini);
  EXPECT_EQ(w.windowTitle(), LoadText(4550));
  EXPECT_EQ(w.page(1)->title(), LoadText(4521));
  EXPECT_EQ(w.cmdNext(5)->text(), LoadText(4545));
  EXPECT_NE(w.windowTitle(), "Welcome to Velbric");
}

}  // namespace

// Every way of closing the wizard but End, on every page: the wizard ends rejected and writes
// nothing (the IDE then ends, and the wizard comes again at the next start).
TEST_F(FirstRunTest, ClosingTheWizardWritesNothing) {
  const std::function<void(frmFirst*)> closes[] = {
      [](frmFirst* w) { QTest::keyClick(w, Qt::Key_Escape); },
      [](frmFirst* w) {
        // As the window system delivers the window manager's close request.
        QCloseEvent close;
        QApplication::sendEvent(w->windowHandle(), &close);
      },
      [](frmFirst* w) { w->close(); },
  };
  for (size_t how = 0; how < std::size(closes); ++how) {
    for (int page : {1, 2, 4}) {
      SCOPED_TRACE(testing::Message() << "close " << how << " on page " << page);
      QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<frmFirst*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        if (page >= 2) Click(w->cmdNext(0));
        if (page >= 4) Click(w->cmdNext(1));
        ASSERT_TRUE(w->page(page)->isVisible());
        closes[how](w);
      });
      EXPECT_FALSE(RunFirstRunWizard(nullptr, ini));
      EXPECT_EQ(ReadAll(ini), "<missing>");
      EXPECT_EQ(QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                QStringList());
    }
  }
}

// The port step shows, beside the port number, the device that port opens, as Set Port
// shows it beside "COMn", and follows the choice.
TEST_F(FirstRunTest, ThePortStepShowsTheDeviceAsSetPortDoes) {
  StartOffline(4);
  frmFirst w(ini);
  w.show();
  Click(w.cmdNext(0));
  auto* device = w.findChild<QLabel*>(QStringLiteral("lblDevice"));
  ASSERT_NE(device, nullptr);
  EXPECT_TRUE(device->isVisible());
  for (const char* overridden : {"", "/dev/pts/77"}) {
    qputenv("VELBRIC_SERIAL_DEVICE", overridden);
    for (int index : {0, 3, 15}) {
      SCOPED_TRACE(testing::Message() << overridden << " COM" << index + 1);
      QTest::keyClick(w.cmbCOMM(), Qt::Key_Home);
      for (int i = 0; i < index; ++i) QTest::keyClick(w.cmbCOMM(), Qt::Key_Down);
      ASSERT_EQ(w.cmbCOMM()->currentIndex(), index);
      comm->SetCommPort(index + 1);
      frmPort setPort(*io);
      EXPECT_EQ(device->text(), setPort.lblDevice()->text());
      EXPECT_FALSE(device->text().isEmpty());
      if (*overridden) {
        EXPECT_EQ(device->text(), overridden);
      }
    }
  }
  qunsetenv("VELBRIC_SERIAL_DEVICE");
}

// The wizard opens in the middle of the screen, not over its owner: at first start the IDE's
// main window, not shown yet, still stands in the screen's corner.
TEST_F(FirstRunTest, OpensCentredOnTheScreen) {
  QWidget owner;
  owner.setGeometry(0, 0, 400, 300);
  frmFirst w(ini, &owner);
  w.show();
  const QRect area = w.screen()->availableGeometry();
  const QPoint offset = w.frameGeometry().center() - area.center();
  EXPECT_LE(std::abs(offset.x()), 8) << offset.x();
  EXPECT_LE(std::abs(offset.y()), 16) << offset.y();
  EXPECT_TRUE(area.contains(w.frameGeometry()));
}

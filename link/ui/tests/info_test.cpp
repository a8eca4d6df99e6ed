// The information dialog against the simulated controller.
#include <QTimer>
#include <functional>

#include "ui_fixture.h"
#include "velbric/linkui/frmInfo.h"
#include "velbric/linkui/link_windows.h"
#include "velbric/test_windows.h"

using namespace velbric;
using namespace velbric::linkui;
using namespace velbric::linkui::test;

namespace {

// Runs `f` when the widget is shown.
class OnShow : public QObject {
 public:
  // The filter goes when this object does, so declare it after the widget it watches; the callback
  // then cannot outlive the locals it captured.
  OnShow(QWidget* w, std::function<void()> f) : f_(std::move(f)) { w->installEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* e) override {
    // A filter runs before the widget handles the event itself, so f_ sees the window's contents
    // as they stand at the moment it is shown.
    if (e->type() == QEvent::Show) f_();
    // The base class answers false, which lets the event travel on to the widget; swallowing it
    // would disturb the very showing that is being tested.
    return QObject::eventFilter(watched, e);
  }

 private:
  std::function<void()> f_;
};

class InfoTest : public UiFixture {
 protected:
  // A stored program header: name bytes, date 2008/5/9, time 9:3:7, size 291.
  void StoreHeader(const QByteArray& name8) {
    // The name must be exactly eight bytes, because the fields after it are found by position: a
    // shorter one would shift the date, time and size.
    QByteArray h = name8;
    // Year 8 shows as 2008, and the size comes low byte first: 0x23 + 0x01 * 256 = 35 + 256 = 291.
    h += QByteArray("\x08\x05\x09\x09\x03\x07\x23\x01", 8);
    sim->SetProgram(0, h);
  }
  // Collects the ten value labels by index, so one comparison checks both the texts and their
  // order. Index 6 is the program name, which other tests read alone.
  QStringList Labels(const frmInfo& w) {
    QStringList out;
    for (int i = 0; i < 10; ++i) out << w.lbl(i)->text();
    return out;
  }
};

TEST_F(InfoTest, ShowsTheControllerAndItsProgram) {
  vc::ControllerOptions o;
  // The fields come out in this order: 2, then 3 and 0 joined as "3.0", then 64 KBytes, 200 Bytes
  // and 16. The checksum below is shown as hexadecimal digits, so 0x1234 reads "1234".
  o.Info = {2, 3, 0, 64, 200, 16};
  o.Checksum = 0x1234;
  Start(o);
  StoreHeader("TESTPROG");
  ScriptedMessages box;
  frmInfo w(*io);
  EXPECT_EQ(w.windowTitle(), "Controller Information");
  w.show();
  // The values arrive while the event loop runs, after show() has returned, so the labels may be
  // compared only once read() is true.
  QTRY_VERIFY_WITH_TIMEOUT(w.read(), 5000);
  EXPECT_EQ(Labels(w), (QStringList{"2", "3.0", "64 KBytes", "200 Bytes", "16", "1234", "TESTPROG", "2008/5/9",
                                    "9:3:7", "291 Bytes"}));
  EXPECT_TRUE(box.shown.empty());
  // The port is already closed when the read is done, while the window is still open, so the
  // dialog does not hold the device until OK.
  EXPECT_FALSE(comm->PortOpen());
  Click(w.cmdOK());
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(w.result(), QDialog::Accepted);
}

// The window has no close box; the one a window manager draws all the same (openbox), and
// Alt+F4, close it as OK does.
TEST_F(InfoTest, TheWindowManagersCloseRequestClosesAsOk) {
  vc::ControllerOptions o;
  Start(o);
  StoreHeader("TESTPROG");
  frmInfo w(*io);
  w.show();
  QTRY_VERIFY_WITH_TIMEOUT(w.read(), 5000);
  // The missing hint only asks the window manager to draw no close box. The request can come all
  // the same, and has to end as Accepted, not as the Rejected that a plain dialog gives on close.
  EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowCloseButtonHint));
  velbric::test::WindowManagerCloses(&w);
  QApplication::processEvents();
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(w.result(), QDialog::Accepted);
}

TEST_F(InfoTest, TheNulsOfAnEmptyNameShowAsBlanks) {
  vc::ControllerOptions o;
  o.Info = {2, 3, 0, 64, 200, 16};
  Start(o);
  // The length is given because a plain C string would end at the first NUL, leaving a two-byte
  // name and moving every later field of the header.
  StoreHeader(QByteArray("AB\0\0\0\0\0\0", 8));
  ScriptedMessages box;
  frmInfo w(*io);
  w.show();
  QTRY_VERIFY_WITH_TIMEOUT(w.read(), 5000);
  EXPECT_FALSE(w.lbl(6)->text().contains(QChar(0)));
  // The blanks are trimmed here and one is looked for below, so the test asks that padding is kept
  // after "AB" without fixing how many blanks there are.
  EXPECT_EQ(w.lbl(6)->text().trimmed(), "AB");
  EXPECT_TRUE(w.lbl(6)->text().startsWith("AB "));
}

TEST_F(InfoTest, LongNameContinuesInEeprom) {
  vc::ControllerOptions o;
  Start(o);
  // A first byte of 0xFF marks a name that goes on in EEPROM. Seven letters, "LONGNAM", stay in
  // the header and eight, "EPROGRAM", come from EEPROM addresses 0 to 7, giving the fifteen of
  // "LONGNAMEPROGRAM".
  StoreHeader(QByteArray("\xFFLONGNAM", 8));
  const QByteArray rest = "EPROGRAM";
  for (int a = 0; a < 8; ++a) sim->SetEeprom(a, static_cast<uint8_t>(rest[a]));
  frmInfo w(*io);
  w.show();
  QTRY_VERIFY_WITH_TIMEOUT(w.read(), 5000);
  EXPECT_EQ(w.lbl(6)->text(), "LONGNAMEPROGRAM");
}

TEST_F(InfoTest, QxA1SerialIsWokenFirstAndHasNoChecksum) {
  vc::ControllerOptions o;
  o.ConType = 1;
  // The second part of the version is a whole number, not a decimal digit: 2 and 10 show as
  // "2.10".
  o.Info = {1, 2, 10, 32, 100, 8};
  Start(o);
  StoreHeader("A1PROG  ");
  frmInfo w(*io);
  w.show();
  QTRY_VERIFY_WITH_TIMEOUT(w.read(), 5000);
  EXPECT_EQ(Labels(w), (QStringList{"1", "2.10", "32 KBytes", "100 Bytes", "8", "0000", "A1PROG  ", "2008/5/9",
                                    "9:3:7", "291 Bytes"}));
  // The FA exchange has to be complete before F0 opens the reading itself, so the order at the
  // very start of the transcript is checked.
  EXPECT_TRUE(Transcript().starts_with(">FA <FA >F0 <F0")) << Transcript();
  EXPECT_EQ(comm->TimeOutInterval(), 2000);  // the wake-up's short time-out is undone
}

TEST_F(InfoTest, FailedReadShowsTheErrorBoxAndTheWindowClosesItself) {
  struct Row {
    const char* what;
    vc::Fault fault;
    int at;
    int code;
  } rows[] = {
      {"no answer", vc::Fault::Silence, 0, -4},
      {"wrong echo", vc::Fault::WrongEcho, 0, -5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    vc::ControllerOptions o;
    // The two faults differ only in the code they lead to: silence ends as -4, a wrong echo as -5.
    // The advice at the end of the box is the same for both.
    o.FaultKind = row.fault;
    o.FaultAt = row.at;
    Start(o, 80);
    ScriptedMessages box;
    ShowControllerInformation(nullptr, *io);  // returns without any click
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_TRUE(box.shown[0].text.startsWith(QStringLiteral("Error Code : %1\r\n").arg(row.code))) << box.shown[0].text.toStdString();
    EXPECT_TRUE(box.shown[0].text.endsWith("\r\nCheck controller status, power and interface cable."));
    EXPECT_EQ(box.shown[0].title, "Controller Error");
    EXPECT_EQ(box.shown[0].icon, MessageService::Icon::Information);
    EXPECT_FALSE(comm->PortOpen());
    // Each row needs a fresh link and simulator. SetUp comes last because the framework calls
    // TearDown once more after the test body, and the calls must stay paired.
    TearDown();
    SetUp();
  }
}

// Read before it shows (the script program's window): a failed read's error box comes while
// the window is not yet shown, then the window shows with its ten value boxes empty and stays
// until OK; a good read has filled the window when it first shows.
TEST_F(InfoTest, ReadBeforeShownGivesTheBoxFirstThenTheEmptyWindowUntilOk) {
  struct Row {
    const char* what;
    vc::Fault fault;
    int code;  // 0: the read succeeds
  } rows[] = {
      {"no answer", vc::Fault::Silence, -4},
      {"wrong echo", vc::Fault::WrongEcho, -5},
      {"good read", vc::Fault::None, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    vc::ControllerOptions o;
    o.FaultKind = row.fault;
    Start(o, 80);
    StoreHeader("TESTPROG");
    // Being a lambda, it also confines a failed ASSERT to its own row: the return leaves only the
    // lambda, and the TearDown and SetUp after it still run.
    const auto look = [&] {  // the window goes before the link
      ScriptedMessages box;
      frmInfo w(*io, nullptr, InfoReading::BeforeShown);
      std::vector<bool> windowUnderBox;
      // Notes for each box whether the window was visible under it. The single false expected
      // below means one box, raised before the window appeared.
      box.whileShown = [&] { windowUnderBox.push_back(w.isVisible()); };
      QStringList whenShown;  // the value boxes as the window first shows
      const OnShow seen(&w, [&] { whenShown = Labels(w); });
      w.show();
      EXPECT_TRUE(w.isVisible());
      if (row.code) {
        ASSERT_EQ(box.shown.size(), 1u);
        EXPECT_TRUE(box.shown[0].text.startsWith(QStringLiteral("Error Code : %1\r\n").arg(row.code)));
        EXPECT_EQ(windowUnderBox, std::vector<bool>{false});
        // Ten empty strings, not an empty list: the list would stay empty if the show event had
        // never been seen, so this also proves that the filter ran.
        EXPECT_EQ(whenShown, QStringList(10, QString()));
      } else {
        EXPECT_TRUE(box.shown.empty());
        // value() gives an empty string for an index past the end, so a list that was never filled
        // fails the comparison instead of reading out of range.
        EXPECT_EQ(whenShown.value(6), "TESTPROG");
      }
      // Lets queued events run, so a close that had been posted during the failed read would take
      // effect here and be noticed.
      QApplication::processEvents();
      EXPECT_TRUE(w.isVisible());
      EXPECT_FALSE(comm->PortOpen());
      Click(w.cmdOK());
      EXPECT_FALSE(w.isVisible());
      EXPECT_EQ(w.result(), QDialog::Accepted);
    };
    look();
    TearDown();
    SetUp();
  }
}

TEST_F(InfoTest, PortThatCannotOpenIsReported) {
  StartOffline(3);
  // The variable replaces the device that belongs to the port number, so the open fails on any
  // machine and gives -1 before a byte is exchanged.
  qputenv("VELBRIC_SERIAL_DEVICE", "/nonexistent/tty");
  ScriptedMessages box;
  ShowControllerInformation(nullptr, *io);
  ASSERT_EQ(box.shown.size(), 1u);
  EXPECT_TRUE(box.shown[0].text.startsWith("Error Code : -1\r\nCan't open communication port.")) << box.shown[0].text.toStdString();
}

TEST_F(InfoTest, EntryShowsTheDialogUntilOk) {
  vc::ControllerOptions o;
  Start(o);
  StoreHeader("TESTPROG");
  bool sawValues = false;
  QTimer poll;
  // ShowControllerInformation blocks in its own event loop, so the test can reach the dialog only
  // from a timer that fires inside that loop.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* w = qobject_cast<frmInfo*>(QApplication::activeModalWidget());
    // Early ticks may find no dialog yet, or one still reading; they do nothing and leave the work
    // to a later tick.
    if (!w || !w->read()) return;
    sawValues = w->lbl(6)->text() == "TESTPROG";
    // OK is clicked whatever the label says, so a wrong name fails the check after the call
    // instead of keeping the dialog open.
    Click(w->cmdOK());
  });
  poll.start(10);
  ShowControllerInformation(nullptr, *io);
  EXPECT_TRUE(sawValues);
}

}  // namespace

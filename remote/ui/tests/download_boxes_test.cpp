// Every box that Download in the key settings window brings up (scripts that cannot be read,
// a script past the step limit, a download.bas that cannot be written, a compile error, a
// link failure) stands over the key settings window and, once answered, leaves the keyboard
// with it, as the download window does: a keyboard user goes on there. Run headless and on a
// desktop with a window manager, where the keys are the desktop's own.
#include <sys/stat.h>

#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QWindow>
#include <algorithm>
#include <vector>

#include "remote_fixture.h"
#include "velbric/formats.h"
#include "velbric/script/script_dialogs.h"
#include "velbric/test_desktop.h"

namespace velbric::remoteui::test {
namespace {

// A key on the keyboard: the desktop's own, which reaches the window the window manager made
// active; headless, the key the window system hands to the program's active window. False
// when no window of the program has the keyboard.
bool Key(const char* desktopName, Qt::Key key) {
#ifdef VELBRIC_TEST_ON_DESKTOP
  static_cast<void>(key);
  return velbric::test::PressKeys(desktopName);
#else
  static_cast<void>(desktopName);
  QWindow* to = QGuiApplication::focusWindow();
  if (!to) return false;
  QTest::keyClick(to, key);
  return true;
#endif
}

// Where a window stands with its frame, as the user sees it.
QRect FrameOf(QWidget* w) {
#ifdef VELBRIC_TEST_ON_DESKTOP
  const auto a = velbric::test::FrameArea(w->winId());
  return a ? QRect(a->x, a->y, a->width, a->height) : QRect();
#else
  return w->frameGeometry();
#endif
}

// The window is up and has the keyboard: on the desktop once the window manager has framed,
// placed and activated it.
bool ReadyForKeys(QWidget* w) {
#ifdef VELBRIC_TEST_ON_DESKTOP
  return velbric::test::ReadyForInput(w);
#else
  return QTest::qWaitForWindowActive(w);
#endif
}

// The window the user sees active: the window manager's, else the program's own.
bool ActiveOnTheDesktop(QWidget* w) {
#ifdef VELBRIC_TEST_ON_DESKTOP
  return QTest::qWaitFor([&] { return velbric::test::ActiveWindow() == w->winId(); });
#else
  return QApplication::activeWindow() == w;
#endif
}

std::string Text(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
         std::to_string(r.height());
}

// A window that came up over the key settings window while Download ran.
struct Seen {
  QString what;          // the box's text, or "download window"
  QString title;
  std::string owner;     // the window it was given as its owner
  QRect frame;
};

class DownloadBoxes : public RemoteFixture {
 protected:
  // Download pressed from the keyboard in the key settings window: Tab to the button, Space.
  // Each box is answered with Enter, the download window with Enter (`ok`) or Escape. Returns
  // what came up, in order.
  std::vector<Seen> DownloadByKeys(frmSetBtn* w, bool ok) {
    std::vector<Seen> seen;
    QTimer answer;
    answer.setInterval(10);
    std::vector<QPointer<QWidget>> answered;  // each window once, however often it comes back
    QObject::connect(&answer, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || !modal->isVisible() || std::find(answered.begin(), answered.end(), modal) != answered.end())
        return;
      if (!ReadyForKeys(modal)) return;
      answered.emplace_back(modal);
      auto* box = qobject_cast<QMessageBox*>(modal);
      QWidget* owner = modal->parentWidget() ? modal->parentWidget()->window() : nullptr;
      seen.push_back({box ? box->text() : QStringLiteral("download window"), modal->windowTitle(),
                      owner == w                                           ? std::string("key settings")
                      : qobject_cast<script::ScriptDownloadDialog*>(owner) ? std::string("download window")
                                                                           : ControlName(owner),
                      FrameOf(modal)});
      const bool enter = box || ok;
      // Pressed once this tick is over: what the key starts (a download and its boxes) runs
      // on, and a box it brings up is answered by a later tick.
      QTimer::singleShot(0, [enter] {
        EXPECT_TRUE(enter ? Key("Return", Qt::Key_Return) : Key("Escape", Qt::Key_Escape));
      });
    });
    answer.start();
    // A desktop's key reaches the program some time after it is pressed: each Tab is waited
    // for before the focus is looked at again, so that no Tab goes past Download.
    for (int i = 0; i < 10 && QApplication::focusWidget() != w->cmdDownload(); ++i) {
      const QWidget* before = QApplication::focusWidget();
      EXPECT_TRUE(Key("Tab", Qt::Key_Tab)) << "the keyboard is with no window";
      static_cast<void>(QTest::qWaitFor([&] { return QApplication::focusWidget() != before; }, 5000));
    }
    EXPECT_EQ(QApplication::focusWidget(), w->cmdDownload()) << "Tab does not reach Download";
    // Connected after the window's own handler, so it runs once the press's whole work is over:
    // the build, its boxes and the download window all run inside that handler.
    bool pressTaken = false;
    const QMetaObject::Connection taken =
        QObject::connect(w->cmdDownload(), &QPushButton::clicked, [&] { pressTaken = true; });
    EXPECT_TRUE(Key("space", Qt::Key_Space));
    EXPECT_TRUE(QTest::qWaitFor([&] { return pressTaken; }, 20000)) << "Space did not press Download";
    QObject::disconnect(taken);
    EXPECT_FALSE(QApplication::activeModalWidget()) << ControlName(QApplication::activeModalWidget());
    return seen;
  }

  // The key settings window has the keyboard: it is the active window, Download (where the
  // user pressed Space) has the focus, and Tab moves the focus on inside it.
  void ExpectTheKeyboardWithTheSettings(frmSetBtn* w) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == w; }))
        << "active: " << ControlName(QApplication::activeWindow());
    EXPECT_TRUE(ActiveOnTheDesktop(w));
    EXPECT_EQ(QApplication::focusWidget(), w->cmdDownload()) << ControlName(QApplication::focusWidget());
    ASSERT_TRUE(Key("Tab", Qt::Key_Tab)) << "the keyboard is with no window";
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == w->cmdClose(); }))
        << ControlName(QApplication::focusWidget());
  }

  static std::string ControlName(const QWidget* w) {
    return w ? (w->objectName().isEmpty() ? w->metaObject()->className() : w->objectName().toStdString())
             : std::string("none");
  }

  frmSetBtn* OpenSettings() {
    QTest::mouseClick(main->cmdRemocon(), Qt::LeftButton);
    frmSetBtn* w = main->SetBtnWindow();
    if (!w) return nullptr;
    return ReadyForKeys(w) ? w : nullptr;
  }

  // Every window seen stands over the key settings window, about its middle (a box over the
  // download window is centred on that), owned by it or by the download window that stands
  // over it.
  void ExpectOverTheSettings(const std::vector<Seen>& seen, frmSetBtn* w) {
    const QRect settings = FrameOf(w);
    for (const Seen& s : seen) {
      SCOPED_TRACE(s.what.toStdString());
      EXPECT_TRUE(s.owner == "key settings" || s.owner == "download window") << "owned by " << s.owner;
      const QPoint off = s.frame.center() - settings.center();
      EXPECT_TRUE(settings.contains(s.frame) && std::abs(off.x()) <= settings.width() / 4 &&
                  std::abs(off.y()) <= settings.height() / 4)
          << "stands at " << Text(s.frame) << "; the key settings at " << Text(settings);
    }
  }
};

TEST_F(DownloadBoxes, EachRefusedDownloadsBoxLeavesTheKeyboardWithTheKeySettings) {
#ifdef VELBRIC_TEST_ON_DESKTOP
  VELBRIC_REQUIRE_DESKTOP();
#endif
  struct Case {
    const char* name;
    std::function<void()> prepare;
    bool ok;                       // Enter in the download window, else Escape
    std::vector<QString> windows;  // the start of each window's text, in order
  };
  const Case cases[] = {
      {"a script that cannot be read",
       [this] {
         const QString fifo = home + "/wave.dvf";
         ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
         main->RemoteButtons()[4].File = fifo.toStdString();
       },
       true, {"These script files cannot be read"}},
      {"a script past the step limit",
       [this] {
         std::string steps;
         for (int i = 0; i < 40000; ++i) steps += "DELAY 1\r";
         WriteHomeFile("big.dvf", std::string(formats::ScriptHeader()) + steps);
         main->RemoteButtons()[3].File = (home + "/big.dvf").toStdString();
       },
       true, {"Key 4: "}},
      {"a download file that cannot be written",
       [this] { ASSERT_TRUE(QDir(home).mkdir("download.bas")); }, false,
       {"", "download window"}},
      {"a compile error", [this] { WriteHomeFile("plt_header_pc.bas", ""); }, true,
       {"Compile Error !"}},
      {"a link failure", [] {}, true, {"download window", "Error Code : -4", "Problems on downloading."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vc::ControllerOptions o;
    if (c.windows.back() == "Problems on downloading.") {
      o.FaultKind = vc::Fault::Silence;
      o.FaultAt = 1;
    }
    StartController(o);
    WriteHomeFile("plt.ini", "[Port]\r\nCOMMtimeout=300\r\n");
    ASSERT_NO_FATAL_FAILURE(StartRemote());
    ASSERT_NO_FATAL_FAILURE(c.prepare());
    frmSetBtn* w = OpenSettings();
    ASSERT_NE(w, nullptr);
    const std::vector<Seen> seen = DownloadByKeys(w, c.ok);
    ASSERT_EQ(seen.size(), c.windows.size());
    for (size_t i = 0; i < seen.size(); ++i)
      EXPECT_TRUE(seen[i].what.startsWith(c.windows[i])) << seen[i].what.toStdString();
    ExpectOverTheSettings(seen, w);
    ExpectTheKeyboardWithTheSettings(w);
    main->close();
    main.reset();
    sim->Stop();
    sim.reset();
    home = QString::fromStdString(velbric::test::MakeTempDir("pultane"));
    qputenv("VELBRIC_HOME", home.toLocal8Bit());
  }
}

}  // namespace
}  // namespace velbric::remoteui::test

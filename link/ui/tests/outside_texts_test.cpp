// The link's windows show the names they take from outside (a file name, the controller's
// answer, the machine's serial device) exactly as given: characters of markup are shown as
// they are, never read as markup.
#include <QTimer>
#include <functional>

#include "ui_fixture.h"
#include "velbric/linkui/frmInfo.h"
#include "velbric/linkui/frmPort.h"
#include "velbric/linkui/frmRun.h"
#include "velbric/linkui/link_windows.h"
#include "velbric/test_windows.h"

using namespace velbric;
using namespace velbric::linkui;
using namespace velbric::linkui::test;

namespace {

class OutsideTexts : public UiFixture {};

TEST_F(OutsideTexts, ShownAsGiven) {
  struct Case {
    const char* window;
    QString given;  // the name as it comes in
    std::function<QString(const QString&)> shown;  // what the window shows of it
  };
  const Case cases[] = {
      {"download window, program", QStringLiteral("<i>walk<br>&amp;x.bas"),
       [this](const QString& name) {
         StartOffline(3);
         DownloadRequest r;
         r.Filename = QStringLiteral("C:\\work\\") + name;
         r.TotalBytes = 300;
         r.Download = [](frmRun&) { return false; };
         frmRun w(*io, r);
         return velbric::test::ShownText(w.lblProgram());
       }},
      {"controller information, program", QStringLiteral("<i>BOLD<br>&amp"),
       [this](const QString& name) {
         Start(vc::ControllerOptions{});
         // A long name: its first seven letters in the program's header, the rest in EEPROM.
         const QByteArray bytes = name.toLatin1();
         sim->SetProgram(0, "\xFF" + bytes.left(7) + QByteArray("\x08\x05\x09\x09\x03\x07\x23\x01", 8));
         for (int a = 0; a < 8; ++a) sim->SetEeprom(a, static_cast<uint8_t>(bytes.at(7 + a)));
         ScriptedMessages box;
         frmInfo w(*io);
         w.show();
         if (!QTest::qWaitFor([&] { return w.read(); }, 5000)) return QStringLiteral("(not read)");
         return velbric::test::ShownText(w.lbl(6));
       }},
      {"port settings, device", QStringLiteral("<i>tty&amp;"),
       [this](const QString& device) {
         StartOffline(3);
         qputenv("VELBRIC_SERIAL_DEVICE", device.toLocal8Bit());
         frmPort w(*io);
         return velbric::test::ShownText(w.lblDevice());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    EXPECT_EQ(c.shown(c.given), c.given);
    TearDown();
    SetUp();
  }
}

}  // namespace

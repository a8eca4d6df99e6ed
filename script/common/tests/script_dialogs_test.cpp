// The port and download dialogs against the simulated controller.
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QSlider>
#include <QTimer>
#include <functional>

#include "ui_fixture.h"
#include "velbric/script/script_dialogs.h"
#include "velbric/test_windows.h"

using namespace velbric;
using namespace velbric::script;
using velbric::linkui::test::UiFixture;

namespace {

vc::ControllerOptions Type4() {
  vc::ControllerOptions options;
  options.ConType = 4;
  return options;
}

class PortDialogTest : public UiFixture {};

// The values are set on the link before the dialog is built, because the constructor is where they
// are read.
TEST_F(PortDialogTest, OpensWithThePortAndTimeOutInUse) {
  StartOffline(4);
  comm->SetCommPort(3);
  comm->SetTimeOutInterval(3000);
  ScriptPortDialog d(*io);
  EXPECT_EQ(d.windowTitle(), "Port Setting Window");
  EXPECT_EQ(d.cmbComm()->count(), 16);
  EXPECT_EQ(d.cmbComm()->currentText(), "COM3");
  EXPECT_EQ(d.lblTimeOut()->text(), "3000");
  EXPECT_EQ(d.sldTimeOut()->value(), 3000);
  EXPECT_EQ(d.sldTimeOut()->minimum(), 100);
  EXPECT_EQ(d.sldTimeOut()->maximum(), 10000);
  // The label follows the slider, by key as by code.
  d.show();
  d.sldTimeOut()->setFocus();
  // End goes to the maximum and Left takes one single step back, so 9999 also checks the step of
  // 1.
  QTest::keyClick(d.sldTimeOut(), Qt::Key_End);
  EXPECT_EQ(d.lblTimeOut()->text(), "10000");
  QTest::keyClick(d.sldTimeOut(), Qt::Key_Left);
  EXPECT_EQ(d.lblTimeOut()->text(), "9999");
}

TEST_F(PortDialogTest, OkClosesThePortAndAppliesBoth) {
  Start(Type4());
  comm->SetCommPort(1);
  // The port has to be open first, or the check that OK closes it would pass without proving
  // anything.
  ASSERT_TRUE(comm->SetPortOpen(true));
  ScriptPortDialog d(*io);
  // Index 4 is the fifth entry, hence port 5 below.
  d.cmbComm()->setCurrentIndex(4);
  d.sldTimeOut()->setValue(2500);
  QTest::mouseClick(d.cmd_ok(), Qt::LeftButton);
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_FALSE(comm->PortOpen());
  EXPECT_EQ(comm->CommPort(), 5);
  EXPECT_EQ(comm->TimeOutInterval(), 2500);
}

// Both controls are moved away from the link's values before Cancel, so a dialog that applied
// changes as they were made would fail here.
TEST_F(PortDialogTest, CancelChangesNothingAndLeavesAnOpenPortOpen) {
  Start(Type4());
  comm->SetCommPort(2);
  comm->SetTimeOutInterval(1500);
  ASSERT_TRUE(comm->SetPortOpen(true));
  ScriptPortDialog d(*io);
  d.cmbComm()->setCurrentIndex(7);
  d.sldTimeOut()->setValue(9000);
  QTest::mouseClick(d.cmd_cancel(), Qt::LeftButton);
  EXPECT_EQ(d.result(), QDialog::Rejected);
  EXPECT_TRUE(comm->PortOpen());
  EXPECT_EQ(comm->CommPort(), 2);
  EXPECT_EQ(comm->TimeOutInterval(), 1500);
}

// 50 ms lies below the slider's range, so the dialog opens at 100 and OK stores 100 although the
// slider was not touched.
TEST_F(PortDialogTest, OkWithoutAChosenPortKeepsTheOldOneAndTheTimeOutIsBounded) {
  StartOffline(4);
  comm->SetCommPort(1);
  comm->SetTimeOutInterval(50);
  ScriptPortDialog d(*io);
  // The same state as a port beyond the end of the list gives.
  d.cmbComm()->setCurrentIndex(-1);
  EXPECT_EQ(d.sldTimeOut()->value(), 100);
  EXPECT_EQ(d.lblTimeOut()->text(), "100");
  d.cmd_ok_Click();
  EXPECT_EQ(comm->CommPort(), 1);
  EXPECT_EQ(comm->TimeOutInterval(), 100);
}

// The bytes run 3, 32, 61 and so on, modulo 256. As 29 is odd, 256 bytes in a row all differ, so
// lost bytes or a shift of less than 256 show up when the program is compared.
QByteArray Image(int length) {
  QByteArray image(length, '\0');
  for (int i = 0; i < length; ++i) image[i] = static_cast<char>((i * 29 + 3) & 0xFF);
  return image;
}

// TotalBytes has to agree with the length of ObjCode: DownloadCompiledScript judges by the number,
// not by the array.
link::DownloadImage Program(int length) {
  link::DownloadImage image;
  image.ObjCode = Image(length);
  image.TotalBytes = length;
  image.TotalVars = 2;
  image.Filename = QStringLiteral("walk.dvf");
  return image;
}

class DownloadDialogTest : public UiFixture {
 protected:
  // Catches the message boxes and records them in shown, so no test waits for a user to answer.
  ScriptedMessages messages;
};

// The driver would return true, so downloaded() staying false is a second sign that Cancel did not
// call it.
TEST_F(DownloadDialogTest, ShowsNameAndSizeAndCancelSendsNothing) {
  bool ran = false;
  ScriptDownloadDialog d(QStringLiteral("/home/u/motions/walk.dvf"), 321, [&](ScriptDownloadDialog&) {
    ran = true;
    return true;
  });
  EXPECT_EQ(d.lblProgram()->text(), "walk.dvf");
  EXPECT_EQ(d.lblCompileMsg()->text(), "[Total 321 Bytes] is created.");
  // isVisibleTo, because the dialog has not been shown: isVisible would be false here whatever the
  // frame's own state.
  EXPECT_FALSE(d.FrameDown()->isVisibleTo(&d));
  QTest::mouseClick(d.cmdCancel(), Qt::LeftButton);
  EXPECT_FALSE(ran);
  EXPECT_FALSE(d.downloaded());
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(DownloadDialogTest, OkDownloadsWithTheBarsThroughTheLink) {
  Start(Type4());
  UseScriptLinkTimings(*io);
  const link::DownloadImage image = Program(300);
  io->LinkErrNo = link::errTimeOut;  // a failure left by an earlier operation
  ScriptDownloadDialog d(image.Filename, image.TotalBytes, [&](ScriptDownloadDialog& w) {
    // Checked inside the driver, since the buttons are hidden and the frame shown just before it
    // is called.
    EXPECT_TRUE(w.FrameDown()->isVisible());
    EXPECT_FALSE(w.cmdOK()->isVisible());
    return DownloadCompiledScript(*io, w, image, true);
  });
  // Needed for the isVisible checks in the driver, which are false for children of a window that
  // is not shown.
  d.show();
  QTest::mouseClick(d.cmdOK(), Qt::LeftButton);
  EXPECT_TRUE(d.downloaded());
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_TRUE(messages.shown.empty()) << messages.messageTexts().join("|").toStdString();
  // Polled instead of compared once, so the test does not hang on the moment the simulator stores
  // the last bytes.
  EXPECT_TRUE(Eventually([&] { return sim->Program(0, 300) == image.ObjCode; }));
  // A finished bar is as wide as its background, for the download and for the verification.
  EXPECT_EQ(d.ShpDownloadState()->width(), d.ShpDownBack()->width());
  EXPECT_EQ(d.ShpCodeVerifyState()->width(), d.ShpDownBack()->width());
  EXPECT_FALSE(comm->PortOpen());
}

// 16 bytes is the largest size refused. DownloadCompiledScript reports it first; the dialog then
// adds its own message, having no link yet that could say the download was abandoned. The empty
// transcript shows that nothing reached the controller.
TEST_F(DownloadDialogTest, AProgramWithoutCodeIsRefusedAndReported) {
  Start(Type4());
  const link::DownloadImage image = Program(16);
  ScriptDownloadDialog d(image.Filename, image.TotalBytes,
                         [&](ScriptDownloadDialog& w) { return DownloadCompiledScript(*io, w, image, true); });
  d.cmdOK_Click();
  EXPECT_FALSE(d.downloaded());
  EXPECT_EQ(messages.messageTexts(),
            QStringList({"Problems in program.\r\nPlease, check your program !", "Problems on downloading."}));
  EXPECT_EQ(messages.shown[0].title, "Compile Error");
  EXPECT_EQ(messages.shown[1].title, "Download Error");
  EXPECT_EQ(Transcript(), "");
}

// The controller stays silent, so the failure comes from the transfer itself, after SetLink. The
// link was not abandoned, so the dialog's message follows the link's.
TEST_F(DownloadDialogTest, ALinkFailureIsShownByTheLinkThenByTheDialog) {
  vc::ControllerOptions options;
  options.ConType = 4;
  options.FaultKind = vc::Fault::Silence;
  Start(options, 100);
  const link::DownloadImage image = Program(200);
  ScriptDownloadDialog d(image.Filename, image.TotalBytes,
                         [&](ScriptDownloadDialog& w) { return DownloadCompiledScript(*io, w, image, true); });
  d.cmdOK_Click();
  EXPECT_FALSE(d.downloaded());
  // Asserted, because the lines below index both entries and would read past the end of a shorter
  // list.
  ASSERT_EQ(messages.shown.size(), 2u);
  EXPECT_EQ(messages.shown[0].title, "Controller Error");
  EXPECT_EQ(messages.shown[1].text, "Problems on downloading.");
}

// The names the dialogs take from outside (the script's file name, the machine's serial
// device) are shown exactly as given, never read as markup.
TEST_F(DownloadDialogTest, NamesFromOutsideShowAsGiven) {
  // shown builds the dialog around the given name and returns the text its label displays, so one
  // loop can check both windows.
  struct Case {
    const char* dialog;
    QString given;
    std::function<QString(const QString&)> shown;
  };
  const Case cases[] = {
      {"download, program", QStringLiteral("<i>walk<br>&amp;x.dvf"),
       [](const QString& name) {
         // The dialog cuts the path at its last separator, so the given name must hold no slash; a
         // closing tag would be cut apart.
         ScriptDownloadDialog d(QStringLiteral("/home/u/motions/") + name, 321, [](ScriptDownloadDialog&) { return true; });
         return velbric::test::ShownText(d.lblProgram());
       }},
      {"port settings, device", QStringLiteral("<i>tty&amp;"),
       [this](const QString& device) {
         StartOffline(4);
         // Set before the dialog is built, because the constructor already looks up and shows the
         // device.
         qputenv("VELBRIC_SERIAL_DEVICE", device.toLocal8Bit());
         ScriptPortDialog d(*io);
         return velbric::test::ShownText(d.lblDevice());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog);
    EXPECT_EQ(c.shown(c.given), c.given);
  }
  // The environment belongs to the whole process, so the variable would reach later tests.
  qunsetenv("VELBRIC_SERIAL_DEVICE");
}

}  // namespace

// The port settings dialog: loading from the link, typing and sliding, calibration, OK into
// the link and through the settings file.
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include "ui_fixture.h"
#include "velbric/ini.h"
#include "velbric/linkui/frmPort.h"
#include "velbric/linkui/link_windows.h"
#include "velbric/settings.h"
#include "velbric/test_home.h"

using namespace velbric;
using namespace velbric::linkui;
using namespace velbric::linkui::test;

namespace {

class PortTest : public UiFixture {};

// Enters the text as a user would, so the box's change handler runs for the emptied box and again
// after every key. The half-typed states are therefore part of what the tests check.
void Type(QLineEdit* edit, const QString& text) {
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, text);
}

TEST_F(PortTest, SpeedShownFromTx0) {
  // The speed is Tx_0 / 2400, kept within 1 to 100: 60000 gives 25, 480000 gives 200 and so 100,
  // while 0 and 2399 both fall below 1 and give 1.
  const std::pair<int32_t, int> rows[] = {{60000, 25}, {0, 1}, {480000, 100}, {2399, 1}, {9000000, 100}};
  for (const auto& [tx0, speed] : rows) {
    SCOPED_TRACE(tx0);
    StartOffline(0);
    // Set before the dialog is built, since the constructor takes the speed from the link.
    io->Port.Tx_0 = tx0;
    frmPort w(*io);
    EXPECT_EQ(w.sldSpeed()->value(), speed);
    EXPECT_EQ(w.txtSpeed()->text(), QString::number(speed));
  }
}

TEST_F(PortTest, TypingMovesTheSliderOnlyPastOneFigure) {
  StartOffline(0);
  frmPort w(*io);
  w.show();
  w.sldSpeed()->setValue(30);
  struct Row {
    const char* typed;
    int slider;
    const char* text;
  } rows[] = {
      {"5", 30, "5"},       // one figure below 10: left as typed, the slider stays
      {"50", 50, "50"},
      {"05", 5, "5"},
      {"500", 100, "100"},  // the slider's range bounds it
      {"ab", 1, "1"},       // no number: 0, bounded to 1
      {"-5", 30, ""},       // negative: emptied, the slider stays
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.typed);
    // Puts the slider back so that "the slider stays" can be told from a move. What the box holds
    // at this point does not matter, as Type clears it.
    w.sldSpeed()->setValue(30);
    Type(w.txtSpeed(), row.typed);
    EXPECT_EQ(w.txtSpeed()->text(), row.text);
    EXPECT_EQ(w.sldSpeed()->value(), row.slider);
    // The handler may have rewritten the text, as "05" to "5" or "500" to "100"; the cursor must
    // end behind it so that the next key is appended.
    EXPECT_EQ(w.txtSpeed()->cursorPosition(), int(strlen(row.text)));
  }
  // A pasted fraction is rounded, a half to the even neighbour.
  w.txtSpeed()->setText("7.6");
  EXPECT_EQ(w.sldSpeed()->value(), 8);
  EXPECT_EQ(w.txtSpeed()->text(), "8");
  w.txtSpeed()->setText("12.5");
  // Rounding halves upwards would give 13 here; 12 is the even neighbour of 12.5.
  EXPECT_EQ(w.sldSpeed()->value(), 12);
  // The slider writes its value into the box.
  QTest::keyClick(w.sldSpeed(), Qt::Key_PageUp);
  // Compared with the slider's own value, so the test does not depend on how far one page step
  // goes.
  EXPECT_EQ(w.txtSpeed()->text(), QString::number(w.sldSpeed()->value()));
}

TEST_F(PortTest, ParallelOkSetsPortAndCounts) {
  struct Row {
    uint16_t dataPort;
    const char* shown;
    uint16_t applied;
  } rows[] = {{888, "LPT1", 888}, {632, "LPT2", 632}, {956, "LPT3", 956}, {1234, "LPT1", 888}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.dataPort);
    StartOffline(0);
    io->Port.DataPort = row.dataPort;
    frmPort w(*io);
    w.show();
    EXPECT_EQ(w.cmbLPT()->currentText(), row.shown);
    EXPECT_TRUE(w.picPrinter()->isVisible());
    EXPECT_FALSE(w.picComm()->isVisible());
    // The controller type given to StartOffline decides which interface can be chosen: type 0
    // leaves only the parallel one enabled, type 3 only the serial one.
    EXPECT_TRUE(w.optPort(0)->isEnabled());
    EXPECT_FALSE(w.optPort(1)->isEnabled());
    Type(w.txtSpeed(), "25");
    Click(w.cmd_ok());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(io->Port.DataPort, row.applied);
    EXPECT_EQ(io->Port.StatusPort, row.applied + 1);
    // All five counts follow from the speed of 25: 25 * 2400 = 60000, a third of it is 20000, a
    // quarter 15000, and both time-outs are twice it, 120000.
    EXPECT_EQ(io->Port.Tx_0, 60000);
    EXPECT_EQ(io->Port.Tx_P, 20000);
    EXPECT_EQ(io->Port.Tx_1, 15000);
    EXPECT_EQ(io->Port.Tx_TimeOut, 120000);
    EXPECT_EQ(io->Port.Rx_TimeOut, 120000);
  }
}

TEST_F(PortTest, SerialOkSetsPortNumberAndTimeOut) {
  StartOffline(3);
  comm->SetCommPort(2);
  comm->SetTimeOutInterval(3000);
  const link::PortSettings parallelBefore = io->Port;
  frmPort w(*io);
  w.show();
  EXPECT_FALSE(w.picPrinter()->isVisible());
  EXPECT_TRUE(w.picComm()->isVisible());
  EXPECT_FALSE(w.optPort(0)->isEnabled());
  EXPECT_TRUE(w.optPort(1)->isChecked());
  EXPECT_EQ(w.cmbComm()->currentText(), "COM2");
  EXPECT_EQ(w.txtTimeOut()->text(), "3000");
  EXPECT_EQ(w.sldTimeOut()->value(), 3000);
  // End jumps to the last entry of the list, COM16, which shows that the highest port number
  // reaches the link unchanged.
  QTest::keyClick(w.cmbComm(), Qt::Key_End);
  EXPECT_EQ(w.cmbComm()->currentText(), "COM16");
  Type(w.txtTimeOut(), "1500");
  EXPECT_EQ(w.sldTimeOut()->value(), 1500);
  Click(w.cmd_ok());
  EXPECT_EQ(comm->CommPort(), 16);
  EXPECT_EQ(comm->TimeOutInterval(), 1500);
  EXPECT_EQ(io->Port.Tx_0, parallelBefore.Tx_0);  // the other interface is left alone
}

TEST_F(PortTest, CancelChangesNothing) {
  StartOffline(3);
  comm->SetCommPort(4);
  comm->SetTimeOutInterval(700);
  frmPort w(*io);
  w.show();
  // Both fields are really changed first, to COM1 and 9000, so the old values found in the link
  // show that only OK writes there.
  QTest::keyClick(w.cmbComm(), Qt::Key_Home);
  Type(w.txtTimeOut(), "9000");
  Click(w.cmd_cancel());
  EXPECT_EQ(w.result(), QDialog::Rejected);
  EXPECT_EQ(comm->CommPort(), 4);
  EXPECT_EQ(comm->TimeOutInterval(), 700);
}

TEST_F(PortTest, DevicePathShownBesideThePort) {
  StartOffline(3);
  qputenv("VELBRIC_SERIAL_DEVICE", "/dev/pts/77");
  frmPort w(*io);
  EXPECT_EQ(w.lblDevice()->text(), "/dev/pts/77");
  // The environment belongs to the whole process, so the override is removed before other tests
  // build their windows. The check above is an EXPECT, which lets this line run even when it
  // fails.
  qunsetenv("VELBRIC_SERIAL_DEVICE");
}

TEST_F(PortTest, Calibration) {
  StartOffline(0);
  io->Port.Tx_0 = 60000;
  frmPort w(*io);
  w.show();
  {
    // No calibration hardware answers within the pulse limit (0): the user is told.
    ScriptedMessages box;
    Click(w.cmdHWcal());
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(box.shown[0].text, "Check connected calibration hardware.");
    EXPECT_EQ(box.shown[0].title, "Calibration Error");
    EXPECT_EQ(box.shown[0].icon, MessageService::Icon::None);
    // A failed hardware calibration keeps the speed loaded at the start, 60000 / 2400 = 25.
    EXPECT_EQ(w.sldSpeed()->value(), 25);
  }
  Click(w.cmdSWcal());
  // The software calibration's result is not known beforehand, so only the range and the agreement
  // of box and slider are checked.
  EXPECT_GE(w.sldSpeed()->value(), 1);
  EXPECT_LE(w.sldSpeed()->value(), 100);
  EXPECT_EQ(w.txtSpeed()->text(), QString::number(w.sldSpeed()->value()));
}

TEST_F(PortTest, SettingsRoundTripThroughKvx2Ini) {
  const std::string ini = velbric::test::MakeTempDir() + "/kvx2.ini";
  {
    QFile f(QString::fromStdString(ini));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Port]\r\nLPTnum=632\r\nCOMMport=3\r\nCOMMtimeout=2500\r\nTx_0=48000\r\nTx_P=16000\r\nTx_1=12000\r\n"
            "Tx_TimeOut=96000\r\nRx_TimeOut=96000\r\n[Controller]\r\nConType=3\r\n");
  }
  // Start-up reads the settings into the link; the dialog shows them.
  StartOffline(3);
  AppSettings s;
  // Two steps in this order: the file fills s, then s fills the link. The dialog knows only the
  // link, so without the second step it would show none of the file's values.
  LoadAppSettings(s, ini);
  ApplyPortSettings(s, *io);
  EXPECT_EQ(io->Port.DataPort, 632);
  // Not in the file: the status port is derived as the data port plus one, 632 + 1.
  EXPECT_EQ(io->Port.StatusPort, 633);
  EXPECT_EQ(io->Port.Tx_0, 48000);
  {
    frmPort w(*io);
    w.show();
    EXPECT_EQ(w.cmbComm()->currentText(), "COM3");
    EXPECT_EQ(w.txtTimeOut()->text(), "2500");
    // One step down the list turns COM3 into COM4, the number expected in the file below.
    QTest::keyClick(w.cmbComm(), Qt::Key_Down);
    Type(w.txtTimeOut(), "4200");
    Click(w.cmd_ok());
  }
  // Exit writes them; the next start reads what the dialog set.
  StorePortSettings(*io, s);
  ASSERT_TRUE(SaveAppSettings(s, ini));
  EXPECT_EQ(ReadIni("Port", "COMMport", "", ini), "4");
  EXPECT_EQ(ReadIni("Port", "COMMtimeout", "", ini), "4200");
  EXPECT_EQ(ReadIni("Port", "LPTnum", "", ini), "632");
  // OK on a serial link leaves the parallel counts alone, so they must come back out of the file
  // as they went in.
  EXPECT_EQ(ReadIni("Port", "Tx_0", "", ini), "48000");
  StartOffline(3);
  // A second object, so nothing that s still holds in memory can stand in for a value that was not
  // saved.
  AppSettings again;
  LoadAppSettings(again, ini);
  ApplyPortSettings(again, *io);
  EXPECT_EQ(comm->CommPort(), 4);
  EXPECT_EQ(comm->TimeOutInterval(), 4200);
  EXPECT_EQ(io->Port.DataPort, 632);
  EXPECT_EQ(io->Port.Tx_TimeOut, 96000);
}

TEST_F(PortTest, LeadingNumberReadsLikeTheTextBoxes) {
  // Leading blanks and a sign are accepted and reading stops at the first character that does not
  // fit. An exponent is not read, so "1e9" is 1, and text without a number is 0, which is how "ab"
  // ends at speed 1 in the typing test.
  const std::pair<const char*, double> rows[] = {{"", 0},      {"12", 12},   {" 7", 7},  {"05", 5},   {"-3x", -3},
                                                 {"2.5", 2.5}, {"abc", 0},   {"+4", 4},  {"1e9", 1}, {"-", 0}};
  for (const auto& [text, value] : rows) EXPECT_EQ(LeadingNumber(text), value) << text;
}

}  // namespace

// The link's windows at their designed places and sizes, in each language: the download
// window, the controller information, the port settings (serial and parallel) and the
// first-run wizard on each page.
#include <gmock/gmock.h>

#include <QLabel>
#include <QScreen>
#include <QSlider>

#include "designed_places.h"
#include "ui_fixture.h"
#include "velbric/linkui/frmFirst.h"
#include "velbric/linkui/frmInfo.h"
#include "velbric/linkui/frmPort.h"
#include "velbric/linkui/frmRun.h"
#include "velbric/test_languages.h"

namespace velbric::linkui::test {

namespace {

class DesignedPlaces : public UiFixture, public testing::WithParamInterface<UiLanguage> {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    SetUiLanguageOverride(GetParam());
    font_ = std::make_unique<LanguageFont>(GetParam());
  }
  void TearDown() override {
    font_.reset();
    UiFixture::TearDown();
  }
  std::unique_ptr<LanguageFont> font_;
};

TEST_P(DesignedPlaces, DownloadWindowInBothModes) {
  for (int conType : {1, 3}) {
    StartOffline(conType);
    for (bool update : {false, true}) {
      io->FirmwareUpdateMode = update;
      DownloadRequest r;
      r.Filename = QStringLiteral("C:\\robots\\walking.bas");
      r.TotalBytes = 12345;
      r.Firmware = [] { return QByteArray(); };
      frmRun w(*io, r);
      const std::string what = "model " + std::to_string(conType) + (update ? ", firmware update" : ", download");
      ExpectDesignedPlaces(&w, 4575, 2985, kDownloadWindow, GetParam(), what);
      // The QX-A1 frame takes the place of the status frame, its text whole in its height.
      EXPECT_EQ(w.frame_qxa1s()->geometry().topLeft(), w.FrameDown()->geometry().topLeft()) << what;
      EXPECT_EQ(w.frame_qxa1s()->width(), w.FrameDown()->width()) << what;
      EXPECT_GE(w.frame_qxa1s()->height(), w.FrameDown()->height()) << what;
      EXPECT_GE(w.frame_qxa1s()->height(), w.frame_qxa1s()->minimumSizeHint().height()) << what;
      EXPECT_EQ(w.findChild<QWidget*>("Label2")->x(), w.findChild<QWidget*>("Label3")->x()) << what;
      io->FirmwareUpdateMode = false;
    }
  }
}

// A program name longer than the screen is wide: the window stays on the screen, the label
// holds the name as given and its tool tip shows it whole.
TEST_P(DesignedPlaces, DownloadWindowWithANameWiderThanTheScreen) {
  StartOffline(3);
  DownloadRequest r;
  r.Filename = QStringLiteral("/home/user/") + QString(400, QLatin1Char('w')) + QStringLiteral(".bas");
  r.TotalBytes = 12345;
  r.Firmware = [] { return QByteArray(); };
  frmRun w(*io, r);
  w.show();
  const QRect screen = w.screen()->availableGeometry();
  EXPECT_LE(w.frameGeometry().width(), screen.width());
  EXPECT_EQ(w.lblProgram()->text(), QString(400, QLatin1Char('w')) + QStringLiteral(".bas"));
  EXPECT_EQ(w.lblProgram()->toolTip(), w.lblProgram()->text());
  EXPECT_LE(w.lblProgram()->geometry().right(), w.width());
}

TEST_P(DesignedPlaces, ControllerInformationWithARecord) {
  vc::ControllerOptions o;
  o.Info = {2, 3, 0, 64, 200, 16};
  Start(o);
  sim->SetProgram(0, QByteArray("TESTPROG\x08\x05\x09\x09\x03\x07\x23\x01", 16));
  ScriptedMessages box;
  frmInfo w(*io);
  std::vector<Designed> table = {
      {"Frame1", 120, 120, 3495, 2235},
      {"Frame2", 120, 2490, 3495, 1635},
      {"cmdOK", 1350, 4290, 1095, 375},
  };
  // Each row of a frame: its caption and its value box, 300 apart from the next.
  for (int i = 0; i < 10; ++i) {
    const int top = 300 + 300 * (i < 6 ? i : i - 6);
    table.push_back({"Caption(" + std::to_string(i) + ")", 240, top, 0, 0, "lbl(" + std::to_string(i) + ")"});
    table.push_back({"lbl(" + std::to_string(i) + ")", i < 6 ? 1740 : 900, top, i < 6 ? 1155 : 2355, 255});
  }
  ExpectDesignedPlaces(&w, 3780, 4815, table, GetParam(), "before the read");
  w.show();
  QTRY_VERIFY_WITH_TIMEOUT(w.read(), 5000);
  ExpectDesignedPlaces(&w, 3780, 4815, table, GetParam(), "with the record");
  // The captions of a frame keep one left edge.
  for (int i : {1, 2, 3, 4, 5, 7, 8, 9})
    EXPECT_EQ(w.findChild<QWidget*>("Caption(" + QString::number(i) + ")")->x(),
              w.findChild<QWidget*>(i < 6 ? "Caption(0)" : "Caption(6)")->x())
        << i;
  // OK stands in the middle below the frames.
  EXPECT_LE(std::abs(w.cmdOK()->x() * 2 + w.cmdOK()->width() - w.width()), 1);
  ASSERT_TRUE(w.findChild<QWidget*>("Frame1") && w.findChild<QWidget*>("Frame2"));
  EXPECT_EQ(w.findChild<QWidget*>("Frame1")->width(), w.findChild<QWidget*>("Frame2")->width());
}

// Set Port of the IDE: the port frame on top, below it the port dialog's design: OK and
// Cancel at the left, the panel of the interface at the right.
TEST_P(DesignedPlaces, PortSettingsForBothPorts) {
  constexpr int kBelow = 990;  // the port frame's room above the design
  std::vector<Designed> table = PortDialogDesign(kBelow);
  const std::vector<Designed> own = {
      {"framePort", 120, 60, 5310, 930},
      {"optPort(0)", 180, 270, 0, 0},
      {"optPort(1)", 180, 570, 0, 0},
      {"txtTimeOut", 1800, 1245, 735, 300},
      {"Label9", 2580, 1320, 0, 0},
      {"picPrinter", 2190, 180 + kBelow, 3195, 3015},
      {"lblPortNo", 270, 270, 0, 0},
      {"cmbLPT", 1380, 210, 1485, 0},
      {"lblSpeed", 300, 930, 0, 0},
      {"txtSpeed", 2190, 885, 615, 300},
      {"lblLowSpec", 270, 1500, 0, 0},
      {"sldSpeed", 330, 1740, 2655, 465},
      {"lblHighSpeed", 270, 2250, 0, 0},
      {"cmdSWcal", 270, 2550, 1290, 360},
      {"cmdHWcal", 1650, 2550, 1290, 360},
  };
  table.insert(table.end(), own.begin(), own.end());
  for (int conType : {0, 3}) {
    StartOffline(conType);
    frmPort w(*io);
    for (int port : {0, 1}) {
      w.optPort_Click(port);
      const std::string what = "model " + std::to_string(conType) + ", port " + std::to_string(port);
      ExpectDesignedPlaces(&w, 5550, 3360 + kBelow, table, GetParam(), what);
      // The device of the port stands right below the list, over the line.
      const QLabel* device = w.lblDevice();
      EXPECT_EQ(device->geometry().topLeft(), w.cmbComm()->geometry().bottomLeft() + QPoint(0, 1)) << what;
      const QWidget* line = w.findChild<QWidget*>("Line2");
      ASSERT_NE(line, nullptr);
      EXPECT_LE(device->geometry().bottom(), line->geometry().center().y()) << what;
      // The slider's right-hand captions end with it.
      for (const char* right : {"lblHighSpec", "lblReliability"}) {
        const QWidget* l = w.picPrinter()->findChild<QWidget*>(right);
        ASSERT_NE(l, nullptr) << right;
        EXPECT_EQ(l->x() + l->width(), w.sldSpeed()->x() + w.sldSpeed()->width()) << what << " " << right;
      }
    }
  }
}

TEST_P(DesignedPlaces, WizardOnEachPage) {
  const std::vector<Designed> table = {
      {"picQX", 120, 120, 2250, 4500},
      {"frameStep1", 2490, 60, 4890, 4560},
      {"frameStep2", 2490, 60, 4890, 4560},
      {"frameStep4", 2490, 60, 4890, 4560},
      {"cmdNext(0)", 3495, 4005, 1215, 375},
      {"cmdNext(2)", 2190, 4005, 1215, 375},
      {"cmdNext(1)", 3495, 4005, 1215, 375},
      {"cmdNext(7)", 2190, 4005, 1215, 375},
      {"cmdNext(5)", 3495, 4005, 1215, 375},
      {"frameType", 180, 690, 4530, 2850},
      {"OptCon(5)", 210, 330, 0, 0},
      {"OptCon(0)", 210, 720, 0, 0},
      {"OptCon(1)", 210, 1110, 0, 0},
      {"OptCon(2)", 210, 1500, 0, 0},
      {"OptCon(3)", 210, 1890, 0, 0},
      {"OptCon(4)", 210, 2280, 0, 0},
      {"frameCOMM", 180, 690, 4530, 960},
      {"lblPortNo", 180, 420, 0, 0},
      {"cmbCOMM", 1200, 360, 960, 0},
      {"lblDevice", 2280, 420, 0, 0},
  };
  frmFirst w(QStringLiteral("/nonexistent/kvx2.ini"));
  ExpectDesignedPlaces(&w, 7500, 4740, table, GetParam(), "page 1");
  w.cmdNext_Click(0);
  ExpectDesignedPlaces(&w, 7500, 4740, table, GetParam(), "page 2");
  w.cmdNext_Click(1);
  ExpectDesignedPlaces(&w, 7500, 4740, table, GetParam(), "last page");
  // One width for all buttons, the forward ones at one place, the back ones at another.
  for (int i : {1, 2, 5, 7}) {
    EXPECT_EQ(w.cmdNext(i)->width(), w.cmdNext(0)->width()) << i;
    EXPECT_EQ(w.cmdNext(i)->x(), w.cmdNext(i == 1 || i == 5 ? 0 : 2)->x()) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, DesignedPlaces, testing::ValuesIn(velbric::test::kAllLanguages),
                         velbric::test::LanguageParamName());

}  // namespace
}  // namespace velbric::linkui::test

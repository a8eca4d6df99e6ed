// The link's windows show every caption whole in each language and fit the screen: the
// first-run wizard on each page, the port settings for both kinds of port, the information
// window with a controller's record, the download window in both of its modes.
#include <gmock/gmock.h>

#include "designed_places.h"
#include "ui_fixture.h"
#include "velbric/linkui/frmFirst.h"
#include "velbric/linkui/frmInfo.h"
#include "velbric/linkui/frmPort.h"
#include "velbric/linkui/frmRun.h"
#include "velbric/test_languages.h"
#include "velbric/test_table_texts.h"
#include "velbric/test_windows.h"

namespace velbric::linkui::test {
namespace {

// The link windows' texts shown as they are, in English, under every table: the port window's
// unit, and the program name the controller answers.
const QStringList kAsGiven = {"msec", "#lbl(6)"};

class LinkTexts : public UiFixture, public testing::WithParamInterface<UiLanguage> {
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
  static void ExpectWhole(QWidget* w, const std::string& state) {
    w->show();
    velbric::test::ExpectWholeOnScreen(w, state);
    velbric::test::ExpectTableTexts(w, kAsGiven, state);
  }
};

TEST_P(LinkTexts, TheWizardOnEachPage) {
  frmFirst w(QStringLiteral("/nonexistent/kvx2.ini"));
  ExpectWhole(&w, "page 1");
  w.cmdNext_Click(0);
  ExpectWhole(&w, "page 2");
  w.cmdNext_Click(1);
  ExpectWhole(&w, "last page");
}

TEST_P(LinkTexts, ThePortSettingsForBothPorts) {
  for (int conType : {0, 3}) {
    StartOffline(conType);
    frmPort w(*io);
    for (int port : {0, 1}) {
      w.optPort_Click(port);
      ExpectWhole(&w, "model " + std::to_string(conType) + ", port " + std::to_string(port));
    }
  }
}

TEST_P(LinkTexts, TheInformationWindowWithARecord) {
  vc::ControllerOptions o;
  o.Info = {2, 3, 0, 64, 200, 16};
  Start(o);
  sim->SetProgram(0, QByteArray("TESTPROG\x08\x05\x09\x09\x03\x07\x23\x01", 16));
  ScriptedMessages box;
  frmInfo w(*io);
  w.show();
  QTRY_VERIFY_WITH_TIMEOUT(w.read(), 5000);
  ExpectWhole(&w, "read");
}

TEST_P(LinkTexts, TheDownloadWindowInBothModes) {
  for (int conType : {1, 3}) {
    StartOffline(conType);
    for (bool update : {false, true}) {
      io->FirmwareUpdateMode = update;
      DownloadRequest r;
      r.Filename = QStringLiteral("C:\\robots\\walking.bas");
      r.TotalBytes = 12345;
      r.Firmware = [] { return QByteArray(); };
      frmRun w(*io, r);
      ExpectWhole(&w, "model " + std::to_string(conType) + (update ? ", firmware update" : ", download"));
      io->FirmwareUpdateMode = false;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, LinkTexts, testing::ValuesIn(velbric::test::kAllLanguages),
                         velbric::test::LanguageParamName());

}  // namespace
}  // namespace velbric::linkui::test

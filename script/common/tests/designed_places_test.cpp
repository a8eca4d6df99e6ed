// The port and download dialogs of Dravanelle and Pultane at their designed places and sizes,
// in each language.
#include <gmock/gmock.h>

#include <QComboBox>
#include <QLabel>
#include <QSlider>

#include "designed_places.h"
#include "ui_fixture.h"
#include "velbric/script/script_dialogs.h"
#include "velbric/test_languages.h"

namespace velbric::script {
namespace {

using linkui::test::Designed;

class ScriptDesignedPlaces : public linkui::test::UiFixture, public testing::WithParamInterface<UiLanguage> {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    SetUiLanguageOverride(GetParam());
    font_ = std::make_unique<linkui::test::LanguageFont>(GetParam());
    StartOffline(4);
  }
  void TearDown() override {
    font_.reset();
    UiFixture::TearDown();
  }
  std::unique_ptr<linkui::test::LanguageFont> font_;
};

TEST_P(ScriptDesignedPlaces, PortDialog) {
  std::vector<Designed> table = linkui::test::PortDialogDesign(0);
  table.push_back({"lblTimeOut", 1800, 1260, 615, 285});
  table.push_back({"Label9", 2460, 1320, 0, 0});
  for (auto placement : {ScriptPortDialog::Placement::OnOwner, ScriptPortDialog::Placement::OnScreen}) {
    ScriptPortDialog d(*io, nullptr, placement);
    linkui::test::ExpectDesignedPlaces(&d, 5550, 3360, table, GetParam(), "port");
    // The longest time-out stands whole in its box.
    d.sldTimeOut()->setValue(d.sldTimeOut()->maximum());
    EXPECT_TRUE(TextFits(d.lblTimeOut())) << d.lblTimeOut()->text().toStdString();
    // The device of the port stands right below the list, over the line.
    EXPECT_EQ(d.lblDevice()->geometry().topLeft(), d.cmbComm()->geometry().bottomLeft() + QPoint(0, 1));
    const QWidget* line = d.findChild<QWidget*>("Line2");
    ASSERT_NE(line, nullptr);
    EXPECT_LE(d.lblDevice()->geometry().bottom(), line->geometry().center().y());
  }
}

TEST_P(ScriptDesignedPlaces, DownloadDialog) {
  ScriptDownloadDialog d(QStringLiteral("C:\\motions\\walking.dvf"), 12345,
                         [](ScriptDownloadDialog&) { return false; });
  linkui::test::ExpectDesignedPlaces(&d, 4575, 2985, linkui::test::kDownloadWindow, GetParam(), "download");
}

INSTANTIATE_TEST_SUITE_P(Languages, ScriptDesignedPlaces, testing::ValuesIn(velbric::test::kAllLanguages),
                         velbric::test::LanguageParamName());

}  // namespace
}  // namespace velbric::script

// The port and download dialogs of Dravanelle and Pultane show every caption whole in each
// language and fit the screen.
#include <gmock/gmock.h>

#include "designed_places.h"
#include "ui_fixture.h"
#include "velbric/script/script_dialogs.h"
#include "velbric/test_languages.h"
#include "velbric/test_table_texts.h"
#include "velbric/test_windows.h"

namespace velbric::script {
namespace {

// The dialogs' texts shown as they are, in English, under every table: the port window's unit.
const QStringList kAsGiven = {"msec"};

class ScriptDialogTexts : public linkui::test::UiFixture, public testing::WithParamInterface<UiLanguage> {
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
  static void ExpectWhole(QWidget* w, const char* what) {
    w->show();
    velbric::test::ExpectWholeOnScreen(w, what);
    velbric::test::ExpectTableTexts(w, kAsGiven, what);
  }
};

TEST_P(ScriptDialogTexts, PortAndDownloadDialogs) {
  ScriptPortDialog port(*io);
  ExpectWhole(&port, "port");
  ScriptDownloadDialog download(QStringLiteral("C:\\motions\\walking.dvf"), 12345,
                                [](ScriptDownloadDialog&) { return false; });
  ExpectWhole(&download, "download");
}

INSTANTIATE_TEST_SUITE_P(Languages, ScriptDialogTexts, testing::ValuesIn(velbric::test::kAllLanguages),
                         velbric::test::LanguageParamName());

}  // namespace
}  // namespace velbric::script

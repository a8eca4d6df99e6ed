// Forvex's window on both of its pages and its picture dialog show every text whole in each
// language and fit the screen.
#include <gmock/gmock.h>

#include "maker_fixture.h"
#include "velbric/test_languages.h"
#include "velbric/test_table_texts.h"
#include "velbric/test_windows.h"

namespace velbric::maker::test {
namespace {

// Runs one test per language: it sets the language over the fixture's English, starts the window,
// then checks each tab page and the picture dialog. WithParamInterface only adds GetParam, since
// MakerFixture already brings the testing::Test base.
class MakerTexts : public MakerFixture, public testing::WithParamInterface<UiLanguage> {};
using velbric::test::ExpectWholeOnScreen;

TEST_P(MakerTexts, BothPagesAndThePictureDialog) {
  SetUiLanguageOverride(GetParam());
  Start();
  auto* pages = main->findChild<QTabWidget*>();
  ASSERT_NE(pages, nullptr);
  for (int p = 0; p < pages->count(); ++p) {
    // A page is brought to the front before it is checked, as widgets on a page behind are not
    // visible.
    pages->setCurrentIndex(p);
    ExpectWholeOnScreen(main.get(), "page " + std::to_string(p));
    velbric::test::ExpectTableTexts(main.get(), {"Forvex v2.72"}, "page " + std::to_string(p));
  }
  // The first function opens the dialog and the second checks it while it is open.
  EXPECT_TRUE(velbric::test::LookAtModal([&] { click(main->cmdLoadPic()); },
                                          [](QDialog* box) {
                                            ExpectWholeOnScreen(box, "picture dialog");
                                            velbric::test::ExpectTableTexts(box, {}, "picture dialog");
                                          }));
}

INSTANTIATE_TEST_SUITE_P(Languages, MakerTexts, testing::ValuesIn(velbric::test::kAllLanguages),
                         velbric::test::LanguageParamName());

}  // namespace
}  // namespace velbric::maker::test

// Forvex's window on both of its pages and its picture dialog show every text whole in each
// language and fit the screen.
#include <gmock/gmock.h>

#include <QTimer>

#include "maker_fixture.h"
#include "velbric/test_languages.h"
#include "velbric/test_windows.h"

namespace velbric::maker::test {
namespace {

class MakerTexts : public MakerFixture, public testing::WithParamInterface<UiLanguage> {
 protected:
  static void ExpectWhole(QWidget* w, const std::string& what) {
    EXPECT_THAT(velbric::test::CutTexts(w), testing::IsEmpty()) << what;
    EXPECT_LE(w->frameGeometry().width(), 1366) << what;
    EXPECT_LE(w->frameGeometry().height(), 768) << what;
  }
};

TEST_P(MakerTexts, BothPagesAndThePictureDialog) {
  SetUiLanguageOverride(GetParam());
  Start();
  auto* pages = main->findChild<QTabWidget*>();
  ASSERT_NE(pages, nullptr);
  for (int p = 0; p < pages->count(); ++p) {
    pages->setCurrentIndex(p);
    ExpectWhole(main.get(), "page " + std::to_string(p));
  }
  bool seen = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!box || seen) return;
    seen = true;
    ExpectWhole(box, "picture dialog");
    box->reject();
  });
  poll.start(10);
  click(main->cmdLoadPic());
  EXPECT_TRUE(seen);
}

INSTANTIATE_TEST_SUITE_P(Languages, MakerTexts, testing::ValuesIn(velbric::test::kAllLanguages),
                         velbric::test::LanguageParamName());

}  // namespace
}  // namespace velbric::maker::test

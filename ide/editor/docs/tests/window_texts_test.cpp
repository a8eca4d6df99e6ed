// kvx2's main window and its dialogs show every text whole in each language and fit the
// screen: the main window with its navigator, the About box, the update notice, Set Editor
// and the Find and Replace window.
#include <gmock/gmock.h>

#include <QAction>
#include <QDialog>

#include "docs_fixture.h"
#include "velbric/mainwindow/about.h"
#include "velbric/test_languages.h"
#include "velbric/test_windows.h"

namespace velbric::test {
namespace {

class Kvx2Texts : public DocsFixture, public testing::WithParamInterface<UiLanguage> {
 protected:
  void SetUp() override {
    DocsFixture::SetUp();
    SetUiLanguageOverride(GetParam());
    StartMain();
  }
  // Runs a menu command that opens a modal box and looks at the box.
  void LookAtMenuModal(const char* item) {
    EXPECT_TRUE(LookAtModal([&] { main->menuItem(item)->trigger(); },
                            [&](QDialog* box) { ExpectWholeOnScreen(box, item); }))
        << item;
  }
};

TEST_P(Kvx2Texts, TheMainWindowAndItsDialogs) {
  // The main window as wide as the screen: the copyright panel gives up its room (its text
  // cut, the whole text its tool tip) only in a narrower window.
  main->resize(1300, 700);
  ExpectWholeOnScreen(main.get(), "main window");
  {
    FrmAbout box(main.get(), QStringLiteral("code"));
    box.show();
    ExpectWholeOnScreen(&box, "About");
  }
  {
    FrmWebInfo notice(main.get(), QStringLiteral("Velbric 2.72 is out."), dir + QStringLiteral("/info.txt"),
                      QStringLiteral("https://example.com/"));
    notice.show();
    ExpectWholeOnScreen(&notice, "update notice");
  }
  LookAtMenuModal("editor");
  main->menuItem("find")->trigger();
  QApplication::processEvents();
  for (QDialog* d : main->findChildren<QDialog*>(QStringLiteral("findDialog")))
    if (d->isVisible()) {
      ExpectWholeOnScreen(d, "Find and Replace");
      d->close();
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, Kvx2Texts, testing::ValuesIn(kAllLanguages), LanguageParamName());

}  // namespace
}  // namespace velbric::test

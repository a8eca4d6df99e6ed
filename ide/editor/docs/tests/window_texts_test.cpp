// kvx2's main window and its dialogs show every text whole in each language and fit the
// screen: the main window with its navigator, the About box, the update notice, Set Editor
// and the Find and Replace window.
#include <gmock/gmock.h>

#include <QAction>
#include <QDialog>
#include <QTimer>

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
  static void ExpectWhole(QWidget* w, const char* what) {
    EXPECT_THAT(CutTexts(w), testing::IsEmpty()) << what;
    EXPECT_LE(w->frameGeometry().width(), 1366) << what;
    EXPECT_LE(w->frameGeometry().height(), 768) << what;
  }
  // Runs a menu command that opens a modal box and looks at the box.
  void LookAtModal(const char* item) {
    bool shown = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!box || shown) return;
      shown = true;
      ExpectWhole(box, item);
      box->reject();
    });
    poll.start(10);
    main->menuItem(item)->trigger();
    EXPECT_TRUE(shown) << item;
  }
};

TEST_P(Kvx2Texts, TheMainWindowAndItsDialogs) {
  // The main window as wide as the screen: the copyright panel gives up its room (its text
  // cut, the whole text its tool tip) only in a narrower window.
  main->resize(1300, 700);
  ExpectWhole(main.get(), "main window");
  {
    FrmAbout box(main.get(), QStringLiteral("code"));
    box.show();
    ExpectWhole(&box, "About");
  }
  {
    FrmWebInfo notice(main.get(), QStringLiteral("Velbric 2.72 is out."), dir + QStringLiteral("/info.txt"),
                      QStringLiteral("https://example.com/"));
    notice.show();
    ExpectWhole(&notice, "update notice");
  }
  LookAtModal("editor");
  main->menuItem("find")->trigger();
  QApplication::processEvents();
  for (QDialog* d : main->findChildren<QDialog*>(QStringLiteral("findDialog")))
    if (d->isVisible()) {
      ExpectWhole(d, "Find and Replace");
      d->close();
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, Kvx2Texts, testing::ValuesIn(kAllLanguages), LanguageParamName());

}  // namespace
}  // namespace velbric::test

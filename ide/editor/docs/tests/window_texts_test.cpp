// kvx2's main window and its dialogs show every text whole in each language and fit the
// screen: the main window with its navigator, the About box, the update notice, Set Editor
// and the Find and Replace window.
#include <gmock/gmock.h>

#include <QAction>
#include <QDialog>

#include "docs_fixture.h"
#include "velbric/mainwindow/about.h"
#include "velbric/test_languages.h"
#include "velbric/test_table_texts.h"
#include "velbric/test_windows.h"

namespace velbric::test {
namespace {

// kvx2's texts shown as they are, in English, under every table: the Lab menu, the key-state
// panels, the navigator's column headers and the version piece of the About box; the toolkit's
// own menu of a document window (the toolkit translates it where its translations are
// installed); the navigator's drive and folder lists show the machine's names.
const QStringList kAsGiven = {"Lab",  "CAPS",     "INS",      "NUM",         "File",  "Date",  "Size",
                              "Label", "Line",    "~Ver. ",   "Restore",     "Move",  "Minimize",
                              "Maximize", "Stay on Top", "Close", "#Dir1", "#Drive1"};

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
                            [&](QDialog* box) {
                              ExpectWholeOnScreen(box, item);
                              ExpectTableTexts(box, kAsGiven, item);
                            }))
        << item;
  }
};

TEST_P(Kvx2Texts, TheMainWindowAndItsDialogs) {
  // The main window as wide as the screen: the copyright panel gives up its room (its text
  // cut, the whole text its tool tip) only in a narrower window.
  main->resize(1300, 700);
  ExpectWholeOnScreen(main.get(), "main window");
  ExpectTableTexts(main.get(), kAsGiven, "main window");
  {
    FrmAbout box(main.get(), QStringLiteral("code"));
    box.show();
    ExpectWholeOnScreen(&box, "About");
    ExpectTableTexts(&box, kAsGiven, "About");
  }
  {
    FrmWebInfo notice(main.get(), QStringLiteral("Velbric 2.72 is out."), dir + QStringLiteral("/info.txt"),
                      QStringLiteral("https://example.com/"));
    notice.show();
    ExpectWholeOnScreen(&notice, "update notice");
    ExpectTableTexts(&notice, kAsGiven, "update notice");
  }
  LookAtMenuModal("editor");
  main->menuItem("find")->trigger();
  QApplication::processEvents();
  for (QDialog* d : main->findChildren<QDialog*>(QStringLiteral("findDialog")))
    if (d->isVisible()) {
      ExpectWholeOnScreen(d, "Find and Replace");
      ExpectTableTexts(d, kAsGiven, "Find and Replace");
      d->close();
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, Kvx2Texts, testing::ValuesIn(kAllLanguages), LanguageParamName());

}  // namespace
}  // namespace velbric::test

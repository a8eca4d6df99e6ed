// Pultane's windows show every text whole in each language and fit the screen: the remote,
// the key settings and one key's dialog.
#include <gmock/gmock.h>

#include "remote_fixture.h"
#include "velbric/test_languages.h"
#include "velbric/test_table_texts.h"
#include "velbric/test_windows.h"

namespace velbric::remoteui::test {
namespace {

// Pultane's own windows are English under every table.
const QStringList kAsGiven = {
    "Pultane v2.72", "System Menu", "Setting Port", "Setting Buttons", "Exit", "Button No.", "Button Setting",
    "No", "Label", "File", "Tip", " Download Type ", "PC control", "IR Remote control", "Download", "Close", "Set",
    "Label :", "DVF file :", "Tag :", "OK", "Cancel", "Choose the script file", "No script file"};

class RemoteTexts : public RemoteFixture, public testing::WithParamInterface<UiLanguage> {};
using velbric::test::ExpectWholeOnScreen;

TEST_P(RemoteTexts, RemoteKeySettingsAndKeyDialog) {
  SetUiLanguageOverride(GetParam());
  NoPort();
  ScriptedMessages messages;
  StartRemote();
  ExpectWholeOnScreen(main.get(), "remote");
  velbric::test::ExpectTableTexts(main.get(), kAsGiven, "remote");
  QTest::mouseClick(main->cmdRemocon(), Qt::LeftButton);
  frmSetBtn* settings = main->SetBtnWindow();
  ASSERT_NE(settings, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));
  ExpectWholeOnScreen(settings, "key settings");
  velbric::test::ExpectTableTexts(settings, kAsGiven, "key settings");
  bool seen = false;
  const auto watch = OnModal([&](QWidget* modal) {
    seen = true;
    ExpectWholeOnScreen(modal, "one key's dialog");
    velbric::test::ExpectTableTexts(modal, kAsGiven, "one key's dialog");
    // Its picture buttons' tips are English like the rest of it.
    if (auto* set = qobject_cast<frmSet*>(modal)) {
      EXPECT_EQ(set->cmdCMMD()->toolTip(), "Choose the script file");
      EXPECT_EQ(set->cmdDelete()->toolTip(), "No script file");
    }
    QTest::keyClick(modal, Qt::Key_Escape);
  });
  QTest::mouseClick(settings->lblbtn(12), Qt::LeftButton);
  EXPECT_TRUE(seen);
  QTest::mouseClick(settings->cmdClose(), Qt::LeftButton);
}

INSTANTIATE_TEST_SUITE_P(Languages, RemoteTexts, testing::ValuesIn(velbric::test::kAllLanguages),
                         velbric::test::LanguageParamName());

}  // namespace
}  // namespace velbric::remoteui::test

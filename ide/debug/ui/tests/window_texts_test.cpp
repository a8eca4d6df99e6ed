// The debug screen and the object-code views show every text whole in each language: the
// grids' columns are as wide as their headers and cells.
#include <gmock/gmock.h>

#include <QAction>
#include <QPlainTextEdit>
#include <QTest>

#include "debug_fixture.h"
#include "velbric/debugui/frmDebugScreen.h"
#include "velbric/debugui/object_views.h"
#include "velbric/test_languages.h"
#include "velbric/test_table_texts.h"
#include "velbric/test_windows.h"

namespace velbric::debug::test {
namespace {

const char kProgram[] =
    "' counter\r\n"
    "DIM A AS BYTE\r\n"
    "DIM COUNTER AS INTEGER\r\n"
    "LOOP1:\r\n"
    "\tA = A + 1\r\n"
    "COUNTER = COUNTER + 300\r\n"
    "GOTO LOOP1";

// The debug windows' texts shown as they are, in English, under every table: the base buttons and
// Close; the program's lines and variable names are the user's (the grids and the code list).
const QStringList kAsGiven = {"DEC", "HEX", "Close", "#Grid_Prog", "#Grid_Var", "#List"};

class DebugTexts : public DebugFixture, public testing::WithParamInterface<UiLanguage> {
 protected:
  void SetUp() override {
    DebugFixture::SetUp();
    SetUiLanguageOverride(GetParam());
    StartModel(3);
    Program(kProgram, 0);
    build->CompileDocument();
    ASSERT_TRUE(build->ProgramCompiled);
    build->ProgramDownloaded = true;  // as after a download
  }
  // Opens the window of a menu item and looks at it while it is shown.
  void Look(const char* item) {
    int shown = 0;
    debug->showModal = [&](QDialog& d) {
      ++shown;
      d.show();
      // The object-code view fills in its text once its start timer fires.
      if (auto* obj = dynamic_cast<frm_Obj*>(&d)) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !obj->txt_obj()->toPlainText().isEmpty(); }, 3000));
      }
      EXPECT_THAT(velbric::test::CutTexts(&d), testing::IsEmpty()) << item;
      velbric::test::ExpectTableTexts(&d, kAsGiven, item);
      EXPECT_LE(d.frameGeometry().width(), 1366) << item;
      EXPECT_LE(d.frameGeometry().height(), 768) << item;
      d.reject();
    };
    main->menuItem(item)->trigger();
    EXPECT_EQ(shown, 1) << item;
  }
};

// Under Chinese the variables grid's hex column once showed its header "十六进制" as "十…".
TEST_P(DebugTexts, EveryTextIsWholeAndTheWindowFitsTheScreen) {
  Look("mnuDebug");
  Look("mnuViewObj");
  Look("mnuViewLineObj");
}

INSTANTIATE_TEST_SUITE_P(Languages, DebugTexts, testing::ValuesIn(velbric::test::kAllLanguages),
                         velbric::test::LanguageParamName());

}  // namespace
}  // namespace velbric::debug::test

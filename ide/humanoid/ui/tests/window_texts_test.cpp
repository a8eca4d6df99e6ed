// The humanoid and zero-point windows show every caption whole in each language and fit the
// screen.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTabBar>
#include <QTimer>

#include "humanoid_ide_fixture.h"
#include "velbric/humanoidui/frmZero6.h"
#include "velbric/test_languages.h"
#include "velbric/test_table_texts.h"
#include "velbric/test_windows.h"

namespace velbric::humanoid::test {
namespace {

struct Case {
  const char* window;
  int conType;
  const char* command;
};

// The humanoid and zero windows' texts shown as they are, in English, under every table: the
// 32-servo zero window's buttons, frames and tabs, and the humanoid window's Wait, which keeps
// its caption under the tables that have no text for it.
const QStringList kAsGiven = {"Zero", "DIR", "INIT", "Init", "Progress :", "Read", "Write", "Default",
                              "Insert", "Cancel", "Close", "Wait"};

class HumanoidTexts : public HumanoidIdeFixture, public testing::WithParamInterface<std::tuple<Case, UiLanguage>> {
 protected:
  void SetUp() override {
    HumanoidIdeFixture::SetUp();
    const auto& [c, language] = GetParam();
    SetUiLanguageOverride(language);
    Start(c.conType);
  }

  // The window's cut texts, the window named in the message; and the window on the screen.
  static void ExpectWholeTexts(QWidget* w, const std::string& state) {
    velbric::test::ExpectWholeOnScreen(w, w->objectName().toStdString() + " " + state);
    velbric::test::ExpectTableTexts(w, kAsGiven, w->objectName().toStdString() + " " + state);
  }
};

// The command row of the Gantrel zero window once read "定の読み込み(R" for "設定の読み込み(R)";
// the 32-servo zero window is looked at on each of its three pages, the modal 6-servo one at
// its question and after OK.
TEST_P(HumanoidTexts, EveryCaptionIsWholeAndTheWindowFitsTheScreen) {
  const Case& c = std::get<0>(GetParam());
  QWidget* shown = nullptr;
  auto find = [&] {
    for (QWidget* w : main->findChildren<QWidget*>(c.window))
      if (w->isVisible()) return w;
    return static_cast<QWidget*>(nullptr);
  };
  if (std::string(c.window) == "frmZero6") {
    // Modal: looked at from the event loop it runs.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, main.get(), [&] {
      auto* z6 = static_cast<frmZero6*>(find());
      if (!z6 || shown) return;
      shown = z6;
      ExpectWholeTexts(z6, "question");
      z6->cmdOK()->click();
      ExpectWholeTexts(z6, "after OK");
      z6->close();
    });
    poll.start();
    main->menuItem(c.command)->trigger();
    ASSERT_TRUE(shown);
    return;
  }
  main->menuItem(c.command)->trigger();
  QApplication::processEvents();
  shown = find();
  ASSERT_TRUE(shown);
  if (auto* tabs = shown->findChild<QTabBar*>()) {
    for (int t = 0; t < tabs->count(); ++t) {
      tabs->setCurrentIndex(t);
      ExpectWholeTexts(shown, "page " + std::to_string(t));
    }
  } else {
    ExpectWholeTexts(shown, "");
  }
  shown->close();
  QApplication::processEvents();
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.window << " " << c.conType; }

INSTANTIATE_TEST_SUITE_P(WindowsAndLanguages, HumanoidTexts,
                         testing::Combine(testing::Values(Case{"frmMoveGantrel", 4, "mnuMotorControlGantrel"},
                                                          Case{"frmMoveGantrel", 9, "mnuMotorControlGantrel"},
                                                          Case{"frmZeroGantrel", 4, "mnuZero"},
                                                          Case{"frmZeroGantrel", 9, "mnuZero"},
                                                          Case{"frmZero32", 3, "mnuZero"},
                                                          Case{"frmZero6", 1, "mnuZero"}),
                                          testing::ValuesIn(velbric::test::kAllLanguages)),
                         [](const testing::TestParamInfo<std::tuple<Case, UiLanguage>>& info) {
                           const Case& c = std::get<0>(info.param);
                           return std::string(c.window) + "_ConType" + std::to_string(c.conType) + "_" +
                                  velbric::test::LanguageName(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace velbric::humanoid::test

// The servo windows show every caption whole in each language and fit the screen.
#include <gmock/gmock.h>

#include "posture_fixture.h"
#include "velbric/test_languages.h"
#include "velbric/test_table_texts.h"
#include "velbric/test_windows.h"

namespace velbric::posture::test {
namespace {

// Every caption of the servo windows is whole in each language, and each window fits the
// screen: the 32-servo window in both layouts (its power boxes of servos 10 to 31 included,
// "モーター 31", which the Japanese table's wider letters once cut to "モーター 3("), and the
// windows of the small and the arm controllers.
// The posture windows' texts shown as they are, in English, under every table: the arm window's
// step label and the names of its two port outputs.
const QStringList kAsGiven = {"Delta", "~LED (", "~Buzzer ("};

class PostureTexts : public PostureFixture, public testing::WithParamInterface<std::tuple<int, UiLanguage>> {};

TEST_P(PostureTexts, EveryCaptionIsWholeAndTheWindowFitsTheScreen) {
  const auto [conType, language] = GetParam();
  SetUiLanguageOverride(language);
  Start(conType);
  if (conType == 0) {  // the parallel QX-A1: every servo off at 100
    ScriptedParallel::sent.clear();
    ScriptedParallel::replies.clear();
    ScriptedParallel::failSend = false;
    for (int n = 0; n < 6; ++n) ScriptedParallel::replies.insert(ScriptedParallel::replies.end(), {0, 85, 100, 85});
    main->link().SetParallelTransportFactory(&ScriptedParallel::Make);
  }
  for (int dispMode : conType == 3 ? std::vector<int>{0, 1} : std::vector<int>{0}) {
    main->appSettings.DispMode = dispMode;
    QWidget* w = OpenServoWindow<PostureWindow>();
    ASSERT_TRUE(w);
    if (auto* move32 = qobject_cast<FrmMove32*>(w)) {
      const Layout layout = dispMode ? Layout::G6 : Layout::G8;
      EXPECT_EQ(move32->chk_Motor(29)->text(),
                QString::fromStdU16String(PowerBoxCaption(layout, LoadText(4507).toStdU16String(), 29)));
      // The English texts fit the designed sizes, which they keep.
      if (language == UiLanguage::English) {
        EXPECT_EQ(w->width(), (layout == Layout::G8 ? 11490 : 9105) / 15);
        EXPECT_EQ(move32->cmdClose()->geometry(), layout == Layout::G8 ? QRect(682, 3, 79, 22) : QRect(522, 3, 79, 22));
      }
    }
    EXPECT_THAT(velbric::test::CutTexts(w), testing::IsEmpty()) << w->objectName().toStdString();
    velbric::test::ExpectTableTexts(w, kAsGiven, w->objectName().toStdString());
    EXPECT_LE(w->frameGeometry().width(), 1366);
    EXPECT_LE(w->frameGeometry().height(), 768);
    w->close();
    QApplication::processEvents();
  }
}

// QX-A1 parallel and serial, QX-M1, QX-B1, QX-M2, QX-A2.
INSTANTIATE_TEST_SUITE_P(ModelsAndLanguages, PostureTexts,
                         testing::Combine(testing::Values(0, 1, 2, 3, 5, 6), testing::ValuesIn(velbric::test::kAllLanguages)),
                         [](const testing::TestParamInfo<std::tuple<int, UiLanguage>>& info) {
                           return "ConType" + std::to_string(std::get<0>(info.param)) + "_" +
                                  velbric::test::LanguageName(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace velbric::posture::test

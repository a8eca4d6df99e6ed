/*
 * Checks the language registration, hot key removal and settings file loading that an editor needs
 * at setup. Registration and the hot keys go through static EditorGlobals calls, and the interface
 * language is a process-wide override, so the tests put these back when they finish. The settings
 * tests each use an ini path in a temporary directory, and load it into a fresh EditorControl to
 * compare what arrives.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "velbric/compiler/VELBRICv2.h"
#include "velbric/docs/editor_setup.h"
#include "velbric/editor_control.h"
#include "velbric/editor_globals.h"
#include "velbric/test_home.h"
#include "velbric/text.h"

using namespace velbric;

namespace {

TEST(RegisterBasicLanguage, EnglishTableListsTheEnglishKeywordsThenTheReserveWords) {
  SetUiLanguageOverride(UiLanguage::English);
  compiler::VELBRICv2 basic;
  RegisterBasicLanguage(basic);
  const EditorLanguage* lang = EditorGlobals::Language(QStringLiteral("Velbric"));
  ASSERT_NE(lang, nullptr);
  const QStringList words = lang->keywordList();
  ASSERT_EQ(words.size(), 139 + 50);
  // GetCommandString leaves its result in EngCmd and KorCmd, so it has to run before they are
  // compared.
  basic.GetCommandString(0);
  EXPECT_EQ(words[0], QString::fromStdU16String(basic.EngCmd));
  EXPECT_EQ(words.back(), QStringLiteral("Velbric_DumyCmd50"));
  EXPECT_TRUE(lang->Keywords.endsWith(QLatin1Char('\n')));
  EXPECT_FALSE(lang->CaseSensitive);
  SetUiLanguageOverride(std::nullopt);
}

TEST(RegisterBasicLanguage, KoreanTableAddsTheKoreanKeywordAfterEachEnglishOne) {
  SetUiLanguageOverride(UiLanguage::Korean);
  compiler::VELBRICv2 basic;
  RegisterBasicLanguage(basic);
  const QStringList words = EditorGlobals::Language(QStringLiteral("Velbric"))->keywordList();
  ASSERT_EQ(words.size(), 278 + 50);
  // Keywords come in pairs here, so command 5 sits at 2 * 5 = 10 in English and at 11 in Korean.
  basic.GetCommandString(5);
  EXPECT_EQ(words[10], QString::fromStdU16String(basic.EngCmd));
  EXPECT_EQ(words[11], QString::fromStdU16String(basic.KorCmd));
  SetUiLanguageOverride(std::nullopt);
}

TEST(FreeEditorHotKeys, RemovesEveryBindingOfTheSevenCommands) {
  EditorGlobals::ResetHotKeys();
  FreeEditorHotKeys();
  for (int c : {197, 140, 198, 161, 129, 139, 160}) EXPECT_EQ(EditorGlobals::HotKeyCount(c), 0) << c;
  EditorGlobals::ResetHotKeys();
}

TEST(EditorSettings, EmptyFileGivesTheDefaults) {
  const QString ini = QString::fromStdString(test::MakeTempDir("ed")) + "/kvx2.ini";
  EditorControl rt;
  // Read before loading, since the starting family depends on the platform and an empty file must
  // leave it alone.
  const QString family = rt.Font().family();
  LoadEditorSettings(rt, ini);
  EXPECT_EQ(rt.GetColour(14), 32896);
  EXPECT_EQ(rt.GetColour(0), -1);
  EXPECT_TRUE(rt.SelectionBoundsOn());
  EXPECT_FALSE(rt.MarginVisible());
  EXPECT_TRUE(rt.NumberingOn());
  EXPECT_EQ(rt.NumberingFirst(), 1);
  EXPECT_EQ(rt.NumberingStyle(), 1);
  EXPECT_DOUBLE_EQ(rt.Font().pointSizeF(), 8.0);
  EXPECT_EQ(rt.Font().family(), family);
  EXPECT_FALSE(rt.Font().bold());
}

TEST(EditorSettings, SavedSettingsLoadIntoAFreshEditor) {
  const QString ini = QString::fromStdString(test::MakeTempDir("ed")) + "/kvx2.ini";
  {
    // The inner scope closes the file, flushing its text to disk before the load reads it.
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Font]\r\nBold = False\r\nSize = 9.75\r\nName = Courier\r\n");
  }
  EditorControl a;
  LoadEditorSettings(a, ini);
  EXPECT_DOUBLE_EQ(a.Font().pointSizeF(), 9.75);
  EXPECT_FALSE(a.Font().bold());
  EXPECT_EQ(a.Font().family(), QStringLiteral("Courier"));
  a.SetColour(8, 255);
  a.setMarginVisible(true);
  // Zero differs from the default of 1, so finding it in the second editor proves it was saved.
  a.setNumberingFirst(0);
  QFont f = a.Font();
  f.setBold(true);
  a.setEditorFont(f);
  ASSERT_TRUE(SaveEditorSettings(a, ini));

  EditorControl b;
  LoadEditorSettings(b, ini);
  for (int i = 0; i < EditorControl::kColourCount; ++i) EXPECT_EQ(b.GetColour(i), a.GetColour(i)) << i;
  EXPECT_TRUE(b.MarginVisible());
  EXPECT_EQ(b.NumberingFirst(), 0);
  EXPECT_TRUE(b.Font().bold());
  EXPECT_DOUBLE_EQ(b.Font().pointSizeF(), 9.75);
}

TEST(EditorSettings, AColourBeyondThirtyTwoBitsEndsTheLoading) {
  const QString ini = QString::fromStdString(test::MakeTempDir("ed")) + "/kvx2.ini";
  {
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 99999999999 exceeds 4294967295, the largest unsigned 32-bit value. The margin line comes
    // after it, so it shows whether loading went on.
    f.write("[Colors]\r\ncomment = 99999999999\r\n[Options]\r\nleftmargin = 1\r\n");
  }
  EditorControl rt;
  LoadEditorSettings(rt, ini);
  // Still -1, not the 32896 an empty file gives: the bad value is not replaced by the default.
  EXPECT_EQ(rt.GetColour(14), -1);
  EXPECT_FALSE(rt.MarginVisible());
}

}  // namespace

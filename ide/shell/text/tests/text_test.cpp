#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include "velbric/messages.h"
#include "velbric/text.h"

using namespace velbric;

namespace {

constexpr UiLanguage kAll[] = {UiLanguage::English, UiLanguage::Korean, UiLanguage::Japanese, UiLanguage::Chinese};

QSet<int> IdsOf(UiLanguage lang) {
  QSet<int> ids;
  for (int id = -1; id <= 9999; ++id)
    if (FindText(lang, id)) ids.insert(id);
  return ids;
}

struct LanguageGuard {
  ~LanguageGuard() { SetUiLanguageOverride(std::nullopt); }
};

}  // namespace

// The rows that tell the four tables apart, exactly as the programs rely on them.
TEST(StringTables, TellingRows) {
  struct Row {
    int id;
    const char* en;
    const char* ko;
    const char* ja;
    const char* zh;
  };
  const Row rows[] = {
      {1, "0", "1", "2", "3"},
      {2, "kvx2.chm", "kvx2k.chm", "kvx2j.chm", "kvx2c.chm"},
      {3, "updatee.info", "updatek.info", "updatej.info", "updatec.info"},
      {20, "Courier New", "굴림", "ＭＳ Ｐゴシック", "Courier New"},
      {21, "Untitled", "제목없음", "無題", "无题"},
      {30, ">", "▼", ">", ">"},
      {31, "<", "▲", "<", "<"},
      {3004, "..", "통신포트가 열려 있지 않습니다.", "..", ".."},
      {3213, "Wait", nullptr, "待機", nullptr},
      {4508, "MOVE G8A,", "동작 그룹8A,", "MOVE G8A,", "MOVE G8A,"},
      {4509, "MOVE G8B,", "동작 그룹8B,", "MOVE G8B,", "MOVE G8B,"},
      {4510, "MOVE G8C,", "동작 그룹8C,", "MOVE G8C,", "MOVE G8C,"},
      {4511, "MOVE G8D,", "동작 그룹8D,", "MOVE G8D,", "MOVE G8D,"},
      {4513, "MOVE ", "동작 ", "MOVE ", "MOVE "},
      {5000, "Courier New", "굴림", "Courier New", "Courier New"},
  };
  for (const Row& r : rows) {
    const char* want[] = {r.en, r.ko, r.ja, r.zh};
    for (int l = 0; l < 4; ++l) {
      auto got = FindText(kAll[l], r.id);
      if (want[l] == nullptr) {
        EXPECT_FALSE(got.has_value()) << "id " << r.id << " lang " << l;
      } else {
        ASSERT_TRUE(got.has_value()) << "id " << r.id << " lang " << l;
        EXPECT_EQ(*got, QString::fromUtf8(want[l])) << "id " << r.id << " lang " << l;
      }
    }
  }
  // The Japanese font name: full-width letters, one ordinary blank after the first two.
  EXPECT_EQ(FindText(UiLanguage::Japanese, 20)->at(2), QChar(u' '));
}

TEST(StringTables, EnglishTextsKeepTheirBlanksAndTypos) {
  EXPECT_EQ(*FindText(UiLanguage::English, 4002), QStringLiteral("Can't  recovery cleared memory."));
  EXPECT_EQ(*FindText(UiLanguage::English, 1061), QStringLiteral("Tile Horizontal "));
  EXPECT_EQ(*FindText(UiLanguage::English, 1045), QStringLiteral("Contoller Type"));
  EXPECT_EQ(*FindText(UiLanguage::English, 3073), QStringLiteral(" Control Gain "));
  EXPECT_EQ(*FindText(UiLanguage::English, 3160), QStringLiteral(" Bytes] is created."));
  EXPECT_EQ(*FindText(UiLanguage::English, 3173), QStringLiteral(" (Total "));
  EXPECT_EQ(*FindText(UiLanguage::English, 7009), QStringLiteral(" Copy && Exchange "));
  EXPECT_EQ(*FindText(UiLanguage::English, 3018),
            QStringLiteral("Velbric Program (*.bas)|*.bas|Dravanelle Program (*.dvf)|*.dvf|All Files(*.*)|*.*"));
  EXPECT_EQ(*FindText(UiLanguage::English, 4546), QStringLiteral("Object Code files(*.obj)|*.obj|All Files(*.*)|*.*"));
  EXPECT_EQ(*FindText(UiLanguage::English, 4623),
            QStringLiteral("Currnet motor value, direction, zero value will be lost."));
  EXPECT_FALSE(FindText(UiLanguage::English, 1001).has_value());
  EXPECT_FALSE(FindText(UiLanguage::English, 10).has_value());
  EXPECT_FALSE(FindText(UiLanguage::English, 0).has_value());
}

// Which ids each table holds: English and Japanese the same 370 (369 + 4014) and the ids
// added since, Korean without 3213 but with its 15 window markers, Chinese without 3213.
TEST(StringTables, IdSetsOfTheFourTables) {
  const QSet<int> en = IdsOf(UiLanguage::English);
  // Added: the link's port-owner message, File > Print's two failures, the find box's search
  // that found nothing, Save As onto a file another tab holds, the question before a save that
  // cannot keep every character, the command line's name that is not UTF-8 and its box's title,
  // the servo position refusal, the layout maker's unsaved-changes question and its save and
  // picture failures; the file, firmware and remote-download messages and the remote's error
  // title (3033-3046) and its box for a download file that keeps no program (3047); the
  // editor's find, go-to-line and properties dialogs (9001-9022, 9031-9061).
  QSet<int> added = {3019, 3020, 3021, 3022, 3023, 3024, 3025, 3026, 3027, 3028,
                     3029, 3030, 3031, 3032, 4553, 8019, 8020, 8021};
  for (int id = 3033; id <= 3047; ++id) added.insert(id);
  for (int id = 9001; id <= 9022; ++id) added.insert(id);
  for (int id = 9031; id <= 9061; ++id) added.insert(id);
  EXPECT_EQ(en.size(), 370 + added.size());
  EXPECT_TRUE(en.contains(4014));
  for (int id : added) EXPECT_TRUE(en.contains(id)) << id;
  EXPECT_EQ(IdsOf(UiLanguage::Japanese), en);
  QSet<int> zh = en;
  zh.remove(3213);
  EXPECT_EQ(IdsOf(UiLanguage::Chinese), zh);
  QSet<int> ko = zh;
  for (int m : {3000, 3050, 3070, 3090, 3110, 3120, 3140, 3150, 3170, 3200, 4500, 4520, 4600, 4620, 4700}) ko.insert(m);
  EXPECT_EQ(IdsOf(UiLanguage::Korean), ko);
  EXPECT_EQ(*FindText(UiLanguage::Korean, 4600), QStringLiteral("** frmDebug"));
}

// Pieces keep their leading and trailing blanks in every language; filters keep their
// pairs; access keys stay; no text is empty.
TEST(StringTables, TranslationsKeepThePieceShape) {
  const QSet<int> en = IdsOf(UiLanguage::English);
  for (UiLanguage lang : {UiLanguage::Korean, UiLanguage::Japanese, UiLanguage::Chinese}) {
    for (int id : en) {
      auto e = FindText(UiLanguage::English, id);
      auto t = FindText(lang, id);
      if (!t) continue;
      EXPECT_FALSE(t->isEmpty()) << id;
      EXPECT_EQ(e->startsWith(u' '), t->startsWith(u' ')) << "id " << id << ": " << t->toStdString();
      EXPECT_EQ(e->endsWith(u' '), t->endsWith(u' ')) << "id " << id << ": " << t->toStdString();
      EXPECT_EQ(e->count(u'|'), t->count(u'|')) << id;
      const bool eKey = e->remove(QStringLiteral("&&")).contains(u'&');
      const bool tKey = QString(*t).remove(QStringLiteral("&&")).contains(u'&');
      EXPECT_EQ(eKey, tKey) << "id " << id << ": " << t->toStdString();
    }
  }
}

// The texts the programs added speak every language: each table has its own text (not the
// English one), with the same places for what is put in ("%1", "%2").
TEST(StringTables, AddedTextsAreTranslated) {
  QList<int> ids;
  for (int id = 3033; id <= 3047; ++id) ids << id;
  for (int id = 9001; id <= 9022; ++id) ids << id;
  for (int id = 9031; id <= 9061; ++id) ids << id;
  for (int id : ids) {
    const QString en = *FindText(UiLanguage::English, id);
    for (UiLanguage lang : {UiLanguage::Korean, UiLanguage::Japanese, UiLanguage::Chinese}) {
      const std::optional<QString> t = FindText(lang, id);
      ASSERT_TRUE(t.has_value()) << id;
      EXPECT_NE(*t, en) << id;
      for (const char* place : {"%1", "%2"}) EXPECT_EQ(t->count(place), en.count(place)) << id << " " << place;
    }
  }
}

// What every program says of a script with more steps than a script holds, in each language.
TEST(StringTables, TooManyScriptStepsInEachLanguage) {
  LanguageGuard guard;
  const std::pair<UiLanguage, const char*> cases[] = {
      {UiLanguage::English, "/w/big.dvf has more than 32766 steps; a script holds at most 32766."},
      {UiLanguage::Korean, "/w/big.dvf의 단계가 32766개를 넘습니다. 스크립트 하나에는 단계를 32766개까지만 담을 수 있습니다."},
      {UiLanguage::Japanese, "/w/big.dvf のステップが 32766 個を超えています。スクリプトに入れられるステップは 32766 個までです。"},
      {UiLanguage::Chinese, "/w/big.dvf 的步骤超过 32766 个；一个脚本最多只能有 32766 个步骤。"},
  };
  for (const auto& [lang, text] : cases) {
    SetUiLanguageOverride(lang);
    EXPECT_EQ(TooManyScriptStepsText(QStringLiteral("/w/big.dvf"), 32766), QString::fromUtf8(text));
  }
  // A path holding "%1" is shown as it is.
  SetUiLanguageOverride(UiLanguage::English);
  EXPECT_TRUE(TooManyScriptStepsText(QStringLiteral("/w/%1.dvf"), 5)
                  .startsWith(QStringLiteral("/w/%1.dvf has more than 5")));
}

TEST(StringTables, CurrentLanguageFollowsTheOverride) {
  LanguageGuard guard;
  SetUiLanguageOverride(UiLanguage::Korean);
  EXPECT_EQ(CurrentUiLanguage(), UiLanguage::Korean);
  EXPECT_EQ(LoadText(1), QStringLiteral("1"));
  EXPECT_FALSE(FindText(3213).has_value());
  EXPECT_EQ(LoadText(3213), QString());
  SetUiLanguageOverride(UiLanguage::Japanese);
  EXPECT_EQ(LoadText(3213), QStringLiteral("待機"));
  SetUiLanguageOverride(std::nullopt);
  EXPECT_EQ(CurrentUiLanguage(), SystemUiLanguage());
}

// Which table a locale takes: Korean, Japanese, Simplified Chinese; every other language
// English, Traditional Chinese included.
TEST(StringTables, TableOfALocale) {
  const std::pair<const char*, UiLanguage> cases[] = {
      {"zh_CN", UiLanguage::Chinese},   {"zh_SG", UiLanguage::Chinese},   {"zh", UiLanguage::Chinese},
      {"zh_Hans", UiLanguage::Chinese}, {"zh_Hans_HK", UiLanguage::Chinese},
      {"zh_TW", UiLanguage::English},   {"zh_HK", UiLanguage::English},   {"zh_MO", UiLanguage::English},
      {"zh_Hant", UiLanguage::English}, {"zh_Hant_CN", UiLanguage::English},
      {"ko_KR", UiLanguage::Korean},    {"ko", UiLanguage::Korean},       {"ja_JP", UiLanguage::Japanese},
      {"en_US", UiLanguage::English},   {"de_DE", UiLanguage::English},   {"C", UiLanguage::English},
  };
  for (const auto& [name, language] : cases) EXPECT_EQ(UiLanguageOf(QLocale(QString::fromLatin1(name))), language) << name;
}

// Each text reads as the rest of its table: a Korean particle follows the name it is put
// after without a blank ("%1의", "%1은(는)"); the Chinese table calls a servo 伺服 and writes
// a Chinese sentence's comma and brackets full width.
TEST(StringTables, TextsReadAsTheRestOfTheirTable) {
  const QRegularExpression spacedParticle(QStringLiteral("%\\d\\s+[을를이가은는의에와과로도]"));
  const QRegularExpression halfWidthComma(QStringLiteral("\\p{Han},|,\\p{Han}"));
  for (int id : IdsOf(UiLanguage::Korean))
    EXPECT_FALSE(FindText(UiLanguage::Korean, id)->contains(spacedParticle)) << id;
  for (int id : IdsOf(UiLanguage::Chinese)) {
    const QString text = *FindText(UiLanguage::Chinese, id);
    EXPECT_FALSE(text.contains(QStringLiteral("舵机"))) << id;
    EXPECT_FALSE(text.contains(halfWidthComma)) << id;
  }
  EXPECT_EQ(*FindText(UiLanguage::Chinese, 4553), QStringLiteral("伺服位置超出一个字节（0~255），该行未发送。"));
  EXPECT_EQ(*FindText(UiLanguage::Korean, 3034), QStringLiteral("%1은(는) 폴더입니다."));
}

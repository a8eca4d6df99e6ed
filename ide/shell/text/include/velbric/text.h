#pragma once
// The user-interface string tables. Four tables (English, Korean, Japanese, Simplified
// Chinese) are compiled into every program as Qt resources; the table is chosen from
// QLocale::system() by UiLanguageOf. Text 1 of each table names its language.
#include <QLocale>
#include <QString>
#include <optional>

namespace velbric {

enum class UiLanguage { English, Korean, Japanese, Chinese };

// The table of a locale: Korean, Japanese, Chinese for Chinese written in the Simplified
// script (zh_CN, zh_SG, zh_Hans, plain zh), and English for every other locale, Traditional
// Chinese (zh_TW, zh_HK, zh_MO, zh_Hant) included.
UiLanguage UiLanguageOf(const QLocale& locale);
// The table of the system locale. Qt reads it from LC_ALL, else LC_MESSAGES, else LANG; when
// that is set and is not "C" or "POSIX", the first entry of LANGUAGE, when set, comes before it.
UiLanguage SystemUiLanguage();
// The language whose table LoadText reads: the override when set, else the system's.
UiLanguage CurrentUiLanguage();
// Tests and the first-run set-up may pin the table; nullopt returns to the system's.
void SetUiLanguageOverride(std::optional<UiLanguage> language);

// Text `id` of the current table; nullopt when the table has no such id.
std::optional<QString> FindText(int id);
// Text `id` of the current table; the empty text when the table has no such id.
QString LoadText(int id);
// Text `id` of a given table.
std::optional<QString> FindText(UiLanguage language, int id);

}  // namespace velbric

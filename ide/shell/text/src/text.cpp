// The string tables: resources/strings/<lang>.txt, compiled in under :/velbric/strings/.
//
// Table format (UTF-8): one text per line, "<id><TAB><text>". The text is everything after
// the first TAB up to the end of the line (a trailing CR is dropped); leading and trailing
// blanks belong to the text. There are no escapes: no text holds a TAB or a line break.
// Empty lines and lines starting with '#' are comments. An id that appears twice keeps its
// first text.
#include "velbric/text.h"

#include <QFile>
#include <QHash>
#include <QLocale>
#include <array>
#include <mutex>

static void InitStringResources() { Q_INIT_RESOURCE(velbric_strings); }

namespace velbric {
namespace {

using Table = QHash<int, QString>;

const char* TableFile(UiLanguage language) {
  switch (language) {
    case UiLanguage::Korean: return ":/velbric/strings/ko.txt";
    case UiLanguage::Japanese: return ":/velbric/strings/ja.txt";
    case UiLanguage::Chinese: return ":/velbric/strings/zh.txt";
    case UiLanguage::English: break;
  }
  return ":/velbric/strings/en.txt";
}

Table ParseTable(const QByteArray& bytes) {
  Table table;
  const QString all = QString::fromUtf8(bytes);
  const QStringList lines = all.split(QLatin1Char('\n'));
  for (QString line : lines) {
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    const qsizetype tab = line.indexOf(QLatin1Char('\t'));
    if (tab <= 0) continue;
    bool ok = false;
    const int id = line.left(tab).toInt(&ok);
    if (!ok) continue;
    if (!table.contains(id)) table.insert(id, line.mid(tab + 1));
  }
  return table;
}

const Table& TableOf(UiLanguage language) {
  static std::once_flag once;
  static std::array<Table, 4> tables;
  std::call_once(once, [] {
    InitStringResources();
    for (int i = 0; i < 4; ++i) {
      QFile f(QString::fromLatin1(TableFile(static_cast<UiLanguage>(i))));
      if (f.open(QIODevice::ReadOnly)) tables[i] = ParseTable(f.readAll());
    }
  });
  return tables[static_cast<int>(language)];
}

std::optional<UiLanguage>& Override() {
  static std::optional<UiLanguage> value;
  return value;
}

}  // namespace

UiLanguage UiLanguageOf(const QLocale& locale) {
  switch (locale.language()) {
    case QLocale::Korean: return UiLanguage::Korean;
    case QLocale::Japanese: return UiLanguage::Japanese;
    // A locale always knows its script: zh alone and zh_SG are Simplified, zh_TW Traditional.
    case QLocale::Chinese:
      return locale.script() == QLocale::SimplifiedHanScript ? UiLanguage::Chinese : UiLanguage::English;
    default: return UiLanguage::English;
  }
}

UiLanguage SystemUiLanguage() { return UiLanguageOf(QLocale::system()); }

UiLanguage CurrentUiLanguage() {
  if (Override()) return *Override();
  static const UiLanguage system = SystemUiLanguage();
  return system;
}

void SetUiLanguageOverride(std::optional<UiLanguage> language) { Override() = language; }

std::optional<QString> FindText(UiLanguage language, int id) {
  const Table& table = TableOf(language);
  auto it = table.constFind(id);
  if (it == table.constEnd()) return std::nullopt;
  return *it;
}

std::optional<QString> FindText(int id) { return FindText(CurrentUiLanguage(), id); }

QString LoadText(int id) { return FindText(id).value_or(QString()); }

}  // namespace velbric

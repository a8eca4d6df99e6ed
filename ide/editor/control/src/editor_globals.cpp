/*
 * Keeps two process-wide tables behind static functions: languages by name, and the key bindings
 * of each command number. Both are function-local statics, so they are built on first use and
 * shared by every caller. A language carries its word lists as LF-separated text, which the list
 * getters split on each call. MakeBasicLanguage builds such a language but does not register it;
 * that takes a separate call to RegisterLanguage.
 */
#include "velbric/editor_globals.h"

#include <QHash>
#include <QMap>

namespace velbric {
namespace {

QHash<QString, EditorLanguage>& Languages() {
  static QHash<QString, EditorLanguage> languages;
  return languages;
}

// command number -> bindings, in binding order
using HotKeyTable = QMap<int, QList<QKeySequence>>;

HotKeyTable DefaultHotKeys() {
  HotKeyTable t;
  t[137] = {QKeySequence(Qt::CTRL | Qt::Key_A)};
  t[163] = {QKeySequence(Qt::Key_Tab)};
  t[127] = {QKeySequence(Qt::SHIFT | Qt::Key_Backtab)};
  t[178] = {QKeySequence(Qt::CTRL | Qt::Key_F)};
  t[169] = {QKeySequence(Qt::CTRL | Qt::Key_H)};
  t[168] = {QKeySequence(Qt::CTRL | Qt::Key_G)};
  t[176] = {QKeySequence(Qt::Key_F3)};
  t[174] = {QKeySequence(Qt::SHIFT | Qt::Key_F3)};
  t[204] = {QKeySequence(Qt::CTRL | Qt::Key_F2)};
  t[206] = {QKeySequence(Qt::Key_F2)};
  t[205] = {QKeySequence(Qt::SHIFT | Qt::Key_F2)};
  return t;
}

HotKeyTable& Table() {
  static HotKeyTable table = DefaultHotKeys();
  return table;
}

// Empty parts are dropped, so the LF after the last keyword, or an empty Korean word, gives no
// entry.
QStringList SplitLf(const QString& s) {
  QStringList parts = s.split(QLatin1Char('\n'));
  parts.removeAll(QString());
  return parts;
}

}  // namespace

QStringList EditorLanguage::keywordList() const { return SplitLf(Keywords); }
QStringList EditorLanguage::operatorList() const { return SplitLf(Operators); }
QStringList EditorLanguage::lineCommentList() const { return SplitLf(LineComments); }

void EditorGlobals::RegisterLanguage(const QString& name, const EditorLanguage& language) {
  Languages().insert(name, language);
}

// The result points into the shared hash. A later RegisterLanguage can move or overwrite the
// entry, so do not keep the pointer across one. An unknown name gives null.
const EditorLanguage* EditorGlobals::Language(const QString& name) {
  auto it = Languages().constFind(name);
  return it == Languages().constEnd() ? nullptr : &it.value();
}

int EditorGlobals::HotKeyCount(int command) { return static_cast<int>(Table().value(command).size()); }

QKeySequence EditorGlobals::HotKeyAt(int command, int index) {
  const auto keys = Table().value(command);
  return index >= 0 && index < keys.size() ? keys.at(index) : QKeySequence();
}

// A command that loses its last key keeps an entry with an empty list: HotKeyCount gives 0 and
// HotKeys skips it.
void EditorGlobals::RemoveHotKey(const QKeySequence& key) {
  for (auto it = Table().begin(); it != Table().end(); ++it) it.value().removeAll(key);
}

// Pairs come by ascending command number, then in binding order: the defaults start with 127, then
// 137.
QList<std::pair<QKeySequence, int>> EditorGlobals::HotKeys() {
  QList<std::pair<QKeySequence, int>> all;
  for (auto it = Table().cbegin(); it != Table().cend(); ++it)
    for (const auto& k : it.value()) all.append({k, it.key()});
  return all;
}

void EditorGlobals::ResetHotKeys() { Table() = DefaultHotKeys(); }

EditorLanguage MakeBasicLanguage(int totalCommands, const std::function<std::pair<QString, QString>(int)>& command,
                                 bool koreanTable) {
  EditorLanguage lang;
  lang.CaseSensitive = false;
  QString keywords;
  // totalCommands is the last number asked for, not a count: 2 asks for commands 0, 1 and 2.
  for (int i = 0; i <= totalCommands; ++i) {
    auto [eng, kor] = command(i);
    keywords += eng + QLatin1Char('\n');
    if (koreanTable) keywords += kor + QLatin1Char('\n');
  }
  for (int k = 1; k <= 50; ++k) keywords += QStringLiteral("Velbric_DumyCmd%1\n").arg(k);
  lang.Keywords = keywords;
  lang.Operators = QStringLiteral("+\n-\n*\n/\n=\n>\n<\n>=\n<=\n<>\n.\n\\");
  lang.LineComments = QStringLiteral("'\nREM");
  lang.BlockCommentStart = QStringLiteral("{");
  lang.BlockCommentEnd = QStringLiteral("}");
  lang.StringDelimiters = QStringLiteral("\"");
  return lang;
}

}  // namespace velbric

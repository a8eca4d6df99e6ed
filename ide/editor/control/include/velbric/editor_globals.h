#pragma once
// Program-wide state of the editor controls: the languages registered by name and the one
// hot-key table that every editor control of the program follows.
#include <QKeySequence>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

namespace velbric {

// A language definition: what the editor colours as keywords, operators, comments and strings.
struct EditorLanguage {
  bool CaseSensitive = false;
  QString Keywords;          // each keyword followed by LF
  QString Operators;         // joined by LF
  QString LineComments;      // joined by LF; a word such as REM starts a comment only as a word
  QString BlockCommentStart;
  QString BlockCommentEnd;
  QString StringDelimiters;

  QStringList keywordList() const;
  QStringList operatorList() const;
  QStringList lineCommentList() const;
};

class EditorGlobals {
 public:
  static void RegisterLanguage(const QString& name, const EditorLanguage& language);
  // nullptr when no language of that name is registered.
  static const EditorLanguage* Language(const QString& name);

  // Hot keys by editor command number.
  static int HotKeyCount(int command);
  static QKeySequence HotKeyAt(int command, int index);
  static void RemoveHotKey(const QKeySequence& key);
  // Every (key, command) binding in force.
  static QList<std::pair<QKeySequence, int>> HotKeys();
  // Restores the built-in table (tests).
  static void ResetHotKeys();
};

// The dialect's language: the compiler's keywords (English, and with the Korean table the
// Korean one after each), then 50 reserve words, each followed by LF.
// `command(i)` gives the English and Korean keyword of command i = 0 .. totalCommands.
EditorLanguage MakeBasicLanguage(int totalCommands, const std::function<std::pair<QString, QString>(int)>& command,
                                 bool koreanTable);
inline constexpr const char* kBasicLanguageName = "Velbric";

}  // namespace velbric

#pragma once
// Colours program text by a registered language: keywords, operators, numbers, line and
// block comments, strings. Works on the editor's UTF-8 bytes; Hangul keywords are words.
#include <Qsci/qscilexercustom.h>

#include <QSet>

#include "velbric/editor_globals.h"

namespace velbric {

class BasicLexer : public QsciLexerCustom {
  Q_OBJECT
 public:
  enum Style { Default = 0, Keyword = 1, Operator = 2, Comment = 3, String = 4, Number = 5, BlockComment = 6 };

  explicit BasicLexer(const EditorLanguage& language, QObject* parent = nullptr);

  const char* language() const override;
  QString description(int style) const override;
  void styleText(int start, int end) override;

  // Style of one line of text on its own (for tests and tools): one style per byte.
  QList<int> styleLine(const QByteArray& utf8, bool inBlockComment = false, bool* endsInBlock = nullptr) const;
  bool isKeyword(const QString& word) const;

 private:
  EditorLanguage language_;
  QSet<QString> keywords_;
  QList<QByteArray> operators_;
  QList<QByteArray> lineWords_;  // comment words such as REM, upper-cased
  QByteArray blockStart_, blockEnd_, stringDelims_;
};

}  // namespace velbric

/*
 * Colours program text line by line from an EditorLanguage's keywords, operators, comment marks
 * and string delimiters. The constructor converts those tables once, and styleLine then works on
 * plain bytes without touching the editor. styleText does the talking to Scintilla: it fetches a
 * range, has each line styled and sends the styles back in order. A block comment crosses lines
 * through one flag, handed from line to line and kept as Scintilla's line state, so a line's
 * colours depend on the line before it.
 */
#include "velbric/basic_lexer.h"

#include <Qsci/qsciscintilla.h>

#include <QSet>

#include <cctype>
#include <cstring>

namespace velbric {
namespace {

// Bytes from 0x80 up count as word bytes, so a multi-byte UTF-8 letter never splits a word.
bool IsWordByte(unsigned char c) { return c >= 0x80 || std::isalnum(c) || c == '_' || c == '$'; }

}  // namespace

BasicLexer::BasicLexer(const EditorLanguage& language, QObject* parent)
    : QsciLexerCustom(parent), language_(language) {
  // Folded exactly as isKeyword folds the word it looks up; the two must change together.
  for (const QString& k : language.keywordList()) keywords_.insert(language.CaseSensitive ? k : k.toUpper());
  // Longest operators first, so that ">=" wins over ">".
  QStringList ops = language.operatorList();
  std::sort(ops.begin(), ops.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
  for (const QString& o : ops) operators_.append(o.toUtf8());
  // Upper case whatever CaseSensitive says, because atNoCase folds only the text's side.
  for (const QString& c : language.lineCommentList()) lineWords_.append(c.toUpper().toUtf8());
  blockStart_ = language.BlockCommentStart.toUtf8();
  blockEnd_ = language.BlockCommentEnd.toUtf8();
  stringDelims_ = language.StringDelimiters.toUtf8();
}

const char* BasicLexer::language() const { return "Velbric"; }

QString BasicLexer::description(int style) const {
  switch (style) {
    case Default: return QStringLiteral("Text");
    case Keyword: return QStringLiteral("Keyword");
    case Operator: return QStringLiteral("Operator");
    case Comment: return QStringLiteral("Comment");
    case String: return QStringLiteral("String");
    case Number: return QStringLiteral("Number");
    case BlockComment: return QStringLiteral("Block comment");
    // An empty description tells QScintilla that the style is not in use.
    default: return QString();
  }
}

bool BasicLexer::isKeyword(const QString& word) const {
  return keywords_.contains(language_.CaseSensitive ? word : word.toUpper());
}

// Gives one style per byte, not per character, as Scintilla counts. `endsInBlock` may be null.
QList<int> BasicLexer::styleLine(const QByteArray& s, bool inBlock, bool* endsInBlock) const {
  QList<int> styles(s.size(), Default);
  const int n = static_cast<int>(s.size());
  int i = 0;
  auto fill = [&](int from, int to, int style) {
    for (int k = from; k < to && k < n; ++k) styles[k] = style;
  };
  // Compared in place: a copy per position and candidate would cost more than the lexing.
  auto at = [&](int pos, const QByteArray& what) {
    // An empty mark must not match: an empty blockStart_ would leave `i` in place and loop for
    // ever.
    return !what.isEmpty() && pos + what.size() <= n && std::memcmp(s.constData() + pos, what.constData(), what.size()) == 0;
  };
  auto atNoCase = [&](int pos, const QByteArray& upper) {
    if (pos + upper.size() > n) return false;
    for (qsizetype k = 0; k < upper.size(); ++k)
      if (std::toupper(static_cast<unsigned char>(s[pos + k])) != static_cast<unsigned char>(upper[k])) return false;
    return true;
  };
  while (i < n) {
    if (inBlock) {
      int e = blockEnd_.isEmpty() ? -1 : static_cast<int>(s.indexOf(blockEnd_, i));
      int stop = e < 0 ? n : e + static_cast<int>(blockEnd_.size());
      fill(i, stop, BlockComment);
      i = stop;
      inBlock = e < 0;
      continue;
    }
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (at(i, blockStart_)) {
      inBlock = true;
      fill(i, i + static_cast<int>(blockStart_.size()), BlockComment);
      i += static_cast<int>(blockStart_.size());
      continue;
    }
    bool lineComment = false;
    for (const QByteArray& w : lineWords_) {
      if (w.isEmpty()) continue;
      const bool wordLike = IsWordByte(static_cast<unsigned char>(w[0]));
      if (!atNoCase(i, w)) continue;
      // A word such as REM must stand alone, so REMARK is no comment; a mark that starts with
      // another byte counts anywhere.
      if (wordLike && ((i > 0 && IsWordByte(static_cast<unsigned char>(s[i - 1]))) ||
                       (i + w.size() < n && IsWordByte(static_cast<unsigned char>(s[i + w.size()])))))
        continue;
      lineComment = true;
      break;
    }
    if (lineComment) {
      fill(i, n, Comment);
      break;
    }
    if (stringDelims_.contains(static_cast<char>(c))) {
      // There is no escape character: "a""b" is coloured as two strings side by side. An unclosed
      // string stops at the line's end.
      int e = static_cast<int>(s.indexOf(static_cast<char>(c), i + 1));
      int stop = e < 0 ? n : e + 1;
      fill(i, stop, String);
      i = stop;
      continue;
    }
    if (std::isdigit(c) || (c == '&' && i + 1 < n && std::strchr("HhBb", s[i + 1]))) {
      int j = i + 1;
      if (c == '&') ++j;
      while (j < n && std::isalnum(static_cast<unsigned char>(s[j]))) ++j;
      fill(i, j, Number);
      i = j;
      continue;
    }
    if (IsWordByte(c)) {
      int j = i;
      while (j < n && IsWordByte(static_cast<unsigned char>(s[j]))) ++j;
      if (isKeyword(QString::fromUtf8(s.mid(i, j - i)))) fill(i, j, Keyword);
      // Skipped whole even when it is no keyword, so PRINT is not found inside PRINTER, nor a
      // number inside A1.
      i = j;
      continue;
    }
    bool op = false;
    for (const QByteArray& o : operators_) {
      if (at(i, o)) {
        fill(i, i + static_cast<int>(o.size()), Operator);
        i += static_cast<int>(o.size());
        op = true;
        break;
      }
    }
    if (!op) ++i;
  }
  if (endsInBlock) *endsInBlock = inBlock;
  return styles;
}

void BasicLexer::styleText(int start, int end) {
  QsciScintilla* ed = editor();
  if (!ed) return;
  // Restyle whole lines; each line's state remembers whether it ends inside a block comment.
  const int firstLine = static_cast<int>(ed->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, start));
  // styleLine has to see a line from its first byte, or a string opened before `start` would be
  // missed.
  start = static_cast<int>(ed->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, firstLine));
  bool inBlock = firstLine > 0 && ed->SendScintilla(QsciScintilla::SCI_GETLINESTATE, firstLine - 1) != 0;
  const int length = end - start;
  if (length <= 0) return;
  // One byte more for the NUL that SCI_GETTEXTRANGE writes after the text.
  QByteArray bytes(length + 1, '\0');
  ed->SendScintilla(QsciScintilla::SCI_GETTEXTRANGE, start, end, bytes.data());
  bytes.resize(length);
  startStyling(start);
  int lineStart = 0;
  int line = firstLine;
  while (lineStart < length) {
    int nl = static_cast<int>(bytes.indexOf('\n', lineStart));
    int lineEnd = nl < 0 ? length : nl + 1;
    // The line break goes along, so the styles sent add up to exactly `length` bytes.
    const QList<int> styles = styleLine(bytes.mid(lineStart, lineEnd - lineStart), inBlock, &inBlock);
    int k = 0;
    while (k < styles.size()) {
      int j = k;
      while (j < styles.size() && styles[j] == styles[k]) ++j;
      setStyling(j - k, styles[k]);
      k = j;
    }
    // A last piece without LF may be cut short by `end`, so its state is not stored.
    if (nl >= 0) ed->SendScintilla(QsciScintilla::SCI_SETLINESTATE, line, inBlock ? 1 : 0);
    ++line;
    lineStart = lineEnd;
  }
}

}  // namespace velbric

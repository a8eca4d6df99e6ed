#include "velbric/editor_control.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciprinter.h>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QTimer>

#include "editor_properties.h"
#include "find_dialog.h"
#include "velbric/basic_lexer.h"
#include "velbric/codepage.h"
#include "velbric/editor_globals.h"
#include "velbric/keycodes.h"
#include "velbric/messages.h"
#include "velbric/savefile.h"
#include "velbric/text.h"

// QScintilla tells its accessibility layer about every insertion and caret move as a character
// offset from the start of the document, which it counts with SCI_COUNTCHARACTERS(0, pos): a
// walk over all the text before the caret on every key, milliseconds deep in a long program.
// The count for an insertion or deletion is made inside the library's own notification handler
// for every change, whether or not anything listens, and the library offers no switch for it;
// our own code never counts from the start. So the one place the count can be answered quickly
// is the message itself: its calls go through QsciScintillaBase::SendScintilla, which this
// definition takes over (the program's own definition comes first for the dynamic linker; see
// the link option in CMakeLists.txt). A count from the start of the document is answered from
// Scintilla's line character index (kept by Scintilla, allocated by every EditorControl) and a
// count within the line; every other message goes on unchanged to the library, so with a
// QScintilla whose internal calls bypass this definition the editor stays correct, only slow
// deep in a long program (the editor's tests then fail on LibraryCountsComeThroughTheLineIndex).
namespace {
std::atomic<unsigned long> countsFromLineIndex{0};
}  // namespace

unsigned long velbric::EditorControl::CountsFromLineIndex() { return countsFromLineIndex.load(); }

long QsciScintillaBase::SendScintilla(unsigned int msg, unsigned long wParam, long lParam) const {
  using Send = long (*)(const QsciScintillaBase*, unsigned int, unsigned long, long);
  static const Send library = [] {
    void* next = dlsym(RTLD_NEXT, "_ZNK17QsciScintillaBase13SendScintillaEjml");
    if (!next) std::abort();  // QScintilla itself is missing: nothing could work
    return reinterpret_cast<Send>(next);
  }();
  if (msg == SCI_COUNTCHARACTERS && wParam == 0 && lParam > 0 &&
      (library(this, SCI_GETLINECHARACTERINDEX, 0, 0) & SC_LINECHARACTERINDEX_UTF32)) {
    const long line = library(this, SCI_LINEFROMPOSITION, static_cast<unsigned long>(lParam), 0);
    const long lineStart = library(this, SCI_POSITIONFROMLINE, static_cast<unsigned long>(line), 0);
    countsFromLineIndex.fetch_add(1, std::memory_order_relaxed);
    return library(this, SCI_INDEXPOSITIONFROMLINE, static_cast<unsigned long>(line), SC_LINECHARACTERINDEX_UTF32) +
           library(this, SCI_COUNTCHARACTERS, static_cast<unsigned long>(lineStart), lParam);
  }
  return library(this, msg, wParam, lParam);
}

namespace velbric {
namespace {

constexpr int kTextGoToLine = 9010;    // "Go To Line"
constexpr int kTextLineNumber = 9011;  // "Line number (1 - %1):"

// Colour items of the scheme.
enum ColourIndex {
  kWindow = 0, kLeft = 1, kBookmark = 2, kBookmarkBk = 3, kText = 4, kTextBk = 5, kNumber = 6, kNumberBk = 7,
  kKeyword = 8, kKeywordBk = 9, kOperator = 10, kOperatorBk = 11, kScope = 12, kScopeBk = 13, kComment = 14,
  kCommentBk = 15, kString = 16, kStringBk = 17, kLineNum = 26, kLineNumBk = 27, kHighlight = 30
};

QColor FromRgb(long value, const QColor& fallback) {
  if (value < 0) return fallback;
  return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                static_cast<int>((value >> 16) & 0xFF));
}

QString ToCrLf(const QString& text) {
  if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'))) return text;
  QString t = text;
  t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  return t;
}

}  // namespace

EditorControl::EditorControl(QWidget* parent) : QsciScintilla(parent) {
  setUtf8(true);
  setEolMode(EolWindows);
  SendScintilla(SCI_ALLOCATELINECHARACTERINDEX, SC_LINECHARACTERINDEX_UTF32);
  // The laid-out lines of the page are kept between paints, so a key repaints without shaping
  // every visible line's text again.
  SendScintilla(SCI_SETLAYOUTCACHE, SC_CACHE_PAGE);
  SendScintilla(SCI_SETPASTECONVERTENDINGS, 1);
  colours_.fill(-1);
  setMarginType(0, NumberMargin);
  setMarginType(1, SymbolMargin);
  setMarginWidth(1, 0);
  bookmarkMarker_ = markerDefine(QsciScintilla::Circle, 1);
  highlightMarker_ = markerDefine(QsciScintilla::Background, 2);
  markedMarker_ = markerDefine(QsciScintilla::Background, 3);
  setMarginMarkerMask(0, 0);
  setMarginMarkerMask(1, 1 << bookmarkMarker_);
  setFolding(NoFoldStyle);
  setTabWidth(4);
  setIndentationsUseTabs(false);
  QFont f(QStringLiteral("Monospace"));
  f.setStyleHint(QFont::TypeWriter);
  f.setPointSizeF(10);
  setEditorFont(f);
  updateNumbering();
  applyColours();
  connect(this, &QsciScintilla::textChanged, this, [this] {
    if (replacingStretches_) return;  // said once, after all of them
    MarkLine(-1);
    emit TextChanged();
  });
  caretPeriod_ = static_cast<int>(SendScintilla(SCI_GETCARETPERIOD));
  connect(this, &QsciScintilla::cursorPositionChanged, this, [this] {
    followLongLine();
    checkTip();
    emit SelectionChanged();
  });
  connect(this, &QsciScintilla::selectionChanged, this, [this] { emit SelectionChanged(); });
  // A scroll takes the tip's place along (or out of view); a caret that moves on may take it
  // along (see placeTip).
  connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int) {
    if (tip_) updateTip();
  });
  connect(this, &QsciScintilla::linesChanged, this, &EditorControl::onLinesChanged);
  connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
          [this](int position, int type, const char*, int length, int linesAdded, int, int, int, int token, int) {
            // An edit within a line (a text loaded whole, and the edits of many lines at once,
            // are coloured as they are shown).
            if ((type & (SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT)) && linesAdded == 0 && length <= kColourAtOnce &&
                !replacingStretches_ && !(type & SC_MULTISTEPUNDOREDO))
              colourEditedLine(position);
            if (type & (SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT)) {
              keepNumbersInStep(position, linesAdded,
                                (type & SC_MULTISTEPUNDOREDO) && !(type & SC_LASTSTEPINUNDOREDO));
              followLongLine();
            }
            // Undo or Redo went through the mark of an undo step that keeps the view.
            if (type & SC_MOD_CONTAINER) {
              const auto it = undoViews_.find(token);
              if (it != undoViews_.end())
                undoneView_ = (type & SC_PERFORMED_UNDO) ? it->second.first : it->second.second;
            }
          });
}

EditorControl::~EditorControl() {
  closeTip();
  setLexer(nullptr);
}

bool EditorControl::WhitespaceVisible() const { return whitespaceVisibility() != WsInvisible; }
void EditorControl::setWhitespaceVisible(bool on) { setWhitespaceVisibility(on ? WsVisible : WsInvisible); }

void EditorControl::setNumberingOn(bool on) {
  numbering_ = on;
  updateNumbering();
}

void EditorControl::setNumberingFirst(int first) {
  numberingFirst_ = std::clamp(first, kNumberingFirstMin, kNumberingFirstMax);
  updateNumbering();
}

void EditorControl::updateNumbering() {
  // QScintilla numbers lines from 1; another first number is shown through a text margin.
  if (!numbering_) {
    setMarginWidth(0, 0);
    return;
  }
  if (numberingFirst_ == 1) {
    setMarginType(0, NumberMargin);
  } else {
    // Right-aligned with the padding the library gives its own numbers, so the units stand in
    // one column whatever the first number. The numbers take the line-number style, so they
    // are drawn in the line-number colours on the margin's background, as the library's are.
    setMarginType(0, TextMarginRightJustified);
    numberLinesFrom(0);
  }
  setMarginWidth(0, QStringLiteral("0%1").arg(lines() + numberingFirst_));
  numberedLines_ = lines();
}

void EditorControl::numberLinesFrom(int line) {
  for (int l = std::max(line, 0); l < lines(); ++l)
    setMarginText(l, QString::number(l + numberingFirst_), STYLE_LINENUMBER);
}

bool EditorControl::lineNumbered(int line) const {
  const long length = SendScintilla(SCI_MARGINGETTEXT, static_cast<unsigned long>(line), static_cast<void*>(nullptr));
  QByteArray text(length + 1, '\0');
  SendScintilla(SCI_MARGINGETTEXT, static_cast<unsigned long>(line), static_cast<void*>(text.data()));
  text.resize(length);
  return text == QByteArray::number(line + numberingFirst_);
}

void EditorControl::keepNumbersInStep(long position, int linesAdded, bool moreSteps) {
  // The library keeps each line's margin text with its line, but not the numbers: the lines
  // after an edit that adds or removes lines move with their old numbers, and a line that
  // joins the one before it takes its place with its own text. It also drops every line's text
  // whenever the whole text is deleted, whatever the line count then (Undo to an empty line,
  // the only line's text deleted or replaced). So after each edit the lines from the edited
  // one on are numbered anew when lines came or went, and the edited line's number is looked
  // at otherwise: every edit, whichever command or Undo step made it, comes through here. An
  // Undo or Redo of many steps numbers once, after its last step, from its first edited line.
  if (!numbering_ || numberingFirst_ == 1) return;
  const int line = static_cast<int>(SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(position)));
  const int from = linesAdded != 0 ? line : lineNumbered(line) ? -1 : 0;
  if (from >= 0) numberFrom_ = numberFrom_ < 0 ? from : std::min(numberFrom_, from);
  if (moreSteps || numberFrom_ < 0) return;
  numberLinesFrom(numberFrom_);
  numberFrom_ = -1;
}

void EditorControl::onLinesChanged() {
  // The number margin fits the line count while the user types: its width follows each
  // change of the number of digits (keepNumbersInStep keeps the numbers themselves).
  if (!numbering_) return;
  const auto digits = [this](int count) { return QString::number(count + numberingFirst_).size(); };
  if (digits(lines()) != digits(numberedLines_)) updateNumbering();
  numberedLines_ = lines();
}

void EditorControl::setMarginVisible(bool on) {
  leftMargin_ = on;
  setMarginWidth(1, on ? 16 : 0);
}

void EditorControl::setLanguageName(const QString& name) {
  languageName_ = name;
  const EditorLanguage* lang = EditorGlobals::Language(name);
  setLexer(nullptr);
  lexer_.reset();
  if (lang) {
    lexer_ = std::make_unique<BasicLexer>(*lang);
    lexer_->setDefaultFont(Font());
    lexer_->setFont(Font(), -1);
    setLexer(lexer_.get());
  }
  applyColours();
}

int EditorControl::LineTotal() const { return lines(); }

QString EditorControl::Text() const { return ToCrLf(QString::fromUtf8(rawBytes())); }

void EditorControl::setText(const QString& text) {
  setEolMode(EolWindows);
  setRawBytes(ToCrLf(text).toUtf8());
}

QString EditorControl::LineText(int line) const {
  if (line < 0 || line >= lines()) return QString();
  QString t = text(line);
  while (t.endsWith(QLatin1Char('\n')) || t.endsWith(QLatin1Char('\r'))) t.chop(1);
  return t;
}

void EditorControl::RemoveLine(int line) {
  if (line < 0 || line >= lines()) return;
  const int from = positionOf(line, 0);
  const int to = line + 1 < lines() ? positionOf(line + 1, 0)
                                    : static_cast<int>(SendScintilla(SCI_GETLENGTH));
  int start = from;
  if (line + 1 >= lines() && line > 0) {
    // The last line: take the line end before it instead.
    start = static_cast<int>(SendScintilla(SCI_GETLINEENDPOSITION, line - 1));
  }
  SendScintilla(SCI_SETTARGETSTART, start);
  SendScintilla(SCI_SETTARGETEND, to);
  SendScintilla(SCI_REPLACETARGET, static_cast<uintptr_t>(0), "");
}

void EditorControl::PutLine(int line, const QString& text) {
  const int count = lines();
  if (line < 0) line = 0;
  const QByteArray bytes = text.toUtf8();
  if (line >= count) {
    const QByteArray withBreak = "\r\n" + bytes;
    SendScintilla(SCI_APPENDTEXT, withBreak.size(), withBreak.constData());
    return;
  }
  const QByteArray withBreak = bytes + "\r\n";
  SendScintilla(SCI_INSERTTEXT, positionOf(line, 0), withBreak.constData());
}

void EditorControl::ReplaceLineText(int line, const QString& text) {
  if (line < 0 || line >= lines()) return;
  const QByteArray bytes = text.toUtf8();
  SendScintilla(SCI_SETTARGETSTART, positionOf(line, 0));
  SendScintilla(SCI_SETTARGETEND, SendScintilla(SCI_GETLINEENDPOSITION, line));
  SendScintilla(SCI_REPLACETARGET, static_cast<uintptr_t>(bytes.size()), bytes.constData());
}

void EditorControl::ReplaceLines(int first, const QStringList& lines) {
  if (first < 0) return;
  const QByteArray raw = rawBytes();
  const auto isTail = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
  std::vector<Stretch> stretches;
  for (int i = 0; i < lines.size() && first + i < this->lines(); ++i) {
    const long start = SendScintilla(SCI_POSITIONFROMLINE, first + i);
    const long end = SendScintilla(SCI_GETLINEENDPOSITION, first + i);
    const std::string_view was(raw.constData() + start, static_cast<std::size_t>(end - start));
    const QByteArray bytes = lines[i].toUtf8();
    const std::string_view now(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (was == now) continue;
    // The same characters at the start and at the end stay.
    std::size_t head = 0;
    while (head < was.size() && head < now.size() && was[head] == now[head]) ++head;
    while (head > 0 && ((head < was.size() && isTail(was[head])) || (head < now.size() && isTail(now[head])))) --head;
    std::size_t tail = 0;
    while (tail < was.size() - head && tail < now.size() - head && was[was.size() - 1 - tail] == now[now.size() - 1 - tail])
      ++tail;
    while (tail > 0 && isTail(was[was.size() - tail])) --tail;
    stretches.push_back({static_cast<std::size_t>(start) + head, static_cast<std::size_t>(end) - tail,
                         std::string(now.substr(head, now.size() - head - tail))});
  }
  replaceStretches(stretches);
}

void EditorControl::replaceStretches(const std::vector<Stretch>& stretches) {
  if (stretches.empty()) return;
  // From the end, so the places still to come keep their positions.
  const bool readOnly = isReadOnly();
  setReadOnly(false);
  beginUndoAction();
  replacingStretches_ = true;
  for (auto it = stretches.rbegin(); it != stretches.rend(); ++it) {
    SendScintilla(SCI_SETTARGETSTART, static_cast<unsigned long>(it->from));
    SendScintilla(SCI_SETTARGETEND, static_cast<unsigned long>(it->to));
    SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(it->with.size()), it->with.data());
  }
  replacingStretches_ = false;
  endUndoAction();
  setReadOnly(readOnly);
  MarkLine(-1);
  emit TextChanged();
}

EditorControl::View EditorControl::currentView() const {
  return {SendScintilla(SCI_GETANCHOR), SendScintilla(SCI_GETCURRENTPOS), firstVisibleLine(),
          static_cast<int>(SendScintilla(SCI_GETXOFFSET))};
}

void EditorControl::beginViewUndoAction() {
  beginUndoAction();
  if (openViewToken_) return;
  openViewToken_ = ++lastViewToken_;
  undoViews_[openViewToken_] = {currentView(), currentView()};
  // A mark at the start of the step: Undo meets it last, Redo first.
  SendScintilla(SCI_ADDUNDOACTION, static_cast<unsigned long>(openViewToken_), 0L);  // never merged with another
}

void EditorControl::endViewUndoAction() {
  if (openViewToken_) undoViews_[openViewToken_].second = currentView();
  openViewToken_ = 0;
  endUndoAction();
}

void EditorControl::restoreUndoneView() {
  if (!undoneView_) return;
  const View v = *undoneView_;
  undoneView_.reset();
  const long length = SendScintilla(SCI_GETLENGTH);
  SendScintilla(SCI_SETSEL, static_cast<unsigned long>(std::clamp(v.anchor, 0L, length)),
                std::clamp(v.caret, 0L, length));
  setFirstVisibleLine(v.firstLine);
  SendScintilla(SCI_SETXOFFSET, static_cast<unsigned long>(std::max(0, v.xOffset)));
}

void EditorControl::undo() {
  QsciScintilla::undo();
  restoreUndoneView();
}

void EditorControl::redo() {
  QsciScintilla::redo();
  restoreUndoneView();
}

int EditorControl::columnOfPosition(int position) const {
  const int line = static_cast<int>(SendScintilla(SCI_LINEFROMPOSITION, position));
  const int start = static_cast<int>(SendScintilla(SCI_POSITIONFROMLINE, line));
  if (position <= start) return 0;
  QByteArray bytes(position - start + 1, '\0');
  SendScintilla(SCI_GETTEXTRANGE, start, position, bytes.data());
  bytes.resize(position - start);
  return static_cast<int>(QString::fromUtf8(bytes).size());
}

int EditorControl::positionOf(int line, int column) const {
  if (line < 0) line = 0;
  if (line >= lines()) line = lines() - 1;
  const int start = static_cast<int>(SendScintilla(SCI_POSITIONFROMLINE, line));
  if (column <= 0) return start;
  // A column of UTF-16 units lies within three bytes a unit of the line's start: only that
  // much of the line is decoded, whatever its length.
  const long end = SendScintilla(SCI_GETLINEENDPOSITION, line);
  const long upTo = std::min<long>(end, start + 3L * column);
  QByteArray bytes(upTo - start + 1, '\0');
  SendScintilla(SCI_GETTEXTRANGE, start, upTo, bytes.data());
  bytes.resize(upTo - start);
  const QString t = QString::fromUtf8(bytes);
  if (column > t.size()) column = static_cast<int>(t.size());
  return start + static_cast<int>(t.left(column).toUtf8().size());
}

int EditorControl::caretLine() const {
  return static_cast<int>(SendScintilla(SCI_LINEFROMPOSITION, SendScintilla(SCI_GETCURRENTPOS)));
}

SelectionRange EditorControl::GetSelectionRange(bool) const {
  const int caret = static_cast<int>(SendScintilla(SCI_GETCURRENTPOS));
  const int anchor = static_cast<int>(SendScintilla(SCI_GETANCHOR));
  SelectionRange r;
  r.StartLineNo = static_cast<int>(SendScintilla(SCI_LINEFROMPOSITION, anchor));
  r.StartColNo = columnOfPosition(anchor);
  r.EndLineNo = static_cast<int>(SendScintilla(SCI_LINEFROMPOSITION, caret));
  r.EndColNo = columnOfPosition(caret);
  return r;
}

void EditorControl::PlaceCaret(int line, int column) {
  const int pos = positionOf(line, column);
  SendScintilla(SCI_GOTOPOS, pos);
}

int EditorControl::FirstVisibleLine() const { return firstVisibleLine(); }
void EditorControl::SetFirstVisibleLine(int line) { setFirstVisibleLine(line); }

QString EditorControl::SelectionText() const { return ToCrLf(selectedText()); }
void EditorControl::setSelectionText(const QString& text) { replaceSelectedText(ToCrLf(text)); }

void EditorControl::setLineHighlight(int line) {
  // Only the line that carries a mark loses it: clearing the marker from every line would cost
  // a pass over the whole text on each caret move.
  if (line == highlightLine_ && (line < 0 || (markersAtLine(line) & (1u << highlightMarker_)))) return;
  if (highlightLine_ >= 0) {
    const int handle = highlightHandle_;
    if (handle >= 0) markerDeleteHandle(handle);
  }
  highlightHandle_ = -1;
  highlightLine_ = line;
  if (line >= 0 && line < lines()) highlightHandle_ = markerAdd(line, highlightMarker_);
}

void EditorControl::MarkLine(int line) {
  if (line < 0 && markedLine_ < 0) return;
  if (markedHandle_ >= 0) markerDeleteHandle(markedHandle_);
  markedHandle_ = -1;
  markedLine_ = line >= 0 && line < lines() ? line : -1;
  if (markedLine_ >= 0) markedHandle_ = markerAdd(markedLine_, markedMarker_);
}

bool EditorControl::LineMarked(int line) const {
  return (const_cast<EditorControl*>(this)->markersAtLine(line) & (1u << bookmarkMarker_)) != 0;
}

void EditorControl::SetColour(int index, long colour) {
  if (index < 0 || index >= kColourCount) return;
  colours_[static_cast<std::size_t>(index)] = colour;
  applyColours();
}

long EditorControl::GetColour(int index) const {
  if (index < 0 || index >= kColourCount) return -1;
  return colours_[static_cast<std::size_t>(index)];
}

void EditorControl::applyColours() {
  const QPalette pal = QApplication::palette();
  auto c = [&](int index, const QColor& fallback) { return FromRgb(colours_[static_cast<std::size_t>(index)], fallback); };
  const QColor paper = c(kTextBk, c(kWindow, Qt::white));
  const QColor ink = c(kText, Qt::black);
  setPaper(paper);
  setColor(ink);
  if (lexer_) {
    lexer_->setDefaultPaper(paper);
    lexer_->setDefaultColor(ink);
    struct Item {
      int style, fore, back;
    } items[] = {{BasicLexer::Default, kText, kTextBk},       {BasicLexer::Keyword, kKeyword, kKeywordBk},
                 {BasicLexer::Operator, kOperator, kOperatorBk}, {BasicLexer::Comment, kComment, kCommentBk},
                 {BasicLexer::BlockComment, kComment, kCommentBk}, {BasicLexer::String, kString, kStringBk},
                 {BasicLexer::Number, kNumber, kNumberBk}};
    for (const auto& it : items) {
      lexer_->setColor(c(it.fore, ink), it.style);
      lexer_->setPaper(c(it.back, paper), it.style);
    }
  }
  setMarginsBackgroundColor(c(kLineNumBk, pal.color(QPalette::Button)));
  setMarginsForegroundColor(c(kLineNum, pal.color(QPalette::ButtonText)));
  setFoldMarginColors(c(kLeft, pal.color(QPalette::Button)), c(kLeft, pal.color(QPalette::Button)));
  setMarkerForegroundColor(c(kBookmark, QColor(0, 255, 0)), bookmarkMarker_);
  setMarkerBackgroundColor(c(kBookmark, QColor(0, 255, 0)), bookmarkMarker_);
  setMarkerBackgroundColor(c(kHighlight, QColor(255, 255, 0)), highlightMarker_);
  setMarkerBackgroundColor(c(kHighlight, QColor(255, 255, 0)), markedMarker_);
}

QFont EditorControl::Font() const { return font_; }

void EditorControl::setEditorFont(const QFont& f) {
  font_ = f;
  setFont(f);
  setMarginsFont(f);
  if (lexer_) {
    lexer_->setDefaultFont(f);
    lexer_->setFont(f, -1);
  }
  updateNumbering();
}

ClipboardText::ClipboardText() : QObject(qApp) {
  connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
    update();
    emit changed();
  });
  update();
}

ClipboardText& ClipboardText::watch() {
  // One for the application, made with its first use and gone with the application.
  static QPointer<ClipboardText> watch;
  if (!watch) watch = new ClipboardText;
  return *watch;
}

void ClipboardText::update() {
  const QMimeData* m = QApplication::clipboard()->mimeData();
  available_ = m && m->hasText();
}

bool EditorControl::CanPaste() const { return !isReadOnly() && ClipboardText::watch().available(); }

bool EditorControl::findNext(bool forward) {
  if (findText.isEmpty()) return false;
  int line = 0, index = 0;
  getCursorPosition(&line, &index);
  if (!forward && hasSelectedText()) {
    int l1, i1, l2, i2;
    getSelection(&l1, &i1, &l2, &i2);
    line = l1;
    index = i1;
  }
  return findFirst(findText, false, matchCase, wholeWord, true, forward, line, index, true);
}

int EditorControl::replaceAll() {
  if (findText.isEmpty()) return 0;
  int count = 0;
  beginUndoAction();
  bool found = findFirst(findText, false, matchCase, wholeWord, false, true, 0, 0, false);
  while (found) {
    replace(replaceText);
    ++count;
    found = QsciScintilla::findNext();
  }
  endUndoAction();
  return count;
}

void EditorControl::takeFindBox() { FindDialog::Follow(this); }

void EditorControl::RunEditorCommand(int command, int argument) {
  switch (command) {
    case EditorCommand::Unindent:
      SendScintilla(SCI_BACKTAB);
      break;
    case EditorCommand::Indent:
      SendScintilla(SCI_TAB);
      break;
    case EditorCommand::SelectLine: {
      const int line = caretLine();
      const int from = positionOf(line, 0);
      const int to = line + 1 < lines() ? positionOf(line + 1, 0)
                                        : static_cast<int>(SendScintilla(SCI_GETLINEENDPOSITION, line));
      SendScintilla(SCI_SETSEL, from, to);
      break;
    }
    case EditorCommand::SelectAll:
      selectAll(true);
      break;
    case EditorCommand::AfterCapture:
      PlaceCaret(caretLine(), 0);
      break;
    case EditorCommand::GoToLine: {
      int line = argument;
      if (argument < 0) {
        auto answer = Messages().inputBox(this, LoadText(kTextLineNumber).arg(lines()), LoadText(kTextGoToLine),
                                          QString::number(caretLine() + 1));
        if (!answer) break;
        bool ok = false;
        line = answer->trimmed().toInt(&ok);
        if (!ok) break;
      }
      line = std::clamp(line, 1, std::max(1, lines()));
      PlaceCaret(line - 1, 0);
      ensureLineVisible(line - 1);
      break;
    }
    case EditorCommand::Find:
    case EditorCommand::Replace:
      FindDialog::Show(this, command == EditorCommand::Replace);
      break;
    case EditorCommand::FindNext:
    case EditorCommand::FindPrevious:
      if (findText.isEmpty())
        FindDialog::Show(this, false);
      else
        FindDialog::Search(this, command == EditorCommand::FindNext);
      break;
    case EditorCommand::Delete:
      SendScintilla(SCI_CLEAR);
      break;
    case EditorCommand::ToggleBookmark: {
      const int line = caretLine();
      if (LineMarked(line))
        markerDelete(line, bookmarkMarker_);
      else
        markerAdd(line, bookmarkMarker_);
      break;
    }
    case EditorCommand::NextBookmark:
    case EditorCommand::PreviousBookmark: {
      const unsigned mask = 1u << bookmarkMarker_;
      const int line = caretLine();
      int found = command == EditorCommand::NextBookmark ? markerFindNext(line + 1, mask)
                                                          : markerFindPrevious(line - 1, mask);
      if (found < 0)  // wrap around
        found = command == EditorCommand::NextBookmark ? markerFindNext(0, mask) : markerFindPrevious(lines() - 1, mask);
      if (found >= 0) {
        PlaceCaret(found, 0);
        ensureLineVisible(found);
      }
      break;
    }
    case EditorCommand::ClearBookmarks:
      markerDeleteAll(bookmarkMarker_);
      break;
    case EditorCommand::Properties:
      EditorProperties::Run(this);
      break;
    case EditorCommand::SyntaxTip:
      showTip();
      break;
    default:
      break;
  }
}

QString EditorControl::CurrentWord() const {
  const long pos = SendScintilla(SCI_GETCURRENTPOS);
  const long s = SendScintilla(SCI_WORDSTARTPOSITION, pos, 1L);
  long e = SendScintilla(SCI_WORDENDPOSITION, pos, 1L);
  if (s == e && pos > 0) {
    // The caret right after a word (as after typing a space) names that word.
    const long s2 = SendScintilla(SCI_WORDSTARTPOSITION, pos - 1, 1L);
    const long e2 = SendScintilla(SCI_WORDENDPOSITION, pos - 1, 1L);
    if (s2 < e2) {
      QByteArray b(e2 - s2 + 1, '\0');
      SendScintilla(SCI_GETTEXTRANGE, s2, e2, b.data());
      b.resize(e2 - s2);
      return QString::fromUtf8(b);
    }
  }
  if (s >= e) return QString();
  QByteArray b(e - s + 1, '\0');
  SendScintilla(SCI_GETTEXTRANGE, s, e, b.data());
  b.resize(e - s);
  return QString::fromUtf8(b);
}

int EditorControl::CurrentTokenKind() const {
  const QString w = CurrentWord();
  return (!w.isEmpty() && lexer_ && lexer_->isKeyword(w)) ? 1 : 0;
}

void EditorControl::showTip() {
  int result = 0;
  emit TipRequest(&result);
  if (result != 4) return;
  CodeTip tip;
  tip.font = Font();
  tip.backColour = QColor(0xFF, 0xFF, 0xC0);
  emit TipInitialise(&tip);
  if (tip.text.trimmed().isEmpty()) return;
  closeTip();
  // A child of the editor's window, so that it may stand over the window's other parts where
  // the text area is too short for it.
  tipWindow_ = window();
  auto* label = new SyntaxTip(tip.text, tip.font, tip.backColour, tipWindow_);
  label->hide();
  tip_ = label;
  tipAnchor_ = SendScintilla(SCI_GETCURRENTPOS);
  // What hides and shows it again: its window's activation and state (another program or
  // another window of this one in front, the window minimised), and the document in front.
  // What moves it: the window resized, and the editor moved in it with any of its parents.
  tipWindow_->installEventFilter(this);
  for (QWidget* p = parentWidget(); p && p != tipWindow_; p = p->parentWidget()) {
    p->installEventFilter(this);
    tipCarriers_ << p;
  }
  for (QWidget* p = parentWidget(); p; p = p->parentWidget())
    if (auto* sub = qobject_cast<QMdiSubWindow*>(p); sub && sub->mdiArea())
      tipConnections_ << connect(sub->mdiArea(), &QMdiArea::subWindowActivated, this, &EditorControl::updateTip);
  updateTip();
}

void EditorControl::closeTip() {
  for (const auto& c : tipConnections_) disconnect(c);
  tipConnections_.clear();
  if (tipWindow_) tipWindow_->removeEventFilter(this);
  tipWindow_ = nullptr;
  for (const QPointer<QWidget>& p : tipCarriers_)
    if (p) p->removeEventFilter(this);
  tipCarriers_.clear();
  if (tip_) {
    tip_->hide();
    tip_->deleteLater();
  }
  tip_ = nullptr;
}

SyntaxTip::SyntaxTip(const QString& text, const QFont& font, const QColor& back, QWidget* parent)
    : QLabel(parent) {
  setObjectName(QStringLiteral("syntaxTip"));
  setAttribute(Qt::WA_TransparentForMouseEvents);  // a click there is a click in the text
  setFocusPolicy(Qt::NoFocus);
  setTextFormat(Qt::PlainText);
  setText(text);
  setFont(font);
  // It fills its own background (paintEvent): a widget that fills it through Qt counts as
  // opaque, and Qt then leaves the editor's text under it unpainted, while the editor tells
  // of a moved caret only as it paints.
  setAutoFillBackground(false);
  QPalette p = palette();
  p.setColor(QPalette::Window, back);
  p.setColor(QPalette::ToolTipBase, back);
  p.setColor(QPalette::WindowText, Qt::black);
  setPalette(p);
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setMargin(2);
  lines_ = QStringList{text};
  resize(sizeHint());
}

int SyntaxTip::lineWidth(const QString& line) const {
  const QFontMetrics fm = fontMetrics();
  return std::max(fm.horizontalAdvance(line), fm.boundingRect(line).right() + 1);
}

void SyntaxTip::wrapTo(int width) {
  if (width == wrappedTo_) return;
  wrappedTo_ = width;
  const QString whole = text();
  const int room = std::max(width - 2 * inset(), 1);
  QStringList lines;
  if (lineWidth(whole) <= room) {
    lines << whole;
  } else {
    QString line;
    bool open = false;
    for (const QString& word : whole.split(QLatin1Char(' '))) {
      const QString longer = open ? line + QLatin1Char(' ') + word : word;
      if (lineWidth(longer) <= room) {
        line = longer;
        open = true;
        continue;
      }
      // On a line of its own; a word wider than the room is cut between its letters, as many
      // on each line as fit (one at least).
      if (open) lines << line;
      line = word;
      while (lineWidth(line) > room) {
        QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, line);
        int cut = static_cast<int>(letters.toNextBoundary());
        for (int next = static_cast<int>(letters.toNextBoundary());
             next > 0 && next < line.size() && lineWidth(line.left(next)) <= room;
             next = static_cast<int>(letters.toNextBoundary()))
          cut = next;
        if (cut <= 0 || cut >= line.size()) break;
        lines << line.left(cut);
        line = line.mid(cut);
      }
      open = true;
    }
    lines << line;
  }
  if (lines != lines_) {
    lines_ = lines;
    updateGeometry();
    update();
  }
}

QRect SyntaxTip::lineRect(int index) const {
  const QFontMetrics fm = fontMetrics();
  return QRect(inset(), inset() + index * fm.lineSpacing(), lineWidth(lines_.value(index)), fm.height());
}

QSize SyntaxTip::sizeHint() const {
  int width = 0;
  for (const QString& line : lines_) width = std::max(width, lineWidth(line));
  const QFontMetrics fm = fontMetrics();
  const int height = static_cast<int>(lines_.size() - 1) * fm.lineSpacing() + fm.height();
  return QSize(width, height) + QSize(2 * inset(), 2 * inset());
}

void SyntaxTip::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Window));
  drawFrame(&painter);
  painter.setPen(palette().color(QPalette::WindowText));
  painter.setFont(font());
  for (int i = 0; i < lines_.size(); ++i)
    painter.drawText(lineRect(i), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, lines_[i]);
}

bool EditorControl::tipMayShow() const {
  const QWidget* w = window();
  if (!isVisible() || !w->isActiveWindow() || w->isMinimized()) return false;
  // A modal window of the program over it, whether the window system made it active or not.
  if (const QWidget* modal = QApplication::activeModalWidget(); modal && modal != w) return false;
  // In a window of several documents: the document in front is the top one of the stack.
  for (const QWidget* p = parentWidget(); p; p = p->parentWidget())
    if (const auto* sub = qobject_cast<const QMdiSubWindow*>(p); sub && sub->mdiArea()) {
      const QList<QMdiSubWindow*> stack = sub->mdiArea()->subWindowList(QMdiArea::StackingOrder);
      if (stack.isEmpty() || stack.last() != sub) return false;
    }
  return true;
}

QRect EditorControl::textArea() const {
  const QWidget* view = viewport();
  int margins = 0;
  const int count = static_cast<int>(SendScintilla(SCI_GETMARGINS));
  for (int m = 0; m < count; ++m) margins += static_cast<int>(SendScintilla(SCI_GETMARGINWIDTHN, m));
  QRect area(view->mapTo(this, QPoint(0, 0)), view->size());
  area.setLeft(std::min(area.left() + margins, area.right() + 1));
  // Less what the window does not show: a document window larger than the document area (one
  // of many cascaded in a small main window) is cut at the area's edges.
  for (const QWidget* w = this; !w->isWindow() && w->parentWidget(); w = w->parentWidget())
    area &= QRect(mapFrom(w->parentWidget(), QPoint(0, 0)), w->parentWidget()->size());
  return area;
}

bool EditorControl::placeTip() {
  // The tip never covers its own line. It stands below the line, or above it where the text
  // area has no room for it below; where the text area has room on neither side, on the side
  // where the window has more room, out of the text area over the window's other parts, and
  // cut only where even the window has no room for it: it then shows its first lines. Across,
  // it stays inside the text area, off the margins and the scroll bars: at the place it opened,
  // or further left where it would be cut at the right. When the view has scrolled sideways
  // past that place (the user typed on past the right edge) it stands at the caret. Where the
  // text area is narrower than the tip's one line, the tip wraps onto more lines as wide as the
  // area.
  QWidget* window = tip_->parentWidget();
  const QRect area = textArea();
  if (area.isEmpty() || !window || !window->isAncestorOf(this)) return false;
  const long pos = tipAnchor_;
  const QPoint origin = viewport()->mapTo(this, QPoint(0, 0));
  const int y = origin.y() + static_cast<int>(SendScintilla(SCI_POINTYFROMPOSITION, 0UL, pos));
  const int line = static_cast<int>(SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos)));
  const int lineTop = std::max(y, area.top()), lineBottom = std::min(y + textHeight(line), area.bottom() + 1);
  if (lineBottom <= lineTop) return false;  // its line scrolled away
  int x = origin.x() + static_cast<int>(SendScintilla(SCI_POINTXFROMPOSITION, 0UL, pos));
  if (x < area.left())
    x = origin.x() + static_cast<int>(SendScintilla(SCI_POINTXFROMPOSITION, 0UL, SendScintilla(SCI_GETCURRENTPOS)));
  tip_->wrapTo(area.width());
  const QSize whole = tip_->sizeHint();
  const int width = std::min(whole.width(), area.width());
  int top = lineBottom, height = whole.height();
  if (height > area.bottom() + 1 - lineBottom) {
    if (height <= lineTop - area.top()) {
      top = lineTop - height;
    } else {
      const QRect room(mapFrom(window, QPoint(0, 0)), window->size());  // the window, in the editor's terms
      const int below = room.bottom() + 1 - lineBottom, above = lineTop - room.top();
      if (below >= above) {
        height = std::min(height, below);
      } else {
        height = std::min(height, above);
        top = lineTop - height;
      }
    }
  }
  if (height <= 0) return false;
  x = std::clamp(x, area.left(), area.right() + 1 - width);
  const QRect at(mapTo(window, QPoint(x, top)), QSize(width, height));
  if (tip_->geometry() != at) {
    tip_->setGeometry(at);
    // Painted anew whole: moved over the viewport as it repaints, the part of the tip the
    // window system copied along is not always painted again.
    tip_->update();
  }
  return true;
}

void EditorControl::updateTip() {
  if (!tip_) return;
  if (tipMayShow() && placeTip()) {
    tip_->show();
    tip_->raise();
  } else {
    tip_->hide();
  }
}

void EditorControl::showEvent(QShowEvent* e) {
  QsciScintilla::showEvent(e);
  updateTip();
}

void EditorControl::resizeEvent(QResizeEvent* e) {
  QsciScintilla::resizeEvent(e);
  updateTip();
}

void EditorControl::moveEvent(QMoveEvent* e) {
  QsciScintilla::moveEvent(e);
  updateTip();
}

bool EditorControl::eventFilter(QObject* watched, QEvent* e) {
  if ((e->type() == QEvent::Move || e->type() == QEvent::Resize) &&
      (watched == tipWindow_ || tipCarriers_.contains(qobject_cast<QWidget*>(watched))))
    updateTip();
  if (watched == tipWindow_) {
    switch (e->type()) {
      case QEvent::WindowActivate:
      case QEvent::WindowDeactivate:
      case QEvent::ActivationChange:
      case QEvent::WindowStateChange:
      case QEvent::WindowBlocked:
      case QEvent::WindowUnblocked:
      case QEvent::Show:
      case QEvent::Hide:
        updateTip();
        // Once the window system has finished the change (a window restored is laid out and
        // activated in steps).
        QTimer::singleShot(0, this, &EditorControl::updateTip);
        break;
      default: break;
    }
  }
  return QsciScintilla::eventFilter(watched, e);
}

void EditorControl::checkTip() {
  if (!tip_) return;
  bool close = false;
  emit TipUpdate(&close);
  if (close) closeTip();
}

void EditorControl::keyPressEvent(QKeyEvent* e) {
  MarkLine(-1);  // the user moves on from the marked line
  const int key = WindowsKeyCode(e->key());
  const int shift = ShiftMask(e->modifiers());
  // Keys bound in the program-wide table run their numbered command.
  const QKeySequence seq(e->keyCombination());
  for (const auto& [k, command] : EditorGlobals::HotKeys()) {
    if (k == seq && command != EditorCommand::Indent && command != EditorCommand::Unindent &&
        command != EditorCommand::SelectAll) {
      RunEditorCommand(command);
      e->accept();
      emit KeyPressed(key, shift);
      return;
    }
  }
  const bool overwriting = overwriteMode();
  QsciScintilla::keyPressEvent(e);
  restoreUndoneView();  // after the editor's own undo keys
  if (overwriteMode() != overwriting) emit InsertModeChanged(!overwriteMode());
  emit KeyPressed(key, shift);
}

void EditorControl::colourEditedLine(int position) {
  // A line changed within itself (a key typed, a character deleted) is coloured at once, before
  // the editor lays it out to place the caret and before it is repainted. Coloured later,
  // during the repaint, a change of its colours (every key in a comment or a keyword) would
  // make the editor throw that repaint away and repaint the whole page, and lay the line out
  // a second time.
  if (!lexer_) return;
  const long line = SendScintilla(SCI_LINEFROMPOSITION, position);
  const long upTo = line + 1 < lines() ? SendScintilla(SCI_POSITIONFROMLINE, line + 1) : SendScintilla(SCI_GETLENGTH);
  const long endStyled = SendScintilla(SCI_GETENDSTYLED);
  if (endStyled >= upTo) return;
  const long from = SendScintilla(SCI_POSITIONFROMLINE, SendScintilla(SCI_LINEFROMPOSITION, endStyled));
  lexer_->styleText(static_cast<int>(from), static_cast<int>(upTo));
}

void EditorControl::keyReleaseEvent(QKeyEvent* e) {
  QsciScintilla::keyReleaseEvent(e);
  emit KeyReleased(WindowsKeyCode(e->key()), ShiftMask(e->modifiers()));
}

void EditorControl::mousePressEvent(QMouseEvent* e) {
  int button = e->button() == Qt::LeftButton ? 1 : e->button() == Qt::RightButton ? 2 : 4;
  MarkLine(-1);
  emit EditorMouseDown(button, ShiftMask(e->modifiers()), static_cast<int>(e->position().x()),
                       static_cast<int>(e->position().y()));
  if (e->button() == Qt::RightButton) {
    e->accept();  // the host shows its own menu
    return;
  }
  QsciScintilla::mousePressEvent(e);
}

void EditorControl::contextMenuEvent(QContextMenuEvent* e) { e->accept(); }

void EditorControl::focusInEvent(QFocusEvent* e) {
  QsciScintilla::focusInEvent(e);
  emit FocusGained();
}

namespace {

// Every line end of `bytes` (CR LF, CR or LF) written as `eol`.
std::string WithLineEnds(std::string_view bytes, std::string_view eol) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 32);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      out += eol;
    } else {
      out += c;
    }
  }
  return out;
}

// The line ends of a file: the one kind all of them have, Mixed when they differ, CR LF when
// there are none.
EditorControl::LineEnds LineEndsOf(std::string_view bytes) {
  bool crlf = false, cr = false, lf = false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r') {
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') {
        crlf = true;
        ++i;
      } else {
        cr = true;
      }
    } else if (bytes[i] == '\n') {
      lf = true;
    }
  }
  const int kinds = int(crlf) + int(cr) + int(lf);
  if (kinds > 1) return EditorControl::LineEnds::Mixed;
  if (cr) return EditorControl::LineEnds::Cr;
  if (lf) return EditorControl::LineEnds::Lf;
  return EditorControl::LineEnds::CrLf;
}

// The first line end of a file, for the lines the user adds.
QsciScintilla::EolMode FirstEolMode(std::string_view bytes) {
  const std::size_t at = bytes.find_first_of("\r\n");
  if (at == std::string_view::npos) return QsciScintilla::EolWindows;
  if (bytes[at] == '\n') return QsciScintilla::EolUnix;
  return at + 1 < bytes.size() && bytes[at + 1] == '\n' ? QsciScintilla::EolWindows : QsciScintilla::EolMac;
}

}  // namespace

QByteArray EditorControl::rawBytes() const {
  const long length = SendScintilla(SCI_GETLENGTH);
  QByteArray bytes(length + 1, '\0');
  SendScintilla(SCI_GETTEXT, static_cast<unsigned long>(length + 1), bytes.data());
  bytes.resize(length);
  return bytes;
}

void EditorControl::setRawBytes(const QByteArray& bytes) {
  // By length, not as a C string: a NUL in the text is kept with everything after it.
  const bool readOnly = isReadOnly();
  setReadOnly(false);
  SendScintilla(SCI_CLEARALL);
  SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(bytes.size()), bytes.constData());
  SendScintilla(SCI_EMPTYUNDOBUFFER);
  undoViews_.clear();
  setReadOnly(readOnly);
  updateNumbering();
  followLongLine();
}

void EditorControl::followLongLine() {
  // Every blink of the caret repaints its line, and the editor walks the whole of a line to
  // paint any part of it: on a line of megabytes each blink would cost a good part of a second,
  // for ever. On such a line the caret stays lit instead.
  const long length = SendScintilla(SCI_LINELENGTH, caretLine());
  const int period = length > kLongLine ? 0 : caretPeriod_;
  if (SendScintilla(SCI_GETCARETPERIOD) != period) SendScintilla(SCI_SETCARETPERIOD, period);
}

bool EditorControl::LoadFile(const QString& path, QString* error) {
  std::string bytes, err;
  if (!ReadFileBytes(path.toStdString(), bytes, &err)) {
    if (error) *error = QString::fromStdString(err);
    return false;
  }
  bool utf8 = true, bom = false, lossy = false;
  const std::string text = DecodeProgramBytes(bytes, &utf8, &bom, &lossy);
  encoding_ = utf8 ? Encoding::Utf8 : Encoding::Cp949;
  hasBom_ = bom;
  undecodable_ = lossy;
  lineEnds_ = LineEndsOf(text);
  // The text goes in with its line ends as read; new lines take the file's first kind.
  setEolMode(FirstEolMode(text));
  setRawBytes(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
  setModified(false);
  fileBytes_ = std::move(bytes);
  haveFileBytes_ = true;
  return true;
}

bool EditorControl::StoreFile(const QString& path, QString* error) {
  storeDeclined_ = false;
  // An unchanged document is written exactly as it was read.
  if (haveFileBytes_ && !isModified()) {
    std::string err;
    if (!WriteFileAtomic(path.toStdString(), fileBytes_, &err)) {
      if (error) *error = QString::fromStdString(err);
      return false;
    }
    return true;
  }
  const QByteArray raw = rawBytes();
  std::string utf8(raw.constData(), static_cast<std::size_t>(raw.size()));
  switch (lineEnds_) {
    case LineEnds::CrLf: utf8 = WithLineEnds(utf8, "\r\n"); break;
    case LineEnds::Lf: utf8 = WithLineEnds(utf8, "\n"); break;
    case LineEnds::Cr: utf8 = WithLineEnds(utf8, "\r"); break;
    case LineEnds::Mixed: break;  // each line keeps its own
  }
  Encoding encoding = encoding_;
  std::string bytes;
  bool lossy = false;
  if (encoding == Encoding::Cp949) {
    bytes = Utf8ToCp949(utf8, &lossy);
    bool newLetters = lossy && !undecodable_;
    if (lossy && undecodable_) {
      // The replacement marks of the bad bytes aside, does the text hold letters CP949 lacks?
      std::string marksOut;
      marksOut.reserve(utf8.size());
      for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (utf8.compare(i, 3, "\xEF\xBF\xBD") == 0) {
          i += 2;
          continue;
        }
        marksOut += utf8[i];
      }
      Utf8ToCp949(marksOut, &newLetters);
    }
    if (newLetters || undecodable_) {
      // The file cannot come back exactly as it was read: say what happens before writing.
      if (!AskSaveProgramAnyway(this, path, undecodable_, newLetters)) {
        storeDeclined_ = true;
        return false;
      }
    }
    if (newLetters) encoding = Encoding::Utf8;  // keep every letter the user typed
  }
  if (encoding == Encoding::Utf8) bytes = hasBom_ ? std::string(kUtf8Bom) + utf8 : std::move(utf8);
  std::string err;
  if (!WriteFileAtomic(path.toStdString(), bytes, &err)) {
    if (error) *error = QString::fromStdString(err);
    return false;
  }
  encoding_ = encoding;
  // The "?" written for what CP949 cannot hold goes into the editor too: the file now holds
  // what the editor shows.
  if (encoding == Encoding::Cp949 && lossy) HoldAsCp949();
  undecodable_ = false;
  fileBytes_ = std::move(bytes);
  haveFileBytes_ = true;
  return true;
}

void EditorControl::HoldAsCp949() {
  const QByteArray raw = rawBytes();
  const std::string_view text(raw.constData(), static_cast<std::size_t>(raw.size()));
  const std::optional<std::string> held = Cp949HeldText(text);
  if (!held) return;
  // The conversion goes character by character: walk both texts side by side and collect,
  // line by line, the stretch from the first to the last character that differs.
  std::vector<Stretch> stretches;
  std::size_t i = 0, j = 0;
  std::size_t heldFrom = 0;
  bool open = false;
  while (i < text.size() && j < held->size()) {
    const std::size_t n = Utf8CharLengthAt(text, i), m = Utf8CharLengthAt(*held, j);
    if (text[i] == '\r' || text[i] == '\n') {
      open = false;
    } else if (text.substr(i, n) != std::string_view(*held).substr(j, m)) {
      if (!open) {
        stretches.push_back({i, i, {}});
        heldFrom = j;
        open = true;
      }
      stretches.back().to = i + n;
      stretches.back().with = held->substr(heldFrom, j + m - heldFrom);
    }
    i += n;
    j += m;
  }
  replaceStretches(stretches);
}

void EditorControl::PrintOut(int, int flags) {
  static QsciPrinter printer;
  if (flags == 12) {
    QPageSetupDialog dlg(&printer, this);
    dlg.exec();
    return;
  }
  QPrintDialog dlg(&printer, this);
  if (dlg.exec() == QDialog::Accepted) printer.printRange(this);
}

}  // namespace velbric

#pragma once
// The program editor control, on QScintilla. Lines and columns count from 0; columns are
// characters (UTF-16 units), also on Hangul lines. The text handed out and taken in has
// CR LF line ends; LoadFile/StoreFile keep each file's own encoding (UTF-8 or CP949) and
// line ends.
#include <Qsci/qsciscintilla.h>

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPointer>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velbric {

class BasicLexer;

struct SelectionRange {
  int StartLineNo = 0, StartColNo = 0, EndLineNo = 0, EndColNo = 0;  // End is the caret
};

struct CodeTip {
  QString text;
  QColor backColour;
  QFont font;
};

// The syntax tip as the editor shows it: its text as given, on one line where the room given
// it allows, else wrapped onto more lines, at the spaces between its words, and inside a word
// only where that word alone is wider than the room.
class SyntaxTip : public QLabel {
  Q_OBJECT
 public:
  SyntaxTip(const QString& text, const QFont& font, const QColor& back, QWidget* parent);
  // Wraps the text for a tip at most `width` pixels wide, its border included.
  void wrapTo(int width);
  // The lines as drawn, and the rectangle each is drawn in (in the tip's coordinates).
  QStringList lines() const { return lines_; }
  QRect lineRect(int index) const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  int inset() const { return frameWidth() + margin(); }
  int lineWidth(const QString& line) const;
  QStringList lines_;
  int wrappedTo_ = -1;
};

// Numbered editor commands of RunEditorCommand.
namespace EditorCommand {
enum : int {
  Unindent = 127, SelectLine = 136, SelectAll = 137, Indent = 163, AfterCapture = 165, GoToLine = 168,
  Replace = 169, FindPrevious = 174, FindNext = 176, Find = 178, Delete = 195, ToggleBookmark = 204,
  PreviousBookmark = 205, NextBookmark = 206, ClearBookmarks = 207, Properties = 224, SyntaxTip = 243
};
}

// Whether the clipboard holds text, followed through the clipboard's change signal: asking
// the clipboard itself goes to the display server whenever another program owns it, too slow
// for every key. `changed` comes after each change of the clipboard.
class ClipboardText : public QObject {
  Q_OBJECT
 public:
  static ClipboardText& watch();
  bool available() const { return available_; }

 signals:
  void changed();

 private:
  ClipboardText();
  void update();
  bool available_ = false;
};

class EditorControl : public QsciScintilla {
  Q_OBJECT
 public:
  static constexpr int kColourCount = 31;
  // A line longer than this many bytes is a long line: the caret does not blink on it.
  static constexpr long kLongLine = 1L << 16;
  // How many of QScintilla's character counts from the document's start were answered from the
  // line index (see editor_control.cpp); the tests check that the library's own calls come here.
  static unsigned long CountsFromLineIndex();
  enum class Encoding { Utf8, Cp949 };
  enum class LineEnds { CrLf, Lf, Cr, Mixed };

  explicit EditorControl(QWidget* parent = nullptr);
  ~EditorControl() override;

  // Options.
  bool WhitespaceVisible() const;
  void setWhitespaceVisible(bool on);
  bool LineTipsOn() const { return lineTips_; }
  void setLineTipsOn(bool on) { lineTips_ = on; }
  bool SelectionBoundsOn() const { return selectionBounds_; }
  void setSelectionBoundsOn(bool on) { selectionBounds_ = on; }
  bool NumberingOn() const { return numbering_; }
  void setNumberingOn(bool on);
  // The number shown on the first line: one of the numbers the settings box offers, so that
  // no line's number runs past what a 32-bit number holds; another is taken as the nearest
  // of them. Every first number is drawn as the library draws its own numbers from 1.
  static constexpr int kNumberingFirstMin = 0, kNumberingFirstMax = 1000000;
  int NumberingFirst() const { return numberingFirst_; }
  void setNumberingFirst(int first);
  int NumberingStyle() const { return numberingStyle_; }
  void setNumberingStyle(int style) { numberingStyle_ = style; }
  bool MarginVisible() const { return leftMargin_; }
  void setMarginVisible(bool on);
  void setTextModified(bool modified) { setModified(modified); }
  bool TextModified() const { return isModified(); }

  // Language by registered name; an unknown name shows the text without colouring.
  QString LanguageName() const { return languageName_; }
  void setLanguageName(const QString& name);

  // Text and lines.
  int LineTotal() const;
  QString Text() const;  // CR LF line ends
  void setText(const QString& text) override;
  QString LineText(int line) const;  // without its line end
  void RemoveLine(int line);
  void PutLine(int line, const QString& text);
  // Replaces the text of `line`, keeping its line end: the line count stays.
  void ReplaceLineText(int line, const QString& text);
  // Puts `lines` in place of the lines from `first` on, one for one, each keeping its line
  // end, as one step the user can undo. Only what differs is replaced (on each line the
  // stretch from the first to the last character that differs), so bookmarks and the other
  // line marks stay on their lines, through Undo and Redo too.
  void ReplaceLines(int first, const QStringList& lines);
  // Brackets edits into one undo step that also keeps the view: its Undo puts the selection,
  // the first visible line and the horizontal scroll back as they were at the begin, its
  // Redo as they were at the end.
  void beginViewUndoAction();
  void endViewUndoAction();
  QString CurrentWord() const;
  // 1 when the word at the caret is a keyword of the language, 0 otherwise.
  int CurrentTokenKind() const;

  // Caret, selection and view.
  SelectionRange GetSelectionRange(bool normalised = true) const;
  void PlaceCaret(int line, int column);
  int FirstVisibleLine() const;
  void SetFirstVisibleLine(int line);
  QString SelectionText() const;
  void setSelectionText(const QString& text);
  // The program's highlighted line, -1 for none.
  int LineHighlight() const { return highlightLine_; }
  void setLineHighlight(int line);
  // A line the program points the user to (a compile error): marked until the user's next
  // edit, key or click in the editor, whatever the caret-line highlight does meanwhile.
  // -1 for none.
  void MarkLine(int line);
  int MarkedLine() const { return markedLine_; }
  bool LineMarked(int line) const;

  // Colour scheme: index 0..30, an RGB value (red lowest) or -1 for the control's default.
  void SetColour(int index, long colour);
  long GetColour(int index) const;
  QFont Font() const;
  void setEditorFont(const QFont& font);

  // Editing.
  bool CanUndo() const { return isUndoAvailable(); }
  bool CanRedo() const { return isRedoAvailable(); }
  bool CanCut() const { return hasSelectedText() && !isReadOnly(); }
  bool CanCopy() const { return hasSelectedText(); }
  bool CanPaste() const;  // not read-only, and the clipboard holds text (ClipboardText)
  void Undo() { undo(); }
  void Redo() { redo(); }
  void undo() override;
  void redo() override;
  void Cut() { cut(); }
  void Copy() { copy(); }
  void Paste() { paste(); }
  // Runs a numbered command; unknown numbers do nothing.
  void RunEditorCommand(int command, int argument = 0);

  // Files. LoadFile reads UTF-8 when valid, else CP949; StoreFile writes atomically in the
  // encoding and line ends the file was read with (new text: UTF-8, CR LF), with its UTF-8
  // byte-order mark; a file of mixed line ends keeps each line's own. An unchanged text is
  // written byte for byte as read. Where an exact round trip is impossible (bytes that are
  // neither UTF-8 nor CP949, letters CP949 cannot hold) the user is asked first; a text that
  // CP949 cannot hold is stored as UTF-8 rather than lose letters. A "No" leaves the file
  // alone and storeDeclined() true.
  // After a save that wrote "?" for characters CP949 cannot hold, the editor holds the text
  // as saved (HoldAsCp949), so saving it again writes the same bytes and asks nothing new.
  bool LoadFile(const QString& path, QString* error = nullptr);
  bool StoreFile(const QString& path, QString* error = nullptr);
  // Puts in the editor the text that CP949 bytes of it hold: each character CP949 cannot hold
  // (a replacement mark of bytes that did not decode, a letter the code page lacks) becomes
  // the "?" written for it, as one step the user can undo. Lines, caret and bookmarks stay.
  void HoldAsCp949();
  bool storeDeclined() const { return storeDeclined_; }
  bool fileHasBom() const { return hasBom_; }
  // The editor's text bytes (UTF-8, line ends as held), NULs included.
  QByteArray rawBytes() const;
  void setRawBytes(const QByteArray& bytes);
  Encoding fileEncoding() const { return encoding_; }
  LineEnds fileLineEnds() const { return lineEnds_; }
  // Printing: flags 13 prints (with the print dialog), 12 shows the page set-up.
  void PrintOut(int device, int flags);

  // The find and replace box is one for the editors of a window: it works on the editor whose
  // find or replace command showed it last, and on this one once this one takes it (as its
  // document comes in front). A search from the box or from the find-next commands that
  // finds nothing says so and leaves nothing selected.
  void takeFindBox();
  // Search state of the find commands (the dialogs fill it; tests may set it).
  QString findText;
  QString replaceText;
  bool matchCase = false;
  bool wholeWord = false;
  bool findNext(bool forward);
  int replaceAll();

  // Byte position <-> character column.
  int columnOfPosition(int position) const;
  int positionOf(int line, int column) const;

 signals:
  void TextChanged();
  void SelectionChanged();
  void KeyPressed(int key, int shift);
  void KeyReleased(int key, int shift);
  void EditorMouseDown(int button, int shift, int x, int y);
  // Handlers set *result to 4 to show a tip, 0 for none.
  void TipRequest(int* result);
  void TipInitialise(CodeTip* tip);
  // Handlers set *close to true to close the open tip.
  void TipUpdate(bool* close);
  void FocusGained();
  // The Insert key switched between inserting and overwriting.
  void InsertModeChanged(bool inserting);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  // The host shows its own menu (on EditorMouseDown): the control has none of its own.
  void contextMenuEvent(QContextMenuEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  // A replacement of the bytes [from, to) of the text.
  struct Stretch {
    std::size_t from, to;
    std::string with;
  };
  // Makes the replacements (in text order, not overlapping) as one undo step.
  void replaceStretches(const std::vector<Stretch>& stretches);
  bool replacingStretches_ = false;
  // The selection and the scroll position, kept by beginViewUndoAction.
  struct View {
    long anchor = 0, caret = 0;
    int firstLine = 0, xOffset = 0;
  };
  View currentView() const;
  // Puts back the view of the undo step that Undo or Redo just went through.
  void restoreUndoneView();
  void applyColours();
  void updateNumbering();
  // The margin texts of the numbers from a first number other than 1.
  void numberLinesFrom(int line);
  bool lineNumbered(int line) const;
  void keepNumbersInStep(long position, int linesAdded, bool moreSteps);
  int numberFrom_ = -1;  // the first line to number once the Undo or Redo under way is done
  void onLinesChanged();
  // The syntax tip belongs to the editor's window: it is drawn inside that window, below (or
  // above) the place it opened at, so other windows cover it as they cover the editor and it
  // moves with the editor. It never covers its own line; it stays inside the text area where
  // that has room for it, wrapped where one line does not fit, and reaches out over the rest of
  // the window only where the text area is too short (see placeTip). It is shown only while
  // the editor is where the user works: visible, its window the active one and not minimised,
  // and, in a window of several documents, its document the one in front. Otherwise it waits
  // hidden until the caret leaves its place.
  void showTip();
  void checkTip();
  void closeTip();
  void updateTip();
  bool tipMayShow() const;
  bool placeTip();
  // Where the text is drawn and can be seen, in the editor's coordinates: the viewport less
  // the margins, within the window's view of it.
  QRect textArea() const;
  int caretLine() const;
  // Colours the line of `position` when an edit of at most kColourAtOnce bytes changed it.
  static constexpr int kColourAtOnce = 4096;
  void colourEditedLine(int position);
  // The caret blinks (caretPeriod_) except on a long line.
  void followLongLine();
  int caretPeriod_ = 500;

  std::unique_ptr<BasicLexer> lexer_;
  QString languageName_;
  // The font the text is shown in. QsciScintilla keeps its widget font only while no lexer is
  // set; with the language's lexer the font lives in the lexer's styles, so it is kept here.
  QFont font_;
  std::array<long, kColourCount> colours_{};
  bool lineTips_ = true, selectionBounds_ = true, numbering_ = true, leftMargin_ = false;
  int numberingFirst_ = 1, numberingStyle_ = 1;
  int highlightLine_ = -1;
  int markedLine_ = -1;
  int numberedLines_ = 0;  // the line count the number margin was last fitted to
  int markedMarker_ = -1;
  int highlightHandle_ = -1, markedHandle_ = -1;  // the markers' handles, that move with their lines
  int bookmarkMarker_ = -1, highlightMarker_ = -1;
  Encoding encoding_ = Encoding::Utf8;
  LineEnds lineEnds_ = LineEnds::CrLf;
  bool hasBom_ = false, undecodable_ = false, storeDeclined_ = false, haveFileBytes_ = false;
  std::string fileBytes_;  // the file as last read or written
  QPointer<SyntaxTip> tip_;
  long tipAnchor_ = 0;  // the text position the tip opened at
  QPointer<QWidget> tipWindow_;  // the window whose activation and state the tip follows
  QList<QPointer<QWidget>> tipCarriers_;  // the editor's parents, whose moves move the tip along
  QList<QMetaObject::Connection> tipConnections_;
  // The views of the undo steps of beginViewUndoAction, by the token the step carries:
  // before and after its edits.
  std::map<long, std::pair<View, View>> undoViews_;
  long lastViewToken_ = 0, openViewToken_ = 0;
  std::optional<View> undoneView_;  // the view to put back once Undo or Redo has run
  friend class EditorControlTest;
};

}  // namespace velbric

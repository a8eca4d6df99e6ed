#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include "velbric/basic_lexer.h"
#include "velbric/editor_control.h"
#include "velbric/editor_globals.h"
#include "velbric/messages.h"
#include "velbric/savefile.h"
#include "velbric/test_home.h"

using namespace velbric;

namespace {
void RegisterTestLanguage() {
  EditorGlobals::RegisterLanguage(kBasicLanguageName,
                                  MakeBasicLanguage(
                                      1,
                                      [](int i) {
                                        return i == 0 ? std::pair<QString, QString>{"MOVE", QString::fromUtf8("동작")}
                                                      : std::pair<QString, QString>{"GOTO", QString::fromUtf8("이동")};
                                      },
                                      false));
}
std::string Slurp(const std::string& p) {
  std::string b;
  ReadFileBytes(p, b);
  return b;
}
}  // namespace

TEST(EditorControl, TextLinesAndCrLf) {
  EditorControl ed;
  ed.setText("a\nbb\r\nccc");
  EXPECT_EQ(ed.LineTotal(), 3);
  EXPECT_EQ(ed.Text(), "a\r\nbb\r\nccc");
  EXPECT_EQ(ed.LineText(1), "bb");
  ed.PutLine(1, "new");
  EXPECT_EQ(ed.Text(), "a\r\nnew\r\nbb\r\nccc");
  ed.RemoveLine(0);
  EXPECT_EQ(ed.Text(), "new\r\nbb\r\nccc");
  ed.RemoveLine(2);
  EXPECT_EQ(ed.Text(), "new\r\nbb");
}

TEST(EditorControl, ColumnsAreCharactersOnHangulLines) {
  EditorControl ed;
  ed.setText(QString::fromUtf8("동작 G6A, 100\r\nx"));
  ed.PlaceCaret(0, 3);
  auto r = ed.GetSelectionRange(true);
  EXPECT_EQ(r.EndLineNo, 0);
  EXPECT_EQ(r.EndColNo, 3);
  ed.setSelection(0, 0, 0, 0);
  ed.PlaceCaret(0, 2);
  ed.SendScintilla(QsciScintilla::SCI_SETANCHOR, ed.positionOf(0, 0));
  EXPECT_EQ(ed.SelectionText(), QString::fromUtf8("동작"));
}

TEST(EditorControl, ColoursRoundTrip) {
  EditorControl ed;
  for (int i = 0; i < EditorControl::kColourCount; ++i) EXPECT_EQ(ed.GetColour(i), -1);
  ed.SetColour(14, 32896);
  ed.SetColour(30, 65535);
  EXPECT_EQ(ed.GetColour(14), 32896);
  EXPECT_EQ(ed.GetColour(30), 65535);
  ed.SetColour(31, 5);  // no such item
  EXPECT_EQ(ed.GetColour(31), -1);
}

TEST(EditorControl, BookmarksAndHighlight) {
  EditorControl ed;
  ed.setText("a\r\nb\r\nc\r\nd");
  ed.PlaceCaret(1, 0);
  ed.RunEditorCommand(EditorCommand::ToggleBookmark);
  ed.PlaceCaret(3, 0);
  ed.RunEditorCommand(EditorCommand::ToggleBookmark);
  EXPECT_TRUE(ed.LineMarked(1));
  EXPECT_FALSE(ed.LineMarked(2));
  ed.RunEditorCommand(EditorCommand::NextBookmark);  // wraps to line 1
  EXPECT_EQ(ed.GetSelectionRange().EndLineNo, 1);
  ed.RunEditorCommand(EditorCommand::NextBookmark);
  EXPECT_EQ(ed.GetSelectionRange().EndLineNo, 3);
  ed.RunEditorCommand(EditorCommand::PreviousBookmark);
  EXPECT_EQ(ed.GetSelectionRange().EndLineNo, 1);
  ed.RunEditorCommand(EditorCommand::ClearBookmarks);
  EXPECT_FALSE(ed.LineMarked(1));
  ed.setLineHighlight(2);
  EXPECT_EQ(ed.LineHighlight(), 2);
  ed.setLineHighlight(-1);
  EXPECT_EQ(ed.LineHighlight(), -1);
}

TEST(EditorControl, GoToLineAsksThroughTheMessageService) {
  EditorControl ed;
  ed.setText("1\r\n2\r\n3\r\n4");
  ScriptedMessages msgs;
  msgs.inputs = {QString("3")};
  ed.RunEditorCommand(EditorCommand::GoToLine, -1);
  EXPECT_EQ(ed.GetSelectionRange().EndLineNo, 2);
  ASSERT_EQ(msgs.shown.size(), 1u);
}

TEST(EditorControl, FindAndReplace) {
  EditorControl ed;
  ed.setText("GOTO a\r\ngoto b\r\nx");
  ed.findText = "goto";
  EXPECT_TRUE(ed.findNext(true));
  EXPECT_EQ(ed.GetSelectionRange().EndLineNo, 0);
  EXPECT_TRUE(ed.findNext(true));
  EXPECT_EQ(ed.GetSelectionRange().EndLineNo, 1);
  ed.replaceText = "JUMP";
  EXPECT_EQ(ed.replaceAll(), 2);
  EXPECT_EQ(ed.Text(), "JUMP a\r\nJUMP b\r\nx");
  ed.undo();
  EXPECT_EQ(ed.Text(), "GOTO a\r\ngoto b\r\nx");  // one undo step
}

TEST(EditorControl, KeywordTokenKindAndSyntaxTip) {
  RegisterTestLanguage();
  EditorControl ed;
  ed.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&ed));
  ed.setLanguageName(kBasicLanguageName);
  ed.setText("move G6A");
  ed.PlaceCaret(0, 4);
  EXPECT_EQ(ed.CurrentWord(), "move");
  EXPECT_EQ(ed.CurrentTokenKind(), 1);
  ed.PlaceCaret(0, 8);
  EXPECT_EQ(ed.CurrentTokenKind(), 0);

  ed.PlaceCaret(0, 4);
  QObject::connect(&ed, &EditorControl::TipRequest, [](int* r) { *r = 4; });
  QObject::connect(&ed, &EditorControl::TipInitialise, [](CodeTip* t) { t->text = "MOVE group, values"; });
  QObject::connect(&ed, &EditorControl::TipUpdate, [&](bool* close) { *close = ed.GetSelectionRange().EndColNo < 4; });
  ed.RunEditorCommand(EditorCommand::SyntaxTip);
  auto* tip = ed.findChild<QWidget*>("syntaxTip");
  ASSERT_NE(tip, nullptr);
  ed.PlaceCaret(0, 6);
  QCoreApplication::processEvents();
  EXPECT_NE(ed.findChild<QWidget*>("syntaxTip"), nullptr);
  ed.PlaceCaret(0, 1);
  for (int i = 0; i < 200 && ed.findChild<QWidget*>("syntaxTip"); ++i) {
    QTest::qWait(10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  EXPECT_EQ(ed.findChild<QWidget*>("syntaxTip"), nullptr);
}

namespace {
// Where a picture holds anything darker than the tip's pale yellow: the letters' ink (and the
// border, where the picture takes it in).
QRect DarkInk(const QImage& image, const QRect& within) {
  QRect ink;
  for (int y = within.top(); y <= within.bottom(); ++y)
    for (int x = within.left(); x <= within.right(); ++x)
      if (qGray(image.pixel(x, y)) < 128) ink |= QRect(x, y, 1, 1);
  return ink;
}
}  // namespace

TEST(EditorControl, ATipWiderThanTheTextAreaWrapsOntoMoreLines) {
  // The tip shows its whole text: where one line is wider than the text area (the viewport
  // less the number margin), it wraps onto more lines as wide as the area, at the spaces
  // between its words, and inside a word only where that word alone is wider than the area.
  RegisterTestLanguage();
  struct Case {
    const char* text;
    bool longWord;
  } cases[] = {{"MOVE <Group,> [Degree], ... a syntax line longer than the editor", false},
               {"FOR [Var.] = [Start Num.] TO [Stop Num.]", false},
               {"SET ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxyz [End]", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EditorControl ed;
    ed.resize(1200, 300);
    ed.show();
    ed.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ed));
    ed.setLanguageName(kBasicLanguageName);
    ed.setText("MOVE");
    ed.PlaceCaret(0, 4);
    const QString text = QString::fromLatin1(c.text);
    QObject::connect(&ed, &EditorControl::TipRequest, [](int* r) { *r = 4; });
    QObject::connect(&ed, &EditorControl::TipInitialise, [&](CodeTip* t) { t->text = text; });
    ed.RunEditorCommand(EditorCommand::SyntaxTip);
    SyntaxTip* tip = ed.findChild<SyntaxTip*>("syntaxTip");
    ASSERT_NE(tip, nullptr);
    ASSERT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->text(), text);
    EXPECT_EQ(tip->lines(), QStringList{text}) << "wrapped in a wide editor";
    const int oneLine = tip->width();

    ed.resize(ed.marginWidth(0) + oneLine / 3 + (ed.width() - ed.viewport()->width()), ed.height());
    QCoreApplication::processEvents();
    const QRect area(ed.viewport()->mapTo(&ed, QPoint(ed.marginWidth(0), 0)),
                     ed.viewport()->size() - QSize(ed.marginWidth(0), 0));
    ASSERT_LT(area.width(), oneLine);
    ASSERT_TRUE(tip->isVisible());
    EXPECT_TRUE(area.contains(tip->geometry()));
    const QStringList lines = tip->lines();
    ASSERT_GE(lines.size(), 3);
    if (c.longWord) {
      EXPECT_EQ(lines.join(QString()).remove(QLatin1Char(' ')), text.simplified().remove(QLatin1Char(' ')));
    } else {
      EXPECT_EQ(lines.join(QLatin1Char(' ')), text);
    }
    // Each line as full as the room allows: the next line's first word (or letter) would not
    // have fitted on it.
    const QFontMetrics fm = tip->fontMetrics();
    const int room = area.width() - 2 * tip->lineRect(0).left();  // less the border and padding
    for (int i = 0; i + 1 < lines.size(); ++i) {
      const QString next = lines[i + 1].section(QLatin1Char(' '), 0, 0);
      const bool cutInWord = c.longWord && !text.contains(lines[i] + QLatin1Char(' ') + next);
      const QString longer = cutInWord ? lines[i] + next.left(1) : lines[i] + QLatin1Char(' ') + next;
      EXPECT_GT(std::max(fm.horizontalAdvance(longer), fm.boundingRect(longer).right() + 1), room) << i;
    }
    // Drawn: every line inside the tip, its last letter's ink at the line's end.
    const QImage shot = tip->grab().toImage();
    for (int i = 0; i < lines.size(); ++i) {
      SCOPED_TRACE(lines[i].toStdString());
      const QRect at = tip->lineRect(i);
      EXPECT_TRUE(tip->rect().adjusted(1, 1, -1, -1).contains(at));
      const QRect ink = DarkInk(shot, at.intersected(tip->rect().adjusted(1, 1, -1, -1)));
      ASSERT_FALSE(ink.isEmpty());
      const int lastLetter = fm.horizontalAdvance(lines[i].right(1));
      EXPECT_GE(ink.right(), at.left() + fm.horizontalAdvance(lines[i]) - lastLetter);
    }
  }
}

namespace {
// Shows `window`, makes it the active window and opens a tip of `text` at the caret of `ed`
// (inside the window); the tip, or null where none opened.
SyntaxTip* OpenTip(QWidget& window, EditorControl* ed, const QString& text) {
  window.show();
  window.activateWindow();
  if (!QTest::qWaitForWindowActive(&window)) return nullptr;
  QObject::connect(ed, &EditorControl::TipRequest, [](int* r) { *r = 4; });
  QObject::connect(ed, &EditorControl::TipInitialise, [text](CodeTip* t) { t->text = text; });
  ed->RunEditorCommand(EditorCommand::SyntaxTip);
  return window.findChild<SyntaxTip*>(QStringLiteral("syntaxTip"));
}
}  // namespace

TEST(EditorControl, ATipNeverCoversItsLine) {
  // The tip stands below its line, or above it where the text area has no room below. Where
  // the text area has room for it on neither side, it stands on the side where the editor's
  // window has more room, out over the window, and is cut (showing its first lines) only where
  // even the window has no room for it. The caret's line stays in sight: the editor goes on
  // telling of the caret as the user types, and Down closes the tip.
  RegisterTestLanguage();
  const QString text = QStringLiteral("FOR [Var.] = [Start Num.] TO [Stop Num.]");
  enum Side { Below, Above };
  struct Case {
    const char* name;
    int inView;     // lines the text area shows
    int caretLine;  // the line typed on, among those
    int roomAbove, roomBelow;  // the window's room above and below the editor, in tip heights
    Side side;
    bool inArea, whole;
  } cases[] = {{"below, in the text area", 8, 1, 0, 0, Below, true, true},
               {"above, in the text area", 8, 7, 0, 0, Above, true, true},
               {"below, out over the window", 3, 1, 1, 3, Below, false, true},
               {"above, out over the window", 3, 1, 3, 1, Above, false, true},
               {"cut, where the window is too small", 3, 1, 0, 0, Below, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget window;
    auto* ed = new EditorControl(&window);
    ed->setLanguageName(kBasicLanguageName);
    QStringList lines(12, QStringLiteral("' a comment"));
    lines[c.caretLine] = QStringLiteral("FOR");
    ed->setText(lines.join(QStringLiteral("\r\n")));
    ed->setGeometry(0, 0, 300, 200);
    window.resize(300, 200);
    QObject::connect(ed, &EditorControl::TipUpdate,
                     [&](bool* close) { *close = ed->GetSelectionRange().EndLineNo != c.caretLine; });
    ed->PlaceCaret(c.caretLine, 3);
    QPointer<SyntaxTip> tip = OpenTip(window, ed, text);
    ASSERT_FALSE(tip.isNull());
    // The editor sized to show `inView` lines, in a window with the room asked for around it.
    const int lineHeight = ed->textHeight(0);
    const int tipHeight = tip->sizeHint().height();
    ASSERT_GT(tipHeight, lineHeight);
    const int editorHeight = c.inView * lineHeight + ed->height() - ed->viewport()->height();
    ed->setGeometry(0, c.roomAbove * tipHeight, 300, editorHeight);
    window.resize(300, (c.roomAbove + c.roomBelow) * tipHeight + editorHeight);
    ed->setFirstVisibleLine(0);
    QCoreApplication::processEvents();
    ASSERT_EQ(ed->viewport()->height(), c.inView * lineHeight);
    ASSERT_TRUE(tip->isVisible());

    const QRect area(ed->viewport()->mapTo(&window, QPoint(ed->marginWidth(0), 0)),
                     ed->viewport()->size() - QSize(ed->marginWidth(0), 0));
    const QRect line(area.left(), area.top() + c.caretLine * lineHeight, area.width(), lineHeight);
    const QRect at = tip->geometry();
    EXPECT_FALSE(at.intersects(line)) << "tip " << at.y() << "+" << at.height() << " over line " << line.y();
    EXPECT_TRUE(window.rect().contains(at));
    EXPECT_EQ(c.side == Below ? at.top() : at.bottom() + 1, c.side == Below ? line.bottom() + 1 : line.top());
    EXPECT_EQ(area.contains(at), c.inArea);
    EXPECT_EQ(tip->size() == tip->sizeHint(), c.whole);
    if (!c.whole) {
      EXPECT_EQ(at.bottom(), window.rect().bottom()) << "not as much of it as the window has room for";
    }

    // Typing on while it is up: the editor tells of each move of the caret, and the tip stays.
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_I}) {
      QSignalSpy moved(ed, &EditorControl::SelectionChanged);
      QTest::keyClick(ed, key);
      EXPECT_TRUE(QTest::qWaitFor([&] { return !moved.isEmpty(); }, 2000)) << "the caret's move untold";
    }
    EXPECT_EQ(ed->GetSelectionRange().EndColNo, 5);
    ASSERT_FALSE(tip.isNull());
    EXPECT_TRUE(tip->isVisible());
    // To the line the tip stands over (Down where it stands below, Up where above): closed.
    QTest::keyClick(ed, c.side == Below ? Qt::Key_Down : Qt::Key_Up);
    EXPECT_TRUE(QTest::qWaitFor([&] { return tip.isNull() || !tip->isVisible(); }, 2000));
  }
}

TEST(EditorControl, ATipMovesWithItsEditorInsideTheWindow) {
  // The tip stands in the editor's window: where the editor moves in it (a part of the window
  // that holds it moved, as a document window is dragged), the tip moves along.
  RegisterTestLanguage();
  QWidget window;
  auto* holder = new QWidget(&window);
  auto* ed = new EditorControl(holder);
  ed->setLanguageName(kBasicLanguageName);
  ed->setText("FOR");
  ed->setGeometry(0, 0, 300, 150);
  holder->setGeometry(10, 10, 300, 150);
  window.resize(400, 300);
  ed->PlaceCaret(0, 3);
  QPointer<SyntaxTip> tip = OpenTip(window, ed, QStringLiteral("FOR [Var.]"));
  ASSERT_FALSE(tip.isNull());
  ASSERT_TRUE(tip->isVisible());
  const QPoint onEditor = ed->mapFrom(&window, tip->pos());
  // Moved at once, not as the editor paints next (which leaves it behind meanwhile).
  holder->move(60, 90);
  EXPECT_EQ(ed->mapFrom(&window, tip->pos()), onEditor) << "left behind at " << tip->x() << "," << tip->y();
  EXPECT_TRUE(tip->isVisible());
}

TEST(EditorControl, KeyEventsCarryKeyCodesAndShiftState) {
  EditorControl ed;
  ed.show();
  QSignalSpy pressed(&ed, &EditorControl::KeyPressed);
  QTest::keyClick(&ed, Qt::Key_Space);
  QTest::keyClick(&ed, Qt::Key_F4, Qt::ShiftModifier);
  ASSERT_GE(pressed.size(), 2);
  EXPECT_EQ(pressed.first()[0].toInt(), 32);
  EXPECT_EQ(pressed.first()[1].toInt(), 0);
  EXPECT_EQ(pressed.last()[0].toInt(), 115);
  EXPECT_EQ(pressed.last()[1].toInt(), 1);
}

TEST(EditorControl, FilesKeepTheirEncodingAndLineEnds) {
  std::string dir = test::MakeTempDir();
  struct Case {
    std::string bytes;
    EditorControl::Encoding enc;
  } cases[] = {{"'\xC7\xD1\nMOVE\n", EditorControl::Encoding::Cp949},
               {"'\xED\x95\x9C\r\nMOVE\r\n", EditorControl::Encoding::Utf8},
               {"A\rB\r", EditorControl::Encoding::Utf8}};
  for (const auto& c : cases) {
    std::string p = dir + "/p.bas";
    ASSERT_TRUE(WriteFileAtomic(p, c.bytes));
    EditorControl ed;
    ASSERT_TRUE(ed.LoadFile(QString::fromStdString(p)));
    EXPECT_EQ(ed.fileEncoding(), c.enc);
    EXPECT_TRUE(ed.Text().contains("\r\n"));
    ASSERT_TRUE(ed.StoreFile(QString::fromStdString(p)));
    EXPECT_EQ(Slurp(p), c.bytes);
  }
  // A letter CP949 lacks turns the file into UTF-8 rather than being lost, once the user agrees.
  std::string p = dir + "/k.bas";
  ASSERT_TRUE(WriteFileAtomic(p, "'\xC7\xD1\r\n"));
  EditorControl ed;
  ASSERT_TRUE(ed.LoadFile(QString::fromStdString(p)));
  ed.append(QString::fromUtf8("\xE0\xB8\x81"));  // a Thai letter
  ScriptedMessages box;
  box.answers = {MessageService::Answer::No, MessageService::Answer::Yes};
  EXPECT_FALSE(ed.StoreFile(QString::fromStdString(p)));
  EXPECT_TRUE(ed.storeDeclined());
  EXPECT_EQ(Slurp(p), "'\xC7\xD1\r\n");
  ASSERT_TRUE(ed.StoreFile(QString::fromStdString(p)));
  ASSERT_EQ(box.shown.size(), 2u);
  EXPECT_TRUE(box.shown[0].text.contains("saved as UTF-8")) << box.shown[0].text.toStdString();
  EXPECT_EQ(Slurp(p), "'\xED\x95\x9C\r\n\xE0\xB8\x81");
  QString err;
  EXPECT_FALSE(ed.StoreFile(QString::fromStdString(dir + "/none/x.bas"), &err));
  EXPECT_FALSE(err.isEmpty());
}

TEST(EditorControl, NulBytesAreLoadedAndSavedWhole) {
  std::string dir = test::MakeTempDir();
  const std::string bytes("A\0B\r\nEND\0\r\n", 11);
  const std::string p = dir + "/nul.bas";
  ASSERT_TRUE(WriteFileAtomic(p, bytes));
  EditorControl ed;
  ASSERT_TRUE(ed.LoadFile(QString::fromStdString(p)));
  EXPECT_EQ(ed.Text(), QString::fromUtf8(bytes.data(), qsizetype(bytes.size())));
  EXPECT_EQ(ed.LineTotal(), 3);
  ASSERT_TRUE(ed.StoreFile(QString::fromStdString(p)));
  EXPECT_EQ(Slurp(p), bytes);
  // Edited, the NULs and what follows them are still written.
  ed.PlaceCaret(1, 0);
  QTest::keyClick(&ed, 'X');
  ASSERT_TRUE(ed.StoreFile(QString::fromStdString(p)));
  EXPECT_EQ(Slurp(p), std::string("A\0B\r\nXEND\0\r\n", 12));
}

TEST(EditorControl, FilesComeBackAsTheyWereRead) {
  std::string dir = test::MakeTempDir();
  const std::string p = dir + "/p.bas";
  struct Case {
    const char* what;
    std::string bytes;    // the file as read
    std::string edited;   // the file after typing "X" at the start of line 2
  } cases[] = {
      {"byte-order mark", "\xEF\xBB\xBF' \xEA\xB0\x80\r\nEND\r\n", "\xEF\xBB\xBF' \xEA\xB0\x80\r\nXEND\r\n"},
      {"mixed line ends", "A\r\nB\nC\rD", "A\r\nXB\nC\rD"},
      {"CP949 beside one bad pair", "'\xC7\xD1\r\n'\xC7\xFF\r\n", "'\xC7\xD1\r\nX'?\xFF\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(WriteFileAtomic(p, c.bytes));
    EditorControl ed;
    ASSERT_TRUE(ed.LoadFile(QString::fromStdString(p)));
    EXPECT_FALSE(ed.Text().startsWith(QChar(0xFEFF)));
    ScriptedMessages box;
    // Unchanged, also after an edit that was undone: byte for byte, without a question.
    ASSERT_TRUE(ed.StoreFile(QString::fromStdString(p)));
    EXPECT_EQ(Slurp(p), c.bytes);
    ed.PlaceCaret(1, 0);
    QTest::keyClick(&ed, 'X');
    ed.Undo();
    ASSERT_TRUE(ed.StoreFile(QString::fromStdString(p)));
    EXPECT_EQ(Slurp(p), c.bytes);
    EXPECT_TRUE(box.shown.empty());
    QTest::keyClick(&ed, 'X');
    ASSERT_TRUE(ed.StoreFile(QString::fromStdString(p)));
    if (std::string(c.what).starts_with("CP949")) {
      // The bad pair cannot come back: the user was asked first, and the file stays CP949.
      ASSERT_EQ(box.shown.size(), 1u);
      EXPECT_TRUE(box.shown[0].text.contains("neither UTF-8 nor CP949")) << box.shown[0].text.toStdString();
      EXPECT_EQ(ed.fileEncoding(), EditorControl::Encoding::Cp949);
      std::string got = Slurp(p);
      EXPECT_EQ(got.substr(0, 7), "'\xC7\xD1\r\nX'");
      EXPECT_EQ(got.find("\xEF\xBF\xBD"), std::string::npos);
    } else {
      EXPECT_TRUE(box.shown.empty());
      EXPECT_EQ(Slurp(p), c.edited);
    }
  }
}

TEST(EditorControl, TheNumberMarginFitsTheLineCountWhileTyping) {
  EditorControl ed;
  ed.resize(400, 300);
  ed.show();
  const auto width = [&](const QString& text) {
    const QByteArray b = text.toUtf8();
    return int(ed.SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH, QsciScintillaBase::STYLE_LINENUMBER, b.constData()));
  };
  for (int i = 1; i < 120; ++i) {
    QTest::keyClick(&ed, Qt::Key_Return);
    // Wider than the largest number, so its last digit is never clipped.
    ASSERT_GT(ed.marginWidth(0), width(QString::number(ed.lines()))) << ed.lines() << " lines";
  }
  ed.setNumberingFirst(995);
  QTest::keyClick(&ed, Qt::Key_Return);
  EXPECT_GT(ed.marginWidth(0), width(QString::number(ed.lines() + 994)));
}

TEST(EditorControl, LineNumbersKeepTheirColoursWhateverTheFirstNumber) {
  // White numbers on grey (the settings' defaults for linenum and linenumbk), on every line of
  // the margin, the text black on white beside them.
  RegisterTestLanguage();
  const QColor numbers(255, 255, 255), back(128, 128, 128);
  for (int first : {1, 2, 1000, 999999}) {
    SCOPED_TRACE(first);
    EditorControl ed;
    ed.resize(400, 200);
    ed.setLanguageName(kBasicLanguageName);
    ed.SetColour(26, numbers.red() + 256 * numbers.green() + 65536 * numbers.blue());
    ed.SetColour(27, back.red() + 256 * back.green() + 65536 * back.blue());
    ed.setNumberingFirst(first);
    ed.setText("MOVE G6A\r\nDELAY 10\r\nEND");
    ed.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ed));
    const QImage shot = ed.viewport()->grab().toImage();
    const int lineHeight = ed.textHeight(0);
    const int margin = ed.marginWidth(0);
    ASSERT_GT(margin, 0);
    // Each line's strip of the margin (and the margin below the last line) holds only the
    // background and the numbers' colour (with the greys between them where letters are
    // smoothed): nothing of the text's black, nor the white paper around it.
    for (int line = 0; line < 4; ++line) {
      SCOPED_TRACE(line);
      int backPixels = 0, numberPixels = 0, otherPixels = 0;
      for (int y = line * lineHeight; y < (line + 1) * lineHeight; ++y)
        for (int x = 0; x < margin; ++x) {
          const QColor c = shot.pixelColor(x, y);
          const bool grey = c.red() == c.green() && c.green() == c.blue();
          if (c == back) ++backPixels;
          else if (!grey || c.red() < back.red()) ++otherPixels;
          else if (c.red() >= 224) ++numberPixels;  // the numbers' white, or nearly
        }
      EXPECT_GT(backPixels, margin * lineHeight / 2);
      EXPECT_EQ(otherPixels, 0);
      EXPECT_EQ(numberPixels > 0, line < 3);
    }
  }
}

namespace {
// The number margin of an editor of `lines` lines numbered from `first`, white numbers on grey,
// scrolled to show line `from` at the top: one picture of the margin per shown line, `count`
// lines.
std::vector<QImage> NumberStrips(int first, int lines, int from, int count) {
  EditorControl ed;
  ed.resize(300, 300);
  ed.SetColour(26, 0xFFFFFF);
  ed.SetColour(27, 0x808080);
  ed.setNumberingFirst(first);
  ed.setText(QStringList(lines, QStringLiteral("A")).join(QStringLiteral("\r\n")));
  ed.show();
  if (!QTest::qWaitForWindowExposed(&ed)) return {};
  ed.setFirstVisibleLine(from);
  const QImage shot = ed.viewport()->grab().toImage();
  const int lineHeight = ed.textHeight(0);
  std::vector<QImage> strips;
  for (int k = 0; k < count; ++k) strips.push_back(shot.copy(0, k * lineHeight, ed.marginWidth(0), lineHeight));
  return strips;
}
// Where a margin strip holds anything but the grey background: the number's ink.
QRect Ink(const QImage& strip) {
  QRect ink;
  for (int y = 0; y < strip.height(); ++y)
    for (int x = 0; x < strip.width(); ++x)
      if (strip.pixelColor(x, y) != QColor(128, 128, 128)) ink |= QRect(x, y, 1, 1);
  return ink;
}
}  // namespace

TEST(EditorControl, LineNumbersStandRightAlignedWhateverTheFirstNumber) {
  // From 1 the library draws its own numbers, right-aligned with a padding. From any other
  // first number, each number stands where the library draws that number in a margin of the
  // same width (as many digits in the largest number), so the units stand in one column. (The
  // library places other texts than its numbers to the whole pixel: up to one pixel apart.)
  const std::vector<QImage> fromOne = NumberStrips(1, 13, 0, 13);          // 1 .. 13
  const std::vector<QImage> fromTwo = NumberStrips(2, 13, 0, 13);          // 2 .. 14
  const std::vector<QImage> fromThousand = NumberStrips(1000, 13, 0, 13);  // 1000 .. 1012
  const std::vector<QImage> fromOneDeep = NumberStrips(1, 1100, 999, 13);  // 1000 .. 1012
  ASSERT_EQ(fromOne.size(), 13u);
  ASSERT_EQ(fromTwo.size(), 13u);
  ASSERT_EQ(fromThousand.size(), 13u);
  ASSERT_EQ(fromOneDeep.size(), 13u);
  ASSERT_EQ(fromTwo[0].width(), fromOne[0].width());
  ASSERT_EQ(fromThousand[0].width(), fromOneDeep[0].width());
  const auto same = [](const QImage& shown, const QImage& library, int number) {
    const QRect a = Ink(shown), b = Ink(library);
    ASSERT_FALSE(b.isEmpty()) << number;
    EXPECT_NEAR(a.right(), b.right(), 1) << "number " << number;
    EXPECT_NEAR(a.left(), b.left(), 1) << "number " << number;
    EXPECT_EQ(a.top(), b.top()) << "number " << number;
    EXPECT_EQ(a.bottom(), b.bottom()) << "number " << number;
  };
  for (int k = 0; k < 12; ++k) same(fromTwo[k], fromOne[k + 1], k + 2);
  for (int k = 0; k < 13; ++k) same(fromThousand[k], fromOneDeep[k], k + 1000);
  // "9" and "10", and every other number: their last digits end at the same place.
  for (const auto* strips : {&fromOne, &fromTwo, &fromThousand}) {
    const int right = Ink(strips->front()).right();
    for (std::size_t k = 0; k < strips->size(); ++k) EXPECT_NEAR(Ink((*strips)[k]).right(), right, 1) << k;
  }
}

TEST(EditorControl, TheFirstNumberIsOneTheSettingsBoxOffers) {
  // A first number outside what the settings box takes is taken as the nearest it takes: no
  // line number runs past a 32-bit number into the negative ones.
  struct Case {
    int first, taken;
  } cases[] = {{2147483640, 1000000}, {1000001, 1000000},
               {1000000, 1000000}, {2, 2}, {0, 0}, {-1, 0}, {-2147483647 - 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    EditorControl ed;
    ed.setText(QStringList(13, QStringLiteral("A")).join(QStringLiteral("\r\n")));
    ed.setNumberingFirst(c.first);
    EXPECT_EQ(ed.NumberingFirst(), c.taken);
    for (int line = 0; line < 13; ++line) {
      char number[32] = {};
      ed.SendScintilla(QsciScintillaBase::SCI_MARGINGETTEXT, static_cast<unsigned long>(line), static_cast<void*>(number));
      EXPECT_EQ(QString::fromLatin1(number), QString::number(c.taken + line)) << line;
    }
  }
}

namespace {
// The number margin as drawn: the viewport's strip left of the text, white numbers on grey.
QImage DrawnMargin(EditorControl& ed) {
  ed.viewport()->repaint();
  return ed.viewport()->grab().toImage().copy(0, 0, ed.marginWidth(0), ed.viewport()->height());
}
}  // namespace

TEST(EditorControl, EveryLineShowsItsNumberWhateverEditLeftIt) {
  // Whatever edit leaves the lines as they are (typing, Undo and Redo of one or many lines,
  // paste, delete, Replace All, the block edits, a text that becomes one line or none), the
  // margin draws every line's number as an editor given that text afresh does.
  struct Edit {
    const char* name;
    const char* start;
    std::function<void(EditorControl&)> run;
  };
  const auto type = [](EditorControl& ed, const QString& keys) {
    for (QChar c : keys) {
      if (c == QLatin1Char('\n')) QTest::keyClick(&ed, Qt::Key_Return);
      else QTest::keyClicks(&ed, QString(c));
    }
  };
  const auto selectAll = [](EditorControl& ed) { ed.RunEditorCommand(EditorCommand::SelectAll); };
  const std::vector<Edit> edits = {
      {"two lines typed, Undo", "", [&](EditorControl& ed) { type(ed, "A\nB"); ed.Undo(); }},
      {"two lines typed, Undo, typed on", "", [&](EditorControl& ed) { type(ed, "A\nB"); ed.Undo(); type(ed, "C"); }},
      {"two lines typed, Undo, Redo", "", [&](EditorControl& ed) { type(ed, "A\nB"); ed.Undo(); ed.Redo(); }},
      {"many lines pasted, Undo", "X",
       [&](EditorControl& ed) {
         QApplication::clipboard()->setText(QStringLiteral("1\r\n2\r\n3\r\n4"));
         ed.PlaceCaret(0, 1);
         ed.Paste();
         ed.Undo();
       }},
      {"many lines pasted, Undo, Redo", "X",
       [&](EditorControl& ed) {
         QApplication::clipboard()->setText(QStringLiteral("1\r\n2\r\n3\r\n4"));
         ed.PlaceCaret(0, 1);
         ed.Paste();
         ed.Undo();
         ed.Redo();
       }},
      {"many lines pasted over all", "A\r\nB",
       [&](EditorControl& ed) {
         QApplication::clipboard()->setText(QStringLiteral("1\r\n2\r\n3"));
         selectAll(ed);
         ed.Paste();
       }},
      {"one line pasted over all", "A\r\nB\r\nC",
       [&](EditorControl& ed) {
         QApplication::clipboard()->setText(QStringLiteral("1"));
         selectAll(ed);
         ed.Paste();
       }},
      {"all deleted", "A\r\nB\r\nC", [&](EditorControl& ed) { selectAll(ed); QTest::keyClick(&ed, Qt::Key_Delete); }},
      {"all cut", "A\r\nB\r\nC", [&](EditorControl& ed) { selectAll(ed); ed.Cut(); }},
      {"all typed over", "A\r\nB\r\nC", [&](EditorControl& ed) { selectAll(ed); type(ed, "Z"); }},
      {"the only line's text deleted", "AB",
       [&](EditorControl& ed) { ed.PlaceCaret(0, 2); QTest::keyClick(&ed, Qt::Key_Backspace); QTest::keyClick(&ed, Qt::Key_Backspace); }},
      {"lines joined", "A\r\nB\r\nC",
       [&](EditorControl& ed) { ed.PlaceCaret(2, 0); QTest::keyClick(&ed, Qt::Key_Backspace); }},
      {"all deleted, Undo", "A\r\nB\r\nC", [&](EditorControl& ed) { selectAll(ed); ed.RunEditorCommand(EditorCommand::Delete); ed.Undo(); }},
      {"Replace All to nothing", "AB",
       [&](EditorControl& ed) { ed.findText = "AB"; ed.replaceText = ""; ed.replaceAll(); }},
      {"Replace All to lines", "AB\r\nAB",
       [&](EditorControl& ed) { ed.findText = "B"; ed.replaceText = "1\r\n2"; ed.replaceAll(); }},
      {"Replace All, Undo", "AB",
       [&](EditorControl& ed) { ed.findText = "AB"; ed.replaceText = ""; ed.replaceAll(); ed.Undo(); }},
      {"block indented", "A\r\nB\r\nC", [&](EditorControl& ed) { selectAll(ed); ed.RunEditorCommand(EditorCommand::Indent); }},
      {"lines replaced in place, Undo", "A\r\nB",
       [&](EditorControl& ed) { ed.ReplaceLines(0, {"X", "Y"}); ed.Undo(); }},
      {"first line removed", "A\r\nB", [&](EditorControl& ed) { ed.RemoveLine(0); }},
      {"line put", "A", [&](EditorControl& ed) { ed.PutLine(0, "X"); }},
      {"selection replaced by lines", "A", [&](EditorControl& ed) { selectAll(ed); ed.setSelectionText("1\r\n2"); }},
  };
  for (int first : {0, 2, 1000000}) {
    for (const Edit& edit : edits) {
      SCOPED_TRACE(std::string(edit.name) + ", from " + std::to_string(first));
      EditorControl ed;
      ed.resize(300, 200);
      ed.SetColour(26, 0xFFFFFF);
      ed.SetColour(27, 0x808080);
      ed.setNumberingFirst(first);
      ed.setText(QString::fromLatin1(edit.start));
      ed.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&ed));
      edit.run(ed);
      QCoreApplication::processEvents();

      EditorControl fresh;
      fresh.resize(ed.size());
      fresh.SetColour(26, 0xFFFFFF);
      fresh.SetColour(27, 0x808080);
      fresh.setNumberingFirst(first);
      fresh.setText(ed.Text());
      fresh.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
      const QImage expected = DrawnMargin(fresh);
      // The fresh editor draws a number on each of its lines.
      const int lineHeight = fresh.textHeight(0);
      for (int line = 0; line < fresh.lines(); ++line)
        ASSERT_FALSE(Ink(expected.copy(0, line * lineHeight, expected.width(), lineHeight)).isEmpty()) << line;
      EXPECT_EQ(DrawnMargin(ed), expected) << ed.lines() << " lines, " << ed.Text().toStdString();
      // Also once typed on its first line.
      ed.PlaceCaret(0, 0);
      QTest::keyClick(&ed, Qt::Key_Q);
      fresh.setText(ed.Text());
      EXPECT_EQ(DrawnMargin(ed), DrawnMargin(fresh)) << "typed on";
    }
  }
}

TEST(EditorControl, CharacterCountsFromTheStartAreExact) {
  // The counts QScintilla asks for on every key are answered from the line index: they must
  // equal a walk over the text, Hangul and a letter beyond 16 bits included.
  EditorControl ed;
  ed.setText(QString::fromUtf8("' \xED\x95\x9C\xEA\xB8\x80\r\nMOVE 1\r\n\xF0\x9F\x98\x80 x\r\n\r\nEND"));
  const QByteArray bytes = ed.rawBytes();
  for (int pos = 0; pos <= bytes.size(); ++pos) {
    if (pos < bytes.size() && (static_cast<unsigned char>(bytes[pos]) & 0xC0) == 0x80) continue;  // inside a letter
    const long expected = static_cast<long>(QString::fromUtf8(bytes.left(pos)).toUcs4().size());
    EXPECT_EQ(ed.SendScintilla(QsciScintillaBase::SCI_COUNTCHARACTERS, 0UL, static_cast<long>(pos)), expected) << pos;
  }
  QTest::keyClick(&ed, 'A');
  EXPECT_EQ(ed.SendScintilla(QsciScintillaBase::SCI_COUNTCHARACTERS, 0UL, static_cast<long>(ed.rawBytes().size())),
            static_cast<long>(QString::fromUtf8(ed.rawBytes()).toUcs4().size()));
}

TEST(EditorControl, LibraryCountsComeThroughTheLineIndex) {
  // QScintilla counts the characters before every insertion from the document's start inside
  // the library; with a QScintilla whose own calls no longer reach the editor's answer, typing
  // deep in a long program is slow again. That must fail here rather than go unnoticed.
  EditorControl ed;
  ed.setText(QStringLiteral("MOVE 1\r\nMOVE 2\r\n"));
  ed.PlaceCaret(1, 0);
  const unsigned long before = EditorControl::CountsFromLineIndex();
  QTest::keyClick(&ed, 'A');
  EXPECT_EQ(ed.Text(), QStringLiteral("MOVE 1\r\nAMOVE 2\r\n"));
  EXPECT_GT(EditorControl::CountsFromLineIndex(), before);
}

namespace {
// One line of `n` letters, in a word with no blank.
std::string Letters(std::size_t n) {
  std::string s;
  s.reserve(n);
  while (s.size() < n) s += "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  s.resize(n);
  return s;
}
}  // namespace

TEST(EditorControl, TheCaretStaysLitOnALongLine) {
  // Each blink repaints the caret's line whole: on a line of megabytes that never ends.
  EditorControl ed;
  ed.resize(400, 200);
  ed.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&ed));
  const long period = ed.SendScintilla(QsciScintilla::SCI_GETCARETPERIOD);
  ASSERT_GT(period, 0);
  const std::string longLine = Letters(EditorControl::kLongLine + 1);
  ed.setRawBytes(QByteArray::fromStdString("SHORT\r\n" + longLine + "\r\nEND"));
  struct Case {
    int line, column;
    long period;
  } cases[] = {{0, 0, period}, {1, 0, 0}, {1, 5000, 0}, {2, 1, period}};
  for (const Case& c : cases) {
    ed.PlaceCaret(c.line, c.column);
    QTest::qWait(20);  // the caret's move is told as the editor updates its view
    EXPECT_EQ(ed.SendScintilla(QsciScintilla::SCI_GETCARETPERIOD), c.period) << c.line;
  }
  // A line that grows long under the caret, and one opened long with the caret on it.
  ed.setRawBytes("A");
  ed.PlaceCaret(0, 1);
  ed.insert(QString::fromStdString(longLine));
  EXPECT_EQ(ed.SendScintilla(QsciScintilla::SCI_GETCARETPERIOD), 0);
  ed.setRawBytes(QByteArray::fromStdString(longLine));
  EXPECT_EQ(ed.SendScintilla(QsciScintilla::SCI_GETCARETPERIOD), 0);
  ed.setRawBytes("A");
  EXPECT_EQ(ed.SendScintilla(QsciScintilla::SCI_GETCARETPERIOD), period);
}

TEST(EditorControl, ALongLineIsColouredToItsEnd) {
  RegisterTestLanguage();
  EditorControl ed;
  ed.resize(400, 200);
  ed.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&ed));
  ed.setLanguageName(kBasicLanguageName);
  // A keyword at the start, a word of letters, a keyword and a comment at the very end.
  const std::string word = Letters(300000);
  const std::string text = "MOVE " + word + " GOTO 'x";
  ed.setRawBytes(QByteArray::fromStdString(text));
  ed.PlaceCaret(0, 0);
  QTest::qWait(50);
  // Coloured as it is shown, and to its end once the end is shown.
  ed.SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
  QTest::qWait(50);
  ed.SendScintilla(QsciScintilla::SCI_COLOURISE, 0UL, -1L);
  const auto styleAt = [&](std::size_t pos) {
    return int(ed.SendScintilla(QsciScintilla::SCI_GETSTYLEAT, static_cast<unsigned long>(pos)));
  };
  struct Case {
    std::size_t pos;
    int style;
  } cases[] = {{0, BasicLexer::Keyword},          {3, BasicLexer::Keyword},
               {5, BasicLexer::Default},          {5 + word.size() - 1, BasicLexer::Default},
               {text.size() - 7, BasicLexer::Keyword}, {text.size() - 2, BasicLexer::Comment},
               {text.size() - 1, BasicLexer::Comment}};
  for (const Case& c : cases) EXPECT_EQ(styleAt(c.pos), c.style) << c.pos;
  // Columns and positions on the long line are exact also far along it.
  ed.PlaceCaret(0, 250000);
  EXPECT_EQ(ed.GetSelectionRange().EndColNo, 250000);
  EXPECT_EQ(ed.positionOf(0, int(text.size()) + 10), int(text.size()));
}

TEST(EditorControl, LongLinesAreSavedByteForByte) {
  std::string dir = test::MakeTempDir();
  const std::string p = dir + "/long.bas";
  const std::string word = Letters(200000);
  struct Case {
    const char* what;
    std::string bytes;   // the file as read
    std::string edited;  // after typing "X" at the start of the file
  } cases[] = {
      {"one word, no line end", word, "X" + word},
      {"CR LF after it", word + "\r\n", "X" + word + "\r\n"},
      {"LF ends and a second line", word + "\nEND\n", "X" + word + "\nEND\n"},
      {"byte-order mark and Hangul", "\xEF\xBB\xBF" + word + "\xED\x95\x9C", "\xEF\xBB\xBFX" + word + "\xED\x95\x9C"},
      {"CP949", word + "\xC7\xD1\r\n", "X" + word + "\xC7\xD1\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(WriteFileAtomic(p, c.bytes));
    EditorControl ed;
    ASSERT_TRUE(ed.LoadFile(QString::fromStdString(p)));
    ScriptedMessages box;
    ed.PlaceCaret(0, 0);
    QTest::keyClick(&ed, 'X');
    ASSERT_TRUE(ed.StoreFile(QString::fromStdString(p)));
    EXPECT_EQ(Slurp(p), c.edited);
    // Typed away again: the text is changed, written out afresh, and is the file as read.
    QTest::keyClick(&ed, Qt::Key_Backspace);
    ASSERT_TRUE(ed.TextModified());
    ASSERT_TRUE(ed.StoreFile(QString::fromStdString(p)));
    EXPECT_EQ(Slurp(p), c.bytes);
    EXPECT_TRUE(box.shown.empty());
  }
}

TEST(EditorControl, ReplaceLinesChangesOnlyWhatDiffersAsOneUndoStep) {
  EditorControl ed;
  const QString before = QString::fromUtf8("가나\r\nA = 1\r\n\r\nsame\r\nlast");
  ed.setText(before);
  for (int line : {1, 2}) {
    ed.PlaceCaret(line, 0);
    ed.RunEditorCommand(EditorCommand::ToggleBookmark);
  }
  const auto marked = [&] {
    std::vector<int> lines;
    for (int l = 0; l < ed.LineTotal(); ++l)
      if (ed.LineMarked(l)) lines.push_back(l);
    return lines;
  };
  int edits = 0;
  QObject::connect(&ed, &EditorControl::TextChanged, [&] { ++edits; });
  ed.ReplaceLines(0, {QString::fromUtf8("가다"), QStringLiteral("    A = 1"), QStringLiteral("x"),
                      QStringLiteral("same")});
  EXPECT_EQ(ed.Text(), QString::fromUtf8("가다\r\n    A = 1\r\nx\r\nsame\r\nlast"));
  EXPECT_EQ(edits, 1);
  EXPECT_EQ(marked(), (std::vector<int>{1, 2}));
  ed.Undo();
  EXPECT_EQ(ed.Text(), before);
  EXPECT_FALSE(ed.CanUndo());
  EXPECT_EQ(marked(), (std::vector<int>{1, 2}));
}


// The IDE around saving: one tab per file whatever name opens it, the document commands after
// a close that was cancelled, and the editor's text after a save that could not keep every
// character.
#include <QAction>
#include <QDir>
#include <QDropEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <string_view>
#include <unistd.h>

#include "docs_fixture.h"
#include "velbric/codepage.h"
#include "velbric/editor_control.h"
#include "velbric/formats.h"
#include "velbric/test_dialogs.h"
#include "velbric/test_windows.h"

using namespace velbric;
using velbric::test::DialogAnswerer;
using velbric::test::ReadAll;
using velbric::test::WriteAll;

namespace {

class OpenCloseSaveTest : public velbric::test::DocsFixture {
 protected:
  // Opens `path` the way `how` names: File > Open, a recent-files item, the navigator's file
  // list, or files dropped on the main window.
  void openBy(const QString& how, const QString& file) {
    if (how == "File > Open") {
      messages->files = {file};
      main->menuItem("open")->trigger();
    } else if (how == "recent files") {
      docs->addRecentFile(file);
      main->menuItem("mnuRec0")->trigger();
    } else if (how == "navigator") {
      FrmNav* nav = docs->navigator();
      nav->setDirPath(QFileInfo(file).absolutePath());
      nav->refreshFiles();
      QTreeWidgetItem* item = nullptr;
      for (int i = 0; i < nav->File1->topLevelItemCount(); ++i)
        if (nav->File1->topLevelItem(i)->text(0).trimmed() == QFileInfo(file).fileName()) item = nav->File1->topLevelItem(i);
      ASSERT_NE(item, nullptr) << file.toStdString();
      nav->File1->scrollToItem(item);
      const QPoint at = nav->File1->visualItemRect(item).center();
      QTest::mouseClick(nav->File1->viewport(), Qt::LeftButton, {}, at);
      QTest::mouseDClick(nav->File1->viewport(), Qt::LeftButton, {}, at);
    } else if (how == "dropped") {
      QMimeData data;
      data.setUrls({QUrl::fromLocalFile(file)});
      QDragEnterEvent enter(main->rect().center(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(main.get(), &enter);
      ASSERT_TRUE(enter.isAccepted());
      QDropEvent drop(QPointF(main->rect().center()), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(main.get(), &drop);
    } else {
      FAIL() << how.toStdString();
    }
  }
};

// A file a tab holds, opened again under another name (a symbolic link to it, another hard
// link, a path through "." and ".."), by every way a file is opened, brings that tab forward.
TEST_F(OpenCloseSaveTest, AFileATabHoldsBringsThatTabForwardUnderAnyName) {
  const QString real = path("b.bas");
  WriteAll(real, "END\r\n");
  ASSERT_TRUE(QDir().mkpath(path("sub")));
  ASSERT_TRUE(QFile::link(real, path("link.bas")));
  ASSERT_EQ(::link(QFile::encodeName(real).constData(), QFile::encodeName(path("hard.bas")).constData()), 0);
  docs->openDocument(real);
  const int slot = docs->ActiveDoc;
  const QStringList names = {path("link.bas"), path("hard.bas"), dir + "/sub/../b.bas", dir + "/./b.bas"};
  for (const QString how : {"File > Open", "recent files", "navigator", "dropped"}) {
    for (const QString& name : names) {
      if (how == "navigator" && name.contains("/.")) continue;  // the list names files in its folder
      SCOPED_TRACE((how + ": " + name).toStdString());
      docs->newDocument();
      ASSERT_NE(docs->ActiveDoc, slot);
      const int open = int(docs->openSlots().size());
      openBy(how, name);
      EXPECT_EQ(docs->ActiveDoc, slot);
      EXPECT_EQ(int(docs->openSlots().size()), open);
      EXPECT_EQ(main->documentArea()->activeSubWindow(), docs->doc(slot)->subWindow());
      EXPECT_EQ(docs->doc(slot)->fileName, real);
    }
  }
  EXPECT_TRUE(messages->messageTexts().isEmpty()) << messages->messageTexts().join('|').toStdString();

  // A different file with the same text, and a name not yet on disk, get tabs of their own;
  // the name not yet on disk is still found again by its path.
  const QString other = path("c.bas");
  WriteAll(other, "END\r\n");
  docs->openDocument(other);
  EXPECT_NE(docs->ActiveDoc, slot);
  const QString fresh = path("new.bas");
  messages->answers = {MessageService::Answer::Yes};
  docs->openDocument(fresh);
  const int freshSlot = docs->ActiveDoc;
  EXPECT_EQ(docs->doc(freshSlot)->fileName, fresh);
  docs->newDocument();
  messages->answers = {MessageService::Answer::Yes};
  docs->openDocument(dir + "/sub/../new.bas");
  EXPECT_EQ(docs->ActiveDoc, freshSlot);
}

// A close of every document (the main window's close, Window > Close All Window) that the user
// cancels at a document's save question leaves the documents closed before it closed, and the
// document left active has its document commands and buttons, which act on it.
TEST_F(OpenCloseSaveTest, AfterACancelledCloseTheActiveDocumentHasItsCommands) {
  const struct {
    const char* name;
    bool byWindowMenu;
    bool cancelledIsActive;  // else a third document, unchanged, stays active
    bool closedBeforeIsActive;  // Untitled1, closed first, was the active one
  } cases[] = {{"main window closed, the cancelled one active", false, true, false},
               {"Close All, the cancelled one active", true, true, false},
               {"main window closed, another one active", false, false, false},
               {"Close All, another one active", true, false, false},
               {"main window closed, the one closed before active", false, true, true},
               {"Close All, the one closed before active", true, true, true}};
  messages.reset();  // the real message boxes, answered by clicks
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StartMain();  // Untitled1, unchanged, closes without a question
    const QString kept = path(QStringLiteral("kept%1.bas").arg(++n));
    WriteAll(kept, "END\r\n");
    docs->openDocument(kept);
    const int keptSlot = docs->ActiveDoc;
    type("A");
    int activeSlot = keptSlot;
    if (!c.cancelledIsActive) {
      const QString third = path(QStringLiteral("third%1.bas").arg(n));
      WriteAll(third, "END\r\n");
      docs->openDocument(third);
      activeSlot = docs->ActiveDoc;
    }
    if (c.closedBeforeIsActive) docs->activateDocument(1);
    {
      DialogAnswerer cancel;
      cancel.buttons = {QMessageBox::Cancel};
      if (c.byWindowMenu) main->menuItem("closeall")->trigger();
      else main->close();
      QApplication::processEvents();
      ASSERT_EQ(cancel.boxTexts.size(), 1);
      EXPECT_TRUE(cancel.boxTexts[0].contains(QStringLiteral("Do you save this program ?"))) << cancel.boxTexts[0].toStdString();
    }
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(docs->doc(1), nullptr);
    ASSERT_NE(docs->doc(keptSlot), nullptr);
    EXPECT_TRUE(docs->doc(keptSlot)->Changed);
    EXPECT_EQ(docs->ActiveDoc, activeSlot);
    EXPECT_EQ(main->documentArea()->activeSubWindow(), docs->doc(activeSlot)->subWindow());
    for (const char* item : {"close", "save", "saveas", "saveall", "prints", "printsetup"})
      EXPECT_TRUE(main->menuItem(item)->isEnabled()) << item;
    for (const char* button : {"close", "save", "saveas", "saveall", "print"})
      EXPECT_TRUE(main->toolButton("tBar", button)->isEnabled()) << button;
    EXPECT_TRUE(main->toolButton("tbar2", "cblock")->isEnabled());
    // The buttons act on the active document.
    if (c.cancelledIsActive) {
      QTest::mouseClick(main->toolbar("tBar")->widgetForAction(main->toolButton("tBar", "save")), Qt::LeftButton);
      EXPECT_EQ(ReadAll(kept), "AEND\r\n");
      EXPECT_FALSE(docs->doc(keptSlot)->Changed);
    } else {
      QTest::mouseClick(main->toolbar("tBar")->widgetForAction(main->toolButton("tBar", "saveall")), Qt::LeftButton);
      EXPECT_EQ(ReadAll(kept), "AEND\r\n");
      EXPECT_EQ(docs->ActiveDoc, activeSlot);
    }
  }
}

// A file with bytes that do not decode (shown as replacement marks) or letters its encoding
// cannot hold: a save asks first and writes "?" for them, and the editor then holds that text,
// so the same text saved again writes the same bytes in the same encoding without a new
// question. The user can still undo back to the text as it was read.
TEST_F(OpenCloseSaveTest, AfterASaveTheEditorHoldsTheTextThatWasSaved) {
  const QByteArray header(formats::ScriptHeader().data(), qsizetype(formats::ScriptHeader().size()));
  const struct {
    const char* name;
    const char* file;
    QByteArray prefix;      // bytes before the text (the script header)
    QByteArray body;        // the text as read
    QByteArray saved;       // after typing "X" at the start and saving
    const char* told;       // what the question says will happen
  } cases[] = {
      {"CP949 with bytes that do not decode", "bad.bas", "", "' \xB0\xA1 \xFF\xFE\x80\r\nEND\r\n",
       "X' \xB0\xA1 ???\r\nEND\r\n", "\nThose bytes will be saved as \"?\".\n"},
      {"UTF-8 with a byte that does not decode", "badutf8.bas", "", "' \xEA\xB0\x80 \xFF\nEND\n",
       "X' \xEA\xB0? ?\nEND\n", "\nThose bytes will be saved as \"?\".\n"},
      {"script with bytes that do not decode", "bad.dvf", header, "' \xB0\xA1 \xFF\xFE\x80\rEND\r",
       "X' \xB0\xA1 ???\rEND\r",
       " cannot be saved exactly as it is shown.\nA script file holds CP949 text: the characters CP949 cannot "
       "hold will be saved as \"?\".\n"},
  };
  messages.reset();  // the real message boxes, answered by clicks
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString p = path(QLatin1String(c.file));
    WriteAll(p, c.prefix + c.body);
    docs->openDocument(p);
    FrmDoc* d = active();
    ASSERT_TRUE(d->IsFile);
    EditorControl* rt = d->rt;
    const QString asRead = rt->Text();
    ASSERT_TRUE(asRead.contains(QChar(0xFFFD)));
    // What the file holds, as the editor reads it (and hands it out: with CR LF line ends).
    const auto fileText = [&] {
      const QByteArray bytes = ReadAll(p);
      const std::string_view all(bytes.constData(), std::size_t(bytes.size()));
      QString text = QString::fromStdString(c.prefix.isEmpty() ? DecodeProgramBytes(all) : formats::ScriptBytesToText(all));
      return text.replace("\r\n", "\n").replace('\r', '\n').replace("\n", "\r\n");
    };
    rt->PlaceCaret(0, 0);
    main->toolButton("tbar2", "tbmark")->trigger();
    type("X");
    {
      DialogAnswerer yes;
      yes.buttons = {QMessageBox::Yes};
      QTest::keyClick(rt, Qt::Key_S, Qt::ControlModifier);
      ASSERT_EQ(yes.boxTexts.size(), 1);
      EXPECT_TRUE(yes.boxTexts[0].contains(QString::fromUtf8(c.told))) << yes.boxTexts[0].toStdString();
    }
    EXPECT_EQ(ReadAll(p), c.prefix + c.saved);
    EXPECT_EQ(rt->Text(), fileText());
    EXPECT_FALSE(rt->Text().contains(QChar(0xFFFD)));
    EXPECT_FALSE(d->Changed);
    EXPECT_EQ(rt->GetSelectionRange(true).EndColNo, 1);  // the caret stays after the "X"
    EXPECT_TRUE(rt->LineMarked(0));                       // and the bookmark on its line

    // The same text again, and a little more: the same bytes, nothing asked.
    {
      DialogAnswerer no;
      no.buttons = {QMessageBox::No};
      main->menuItem("save")->trigger();
      EXPECT_EQ(ReadAll(p), c.prefix + c.saved);
      type("Y");
      QTest::keyClick(rt, Qt::Key_S, Qt::ControlModifier);
      EXPECT_TRUE(no.boxTexts.isEmpty()) << no.boxTexts.join('|').toStdString();
    }
    EXPECT_EQ(ReadAll(p), c.prefix + "XY" + c.saved.mid(1));
    EXPECT_EQ(rt->Text(), fileText());
    EXPECT_FALSE(d->Changed);

    while (rt->CanUndo()) rt->Undo();
    EXPECT_EQ(rt->Text(), asRead);
  }
}

// A script file holds CP949 text. Every save of a script whose text holds characters CP949
// cannot hold asks first, as a program save does, whichever command saves it: Yes writes "?"
// for them and the editor then shows what was saved; No writes nothing and keeps the document
// changed, under the name it had.
TEST_F(OpenCloseSaveTest, AScriptSaveThatWouldWriteQuestionMarksAsksFirst) {
  const QByteArray header(formats::ScriptHeader().data(), qsizetype(formats::ScriptHeader().size()));
  const QString comment = QString::fromUtf8("' caf\xC3\xA9 \xE2\x9C\x93");  // ' café ✓
  const QByteArray original = header + comment.toUtf8() + "\rDELAY 100\r";  // UTF-8, as another editor left it
  const struct {
    const char* name;
    const char* command;  // Ctrl+S, or a menu item
    bool untitled;        // an untitled document, saved for the first time
    bool toNewName;
    QMessageBox::StandardButton answer;
  } cases[] = {
      {"Ctrl+S, Yes", "Ctrl+S", false, false, QMessageBox::Yes},
      {"Ctrl+S, No", "Ctrl+S", false, false, QMessageBox::No},
      {"Save As, Yes", "saveas", false, true, QMessageBox::Yes},
      {"Save As, No", "saveas", false, true, QMessageBox::No},
      {"first save, Yes", "Ctrl+S", true, true, QMessageBox::Yes},
      {"first save, No", "Ctrl+S", true, true, QMessageBox::No},
      {"Save All, Yes", "saveall", false, false, QMessageBox::Yes},
      {"Save All, No", "saveall", false, false, QMessageBox::No},
  };
  messages.reset();  // the real dialogs and boxes, answered by typing and clicks
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ++n;
    const QString file = path(QStringLiteral("cafe%1.dvf").arg(n)), other = path(QStringLiteral("other%1.dvf").arg(n));
    WriteAll(file, original);
    if (c.untitled) {
      docs->newDocument();
      type(comment);
      QTest::keyClick(active()->rt, Qt::Key_Return);
      type("DELAY 100");
      QTest::keyClick(active()->rt, Qt::Key_Return);
    } else {
      docs->openDocument(file);
    }
    FrmDoc* d = active();
    ASSERT_NE(d, nullptr);
    EditorControl* rt = d->rt;
    const QString nameBefore = d->fileName;
    rt->PlaceCaret(2, 0);
    type("END");  // a line added
    const QString typed = comment + "\r\nDELAY 100\r\nEND";
    ASSERT_EQ(rt->Text(), typed);
    ASSERT_TRUE(d->Changed);

    DialogAnswerer user;
    user.buttons = {c.answer};
    if (c.toNewName) user.names = {other};
    if (QLatin1String(c.command) == "Ctrl+S") QTest::keyClick(rt, Qt::Key_S, Qt::ControlModifier);
    else main->menuItem(c.command)->trigger();

    const QString savedTo = c.toNewName ? other : file;
    ASSERT_EQ(user.boxTexts.size(), 1) << user.boxTexts.join("\n--\n").toStdString();
    EXPECT_EQ(user.boxTexts[0].toStdString(),
              (savedTo + " cannot be saved exactly as it is shown.\nA script file holds CP949 text: the characters "
                         "CP949 cannot hold will be saved as \"?\".\nSave it anyway?")
                  .toStdString());
    EXPECT_EQ(user.boxTitles.value(0), QStringLiteral("Save"));  // as a program save's question
    ASSERT_EQ(active(), d);
    if (c.toNewName || c.answer == QMessageBox::No) {
      EXPECT_EQ(ReadAll(file), original);
    }
    if (c.answer == QMessageBox::Yes) {
      EXPECT_EQ(ReadAll(savedTo), header + "' caf? ?\rDELAY 100\rEND\r");
      EXPECT_EQ(rt->Text(), QStringLiteral("' caf? ?\r\nDELAY 100\r\nEND"));
      EXPECT_FALSE(d->Changed);
      EXPECT_EQ(d->fileName, savedTo);
      // What the editor shows is what the file holds: saved again, nothing is asked.
      DialogAnswerer again;
      QTest::keyClick(rt, Qt::Key_S, Qt::ControlModifier);
      EXPECT_TRUE(again.boxTexts.isEmpty()) << again.boxTexts.join(" | ").toStdString();
    } else {
      EXPECT_FALSE(QFileInfo::exists(other));
      EXPECT_EQ(rt->Text(), typed);
      EXPECT_TRUE(d->Changed);
      EXPECT_EQ(d->fileName, nameBefore);
      EXPECT_EQ(d->IsFile, !c.untitled);
    }
    d->setChanged(false);
    docs->closeDocument(d->slot());
  }
}

// The question before a save that cannot keep every character speaks the user's language,
// every line of it, for a program text (bytes that do not decode, letters CP949 cannot hold)
// and for a script file; its title is the program's "Save".
TEST_F(OpenCloseSaveTest, TheSaveAnywayQuestionIsInTheUsersLanguage) {
  const struct {
    UiLanguage language;
    const char* title;
    const char* asRead;     // after the path
    const char* asShown;    // after the path, then the script file's line
    const char* script;
    const char* undecodable;
    const char* toUtf8;
    const char* toMarks;
    const char* anyway;
  } languages[] = {
      {UiLanguage::English, "Save", " cannot be saved exactly as it was read.",
       " cannot be saved exactly as it is shown.",
       "A script file holds CP949 text: the characters CP949 cannot hold will be saved as \"?\".",
       "It held bytes that are neither UTF-8 nor CP949 (shown as \xEF\xBF\xBD).",
       "The text holds letters that CP949 cannot hold, so the file will be saved as UTF-8.",
       "Those bytes will be saved as \"?\".", "Save it anyway?"},
      {UiLanguage::Korean, "저장", " 은(는) 읽어 들인 그대로 저장할 수 없습니다.", " 은(는) 보이는 그대로 저장할 수 없습니다.",
       "스크립트 파일에는 CP949 텍스트가 저장되므로 CP949로 나타낼 수 없는 문자는 \"?\"로 저장됩니다.",
       "UTF-8도 CP949도 아닌 바이트가 들어 있었습니다(\xEF\xBF\xBD로 표시).",
       "CP949로 나타낼 수 없는 문자가 있으므로 파일을 UTF-8로 저장합니다.", "그 바이트는 \"?\"로 저장됩니다.",
       "그래도 저장하시겠습니까?"},
      {UiLanguage::Japanese, "保存", " は読み込んだとおりには保存できません。", " は表示されているとおりには保存できません。",
       "スクリプトファイルは CP949 のテキストを保持するため、CP949 で表せない文字は \"?\" として保存されます。",
       "UTF-8 でも CP949 でもないバイトが含まれていました (\xEF\xBF\xBD で表示)。",
       "CP949 で表せない文字が含まれているため、ファイルは UTF-8 で保存されます。",
       "それらのバイトは \"?\" として保存されます。", "それでも保存しますか？"},
      {UiLanguage::Chinese, "保存", " 无法按读入时的原样保存。", " 无法按显示的原样保存。",
       "脚本文件保存 CP949 文本，CP949 无法表示的字符将保存为 \"?\"。",
       "文件中有既非 UTF-8 也非 CP949 的字节（显示为 \xEF\xBF\xBD）。",
       "文本中有 CP949 无法表示的字符，因此文件将保存为 UTF-8。", "这些字节将保存为 \"?\"。", "仍要保存吗？"},
  };
  const QByteArray header(formats::ScriptHeader().data(), qsizetype(formats::ScriptHeader().size()));
  const QByteArray thai = "\xE0\xB8\x81";  // a letter CP949 cannot hold
  for (const auto& l : languages) {
    SCOPED_TRACE(int(l.language));
    SetUiLanguageOverride(l.language);
    StartMain();
    const auto line = [](const char* text) { return QString::fromUtf8(text); };
    const struct {
      const char* file;
      QByteArray bytes;
      QByteArray typed;
      QString told;  // after the path
    } saves[] = {
        {"bad.bas", "' \xB0\xA1 \xFF\r\nEND\r\n", "X",
         line(l.asRead) + "\n" + line(l.undecodable) + "\n" + line(l.toMarks) + "\n" + line(l.anyway)},
        {"both.bas", "' \xB0\xA1 \xFF\r\nEND\r\n", thai,
         line(l.asRead) + "\n" + line(l.undecodable) + "\n" + line(l.toUtf8) + "\n" + line(l.anyway)},
        {"cafe.dvf", header + "' caf\xC3\xA9\rEND\r", "X",
         line(l.asShown) + "\n" + line(l.script) + "\n" + line(l.anyway)},
    };
    for (const auto& save : saves) {
      SCOPED_TRACE(save.file);
      const QString p = path(QLatin1String(save.file));
      WriteAll(p, save.bytes);
      docs->openDocument(p);
      active()->rt->PlaceCaret(0, 0);
      type(QString::fromUtf8(save.typed));
      messages->shown.clear();
      messages->answers = {MessageService::Answer::No};
      QTest::keyClick(active()->rt, Qt::Key_S, Qt::ControlModifier);
      ASSERT_EQ(messages->shown.size(), 1u);
      const auto& box = messages->shown[0];
      EXPECT_EQ(box.text.toStdString(), (p + save.told).toStdString());
      EXPECT_EQ(box.title.toStdString(), l.title);
      EXPECT_EQ(box.buttons, MessageService::Buttons::YesNo);
      EXPECT_EQ(box.icon, MessageService::Icon::Warning);
      EXPECT_EQ(ReadAll(p), save.bytes);
      EXPECT_TRUE(active()->Changed);
      active()->setChanged(false);
      docs->closeDocument(docs->ActiveDoc);
    }
  }
}

// Closing kvx2 asks about each changed document in turn. While a question or the save dialog
// of its Yes waits, further close requests (the window manager's close box or Alt+F4, File >
// Exit or a termination signal, each twice) belong to the closing already asked: nothing else
// is asked, the window stays, and only the answers end it, with the closing run whole (the
// settings written). Cancel keeps it running with the later documents open, and a later close
// asks again.
TEST_F(OpenCloseSaveTest, CloseRequestsWhileTheClosingAsksWaitForTheAnswers) {
  using Answer = MessageService::Answer;
  const struct {
    const char* name;
    bool byWindowManager;  // the first close: the window manager's, else File > Exit
    std::vector<Answer> answers;  // for Untitled1.bas, then prog.bas
  } cases[] = {{"File > Exit, Yes and Yes", false, {Answer::Yes, Answer::Yes}},
               {"window manager, No and No", true, {Answer::No, Answer::No}},
               {"File > Exit, Yes then Cancel", false, {Answer::Yes, Answer::Cancel}},
               {"window manager, Cancel", true, {Answer::Cancel}}};
  const QByteArray settingsBefore = ReadAll(main->settingsPath());
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StartMain();  // Untitled1
    type("U");
    const QString prog = path(QStringLiteral("prog%1.bas").arg(++n)), saved = path(QStringLiteral("new%1.bas").arg(n));
    WriteAll(prog, "END\r\n");
    docs->openDocument(prog);
    type("P");
    const int progSlot = docs->ActiveDoc;
    const QString progCaption = docs->doc(progSlot)->caption();
    // The settings file as a first start leaves it: the closing writes the main window's place.
    WriteAll(main->settingsPath(), "[Controller]\r\nConType=4\r\n");
    QSignalSpy unloaded(main.get(), &FrmMain::unloaded);
    int requests = 0;  // boxes that further close requests came to
    bool stood = true;  // the window stayed on the screen while the closing asked
    messages->shown.clear();
    messages->answers = c.answers;
    messages->files = {saved};
    messages->whileShown = [&] {
      main->menuItem("exit")->trigger();
      stood = test::CloseRequestsAgain(main.get()) && stood;
      ++requests;
    };
    if (c.byWindowManager) test::WindowManagerCloses(main.get());
    else main->menuItem("exit")->trigger();
    QApplication::processEvents();
    messages->whileShown = nullptr;

    const bool ends = c.answers.back() != Answer::Cancel;
    QStringList asked;
    for (const auto& box : messages->shown)
      asked << (box.kind == ScriptedMessages::Shown::Kind::Save ? QStringLiteral("save dialog") : box.text);
    QStringList expected = {QStringLiteral("Filename : Untitled1.bas\nDo you save this program ?")};
    if (c.answers.front() == Answer::Yes) expected << "save dialog";
    if (c.answers.size() > 1) expected << QStringLiteral("Filename : ") + progCaption + "\nDo you save this program ?";
    EXPECT_EQ(asked, expected);
    EXPECT_TRUE(stood);
    EXPECT_EQ(requests, expected.size());
    EXPECT_EQ(unloaded.count(), ends ? 1 : 0);
    EXPECT_EQ(main->isVisible(), !ends);
    EXPECT_EQ(ReadAll(saved), c.answers.front() == Answer::Yes ? QByteArray("U") : QByteArray("<missing>"));
    EXPECT_EQ(ReadAll(prog), c.answers.size() > 1 && c.answers[1] == Answer::Yes ? "PEND\r\n" : "END\r\n");
    EXPECT_EQ(ReadAll(main->settingsPath()).contains("[Window]"), ends);
    if (ends) continue;
    // Still running: the window on the screen, the document not closed still changed; a later
    // close asks again.
    ASSERT_NE(main->windowHandle(), nullptr);
    EXPECT_NE(main->windowHandle()->handle(), nullptr);
    ASSERT_NE(docs->doc(progSlot), nullptr);
    EXPECT_TRUE(docs->doc(progSlot)->Changed);
    messages->shown.clear();
    messages->answers = {Answer::No, Answer::No};
    main->close();
    EXPECT_EQ(messages->shown.size(), c.answers.size() > 1 ? 1u : 2u);
    EXPECT_EQ(unloaded.count(), 1);
    EXPECT_EQ(ReadAll(prog), "END\r\n");
  }
  WriteAll(main->settingsPath(), settingsBefore);
}

}  // namespace

// The IDE around saving: one tab per file whatever name opens it, the document commands after
// a close that was cancelled, and the editor's text after a save that could not keep every
// character.
#include <QAction>
#include <QDir>
#include <QDropEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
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
// cannot hold: a save writes "?" for them, and the editor then holds that text, so the same
// text saved again writes the same bytes in the same encoding without a new question. The
// user can still undo back to the text as it was read.
TEST_F(OpenCloseSaveTest, AfterASaveTheEditorHoldsTheTextThatWasSaved) {
  const QByteArray header(formats::ScriptHeader().data(), qsizetype(formats::ScriptHeader().size()));
  const struct {
    const char* name;
    const char* file;
    QByteArray prefix;      // bytes before the text (the script header)
    QByteArray body;        // the text as read
    QByteArray saved;       // after typing "X" at the start and saving
    bool asks;              // the save asks first
  } cases[] = {
      {"CP949 with bytes that do not decode", "bad.bas", "", "' \xB0\xA1 \xFF\xFE\x80\r\nEND\r\n",
       "X' \xB0\xA1 ???\r\nEND\r\n", true},
      {"UTF-8 with a byte that does not decode", "badutf8.bas", "", "' \xEA\xB0\x80 \xFF\nEND\n",
       "X' \xEA\xB0? ?\nEND\n", true},
      {"script with bytes that do not decode", "bad.dvf", header, "' \xB0\xA1 \xFF\xFE\x80\rEND\r",
       "X' \xB0\xA1 ???\rEND\r", false},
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
      EXPECT_EQ(yes.boxTexts.size(), c.asks ? 1 : 0);
      if (c.asks && !yes.boxTexts.isEmpty()) {
        EXPECT_TRUE(yes.boxTexts[0].contains(QStringLiteral("Those bytes will be saved as \"?\"."))) << yes.boxTexts[0].toStdString();
      }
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

}  // namespace

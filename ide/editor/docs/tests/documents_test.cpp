/*
 * Drives the started main window and its documents through menu items, toolbar buttons and key
 * events, and checks what ends up in the editor, on disk, in the panels and in the message boxes.
 * A test queues its replies in messages->files and messages->answers before the command that asks,
 * then reads messages->shown, which holds file dialogs as well as boxes and grows until it is
 * cleared. Each window started without a command line has Untitled1.bas in slot 1, so the counts
 * of open slots include it. Slots count from 1, tabs and editor lines from 0.
 */
#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QMap>
#include <QPaintEvent>
#include <QRegion>
#include <QStatusBar>
#include <algorithm>
#include <cstdio>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QContextMenuEvent>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QWindow>
#include <QPointer>
#include <QSignalSpy>
#include <QToolBar>
#include <QTreeWidget>

#include "docs_fixture.h"
#include "velbric/docs/frmAlignWait.h"
#include "velbric/editor_control.h"
#include "velbric/formats.h"
#include "velbric/test_windows.h"

using namespace velbric;
using velbric::test::ReadAll;
using velbric::test::WriteAll;
using Answer = MessageService::Answer;

namespace {

class DocumentsTest : public velbric::test::DocsFixture {};

// ActiveDoc is 0 when nothing is open, which is no slot number. File > New then takes the freed
// slot 1, and so the name is Untitled1 again and not Untitled2.
TEST_F(DocumentsTest, StartsWithUntitledOneAndReusesTheClosedSlot) {
  ASSERT_EQ(docs->openSlots(), QList<int>{1});
  ASSERT_NE(active(), nullptr);
  EXPECT_EQ(active()->caption(), QStringLiteral("Untitled1.bas"));
  EXPECT_EQ(active()->fileName, QStringLiteral("Untitled1.bas"));
  EXPECT_FALSE(active()->IsFile);
  EXPECT_FALSE(active()->Changed);
  EXPECT_EQ(main->documentTabs()->tabText(0), QStringLiteral("Untitled1.bas"));
  EXPECT_TRUE(main->menuItem("save")->isEnabled());

  EXPECT_TRUE(docs->closeDocument(1));
  QApplication::processEvents();
  EXPECT_TRUE(docs->openSlots().isEmpty());
  EXPECT_EQ(docs->ActiveDoc, 0);
  EXPECT_EQ(main->documentTabs()->count(), 0);
  EXPECT_FALSE(main->menuItem("save")->isEnabled());
  EXPECT_FALSE(main->menuItem("mnuComment")->isEnabled());

  main->menuItem("new")->trigger();
  EXPECT_EQ(docs->openSlots(), QList<int>{1});
  EXPECT_EQ(active()->caption(), QStringLiteral("Untitled1.bas"));
  EXPECT_FALSE(active()->IsFile);
  EXPECT_TRUE(main->menuItem("save")->isEnabled());
}

// The new document takes slot 2 beside the first one. Closing it must hand the commands over to
// slot 1; they go off only when that one is closed as well.
TEST_F(DocumentsTest, ClosingOneOfTwoLeavesTheDocumentCommandsEnabled) {
  docs->newDocument();
  ASSERT_TRUE(docs->closeDocument(2));
  QApplication::processEvents();
  EXPECT_EQ(docs->ActiveDoc, 1);
  EXPECT_TRUE(main->menuItem("save")->isEnabled());
  EXPECT_TRUE(main->toolButton("tbar2", "cblock")->isEnabled());
  ASSERT_TRUE(docs->closeDocument(1));
  // No events are run between the close and these checks: the buttons must be off by the time
  // closeDocument returns.
  EXPECT_FALSE(main->toolButton("tbar2", "cblock")->isEnabled());
  EXPECT_FALSE(main->toolButton("tBar", "save")->isEnabled());
}

// With slots 1, 2 and 3 open, closing 2 leaves tabs for 1 and 3. The next file fills the gap: it
// gets slot 2, and its tab goes to index 1, between the others and not at the end.
TEST_F(DocumentsTest, ClosedSlotIsReusedAndItsTabTakesItsPosition) {
  docs->newDocument();
  docs->newDocument();
  ASSERT_EQ(docs->openSlots(), (QList<int>{1, 2, 3}));
  ASSERT_TRUE(docs->closeDocument(2));
  const QString p = path("walk.bas");
  WriteAll(p, "END\r\n");
  docs->openDocument(p);
  EXPECT_EQ(docs->ActiveDoc, 2);
  EXPECT_EQ(tabIndexOf(2), 1);
  EXPECT_EQ(main->documentTabs()->tabText(1), QStringLiteral("walk.bas"));
  EXPECT_EQ(main->documentTabs()->tabToolTip(1), p);
}

// A file's name shows as it is wherever the IDE shows it: in the window's title, the tab, the
// recent files, the window list and the navigator, characters of markup, "&" and "[*]" and all.
TEST_F(DocumentsTest, FileNamesShowAsTheyAre) {
  // Each piece means something to Qt: "[*]" is the modified mark of a window title, a single "&"
  // underlines the next letter in a tab or menu, and "<i>" or "&amp;" would be read as rich text
  // in a tool tip. Each would vanish or change if the name were handed over as it is.
  const QString name = QStringLiteral("a[*]&b<i>c&amp;.bas");
  const QString folder = QStringLiteral("<i>x&amp;[*]");
  ASSERT_TRUE(QDir(dir).mkpath(folder));
  const QString p = path(name);
  WriteAll(p, "END\r\n");
  messages->files = {p};
  main->menuItem("open")->trigger();
  FrmDoc* d = active();
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->fileName, p);
  // The document in front, maximised: the main window's title names it.
  ASSERT_NE(main->windowHandle(), nullptr);
  // Read from the QWindow and not from the widget, because windowTitle() gives the string as it
  // was set, while the window handle has the title after Qt has resolved "[*]".
  EXPECT_EQ(main->windowHandle()->title(), QStringLiteral("Velbric v2.72 - [") + d->caption() + QLatin1Char(']'));
  EXPECT_TRUE(d->caption().endsWith(name));
  EXPECT_EQ(velbric::test::ShownCaption(main->documentTabs()->tabText(tabIndexOf(docs->ActiveDoc))), name);
  EXPECT_EQ(velbric::test::ShownToolTip(main->documentTabs()->tabToolTip(tabIndexOf(docs->ActiveDoc))), p);
  EXPECT_EQ(velbric::test::ShownCaption(main->menuItem("mnuRec0")->text()), p);
  QMenu* windows = main->menu("wnlist");
  ASSERT_NE(windows, nullptr);
  // Emitted by hand in place of popping the menu up, so that the window list is up to date before
  // its actions are read.
  emit windows->aboutToShow();
  QStringList checked;  // the window in front
  for (const QAction* a : windows->actions())
    if (a->isChecked()) checked << velbric::test::ShownCaption(a->text());
  EXPECT_EQ(checked, QStringList{d->caption()});
  FrmNav* nav = docs->navigator();
  nav->setDirPath(dir);
  // The folder made above must not count here: it belongs in Dir1, the file in File1. On a failure
  // the directory's real contents are printed.
  ASSERT_EQ(nav->File1->topLevelItemCount(), 1) << QDir(dir).entryList().join(" | ").toStdString();
  EXPECT_EQ(nav->File1->topLevelItem(0)->text(0), name);
  EXPECT_EQ(nav->Dir1->findItems(folder, Qt::MatchExactly).size(), 1);
  // The recent file opens again.
  ASSERT_TRUE(docs->closeDocument(docs->ActiveDoc));
  main->menuItem("mnuRec0")->trigger();
  ASSERT_NE(active(), nullptr);
  EXPECT_EQ(active()->fileName, p);
}

// Opening and saving keeps each file's encoding and line ends.
TEST_F(DocumentsTest, OpenEditSaveKeepsEncodingAndLineEnds) {
  // Both files hold the same comment character, once in CP949 with CR LF and once in UTF-8 with
  // LF. The text in the editor must be equal, while the bytes written back must differ as the
  // originals did.
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"cp949.bas", QByteArray("' \xB0\xA1\r\nEND\r\n")},
      {"utf8.bas", QByteArray("' \xEA\xB0\x80\nEND\n")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString p = path(QString::fromLatin1(c.name));
    WriteAll(p, c.bytes);
    docs->openDocument(p);
    FrmDoc* d = active();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->IsFile);
    EXPECT_EQ(d->fileName, p);
    EXPECT_EQ(d->caption(), Documents::FileCaption(p));
    EXPECT_FALSE(d->Changed);
    EXPECT_EQ(d->rt->LineText(0), QStringLiteral("' \uAC00"));
    QTest::keyClick(d->rt, 'X');
    EXPECT_TRUE(d->Changed);
    main->menuItem("save")->trigger();
    EXPECT_FALSE(d->Changed);
    // The key goes in at the start of the text, so the file must be the old bytes with one X in
    // front; a changed encoding, line end or missing last line end would show up here.
    EXPECT_EQ(ReadAll(p), "X" + c.bytes);
    EXPECT_TRUE(messages->shown.empty());
  }
}

TEST_F(DocumentsTest, OpeningAnOpenPathFocusesItsWindow) {
  const QString p = path("a.bas");
  WriteAll(p, "END\r\n");
  docs->openDocument(p);
  const int slot = docs->ActiveDoc;
  docs->newDocument();
  docs->openDocument(p);
  EXPECT_EQ(docs->ActiveDoc, slot);
  // Untitled1, a.bas and the second untitled document; the second open of the same path adds none.
  EXPECT_EQ(docs->openSlots().size(), 3);
}

// The first save of an untitled document goes through the file dialog, which binds the document to
// the chosen path. The recent list is checked twice, in the menu and in the file it is kept in, so
// that a list held only in memory would fail.
TEST_F(DocumentsTest, FirstSaveAsksForANameAndAddsItToTheRecentFiles) {
  FrmDoc* d = active();
  type("END");
  const QString p = path("first.bas");
  messages->files = {p};
  main->menuItem("save")->trigger();
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].kind, ScriptedMessages::Shown::Kind::Save);
  EXPECT_EQ(messages->shown[0].text, QStringLiteral("Save Program File[Untitled1.bas]"));
  EXPECT_EQ(ReadAll(p), "END");
  EXPECT_TRUE(d->IsFile);
  EXPECT_FALSE(d->Changed);
  EXPECT_EQ(d->fileName, p);
  EXPECT_EQ(main->menuItem("mnuRec0")->text(), p);
  const auto recent = formats::ReadRecentFiles(docs->recentFilePath().toStdString());
  ASSERT_TRUE(recent.has_value());
  EXPECT_EQ((*recent)[0], p.toStdString());

  // Bound now: the next save writes without asking.
  type("X");
  main->menuItem("save")->trigger();
  // Still the one dialog from the first save. No file reply is queued any more either.
  EXPECT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(ReadAll(p), "ENDX");
}

// A nullopt in messages->files is a dialog that was cancelled. Answering No to the overwrite
// question must lead back to the dialog, not end the command, so each run below queues two file
// replies for one answer.
TEST_F(DocumentsTest, SaveAsOntoAnExistingFileAsksAndNoBringsTheDialogBack) {
  const QString existing = path("old.bas");
  WriteAll(existing, "OLD");
  type("NEW");
  // No, then cancel: nothing changes.
  messages->files = {existing, std::nullopt};
  messages->answers = {Answer::No};
  main->menuItem("saveas")->trigger();
  EXPECT_EQ(ReadAll(existing), "OLD");
  EXPECT_FALSE(active()->IsFile);
  EXPECT_TRUE(active()->Changed);
  // The dialog, the overwrite question and the dialog again, which is why the question is looked
  // for at index 1.
  ASSERT_EQ(messages->shown.size(), 3u);
  EXPECT_EQ(messages->shown[1].text, existing + QStringLiteral(" is exist already.\nDo you overwrite ?"));
  EXPECT_EQ(messages->shown[1].title, QStringLiteral("Overwrite"));

  // No, then a third name: saved once under it, listed once.
  const QString third = path("third.bas");
  messages->shown.clear();
  messages->files = {existing, third};
  messages->answers = {Answer::No};
  main->menuItem("saveas")->trigger();
  EXPECT_EQ(ReadAll(third), "NEW");
  EXPECT_EQ(ReadAll(existing), "OLD");
  EXPECT_EQ(active()->fileName, third);
  // The newest name stands first, and one save must not enter it twice although the dialog came up
  // twice.
  EXPECT_EQ(docs->RecentFiles[0], third.toStdString());
  EXPECT_EQ(std::count(docs->RecentFiles.begin(), docs->RecentFiles.end(), third.toStdString()), 1);
}

// The close question: Yes saves and closes, No discards, Cancel keeps the window; a Yes whose
// save does not take place keeps the window open and the document changed.
TEST_F(DocumentsTest, CloseWithUnsavedChanges) {
  // How the save would go if it were tried. In the "no" and "cancel" rows no save is due, so Works
  // there just means that nothing is set up to fail.
  enum class Save { Works, Fails, DialogCancelled };
  const struct {
    const char* name;
    Answer answer;
    Save save;
    bool closes;
    bool written;
  } cases[] = {
      {"yes", Answer::Yes, Save::Works, true, true},
      {"no", Answer::No, Save::Works, true, false},
      {"cancel", Answer::Cancel, Save::Works, false, false},
      {"yes, save fails", Answer::Yes, Save::Fails, false, false},
      {"yes, first-save dialog cancelled", Answer::Yes, Save::DialogCancelled, false, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A folder for each case, since the failing case deletes its own.
    const QString folder = path(QStringLiteral("case%1").arg(++n));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString p = folder + QStringLiteral("/prog.bas");
    if (c.save == Save::DialogCancelled) {
      docs->newDocument();
      messages->files = {std::nullopt};
    } else {
      WriteAll(p, "OLD");
      docs->openDocument(p);
    }
    FrmDoc* d = active();
    ASSERT_NE(d, nullptr);
    const int slot = d->slot();
    type("NEW");
    if (c.save == Save::Fails) {
      // Taking the folder away after the file was loaded makes the write fail for any user;
      // read-only permissions would not stop a test run by root.
      ASSERT_TRUE(QDir(folder).removeRecursively());
    }
    messages->shown.clear();
    messages->answers = {c.answer};
    // The flag stays on the window from one case to the next, so it is cleared before the command;
    // otherwise a cancel in an earlier row could pass for one in this row.
    main->closeCancelled = false;
    main->menuItem("close")->trigger();
    QApplication::processEvents();
    ASSERT_GE(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, QStringLiteral("Filename : ") + d->caption() + QStringLiteral("\nDo you save this program ?"));
    EXPECT_EQ(messages->shown[0].buttons, MessageService::Buttons::YesNoCancel);
    // The slot tells whether the document is still there: doc(slot) is null once it has closed.
    EXPECT_EQ(docs->doc(slot) == nullptr, c.closes);
    EXPECT_EQ(main->closeCancelled, !c.closes);
    if (!c.closes) {
      EXPECT_TRUE(d->Changed);
      // The typing goes in front of the loaded text, which gives NEWOLD; the untitled document of
      // the cancelled dialog had no text before it.
      EXPECT_EQ(d->rt->Text(), QStringLiteral("NEW") + (c.save == Save::DialogCancelled ? "" : "OLD"));
      EXPECT_GE(tabIndexOf(slot), 0);
    }
    // Two boxes in this case, the question first and then the error of the failed write. A
    // cancelled dialog brings no error box, and its document has no file to look at.
    if (c.save == Save::Fails) {
      ASSERT_EQ(messages->shown.size(), 2u);
      EXPECT_TRUE(messages->shown[1].text.startsWith(QStringLiteral("Error : 75\n"))) << messages->shown[1].text.toStdString();
      EXPECT_EQ(messages->shown[1].icon, MessageService::Icon::Critical);
    } else if (c.save == Save::Works) {
      EXPECT_EQ(ReadAll(p), c.written ? QByteArray("NEWOLD") : QByteArray("OLD"));
    }
    // A document that stayed open is thrown away here, so that the next case starts with no
    // changed document left over.
    if (!c.closes) {
      messages->answers = {Answer::No};
      docs->closeDocument(slot);
      QApplication::processEvents();
    }
  }
}

// Slots 1 and 2 are changed, slot 3 is not. No closes slot 1, Cancel on slot 2 stops the shutdown,
// and slot 3 is never reached. The document already closed is not brought back, which leaves 2 and
// 3.
TEST_F(DocumentsTest, ShutdownStopsAtACancelledDocument) {
  type("A");
  docs->newDocument();
  type("B");
  docs->newDocument();
  messages->answers = {Answer::No, Answer::Cancel};
  main->close();
  QApplication::processEvents();
  EXPECT_TRUE(main->isVisible());
  EXPECT_EQ(docs->openSlots(), (QList<int>{2, 3}));
}

TEST_F(DocumentsTest, OpeningAMissingFileAsksAndYesOpensItEmptyBoundToThePath) {
  const QString p = path("missing.bas");
  messages->answers = {Answer::No};
  docs->openDocument(p);
  // After No, Untitled1 alone is open; nothing was made for the missing path.
  EXPECT_EQ(docs->openSlots().size(), 1);
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].text, QStringLiteral("File : ") + p + QStringLiteral("\n is not exist. Do you create ?"));
  EXPECT_EQ(messages->shown[0].title, QStringLiteral("File Not Found"));

  messages->answers = {Answer::Yes};
  docs->openDocument(p);
  ASSERT_EQ(docs->openSlots().size(), 2);
  // The document counts as bound to the path before the file has any content, so the save below
  // writes to p; no reply for a file dialog is queued.
  EXPECT_TRUE(active()->IsFile);
  EXPECT_TRUE(active()->rt->Text().isEmpty());
  type("END");
  main->menuItem("save")->trigger();
  EXPECT_EQ(ReadAll(p), "END");
}

// A name given on the command line whose bytes are not UTF-8 (a folder of an old archive
// named in CP949) is named as such, with the bytes shown, and nothing is opened or created:
// no document at all, as after a missing name answered No (the start-up makes no new untitled
// document in its place). kvx2 works on without one: the document commands are off as after
// the last document closed, File > New makes Untitled1, and closing asks nothing. A UTF-8
// name beside it opens as always.
TEST_F(DocumentsTest, ACommandLineNameThatIsNotUtf8IsToldAndNothingIsOpened) {
  const QByteArray folder = QFile::encodeName(dir);
  // Kept as raw bytes and made with mkdir and fopen below, because a QString path goes through
  // QFile::encodeName, which cannot carry a name that is not UTF-8.
  const QByteArray cp949 = folder + "/\xC7\xD1\xB1\xDB", utf8 = folder + "/\xED\x95\x9C\xEA\xB8\x80";
  for (const QByteArray& f : {cp949, utf8}) {
    ASSERT_EQ(::mkdir(f.constData(), 0755), 0);
    std::FILE* file = std::fopen((f + "/prog.bas").constData(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("END\r\n", file);
    std::fclose(file);
  }
  // Everything under the test folder, hidden files and subfolders too. QDirIterator promises no
  // order, so the list is sorted before two of them are compared.
  const auto entries = [&] {
    QStringList all;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) all << it.next();
    all.sort();
    return all;
  };
  const QStringList before = entries();
  // The name is given once bare and once in double quotes; the quotes must not show up in the
  // message.
  for (const QByteArray& given : {cp949 + "/prog.bas", "\"" + cp949 + "/prog.bas\""}) {
    SCOPED_TRACE(given.constData());
    messages->shown.clear();
    // StartMain replaces the window and the documents but keeps messages, so the box counted below
    // is the one from this start, thanks to the clear above.
    StartMain(CommandLineText({given}));
    ASSERT_EQ(messages->shown.size(), 1u);
    // Each byte that does not decode is written as \x and two hex digits, and the parts of the
    // path that are plain text stay as they are.
    EXPECT_EQ(messages->shown[0].text, QStringLiteral("File : ") + dir + QStringLiteral("/\\xC7\\xD1\\xB1\\xDB/prog.bas\n") +
                                           LoadText(3030));
    EXPECT_EQ(messages->shown[0].title, QStringLiteral("File Name Not UTF-8"));
    EXPECT_EQ(messages->shown[0].buttons, MessageService::Buttons::Ok);
    EXPECT_EQ(messages->shown[0].icon, MessageService::Icon::Warning);
    EXPECT_TRUE(docs->openSlots().isEmpty());
    EXPECT_EQ(active(), nullptr);
    EXPECT_EQ(main->documentTabs()->count(), 0);
    for (const char* item : {"close", "save", "saveas", "saveall", "prints", "undo", "mnuComment", "find", "closeall"})
      EXPECT_FALSE(main->menuItem(item)->isEnabled()) << item;
    EXPECT_FALSE(main->toolButton("tBar", "save")->isEnabled());
    EXPECT_FALSE(main->toolButton("tbar2", "cblock")->isEnabled());
    EXPECT_TRUE(main->menuItem("new")->isEnabled());
    // Just the quoted round makes a new document. The first round therefore closes a window with
    // no document at all, the second one with an unchanged Untitled1, and neither may ask.
    if (given.startsWith('"')) {
      // File > New: the first untitled document, with its commands.
      main->menuItem("new")->trigger();
      ASSERT_EQ(docs->openSlots(), QList<int>{1});
      EXPECT_EQ(active()->fileName, QStringLiteral("Untitled1.bas"));
      EXPECT_TRUE(main->menuItem("save")->isEnabled());
    }
    // Closing asks nothing, and nothing was written anywhere.
    QSignalSpy unloaded(main.get(), &FrmMain::unloaded);
    EXPECT_TRUE(main->close());
    EXPECT_EQ(unloaded.count(), 1);
    // Still the one box from the start-up: closing added no question.
    EXPECT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(entries(), before);
  }
  messages->shown.clear();
  StartMain(CommandLineText({utf8 + "/prog.bas"}));
  EXPECT_TRUE(messages->shown.empty());
  ASSERT_EQ(docs->openSlots().size(), 1);
  EXPECT_TRUE(active()->IsFile);
  EXPECT_TRUE(active()->rt->Text().startsWith(QStringLiteral("END")));
}

TEST_F(DocumentsTest, AFileThatCannotBeReadIsReportedAndNotOpened) {
  // The slot count below stays 1 because Untitled1 is there; the folder gets no window.
  docs->openDocument(dir);  // a folder
  EXPECT_EQ(docs->openSlots().size(), 1);
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_TRUE(messages->shown[0].text.startsWith(QStringLiteral("Error : 75\n")));
}

// The user's own read-only file in the user's own folder is not saved: Ctrl+S shows the
// system's reason in the box of a failed write, the document stays changed and the file as it
// was. Root may write any file, so a root test saves as the ordinary user nobody: the file and
// its folder are nobody's, and the save runs with nobody's file-system rights.
TEST_F(DocumentsTest, AReadOnlyFileIsNotSavedAndTheBoxSaysWhy) {
  constexpr uid_t kNobody = 65534;
  const bool root = geteuid() == 0;
  const QString folder = path("own"), p = folder + "/walk.bas";
  ASSERT_TRUE(QDir().mkdir(folder));
  WriteAll(p, "END\r\n");
  ASSERT_EQ(::chmod(QFile::encodeName(p).constData(), 0444), 0);
  if (root) {
    // The ordinary user must be able to pass through the test folder to reach the file, so it is
    // opened for reading and searching by others.
    ASSERT_EQ(::chmod(QFile::encodeName(dir).constData(), 0755), 0);
    for (const QString& f : {folder, p}) ASSERT_EQ(::chown(QFile::encodeName(f).constData(), kNobody, kNobody), 0);
  }
  docs->openDocument(p);
  FrmDoc* d = active();
  ASSERT_EQ(d->fileName, p);
  type("X");
  messages->shown.clear();
  if (root) {
    ::setfsuid(kNobody);
    // setfsuid reports no error; it returns the id that was in force before the call. Passing -1
    // changes nothing, so the value returned is the current id and shows whether the call above
    // took effect.
    ASSERT_EQ(::setfsuid(static_cast<uid_t>(-1)), static_cast<int>(kNobody)) << "cannot take nobody's file rights";
  }
  QTest::keyClick(d->rt, Qt::Key_S, Qt::ControlModifier);
  // Root's rights come back straight after the save, before the files are looked at.
  if (root) ::setfsuid(0);
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].text, QStringLiteral("Error : 75\n") + p + QStringLiteral(": Permission denied"));
  EXPECT_EQ(messages->shown[0].title, QStringLiteral("Error : 75"));
  EXPECT_EQ(messages->shown[0].icon, MessageService::Icon::Critical);
  EXPECT_TRUE(d->Changed);
  EXPECT_EQ(d->rt->Text(), QStringLiteral("XEND\r\n"));
  EXPECT_EQ(ReadAll(p), "END\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(p).constData(), &st), 0);
  // The mask drops the file type and keeps the permission bits. The file must still be 0444: a
  // save that made it writable first would show here even if the contents were untouched.
  EXPECT_EQ(st.st_mode & 07777, 0444u);
}

TEST_F(DocumentsTest, AFifoOrADeviceIsReportedAndNeverRead) {
  // A FIFO with no writer would block the open for good; /dev/zero would fill the memory.
  const QString fifo = path("pipe.bas");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  // The third path has a script's extension, so the check is also met by the way that reads
  // scripts.
  for (const QString& p : {fifo, QStringLiteral("/dev/zero"), path("pipe.dvf")}) {
    SCOPED_TRACE(p.toStdString());
    if (p.endsWith(".dvf")) {
      // Made in the loop because the other two exist already.
      ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0);
    }
    messages->shown.clear();
    docs->openDocument(p);
    EXPECT_EQ(docs->openSlots().size(), 1);
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_TRUE(messages->shown[0].text.contains(QStringLiteral("is not a regular file")))
        << messages->shown[0].text.toStdString();
  }
}

// The file messages speak the user's language: a folder, a FIFO and a script with more steps
// than a script holds, under the Korean and the Chinese table.
TEST_F(DocumentsTest, FileMessagesSpeakTheUsersLanguage) {
  const QString folder = path("folder.bas");
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString fifo = path("pipe.bas");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  // 40000 steps lie above the limit of 32766 named in the messages expected below.
  const QString big = path("big.dvf");
  WriteAll(big, QByteArray(formats::ScriptHeader().data(), int(formats::ScriptHeader().size())) +
                    QByteArray("DELAY 1\r").repeated(40000));
  const struct {
    UiLanguage language;
    const char* folder;
    const char* fifo;
    const char* big;
  } cases[] = {
      {UiLanguage::Korean, "은(는) 폴더입니다.", "은(는) 일반 파일이 아닙니다.",
       "의 단계가 32766개를 넘습니다. 스크립트 하나에는 단계를 32766개까지만 담을 수 있습니다."},
      {UiLanguage::Chinese, " 是文件夹。", " 不是普通文件。", " 的步骤超过 32766 个；一个脚本最多只能有 32766 个步骤。"},
  };
  for (const auto& c : cases) {
    SetUiLanguageOverride(c.language);
    // Only the end of each message is compared, the path and the words after it; the line before
    // them is left open. The language set here stays for the three files of the row, and the
    // fixture's TearDown takes it back.
    for (const auto& [file, said] : {std::pair{folder, c.folder}, std::pair{fifo, c.fifo}, std::pair{big, c.big}}) {
      messages->shown.clear();
      docs->openDocument(file);
      ASSERT_EQ(messages->shown.size(), 1u);
      EXPECT_TRUE(messages->shown[0].text.endsWith(file + QString::fromUtf8(said)))
          << messages->shown[0].text.toStdString();
    }
  }
}

// A script file is a fixed header followed by steps that each end in a CR. The editor shows the
// steps as lines without the header, and saving puts the header back. The mixed case in the name
// must not keep the file from being taken for a script.
TEST_F(DocumentsTest, ScriptFilesAreReadAndWrittenAsSteps) {
  const QString p = path("walk.DvF");
  QByteArray bytes(formats::ScriptHeader().data(), int(formats::ScriptHeader().size()));
  bytes += "DELAY 10\rSPEED 5";  // the last step without its CR
  WriteAll(p, bytes);
  docs->openDocument(p);
  FrmDoc* d = active();
  ASSERT_TRUE(d->IsFile);
  EXPECT_EQ(d->rt->LineText(0), QStringLiteral("DELAY 10"));
  EXPECT_EQ(d->rt->LineText(1), QStringLiteral("SPEED 5"));
  d->rt->PlaceCaret(0, 0);
  type("'");
  main->menuItem("save")->trigger();
  // The last step had no CR when it was read and has one after the save, unlike a program file,
  // whose bytes come back as they were.
  EXPECT_EQ(ReadAll(p), QByteArray(formats::ScriptHeader().data(), int(formats::ScriptHeader().size())) +
                            "'DELAY 10\rSPEED 5\r");
  EXPECT_FALSE(d->Changed);
}

// A script file with more steps than a script holds (here megabytes of steps on one CR-ended
// "line") is refused with a message, as the script program refuses it, instead of being
// decoded whole into a window; one that holds the most steps opens.
TEST_F(DocumentsTest, AScriptFileWithMoreStepsThanAScriptHoldsIsRefused) {
  const QByteArray header(formats::ScriptHeader().data(), int(formats::ScriptHeader().size()));
  // 66 bytes with its CR, so 100000 of them make 6.6 million bytes, and not one LF among them.
  const QByteArray step = "MOVE24 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100\r";
  const QString big = path("big.dvf");
  WriteAll(big, header + step.repeated(100000));
  messages->shown.clear();
  docs->openDocument(big);
  EXPECT_EQ(docs->openSlots().size(), 1);
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_TRUE(messages->shown[0].text.startsWith(QStringLiteral("Error : 75\n")));
  EXPECT_TRUE(messages->shown[0].text.contains(QStringLiteral("big.dvf has more than 32766 steps; a script holds at most 32766.")))
      << messages->shown[0].text.toStdString();

  const QString full = path("full.dvf");
  // Exactly the most steps, then one more CR. The empty piece this leaves at the end must not be
  // counted as a step, or the file would be refused.
  WriteAll(full, header + QByteArray("DELAY 1\r").repeated(int(formats::kMaxScriptSteps)) + "\r");
  messages->shown.clear();
  docs->openDocument(full);
  EXPECT_TRUE(messages->shown.empty());
  ASSERT_TRUE(active()->IsFile);
  EXPECT_EQ(active()->fileName, full);
  // Lines count from 0, so the last step stands on the line one below the number of steps.
  EXPECT_EQ(active()->rt->LineText(int(formats::kMaxScriptSteps) - 1), QStringLiteral("DELAY 1"));
}

// The path is missing at first and is bound by answering Yes. Three blanks hold no step, so the
// save must end in an error box and must not leave even an empty file behind.
TEST_F(DocumentsTest, BlankScriptTextIsNotSavedAndSaysSo) {
  const QString p = path("blank.dvf");
  messages->answers = {Answer::Yes};
  docs->openDocument(p);
  type("   ");
  messages->shown.clear();
  main->menuItem("save")->trigger();
  EXPECT_FALSE(QFileInfo::exists(p));
  EXPECT_TRUE(active()->Changed);
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_TRUE(messages->shown[0].text.startsWith(QStringLiteral("Error : ")));
}

TEST_F(DocumentsTest, StatusPanelShowsTheCaretPosition) {
  QString text;
  for (int i = 0; i < 100; ++i) text += QStringLiteral("PRINT 1\r\n");
  // Drops the last CR LF, which would otherwise begin an empty line and make the total 101.
  text.chop(2);
  active()->rt->setText(text);
  active()->rt->PlaceCaret(11, 4);
  EXPECT_EQ(main->statusPanel(2)->text(), QStringLiteral("12Ln, 4Col (Total 100Lines)"));
  active()->rt->PlaceCaret(0, 0);
  EXPECT_EQ(main->statusPanel(2)->text(), QStringLiteral("1Ln, 0Col (Total 100Lines)"));
}

TEST_F(DocumentsTest, CommentAndUncommentBlock) {
  // The selection runs from the first line and column to the second pair. Ending at column 0 of a
  // line leaves that line out, and an empty selection comments nothing. Uncomment takes one
  // apostrophe from a line, and only where it is the first character after the blanks: ''A becomes
  // 'A, while the one in "it's" stays.
  const struct {
    const char* name;
    const char* command;
    QString text;
    int fromLine, fromCol, toLine, toCol;
    QString expected;
  } cases[] = {
      {"comment three lines", "mnuComment", "A\r\nB\r\nC", 0, 0, 2, 1, "'A\r\n'B\r\n'C"},
      {"comment ending with a line end", "mnuComment", "A\r\nB\r\nC", 0, 0, 2, 0, "'A\r\n'B\r\nC"},
      {"comment with nothing selected", "mnuComment", "A\r\nB", 1, 0, 1, 0, "A\r\nB"},
      {"uncomment one mark per line", "mnuUncomment", "''A\r\n  'B 'x'\r\nC", 0, 0, 2, 1, "'A\r\n  B 'x'\r\nC"},
      {"uncomment keeps apostrophes in strings", "mnuUncomment", "PRINT \"it's\"\r\n'END", 0, 0, 1, 4,
       "PRINT \"it's\"\r\nEND"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorControl* rt = active()->rt;
    rt->setText(c.text);
    rt->setSelection(c.fromLine, c.fromCol, c.toLine, c.toCol);
    main->menuItem(QLatin1String(c.command))->trigger();
    EXPECT_EQ(rt->Text(), c.expected);
  }
  // The toolbar buttons do the same.
  EditorControl* rt = active()->rt;
  rt->setText(QStringLiteral("A\r\nB"));
  rt->selectAll();
  main->toolButton("tbar2", "cblock")->trigger();
  EXPECT_EQ(rt->Text(), QStringLiteral("'A\r\n'B"));
  rt->selectAll();
  main->toolButton("tbar2", "ublock")->trigger();
  EXPECT_EQ(rt->Text(), QStringLiteral("A\r\nB"));
}

TEST_F(DocumentsTest, CaretLineHistoryAppendsOnlyOnALineChangeAndIsBounded) {
  FrmDoc* d = active();
  d->rt->setText(QStringLiteral("A\r\nB\r\nC"));
  d->rt->PlaceCaret(0, 0);
  // Measured and not assumed, because setting the text and placing the caret may already have made
  // entries.
  const std::size_t start = d->lineHistory().size();
  d->rt->PlaceCaret(1, 0);
  type("xyz");  // typing on one line appends it once
  EXPECT_EQ(d->lineHistory().size(), start + 1);
  EXPECT_EQ(d->lineHistory().back(), 1);
  d->rt->PlaceCaret(0, 0);
  d->rt->PlaceCaret(1, 0);  // a line visited before is appended again
  EXPECT_EQ(d->lineHistory().size(), start + 3);
  // The position counts from 1, so at the newest entry it equals the size of the history.
  EXPECT_EQ(d->historyPos(), int(d->lineHistory().size()));
  d->NextLine();  // at the end: nothing
  EXPECT_EQ(d->historyPos(), int(d->lineHistory().size()));
  d->PrevLine();
  EXPECT_EQ(d->rt->GetSelectionRange(true).EndLineNo, 0);
  // Going back moves the caret to another line, yet the position stays one short of the end: the
  // jump does not put it back there as an ordinary move would.
  EXPECT_EQ(d->historyPos(), int(d->lineHistory().size()) - 1);

  for (int i = 0; i < 3000; ++i) d->rt->PlaceCaret(i % 3, 0);
  EXPECT_LE(d->lineHistory().size(), FrmDoc::kMaxLineHistory);
  EXPECT_EQ(d->historyPos(), int(d->lineHistory().size()));
  while (d->historyPos() > 1) d->PrevLine();
  d->PrevLine();  // at position 1: nothing
  EXPECT_EQ(d->historyPos(), 1);
}

TEST_F(DocumentsTest, CtrlKeysRunTheMainWindowsCommands) {
  const QString p = path("keys.bas");
  WriteAll(p, "END");
  docs->openDocument(p);
  EditorControl* rt = active()->rt;
  type("A");
  QTest::keyClick(rt, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(ReadAll(p), "AEND");
  type("B");
  QTest::keyClick(rt, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(ReadAll(p), "ABEND");
  EXPECT_FALSE(active()->Changed);
  QTest::keyClick(rt, Qt::Key_N, Qt::ControlModifier);
  // Untitled1, keys.bas and the new one.
  EXPECT_EQ(docs->openSlots().size(), 3);
  // The key was sent to this editor, so an N typed into its text would mean that the shortcut was
  // also taken as input.
  EXPECT_EQ(rt->Text(), QStringLiteral("ABEND"));
}

TEST_F(DocumentsTest, ReleasingAnyKeyButF4DisarmsCaptureLine) {
  int disarmed = 0;
  QObject::connect(docs.get(), &Documents::captureDisarmed, [&] { ++disarmed; });
  EditorControl* rt = active()->rt;
  QTest::keyRelease(rt, Qt::Key_F4);
  EXPECT_EQ(disarmed, 0);
  QTest::keyRelease(rt, Qt::Key_F4, Qt::ShiftModifier);
  // At least one and not exactly one: QTest also sends a release of the Shift key itself, which is
  // a key other than F4.
  EXPECT_GE(disarmed, 1);
  disarmed = 0;
  QTest::keyRelease(rt, Qt::Key_A);
  EXPECT_EQ(disarmed, 1);
}

// A space typed right after the first word of a line brings up the tip if the word is a known
// command, in either case and with blanks before it. A space after a later word, after an unknown
// word or with Shift brings none.
TEST_F(DocumentsTest, SyntaxTipAfterTheFirstWord) {
  // The tips depend on this menu item, so it is switched on before the first key.
  main->menuItem("mnuTip")->setChecked(true);
  const struct {
    const char* line;
    int caret;
    Qt::KeyboardModifiers modifiers;
    bool tip;
  } cases[] = {{"DIM", 3, Qt::NoModifier, true},  {"dim", 3, Qt::NoModifier, true},
               {"XYZ", 3, Qt::NoModifier, false}, {"DIM A", 5, Qt::NoModifier, false},
               {"  DIM A", 5, Qt::NoModifier, false}, {"  DIM", 5, Qt::NoModifier, true},
               {"DIM", 3, Qt::ShiftModifier, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    docs->newDocument();
    EditorControl* rt = active()->rt;
    rt->setText(QString::fromLatin1(c.line));
    rt->PlaceCaret(0, c.caret);
    QTest::keyClick(rt, Qt::Key_Space, c.modifiers);
    auto* tip = rt->window()->findChild<QLabel*>(QStringLiteral("syntaxTip"));
    // A tip that was never made and one that is hidden both count as no tip.
    EXPECT_EQ(tip != nullptr && tip->isVisible(), c.tip);
    if (c.tip && tip) {
      EXPECT_EQ(tip->text(), QStringLiteral("DIM [Var. Name] AS [Var. Type]"));
      // It stays while the caret moves right on its line and closes when it goes left.
      QPointer<QLabel> open = tip;
      type("A");
      QTest::keyClick(rt, Qt::Key_Left);
      // Gives a label marked for deletion the time to go, so that a tip closed too early is
      // noticed. With "DIM" the space puts the caret at column 4, the A at 5 and this Left back at
      // 4, where the tip must still stand; the next Left reaches 3 and closes it.
      QTest::qWait(1);
      EXPECT_FALSE(open.isNull());
      QTest::keyClick(rt, Qt::Key_Left);
      EXPECT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }, 2000));
    }
  }
}

TEST_F(DocumentsTest, AddTextInsertsAtTheCaret) {
  active()->rt->setText(QStringLiteral("AB"));
  active()->rt->PlaceCaret(0, 1);
  main->AddText(QStringLiteral("MOVE G6A,100\r\n"));
  EXPECT_EQ(active()->rt->Text(), QStringLiteral("AMOVE G6A,100\r\nB"));
  // The inserted text ends with a line end, so the caret behind it is on the second line, in front
  // of the B.
  EXPECT_EQ(active()->rt->GetSelectionRange(true).EndLineNo, 1);
}

TEST_F(DocumentsTest, AlignerReplacesTheTextAsOneUndoStepAndListsTheLabels) {
  const QString p = path("align.bas");
  WriteAll(p, "MAIN:\r\nFOR I = 1 TO 3\r\nPRINT I\r\nNEXT I\r\nGOTO MAIN");
  docs->openDocument(p);
  FrmDoc* d = active();
  EditorControl* rt = d->rt;
  // Opening a file leaves nothing to undo. That makes the check after the single Undo below
  // meaningful: if nothing is left then, Align was one step.
  ASSERT_FALSE(rt->CanUndo());
  rt->PlaceCaret(2, 3);
  main->menuItem("mnuEdit_Align")->trigger();
  EXPECT_EQ(rt->Text(), QStringLiteral("MAIN:\r\n    FOR I = 1 TO 3\r\n        PRINT I\r\n    NEXT I\r\n    GOTO MAIN"));
  EXPECT_TRUE(d->Changed);
  // The caret keeps its line and column as numbers. Column 3 was inside PRINT before and lies in
  // the new indent of eight blanks afterwards.
  EXPECT_EQ(rt->GetSelectionRange(true).EndLineNo, 2);
  EXPECT_EQ(rt->GetSelectionRange(true).EndColNo, 3);
  FrmNav* nav = docs->navigator();
  ASSERT_EQ(nav->Label1->topLevelItemCount(), 1);
  EXPECT_EQ(nav->Label1->topLevelItem(0)->text(0), QStringLiteral("MAIN"));
  EXPECT_EQ(nav->Label1->topLevelItem(0)->text(1), QStringLiteral("1"));
  // Align brings the label page, index 1, to the front; creating a document further down goes back
  // to page 0.
  EXPECT_EQ(nav->Tbs->currentIndex(), 1);
  EXPECT_FALSE(nav->Label1->isHidden());

  rt->Undo();
  EXPECT_EQ(rt->Text(), QStringLiteral("MAIN:\r\nFOR I = 1 TO 3\r\nPRINT I\r\nNEXT I\r\nGOTO MAIN"));
  EXPECT_FALSE(rt->CanUndo());

  // A double-click on the label puts the caret on its line.
  rt->PlaceCaret(3, 0);
  nav->gotoLabelItem(nav->Label1->topLevelItem(0));
  EXPECT_EQ(rt->GetSelectionRange(true).EndLineNo, 0);

  // Creating a document empties the label list and brings the file tab forward.
  docs->newDocument();
  EXPECT_EQ(nav->Label1->topLevelItemCount(), 0);
  EXPECT_EQ(nav->Tbs->currentIndex(), 0);
}

TEST_F(DocumentsTest, BookmarkToggleShowsTheMarginWhileAnyLineIsMarked) {
  EditorControl* rt = active()->rt;
  rt->setText(QStringLiteral("A\r\nB\r\nC"));
  rt->PlaceCaret(2, 0);
  main->toolButton("tbar2", "tbmark")->trigger();
  EXPECT_TRUE(rt->LineMarked(2));
  EXPECT_TRUE(rt->MarginVisible());
  rt->PlaceCaret(0, 0);
  main->toolButton("tbar2", "tbmark")->trigger();
  main->toolButton("tbar2", "tbmark")->trigger();
  EXPECT_TRUE(rt->MarginVisible());  // line 2 still marked
  main->toolButton("tbar2", "cbmark")->trigger();
  EXPECT_FALSE(rt->LineMarked(2));
  EXPECT_FALSE(rt->MarginVisible());
}

TEST_F(DocumentsTest, UndoFromTheToolbarSwitchesItsButtons) {
  type("AB");
  // The number of undo steps that two typed letters make is left open, so the button is pressed
  // until the editor has none left.
  QAction* undo = main->toolButton("tbar2", "undo");
  QAction* redo = main->toolButton("tbar2", "redo");
  EXPECT_TRUE(undo->isEnabled());
  while (active()->rt->CanUndo()) undo->trigger();
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_TRUE(redo->isEnabled());
}

TEST_F(DocumentsTest, SaveAllAsksForEachUntitledDocumentAndReturnsToTheActiveOne) {
  type("A");
  docs->newDocument();
  type("B");
  docs->newDocument();  // slot 3, unchanged, stays active
  const QString p2 = path("two.bas");
  // The first reply cancels the dialog of slot 1, the second names a file for slot 2. A cancelled
  // document must not end the command for the ones after it, and the unchanged slot 3 is not asked
  // about.
  messages->files = {std::nullopt, p2};
  main->menuItem("saveall")->trigger();
  ASSERT_EQ(messages->shown.size(), 2u);
  EXPECT_EQ(messages->shown[0].text, QStringLiteral("Save Program File[Untitled1.bas]"));
  EXPECT_EQ(messages->shown[1].text, QStringLiteral("Save Program File[Untitled2.bas]"));
  EXPECT_TRUE(docs->doc(1)->Changed);
  EXPECT_FALSE(docs->doc(2)->Changed);
  EXPECT_EQ(ReadAll(p2), "B");
  EXPECT_EQ(docs->ActiveDoc, 3);
}

TEST_F(DocumentsTest, HighlightAndWhiteSpaceFollowTheViewItemsInEveryDocument) {
  docs->newDocument();
  for (int slot : {1, 2}) docs->doc(slot)->rt->setText(QStringLiteral("A\r\nB\r\nC"));
  docs->doc(1)->rt->PlaceCaret(2, 0);
  main->menuItem("hlline")->trigger();
  // Each editor highlights its own caret line, so the two differ after one menu click; -1 means
  // that no line is highlighted.
  EXPECT_EQ(docs->doc(1)->rt->LineHighlight(), 2);
  EXPECT_EQ(docs->doc(2)->rt->LineHighlight(), 0);
  docs->doc(2)->rt->PlaceCaret(1, 0);  // the highlight moves with the caret
  EXPECT_EQ(docs->doc(2)->rt->LineHighlight(), 1);
  main->menuItem("hlline")->trigger();
  EXPECT_EQ(docs->doc(1)->rt->LineHighlight(), -1);
  EXPECT_EQ(docs->doc(2)->rt->LineHighlight(), -1);

  main->menuItem("whitespace")->trigger();
  EXPECT_TRUE(docs->doc(1)->rt->WhitespaceVisible());
  docs->newDocument();
  // A document made while the item is on must take the setting over at its creation, since the
  // menu is not clicked again for it.
  EXPECT_TRUE(active()->rt->WhitespaceVisible());
  main->menuItem("whitespace")->trigger();
  EXPECT_FALSE(docs->doc(2)->rt->WhitespaceVisible());
}

}  // namespace

TEST_F(DocumentsTest, RightClickOpensOnlyTheEditMenu) {
  FrmDoc* d = active();
  ASSERT_NE(d, nullptr);
  const QPoint at = d->rt->viewport()->rect().center();
  // The menu is to come from the click itself. The request sent below must not open a second one,
  // such as the editor's standard context menu.
  QTest::mouseClick(d->rt->viewport(), Qt::RightButton, {}, at);
  // The context-menu request that follows a right click on a real display.
  QContextMenuEvent request(QContextMenuEvent::Mouse, at, d->rt->viewport()->mapToGlobal(at));
  QApplication::sendEvent(d->rt->viewport(), &request);
  QApplication::processEvents();
  QList<QMenu*> open;
  // Menus that pop up are top-level windows, so this finds one whoever opened it.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible()) open << m;
  ASSERT_EQ(open.size(), 1);
  EXPECT_EQ(open[0], main->menu(QStringLiteral("edit")));
  open[0]->hide();
}

// The panel's text stays INS in both modes; it is enabled while keys insert and greyed while they
// overwrite. The mode belongs to each editor, so switching documents must bring the panel into
// line without a key.
TEST_F(DocumentsTest, InsPanelFollowsTheInsertKey) {
  FrmDoc* d = active();
  ASSERT_NE(d, nullptr);
  QLabel* ins = main->statusPanel(5);
  ASSERT_NE(ins, nullptr);
  EXPECT_EQ(ins->text(), "INS");
  EXPECT_TRUE(ins->isEnabled());
  QTest::keyClick(d->rt, Qt::Key_Insert);
  EXPECT_TRUE(d->rt->overwriteMode());
  EXPECT_FALSE(ins->isEnabled());
  // A second document inserts: the panel follows the active one.
  docs->newDocument();
  EXPECT_TRUE(ins->isEnabled());
  docs->activateDocument(1);
  EXPECT_FALSE(ins->isEnabled());
  QTest::keyClick(d->rt, Qt::Key_Insert);
  EXPECT_TRUE(ins->isEnabled());
  EXPECT_EQ(ins->text(), "INS");
}

namespace {

// The paints of every widget while it lives: the region each was painted in.
class PaintRecorder : public QObject {
 public:
  // A filter on the application sees the events of all widgets before they are delivered.
  // Recording starts here, so a test settles the window first and makes the recorder just before
  // the key it measures.
  PaintRecorder() { qApp->installEventFilter(this); }
  ~PaintRecorder() override { qApp->removeEventFilter(this); }
  QMap<QObject*, QRegion> painted;
  bool eventFilter(QObject* o, QEvent* e) override {
    // The regions of several paints are added together, so a widget painted twice is judged by the
    // whole area. The event goes on to its widget, and drawing is not disturbed.
    if (e->type() == QEvent::Paint) painted[o] += static_cast<QPaintEvent*>(e)->region();
    return QObject::eventFilter(o, e);
  }
};

// Lets the window do what it does after a key: its repaints, and any repaint they ask for.
void Settle() {
  // One round is not enough, because a repaint may ask for another one. The short wait lets timers
  // fire between the rounds.
  for (int i = 0; i < 5; ++i) {
    QApplication::processEvents();
    QTest::qWait(5);
  }
}

// The paste button follows the clipboard while the document is active, also when the
// clipboard changes with no key pressed (another program fills or empties it).
TEST_F(DocumentsTest, PasteButtonFollowsTheClipboard) {
  QAction* paste = main->toolButton("tbar2", "paste");
  ASSERT_NE(paste, nullptr);
  QApplication::clipboard()->clear();
  type("A");
  EXPECT_FALSE(paste->isEnabled());
  QApplication::clipboard()->setText(QStringLiteral("MOVE G6A, 100"));
  // No key is sent and no events are run after the clipboard is filled, so the button must follow
  // the clipboard's own signal.
  EXPECT_TRUE(paste->isEnabled());
  QApplication::clipboard()->clear();
  EXPECT_FALSE(paste->isEnabled());
  // A document that is not active leaves the buttons to the active one.
  docs->newDocument();
  // The first document could take a paste, the active one cannot. If the first one also answered
  // the clipboard, the button would come on here.
  active()->rt->setReadOnly(true);
  QApplication::clipboard()->setText(QStringLiteral("A"));
  EXPECT_FALSE(paste->isEnabled());
  active()->rt->setReadOnly(false);
  QApplication::clipboard()->clear();
}

// A key repaints the line it changed: also a key that changes the colours of its line (in a
// comment, a string, a word becoming a keyword) does not repaint the whole page.
TEST_F(DocumentsTest, TypingRepaintsOnlyTheEditedLine) {
  const struct {
    const char* line;
    int caret;
    char key;
  } cases[] = {{"PRINT 1 ' a comment", 11, 'x'}, {"PRINT \"text\" ' note", 9, 'y'}, {"PRIN 1", 4, 'T'},
               {"DIM A AS BYTE", 13, ' '}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    docs->newDocument();
    EditorControl* rt = active()->rt;
    QString text;
    for (int i = 0; i < 60; ++i) text += (i == 20 ? QString::fromLatin1(c.line) : QStringLiteral("GOTO MAIN")) + "\r\n";
    rt->setText(text);
    rt->PlaceCaret(20, c.caret);
    rt->ensureLineVisible(20);
    Settle();
    PaintRecorder paints;
    QTest::keyClick(rt, c.key);
    Settle();
    const QRect page = rt->viewport()->rect();
    // The box around all that was painted in the text area. It must not be empty, since a key that
    // painted nothing would otherwise pass the height check.
    const QRect drawn = paints.painted.value(rt->viewport()).boundingRect();
    EXPECT_FALSE(drawn.isEmpty());
    // Three line heights leave room for a paint that reaches a little into the lines above and
    // below.
    EXPECT_LE(drawn.height(), 3 * rt->textHeight(20)) << drawn.height() << " of " << page.height();
  }
}

// A key repaints the caret panel of the status bar; the other panels keep their pixels.
TEST_F(DocumentsTest, TypingRepaintsOnlyTheCaretPanel) {
  type("A");  // the document is changed: its tab and the undo button are settled
  Settle();
  PaintRecorder paints;
  type("B");
  Settle();
  QLabel* caret = main->statusPanel(2);
  EXPECT_FALSE(paints.painted.value(caret).isEmpty());
  // Panel 2 holds the caret position and is the one left out here.
  for (int n : {1, 3, 4, 5, 6}) EXPECT_TRUE(paints.painted.value(main->statusPanel(n)).isEmpty()) << "panel " << n;
  const QRegion bar = paints.painted.value(main->statusBar());
  // The status bar paints its own background under a panel that is redrawn. Whatever is left after
  // taking away the caret panel's area would lie under the other panels.
  EXPECT_TRUE((bar - caret->geometry()).isEmpty()) << bar.boundingRect().width();
  // A text that needs more room still moves the panels.
  const int width = caret->width();
  caret->setText(caret->text() + QStringLiteral(" and a much longer text beside it"));
  Settle();
  EXPECT_GT(caret->width(), width);
  // This panel had no paint when it was checked above and the recorder is the same, so a region
  // found now comes from the longer text.
  EXPECT_FALSE(paints.painted.value(main->statusPanel(1)).isEmpty());
}

}  // namespace

/*
 * Drives the main window from start() to close() against a temporary home directory and compares
 * what it did with what was expected. Three fake hosts stand in for the documents, the controller
 * link and the build commands; they write each call into the shared list g_events, so one
 * comparison checks both the calls and their order. Settings go in through a prepared kvx2.ini and
 * are read back from it after closing. A test sets the files and hosts up before start(), since
 * start() reads the settings and calls the hosts, and it scripts the dialog answers before the
 * action that asks.
 */
#include <gtest/gtest.h>

#include "velbric/print_qt.h"

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QWindow>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "velbric/ini.h"
#include "velbric/link/qxio.h"
#include "velbric/icons.h"
#include "velbric/keyboard_locks.h"
#include "velbric/mainwindow/about.h"
#include "velbric/mainwindow/frmMain.h"
#include "velbric/messages.h"
#include "velbric/test_home.h"
#include "velbric/test_windows.h"
#include "velbric/text.h"

using namespace velbric;
namespace fs = std::filesystem;

namespace {

// Shared by the fake hosts and some test lambdas, so calls to different hosts keep their relative
// order. SetUp() empties it, and tests empty it again to look at one step only.
QStringList g_events;

// Documents are nothing but slot numbers here: no window or tab is made for them, so a test that
// needs tabs adds them itself.
class FakeDocs : public DocumentHost {
 public:
  QList<int> open;
  QSet<int> changed;
  // 0 is no slot, as slots start at 1, so hasActiveDocument() is false until a document is made.
  int active = 0;
  void registerLanguage() override { g_events << "registerLanguage"; }
  void loadRecentFiles() override { g_events << "loadRecentFiles"; }
  void freeEditorHotKeys() override { g_events << "freeEditorHotKeys"; }
  void newDocument() override {
    g_events << "newDocument";
    // The new slot is one above the last in the list: 1 when it is empty, 3 after {1, 2}.
    open << (open.isEmpty() ? 1 : open.back() + 1);
    active = open.back();
  }
  // Logs the path only. No slot is added, so there is still no active document afterwards.
  void openDocument(const QString& path) override { g_events << "openDocument " + path; }
  QList<int> openSlots() const override { return open; }
  void activateDocument(int slot) override { active = slot; }
  // Asks only for slots listed in changed. Yes logs a save and closes, No closes without one, and
  // any other answer returns false before the slot is removed, so the document stays open.
  bool closeDocument(int slot) override {
    active = slot;
    if (changed.contains(slot)) {
      switch (Messages().message(nullptr, QString("Save %1?").arg(slot), MessageService::Buttons::YesNoCancel)) {
        case MessageService::Answer::Yes: g_events << QString("save %1").arg(slot); break;
        case MessageService::Answer::No: break;
        default: return false;
      }
    }
    open.removeAll(slot);
    g_events << QString("closed %1").arg(slot);
    return true;
  }
  bool hasActiveDocument() const override { return open.contains(active); }
  void runCommand(const QString& key) override { g_events << "doc " + key; }
  void saveEditorSettings() override { g_events << "saveEditorSettings"; }
};

class FakeLink : public LinkHost {
 public:
  // The ConType given here is the one that start-up must hand to the build host after the wizard.
  QByteArray wizardWrites = "[Controller]\r\nConType = 4\r\nConID = 2\r\nInterface = 1\r\n";
  bool closesWizard = false;  // the user closes the wizard instead of ending it
  bool runFirstRunWizard(QWidget* owner, const QString& path) override {
    g_events << "wizard";
    EXPECT_NE(owner, nullptr);
    // Returns before the file is created, so a closed wizard leaves no settings file behind.
    if (closesWizard) return false;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    // The destructor of f flushes and closes the file on return, before the caller can read the
    // settings.
    f.write(wizardWrites);
    return true;
  }
};

class FakeBuild : public BuildHost {
 public:
  // Not owned, and not cleared when the window goes. A test that uses it sets it again for each
  // new window before start(), or the next call would reach a destroyed one.
  FrmMain* frm = nullptr;
  void applyControllerModel(int conType) override {
    g_events << QString("model %1").arg(conType);
    // Without a window the call is only logged; with one, the link takes the profile of the model,
    // so the profile can be checked and is saved on closing.
    if (frm) frm->link().SetProfile(link::ProfileForConType(conType));
  }
  void runCommand(const QString& key) override { g_events << "build " + key; }
};

// Closes every modal dialog that appears and records its object name (and the notice's text).
class ModalCloser : public QObject {
 public:
  QStringList seen;
  QString noticeText;
  // A modal dialog blocks its caller in an event loop of its own, but timers still run in that
  // loop. The closer must therefore exist before the call that may open a dialog.
  ModalCloser() {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] {
      if (QWidget* w = QApplication::activeModalWidget()) {
        seen << w->objectName();
        if (auto* t = w->findChild<QPlainTextEdit*>("t")) noticeText = t->toPlainText();
        // Accepting ends the dialog's loop and lets the blocked caller go on; a modal widget that
        // is no dialog is closed instead.
        if (auto* d = qobject_cast<QDialog*>(w)) d->accept();
        else w->close();
      }
    });
    timer_.start();
  }

 private:
  QTimer timer_;
};

class FrmMainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home = QString::fromStdString(test::MakeTempDir("home"));
    // Must come before a window is made, as the window looks for its files under this directory.
    setenv("VELBRIC_HOME", home.toUtf8().constData(), 1);
    // Fixes the language so that captions do not depend on the machine; TearDown() lifts the
    // override again.
    SetUiLanguageOverride(UiLanguage::English);
    g_events.clear();
    ini = home + "/kvx2.ini";
  }
  void TearDown() override { SetUiLanguageOverride(std::nullopt); }
  // Makes the parent folders and replaces what the file held. A failed open ends this helper only,
  // not the test.
  void put(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  std::string read(const char* section, const char* key) {
    return ReadIni(section, key, "<none>", ini.toStdString());
  }
  QString home;
  QString ini;
  FakeDocs docs;
  FakeLink link;
  FakeBuild build;
};

}  // namespace

TEST_F(FrmMainTest, StartUpWithMissingSettingsRunsWizardFirst) {
  put(home + "/update.ini", "[Update]\nUpdateBaseAddress=file:///nowhere/\n");
  FrmMain w;
  // Takes the place of the real fetch. The empty text means that there is no news, so no notice
  // opens and start-up goes on.
  w.fetchUpdate = [](const QString& address) {
    g_events << "fetch " + address;
    return QString();
  };
  w.setDocumentHost(&docs);
  w.setLinkHost(&link);
  w.setBuildHost(&build);
  w.start();
  // The fetch comes before the wizard and the model last. The file name is appended straight to
  // the base address, and 4 is the ConType that the wizard wrote.
  EXPECT_EQ(g_events, QStringList({"fetch file:///nowhere/updatee.info", "wizard", "registerLanguage",
                                   "loadRecentFiles", "freeEditorHotKeys", "newDocument", "model 4"}));
  EXPECT_EQ(w.cmdLang(), 0);
  EXPECT_EQ(w.arrangeMode, 2);
  EXPECT_EQ(w.openFilter, LoadText(3018));
  EXPECT_EQ(w.documentTabs()->count(), 0);
}

// The user closes the wizard: the start-up stops there; nothing is read, nothing is written,
// and the window is not to be shown.
TEST_F(FrmMainTest, ClosingTheWizardStopsTheStartUp) {
  link.closesWizard = true;
  {
    // The inner block destroys the window before the checks, so a file written by its destructor
    // would be noticed too.
    FrmMain w;
    w.setDocumentHost(&docs);
    w.setLinkHost(&link);
    w.setBuildHost(&build);
    EXPECT_FALSE(w.start());
    EXPECT_FALSE(w.isVisible());
  }
  EXPECT_EQ(g_events, QStringList({"wizard"}));
  EXPECT_FALSE(QFile::exists(ini));
}

TEST_F(FrmMainTest, StartUpWithEmptySettingsTakesDefaults) {
  put(ini, "");
  // The argument is the raw command line, quotes included. The path reaches openDocument without
  // them, and this call takes the place of newDocument.
  FrmMain w("\"/tmp/my robot.bas\"");
  w.setDocumentHost(&docs);
  w.setLinkHost(&link);
  w.setBuildHost(&build);
  w.start();
  EXPECT_EQ(g_events, QStringList({"registerLanguage", "loadRecentFiles", "freeEditorHotKeys",
                                   "openDocument /tmp/my robot.bas", "model 0"}));
  // An empty file leaves the defaults, in fifteenths of a pixel: position 132, 132 and size 672 x
  // 376.
  EXPECT_EQ(w.geometry(), QRect(1980 / 15, 1980 / 15, 10080 / 15, 5640 / 15));
  EXPECT_TRUE(w.menuItem("toolbar")->isChecked());
  EXPECT_TRUE(w.menuItem("quicknav")->isChecked());
  EXPECT_TRUE(w.menuItem("mnuTip")->isChecked());
  EXPECT_FALSE(w.menuItem("hlline")->isChecked());
  EXPECT_EQ(w.navPaneLayout.Width, 2000);
  EXPECT_FALSE(w.menu("mnuAddOn")->menuAction()->isVisible());
}

TEST_F(FrmMainTest, StartUpWithFullSettingsAppliesThemAndSavesThemBack) {
  // Section and key names vary in letter case and spacing on purpose; they are found all the same,
  // both at start-up and by read() below.
  put(ini,
      "[window]\r\nLEFT = 1500\r\ntop=1200\r\nwidth=9000\r\nheight=6000\r\nwindowstate=0\r\ntoolbar=0\r\n"
      "statusbar=1\r\n[Controller]\r\nConType=12\r\nConID=1\r\nInterface=0\r\n[View]\r\nTooltip=0\r\n"
      "AllfileList=1\r\n[FrmNav]\r\nVert=1500\r\nWidth=3000\r\nView=0\r\n[Options]\r\nwhitespace=1\r\nhlline=0\r\n"
      "[USER_ROBOT_SET]\r\nUse=1\r\n[Port]\r\nLPTnum=632\r\nCommPort=5\r\n[Gantrel]\r\nInsert_G24=0\r\n");
  {
    FrmMain w;
    w.setDocumentHost(&docs);
    w.setLinkHost(&link);
    w.setBuildHost(&build);
    build.frm = &w;
    w.start();
    EXPECT_EQ(g_events.back(), "model 3");
    EXPECT_EQ(w.link().Port.DataPort, 632);
    // The status port is the data port plus one: 632 gives 633.
    EXPECT_EQ(w.link().Port.StatusPort, 633);
    EXPECT_EQ(w.link().Profile.ConID, 2);  // 12 is no model: QX-B1 serial
    // 1500 / 15 = 100, 1200 / 15 = 80, 9000 / 15 = 600 and 6000 / 15 = 400.
    EXPECT_EQ(w.geometry(), QRect(100, 80, 600, 400));
    EXPECT_FALSE(w.menuItem("toolbar")->isChecked());
    // isHidden() reports an explicit hide. isVisible() would be false for every child while the
    // window itself is not shown yet.
    EXPECT_TRUE(w.toolbar("tBar")->isHidden());
    EXPECT_FALSE(w.menuItem("quicknav")->isChecked());
    EXPECT_TRUE(w.assistPane()->isHidden());
    EXPECT_FALSE(w.menuItem("mnuTip")->isChecked());
    EXPECT_TRUE(w.menuItem("mnuAllFileList")->isChecked());
    EXPECT_TRUE(w.menuItem("whitespace")->isChecked());
    EXPECT_TRUE(w.showWhiteSpace);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_TRUE(w.close());
  }
  EXPECT_EQ(read("Window", "left"), "1500");
  EXPECT_EQ(read("Window", "width"), "9000");
  EXPECT_EQ(read("Window", "toolbar"), "0");
  // The model in use is saved, not the stored 12 that was replaced at start-up.
  EXPECT_EQ(read("Controller", "ConType"), "3");
  EXPECT_EQ(read("View", "Tooltip"), "0");
  EXPECT_EQ(read("FrmNav", "View"), "0");
  EXPECT_EQ(read("FrmNav", "Vert"), "1500");
  EXPECT_EQ(read("Options", "whitespace"), "1");
  EXPECT_EQ(read("USER_ROBOT_SET", "Use"), "1");
  EXPECT_EQ(read("Port", "LPTnum"), "632");
  EXPECT_EQ(read("Port", "COMMport"), "5");
  EXPECT_EQ(read("Gantrel", "Insert_G24"), "0");  // another program's section stays
}

TEST_F(FrmMainTest, UnreadableSettingsFileIsNeitherReplacedByWizardNorOverwritten) {
  // A link to itself: the existence test fails with a loop, not with absence.
  fs::create_symlink(ini.toStdString(), ini.toStdString());
  {
    FrmMain w;
    w.setDocumentHost(&docs);
    w.setLinkHost(&link);
    w.start();
    // Only a file that is known to be absent calls for the wizard.
    EXPECT_FALSE(g_events.contains("wizard"));
    EXPECT_TRUE(w.close());
  }
  // The link would have become a regular file had start-up or closing written new settings in its
  // place.
  EXPECT_TRUE(fs::is_symlink(ini.toStdString()));
}

TEST_F(FrmMainTest, HostlessWindowHasEveryCommandAndDisablesTheMissingOnes) {
  put(ini, "");
  FrmMain w;
  w.start();
  const char* items[] = {"new", "open", "close", "save", "saveas", "saveall", "prints", "printsetup", "exit", "undo",
                         "redo", "cut", "copy", "paste", "delete", "mnuComment", "mnuUncomment", "selectall",
                         "selectline", "mnuEdit_Align", "find", "findnext", "findprev", "mnuReplace", "goto",
                         "toolbar", "statusbar2", "quicknav", "mnuTip", "hlline", "whitespace", "mnuAllFileList",
                         "editor", "mnuPort", "mnuMake", "mnuDown", "mnuAllRun", "mnuConInfo", "tilehor", "tilever",
                         "cascade", "closeall", "genhelp", "about", "mnuViewObj", "close2", "save2", "saveas2",
                         "print2", "mnuRec0", "mnuAddOnProgram9", "mnuQXPimu"};
  // EXPECT rather than ASSERT, so one run names all the missing items. A number at the end of a
  // name is the index within a group of like items.
  for (const char* name : items) EXPECT_NE(w.menuItem(name), nullptr) << name;
  EXPECT_EQ(w.menuItem("save")->text(), "Save Program File");
  EXPECT_EQ(w.menuItem("save")->property("Tag").toString(), "1014");
  EXPECT_EQ(w.menuItem("saveas")->shortcut(), QKeySequence(Qt::Key_F12));
  // These two need a host that is not set, while About and Exit below are handled by the window
  // alone.
  EXPECT_FALSE(w.menuItem("new")->isEnabled());
  EXPECT_FALSE(w.menuItem("mnuMake")->isEnabled());
  EXPECT_TRUE(w.menuItem("about")->isEnabled());
  EXPECT_TRUE(w.menuItem("exit")->isEnabled());
  EXPECT_FALSE(w.menu("mnuSpecial")->menuAction()->isVisible());
  EXPECT_FALSE(w.menu("mnuTambaStudio")->menuAction()->isVisible());
  // Help file missing: Help > Help and the toolbar's last separator and help button hidden.
  EXPECT_FALSE(w.menuItem("genhelp")->isVisible());
  EXPECT_FALSE(w.toolButton("tBar", "help")->isVisible());

  // Turns a toolbar into one string, with "-" for a separator, so that a single comparison checks
  // both the buttons and their order.
  auto keys = [&](const char* bar) {
    QStringList out;
    for (QAction* a : w.toolbar(bar)->actions()) out << (a->isSeparator() ? "-" : a->property("Key").toString());
    return out.join(' ');
  };
  // actions() lists hidden actions too, so the help button hidden above still stands at the end.
  EXPECT_EQ(keys("tBar"), "new open close - save saveall saveas - print - tilehor tilever cascade - help");
  EXPECT_EQ(keys("tbar2"),
            "undo redo - cut copy paste delete - find findnext findprev - tabl tabr - cblock ublock - tbmark nbmark "
            "pbmark cbmark");
  EXPECT_EQ(keys("tBar3"), "compile download runall - coninfo motor linecontrol - memclear reset run stop - gantrel");
  EXPECT_EQ(w.toolButton("tbar2", "tbmark")->toolTip(), "Toggle Bookmark");
  EXPECT_EQ(w.statusPanel(2)->text(), LoadText(2009));
  EXPECT_EQ(w.statusPanel(4)->text(), "CAPS");
  EXPECT_EQ(w.statusPanel(6)->text(), "NUM");
  EXPECT_EQ(w.windowTitle(), "Velbric v2.72");
  EXPECT_TRUE(w.close());
}

TEST_F(FrmMainTest, HelpShownWhenHelpFileExists) {
  put(ini, "");
  put(home + "/kvx2.chm", "help");
  FrmMain w;
  w.start();
  EXPECT_TRUE(w.menuItem("genhelp")->isVisible());
  EXPECT_TRUE(w.toolButton("tBar", "help")->isVisible());
}

TEST_F(FrmMainTest, AddOnMenuFromDescriptors) {
  put(ini, "");
  for (const char* p : {"a.sh", "b.sh"}) {
    put(home + "/addon/" + p, "#!/bin/sh\n");
    // Without the execute permission the scripts would be refused as programs and get no menu
    // item.
    QFile(home + "/addon/" + p).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
  put(home + "/addon/b.add", "[EXECUTION]\nFilename=b.sh\n[MENU]\nENG=&Bee\n");
  put(home + "/addon/A.add", "[EXECUTION]\nFilename=a.sh\n[MENU]\nENG=&Ay\n");
  // The path leads out of the addon folder, so this descriptor gets no item and index 2 stays
  // hidden.
  put(home + "/addon/x.add", "[EXECUTION]\nFilename=../kvx2.ini\n[MENU]\nENG=Escape\n");
  put(home + "/addon/com.dat", "old");
  FrmMain w;
  w.start();
  EXPECT_TRUE(w.menu("mnuAddOn")->menuAction()->isVisible());
  // A.add comes before b.add although it was written later: the order is by file name, ignoring
  // case.
  EXPECT_EQ(w.menuItem("mnuAddOnProgram0")->text(), "&Ay");
  EXPECT_EQ(w.menuItem("mnuAddOnProgram0")->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F1));
  EXPECT_EQ(w.menuItem("mnuAddOnProgram1")->text(), "&Bee");
  EXPECT_EQ(w.menuItem("mnuAddOnProgram1")->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F2));
  EXPECT_FALSE(w.menuItem("mnuAddOnProgram2")->isVisible());
  // Index 0 has F1 and index 1 has F2, but index 9 has F11 and not F10: one function key is left
  // out on the way.
  EXPECT_EQ(w.menuItem("mnuAddOnProgram9")->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F11));
  // Start-up also removes the old com.dat from the folder.
  EXPECT_FALSE(QFileInfo::exists(home + "/addon/com.dat"));
}

TEST_F(FrmMainTest, UpdateNoticeShownOnceForNewText) {
  put(ini, "");
  const QString server = QString::fromStdString(test::MakeTempDir("server"));
  put(server + "/updatee.info", "Version 2.8 is out\n");
  // The base address must end in a slash, because the file name is appended to it as it is.
  put(home + "/update.ini", ("[Update]\nUpdateBaseAddress=" + QUrl::fromLocalFile(server).toString() + "/\n").toUtf8());
  // One call is one start of the program with a new window. It returns the dialogs seen, so an
  // empty list means that no notice appeared.
  auto run = [&](QString* shownText) {
    // Made before the window, since start() does not return while the notice is open.
    ModalCloser closer;
    FrmMain w;
    w.setBuildHost(&build);
    w.start();
    *shownText = closer.noticeText;
    EXPECT_EQ(g_events.back(), "model 0");  // start-up went on to the end
    g_events.clear();
    return closer.seen;
  };
  QString text;
  EXPECT_EQ(run(&text), QStringList({"frmWebInfo"}));  // no cache yet
  EXPECT_EQ(text, "Version 2.8 is out\n");
  QFile cache(home + "/updatee.info");
  ASSERT_TRUE(cache.open(QIODevice::ReadOnly));
  EXPECT_EQ(cache.readAll(), "Version 2.8 is out\n");
  cache.close();

  EXPECT_TRUE(run(&text).isEmpty());  // same text

  // The cache is now longer than the server's text but begins with it, which counts as already
  // seen.
  put(home + "/updatee.info", "Version 2.8 is out\nand an older line\n");
  EXPECT_TRUE(run(&text).isEmpty());  // the cache begins with the text

  // "2.9" against the cached "2.8" is enough to show the notice again and to replace the cache.
  put(server + "/updatee.info", "Version 2.9 is out\n");
  EXPECT_EQ(run(&text), QStringList({"frmWebInfo"}));  // one character changed

  QFile::remove(server + "/updatee.info");  // unreachable: nothing, start-up goes on
  EXPECT_TRUE(run(&text).isEmpty());
  ASSERT_TRUE(cache.open(QIODevice::ReadOnly));
  EXPECT_EQ(cache.readAll(), "Version 2.9 is out\n");  // cache unchanged
}

TEST_F(FrmMainTest, NoUpdateAddressNoFetch) {
  put(ini, "");
  FrmMain w;
  bool fetched = false;
  // Returns a text, so a fetch made by mistake would show in updateInfoText as well as in the
  // flag.
  w.fetchUpdate = [&](const QString&) {
    fetched = true;
    return QString("text");
  };
  w.start();
  EXPECT_FALSE(fetched);
  EXPECT_TRUE(w.updateInfoText.isEmpty());
}

TEST_F(FrmMainTest, ShutdownAsksForUnsavedDocuments) {
  put(ini, "");
  FrmMain w;
  w.setDocumentHost(&docs);
  w.setLinkHost(&link);
  w.start();
  // start() has already made slot 1, as there was no path to open.
  docs.newDocument();  // slots 1 and 2, both changed
  docs.changed = {1, 2};
  w.show();
  QSignalSpy unloaded(&w, &FrmMain::unloaded);
  g_events.clear();
  {
    ScriptedMessages answers;
    // Cancel on the first question ends the whole close, so slot 2 is not asked about and both
    // slots stay open.
    answers.answers = {MessageService::Answer::Cancel};
    EXPECT_FALSE(w.close());
    EXPECT_EQ(answers.messageTexts(), QStringList({"Save 1?"}));
  }
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(docs.open, QList<int>({1, 2}));
  // The window clears the flag after a cancelled close. A direct CloseAllDocuments() call leaves
  // it set, as the next test shows.
  EXPECT_FALSE(w.closeCancelled);
  EXPECT_EQ(unloaded.count(), 0);
  EXPECT_EQ(g_events, QStringList({"saveEditorSettings"}));  // saved in any case
  EXPECT_EQ(read("Window", "left"), "<none>");                // nothing written yet

  g_events.clear();
  {
    ScriptedMessages answers;
    // The answers are used up in order: slot 1 is saved and closed, slot 2 is closed without
    // saving.
    answers.answers = {MessageService::Answer::Yes, MessageService::Answer::No};
    EXPECT_TRUE(w.close());
    EXPECT_EQ(answers.messageTexts(), QStringList({"Save 1?", "Save 2?"}));
  }
  EXPECT_EQ(g_events, QStringList({"saveEditorSettings", "save 1", "closed 1", "closed 2"}));
  EXPECT_EQ(unloaded.count(), 1);
  EXPECT_TRUE(w.appClosing);
  EXPECT_NE(read("Window", "left"), "<none>");
}

TEST_F(FrmMainTest, CancelledCloseDoesNotStopLaterCloseAll) {
  put(ini, "");
  FrmMain w;
  w.setDocumentHost(&docs);
  w.start();
  docs.newDocument();
  docs.changed = {1};
  {
    ScriptedMessages answers;
    answers.answers = {MessageService::Answer::Cancel};
    EXPECT_FALSE(w.CloseAllDocuments());
    EXPECT_TRUE(w.closeCancelled);
  }
  {
    ScriptedMessages answers;
    answers.answers = {MessageService::Answer::No};
    // closeCancelled is still true from the call before and must not end this one early.
    EXPECT_TRUE(w.CloseAllDocuments());
  }
  EXPECT_TRUE(docs.open.isEmpty());
}

TEST_F(FrmMainTest, DocumentCommandsReachTheHostOnlyWithAnActiveDocument) {
  put(ini, "");
  FrmMain w;
  w.setDocumentHost(&docs);
  w.start();
  // The fake makes no document window that would enable the commands, and triggering a disabled
  // action does nothing.
  w.setDocumentCommandsEnabled(true);
  g_events.clear();
  w.menuItem("save")->trigger();
  w.toolButton("tbar2", "undo")->trigger();
  w.toolButton("tBar", "print")->trigger();
  // The key sent depends on the button: the menu sends the plain name, undo goes out with its
  // toolbar's name in front, and the print button uses the key of the print2 item.
  EXPECT_EQ(g_events, QStringList({"doc save", "doc tbar2.undo", "doc print2"}));
  // active keeps its slot number, but the slot is no longer open, so hasActiveDocument() turns
  // false. The item is still enabled, so it is the window that holds the command back.
  docs.open.clear();
  g_events.clear();
  w.menuItem("save")->trigger();
  EXPECT_TRUE(g_events.isEmpty());
  w.setDocumentCommandsEnabled(false);
  EXPECT_FALSE(w.menuItem("save")->isEnabled());
  EXPECT_TRUE(w.menuItem("new")->isEnabled());
  // A document window's keys reach the commands whatever the menus' state.
  docs.open = {1};
  docs.active = 1;
  w.setBuildHost(&build);
  g_events.clear();
  // The handlers are called directly below, as from a document window's keys, so the disabled menu
  // must not stop them.
  w.menu("mnuBuild")->setEnabled(false);
  w.save_Click();
  w.mnuMake_Click();
  w.goto_Click();
  EXPECT_EQ(g_events, QStringList({"doc save", "build mnuMake", "doc goto"}));
}

TEST_F(FrmMainTest, OpenCommandUsesDialogAndRecentFiles) {
  put(ini, "");
  FrmMain w;
  w.setDocumentHost(&docs);
  w.start();
  g_events.clear();
  ScriptedMessages answers;
  // nullopt plays the cancelled file dialog, and the second entry the file chosen at the next
  // call.
  answers.files = {std::nullopt, QString("/tmp/x.bas")};
  w.menuItem("open")->trigger();  // cancelled: nothing
  EXPECT_TRUE(g_events.isEmpty());
  w.menuItem("open")->trigger();
  EXPECT_EQ(g_events, QStringList({"openDocument /tmp/x.bas"}));
  // ASSERT, because the lines below index into the list. The cancelled dialog is recorded too.
  ASSERT_EQ(answers.shown.size(), 2u);
  EXPECT_EQ(answers.shown[0].text, LoadText(1012));
  EXPECT_EQ(answers.shown[0].filter, LoadText(3018));
}

TEST_F(FrmMainTest, AboutBoxAccessCodeRevealsSpecialMenu) {
  put(ini, "");
  FrmMain w;
  w.start();
  FrmAbout box(&w, w.updateSettings.specialMenuCode);
  // The test opens the box itself, so it also makes the connection that shows the menu.
  QObject::connect(&box, &FrmAbout::specialMenuRevealed, &w,
                   [&] { w.menu("mnuSpecial")->menuAction()->setVisible(true); });
  EXPECT_TRUE(box.lblInfo->text().endsWith("Ver. 2.7.2"));
  ScriptedMessages answers;
  // A different letter case, a trailing blank and a cancelled prompt must all fail; only the exact
  // code reveals the menu.
  answers.inputs = {QString("TOLK"), QString("tolk "), std::nullopt, QString("tolk")};
  for (int i = 0; i < 3; ++i) {
    QTest::mouseDClick(box.lblInfo, Qt::LeftButton);
    EXPECT_FALSE(w.menu("mnuSpecial")->menuAction()->isVisible()) << i;
  }
  QTest::mouseDClick(box.lblInfo, Qt::LeftButton);
  EXPECT_TRUE(w.menu("mnuSpecial")->menuAction()->isVisible());
  EXPECT_EQ(answers.shown[0].text, "Type Number :");
  EXPECT_EQ(answers.shown[0].title, "Password");
  // Escape does not close the box; Enter does.
  box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  QTest::keyClick(&box, Qt::Key_Escape);
  EXPECT_TRUE(box.isVisible());
  // Return goes to the widget that has the focus, as a real key would, or to the box when none has
  // it.
  QTest::keyClick(box.focusWidget() ? box.focusWidget() : &box, Qt::Key_Return);
  EXPECT_FALSE(box.isVisible());
}

TEST_F(FrmMainTest, EveryToolbarCommandHasItsOwnIcon) {
  put(ini, "");
  FrmMain w;
  w.start();
  QHash<QByteArray, QString> seen;  // the 16-pixel picture -> the button that shows it
  int buttons = 0;
  for (QToolBar* bar : w.findChildren<QToolBar*>()) {
    for (QAction* a : bar->actions()) {
      if (a->isSeparator()) continue;
      ++buttons;
      const QString who = bar->objectName() + "." + a->objectName();
      ASSERT_FALSE(a->icon().isNull()) << who.toStdString();
      // One common pixel format makes equal pictures equal byte for byte, whatever format each
      // icon was stored in.
      const QImage image = a->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
      // Copies the pixels, so the key stays valid after the image is gone.
      const QByteArray bits(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
      EXPECT_FALSE(seen.contains(bits)) << who.toStdString() << " looks like " << seen.value(bits).toStdString();
      seen.insert(bits, who);
    }
  }
  // Without a lower bound the test would also pass when no toolbar was found at all.
  EXPECT_GE(buttons, 38);
  // The program's own icon, not the toolkit's.
  const QImage own = w.windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
  const QImage kvx2 = ProjectIcon("kvx2").pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
  EXPECT_FALSE(w.windowIcon().isNull());
  EXPECT_EQ(own, kvx2);
}

TEST_F(FrmMainTest, StatusPanelsNeverOverlap) {
  // At the first start's size the copyright text is the one that gives way: the panels after it
  // keep their room and none is drawn over another.
  put(ini, "");
  FrmMain w;
  w.start();
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  // Checks the size at first start and then a narrow window.
  for (const int width : {w.width(), 560}) {
    w.resize(width, w.height());
    // Lets the layout settle after the resize; until then the panels may still have their old
    // geometry.
    QApplication::processEvents();
    for (int n = 1; n < 6; ++n) {
      // right() is the last pixel inside the panel, so a strict "less than" means that the two
      // share no column.
      EXPECT_LT(w.statusPanel(n)->geometry().right(), w.statusPanel(n + 1)->geometry().left())
          << "panels " << n << " and " << n + 1 << " at width " << w.width();
    }
    for (int n = 2; n <= 6; ++n)
      EXPECT_GE(w.statusPanel(n)->width(), w.statusPanel(n)->sizeHint().width()) << n;
  }
}

TEST_F(FrmMainTest, CapsAndNumPanelsFollowTheLockKeys) {
  put(ini, "");
  // Caps Lock first, then Num Lock.
  KeyboardLocks locks{true, false};
  bool known = true;
  // The window asks this reader instead of the real keyboard. It captures the locals by reference,
  // so changing them changes the next answer.
  SetKeyboardLocksReader([&]() -> std::optional<KeyboardLocks> {
    if (!known) return std::nullopt;
    return locks;
  });
  FrmMain w;
  w.start();
  w.show();
  QLabel* caps = w.statusPanel(4);
  QLabel* num = w.statusPanel(6);
  EXPECT_TRUE(caps->isEnabled());
  EXPECT_FALSE(num->isEnabled());
  // The lock keys pressed: the panels follow the keyboard's state.
  locks = {false, true};
  // Sends only the key event; the new state comes from the reader. Either lock key refreshes both
  // panels, as the Num panel changes here too.
  QTest::keyClick(&w, Qt::Key_CapsLock);
  EXPECT_FALSE(caps->isEnabled());
  EXPECT_TRUE(num->isEnabled());
  locks = {true, true};
  QTest::keyClick(&w, Qt::Key_NumLock);
  EXPECT_TRUE(caps->isEnabled());
  // Where the display does not tell, the normal text shows.
  known = false;
  QTest::keyClick(&w, Qt::Key_CapsLock);
  EXPECT_TRUE(caps->isEnabled());
  EXPECT_TRUE(num->isEnabled());
  EXPECT_EQ(caps->text(), "CAPS");
  EXPECT_EQ(num->text(), "NUM");
  // The reader is shared by the whole process and refers to locals of this test, so it must be
  // taken out before they go.
  SetKeyboardLocksReader({});
}

// A narrow main window squeezes the status panels, never below what their texts need, so
// none is drawn over its neighbour.
TEST_F(FrmMainTest, NarrowWindowKeepsEveryStatusPanelWhole) {
  put(ini, "");
  FrmMain w;
  w.start();
  w.show();
  w.resize(560, w.height());
  // The new panel geometry is there only after the layout events have run.
  QApplication::processEvents();
  for (int n = 2; n <= 6; ++n) {
    QLabel* p = w.statusPanel(n);
    if (n > 3) {
      EXPECT_GE(p->width(), p->sizeHint().width()) << n;
    }
    EXPECT_GT(p->x(), w.statusPanel(n - 1)->geometry().right()) << n;
  }
  EXPECT_TRUE(w.close());
}

// The about box of a started main window, shown.
class AboutBox : public FrmMainTest {
 protected:
  // The ASSERT in here ends only this helper, so tests wrap the call in ASSERT_NO_FATAL_FAILURE
  // and stop before they use a box that was not shown.
  void Show() {
    put(ini, "");
    main = std::make_unique<FrmMain>();
    main->start();
    box = std::make_unique<FrmAbout>(main.get(), main->updateSettings.specialMenuCode);
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
  }
  void TearDown() override {
    // The box was built on a pointer to the main window, so it goes first; the language override
    // is lifted when both are gone.
    box.reset();
    main.reset();
    FrmMainTest::TearDown();
  }
  std::unique_ptr<FrmMain> main;
  std::unique_ptr<FrmAbout> box;
};

TEST_F(AboutBox, TitleStaysBlank) {
  ASSERT_NO_FATAL_FAILURE(Show());
  EXPECT_TRUE(box->windowTitle().isEmpty());
  // An empty title would be shown as the program's name by the window system.
  ASSERT_NE(box->windowHandle(), nullptr);
  // The native title must hold something, yet be blank once trimmed: only then does the window
  // system show no name.
  EXPECT_FALSE(box->windowHandle()->title().isEmpty());
  EXPECT_TRUE(box->windowHandle()->title().trimmed().isEmpty());
  EXPECT_FALSE(box->windowHandle()->title().contains(QCoreApplication::applicationName()));
}

// The box has no close command; the close box a window manager draws all the same (openbox),
// and Alt+F4, close it as OK does.
TEST_F(AboutBox, TheWindowManagersCloseRequestClosesItAsOk) {
  ASSERT_NO_FATAL_FAILURE(Show());
  EXPECT_FALSE(box->windowFlags().testFlag(Qt::WindowCloseButtonHint));
  velbric::test::WindowManagerCloses(box.get());
  QApplication::processEvents();
  EXPECT_FALSE(box->isVisible());
  // A plain QDialog answers a close request with Rejected, so this checks that the box turns it
  // into an acceptance.
  EXPECT_EQ(box->result(), QDialog::Accepted);
}

TEST_F(FrmMainTest, ViewTogglesWriteViewOptionsAtOnce) {
  put(ini, "");
  FrmMain w;
  w.setDocumentHost(&docs);
  w.start();
  w.menuItem("hlline")->trigger();
  EXPECT_TRUE(w.highlightLine);
  // Read while the window is still open: the toggle itself writes the file, not the closing.
  EXPECT_EQ(read("Options", "hlline"), "1");
  // The untouched option is written along with the changed one.
  EXPECT_EQ(read("Options", "whitespace"), "0");
  w.menuItem("toolbar")->trigger();
  EXPECT_TRUE(w.toolbar("tBar")->isHidden());
  w.menuItem("statusbar2")->trigger();
  EXPECT_TRUE(w.bottomStrip()->isHidden());
}

TEST_F(FrmMainTest, TabStripActivatesAndPopsUpTabMenu) {
  put(ini, "");
  FrmMain w;
  w.setDocumentHost(&docs);
  w.start();
  docs.newDocument();
  w.addDocumentTab(1, "Untitled1.bas");
  w.addDocumentTab(2, "Untitled2.bas");
  w.show();
  // The tabs need their final positions before tabRect() can give a point to click.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QTabBar* tb = w.documentTabs();
  QTest::mouseClick(tb, Qt::LeftButton, {}, tb->tabRect(1).center());
  QTest::qWait(20);
  EXPECT_EQ(tb->currentIndex(), 1);
  EXPECT_EQ(docs.active, 2);
  w.setDocumentTabChanged(2, true);
  w.removeDocumentTab(1);
  EXPECT_EQ(tb->count(), 1);
  // Tabs are looked up by slot, not by position: with slot 1 gone, slot 2 has moved to index 0.
  EXPECT_EQ(w.documentTabSlot(0), 2);
}

TEST_F(FrmMainTest, DroppedFilesOpenInOrderAndTextIsRefused) {
  put(ini, "");
  FrmMain w;
  w.setDocumentHost(&docs);
  w.start();
  g_events.clear();
  QMimeData text;
  text.setText("MOVE G6A, 100");
  QDragEnterEvent enterText(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  // sendEvent() delivers at once, so the answer can be read from the event on the next line.
  QApplication::sendEvent(&w, &enterText);
  EXPECT_FALSE(enterText.isAccepted());

  QMimeData files;
  // Not in alphabetical order, so a sorted list would fail. The name with a blank shows that the
  // path arrives decoded, not as URL text with %20.
  files.setUrls({QUrl::fromLocalFile("/tmp/c.bas"), QUrl::fromLocalFile("/tmp/a b.bas"),
                 QUrl::fromLocalFile("/tmp/b.bas")});
  QDragEnterEvent enterFiles(QPoint(10, 10), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&w, &enterFiles);
  EXPECT_TRUE(enterFiles.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&w, &drop);
  EXPECT_EQ(g_events, QStringList({"openDocument /tmp/c.bas", "openDocument /tmp/a b.bas", "openDocument /tmp/b.bas"}));
}

TEST_F(FrmMainTest, WindowMenuArrangesAndLeavesMaximisedMode) {
  put(ini, "");
  FrmMain w;
  w.setDocumentHost(&docs);
  w.start();
  w.setDocumentCommandsEnabled(true);
  docs.newDocument();
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QMdiSubWindow* a = w.documentArea()->addSubWindow(new QWidget);
  QMdiSubWindow* b = w.documentArea()->addSubWindow(new QWidget);
  a->show();
  b->show();
  EXPECT_EQ(w.arrangeMode, 2);
  w.toolButton("tBar", "tilever")->trigger();  // the toolbar keeps the mode
  // The toolbar button arranges the windows side by side but leaves arrangeMode alone; the menu
  // item further down sets it to 0.
  EXPECT_EQ(w.arrangeMode, 2);
  // Side by side means equal tops, with the first window ending before the second begins.
  EXPECT_EQ(a->geometry().top(), b->geometry().top());
  EXPECT_LT(a->geometry().right(), b->geometry().left());
  w.menuItem("tilehor")->trigger();  // the menu leaves it
  EXPECT_EQ(w.arrangeMode, 0);
  EXPECT_EQ(a->geometry().left(), b->geometry().left());
  EXPECT_LT(a->geometry().bottom(), b->geometry().top());
}

TEST_F(FrmMainTest, SettingsSurviveARestartUnchanged) {
  const QByteArray full =
      "[Port]\r\nLPTnum = 632\r\nCommPort = 3\r\nCOMMtimeout = 2500\r\nTx_0 = 60000\r\nTx_P = 20000\r\n"
      "Tx_1 = 15000\r\nTx_TimeOut = 150000\r\nRx_TimeOut = 150000\r\n"
      "[Controller]\r\nConType = 8\r\nConID = 2\r\nInterface = 1\r\n"
      "[Window]\r\nwindowstate=0\r\nleft=1980\r\ntop=1500\r\nwidth=10080\r\nheight=5640\r\ntoolbar=1\r\nstatusbar=0\r\n"
      "[Path]\r\nJobDIR=/tmp\r\n[View]\r\nTooltip=1\r\nAllfileList=1\r\n"
      "[AImotor]\r\nMotorID=3\r\nSpeed=6\r\nPgain=5\r\nDgain=5\r\nOverCurrent=8\r\nResolution=1\r\n"
      "[FrmNav]\r\nWidth=2400\r\nVert=1800\r\nFileWidth=1200\r\nSizeWidth=900\r\nDateWidth=1000\r\n"
      "LabelWidth=1100\r\nLineWidth=700\r\nView=1\r\n[Frm32]\r\nDispMode=1\r\n[MotorWindow]\r\nLeft=300\r\nTop=450\r\n"
      "[Function]\r\nSpeechRecog=0\r\n[Gantrel]\r\nInsert_G24=0\r\n"
      "[Options]\r\nSelBounds = 1\r\nleftmargin = 0\r\nwhitespace = 1\r\nhlline = 1\r\n"
      "[Font]\r\nSize = 9.75\r\nName = Courier\r\n";
  put(ini, full);
  // A copy that the window does not write to, for comparing the values after both runs.
  const QString original = home + "/original.ini";
  put(original, full);
  auto runOnce = [&] {
    FrmMain w;
    w.setDocumentHost(&docs);
    w.setBuildHost(&build);
    // Set for each run, as the window of the run before no longer exists.
    build.frm = &w;
    w.start();
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_TRUE(w.close());
    QFile f(ini);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
  };
  const QByteArray first = runOnce();
  // The first run may change the layout of the text, so the second is compared with the first and
  // not with the input.
  EXPECT_EQ(runOnce(), first);
  // Every key keeps its value.
  QString section;
  for (const QByteArray& raw : full.split('\n')) {
    const QString line = QString::fromUtf8(raw).trimmed();
    if (line.startsWith('[')) {
      section = line.mid(1, line.size() - 2);
      continue;
    }
    const qsizetype eq = line.indexOf('=');
    // Skips lines without a key, such as the empty piece after the last line break.
    if (eq < 0) continue;
    const std::string key = line.left(eq).trimmed().toStdString();
    // Compares values through the same reader, so spacing around "=" does not count.
    EXPECT_EQ(ReadIni(section.toStdString(), key, "<none>", ini.toStdString()),
              ReadIni(section.toStdString(), key, "<none>", original.toStdString()))
        << section.toStdString() << " " << key;
  }
}

// A place remembered on a 1600x1000 screen, opened on this 1366x768 one: the whole frame is
// on the screen, the status bar with it, and the place it closes at is the one kept.
TEST_F(FrmMainTest, APlaceFromALargerScreenOpensWhollyOnThisOne) {
  // In pixels this is 1400 x 880 at 200, 100, with the right edge at 1600.
  put(ini, "[Window]\r\nwindowstate=0\r\nleft=3000\r\ntop=1500\r\nwidth=21000\r\nheight=13200\r\nstatusbar=1\r\n");
  QRect frame;
  {
    FrmMain w;
    w.setDocumentHost(&docs);
    w.start();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QApplication::processEvents();
    const QRect area = w.screen()->availableGeometry();
    // A precondition of the test: on a screen of 1400 pixels or more the stored width could fit
    // and nothing would have to change.
    ASSERT_LT(area.width(), 1400);
    frame = w.frameGeometry();
    EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    // The bar's position is relative to its window, so it is mapped to screen coordinates before
    // the comparison.
    const QRect status(w.statusBar()->mapToGlobal(QPoint(0, 0)), w.statusBar()->size());
    EXPECT_TRUE(w.statusBar()->isVisible());
    EXPECT_TRUE(area.contains(status)) << status.y() << " + " << status.height();
    EXPECT_TRUE(w.close());
  }
  // The corner of the frame is saved, turned back into fifteenths of a pixel.
  EXPECT_EQ(read("Window", "left"), std::to_string(frame.x() * 15));
  EXPECT_EQ(read("Window", "top"), std::to_string(frame.y() * 15));
}

TEST_F(FrmMainTest, WithoutBuildHostStoredModelStillSetsTheProfile) {
  put(ini, "[Controller]\r\nConType=-1\r\nConID=1\r\nInterface=0\r\n[Port]\r\nCOMMport=4\r\nCOMMtimeout=2000\r\n");
  {
    FrmMain w;
    w.start();
    // -1 is no model, so the QX-B1 serial one is taken, the same as for the 12 in the full
    // settings test.
    EXPECT_TRUE(w.menuItem("mnuQXB1S")->isChecked());
    EXPECT_FALSE(w.menuItem("mnuQXA1P")->isChecked());
    EXPECT_EQ(w.link().Profile.ConType, 3);
    EXPECT_EQ(w.comm().CommPort(), 4);
    EXPECT_EQ(w.comm().TimeOutInterval(), 2000);
    EXPECT_EQ(w.armDeltaStep, 3);
    EXPECT_TRUE(w.close());
  }
  // Closing stores the replacement: ConType -1, ConID 1 and Interface 0 have become 3, 2 and 1.
  EXPECT_EQ(read("Controller", "ConType"), "3");
  EXPECT_EQ(read("Controller", "ConID"), "2");
  EXPECT_EQ(read("Controller", "Interface"), "1");
  EXPECT_EQ(read("Port", "COMMport"), "4");
  EXPECT_EQ(read("Port", "COMMtimeout"), "2000");
}

TEST_F(FrmMainTest, UnloadClosesOwnedWindowsBeforeSavingSettings) {
  put(ini, "");
  FrmMain w;
  w.start();
  auto* servo = new QWidget(&w, Qt::Window);
  // The window deletes itself once closed, so servo must not be used after w.close().
  servo->setAttribute(Qt::WA_DeleteOnClose);
  bool closedFirst = false;
  struct Closing : QObject {
    FrmMain* frm;
    bool* flag;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Close) {
        // Changes a setting at the moment the owned window closes. The value can reach the file
        // only if the settings are saved after that.
        frm->appSettings.MotorWindowLeft = 1234;
        *flag = !frm->appClosing;
      }
      // Lets the close event go on to the window; true would swallow it.
      return false;
    }
  } filter;
  filter.frm = &w;
  filter.flag = &closedFirst;
  servo->installEventFilter(&filter);
  w.show();
  servo->show();
  EXPECT_TRUE(w.close());
  EXPECT_TRUE(closedFirst);
  EXPECT_EQ(read("MotorWindow", "Left"), "1234");
}

TEST_F(FrmMainTest, KoreanTableGivesKoreanCaptionsAndLanguageCode) {
  // Replaces the English set by SetUp() and must come before the window is made, since its
  // captions are loaded then.
  SetUiLanguageOverride(UiLanguage::Korean);
  put(ini, "");
  put(home + "/addon/k.sh", "#!/bin/sh\n");
  QFile(home + "/addon/k.sh").setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  put(home + "/addon/k.add", QString::fromUtf8("[EXECUTION]\nFilename=k.sh\n[MENU]\nENG=Tool\nKOR=도구\n").toUtf8());
  put(home + "/kvx2k.chm", "help");
  FrmMain w;
  w.start();
  EXPECT_EQ(w.cmdLang(), 1);
  // A text missing from the Korean table turns into "?", which the real caption will not match, so
  // the gap shows as a failure.
  EXPECT_EQ(w.menu("file")->title(), FindText(UiLanguage::Korean, 1002).value_or("?"));
  EXPECT_EQ(w.toolButton("tbar2", "tbmark")->toolTip(), FindText(UiLanguage::Korean, 2004).value_or("?"));
  // The interface language also picks the add-on's KOR caption over ENG.
  EXPECT_EQ(w.menuItem("mnuAddOnProgram0")->text(), QString::fromUtf8("도구"));
  EXPECT_TRUE(w.menuItem("genhelp")->isVisible());  // kvx2k.chm
  EXPECT_EQ(w.documentTabs()->font().family(), QString::fromUtf8("굴림"));
}

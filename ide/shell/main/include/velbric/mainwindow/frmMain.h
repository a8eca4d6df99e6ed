#pragma once
// The IDE's main window frmMain: menus, the three toolbars (tBar file, tbar2 edit, tBar3
// controller), the document area (a QMdiArea) with the document tab strip tb below it, the
// assist pane fDock (a QDockWidget holding the navigator) and the status bar stBar with six
// panels. It runs the IDE's start-up (start()) and shutdown (closeEvent), the add-on menu,
// the About box and the update notice.
//
// Subsystems plug in through the hosts of velbric/mainwindow/hosts.h (read its header
// comment). Menu items and toolbar buttons are QActions named as the menus name them
// ("save", "mnuMake", "mnuRec0".."mnuRec5", "mnuAddOnProgram0".., ...); toolbar buttons are
// reached with toolButton("tBar3", "download"). Menu items carry their text id in the
// dynamic property "Tag", toolbar buttons theirs in the tool tip until LocaliseForm runs
// at start-up; the texts come from the active string table.
//
// Document windows: a document host adds its windows to documentArea() and keeps one tab
// per document with addDocumentTab()/setDocumentTabChanged()/removeDocumentTab(); the tab's
// key (its tabData) is "key" followed by the document's slot. It switches the document
// commands with setDocumentCommandsEnabled() and the undo/redo buttons with
// setUndoRedoEnabled(); it reads arrangeMode (2: maximise a document when it is activated)
// and appClosing (a document window that loads after it is set closes at once).
#include <QHash>
#include <QIcon>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>

#include "velbric/closing_window.h"
#include "velbric/mainwindow/command_line.h"
#include "velbric/mainwindow/hosts.h"
#include "velbric/settings.h"
#include "velbric/mainwindow/update_info.h"

class QAction;
class QDockWidget;
class QLabel;
class QMdiArea;
class QMenu;
class QTabBar;
class QToolBar;

namespace velbric::compiler {
class VELBRICv2;
}
namespace velbric::link {
class CommControl;
class QxIO;
}

namespace velbric {

class StatusPanels;

class FrmMain : public QMainWindow {
  Q_OBJECT
 public:
  // `commandLine`: the program's argument text, taken whole as one path.
  explicit FrmMain(QString commandLine = QString(), QWidget* parent = nullptr);
  // The same from the bytes the program was given: a name that is not UTF-8 is named in a
  // message and not opened.
  explicit FrmMain(CommandLine commandLine, QWidget* parent = nullptr);
  ~FrmMain() override;

  // The update fetch; tests replace it. Default: FetchUpdateText.
  std::function<QString(const QString& address)> fetchUpdate;

  void setDocumentHost(DocumentHost* host);
  void setLinkHost(LinkHost* host);
  void setBuildHost(BuildHost* host);
  DocumentHost* documentHost() const { return docs_; }

  // The start-up (the window's Load). Call once, before show(). False when the user closed the
  // first-run wizard: the start-up stopped there, nothing was read or written, and the program
  // ends without showing the window.
  bool start();

  // ---- window parts ----
  QAction* menuItem(const QString& name) const;
  QMenu* menu(const QString& name) const;
  QAction* toolButton(const QString& toolbar, const QString& key) const;
  QToolBar* toolbar(const QString& name) const;  // "tBar", "tbar2", "tBar3"
  QMdiArea* documentArea() const { return mdi_; }
  QTabBar* documentTabs() const { return tb_; }
  QWidget* bottomStrip() const { return picBottom_; }
  QDockWidget* assistPane() const { return fDock_; }
  void setAssistWidget(QWidget* navigator);  // the navigator frmNav
  // The docked assist pane at its stored width, or wider where its content needs more to show
  // whole (the navigator's file columns), but at most half the window.
  void fitAssistPane();
  QLabel* statusPanel(int n) const;           // 1..6
  // The INS panel: lit while the active editor inserts, greyed while it overwrites.
  void setInsertMode(bool inserting);

  // ---- document tab strip ----
  void addDocumentTab(int slot, const QString& caption);
  void setDocumentTabCaption(int slot, const QString& caption);
  void setDocumentTabChanged(int slot, bool changed);
  void removeDocumentTab(int slot);
  void selectDocumentTab(int slot);
  int documentTabSlot(int index) const;

  // ---- enabling, for the document windows ----
  void setDocumentCommandsEnabled(bool enabled);
  void setUndoRedoEnabled(bool canUndo, bool canRedo);

  // ---- public methods ----
  void AddText(const QString& text);
  // Platform message box; `style` uses the buttons (0..5) and icon (16, 32, 48, 64) numbers.
  void MessageBox(const QString& text, int style, const QString& title);
  // Closes every document in slot order; false when the user cancelled one.
  bool CloseAllDocuments();

  // The commands a document window runs for its keys. They run whether or not their menu
  // item is enabled (F2 compiles while the Compile menu is disabled).
  void new_Click();
  void open_Click();
  void save_Click();
  void saveas_Click();
  void Prints_Click();
  void undo_Click();
  void redo_Click();
  void cut_Click();
  void copy_Click();
  void paste_Click();
  void selectall_Click();
  void find_Click();
  void findnext_Click();
  void findprev_Click();
  void mnuReplace_Click();
  void goto_Click();
  void genhelp_Click();
  void mnuMake_Click();
  void mnuCurrentCapture_Click();

  // ---- state shared with other parts ----
  int cmdLang() const;
  // The IDE's one compiler control.
  compiler::VELBRICv2& basic() { return *basic_; }
  // The serial control (port, reply time-out, delays) and the controller link. During the
  // run the link holds the port values (Port, comm().CommPort(), comm().TimeOutInterval())
  // and the ControllerProfile (Profile); they are taken from the settings at start-up and
  // written back at exit.
  link::CommControl& comm() { return *comm_; }
  link::QxIO& link() { return *link_io_; }
  int arrangeMode = 0;     // 2 while documents are shown maximised
  bool navDocked = false;  // the assist pane is docked
  bool closeCancelled = false;
  bool appClosing = false;
  QString openFilter;
  // The file name the main window's file dialogs offer next: the open dialog sets it, and
  // the save dialogs of the documents share it.
  QString dialogFileName;
  QString updateInfoText;
  QString updateInfoPath;
  UpdateSettings updateSettings;
  // Arrange: 0 cascade, 1 tile horizontally, 2 tile vertically.
  void arrange(int mode);
  QString settingsPath() const { return settingsPath_; }
  QString programFolder() const { return programFolder_; }

  // ---- the application settings ----
  // Read once at start-up (after the first-run wizard) and written once at exit. The servo
  // windows read and change AiMotor, DispMode, MotorWindowLeft/Top and Insert_G24 here; the
  // port values and the ControllerProfile live in the link during the run (see link()).
  AppSettings appSettings;
  NavPaneLayout& navPaneLayout = appSettings.Nav;
  bool showWhiteSpace = false;
  bool highlightLine = false;
  // The robot-arm window's delta step, set to 3 at start-up.
  int16_t armDeltaStep = 0;

 signals:
  // Start-up has run; the window is about to be shown.
  void started();
  // The main window has unloaded (settings written, ports closed): the program ends.
  void unloaded();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildMenus();
  void buildToolbars();
  void buildLayout();
  QAction* addItem(QMenu* menu, const QString& name, int textId, const QKeySequence& keys = {});
  QMenu* addMenu(QMenu* parent, const QString& name, int textId);
  QAction* addButton(QToolBar* bar, const QString& key, int tipId);
  void addSeparator(QToolBar* bar);

  void initMainWindow();
  void loadAddOns();
  void initLink();
  void applyControllerModel();
  void showUpdateNoticeIfNew();
  void loadAppSettings();
  void saveAppSettings();
  void loadViewOptions();
  void saveViewOptions();
  void unload();

  void onFileToolbar(const QString& key);
  void onEditToolbar(const QString& key);
  void docCommand(const QString& key);
  void buildCommand(const QString& key);
  void openCommand();
  void helpCommand();
  void showAbout();
  void onTabPressed(bool popup);
  void updateDocCommandStates();
  // The style's icon of a saved or a changed document's tab, looked up once.
  QIcon tabIcon(bool changed) const;

  CommandLine commandLine_;
  QString programFolder_;
  QString settingsPath_;
  DocumentHost* docs_ = nullptr;
  LinkHost* linkHost_ = nullptr;
  BuildHost* build_ = nullptr;
  std::unique_ptr<compiler::VELBRICv2> basic_;
  link::CommControl* comm_ = nullptr;  // children of the window
  link::QxIO* link_io_ = nullptr;
  bool docCommandsEnabled_ = false;
  bool started_ = false;
  bool unloaded_ = false;
  ClosingGuard closing_{this};

  QMdiArea* mdi_ = nullptr;
  QWidget* picBottom_ = nullptr;
  QTabBar* tb_ = nullptr;
  QDockWidget* fDock_ = nullptr;
  StatusPanels* statusPanels_ = nullptr;
  QToolBar* tBar_ = nullptr;
  QToolBar* tbar2_ = nullptr;
  QToolBar* tBar3_ = nullptr;
  QMenu* tabmenu_ = nullptr;
  // Menu items by name, found by searching the window's objects once per name (the edit keys
  // and the document commands ask for them all the time).
  mutable QHash<QString, QPointer<QAction>> menuItems_;
  mutable QHash<QString, QPointer<QAction>> toolButtons_;  // by toolbar and key: "tbar2/undo"
  mutable QIcon tabIcons_[2];
};

}  // namespace velbric

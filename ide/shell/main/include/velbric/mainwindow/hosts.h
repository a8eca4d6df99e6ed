#pragma once
// Plug-in points of the IDE main window (FrmMain).
//
// The main window owns the frame: menus, toolbars, document area, tab strip, assist pane,
// status bar, start-up and shutdown. The subsystems that do the work plug in through the
// three small interfaces below; each is installed once, before FrmMain::start(), by the
// program's main (ide/app/main.cpp):
//
//     velbric::FrmMain w(commandLine);
//     w.setDocumentHost(&documents);   // editor and documents
//     w.setLinkHost(&linkWindows);     // the link's windows: first-run wizard
//     w.setBuildHost(&build);          // controller models, Compile/Controller menus, tBar3
//     w.start();
//     w.show();
//
// While a host is missing, the commands it serves stay disabled and the start-up and
// shutdown steps it would run are skipped. Installing a host enables its commands
// (documents: only New, Open and the recent files; the rest follow the active document
// through FrmMain::setDocumentCommandsEnabled()).
//
// Commands reach a host by the key of their menu item or toolbar button exactly as the main
// window names them ("save", "undo", "cbmark", "mnuMake", "download", ...), so a host needs
// no knowledge of the menus; it reads check marks through FrmMain::menuItem(name). The edit
// toolbar's buttons arrive as "tbar2.<key>" ("tbar2.undo" also updates the undo/redo
// buttons); the file toolbar's print button and the tab menu's print arrive as "print2"
// (the editor's print), File > Print as "prints".
#include <QList>
#include <QString>

class QWidget;

namespace velbric {

// Documents and the editor.
class DocumentHost {
 public:
  virtual ~DocumentHost() = default;

  // Start-up, in this order: register the BASIC language with the editor kit, read the
  // recent-files list into the items mnuRec0..mnuRec5, and free the editor hot keys.
  virtual void registerLanguage() {}
  virtual void loadRecentFiles() {}
  virtual void freeEditorHotKeys() {}

  virtual void newDocument() = 0;
  // Opens `path`; a file a document holds already, under whatever name (a link, a path
  // through "." or ".."), brings that document forward instead.
  virtual void openDocument(const QString& path) = 0;
  virtual void addRecentFile(const QString& path) { (void)path; }

  // The slots of the open documents, ascending.
  virtual QList<int> openSlots() const = 0;
  // Makes `slot` the active document (ActiveDoc) and gives its window the focus.
  virtual void activateDocument(int slot) = 0;
  // Closes the document in `slot`, asking first when it has unsaved changes (Yes saves,
  // No discards, Cancel keeps it). Returns false when the user cancelled or the save failed.
  virtual bool closeDocument(int slot) = 0;
  virtual bool hasActiveDocument() const = 0;

  // A document or editor command of the menus and toolbars, by item or button key.
  virtual void runCommand(const QString& key) = 0;

  // AddText: inserts `text` at the active editor's selection.
  virtual void addText(const QString& text) { (void)text; }
  // Shutdown, first step: the active editor's appearance settings.
  virtual void saveEditorSettings() {}
  // The navigator's folder (the open dialog's start folder and [Path] JobDIR at exit);
  // empty when there is no navigator.
  virtual QString navigatorFolder() const { return {}; }
  // The navigator's layout at exit: splitter top and column widths (twips).
  struct NavigatorLayout {
    int vert = -1, fileWidth = -1, sizeWidth = -1, dateWidth = -1, labelWidth = -1, lineWidth = -1;
  };
  virtual NavigatorLayout navigatorLayout() const { return {}; }
  // The tab strip was clicked: empty the navigator's label list, bring its file tab forward.
  virtual void resetNavigator() {}
  // The assist pane was docked (the navigator puts its splitter back at the stored top) or
  // started floating (the navigator lays itself out again).
  virtual void navigatorDockChanged(bool docked) { (void)docked; }
};

// The controller link's windows. The link itself (FrmMain::link(), with the serial control
// FrmMain::comm()) belongs to the main window, which initialises it at start-up and closes
// its ports at exit; the link's windows work on that instance.
class LinkHost {
 public:
  virtual ~LinkHost() = default;
  // First start: the first-run wizard frmFirst, modal over `owner`; it writes the complete
  // default settings file at `settingsPath`. False when the user closed the wizard instead:
  // nothing was written, and the program ends without starting.
  virtual bool runFirstRunWizard(QWidget* owner, const QString& settingsPath) = 0;
};

// Controller models and the Compile/Controller commands.
class BuildHost {
 public:
  virtual ~BuildHost() = default;
  // Applies controller model 0..9, as its item under Set > Contoller Type does; it sets the
  // ControllerProfile in FrmMain::link().Profile.
  virtual void applyControllerModel(int conType) = 0;
  // A command of the Compile, Controller and Special Function menus, Set > Set Port,
  // Help > firmware update, or a controller toolbar button, by item or button key.
  virtual void runCommand(const QString& key) = 0;
};

}  // namespace velbric

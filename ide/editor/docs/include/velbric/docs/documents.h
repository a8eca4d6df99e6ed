#pragma once
// The IDE's documents: the table of document windows by slot, the file commands (new, open,
// save, save as, the first save of an untitled document, save all), the editor commands of
// the menus and toolbars, the recent-files list and the navigator pane. Plugs into the main
// window as its DocumentHost:
//
//     velbric::FrmMain frmMain(commandLine);
//     velbric::Documents documents(frmMain);   // creates the navigator in the assist pane
//     frmMain.setDocumentHost(&documents);
//     frmMain.start();
//
// Slots count from 1. A slot is in use from the moment a document is created in it until its
// window closes; the lowest free slot is reused first, so the tab of a document stands at
// the position of its slot. ActiveDoc is the slot of the active document window, 0 when none.
//
// Saving never loses text: a save that fails (or a first save whose dialog is cancelled)
// leaves the document marked changed, says why, and keeps its window open when it was
// being closed. Every file is written whole to a temporary file and renamed over the old one.
// One file is held by one tab: opening it again brings that tab forward, and Save As (or a
// first save) onto it from another tab writes nothing, says so and shows the dialog again.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <vector>

#include "velbric/formats.h"
#include "velbric/mainwindow/frmMain.h"
#include "velbric/mainwindow/hosts.h"

namespace velbric {

// The message after a Save As or first save onto a file another tab holds, after its path.
inline constexpr int kTextOpenInAnotherTab = 3023;

class EditorControl;
class FrmDoc;
class FrmNav;

class Documents : public QObject, public DocumentHost {
  Q_OBJECT
 public:
  explicit Documents(FrmMain& main);
  ~Documents() override;

  FrmMain& main() const { return main_; }
  FrmNav* navigator() const;

  // ---- DocumentHost ----
  void registerLanguage() override;
  void loadRecentFiles() override;
  void freeEditorHotKeys() override;
  void newDocument() override;
  void openDocument(const QString& path) override;
  void addRecentFile(const QString& path) override;
  QList<int> openSlots() const override;
  void activateDocument(int slot) override;
  bool closeDocument(int slot) override;
  bool hasActiveDocument() const override;
  void runCommand(const QString& key) override;
  void addText(const QString& text) override;
  void saveEditorSettings() override;
  QString navigatorFolder() const override;
  NavigatorLayout navigatorLayout() const override;
  void resetNavigator() override;
  void navigatorDockChanged(bool docked) override;

  // ---- the table ----
  int ActiveDoc = 0;   // slot of the active document, 0 when none
  int NewDocSlot = 0;  // slot of the window being created; 0 until the first document
  // Docs(slot): the open window of `slot`, nullptr when the slot is free or out of range.
  FrmDoc* doc(int slot) const;
  FrmDoc* activeDoc() const { return doc(ActiveDoc); }
  int slotCount() const { return int(docs_.size()) - 1; }
  bool slotFree(int slot) const;

  // ---- file commands on the active document; true when the text was written ----
  bool SaveDocument();
  bool SaveDocumentAs();
  bool SaveNewDocument();
  void SaveAll();

  // Replaces the editor's selection by `text`, puts the caret after it and focuses the editor.
  static void InsertText(EditorControl& editor, const QString& text);

  // The caption of a file's window: the path when at most 30 characters, else its first
  // three characters, "..\" (or "../" for a path with forward slashes) and the file name.
  static QString FileCaption(const QString& path);
  static bool IsScriptFile(const QString& path);
  QString untitledName(int slot) const;

  // The recent-files list (recent.rct in the program folder), newest first.
  formats::RecentList RecentFiles{};
  QString recentFilePath() const;

  // Called by the document windows.
  void documentActivated(FrmDoc* doc);
  void documentUnloaded(FrmDoc* doc);
  // The document the document area holds as its current one takes ActiveDoc, its tab and the
  // document commands again: after another document closed, or a close was cancelled.
  void reactivateCurrentDocument();
  // The error box of the save commands: "Error : <number>" and the reason.
  void showFileError(int number, const QString& description) const;

 signals:
  // A key other than F4 without Shift was released in an editor: Capture Line disarms.
  void captureDisarmed();

 private:
  // The slot of a document bound to the file `path` names (the same file by device and
  // inode, or the same path where there is no file yet), other than `except`; 0 when none.
  int slotHolding(const QString& path, const FrmDoc* except = nullptr) const;
  int allocDocSlot();
  int getSlot();
  FrmDoc* createWindow(int slot);
  void showWindow(FrmDoc* d);
  bool saveAs(int titleId);
  bool writeDocument(FrmDoc* d, const QString& path);
  void refreshRecentMenu();
  void toggleBookmark();
  void alignProgram();
  void printPlain();
  void applyToAll(const QString& key);

  FrmMain& main_;
  QPointer<FrmNav> nav_;
  std::vector<QPointer<FrmDoc>> docs_;  // index 0 unused
  std::vector<bool> free_;
};

}  // namespace velbric

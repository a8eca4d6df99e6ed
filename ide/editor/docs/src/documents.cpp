/*
 * Keeps the table of document windows and carries out the file and editor commands on them. Two
 * parallel vectors, indexed by slot, hold the window pointers and the free flags, and doc() turns
 * them into a usable window or nullptr. Menu and toolbar keys enter through runCommand, which acts
 * on the window ActiveDoc names, so code that wants another document saved must set ActiveDoc
 * first. Opening and Save As both ask slotHolding whether another tab has the file, and each save
 * ends in writeDocument.
 */
#include "velbric/docs/documents.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPrinter>

#include "velbric/as_given.h"
#include "velbric/codepage.h"
#include "velbric/docs/editor_setup.h"
#include "velbric/docs/frmAlignWait.h"
#include "velbric/docs/frmDoc.h"
#include "velbric/docs/frmNav.h"
#include "velbric/docs/plain_print.h"
#include "velbric/editor_control.h"
#include "velbric/editor_globals.h"
#include "velbric/icons.h"
#include "velbric/messages.h"
#include "velbric/paths.h"
#include "velbric/savefile.h"
#include "velbric/text.h"

namespace velbric {
namespace {

// The error number shown for a file that could not be read or written.
constexpr int kFileAccessError = 75;

// The result is UTF-8, whatever the system's own encoding of file names is.
std::string Std(const QString& s) { return s.toStdString(); }

// Whether two names lead to one file: the same file after following links (its device and
// inode), so a symbolic link, another hard link or a path through "." and ".." all find it.
// A name that leads to no file yet is compared as a path, made absolute and clean.
bool SameFile(const QString& a, const QString& b) {
  // The identity test needs both files on disk. encodeName gives the names in the encoding the
  // file system calls use.
  if (QFileInfo::exists(a) && QFileInfo::exists(b))
    return IsSameExistingFile(QFile::encodeName(a).toStdString(), QFile::encodeName(b).toStdString());
  // Relative names are resolved against the current folder, so "sub/../a.bas" and "a.bas" compare
  // equal. Links are not followed here, and letter case counts.
  return a == b || QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

}  // namespace

Documents::Documents(FrmMain& main) : main_(main) {
  // Element 0 is a placeholder in both vectors, so a slot number is its own index and slotCount()
  // is the size less one.
  docs_.resize(1);
  free_.resize(1, false);
  nav_ = new FrmNav(*this);
  // Asked at each call, so the navigator sees the present state of the check mark; a missing menu
  // item counts as unchecked.
  nav_->allFiles = [this] {
    QAction* a = main_.menuItem(QStringLiteral("mnuAllFileList"));
    return a && a->isChecked();
  };
  main_.setAssistWidget(nav_);
  // Qt sends a null window when the area loses its active window. ActiveDoc is left alone then, so
  // a command still finds its document while the focus is elsewhere.
  connect(main_.documentArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
    if (!w) return;
    if (auto* d = qobject_cast<FrmDoc*>(w->widget())) documentActivated(d);
  });
  // The pane is fitted last because setDirPath is what fills the file list.
  connect(&main_, &FrmMain::started, this, [this] {
    // The navigator starts in the working folder the settings chose, with its stored layout.
    if (nav_) {
      nav_->applyLayout(main_.navPaneLayout);
      nav_->setDirPath(QDir::currentPath());
      main_.fitAssistPane();  // its files shown whole
    }
  });
}

// The windows go first, while the table and main_ still exist, since each FrmDoc holds a reference
// to this object. Deleting a subwindow deletes the document inside it; a document without one is
// deleted directly. The QPointers make windows that are already gone read as null.
Documents::~Documents() {
  for (QPointer<FrmDoc>& d : docs_) {
    if (!d) continue;
    if (QMdiSubWindow* s = d->subWindow()) delete s;
    else delete d.data();
  }
  delete nav_.data();
}

FrmNav* Documents::navigator() const { return nav_.data(); }

// ---------------------------------------------------------------- start-up

void Documents::registerLanguage() { RegisterBasicLanguage(main_.basic()); }

void Documents::freeEditorHotKeys() { FreeEditorHotKeys(); }

QString Documents::recentFilePath() const {
  return QString::fromStdString(AddBackslash(ProgramFolder()) + "recent.rct");
}

void Documents::loadRecentFiles() {
  const std::optional<formats::RecentList> list = formats::ReadRecentFiles(Std(recentFilePath()));
  // A list that cannot be read leaves RecentFiles and the menu as they were.
  if (!list) return;
  RecentFiles = *list;
  refreshRecentMenu();
}

void Documents::addRecentFile(const QString& path) {
  formats::AddRecentEntry(RecentFiles, Std(path));
  std::string error;
  // The menu is rebuilt only after the list has reached the disk.
  if (!formats::WriteRecentFiles(Std(recentFilePath()), RecentFiles, &error)) return;
  refreshRecentMenu();
}

void Documents::refreshRecentMenu() {
  for (std::size_t k = 0; k < formats::kRecentCount; ++k) {
    // Empty entries are passed over and their menu items are not touched. Entry 0, the newest,
    // belongs to mnuRec0.
    if (RecentFiles[k].empty()) continue;
    if (QAction* a = main_.menuItem(QStringLiteral("mnuRec%1").arg(k))) {
      const QString path = QString::fromStdString(RecentFiles[k]);
      // Only the visible text goes through AsCaption; the item's data keeps the path unaltered.
      a->setText(AsCaption(path));
      a->setData(path);
      a->setVisible(true);
    }
  }
}

// ---------------------------------------------------------------- the table

FrmDoc* Documents::doc(int slot) const {
  // The free flag is tested before the pointer, because a closed window's pointer can stay in the
  // table until the window is really deleted.
  if (slot < 1 || slot >= int(docs_.size()) || free_[std::size_t(slot)]) return nullptr;
  FrmDoc* d = docs_[std::size_t(slot)].data();
  // A window that has unloaded but not yet been destroyed is treated as gone.
  return d && !d->unloaded() ? d : nullptr;
}

// Slots outside the table count as free.
bool Documents::slotFree(int slot) const {
  return slot >= 1 && slot < int(docs_.size()) ? bool(free_[std::size_t(slot)]) : true;
}

// Takes the lowest free slot, else appends one to both vectors, which must stay the same length.
// With slots 1 to 3 made and 2 free, the next calls return 2 and then 4. The slot is taken at
// once, but doc() gives nullptr for it until createWindow enters the window.
int Documents::allocDocSlot() {
  for (std::size_t i = 1; i < free_.size(); ++i) {
    if (free_[i]) {
      free_[i] = false;
      return int(i);
    }
  }
  docs_.emplace_back();
  free_.push_back(false);
  return int(docs_.size()) - 1;
}

int Documents::getSlot() {
  NewDocSlot = allocDocSlot();
  return NewDocSlot;
}

// Returns a snapshot in ascending order. Callers that show dialogs while walking it must look each
// slot up again with doc().
QList<int> Documents::openSlots() const {
  QList<int> open;
  for (int i = 1; i < int(docs_.size()); ++i)
    if (doc(i)) open << i;
  return open;
}

bool Documents::hasActiveDocument() const { return activeDoc() != nullptr; }

QString Documents::untitledName(int slot) const { return LoadText(21) + QString::number(slot) + QStringLiteral(".bas"); }

QString Documents::FileCaption(const QString& path) {
  if (path.size() <= 30) return path;
  // One backslash is enough to choose "..\", and so is a path with no separator at all.
  // "C:\Projects\Robots\Arm\program1.bas" has 35 characters and becomes "C:\..\program1.bas";
  // "/home/user/projects/robots/walk.bas" becomes "/ho../walk.bas".
  const bool backslash = path.contains(QLatin1Char('\\')) || !path.contains(QLatin1Char('/'));
  const QString name = QString::fromStdString(GetFileName(Std(path)));
  return path.left(3) + (backslash ? QStringLiteral("..\\") : QStringLiteral("../")) + name;
}

// Decides by the last four characters in any letter case, never by content. Both openDocument and
// writeDocument choose the file format by it.
bool Documents::IsScriptFile(const QString& path) {
  return path.size() >= 4 && path.right(4).toUpper() == QLatin1String(".DVF");
}

// Expects a slot from getSlot. The FrmDoc constructor runs before the table entry is made, so
// doc(slot) does not return the new window during it. The entry is in place before the window
// joins the document area, so handlers called from there can find it.
FrmDoc* Documents::createWindow(int slot) {
  auto* d = new FrmDoc(*this, slot);
  docs_[std::size_t(slot)] = d;
  auto* sub = new QMdiSubWindow;
  sub->setWidget(d);
  sub->setWindowIcon(ProjectIcon(QStringLiteral("document")));
  // The subwindow owns the document, so closing destroys both and the QPointer in docs_ turns null
  // by itself.
  sub->setAttribute(Qt::WA_DeleteOnClose);
  main_.documentArea()->addSubWindow(sub);
  // A document shown maximised keeps the next activated one maximised too.
  connect(sub, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates, Qt::WindowStates now) {
    if (now & Qt::WindowMaximized) main_.arrangeMode = 2;
  });
  return d;
}

void Documents::showWindow(FrmDoc* d) {
  QMdiSubWindow* sub = d->subWindow();
  sub->showMaximized();
  main_.documentArea()->setActiveSubWindow(sub);
  // Called directly because subWindowActivated is not emitted for a window that is already the
  // active one. Form_Activate may therefore run twice and has to bear that.
  d->Form_Activate();
  d->rt->setFocus();
}

void Documents::documentActivated(FrmDoc* d) {
  if (d && !d->unloaded()) d->Form_Activate();
}

void Documents::reactivateCurrentDocument() {
  // currentSubWindow is used rather than activeSubWindow, which gives null while a window outside
  // the area, such as a dialog, is active.
  QMdiSubWindow* s = main_.documentArea()->currentSubWindow();
  if (FrmDoc* d = s ? qobject_cast<FrmDoc*>(s->widget()) : nullptr; d && !d->unloaded()) d->Form_Activate();
}

// Only the flag changes here. From this moment doc() returns nullptr for the slot and allocDocSlot
// may hand it out again, even though the old window object may still exist.
void Documents::documentUnloaded(FrmDoc* d) {
  const int slot = d->slot();
  if (slot >= 1 && slot < int(free_.size())) free_[std::size_t(slot)] = true;
}

void Documents::resetNavigator() {
  if (!nav_) return;
  nav_->clearLabels();
  nav_->selectTab(0);
}

// ---------------------------------------------------------------- new and open

void Documents::newDocument() {
  if (main_.appClosing) return;
  const int slot = getSlot();
  FrmDoc* d = createWindow(slot);
  // With IsFile false the name is only a proposal: SaveDocument asks for a file name, and
  // slotHolding ignores the document even if a file of that name exists.
  d->IsFile = false;
  d->fileName = untitledName(slot);
  d->setCaption(d->fileName);
  showWindow(d);
  d->setChanged(false);
  resetNavigator();
}

void Documents::openDocument(const QString& path) {
  if (main_.appClosing) return;
  const QFileInfo info(path);
  const bool exists = !path.isEmpty() && info.exists();
  // After Yes the window is bound to the missing path with IsFile set, so the first Save writes
  // there without showing a dialog.
  if (!exists) {
    const MessageService::Answer a =
        Messages().message(&main_, LoadText(4012) + path + QLatin1Char('\n') + LoadText(4013),
                           MessageService::Buttons::YesNo, MessageService::Icon::Question, LoadText(4014));
    if (a != MessageService::Answer::Yes) return;
  }
  // One file, one tab: whatever name it comes by, a file a tab holds brings that tab forward.
  if (const int holder = slotHolding(path)) {
    activateDocument(holder);
    return;
  }
  // Read the file before a window is made: a file that cannot be read is reported and not
  // opened, so an empty window can never be saved over it.
  QString text;
  QString error;
  // A missing file has nothing to read and counts as loaded; an existing one must pass the checks
  // below.
  bool loaded = !exists;
  const bool script = IsScriptFile(path);
  if (exists) {
    // Only a regular file is opened: a FIFO would wait for a writer for ever and a device
    // such as /dev/zero would never end.
    QFile probe(path);
    // The order matters: opening is tried only after the file is known to be regular, since the
    // open itself could block on a FIFO. The probe reads nothing and is closed when this block
    // ends.
    if (info.isDir()) {
      error = LoadText(kTextIsFolder).arg(path);
    } else if (!IsRegularFile(Std(path))) {
      error = LoadText(kTextNotRegularFile).arg(path);
    } else if (!probe.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
      error = QStringLiteral("%1: %2").arg(path, probe.errorString());
    } else if (script) {
      // A file with more steps than a script holds is refused; its reading stops there.
      bool tooManySteps = false;
      // A script is read completely here, before a slot is taken, so a refused script leaves the
      // table unchanged.
      if (std::optional<std::string> t = formats::ReadScriptFile(Std(path), &tooManySteps)) {
        text = QString::fromStdString(*t);
        loaded = true;
      } else if (tooManySteps) {
        error = TooManyScriptStepsText(path, formats::kMaxScriptSteps);
      } else {
        error = LoadText(kTextCannotBeRead).arg(path);
      }
    } else {
      // For a program file only the opening was tried; the editor reads the text itself once its
      // window exists.
      loaded = true;
    }
  }
  // Nothing has been created up to this point, so returning needs no clean-up.
  if (!loaded) {
    showFileError(kFileAccessError, error);
    return;
  }
  const int slot = getSlot();
  FrmDoc* d = createWindow(slot);
  d->IsFile = true;
  d->fileName = path;
  d->setCaption(FileCaption(path));
  // Program files are read by the editor's own LoadFile, while a script's text is already in
  // `text`. A missing file or an empty script leaves the editor as the constructor made it.
  if (exists && !script) {
    QString loadError;
    if (!d->rt->LoadFile(path, &loadError)) {
      // Vanished or became unreadable since the check: say so and open nothing.
      d->IsFile = false;
      d->subWindow()->close();
      showFileError(kFileAccessError, QStringLiteral("%1: %2").arg(path, loadError));
      return;
    }
  } else if (!text.isEmpty()) {
    d->rt->setText(text);
  }
  // Every way of filling the editor meets here, so a document always starts unmodified, with
  // setChanged below clearing the window's own mark as well.
  d->rt->setModified(false);
  // The window's load has already given the editor the language "Velbric".
  showWindow(d);
  d->setChanged(false);
  resetNavigator();
}

// Only documents with IsFile set can hold a file, since an untitled document's name is not on
// disk. Save As passes its own document as `except`, so that saving onto its own file is allowed.
int Documents::slotHolding(const QString& path, const FrmDoc* except) const {
  for (int i = 1; i < int(docs_.size()); ++i) {
    FrmDoc* d = doc(i);
    if (d && d != except && d->IsFile && SameFile(d->fileName, path)) return i;
  }
  return 0;
}

void Documents::activateDocument(int slot) {
  FrmDoc* d = doc(slot);
  if (!d) return;
  main_.documentArea()->setActiveSubWindow(d->subWindow());
  d->Form_Activate();
  d->rt->setFocus();
}

// Returns true when the slot is empty afterwards, including when no window was there to begin
// with.
bool Documents::closeDocument(int slot) {
  FrmDoc* d = doc(slot);
  if (!d) return true;
  // The save commands work on ActiveDoc, so it must name this document before the close can ask
  // about saving it.
  ActiveDoc = slot;
  if (QMdiSubWindow* s = d->subWindow()) s->close();
  else d->close();
  // The answer comes from the table, not from close(): the slot is free only if documentUnloaded
  // ran, so a cancelled close gives false. The document pointer must not be used any more here.
  return slotFree(slot);
}

// ---------------------------------------------------------------- saving

void Documents::showFileError(int number, const QString& description) const {
  Messages().message(&main_, LoadText(4011) + QString::number(number) + QLatin1Char('\n') + description,
                     MessageService::Buttons::Ok, MessageService::Icon::Critical,
                     LoadText(4011) + QString::number(number));
}

// Writes the text and nothing else: the name, IsFile and the changed marks are left to the caller,
// which updates them only on true. On false the user has already been told why or has declined the
// write, so callers show no message of their own.
bool Documents::writeDocument(FrmDoc* d, const QString& path) {
  if (IsScriptFile(path)) {
    // A script file holds CP949 text: a character CP949 cannot hold is written as "?", and only
    // once the user has agreed to it. No writes nothing and keeps the document changed.
    const std::string text = Std(d->rt->Text());
    if (Cp949HeldText(text) && !AskSaveScriptAnyway(&main_, path)) return false;
    std::string error;
    switch (formats::WriteScriptFile(Std(path), text, &error)) {
      case formats::ScriptWriteResult::Written:
        d->rt->HoldAsCp949();  // its text is CP949: the editor shows the "?" written
        return true;
      case formats::ScriptWriteResult::BlankText:
        showFileError(kFileAccessError,
                      LoadText(kTextScriptNeedsAStep).arg(path));
        return false;
      case formats::ScriptWriteResult::Failed:
        showFileError(kFileAccessError, QString::fromStdString(error));
        return false;
    }
    // Each of the three results returns above; this line only covers a value outside them.
    return false;
  }
  QString error;
  if (!d->rt->StoreFile(path, &error)) {
    if (d->rt->storeDeclined()) return false;  // the user chose to keep the file as it is
    // When the editor gives no reason, a general text with the path stands in for it.
    showFileError(kFileAccessError, error.isEmpty() ? LoadText(kTextCannotBeWritten).arg(path)
                                                    : QStringLiteral("%1: %2").arg(path, error));
    return false;
  }
  return true;
}

bool Documents::SaveDocument() {
  FrmDoc* d = activeDoc();
  if (!d) return false;
  // An untitled document goes through the dialog, and saveAs then sets its name and marks.
  if (!d->IsFile) {
    const bool saved = SaveNewDocument();
    if (FrmDoc* still = doc(d->slot()); still == d) d->DoAct();
    return saved;
  }
  // Leaving here keeps both the editor's modified flag and the Changed mark, so a later close
  // still asks.
  if (!writeDocument(d, d->fileName)) return false;
  d->rt->setModified(false);
  d->setChanged(false);
  d->DoAct();
  return true;
}

// The two commands differ only in the text used as the dialog's title; the checks and the binding
// are the same.
bool Documents::SaveDocumentAs() { return saveAs(1015); }
bool Documents::SaveNewDocument() { return saveAs(1014); }

bool Documents::saveAs(int titleId) {
  FrmDoc* d = activeDoc();
  if (!d) return false;
  // Each `continue` shows the dialog again. The loop ends on a cancelled dialog or empty name, on
  // a failed write, or on success.
  for (;;) {
    const QString title = LoadText(titleId) + QLatin1Char('[') + d->caption() + QLatin1Char(']');
    // The shared dialog starts with an empty name and keeps the one chosen.
    main_.dialogFileName.clear();
    const std::optional<QString> chosen =
        Messages().saveFile(&main_, title, main_.openFilter, navigatorFolder(), main_.dialogFileName);
    if (!chosen || chosen->isEmpty()) return false;
    const QString path = *chosen;
    main_.dialogFileName = path;
    // One file, one tab: a file another tab holds is not written from this one (the two
    // would then write their own texts over each other). The dialog comes back for another name.
    if (slotHolding(path, d)) {
      Messages().message(&main_, path + LoadText(kTextOpenInAnotherTab), MessageService::Buttons::Ok,
                         MessageService::Icon::Warning, LoadText(titleId));
      continue;
    }
    // The question also comes for the document's own present file, because the check above leaves
    // that document out. No returns to the dialog, not to the editor.
    if (QFileInfo(path).isFile()) {
      const MessageService::Answer a =
          Messages().message(&main_, path + LoadText(4008) + QLatin1Char('\n') + LoadText(4009),
                             MessageService::Buttons::YesNo, MessageService::Icon::Question, LoadText(4010));
      if (a != MessageService::Answer::Yes) continue;
    }
    // The document is bound to the new name only once its text is there.
    if (!writeDocument(d, path)) return false;
    d->IsFile = true;
    d->setCaption(FileCaption(path));
    d->fileName = path;
    d->rt->setModified(false);
    d->setChanged(false);
    // Only a completed save enters the recent list. The navigator is listed again because the new
    // file may be in the folder it shows.
    addRecentFile(path);
    if (nav_) nav_->refreshFiles();
    main_.documentArea()->setActiveSubWindow(d->subWindow());
    d->rt->setFocus();
    d->Form_Activate();
    return true;
  }
}

// SaveDocument knows only the active document, so ActiveDoc is pointed at each changed one in turn
// and put back at the end. With slots 1, 2 and 4 open, 2 active and 1 and 4 changed, it goes 1, 4,
// then 2. A failed or cancelled save does not stop the rest.
void Documents::SaveAll() {
  const int remembered = ActiveDoc;
  for (int slot : openSlots()) {
    FrmDoc* d = doc(slot);
    // Looked up afresh because the dialogs of an earlier save may have let a window close.
    if (!d || !d->Changed) continue;
    ActiveDoc = slot;
    SaveDocument();
  }
  ActiveDoc = remembered;
  if (FrmDoc* d = doc(remembered)) {
    main_.documentArea()->setActiveSubWindow(d->subWindow());
    d->rt->setFocus();
    // Set once more because activating the window and moving the focus run handlers that can
    // change ActiveDoc.
    ActiveDoc = remembered;
    d->DoAct();
  }
}

void Documents::InsertText(EditorControl& editor, const QString& text) {
  editor.setSelectionText(text);
  editor.setFocus();
}

void Documents::addText(const QString& text) {
  if (FrmDoc* d = activeDoc()) InsertText(*d->rt, text);
}

// ---------------------------------------------------------------- settings and navigator

void Documents::saveEditorSettings() {
  FrmDoc* d = activeDoc();
  if (!d || main_.settingsPath().isEmpty()) return;
  SaveEditorSettings(*d->rt, main_.settingsPath());
}

// Empty once the navigator has been destroyed; saveAs passes this on as the dialog's folder.
QString Documents::navigatorFolder() const { return nav_ ? nav_->dirPath() : QString(); }

DocumentHost::NavigatorLayout Documents::navigatorLayout() const {
  return nav_ ? nav_->layout() : NavigatorLayout{};
}

void Documents::navigatorDockChanged(bool docked) {
  // Docked again: the splitter goes back where it was left.
  if (docked && nav_) {
    // Every field but Vert keeps its default, so only the splitter position is handed to
    // applyLayout.
    NavPaneLayout splitterOnly;
    splitterOnly.Vert = main_.navPaneLayout.Vert;
    nav_->applyLayout(splitterOnly);
  }
}

// ---------------------------------------------------------------- commands

void Documents::applyToAll(const QString& key) {
  // runCommand sends only "hlline" and "whitespace" here, and anything but "hlline" is handled as
  // the latter. The new state is read from main_, which must be updated before the command is run.
  for (int slot : openSlots()) {
    FrmDoc* d = doc(slot);
    if (key == QLatin1String("hlline")) {
      // The selection is read anew so that the highlight falls on the present caret line; -1 takes
      // the highlight away.
      d->r = d->rt->GetSelectionRange(true);
      d->rt->setLineHighlight(main_.highlightLine ? d->r.EndLineNo : -1);
    } else {
      d->rt->setWhitespaceVisible(main_.showWhiteSpace);
    }
  }
}

void Documents::toggleBookmark() {
  QPointer<FrmDoc> d = activeDoc();
  if (!d) return;
  d->rt->RunEditorCommand(EditorCommand::ToggleBookmark);
  bool marked = false;
  const int total = d->rt->LineTotal();
  // The toggle may have removed the last bookmark, so the lines are searched, from 0, until one is
  // marked. The margin is then shown only while some bookmark exists, and the search must follow
  // the toggle.
  for (int line = 0; line < total; ++line) {
    if (d->rt->LineMarked(line)) {
      marked = true;
      break;
    }
  }
  d->rt->setMarginVisible(marked);
}

void Documents::alignProgram() {
  // Checked first so that no wait window appears when there is nothing to align.
  if (!activeDoc()) return;
  FrmAlignWait wait(&main_, *this);
  wait.exec();
}

void Documents::printPlain() {
  FrmDoc* d = activeDoc();
  if (!d) return;
  QPrinter printer;
  // Holds the text number of the message to show, 0 meaning success. Printing is tried only when a
  // default printer was selected, so at most one message appears.
  int failure = 0;
  if (!DefaultPrinterLookup().select(printer)) failure = kTextNoDefaultPrinter;
  else if (!PrintPlainText(printer, d->rt->Text(), d->font())) failure = kTextPrintNotStarted;
  if (failure)
    Messages().message(&main_, LoadText(failure), MessageService::Buttons::Ok, MessageService::Icon::Warning,
                       LoadText(4551));
}

// The view and navigator keys come before the active-document test because they must work with no
// document open. Every later branch may rely on `d` and `rt`, and an unknown key does nothing.
void Documents::runCommand(const QString& key) {
  // Commands that do not need an active document.
  if (key == QLatin1String("hlline") || key == QLatin1String("whitespace")) {
    applyToAll(key);
    return;
  }
  if (key == QLatin1String("mnuAllFileList")) {
    if (nav_) nav_->refreshFiles();
    return;
  }
  FrmDoc* d = activeDoc();
  if (!d) return;
  EditorControl* rt = d->rt;
  // Built once, on the first call. It holds the keys that need just one editor command; keys with
  // further steps have their own branch below, and a "tbar2." key must be entered separately from
  // its menu twin.
  static const QHash<QString, int> editorCommands = {
      {QStringLiteral("delete"), EditorCommand::Delete},       {QStringLiteral("tbar2.delete"), EditorCommand::Delete},
      {QStringLiteral("selectall"), EditorCommand::SelectAll}, {QStringLiteral("selectline"), EditorCommand::SelectLine},
      {QStringLiteral("find"), EditorCommand::Find},           {QStringLiteral("tbar2.find"), EditorCommand::Find},
      {QStringLiteral("findnext"), EditorCommand::FindNext},   {QStringLiteral("tbar2.findnext"), EditorCommand::FindNext},
      {QStringLiteral("findprev"), EditorCommand::FindPrevious},
      {QStringLiteral("tbar2.findprev"), EditorCommand::FindPrevious},
      {QStringLiteral("mnuReplace"), EditorCommand::Replace},  {QStringLiteral("tbar2.tabl"), EditorCommand::Indent},
      {QStringLiteral("tbar2.tabr"), EditorCommand::Unindent}, {QStringLiteral("tbar2.nbmark"), EditorCommand::NextBookmark},
      {QStringLiteral("tbar2.pbmark"), EditorCommand::PreviousBookmark}};
  if (auto it = editorCommands.find(key); it != editorCommands.end()) {
    rt->RunEditorCommand(it.value());
  } else if (key == QLatin1String("goto")) {
    rt->RunEditorCommand(EditorCommand::GoToLine, -1);
  } else if (key == QLatin1String("close")) {
    // The document may be gone after this call, so nothing behind the chain may use `d` or `rt`.
    closeDocument(d->slot());
  } else if (key == QLatin1String("save")) {
    SaveDocument();
  } else if (key == QLatin1String("saveas")) {
    SaveDocumentAs();
  } else if (key == QLatin1String("saveall")) {
    SaveAll();
  } else if (key == QLatin1String("prints")) {
    printPlain();
  } else if (key == QLatin1String("printsetup")) {
    rt->PrintOut(0, 12);
  } else if (key == QLatin1String("print2")) {
    rt->PrintOut(0, 13);
  } else if (key == QLatin1String("undo") || key == QLatin1String("tbar2.undo")) {
    rt->Undo();
    // Only the toolbar's key refreshes the undo and redo buttons here; the plain key leaves them
    // to others.
    if (key.startsWith(QLatin1String("tbar2."))) main_.setUndoRedoEnabled(rt->CanUndo(), rt->CanRedo());
  } else if (key == QLatin1String("redo") || key == QLatin1String("tbar2.redo")) {
    rt->Redo();
    if (key.startsWith(QLatin1String("tbar2."))) main_.setUndoRedoEnabled(rt->CanUndo(), rt->CanRedo());
  } else if (key == QLatin1String("cut") || key == QLatin1String("tbar2.cut")) {
    rt->Cut();
  } else if (key == QLatin1String("copy") || key == QLatin1String("tbar2.copy")) {
    rt->Copy();
  } else if (key == QLatin1String("paste") || key == QLatin1String("tbar2.paste")) {
    rt->Paste();
  } else if (key == QLatin1String("mnuComment") || key == QLatin1String("tbar2.cblock")) {
    d->CommentBlock();
  } else if (key == QLatin1String("mnuUncomment") || key == QLatin1String("tbar2.ublock")) {
    d->UncommentBlock();
  } else if (key == QLatin1String("mnuEdit_Align")) {
    alignProgram();
  } else if (key == QLatin1String("tbar2.tbmark")) {
    toggleBookmark();
  } else if (key == QLatin1String("tbar2.cbmark")) {
    rt->RunEditorCommand(EditorCommand::ClearBookmarks);
    // No bookmark can be left, so the margin is hidden without the search toggleBookmark makes.
    rt->setMarginVisible(false);
  } else if (key == QLatin1String("editor")) {
    rt->RunEditorCommand(EditorCommand::Properties);
    // The settings are written as soon as the properties command returns, taken from this
    // document's editor.
    saveEditorSettings();
  } else if (key == QLatin1String("reload")) {
    // An untitled document has only a made-up name, so there is no file to read again.
    if (d->IsFile) rt->LoadFile(d->fileName);
  }
}

}  // namespace velbric

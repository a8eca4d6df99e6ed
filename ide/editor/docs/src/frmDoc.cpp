/*
 * Holds one open document: an editor control, its tab in the main window, its caption and its
 * changed mark. Signals from the editor drive the rest: edits set the mark, caret moves feed the
 * status panel and the line history, and key and tip events lead to commands and syntax help. The
 * slot number ties the window to its tab and to ActiveDoc in Documents, which the handlers compare
 * before they touch controls shared by all documents. Closing asks about unsaved text first and
 * then runs unload, after which the form ignores activation.
 */
#include "velbric/docs/frmDoc.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "velbric/as_given.h"
#include "velbric/compiler/VELBRICv2.h"
#include "velbric/docs/documents.h"
#include "velbric/docs/editor_setup.h"
#include "velbric/editor_globals.h"
#include "velbric/messages.h"
#include "velbric/paths.h"
#include "velbric/status_panels.h"
#include "velbric/text.h"

namespace velbric {
namespace {

// Blanks only (not tabs) at both ends.
QString TrimBlanks(const QString& s) {
  qsizetype a = 0, b = s.size();
  while (a < b && s[a] == QLatin1Char(' ')) ++a;
  while (b > a && s[b - 1] == QLatin1Char(' ')) --b;
  return s.mid(a, b - a);
}

// Turns a Qt key into the key code used by the handlers here. F1 to F24 become 112 to 135, so F2
// is 113 and F4 is 115; letters keep their value, as Qt gives A to Z the codes 65 to 90. Any other
// key gives -1, which eventFilter leaves to the editor.
int KeyCodeOf(int qtKey) {
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 112 + (qtKey - Qt::Key_F1);
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return qtKey;
  return -1;
}

// Packs the modifiers into bits: Shift 1, Ctrl 2, Alt 4. Ctrl with Shift gives 3.
int ShiftOf(Qt::KeyboardModifiers m) {
  return ((m & Qt::ShiftModifier) ? 1 : 0) | ((m & Qt::ControlModifier) ? 2 : 0) | ((m & Qt::AltModifier) ? 4 : 0);
}

using Handler = void (FrmMain::*)();

// The main window's commands of the Ctrl keys, by key code.
Handler CtrlCommand(int key) {
  // The codes are those of KeyCodeOf: 78 to 90 and 65 to 72 are letters, such as 78 for N, while
  // 114 is F3.
  switch (key) {
    case 78: return &FrmMain::new_Click;
    case 79: return &FrmMain::open_Click;
    case 83: return &FrmMain::save_Click;
    case 80: return &FrmMain::Prints_Click;
    case 90: return &FrmMain::undo_Click;
    case 89: return &FrmMain::redo_Click;
    case 65: return &FrmMain::selectall_Click;
    case 70: return &FrmMain::find_Click;
    case 72: return &FrmMain::mnuReplace_Click;
    case 71: return &FrmMain::goto_Click;
    case 114: return &FrmMain::findprev_Click;
    case 67: return &FrmMain::copy_Click;
    case 88: return &FrmMain::cut_Click;
    case 86: return &FrmMain::paste_Click;
    default: return nullptr;
  }
}

QString FileNameOf(const QString& path) { return QString::fromStdString(GetFileName(path.toStdString())); }

}  // namespace

// Builds the editor, claims a tab for the slot, loads the settings and then connects the signals.
// The connections come last, so the loading of settings does not run these handlers.
FrmDoc::FrmDoc(Documents& docs, int slot) : docs_(docs), slot_(slot) {
  setObjectName(QStringLiteral("frmDoc"));
  Tag = QString::number(slot);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  rt = new EditorControl(this);
  rt->setObjectName(QStringLiteral("rt"));
  layout->addWidget(rt);
  rt->installEventFilter(this);

  FrmMain& main = docs_.main();
  // The tab at the position of the slot.
  main.addDocumentTab(slot, QStringLiteral("me.tag: ") + Tag);
  QTabBar* tb = main.documentTabs();
  for (int i = 0; i < tb->count(); ++i) {
    if (main.documentTabSlot(i) == slot) {
      // Slots count from 1 and tab positions from 0. A tab for slot 2 added at position 4 moves to
      // position 1; a tab already at or left of its place stays there.
      if (slot - 1 < i) tb->moveTab(i, slot - 1);
      break;
    }
  }
  // The editor settings and the view options.
  if (!main.settingsPath().isEmpty()) LoadEditorSettings(*rt, main.settingsPath());
  lineHistory_.clear();
  lineHistory_.push_back(0);
  historyPos_ = 1;
  rt->setWhitespaceVisible(main.showWhiteSpace);
  rt->setLanguageName(QLatin1String(kBasicLanguageName));
  rt->setMarginVisible(false);

  connect(rt, &EditorControl::TextChanged, this, [this] {
    if (!Changed) setChanged(true);
    // The caret moves before the editor records the edit: the undo button follows the text.
    UpdateEditButtons();
  });
  // The paste button follows the clipboard, also when another program fills or empties it.
  connect(&ClipboardText::watch(), &ClipboardText::changed, this, [this] {
    if (!unloaded_ && docs_.ActiveDoc == slot_) UpdateEditButtons();
  });
  connect(rt, &EditorControl::FocusGained, this, [this] { docs_.main().selectDocumentTab(slot_); });
  connect(rt, &EditorControl::SelectionChanged, this, [this] { onSelectionChanged(); });
  connect(rt, &EditorControl::InsertModeChanged, this, [this](bool inserting) {
    // The insert mode display is shared, so a document in the background must not write to it.
    if (docs_.ActiveDoc == slot_) docs_.main().setInsertMode(inserting);
  });
  connect(rt, &EditorControl::KeyPressed, this, [this](int key, int shift) { onKeyPressed(key, shift); });
  connect(rt, &EditorControl::KeyReleased, this, [this](int key, int shift) {
    // Releasing any key except plain F4 disarms the line capture; F4 is the key that starts it in
    // handleKey, so its own release must not undo it.
    if (!(key == 115 && shift == 0)) emit docs_.captureDisarmed();
  });
  // The three tip signals share state: the request fills tipText_, the initialise step shows it
  // and notes tipStart_, and the update compares the caret with that.
  connect(rt, &EditorControl::TipRequest, this, [this](int* result) { onTipRequest(result); });
  connect(rt, &EditorControl::TipInitialise, this, [this](CodeTip* tip) { onTipInitialise(tip); });
  connect(rt, &EditorControl::TipUpdate, this, [this](bool* close) { onTipUpdate(close); });
  connect(rt, &EditorControl::EditorMouseDown, this, [this](int button, int, int, int) {
    if (button != 2) return;
    if (QMenu* edit = docs_.main().menu(QStringLiteral("edit"))) edit->popup(QCursor::pos());
  });
}

FrmDoc::~FrmDoc() = default;

// Gives null while the form is not placed directly in an MDI sub-window, so callers test the
// result.
QMdiSubWindow* FrmDoc::subWindow() const { return qobject_cast<QMdiSubWindow*>(parentWidget()); }

void FrmDoc::setCaption(const QString& caption) {
  // The caption is kept as given, apart from the form shown in the title, because DoAct and the
  // closing question use it.
  caption_ = caption;
  setWindowTitle(AsWindowTitle(caption));
  if (QMdiSubWindow* s = subWindow()) s->setWindowTitle(AsWindowTitle(caption));
}

void FrmDoc::setChanged(bool changed) {
  // The flag and the mark on the tab are set together here; writing Changed directly would let
  // them drift apart.
  Changed = changed;
  docs_.main().setDocumentTabChanged(slot_, changed);
}

// Looks the tab up by slot, since its position need not match the slot number. With no such tab
// nothing happens.
static void UpdateTab(FrmMain& main, int slot, const QString& caption, const QString& tip, bool changed) {
  QTabBar* tb = main.documentTabs();
  for (int i = 0; i < tb->count(); ++i) {
    if (main.documentTabSlot(i) != slot) continue;
    main.setDocumentTabCaption(slot, caption);
    tb->setTabToolTip(i, AsToolTip(tip));
    main.selectDocumentTab(slot);
    main.setDocumentTabChanged(slot, changed);
    return;
  }
}

void FrmDoc::Form_Activate() {
  if (unloaded_) return;
  // The slot becomes the active one before the shared controls are updated, because the clipboard
  // and insert mode handlers go by ActiveDoc.
  docs_.ActiveDoc = slot_;
  FrmMain& main = docs_.main();
  UpdateTab(main, slot_, FileNameOf(fileName), fileName, Changed);
  main.setDocumentCommandsEnabled(true);
  UpdateEditButtons();
  main.setInsertMode(!rt->overwriteMode());
  // The find and replace box works on the document in front.
  rt->takeFindBox();
  // In arrange mode 2 the window that comes to the front is maximized, unless it is already.
  if (main.arrangeMode == 2) {
    if (QMdiSubWindow* s = subWindow(); s && !s->isMaximized()) s->showMaximized();
  }
}

// Refreshes the tab from the caption rather than the file name, and leaves ActiveDoc and the
// commands alone.
void FrmDoc::DoAct() {
  if (unloaded_) return;
  UpdateTab(docs_.main(), slot_, FileNameOf(caption_), caption_, Changed);
}

void FrmDoc::UpdateEditButtons() {
  FrmMain& main = docs_.main();
  main.setUndoRedoEnabled(rt->CanUndo(), rt->CanRedo());
  const std::pair<const char*, bool> buttons[] = {
      {"cut", rt->CanCut()}, {"copy", rt->CanCopy()}, {"paste", rt->CanPaste()}};
  for (const auto& [key, on] : buttons)
    if (QAction* a = main.toolButton(QStringLiteral("tbar2"), QLatin1String(key))) a->setEnabled(on);
}

void FrmDoc::onSelectionChanged() {
  FrmMain& main = docs_.main();
  r = rt->GetSelectionRange(true);
  if (QLabel* panel = main.statusPanel(2)) {
    // Lines count from 0 inside the editor and from 1 in the panel.
    panel->setText(CursorPositionText(r.EndLineNo + 1, r.EndColNo, rt->LineTotal()));
  }
  // A line of -1 stands for no highlight when the option is off.
  rt->setLineHighlight(main.highlightLine ? r.EndLineNo : -1);
  // The caret-line history.
  const int at = historyPos_ >= 1 && historyPos_ <= int(lineHistory_.size()) ? lineHistory_[std::size_t(historyPos_ - 1)]
                                                                             : -1;
  if (lineHistory_.empty() || r.EndLineNo != at) {
    lineHistory_.push_back(r.EndLineNo);
    while (lineHistory_.size() > kMaxLineHistory) lineHistory_.pop_front();
    // A new entry always becomes the current one, even after steps back; the entries passed over
    // stay in the list.
    historyPos_ = int(lineHistory_.size());
  }
  UpdateEditButtons();
}

void FrmDoc::NextLine() {
  // At the newest entry there is nothing further on, and the caret stays.
  if (historyPos_ + 1 > int(lineHistory_.size())) return;
  ++historyPos_;
  rt->PlaceCaret(lineHistory_[std::size_t(historyPos_ - 1)], 1);
}

void FrmDoc::PrevLine() {
  // Position 1 is the oldest entry, so the way back ends there.
  if (historyPos_ - 1 <= 0) return;
  --historyPos_;
  rt->PlaceCaret(lineHistory_[std::size_t(historyPos_ - 1)], 1);
}

// Offers the syntax tip after a plain space when the tip option is checked, but only behind the
// first word. At the end of "PRINT " the text left of the caret trims to "PRINT", which has no
// blank, so the tip opens; after "PRINT A " there is one inside and it does not.
void FrmDoc::onKeyPressed(int key, int shift) {
  QAction* tip = docs_.main().menuItem(QStringLiteral("mnuTip"));
  if (!tip || !tip->isChecked() || key != 32 || shift != 0) return;
  const SelectionRange range = rt->GetSelectionRange(true);
  const QString line = TrimBlanks(rt->LineText(range.EndLineNo));
  if (line.size() <= 1) return;
  if (!TrimBlanks(line.left(range.EndColNo)).contains(QLatin1Char(' ')))
    rt->RunEditorCommand(EditorCommand::SyntaxTip);
}

void FrmDoc::onTipRequest(int* result) {
  *result = 0;
  // The result stays 0, and no tip text is set, unless the caret is on a token of kind 1.
  if (rt->CurrentTokenKind() != 1) return;
  compiler::VELBRICv2& basic = docs_.main().basic();
  const int16_t n = basic.IsCommand(rt->CurrentWord().toStdU16String());
  basic.HelpCmd(n);
  const int lang = basic.cmdLang;
  // HelpCmd leaves its texts in the compiler object. Language 1 takes the Korean one, 3 the
  // Chinese one and every other value the English one.
  tipText_ = QString::fromStdU16String(lang == 1 ? basic.KorHelpMsg : lang == 3 ? basic.ChnHelpMsg : basic.EngHelpMsg);
  if (!tipText_.trimmed().isEmpty()) *result = 4;
}

void FrmDoc::onTipInitialise(CodeTip* tip) {
  tipStart_ = rt->GetSelectionRange(true);
  tip->text = tipText_;
  tip->backColour = QColor(0xFF, 0xFF, 0xC0);
  QFont f = rt->Font();
  f.setBold(false);
  f.setItalic(false);
  tip->font = f;
}

void FrmDoc::onTipUpdate(bool* close) {
  const SelectionRange now = rt->GetSelectionRange(true);
  // The tip closes when the caret leaves its line or goes left of where it opened. Opened at
  // column 6, it stays at column 12 and closes at column 5.
  if (now.EndLineNo != tipStart_.EndLineNo || now.EndColNo < tipStart_.EndColNo) *close = true;
}

// Runs an edit over the selected part of each line and writes whole lines back in one call. The
// edit must return a single line, so that the number of lines stays the same.
void FrmDoc::editSelectedLines(const std::function<QString(const QString&)>& edit) {
  if (rt->LanguageName().isEmpty()) return;
  // Scintilla counts positions in bytes, so they are turned into columns before the text is cut.
  const int from = int(rt->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART));
  const int to = int(rt->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND));
  if (from == to) return;  // nothing selected: nothing changes
  const int first = int(rt->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, from));
  int last = int(rt->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, to));
  // A selection that reaches a line only at its very start does not take that line.
  const bool endsAtLineStart = last > first && to == rt->positionOf(last, 0);
  if (endsAtLineStart) --last;
  // Each line's piece of the selection is edited; what stands before or after it stays.
  QStringList lines;
  QString lastLine;
  for (int line = first; line <= last; ++line) {
    const QString text = rt->LineText(line);
    const int a = line == first ? rt->columnOfPosition(from) : 0;
    const int b = line == last && !endsAtLineStart ? rt->columnOfPosition(to) : int(text.size());
    // lastLine leaves out the text behind the selection, so its length is the caret column
    // afterwards. Commenting the first two characters of "AB CD" makes it "'AB" and puts the caret
    // at column 3.
    lastLine = text.left(a) + edit(text.mid(a, b - a));
    lines << lastLine + text.mid(b);
  }
  rt->ReplaceLines(first, lines);
  // The caret after the edited text, as when the selection is replaced.
  if (endsAtLineStart)
    rt->PlaceCaret(last + 1, 0);
  else
    rt->PlaceCaret(last, int(lastLine.size()));
  rt->setFocus();
}

void FrmDoc::CommentBlock() {
  editSelectedLines([](const QString& piece) { return QLatin1Char('\'') + piece; });
}

void FrmDoc::UncommentBlock() {
  editSelectedLines([](const QString& piece) {
    QString p = piece;
    qsizetype i = 0;
    while (i < p.size() && (p[i] == QLatin1Char(' ') || p[i] == QLatin1Char('\t'))) ++i;
    // Only the first quote goes, and the blanks before it stay: "  'A" becomes "  A", "''A"
    // becomes "'A", and a piece that does not begin with a quote is returned as it was.
    if (i < p.size() && p[i] == QLatin1Char('\'')) p.remove(i, 1);
    return p;
  });
}

// The key handler: the Ctrl keys of the main window's commands, F2 (compile) and F4 (capture
// line) run their command instead of reaching the editor.
bool FrmDoc::handleKey(int key, int shift, bool run) {
  Handler command = nullptr;
  // Only the Ctrl bit is tested, so Ctrl+Shift+S finds the same command as Ctrl+S. F2 and F4 below
  // need no modifier at all.
  if (shift & 2) command = CtrlCommand(key);
  if (!command && shift == 0 && key == 113) command = &FrmMain::mnuMake_Click;
  if (!command && shift == 0 && key == 115) command = &FrmMain::mnuCurrentCapture_Click;
  if (!command) return false;
  // With run false the caller only learns whether the key is taken, and no command is run.
  if (run) (docs_.main().*command)();
  return true;
}

bool FrmDoc::eventFilter(QObject* watched, QEvent* event) {
  // A key can pass here twice. Qt first sends ShortcutOverride, where accepting it claims the key
  // from the menus, and then KeyPress, where the command runs. Running it in both would do it
  // twice.
  if (watched == rt && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
    auto* ke = static_cast<QKeyEvent*>(event);
    const int key = KeyCodeOf(ke->key());
    const int shift = ShiftOf(ke->modifiers());
    if (key >= 0) {
      if (event->type() == QEvent::ShortcutOverride) {
        // Let the key come to the window's own handler rather than a menu short-cut.
        if (handleKey(key, shift, false)) {
          event->accept();
          return true;
        }
      } else if (handleKey(key, shift, true)) {
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

void FrmDoc::closeEvent(QCloseEvent* event) {
  // Once unloaded, a further close is accepted without asking again.
  if (unloaded_) {
    event->accept();
    return;
  }
  FrmMain& main = docs_.main();
  if (Changed) {
    const MessageService::Answer a =
        Messages().message(&main, LoadText(4547) + caption_ + QLatin1Char('\n') + LoadText(4548),
                           MessageService::Buttons::YesNoCancel, MessageService::Icon::Question, LoadText(4549));
    if (a == MessageService::Answer::Yes) {
      // SaveDocument takes no argument, so this document is made the active one before the call.
      docs_.ActiveDoc = slot_;
      // A save that did not take place (its dialog cancelled, or the write failed) keeps the
      // window open: the text is never thrown away.
      if (!docs_.SaveDocument()) {
        main.closeCancelled = true;
        docs_.reactivateCurrentDocument();
        event->ignore();
        return;
      }
    } else if (a != MessageService::Answer::No) {
      // Cancel, or any answer other than Yes and No, keeps the window and the text.
      main.closeCancelled = true;
      docs_.reactivateCurrentDocument();
      event->ignore();
      return;
    }
  }
  unload();
  event->accept();
}

// Takes the document out of the shared state. The flag is set first, so that Form_Activate, DoAct
// and the clipboard handler do nothing for this form while its tab and the rest are removed.
void FrmDoc::unload() {
  unloaded_ = true;
  FrmMain& main = docs_.main();
  main.setDocumentCommandsEnabled(false);
  docs_.documentUnloaded(this);
  main.removeDocumentTab(slot_);
  docs_.resetNavigator();
  docs_.ActiveDoc = 0;
  // The document that stays current (when this one was not it) keeps its commands; when this
  // one was current, the document area activates the next as the window goes.
  docs_.reactivateCurrentDocument();
}

}  // namespace velbric

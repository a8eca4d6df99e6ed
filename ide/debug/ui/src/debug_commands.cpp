/*
 * Runs the debug, object-code view and direct-control commands by key, ahead of the handler that
 * was on the build commands before. Single-line texts compile on the build's direct compiler,
 * while the debug screen, the views and the arm controllers' line control read the whole program
 * from main_.basic(). A directly controlled line is taken at the caret, compiled, located through
 * LineObjPos, decoded and run over a link object that lives for that one command. Group control
 * and capture instead pass adapters for the editor and the compiler to the core functions. The
 * compile has to come before any read of the image or line table, since both belong to the last
 * compile.
 */
#include "velbric/debugui/debug_commands.h"

#include <QDialog>

#include "velbric/compiler/VELBRICv2.h"
#include "velbric/debugcore/direct_control.h"
#include "velbric/debugui/frmDebugScreen.h"
#include "velbric/debugui/object_views.h"
#include "velbric/debugui/qxio_direct_link.h"
#include "velbric/editor_control.h"
#include "velbric/link/qxio.h"
#include "velbric/mainwindow/frmMain.h"
#include "velbric/messages.h"
#include "velbric/text.h"

namespace velbric::debug {

namespace {

std::string Utf8(const QString& s) { return s.toStdString(); }

// The active document's editor as the group tools see it.
class EditorDocument : public LineDocument {
 public:
  // Keeps a reference to the editor, so it must not outlive it; the commands below create it on
  // the stack for a single call.
  EditorDocument(EditorControl& editor, QString fileName) : editor_(editor), fileName_(std::move(fileName)) {}
  int LineCount() const override { return editor_.LineTotal(); }
  std::string LineText(int line) const override { return Utf8(editor_.LineText(line)); }
  int CaretLine() const override { return editor_.GetSelectionRange(true).EndLineNo; }
  std::string FileName() const override { return Utf8(fileName_); }
  // The editor command comes last, when the new text is in place and the caret stands at the start
  // of that line.
  void ReplaceLine(int line, const std::string& text) override {
    editor_.ReplaceLineText(line, QString::fromStdString(text));
    editor_.PlaceCaret(line, 0);
    editor_.RunEditorCommand(EditorCommand::AfterCapture);
  }

 private:
  EditorControl& editor_;
  QString fileName_;
};

// The single-line compile of the IDE, with the line's code where the compiler left it.
class IdeLineCompiler : public LineCompiler {
 public:
  IdeLineCompiler(DebugCommands& commands, compiler::VELBRICv2& basic) : commands_(commands), basic_(basic) {}
  // LineObjPos is indexed from 1, so fewer than two entries means the line has no address. The
  // result is built from the compiler's current arrays, which the next compile on it replaces.
  std::optional<CompiledLine> CompileLine(const std::string& text) override {
    if (!commands_.CompileLine(QString::fromStdString(text)) || basic_.LineObjPos.size() < 2) return std::nullopt;
    return CompiledLine{ObjectImage(basic_.ObjCode, basic_.TotalBytes), basic_.LineObjPos[1]};
  }

 private:
  DebugCommands& commands_;
  compiler::VELBRICv2& basic_;
};

// The controller types the debug screen opens for; ShowDebugScreen answers the others with text
// 4552.
bool DebugModel(int conType) {
  return conType == 0 || conType == 3 || conType == 4 || conType == 7 || conType == 8;
}

}  // namespace

DebugCommands::DebugCommands(FrmMain& main, build::BuildCommands& build, build::ActiveDocumentSource activeDocument)
    : QObject(&main), main_(main), build_(build), activeDocument_(std::move(activeDocument)) {
  // Takes its keys from the build commands; any other key goes on to whoever was there before.
  std::function<void(const QString&)> next = build_.otherCommand;
  // The earlier handler is held in next, because reading otherCommand inside the lambda would find
  // the lambda itself.
  build_.otherCommand = [this, next](const QString& key) {
    if (!runCommand(key) && next) next(key);
  };
}

DebugCommands::~DebugCommands() = default;

bool DebugCommands::runCommand(const QString& key) {
  const link::ControllerProfile& p = main_.link().Profile;
  if (key == QLatin1String("mnuDebug")) {
    ShowDebugScreen();
  } else if (key == QLatin1String("mnuViewObj")) {
    ShowObjectCode();
  } else if (key == QLatin1String("mnuViewLineObj")) {
    ShowLineObjectCode();
  } else if (key == QLatin1String("mnuCurrentLineControl") || key == QLatin1String("linecontrol")) {
    // The arm controllers' forms run the line from the program compiled anew.
    if (p.ConType == 2 || p.ConType == 5) build_.ProgramCompiled = false;
    // With ProgramCompiled cleared above, armLine compiles the document again before it looks up
    // the line.
    if (p.ConType == 2)
      DirectLineControlQXM1();
    else if (p.ConType == 5)
      DirectLineControlQXM2();
    else
      DirectLineControl();
  } else if (key == QLatin1String("mnuCurrentGroupControl")) {
    // On another controller family the key does nothing but still counts as handled, so it is not
    // passed on to the earlier handler.
    if (p.ConID == 2) DirectGroupControl();
  } else if (key == QLatin1String("mnuCurrentCapture")) {
    if (p.ConID == 2) CaptureLine();
  } else {
    return false;
  }
  return true;
}

// A document without an editor counts as none, so callers can use doc->editor once they have a
// result.
std::optional<build::ActiveDocument> DebugCommands::active() const {
  if (!activeDocument_) return std::nullopt;
  auto doc = activeDocument_();
  if (doc && !doc->editor) return std::nullopt;
  return doc;
}

// The trimmed copy serves only the tests; the text is returned as it stands in the editor. A line
// is taken for a label only when it ends in a colon: "L1:" is refused, "L2: GOSUB S1" is accepted.
std::optional<std::pair<int, QString>> DebugCommands::caretLine() const {
  const auto doc = active();
  if (!doc) return std::nullopt;
  const int line = doc->editor->GetSelectionRange(true).EndLineNo;
  const QString text = doc->editor->LineText(line);
  const std::string trimmed = TrimBlanks(Utf8(text));
  if (trimmed.empty() || trimmed.back() == ':') return std::nullopt;
  return std::pair{line, text};
}

std::optional<int> DebugCommands::documentLineIndex(int line) const {
  const auto& map = build_.CompiledLineMap;
  for (size_t k = 0; k < map.size(); ++k)
    if (map[k].fileIndex == 0 && map[k].lineNo == line) return int(k) + 1;
  return std::nullopt;
}

// The result stays in the direct compiler, where DirectLineControl and IdeLineCompiler read it
// straight afterwards.
bool DebugCommands::CompileLine(const QString& text) {
  if (text.trimmed().isEmpty()) return false;
  compiler::VELBRICv2& basic = build_.DirectCompiler();
  basic.Filename = u"LINE_CNT";
  basic.Con_ID = uint8_t(main_.link().Profile.ConID);
  basic.Compile(text.toStdU16String());
  return basic.Bas_Error == 0;
}

// Takes the outcome of any of the three line runners as an int; every outcome but PositionTooLarge
// passes silently.
void DebugCommands::reportOutcome(int outcome) {
  if (LineOutcome(outcome) != LineOutcome::PositionTooLarge) return;
  Messages().message(&main_, LoadText(kTextPositionTooLarge), MessageService::Buttons::Ok,
                     MessageService::Icon::Warning, LoadText(4551));
}

void DebugCommands::DirectLineControl() {
  const auto line = caretLine();
  if (!line) return;
  // The line's own one-line program, or else the line in the program compiled as a whole.
  compiler::VELBRICv2* code = &build_.DirectCompiler();
  // In a one-line program the line is number 1; the fallback replaces both this index and the
  // compiler it refers to, and the two must change together.
  int index = 1;
  if (!CompileLine(line->second)) {
    build_.CompileDocument();
    if (!build_.ProgramCompiled) return;
    const auto mapped = documentLineIndex(line->first);
    if (!mapped) return;  // not a line of the document itself
    index = *mapped;
    code = &main_.basic();
  }
  const compiler::VELBRICv2& basic = *code;
  if (size_t(index) >= basic.LineObjPos.size()) return;
  const link::ControllerProfile p = main_.link().Profile;
  const LineStatement s =
      DecodeStatement(ObjectImage(basic.ObjCode, basic.TotalBytes), basic.LineObjPos[size_t(index)], p.ConType,
                      LineVariant::General);
  QxioDirectLink link(main_.link(), &main_);
  reportOutcome(int(RunGeneralLine(s, p.ConID, link)));
}

// Compiles only when ProgramCompiled is false, then checks the outcome through the compiler's
// fields and the flag. An image of 16 bytes or fewer counts as having no code. The address
// returned is an offset into main_.basic()'s image, so callers must decode it before anything
// compiles there again.
std::optional<std::pair<int64_t, QString>> DebugCommands::armLine() {
  if (!build_.ProgramCompiled) build_.CompileDocument();
  compiler::VELBRICv2& basic = main_.basic();
  if (basic.Bas_Error != 0 || basic.TotalBytes <= 16 || !build_.ProgramCompiled) return std::nullopt;
  const auto line = caretLine();
  if (!line) return std::nullopt;
  const auto index = documentLineIndex(line->first);
  if (!index || size_t(*index) >= basic.LineObjPos.size()) return std::nullopt;
  return std::pair<int64_t, QString>{basic.LineObjPos[size_t(*index)], line->second};
}

void DebugCommands::DirectLineControlQXM1() {
  const auto line = armLine();
  if (!line) return;
  compiler::VELBRICv2& basic = main_.basic();
  const LineStatement s =
      DecodeStatement(ObjectImage(basic.ObjCode, basic.TotalBytes), line->first, 2, LineVariant::QxM1);
  QxioDirectLink link(main_.link(), &main_);
  reportOutcome(int(RunQxM1Line(s, link)));
}

void DebugCommands::DirectLineControlQXM2() {
  const auto line = armLine();
  if (!line) return;
  QxioDirectLink link(main_.link(), &main_);
  // Gripper lines are recognised by their source text and run without decoding, yet armLine must
  // still have found the line in a compiled program.
  if (const auto gripper = GripperBytes(Utf8(line->second))) {
    RunGripper(*gripper, link);
    return;
  }
  compiler::VELBRICv2& basic = main_.basic();
  const LineStatement s =
      DecodeStatement(ObjectImage(basic.ObjCode, basic.TotalBytes), line->first, 5, LineVariant::QxM2);
  reportOutcome(int(RunQxM2Line(s, link)));
}

void DebugCommands::DirectGroupControl() {
  const auto doc = active();
  if (!doc) return;
  EditorDocument document(*doc->editor, doc->fileName);
  IdeLineCompiler compiler(*this, build_.DirectCompiler());
  QxioDirectLink link(main_.link(), &main_);
  // The namespace is needed: the bare name would find this member function, which takes no
  // arguments.
  debug::DirectGroupControl(document, compiler, link);
}

void DebugCommands::CaptureLine() {
  const auto doc = active();
  if (!doc) return;
  EditorDocument document(*doc->editor, doc->fileName);
  IdeLineCompiler compiler(*this, build_.DirectCompiler());
  QxioDirectLink link(main_.link(), &main_);
  // Capture is a member, unlike the other arguments, so its state carries over from one capture to
  // the next.
  debug::CaptureLine(document, compiler, link, Capture);
}

ProgramSnapshot DebugCommands::Snapshot() const {
  const compiler::VELBRICv2& basic = main_.basic();
  ProgramSnapshot s;
  s.image = ObjectImage(basic.ObjCode, basic.TotalBytes);
  s.totalLines = basic.TotalLines;
  s.lineObjPos = basic.LineObjPos;
  s.lineStartPos = basic.LineStartPos;
  s.lineLength = basic.LineLength;
  s.source = basic.SourceText;
  // The compiler counts variables from 1, so its variable 1 becomes s.vars[0]. Each table is
  // checked on its own, and an entry is added even when one is too short, which keeps the count
  // equal to TotalVars.
  for (int i = 1; i <= basic.TotalVars; ++i) {
    Variable v;
    if (size_t(i) < basic.VarNAME.size()) v.name = basic.VarNAME[size_t(i)];
    if (size_t(i) < basic.VarPOS.size()) v.pos = basic.VarPOS[size_t(i)];
    if (size_t(i) < basic.VarTYPE.size()) v.type = basic.VarTYPE[size_t(i)];
    s.vars.push_back(std::move(v));
  }
  return s;
}

void DebugCommands::show(QDialog& dialog) {
  if (showModal)
    showModal(dialog);
  else
    dialog.exec();
}

void DebugCommands::ShowDebugScreen() {
  const compiler::VELBRICv2& basic = main_.basic();
  // Without a compiled and downloaded program the command ends silently; a wrong model or a
  // refused port is reported.
  if (basic.TotalBytes <= 16 || basic.Bas_Error != 0 || !build_.ProgramCompiled || !build_.ProgramDownloaded) return;
  link::QxIO& io = main_.link();
  if (!DebugModel(io.Profile.ConType)) {
    Messages().message(&main_, LoadText(4552), MessageService::Buttons::Ok, MessageService::Icon::None,
                       LoadText(4551));
    return;
  }
  if (io.PortRefused()) {
    io.ShowPortRefused(&main_);
    return;
  }
  frmDebugScreen::Hooks hooks;
  hooks.clearMemory = [this] { build_.runCommand(QStringLiteral("mnuMemClear")); };
  // Reads the flag at the time of the call, so the window sees what the clear-memory command left
  // there.
  hooks.programDownloaded = [this] { return build_.ProgramDownloaded; };
  frmDebugScreen window(io, Snapshot(), &main_, hooks);
  // When Load fails the window is never shown and is destroyed on return.
  if (window.Load()) show(window);
}

void DebugCommands::ShowObjectCode() {
  const compiler::VELBRICv2& basic = main_.basic();
  // The view opens in either case. Unlike the debug screen it does not ask for ProgramCompiled or
  // a download: 17 bytes without an error are usable, 16 are not.
  frm_Obj window(Snapshot(), basic.TotalBytes > 16 && basic.Bas_Error == 0, &main_);
  show(window);
}

void DebugCommands::ShowLineObjectCode() {
  const compiler::VELBRICv2& basic = main_.basic();
  frm_Obj_Line window(Snapshot(), basic.TotalBytes > 16 && basic.Bas_Error == 0, &main_);
  show(window);
}

}  // namespace velbric::debug

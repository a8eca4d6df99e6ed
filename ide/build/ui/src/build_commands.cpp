/*
 * Runs the build and controller commands of the main window. runCommand maps a key to a method; a
 * compile applies the device directives, expands the includes, hands the text to the main window's
 * compiler and traces an error back to its source line through the include map. A download takes
 * the image that compiler holds and sends it over the link, which it opens and closes itself when
 * the interface is serial. ProgramCompiled and ProgramDownloaded record how far the current
 * program has come, and compiling_ keeps a second command from starting in between.
 */
#include "velbric/buildui/build_commands.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>

#include "velbric/codepage.h"
#include "velbric/compiler/VELBRICv2.h"
#include "velbric/compiler/qt_host.h"
#include "velbric/docs/documents.h"
#include "velbric/docs/frmDoc.h"
#include "velbric/editor_control.h"
#include "velbric/formats.h"
#include "velbric/ini.h"
#include "velbric/link/qxio.h"
#include "velbric/linkui/frmRun.h"
#include "velbric/linkui/link_windows.h"
#include "velbric/mainwindow/frmMain.h"
#include "velbric/messages.h"
#include "velbric/paths.h"
#include "velbric/savefile.h"
#include "velbric/text.h"

namespace velbric::build {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString U16(const std::u16string& s) { return QString::fromStdU16String(s); }
QString Utf8(const std::string& s) { return QString::fromStdString(s); }

// Text 1 of the loaded language holds a number, and 1 stands for Korean. A text that is not a
// number in range counts as another language.
bool KoreanUi() {
  const auto lang = IniInteger(LoadText(1).toStdString(), -32768, 32767);
  return lang && *lang == 1;
}

void ShowError(FrmMain& main, const QString& text, const QString& title) {
  Messages().message(&main, text, MessageService::Buttons::Ok, MessageService::Icon::Critical, title);
}

// The image a compiler holds, as the link downloads it.
link::DownloadImage ImageOf(const compiler::VELBRICv2& basic) {
  link::DownloadImage image;
  // Code bytes start at index 1 of ObjCode, so at most size - 1 bytes can be copied. With a size
  // of 33 and TotalBytes of 40, n becomes 32, and the image then reports 32 as well, so its length
  // and its count agree.
  const auto n = std::clamp<int64_t>(basic.TotalBytes, 0, int64_t(basic.ObjCode.size()) - 1);
  if (n > 0) image.ObjCode = QByteArray(reinterpret_cast<const char*>(basic.ObjCode.data() + 1), qsizetype(n));
  image.TotalBytes = n;
  image.TotalVars = basic.TotalVars;
  image.Filename = U16(basic.Filename);
  return image;
}

// Clear Memory compiles its program on the direct-control compiler, so the program's image
// stays; the controller no longer holds the program afterwards, which then counts as not
// downloaded.
class ClearMemoryCompiler : public link::SharedCompiler {
 public:
  ClearMemoryCompiler(compiler::VELBRICv2& basic, BuildCommands& build) : basic_(basic), build_(build) {}
  void SetFilename(const QString& filename) override { basic_.Filename = filename.toStdU16String(); }
  void Compile(const QString& text) override { basic_.Compile(text.toStdU16String()); }
  link::DownloadImage Image() const override { return ImageOf(basic_); }
  // ProgramCompiled is left alone, which is what lets the same image be downloaded again without a
  // new compile.
  void ForgetCurrentProgram() override { build_.ProgramDownloaded = false; }

 private:
  compiler::VELBRICv2& basic_;
  BuildCommands& build_;
};

// The object file of the last compile, beside the program.
void WriteObjectFile(compiler::VELBRICv2& basic, bool compiled) {
  if (!compiled) return;
  formats::ObjectFileData data;
  data.remark = Utf16ToUtf8(basic.Remark);
  // The variable tables count from 1 like ObjCode. Where a table is shorter than TotalVars, the
  // entry is still written with that field at its default, so the number of variables holds.
  for (int i = 1; i <= basic.TotalVars; ++i) {
    formats::ObjectVariable v;
    if (size_t(i) < basic.VarNAME.size()) v.name = Utf16ToUtf8(basic.VarNAME[size_t(i)]);
    if (size_t(i) < basic.VarPOS.size()) v.position = basic.VarPOS[size_t(i)];
    if (size_t(i) < basic.VarTYPE.size()) v.type = basic.VarTYPE[size_t(i)];
    data.variables.push_back(std::move(v));
  }
  const auto n = std::clamp<int64_t>(basic.TotalBytes, 0, int64_t(basic.ObjCode.size()) - 1);
  data.image.assign(basic.ObjCode.begin() + 1, basic.ObjCode.begin() + 1 + n);
  // Failures leave the object file missing; the compile itself succeeded.
  formats::WriteObjectFile(formats::ObjectFilePath(Utf16ToUtf8(basic.Filename)), data);
}

}  // namespace

// The returned function keeps a reference to the document table, which must outlive it. It looks
// up the active document at each call, so callers follow a change of window.
ActiveDocumentSource ActiveDocumentOf(Documents& documents) {
  return [&documents]() -> std::optional<ActiveDocument> {
    FrmDoc* doc = documents.activeDoc();
    if (!doc || !doc->rt) return std::nullopt;
    return ActiveDocument{doc->rt, doc->fileName};
  };
}

// The object becomes a child of the main window, and a QObject deletes its children. An instance
// that was not created with new must therefore be destroyed before the window.
BuildCommands::BuildCommands(FrmMain& main, ActiveDocumentSource activeDocument)
    : QObject(&main),
      main_(main),
      activeDocument_(std::move(activeDocument)),
      direct_(std::make_unique<compiler::VELBRICv2>()) {
  // It shows the compile progress and waits as the program's compiler does.
  compiler::AttachQtHost(*direct_);
}

// Defined here because the header merely declares VELBRICv2, and destroying the unique_ptr to it
// needs the complete type.
BuildCommands::~BuildCommands() = default;

// Folds three cases into nullopt: no source set, no active document, and a document without an
// editor. Callers can use the editor pointer without a further test.
std::optional<ActiveDocument> BuildCommands::active() const {
  if (!activeDocument_) return std::nullopt;
  std::optional<ActiveDocument> doc = activeDocument_();
  if (doc && !doc->editor) return std::nullopt;
  return doc;
}

// The index of a line here is its line number in the editor, counted from zero, so a scan's
// errorLine can go straight to markLine.
std::vector<std::string> BuildCommands::documentLines(const ActiveDocument& doc) const {
  std::vector<std::string> lines;
  const int n = doc.editor->LineTotal();
  lines.reserve(size_t(std::max(n, 0)));
  for (int i = 0; i < n; ++i) lines.push_back(doc.editor->LineText(i).toStdString());
  return lines;
}

// The line becomes the highlighted line and the caret goes to its start. A document window
// follows caret moves with its own caret-line highlight, by its view option, so the line is
// also marked on its own until the user edits or moves on.
void BuildCommands::markLine(EditorControl* editor, int line) {
  editor->PlaceCaret(line, 0);
  editor->setFocus();
  editor->setLineHighlight(line);
  editor->MarkLine(line);
}

compiler::VELBRICv2& BuildCommands::DirectCompiler() {
  // Compiles for the model and in the language the program is compiled for.
  const compiler::VELBRICv2& program = main_.basic();
  // Copied at each call, since a device directive or a menu choice may have changed the program
  // compiler's model since the last one.
  direct_->Con_ID = program.Con_ID;
  direct_->Con_Type = program.Con_Type;
  direct_->cmdLang = program.cmdLang;
  return *direct_;
}

// ---------------------------------------------------------------- model selection

void BuildCommands::applyControllerModel(int conType) {
  // From here on row.conType is used and not the argument, because an out-of-range number has been
  // replaced by row 3. The menu check, the link and the compiler then agree on the same model.
  const ProfileRow& row = ProfileRowFor(conType);
  const auto setEnabled = [this](const char* name, bool on) {
    if (QAction* a = main_.menuItem(QLatin1String(name))) a->setEnabled(on);
  };
  // 1.
  setEnabled("mnuDebug", row.debugAndZero);
  setEnabled("mnuZero", row.debugAndZero);
  // 2.
  for (const ProfileRow& r : ControllerProfileTable())
    if (QAction* a = main_.menuItem(QLatin1String(r.menuItem))) a->setChecked(r.conType == row.conType);
  // 3. The humanoid motor command: item and toolbar button 14.
  QAction* humanoid = main_.menuItem(QStringLiteral("mnuMotorControlGantrel"));
  QAction* button = main_.toolButton(QStringLiteral("tBar3"), QStringLiteral("gantrel"));
  // The menu item and the toolbar button are looked up separately and either may be null. For a
  // model without this motor both are just disabled and keep their last caption, tooltip and
  // image.
  if (row.humanoidMotor) {
    if (humanoid) {
      humanoid->setEnabled(true);
      humanoid->setText(LoadText(row.humanoidCaptionId));
      humanoid->setProperty("Tag", QString::number(row.humanoidCaptionId));
    }
    if (button) {
      button->setToolTip(LoadText(row.humanoidTooltipId));
      button->setProperty("TipTag", QString::number(row.humanoidTooltipId));
      button->setProperty("Image", row.humanoidImage);
      button->setEnabled(true);
    }
  } else {
    if (humanoid) humanoid->setEnabled(false);
    if (button) button->setEnabled(false);
  }
  // 4.
  if (QAction* a = main_.menuItem(QStringLiteral("mnuQXB1update"))) a->setVisible(row.firmwareUpdate);
  // 5.
  if (QLabel* panel = main_.statusPanel(3)) panel->setText(LoadText(row.captionId));
  // 6.
  const ControllerProfile p = ProfileOf(row);
  // The link's profile and the compiler's model numbers are two copies of the same choice and must
  // be set together; CompileDocument later takes Con_ID from the link.
  main_.link().SetProfile({int16_t(p.ConType), int16_t(p.ConID), int16_t(p.Interface)});
  // 7.
  main_.basic().Con_ID = uint8_t(p.ConID);
  main_.basic().Con_Type = int16_t(p.ConType);
  // 8.
  LoadCommandSet(Utf8(CommandSetFileName(row, KoreanUi())));
}

void BuildCommands::LoadCommandSet(const QString& fileName) {
  // The program folder first, then the lists shipped with the program.
  const CommandSetFile file = ReadCommandSetFile(fileName.toStdString());
  // An empty path means that neither folder has the file. Returning before CommandUnuseAll keeps
  // the list the compiler already has.
  if (file.path.empty()) return;
  compiler::VELBRICv2& basic = main_.basic();
  // The old words must go first, or commands of the previous model would still be accepted next to
  // the new ones.
  basic.CommandUnuseAll();
  lastCommandSetPath_ = Utf8(file.path);
  lastCommandSet_.clear();
  for (const std::string& item : file.items) {
    const QString word = Utf8(item);
    lastCommandSet_ << word;
    basic.CommandUse(word.toStdU16String());
  }
}

// ---------------------------------------------------------------- compiling

void BuildCommands::ReadDeviceDirective() {
  const std::optional<ActiveDocument> doc = active();
  if (!doc) return;
  const DeviceScan scan = ScanDeviceDirectives(documentLines(*doc));
  // Rows are applied in document order, so for {4, 5} model 5 stays selected. Rows found before a
  // bad line take effect too, and the error is reported afterwards.
  for (int row : scan.rows) applyControllerModel(row);
  if (scan.errorLine) {
    markLine(doc->editor, int(*scan.errorLine));
    ShowError(main_, Utf8(kDeviceErrorMessage), Utf8(kDirectiveErrorTitle));
  }
}

bool BuildCommands::ExpandIncludes(QString& text) {
  const std::optional<ActiveDocument> doc = active();
  // Without a document the result is true as well, so the caller stops just as it does after a
  // reported error.
  if (!doc) return true;
  // The folder is asked for at each expansion, so a change of the current directory counts from
  // the next compile on.
  const std::string folder = (includeFolder ? includeFolder() : QDir::currentPath()).toStdString();
  IncludeExpansion x = build::ExpandIncludes(documentLines(*doc), [&folder](const std::string& name, size_t maxLines) {
    return LoadIncludeFile(name, folder, maxLines);
  });
  IncludeFileTable = std::move(x.files);
  IncludeLineMap = std::move(x.map);
  if (x.errorId != 0) {
    ShowError(main_, LoadText(x.errorId) + kCrLf + Utf8(kIncludeUsage), LoadText(4011));
    return true;
  }
  // Written after the error check alone, so a failed expansion leaves the caller's text as it was.
  text = Utf8(x.text);
  return false;
}

void BuildCommands::CompileDocument() {
  // Guards direct calls; runCommand tests the same flag before it gets here.
  if (compiling_) return;
  const std::optional<ActiveDocument> doc = active();
  if (!doc) return;
  QString text = doc->editor->Text();
  // A blank document returns before the flags are cleared, so the result of the previous compile
  // stays valid.
  if (text.trimmed().isEmpty()) return;
  compiling_ = true;
  // Cleared before the directives are read. If an include then fails, the compiler still holds the
  // image of an earlier compile, and ProgramCompiled being false is what makes
  // DownloadCompiledProgram refuse it.
  ProgramCompiled = false;
  ProgramDownloaded = false;
  // Must come before the compile, because it can change the model and the command list that the
  // compiler works with. A device error does not stop the compile; it goes on with the model then
  // in force.
  ReadDeviceDirective();
  if (ExpandIncludes(text)) {
    compiling_ = false;
    return;
  }
  compiler::VELBRICv2& basic = main_.basic();
  basic.Filename = doc->fileName.toStdU16String();
  basic.Con_ID = uint8_t(main_.link().Profile.ConID);
  basic.Compile(text.toStdU16String());
  // Copied now because IncludeLineMap is still needed for the error below and is reset at the end.
  CompiledLineMap = IncludeLineMap;
  const QString name = Utf8(GetFileName(Utf16ToUtf8(basic.Filename)));
  QLabel* status = main_.statusPanel(1);

  if (basic.Bas_Error != 0) {
    const long index = long(basic.Bas_Error_Line) - 1;
    const QString message = U16(basic.Bas_Error_Msg);
    if (index < 0 || index >= long(IncludeLineMap.size())) {
      // A line outside the compiled text: the compiler's own number, nothing to select.
      if (status) status->setText(LoadText(4007) + name);
      ShowError(main_, QString::number(basic.Bas_Error_Line) + message, LoadText(4006));
    } else if (const IncludeLine e = IncludeLineMap[size_t(index)]; e.fileIndex == 0) {
      // The document's own line; a document edited meanwhile may have fewer lines.
      const int line = int(std::min<long>(e.lineNo, std::max(doc->editor->LineTotal() - 1, 0)));
      markLine(doc->editor, line);
      if (status) status->setText(LoadText(4007) + name);
      // Shows the number from the map, not the clamped one, so it names the line as it was when
      // compiled.
      ShowError(main_, QString::number(e.lineNo + 1) + message, LoadText(4006));
    } else {
      const QString k = QString::number(e.lineNo + 1);
      const QString file =
          size_t(e.fileIndex) < IncludeFileTable.size() ? Utf8(IncludeFileTable[size_t(e.fileIndex)]) : QString();
      // The line belongs to an included file and has no place in the editor, so nothing is marked.
      // The message gives the file name, the line number within that file and the text of the line
      // instead.
      ShowError(main_,
                LoadText(4012) + file + kCrLf + k + message + kCrLf + kCrLf + k + QStringLiteral(" : ") +
                    Utf8(e.text) + kCrLf,
                LoadText(4006));
    }
  } else {
    ProgramCompiled = true;
    if (status)
      status->setText(LoadText(3159) + QString::number(basic.TotalBytes) + LoadText(3160) + QStringLiteral(" - ") +
                      name);
    WriteObjectFile(basic, ProgramCompiled);
  }
  // Back to one entry each, the same state the members start with, where index 0 stands for the
  // document itself.
  IncludeFileTable.assign(1, std::string());
  IncludeLineMap.assign(1, IncludeLine{});
  compiling_ = false;
}

void BuildCommands::ReadLimitDirectives() {
  // Reset first, so that limits of an earlier document do not remain when no document is active.
  MotorLimits = MotorLimitTable{};
  const std::optional<ActiveDocument> doc = active();
  if (!doc) return;
  const LimitScan scan = build::ReadLimitDirectives(documentLines(*doc));
  // Taken over even when there is an error: the table then holds the limits from the lines before
  // the bad one.
  MotorLimits = scan.table;
  if (scan.errorLine) {
    markLine(doc->editor, int(*scan.errorLine));
    ShowError(main_, Utf8(kLimitErrorMessage), Utf8(kDirectiveErrorTitle));
  }
}

// ---------------------------------------------------------------- download

bool BuildCommands::DownloadCompiledProgram(linkui::frmRun& window) {
  compiler::VELBRICv2& basic = main_.basic();
  // Checked again although download() has looked at the size and the error, because this method is
  // public and ProgramCompiled is tested here alone. An image of 16 bytes is refused and one of 17
  // goes through.
  if (basic.Bas_Error != 0 || !ProgramCompiled || basic.TotalBytes <= 16) {
    Messages().message(&window, LoadText(4004) + kCrLf + LoadText(4005), MessageService::Buttons::Ok,
                       MessageService::Icon::Critical, LoadText(4006));
    return false;
  }
  link::QxIO& io = main_.link();
  // Stays in scope until the method returns, so it covers opening, transfer and closing. If it
  // cannot be obtained, nothing has been opened yet and there is nothing to undo.
  link::LinkOperation op(io);
  if (!op) return false;
  const bool serial = io.Profile.Interface == 1;
  // Closing may overwrite LinkErrNo, so the code that made the download fail is saved and put back
  // for whoever reads it afterwards.
  const auto closeKeepingError = [&io] {
    const int16_t code = io.LinkErrNo;
    io.CloseComm();
    if (code) io.LinkErrNo = code;
  };
  // The checks below rely on this number alone, so a code left by an earlier operation would look
  // like a failure of this one.
  io.LinkErrNo = 0;
  if (serial) io.OpenComm();
  if (io.LinkErrNo == 0 && io.Profile.ConType == 1) {
    // A QX-A1 serial answers only after it has been switched off and on: the window says so.
    const bool statusShown = window.FrameDown()->isVisible();
    // The waiting frame takes the place of the status frame during the wake-up. Its earlier
    // visibility is restored afterwards, so a status frame that was hidden stays hidden.
    window.FrameDown()->hide();
    window.frame_qxa1s()->show();
    window.PBwait()->setValue(0);
    io.WakeUpA1(100, [&window](int attempt) { window.PBwait()->setValue(attempt); });
    window.frame_qxa1s()->hide();
    window.FrameDown()->setVisible(statusShown);
  }
  // Catches a failed open and a failed wake-up together, before any program data is sent.
  if (io.LinkErrNo != 0) {
    if (serial) closeKeepingError();
    return false;
  }
  io.DownloadProgram(ImageOf(basic), window.Bars());
  if (io.LinkErrNo != 0) {
    if (serial) closeKeepingError();
    return false;
  }
  if (serial) io.CloseComm();
  // Set after the transfer has ended without an error, and nowhere else in this class. The result
  // of closing the port no longer matters.
  ProgramDownloaded = true;
  return true;
}

// ---------------------------------------------------------------- commands

void BuildCommands::make() {
  if (active()) CompileDocument();
}

void BuildCommands::download() {
  compiler::VELBRICv2& basic = main_.basic();
  // Returns without a message when there is nothing to send. After a failed compile Bas_Error is
  // not 0, so the download half of runall ends here.
  if (!active() || basic.TotalBytes <= 16 || basic.Bas_Error != 0) return;
  linkui::DownloadRequest request;
  request.Filename = U16(basic.Filename);
  request.TotalBytes = basic.TotalBytes;
  request.Download = [this](linkui::frmRun& window) { return DownloadCompiledProgram(window); };
  // Serves as the busy flag while the window is open, so that no compile can replace the image
  // during the transfer.
  compiling_ = true;
  // The returned value is not needed, since DownloadCompiledProgram has already recorded the
  // outcome in ProgramDownloaded.
  if (showDownloadWindow)
    showDownloadWindow(request);
  else
    linkui::ShowDownloadWindow(&main_, main_.link(), request);
  compiling_ = false;
}

void BuildCommands::controllerCommand(int which) {
  link::QxIO& io = main_.link();
  link::LinkOperation op(io);
  if (!op) return;
  const bool serial = io.Profile.Interface == 1;
  if (serial) io.OpenComm();
  switch (which) {
    case 0: io.RunProgram(); break;
    case 1: io.StopProgram(); break;
    default: io.ResetProgram(); break;
  }
  if (serial) io.CloseComm();
}

void BuildCommands::clearMemory() {
  // DirectCompiler() first takes over the current model, so the clearing program is compiled for
  // the selected controller. The adapter is a local object and is valid for this call alone.
  ClearMemoryCompiler compiler(DirectCompiler(), *this);
  main_.link().ClearMemory(
      compiler, {},
      [this] {
        // Looks up the active document when the callback runs, not when it is created, as another
        // or none may be active by then.
        if (const auto doc = active()) doc->editor->setFocus();
      },
      &main_);
}

void BuildCommands::firmwareUpdate() {
  // Turns away models of families 1 and 3 even if the key arrives while their menu item is hidden.
  if (main_.link().Profile.ConID != 2) return;
  linkui::ShowFirmwareUpdate(&main_, main_.link());
}

void BuildCommands::runCommand(const QString& key) {
  // One build or link command at a time: a command that arrives while the compiler or the
  // download window is busy is dropped.
  if (compiling_ || main_.link().Busy()) return;
  if (key == QLatin1String("mnuMake") || key == QLatin1String("compile")) {
    make();
  } else if (key == QLatin1String("mnuDown") || key == QLatin1String("download")) {
    download();
  } else if (key == QLatin1String("mnuAllRun") || key == QLatin1String("runall")) {
    // Both steps run in any case; download() and DownloadCompiledProgram decide for themselves
    // whether the compile left something to send.
    make();
    download();
  } else if (key == QLatin1String("mnuConInfo") || key == QLatin1String("coninfo")) {
    linkui::ShowControllerInformation(&main_, main_.link());
  } else if (key == QLatin1String("mnuConRun") || key == QLatin1String("run")) {
    controllerCommand(0);
  } else if (key == QLatin1String("mnuConStop") || key == QLatin1String("stop")) {
    controllerCommand(1);
  } else if (key == QLatin1String("mnuConReset") || key == QLatin1String("reset")) {
    controllerCommand(2);
  } else if (key == QLatin1String("mnuMemClear") || key == QLatin1String("memclear")) {
    clearMemory();
  } else if (key == QLatin1String("mnuPort")) {
    linkui::ShowPortSettings(&main_, main_.link());
  } else if (key == QLatin1String("mnuQXB1update")) {
    firmwareUpdate();
  } else if (otherCommand) {
    // Without a handler an unknown key is ignored. The busy test above applies to these commands
    // too.
    otherCommand(key);
  }
}

}  // namespace velbric::build

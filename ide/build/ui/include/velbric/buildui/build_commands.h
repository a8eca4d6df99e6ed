#pragma once
// The IDE's build road: controller model selection, compiling the active document with its
// directives, motor limits, the download orchestration and the build and controller
// commands. Plugs into the main window as its BuildHost:
//
//     velbric::FrmMain frmMain(commandLine);
//     velbric::Documents documents(frmMain);
//     velbric::build::BuildCommands build(frmMain, velbric::build::ActiveDocumentOf(documents));
//     frmMain.setDocumentHost(&documents);
//     frmMain.setBuildHost(&build);
//     frmMain.start();
//
// The controller model (ControllerProfile) lives in FrmMain::link().Profile; applying a row
// of the profile table sets it, the model menus, the humanoid motor command, the status
// panel, the compiler's Con_ID/Con_Type and its command list.
//
// Command lists: "<stem>.cmd" (Korean user interface) or "<stem>e.cmd" (every other
// language) is looked up in the program folder first and then in the shipped resources
// folder, so a list the user puts into the program folder takes precedence.
//
// Commands (runCommand keys; menu item names and the controller toolbar's keys):
//   mnuMake / compile      CompileDocument on the active document
//   mnuDown / download     the download window, when the last compile left code
//   mnuAllRun / runall     both of the above
//   mnuConInfo / coninfo   the controller information window
//   mnuConRun / run, mnuConStop / stop, mnuConReset / reset   one controller command
//   mnuMemClear / memclear Clear Memory (the current program then counts as no longer
//                          downloaded; its image stays and can be downloaded again)
//   mnuPort                the port settings window
//   mnuQXB1update          the firmware update (family 2 only)
// Any other key goes to `otherCommand` (servo windows, debug, direct control).
//
// The program's image (what Download, Debug and the object-code views use) is held by the
// main window's compiler `basic` and is written only by a compile of the program
// (CompileDocument). The single-line compiles of the direct-control commands and the
// clearing program of Clear Memory go through DirectCompiler(), a compiler of their own.
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "velbric/directives.h"
#include "velbric/limits.h"
#include "velbric/mainwindow/hosts.h"
#include "velbric/profiles.h"

namespace velbric {
namespace compiler {
class VELBRICv2;
}
class Documents;
class EditorControl;
class FrmMain;
}  // namespace velbric
namespace velbric::linkui {
class frmRun;
struct DownloadRequest;
}  // namespace velbric::linkui

namespace velbric::build {

// The active document as the build commands see it: its editor and its file name (the full
// path once saved, the generated untitled name before).
struct ActiveDocument {
  EditorControl* editor = nullptr;
  QString fileName;
};
// Returns the active document, nullopt when no document is active.
using ActiveDocumentSource = std::function<std::optional<ActiveDocument>()>;
// The active document window of the IDE's document table (Docs(ActiveDoc)).
ActiveDocumentSource ActiveDocumentOf(Documents& documents);

class BuildCommands : public QObject, public BuildHost {
  Q_OBJECT
 public:
  BuildCommands(FrmMain& main, ActiveDocumentSource activeDocument);
  ~BuildCommands() override;

  // ---- BuildHost ----
  void applyControllerModel(int conType) override;
  void runCommand(const QString& key) override;

  // ---- state of the current program ----
  bool ProgramCompiled = false;
  bool ProgramDownloaded = false;
  // Filled by ReadLimitDirectives; the servo windows bound their controls by it.
  MotorLimitTable MotorLimits{};
  // The include tables of the last expansion (emptied after each compile).
  std::vector<std::string> IncludeFileTable{std::string()};
  std::vector<IncludeLine> IncludeLineMap{IncludeLine{}};
  // The include map of the last document compile, kept after it (entry k describes line
  // k + 1 of the compiled text); the direct-control tools map the caret line through it.
  std::vector<IncludeLine> CompiledLineMap;

  // ---- procedures ----
  // Loads a command list into the compiler (see the header comment for where it is looked
  // up). A missing file leaves the compiler's list as it was.
  void LoadCommandSet(const QString& fileName);
  // The path and items handed to the compiler by the last LoadCommandSet that found a file.
  QString lastCommandSetPath() const { return lastCommandSetPath_; }
  const QStringList& lastCommandSet() const { return lastCommandSet_; }

  void CompileDocument();
  void ReadDeviceDirective();
  // Expands the active document's '$INCLUDE lines into `text`; true when a directive error
  // stopped the expansion (reported; `text` unchanged).
  bool ExpandIncludes(QString& text);
  void ReadLimitDirectives();
  // Run by the download window's OK: downloads the compiled program with the window's bars;
  // returns ProgramDownloaded.
  bool DownloadCompiledProgram(linkui::frmRun& window);
  // The compiler of the single-line compiles (Direct Line Control, Direct Group Control,
  // Capture Line) and of Clear Memory, set to the program compiler's model and language.
  // Its compiles leave the program's image, its tables and both flags as they are.
  compiler::VELBRICv2& DirectCompiler();

  // ---- injection points ----
  // Folder relative '$INCLUDE names resolve against; default: the current directory.
  std::function<QString()> includeFolder;
  // Shows the download window and returns whether the program was downloaded; default: the
  // link's modal frmRun over the main window.
  std::function<bool(const linkui::DownloadRequest&)> showDownloadWindow;
  // Commands of other parts of the IDE (servo windows, debug, direct control).
  std::function<void(const QString& key)> otherCommand;

 private:
  std::optional<ActiveDocument> active() const;
  std::vector<std::string> documentLines(const ActiveDocument& doc) const;
  void markLine(EditorControl* editor, int line);
  void make();
  void download();
  void controllerCommand(int which);
  void clearMemory();
  void firmwareUpdate();

  FrmMain& main_;
  ActiveDocumentSource activeDocument_;
  QString lastCommandSetPath_;
  QStringList lastCommandSet_;
  std::unique_ptr<compiler::VELBRICv2> direct_;
  bool compiling_ = false;
};

}  // namespace velbric::build

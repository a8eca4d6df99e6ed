#pragma once
// The IDE's debug, object-code view and direct-control commands. Plugs into the build
// commands (it takes the keys they pass on):
//
//     velbric::build::BuildCommands build(frmMain, activeDocument);
//     velbric::debug::DebugCommands debugCommands(frmMain, build, activeDocument);
//
// Keys:
//   mnuDebug                         the debug screen (after a compile and a download)
//   mnuViewObj, mnuViewLineObj       the object-code views
//   mnuCurrentLineControl / linecontrol   Direct Line Control (general, QX-M1, QX-M2)
//   mnuCurrentGroupControl           Direct Group Control (family 2)
//   mnuCurrentCapture                Capture Line (family 2; F4 in a document)
// While another window owns the controller port, the direct-control commands and the debug
// screen say so and do nothing. The debug screen and the object-code views show the program's
// image (the last compile of the program); the single-line compiles of the direct-control
// commands leave it as it is.
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "velbric/buildui/build_commands.h"
#include "velbric/debugcore/debug_view.h"
#include "velbric/debugcore/group_control.h"

class QDialog;

namespace velbric {
class FrmMain;
}

namespace velbric::debug {

// Text 4553: a SERVO position that does not fit one byte.
inline constexpr int kTextPositionTooLarge = 4553;

class DebugCommands : public QObject {
  Q_OBJECT
 public:
  DebugCommands(FrmMain& main, build::BuildCommands& build, build::ActiveDocumentSource activeDocument);
  ~DebugCommands() override;

  // Runs the command of `key`; false when the key is not one of these commands.
  bool runCommand(const QString& key);

  // The single-line compile: the text alone as "LINE_CNT" on the build's direct-control
  // compiler; true when it compiled (false for a blank text, which is not compiled). The
  // program's image and ProgramCompiled and ProgramDownloaded stay as they are.
  bool CompileLine(const QString& text);
  void DirectLineControl();
  void DirectLineControlQXM1();
  void DirectLineControlQXM2();
  void DirectGroupControl();
  void CaptureLine();
  void ShowDebugScreen();
  void ShowObjectCode();
  void ShowLineObjectCode();

  // The compiler's image, tables and variables as they stand now.
  ProgramSnapshot Snapshot() const;

  CaptureState Capture;
  // Shows a modal window; default exec(). Tests drive the window inside it.
  std::function<void(QDialog&)> showModal;

 private:
  std::optional<build::ActiveDocument> active() const;
  // The caret line of the active document: its number and text; nullopt for no document,
  // a blank line or a label.
  std::optional<std::pair<int, QString>> caretLine() const;
  // The line index of document line `line` in the last document compile; nullopt when the
  // document's own line is not in it.
  std::optional<int> documentLineIndex(int line) const;
  // The arm controllers' common start: the document compiled, the caret line taken; the
  // address of its code and its text.
  std::optional<std::pair<int64_t, QString>> armLine();
  void reportOutcome(int outcome);
  void show(QDialog& dialog);

  FrmMain& main_;
  build::BuildCommands& build_;
  build::ActiveDocumentSource activeDocument_;
};

}  // namespace velbric::debug

// kvx2: the Velbric IDE.
//
// The command line is one file path (see velbric/mainwindow/command_line.h). The subsystems
// plug into the main window here, before start() (see velbric/mainwindow/hosts.h).
#include <QApplication>

#include "velbric/mainwindow/command_line.h"
#ifdef KVX2_WITH_DOCUMENTS
#include "velbric/buildui/build_commands.h"
#include "velbric/docs/documents.h"
#include "velbric/docs/frmDoc.h"
#include "velbric/posture/posture_windows.h"
#ifdef KVX2_WITH_HUMANOID
#include "velbric/humanoidui/humanoid_windows.h"
#endif
#include "velbric/posture/window_commands.h"
#endif
#ifdef KVX2_WITH_DEBUG
#include "velbric/debugui/debug_commands.h"
#endif
#include "velbric/link/port_library.h"
#include "velbric/link/qxio.h"
#include "velbric/linkui/link_windows.h"
#include "velbric/icons.h"
#include "velbric/localise.h"
#include "velbric/mainwindow/frmMain.h"
#include "velbric/window_helpers.h"

namespace {

// The controller link's windows.
class LinkWindows : public velbric::LinkHost {
 public:
  bool runFirstRunWizard(QWidget* owner, const QString& settingsPath) override {
    return velbric::linkui::RunFirstRunWizard(owner, settingsPath);
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("kvx2"));
  velbric::LoadToolkitTranslations();
  app.setWindowIcon(velbric::ProjectIcon(QStringLiteral("kvx2")));
  app.setQuitOnLastWindowClosed(true);

  // The arguments as the bytes they were given (Qt's own options taken out by now): a name
  // that is not UTF-8 is told as such, not opened under a name that differs from it.
  QList<QByteArray> arguments;
  for (int i = 1; i < argc; ++i) arguments.append(QByteArray(argv[i]));
  velbric::FrmMain frmMain(velbric::CommandLineText(arguments));
  // The parallel port goes through the port libraries beside the program.
  frmMain.link().SetParallelTransportFactory(velbric::link::MakePortLibraryTransport);
  // The documents, the link's windows and the build commands.
#ifdef KVX2_WITH_DOCUMENTS
  velbric::Documents documents(frmMain);
  velbric::build::BuildCommands build(frmMain, [&documents]() -> std::optional<velbric::build::ActiveDocument> {
    velbric::FrmDoc* doc = documents.activeDoc();
    if (!doc) return std::nullopt;
    return velbric::build::ActiveDocument{doc->rt, doc->fileName};
  });
#ifdef KVX2_WITH_DEBUG
  // Debug screen, object-code views and direct control: keys passed on by the build commands.
  velbric::debug::DebugCommands debugCommands(frmMain, build, velbric::build::ActiveDocumentOf(documents));
#endif
  frmMain.setDocumentHost(&documents);
  frmMain.setBuildHost(&build);
  // The servo, humanoid and zero-point windows, by controller model (window_commands.h).
  velbric::WindowCommands windowCommands(frmMain);
  build.otherCommand = [&windowCommands, next = build.otherCommand](const QString& key) {
    if (!windowCommands.RunCommand(key) && next) next(key);
  };
  velbric::posture::RegisterPostureWindows(
      windowCommands, {&frmMain, nullptr, &build, velbric::build::ActiveDocumentOf(documents)});
#ifdef KVX2_WITH_HUMANOID
  velbric::humanoid::RegisterHumanoidWindows(
      windowCommands,
      [&documents]() -> velbric::EditorControl* {
        velbric::FrmDoc* doc = documents.activeDoc();
        return doc ? doc->rt : nullptr;
      },
      [&build] {
        build.ReadLimitDirectives();
        return build.MotorLimits;
      });
#endif
#endif
  LinkWindows linkWindows;
  frmMain.setLinkHost(&linkWindows);
  QObject::connect(&frmMain, &velbric::FrmMain::unloaded, &app, &velbric::EndProgram);
  // A user who closes the first-run wizard ends the program there.
  if (!frmMain.start()) return 0;
  frmMain.show();
  velbric::CloseOnTerminate(&frmMain);
  return app.exec();
}

// Pultane: the remote-control program. A frameless window shaped like a 32-key remote; its
// keys send their numbers to the program it generated and downloaded to the controller.
#include <QApplication>

#include "velbric/remoteui/remote_windows.h"
#include "velbric/localise.h"
#include "velbric/window_helpers.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("Pultane"));
  velbric::LoadToolkitTranslations();
  // The remote is a tool window, which does not end the program by closing: its unloading
  // does.
  app.setQuitOnLastWindowClosed(false);
  velbric::remoteui::frmMain frmMain;
  QObject::connect(&frmMain, &velbric::remoteui::frmMain::unloaded, &app, &velbric::EndProgram);
  frmMain.start();
  frmMain.show();
  // A termination request unloads the remote as Exit does: plt.ini is written.
  velbric::CloseOnTerminate(&frmMain);
  return app.exec();
}

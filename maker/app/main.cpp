// Forvex: the robot layout maker. Edits the user robot definition (user/userRobot.dat in the
// program folder) that the IDE's humanoid windows follow, and the IDE's switch that enables it.
#include <QApplication>

#include "velbric/icons.h"
#include "velbric/localise.h"
#include "velbric/maker/frmMain.h"
#include "velbric/paths.h"
#include "velbric/window_helpers.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("Forvex"));
  velbric::LoadToolkitTranslations();
  app.setWindowIcon(velbric::ProjectIcon(QStringLiteral("Forvex")));
  // The program folder, as every program's start makes it ready: a new one gets the shipped
  // robots and pictures in its user folder.
  velbric::ProgramFolder();
  velbric::maker::FrmMain frmMain;
  frmMain.show();
  velbric::CloseOnTerminate(&frmMain);
  return app.exec();
}

// Dravanelle: the script motion program.
#include <QApplication>

#include "velbric/icons.h"
#include "velbric/localise.h"
#include "velbric/script/dravanelle.h"
#include "velbric/window_helpers.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Dravanelle"));
  velbric::LoadToolkitTranslations();
  app.setWindowIcon(velbric::ProjectIcon(QStringLiteral("Dravanelle")));
  // Declared after app, so it is destroyed first: a widget must not outlive its QApplication. The
  // translations are loaded before it, so texts looked up while it is built can find them.
  velbric::script::frmMain w;
  QObject::connect(&w, &velbric::script::frmMain::unloaded, &app, &velbric::EndProgram);
  w.Start();  // shows the window
  velbric::CloseOnTerminate(&w);
  return app.exec();
}

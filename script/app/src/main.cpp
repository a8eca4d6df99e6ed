// Dravanelle: the script motion program.
#include <QApplication>

#include "velbric/localise.h"
#include "velbric/script/dravanelle.h"
#include "velbric/window_helpers.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Dravanelle"));
  velbric::LoadToolkitTranslations();
  velbric::script::frmMain w;
  w.Start();
  w.show();
  velbric::CloseOnTerminate(&w);
  return app.exec();
}

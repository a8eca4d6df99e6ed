// Dravanelle: the script motion program.
#include <QApplication>

#include "velbric/script/dravanelle.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Dravanelle"));
  velbric::script::frmMain w;
  w.Start();
  w.show();
  return app.exec();
}

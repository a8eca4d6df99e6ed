#pragma once
// What the benchmarks share.
#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include "velbric/messages.h"

namespace velbric::bench {

// Runs the benchmarks registered with BENCHMARK, by the options of the command line.
void RunBenchmarks(int& argc, char** argv);

// An event filter that notes when the widget it watches has been painted.
class PaintWatch : public QObject {
 public:
  bool painted = false;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint) painted = true;
    return QObject::eventFilter(o, e);
  }
};

// Qt offscreen unless QT_QPA_PLATFORM names a platform already.
void UseOffscreenUnlessSet();

// A window benchmark's surroundings for the life of the object: Qt offscreen (unless a
// platform is chosen), VELBRIC_HOME in a temporary folder, the application, and message
// boxes answered by script.
class OffscreenApp {
 public:
  OffscreenApp(int& argc, char** argv);
  QString home() const { return home_.dir.path(); }

 private:
  // Made before the application, which reads the environment.
  struct Home {
    Home();
    QTemporaryDir dir;
  };
  Home home_;
  QApplication app_;
  ScriptedMessages messages_;
};

}  // namespace velbric::bench

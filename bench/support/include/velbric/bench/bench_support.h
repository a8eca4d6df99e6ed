#pragma once
// What the benchmarks share.
#include <QApplication>
#include <QString>
#include <QTemporaryDir>

#include "velbric/messages.h"

namespace velbric::bench {

// Runs the benchmarks registered with BENCHMARK, by the options of the command line.
void RunBenchmarks(int& argc, char** argv);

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

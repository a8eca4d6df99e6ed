// The main of a benchmark of widgets, offscreen.
#include <QApplication>

#include "velbric/bench/bench_support.h"

int main(int argc, char** argv) {
  velbric::bench::UseOffscreenUnlessSet();
  QApplication app(argc, argv);
  velbric::bench::RunBenchmarks(argc, argv);
  return 0;
}

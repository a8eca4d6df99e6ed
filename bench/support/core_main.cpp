// The main of a benchmark that needs Qt's event machinery but no widgets.
#include <QCoreApplication>

#include "velbric/bench/bench_support.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  velbric::bench::RunBenchmarks(argc, argv);
  return 0;
}

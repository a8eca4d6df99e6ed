/*
 * Runs the registered benchmarks and prepares the environment of Qt applications that need no
 * display.
 */
#include "velbric/bench/bench_support.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace velbric::bench {

void RunBenchmarks(int& argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}

// The closing 0 keeps a platform already set in the environment.
void UseOffscreenUnlessSet() { setenv("QT_QPA_PLATFORM", "offscreen", 0); }

OffscreenApp::Home::Home() {
  UseOffscreenUnlessSet();
  setenv("VELBRIC_HOME", dir.path().toUtf8().constData(), 1);
}

OffscreenApp::OffscreenApp(int& argc, char** argv) : app_(argc, argv) {}

}  // namespace velbric::bench

// A knob change in the 32-servo posture window to the first byte on the port.
//
//  BM_KnobToFirstByte  the user releases a knob's arrow; the window's Change handler writes
//                      the position through the link (230, servo, value, each echoed) to the
//                      simulated controller on a pseudo-terminal. Timed from the release
//                      event to the controller receiving the first byte of the write.
//
// Goal: under 2 ms at the 99th percentile (counter "p99_us"), beside the wire time, so that
// dragging a knob drives the robot without lag. A pseudo-terminal has no wire time.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QFile>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <vector>

#include "vcontroller.h"
#include "velbric/bench/bench_support.h"
#include "velbric/buildui/build_commands.h"
#include "velbric/controls/Servo.h"
#include "velbric/link/qxio.h"
#include "velbric/mainwindow/frmMain.h"
#include "velbric/posture/frmMove32.h"
#include "velbric/posture/posture_windows.h"

namespace {

using Clock = std::chrono::steady_clock;

velbric::posture::FrmMove32* g_window = nullptr;
velbric::vc::VirtualController* g_sim = nullptr;

void BM_KnobToFirstByte(benchmark::State& state) {
  if (!g_window) return state.SkipWithError("the window did not open");
  velbric::controls::Servo* knob = g_window->Servo(0);
  std::vector<double> samples;
  bool up = true;
  // The controller wakes the watcher with each byte it takes: once armed, the first PC byte
  // notes its time. Nothing polls, so nothing competes with the window and the controller
  // for the processor.
  std::atomic<bool> armed{false};
  std::atomic<int64_t> firstNs{-1};
  g_sim->SetTranscriptObserver([&](const velbric::vc::VirtualController::Event& e) {
    if (e.dir != '>' || !armed.exchange(false)) return;
    firstNs = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
  });
  for (auto _ : state) {
    g_sim->WaitIdle(2, 2000);
    g_sim->ClearTranscript();
    firstNs = -1;
    QWidget* arrow = up ? knob->lblRight() : knob->lblLeft();
    up = !up;
    QTest::mousePress(arrow, Qt::LeftButton);
    // The press repaints the knob; a user's release comes well after that.
    QApplication::processEvents();
    armed = true;
    const auto t0 = Clock::now();
    QTest::mouseRelease(arrow, Qt::LeftButton);  // Change: the write runs to its last echo
    // The write has had its echoes, so the controller has taken the first byte; a write
    // that is still under way gets a bounded wait.
    const auto deadline = Clock::now() + std::chrono::seconds(2);
    while (firstNs < 0 && Clock::now() < deadline) QTest::qWait(1);
    armed = false;
    if (firstNs < 0) {
      state.SkipWithError("no byte reached the controller");
      break;
    }
    const double us =
        (firstNs - std::chrono::duration_cast<std::chrono::nanoseconds>(t0.time_since_epoch()).count()) / 1000.0;
    samples.push_back(us);
    state.SetIterationTime(us / 1e6);
  }
  g_sim->SetTranscriptObserver({});
  std::sort(samples.begin(), samples.end());
  if (!samples.empty()) {
    state.counters["p50_us"] = samples[samples.size() / 2];
    state.counters["p99_us"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
  }
}
BENCHMARK(BM_KnobToFirstByte)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  velbric::bench::OffscreenApp app(argc, argv);

  velbric::vc::ControllerOptions options;
  options.ConType = 3;
  velbric::vc::VirtualController sim(options);
  if (!sim.Start()) return 1;
  g_sim = &sim;
  setenv("VELBRIC_SERIAL_DEVICE", sim.DevicePath().toLocal8Bit().constData(), 1);
  {
    QFile ini(app.home() + "/kvx2.ini");
    if (!ini.open(QIODevice::WriteOnly)) return 1;
    ini.write("[Controller]\r\nConType = 3\r\n");
  }

  velbric::FrmMain main;
  velbric::build::BuildCommands build(main, [] { return std::optional<velbric::build::ActiveDocument>(); });
  velbric::WindowCommands windows(main);
  main.setBuildHost(&build);
  main.start();
  velbric::posture::RegisterPostureWindows(windows, {&main, nullptr, &build, {}});
  windows.mnuMotorControl_Click();
  g_window = main.findChild<velbric::posture::FrmMove32*>();
  if (g_window) g_window->chk_Motor(0)->setChecked(true);  // powered: the knob takes the mouse

  velbric::bench::RunBenchmarks(argc, argv);
  if (g_window) g_window->close();
  sim.Stop();
  return 0;
}

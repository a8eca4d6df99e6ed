// The script program's live run of a 1,000-step script against the simulated controller,
// with zero motion time and no pauses between steps.
//
//  BM_LiveRun           the whole run: recognition, highlight, link commands, busy polls.
//  BM_WireOnly          the same link commands sent straight through the link, no run loop.
//  BM_RunLoopNoWire     1,000 steps that send nothing (comments, jumps, delays of 0): the run
//                       loop alone.
//
// Each reports, from the same run, "per_step" (wall-clock time a step), "own_per_step" (the
// processor time of the thread that runs the script: everything the program itself does for
// a step, the link's writes, reads and waits included, but not the controller's thread nor the
// time spent waiting for its answers) and "waiting_per_step" (the rest: the controller and the
// wire, and the time other programs ran). Goal: own_per_step of BM_LiveRun under 1 ms, so
// that a script's timing on the robot is the script's, not the program's.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <memory>

#include "vcontroller.h"
#include "velbric/link/comm_control.h"
#include "velbric/script/script_runner.h"

namespace {

using namespace velbric;
using namespace velbric::script;

constexpr int kSteps = 1000;

class Host : public RunHost {
 public:
  std::vector<std::string> rows;
  int current = 0;
  int Rows() override { return static_cast<int>(rows.size()) + 1; }
  std::string StepText(int row) override { return rows[row - 1]; }
  void MoveCurrentStep(int row) override { current = row; }
  void ShowPose(const Pose&, int) override {}
  void SetRunControls(bool) override {}
  void ShowRunError(const std::string&, const std::string&) override {}
};

// A mixed motion: poses with point-to-point and speed switches between them.
std::vector<std::string> MotionScript() {
  std::vector<std::string> rows;
  Pose p;
  for (int i = 0; static_cast<int>(rows.size()) < kSteps; ++i) {
    p.fill(static_cast<uint8_t>(60 + i % 80));
    rows.push_back(BuildMove24Step(p));
    if (i % 4 == 1) rows.push_back("SPEED " + std::to_string(1 + i % 15));
    if (i % 4 == 3) rows.push_back(i % 8 == 3 ? "PTP ALLON" : "PTP ALLOFF");
  }
  rows.resize(kSteps);
  rows.emplace_back();
  return rows;
}

struct Rig {
  Rig() {
    vc::ControllerOptions o;
    o.ConType = 4;
    o.MotionMs = 0;
    sim = std::make_unique<vc::VirtualController>(o);
    ok = sim->Start();
    qputenv("VELBRIC_SERIAL_DEVICE", sim->DevicePath().toLocal8Bit());
    comm = std::make_unique<link::CommControl>();
    io = std::make_unique<link::QxIO>(*comm);
    io->SetShowErrors(false);
    link = std::make_unique<ScriptLink>(*io);
    link->SelectController(kSerialController, 0);
    ok = ok && comm->PortOpen();
  }
  ~Rig() {
    link.reset();
    io.reset();
    comm.reset();
    sim->Stop();
  }
  bool ok = false;
  std::unique_ptr<vc::VirtualController> sim;
  std::unique_ptr<link::CommControl> comm;
  std::unique_ptr<link::QxIO> io;
  std::unique_ptr<ScriptLink> link;
};

double Seconds(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Times the steps of one benchmark's run: the wall clock and the running thread's processor
// clock, from construction to Report().
class StepClock {
 public:
  StepClock() : wall_(Seconds(CLOCK_MONOTONIC)), own_(Seconds(CLOCK_THREAD_CPUTIME_ID)) {}
  void Report(benchmark::State& state) const {
    const double steps = double(kSteps) * double(state.iterations());
    if (steps <= 0) return;
    const double wall = Seconds(CLOCK_MONOTONIC) - wall_, own = Seconds(CLOCK_THREAD_CPUTIME_ID) - own_;
    state.counters["per_step"] = wall / steps;
    state.counters["own_per_step"] = own / steps;
    state.counters["waiting_per_step"] = std::max(0.0, wall - own) / steps;
  }

 private:
  double wall_, own_;
};

// Runs `host`'s script on the rig until it has been run state.iterations() times.
void RunScriptRepeatedly(benchmark::State& state, Rig& rig, Host& host) {
  ScriptRunner runner(*rig.link, host);
  runner.Timings = {0, 0, 30};
  const StepClock clock;
  for (auto _ : state) {
    if (runner.RunScript() != ScriptRunner::Outcome::Finished) return state.SkipWithError("the run failed");
  }
  clock.Report(state);
}

void BM_LiveRun(benchmark::State& state) {
  Rig rig;
  if (!rig.ok) return state.SkipWithError("no simulated controller");
  Host host;
  host.rows = MotionScript();
  RunScriptRepeatedly(state, rig, host);
}

void BM_WireOnly(benchmark::State& state) {
  Rig rig;
  if (!rig.ok) return state.SkipWithError("no simulated controller");
  const std::vector<std::string> rows = MotionScript();
  std::vector<StepAction> actions;
  for (const std::string& r : rows) actions.push_back(RecogniseRunStep(r, kSerialController));
  const StepClock clock;
  for (auto _ : state) {
    rig.io->StopProgram();
    for (const StepAction& a : actions) {
      switch (a.kind) {
        case StepKind::Pose:
          rig.link->SendWholePose(a.pose);
          rig.link->QueryMotorsBusy();
          break;
        case StepKind::PtpOn: rig.link->PtpAllOn(); break;
        case StepKind::PtpOff: rig.link->PtpAllOff(); break;
        case StepKind::Speed: rig.link->SendSpeed(static_cast<uint8_t>(a.value)); break;
        default: break;
      }
      if (rig.io->LinkErrNo) return state.SkipWithError("a link command failed");
    }
  }
  clock.Report(state);
}

void BM_RunLoopNoWire(benchmark::State& state) {
  Rig rig;
  if (!rig.ok) return state.SkipWithError("no simulated controller");
  Host host;
  for (int i = 0; i < kSteps; ++i) host.rows.push_back(i % 3 == 0 ? "'step" : i % 3 == 1 ? "DELAY 0" : "GOTO " + std::to_string(i + 2));
  host.rows.emplace_back();
  RunScriptRepeatedly(state, rig, host);
}

BENCHMARK(BM_LiveRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_WireOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_RunLoopNoWire)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

/*
 * Plays the step rows in one loop that stays inside RunScript until the run ends. For each row it
 * reads the text, has it recognised, lets carryOut send it and perhaps change the next row or the
 * pause, then waits in pause. Window events run inside those waits, so StopScript can be called in
 * mid-run and running_ must be tested again after each of them. running_ lasts until StopScript,
 * playing_ only as long as the loop, and a new run needs both to be false.
 */
#include "velbric/script/script_runner.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <climits>

namespace velbric::script {

ScriptRunner::ScriptRunner(ScriptLink& link, RunHost& host, QObject* parent)
    : QObject(parent), link_(link), host_(host) {}

bool ScriptRunner::pause(int ms) {
  // A Stop that came before this call has already emitted stopped(), which the loop below would
  // miss; without this test it would sit out the whole time.
  if (!running_) return false;
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  connect(this, &ScriptRunner::stopped, &loop, &QEventLoop::quit);
  timer.start(std::max(0, ms));
  loop.exec();
  return running_;
}

ScriptRunner::Outcome ScriptRunner::halt(Outcome why) {
  // running_ stays true: that makes RunScript refuse and lets StopScript still give the controls
  // back.
  playing_ = false;
  // An exchange given up because the program is ending is no failure to show.
  if (link_.io().Abandoned()) return Outcome::Stopped;
  if (why == Outcome::CommError) {
    RunCommError = true;
    host_.ShowRunError(kCommErrorText, kCommErrorTitle);
  } else if (why == Outcome::MotionTimeOut) {
    host_.ShowRunError(kMotionTimeOutText, kMotionTimeOutTitle);
  }
  return why;
}

bool ScriptRunner::commFailed() { return link_.io().LinkErrNo != 0; }

bool ScriptRunner::portReady() {
  // A command used between two steps (a double-click on a pose) may have closed the port.
  if (link_.ConType() != kSerialController || link_.io().Comm().PortOpen()) return true;
  link_.io().OpenComm();
  return !commFailed();
}

ScriptRunner::Outcome ScriptRunner::RunScript() {
  // Also while a stopped run's loop still finishes the byte transfer it was in.
  if (running_ || playing_) return Outcome::Refused;
  running_ = true;
  playing_ = true;
  stepsRun_ = 0;
  host_.SetRunControls(true);
  const int type = link_.ConType();
  link::QxIO& io = link_.io();
  // The port the run needs.
  if (type == kSerialController) {
    io.OpenComm();
    if (commFailed()) return halt(Outcome::CommError);
    io.StopProgram();  // its result does not matter
  } else {
    link_.OpenDirectLink();
    if (commFailed()) return halt(Outcome::CommError);
  }
  int i = 1;
  for (;;) {
    QCoreApplication::processEvents();
    if (!running_) {
      playing_ = false;
      return Outcome::Stopped;
    }
    // Row 0 is the header and the last row is no step. With two steps Rows() is 4, so rows 1 and 2
    // run and row 3 ends the run, as does any jump beyond it.
    if (i >= host_.Rows() - 1) {
      playing_ = false;
      StopScript();
      return Outcome::Finished;
    }
    host_.MoveCurrentStep(i);
    int pauseMs = Timings.StepPauseMs;
    int next = i + 1;
    const StepAction a = RecogniseRunStep(host_.StepText(i), type);
    ++stepsRun_;
    // False has two causes: Stop cleared running_, or halt left its outcome in haltedBy_.
    if (!carryOut(a, next, pauseMs)) {
      if (!running_) {
        playing_ = false;
        return Outcome::Stopped;
      }
      return haltedBy_;
    }
    i = next;
    if (!pause(pauseMs)) {
      playing_ = false;
      return Outcome::Stopped;
    }
  }
}

bool ScriptRunner::carryOut(const StepAction& a, int& next, int& pauseMs) {
  switch (a.kind) {
    case StepKind::Pose:
      host_.ShowPose(a.pose, a.servos);
      if (link_.ConType() == kSerialController) {
        if (portReady()) link_.SendWholePose(a.pose);
        // Covers the opening too, since portReady fails only with LinkErrNo set.
        if (commFailed()) {
          haltedBy_ = halt(Outcome::CommError);
          return false;
        }
        return motionWait();
      }
      for (int k = 0; k < a.servos; ++k) {
        if (!link_.SendDirectServo(k, a.pose[k])) {
          haltedBy_ = halt(Outcome::CommError);
          return false;
        }
      }
      return true;
    case StepKind::PtpOn:
    case StepKind::PtpOff:
    case StepKind::Speed:
      if (portReady()) {
        if (a.kind == StepKind::PtpOn)
          link_.PtpAllOn();
        else if (a.kind == StepKind::PtpOff)
          link_.PtpAllOff();
        else
          link_.SendSpeed(static_cast<uint8_t>(a.value));
      }
      if (commFailed()) {
        haltedBy_ = halt(Outcome::CommError);
        return false;
      }
      return true;
    case StepKind::Delay:
      // A delay of 0 or less is the ordinary pause.
      if (a.value > 0) pauseMs = static_cast<int>(std::min<long long>(a.value, INT_MAX));
      return true;
    case StepKind::Goto:
      // Jumps below the first step go to the first step; past the last step end the run.
      next = static_cast<int>(std::clamp<long long>(a.value, 1, INT_MAX));
      return true;
    default: return true;
  }
}

// Pauses before each query, so with the default timings a motion gets 30 x 200 ms, about 6 s plus
// the transfers, before it times out. Any reply other than 0 means another poll.
bool ScriptRunner::motionWait() {
  for (int n = 1; n <= Timings.BusyPolls; ++n) {
    QCoreApplication::processEvents();
    if (!pause(Timings.BusyCheckMs)) return false;
    const uint8_t r = portReady() ? link_.QueryMotorsBusy() : 100;
    if (commFailed()) {
      haltedBy_ = halt(Outcome::CommError);
      return false;
    }
    if (r == 0) return true;
  }
  haltedBy_ = halt(Outcome::MotionTimeOut);
  return false;
}

void ScriptRunner::StopScript() {
  if (!running_) return;
  // Cleared before the host and the signal are called, so a second Stop from either does nothing
  // and the pause that wakes up reads false.
  running_ = false;
  host_.SetRunControls(false);
  emit stopped();
}

}  // namespace velbric::script

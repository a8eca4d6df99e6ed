#pragma once
// The live run: plays the step list on the robot, step by step, from the PC.
//
// Each step is recognised (RecogniseRunStep) and carried out at once: poses, point-to-point
// and speed steps are sent (type 4: link commands; type 9: servo packets), a pose of type 4
// is followed by the motion wait (a pause, then the busy query, up to 30 times), DELAY sets
// the pause after the step, GOTO chooses the next step. Every step ends with its pause
// (10 ms unless a DELAY step gave another). Window events are handled during every pause
// and wait, so Stop and the grid stay usable.
//
// The run opens the port it needs (the other commands close it after use). It never starts
// again while it runs or is halted. Stop ends it at the next pause or poll, at the latest
// after the byte transfer in progress. A communication error or a motion time-out halts it:
// the message is shown, the controls stay disabled until Stop, and the steps stay. A run
// whose link has been abandoned (the program is ending) ends as stopped, without a message.
#include <QObject>
#include <string>

#include "velbric/script/script_link.h"
#include "velbric/script/steps.h"

namespace velbric::script {

// What the run needs of the windows.
class RunHost {
 public:
  virtual ~RunHost() = default;
  virtual int Rows() = 0;                      // the step list's rows, header included
  virtual std::string StepText(int row) = 0;   // the text of a step row
  virtual void MoveCurrentStep(int row) = 0;   // the highlight follows the run
  virtual void ShowPose(const Pose& p, int servos) = 0;  // the sliders' indicators
  // True: disable the window's commands for a run; false: enable them again (Stop).
  virtual void SetRunControls(bool running) = 0;
  virtual void ShowRunError(const std::string& text, const std::string& title) = 0;
};

struct RunTimings {
  int StepPauseMs = 10;   // the pause after every step without DELAY
  int BusyCheckMs = 200;  // the pause before each motion poll
  int BusyPolls = 30;     // polls before a motion times out
};

class ScriptRunner : public QObject {
  Q_OBJECT
 public:
  enum class Outcome { Finished, Stopped, CommError, MotionTimeOut, Refused };

  ScriptRunner(ScriptLink& link, RunHost& host, QObject* parent = nullptr);

  RunTimings Timings;

  // Runs the script to its end, to Stop or to a failure; returns how it ended.
  Outcome RunScript();
  // Ends a run (or a halted run): the controls come back. Nothing when no run is on.
  void StopScript();

  bool Running() const { return running_; }  // also while halted after a failure
  bool Playing() const { return playing_; }  // the run's loop is going on
  // A run met a communication error (cleared when the window starts a new script).
  bool RunCommError = false;
  int StepsRun() const { return stepsRun_; }

  static constexpr const char* kCommErrorText = "Communication Error !";
  static constexpr const char* kCommErrorTitle = "Error";
  static constexpr const char* kMotionTimeOutText = "Timeout motor move !";
  static constexpr const char* kMotionTimeOutTitle = "Timeout Error";

 signals:
  void stopped();

 private:
  // Waits `ms` (events handled) or until Stop; false when stopped.
  bool pause(int ms);
  // Carries out one step; false when the run must end (failure shown, or stopped).
  bool carryOut(const StepAction& a, int& next, int& pauseMs);
  bool motionWait();
  bool commFailed();
  // Opens the serial port when something closed it since the run began; false on failure.
  bool portReady();
  Outcome halt(Outcome why);

  ScriptLink& link_;
  RunHost& host_;
  bool running_ = false;
  bool playing_ = false;
  int stepsRun_ = 0;
  Outcome haltedBy_ = Outcome::Finished;
};

}  // namespace velbric::script

#pragma once
// Runs a program of the build as a user's session would: start it, wait until its main
// window is up, ask it to end with SIGTERM and wait for it.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace velbric::test {

// True when the process catches `signal` with a handler of its own (from
// /proc/<pid>/status).
bool CatchesSignal(qint64 pid, int signal);

struct TerminatedRun {
  bool started = false;
  bool ready = false;     // it installed its SIGTERM handler (its main window is up)
  bool finished = false;  // it ended after SIGTERM
  QProcess::ExitStatus status = QProcess::CrashExit;
  int exitCode = -1;
};
// The program installs its SIGTERM handler once its main window is shown; the wait for that
// and for the end each give up after `timeoutMs`. With `settleMs` the window is left that long
// before the request (for the window system to finish placing it).
TerminatedRun RunUntilTerminated(const QString& program, const QProcessEnvironment& env,
                                 int timeoutMs = 20000, int settleMs = 0);

}  // namespace velbric::test

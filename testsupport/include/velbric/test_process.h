#pragma once
// Runs a program of the build as a user's session would: start it, wait until its main
// window is up, ask it to end with SIGTERM and wait for it.
#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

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

// Every file under `folder` (hidden ones too), by its name there, with its bytes.
QMap<QString, QByteArray> FileTree(const QString& folder);

// A start of a program on the program folder `folder` that holds after copying the shipped
// robots into its staging folder `.user-PID`, before naming it `user` (a hook of the tests),
// until a signal ends it. `command` is the program and its arguments, after any words that
// start it (setpriv's, to start it as another user, which runs it in the same process).
class HeldStart {
 public:
  HeldStart(const QString& folder, const QStringList& command, QProcessEnvironment env);
  ~HeldStart();
  QString Staging() const { return staging_; }
  // True once the staging folder holds the whole copy (the start is then at its hold).
  bool Copied(const QMap<QString, QByteArray>& shipped);
  // Ends the start with `signal` (SIGTERM as a session's end or `kill` does, SIGKILL as
  // nothing can outlast); true when it ended by it.
  bool End(int signal);

 private:
  QProcess process_;
  QString staging_;
};

}  // namespace velbric::test

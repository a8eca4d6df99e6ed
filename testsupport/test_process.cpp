#include "velbric/test_process.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTest>
#include <csignal>

namespace velbric::test {

bool CatchesSignal(qint64 pid, int signal) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return false;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("SigCgt:")) return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
  return false;
}

TerminatedRun RunUntilTerminated(const QString& program, const QProcessEnvironment& env, int timeoutMs, int settleMs) {
  TerminatedRun run;
  QProcess p;
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::ForwardedChannels);
  p.start(program, {});
  run.started = p.waitForStarted(timeoutMs);
  if (!run.started) return run;
  const QDeadlineTimer deadline(timeoutMs);
  while (p.state() == QProcess::Running && !CatchesSignal(p.processId(), SIGTERM) && !deadline.hasExpired())
    QTest::qWait(10);
  run.ready = p.state() == QProcess::Running && CatchesSignal(p.processId(), SIGTERM);
  if (run.ready && settleMs > 0) QTest::qWait(settleMs);
  if (p.state() == QProcess::Running) ::kill(pid_t(p.processId()), SIGTERM);
  run.finished = p.waitForFinished(timeoutMs);
  if (!run.finished) {
    p.kill();
    p.waitForFinished();
  }
  run.status = p.exitStatus();
  run.exitCode = p.exitCode();
  return run;
}

}  // namespace velbric::test

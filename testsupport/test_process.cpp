/*
 * Runs programs as child processes, ends them by signal and reports how they ended.
 * CatchesSignal() reads from /proc whether a program has its handler in place, which
 * RunUntilTerminated() waits for before it sends SIGTERM; FileTree() lets HeldStart compare a
 * folder on disk with the expected files.
 */
#include "velbric/test_process.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>
#include <csignal>

namespace velbric::test {

bool CatchesSignal(qint64 pid, int signal) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  // A process that is gone has no status file and counts as not catching the signal.
  if (!status.open(QIODevice::ReadOnly)) return false;
  // SigCgt is a hexadecimal mask with bit n-1 for signal n. SIGTERM is 15, so a mask of 4000
  // shifted right by 14 gives 1.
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
  // timeoutMs applies afresh to the start, the readiness and the end, so a run can take three
  // times as long, plus settleMs.
  const QDeadlineTimer deadline(timeoutMs);
  while (p.state() == QProcess::Running && !CatchesSignal(p.processId(), SIGTERM) && !deadline.hasExpired())
    QTest::qWait(10);
  run.ready = p.state() == QProcess::Running && CatchesSignal(p.processId(), SIGTERM);
  if (run.ready && settleMs > 0) QTest::qWait(settleMs);
  // Sent even if the handler never appeared; run.ready tells the test so.
  if (p.state() == QProcess::Running) ::kill(pid_t(p.processId()), SIGTERM);
  run.finished = p.waitForFinished(timeoutMs);
  if (!run.finished) {
    p.kill();
    p.waitForFinished();
  }
  // After a kill these describe the kill, and run.finished is false.
  run.status = p.exitStatus();
  run.exitCode = p.exitCode();
  return run;
}

QMap<QString, QByteArray> FileTree(const QString& folder) {
  QMap<QString, QByteArray> files;
  // Hidden takes in dot files. Empty folders leave no trace in the result, and a missing folder
  // gives an empty map.
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    files[QDir(folder).relativeFilePath(path)] = f.readAll();
  }
  return files;
}

HeldStart::HeldStart(const QString& folder, const QStringList& command, QProcessEnvironment env)
    : staging_(folder + QStringLiteral("/.user-")) {
  env.insert("VELBRIC_TEST_HOLD_USER_COPY", "1");
  process_.setProcessEnvironment(env);
  process_.setProcessChannelMode(QProcess::ForwardedChannels);
  process_.start(command.value(0), command.mid(1));
  // The staging folder's name ends in the program's process id, known only after the start: id
  // 4321 gives .user-4321.
  if (process_.waitForStarted(20000)) staging_ += QString::number(process_.processId());
}

HeldStart::~HeldStart() {
  if (process_.state() != QProcess::NotRunning) {
    process_.kill();
    process_.waitForFinished();
  }
}

// The wait ends on a match or on the program's end; the second check tells them apart.
bool HeldStart::Copied(const QMap<QString, QByteArray>& shipped) {
  return QTest::qWaitFor([&] { return FileTree(staging_) == shipped || process_.state() == QProcess::NotRunning; },
                         20000) &&
         process_.state() == QProcess::Running;
}

bool HeldStart::End(int signal) {
  ::kill(pid_t(process_.processId()), signal);
  // True only if the signal itself ended the program; one that catches it and exits normally gives
  // false.
  return process_.waitForFinished(20000) && process_.exitStatus() == QProcess::CrashExit;
}

}  // namespace velbric::test

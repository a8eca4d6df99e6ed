#pragma once
// kvx2 from the build as a process of its own on the test desktop (test_desktop.h), as a user
// starts it; killed if it is still running at the end.
#include <QProcess>
#include <QStringList>
#include <QTest>
#include <csignal>
#include <string>
#include <vector>

#include "velbric/test_desktop.h"
#include "velbric/test_process.h"

namespace velbric::test {

class Kvx2 {
 public:
  // kvx2 with `home` as its program folder and its working folder, and `arguments` on its
  // command line.
  explicit Kvx2(const QString& home, const QStringList& arguments = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VELBRIC_HOME", home);
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("LC_ALL", "en_US.UTF-8");
    process_.setProcessEnvironment(env);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.setWorkingDirectory(home);
    process_.start(QStringLiteral(KVX2_PATH), arguments);
    process_.waitForStarted();
  }
  ~Kvx2() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished();
  }
  // Its first window once the window manager manages it (0 when none comes).
  unsigned long FirstWindow() {
    std::vector<unsigned long> windows;
    static_cast<void>(QTest::qWaitFor(
        [&] {
          windows = ClientWindowsOf(process_.processId());
          return !windows.empty() || process_.state() == QProcess::NotRunning;
        },
        20000));
    return windows.empty() ? 0 : windows.front();
  }
  // Its window of the title `title` once the window manager shows it (0 when none comes).
  unsigned long WindowTitled(const std::string& title) {
    unsigned long found = 0;
    static_cast<void>(QTest::qWaitFor(
        [&] {
          for (unsigned long w : ClientWindowsOf(process_.processId()))
            if (WindowTitle(w) == title && WindowViewable(w)) found = w;
          return found != 0 || process_.state() == QProcess::NotRunning;
        },
        20000));
    return found;
  }
  // True when it has ended, by itself, within a few seconds.
  bool Ends() { return process_.state() == QProcess::NotRunning || process_.waitForFinished(10000); }
  // True once its main window is up (it then takes SIGTERM for a close).
  bool MainWindowUp() {
    return QTest::qWaitFor([&] { return CatchesSignal(process_.processId(), SIGTERM); }, 20000);
  }
  void Terminate() { ::kill(pid_t(process_.processId()), SIGTERM); }
  QProcess& process() { return process_; }

 private:
  QProcess process_;
};

}  // namespace velbric::test

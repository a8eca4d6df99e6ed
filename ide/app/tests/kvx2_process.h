#pragma once
// kvx2 from the build as a process of its own on the test desktop (test_desktop.h), as a user
// starts it; killed if it is still running at the end.
#include <QProcessEnvironment>
#include <QStringList>
#include <QTest>
#include <vector>

#include "velbric/test_desktop.h"

namespace velbric::test {

class Kvx2 : public DesktopProgram {
 public:
  // kvx2 with `home` as its program folder and its working folder, and `arguments` on its
  // command line.
  explicit Kvx2(const QString& home, const QStringList& arguments = {})
      : DesktopProgram(QStringLiteral(KVX2_PATH), arguments, Environment(home), home) {}
  // The same started with `env` (Environment(home) as the test changed it).
  Kvx2(const QString& home, const QProcessEnvironment& env) : DesktopProgram(QStringLiteral(KVX2_PATH), {}, env, home) {}
  // What kvx2 is started with: `home` its program folder, the desktop's display, English.
  static QProcessEnvironment Environment(const QString& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VELBRIC_HOME", home);
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("LC_ALL", "en_US.UTF-8");
    return env;
  }
  // Its first window once the window manager manages it (0 when none comes).
  unsigned long FirstWindow() {
    std::vector<unsigned long> windows;
    static_cast<void>(QTest::qWaitFor(
        [&] {
          windows = ClientWindowsOf(process().processId());
          return !windows.empty() || !Running();
        },
        20000));
    return windows.empty() ? 0 : windows.front();
  }
};

}  // namespace velbric::test

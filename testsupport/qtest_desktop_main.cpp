// The main of window tests on a desktop (test_desktop.h): Xvfb with openbox on a display of
// their own, the windows on it through the X11 platform. Without Xvfb or openbox the tests
// run headless and skip themselves.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <string>
#include <vector>

#include "velbric/test_desktop.h"
#include "velbric/test_home.h"

namespace velbric::test {
namespace {

std::string& Missing() {
  static std::string why;
  return why;
}

// Starts a program that ends with this process; its output goes to /dev/null, except the
// descriptor `keep`.
pid_t Spawn(const std::vector<std::string>& args, int keep = -1) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  const int null = open("/dev/null", O_RDWR);
  dup2(null, 0);
  dup2(null, 1);
  dup2(null, 2);
  for (int fd = 3; fd < 1024; ++fd)
    if (fd != keep) close(fd);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(127);
}

void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

// The X server and the window manager, 1366 x 768 like a common laptop screen.
class Desktop {
 public:
  Desktop() {
    int fds[2];
    if (pipe(fds) != 0) {
      Missing() = "no pipe";
      return;
    }
    server_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1366x768x24", "-nolisten", "tcp",
                     "-noreset"},
                    fds[1]);
    close(fds[1]);
    // The server writes its display number once it accepts clients.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    while (poll(&p, 1, 20000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) {
      Missing() = "Xvfb did not start (is it installed?)";
      return;
    }
    display_ = ":" + number;
    setenv("DISPLAY", display_.c_str(), 1);
    manager_ = Spawn({"openbox", "--sm-disable"});
  }
  ~Desktop() {
    Stop(manager_);
    Stop(server_);
  }
  bool started() const { return !display_.empty(); }
  // False once the window manager has ended (or could not be started at all).
  bool managerRunning() {
    if (manager_ <= 0) return false;
    if (waitpid(manager_, nullptr, WNOHANG) == 0) return true;
    manager_ = -1;
    return false;
  }

 private:
  pid_t server_ = -1;
  pid_t manager_ = -1;
  std::string display_;
};

}  // namespace

const std::string& DesktopMissing() { return Missing(); }

}  // namespace velbric::test

int main(int argc, char** argv) {
  if (!std::getenv("XDG_RUNTIME_DIR")) {
    const std::string rt = velbric::test::MakeTempDir("xdg");
    setenv("XDG_RUNTIME_DIR", rt.c_str(), 1);
  }
  velbric::test::PrepareTestHome();
  testing::InitGoogleMock(&argc, argv);
  velbric::test::Desktop desktop;
  setenv("QT_QPA_PLATFORM", desktop.started() ? "xcb" : "offscreen", 1);
  QApplication app(argc, argv);
  if (desktop.started()) {
    // The window manager runs once it frames a window.
    QWidget probe;
    probe.resize(100, 60);
    probe.show();
    const auto framed = [&] { return probe.windowHandle() && !probe.windowHandle()->frameMargins().isNull(); };
    // Whether it ended framed or with the window manager gone, what counts is the frame.
    static_cast<void>(QTest::qWaitFor([&] { return framed() || !desktop.managerRunning(); }, 20000));
    if (!framed()) velbric::test::Missing() = "no window manager framed a window (is openbox installed?)";
  }
  return RUN_ALL_TESTS();
}

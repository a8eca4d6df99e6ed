/*
 * Starts programs on an X server of the benchmark's own and measures them from outside.
 * TestDisplay brings up Xvfb and, when found, openbox; Spawn starts a program there, MapWatch
 * reports its first window, and the /proc readers give its processor time and peak memory. A
 * MapWatch has to exist before the Spawn it times, because it sees only later events. Figures must
 * be read before EndProcess, which reaps the process.
 */
#include "velbric/bench/display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace velbric::bench {

namespace {

// Windows that go away while they are looked at are no fault of the benchmark's.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

// The benchmark's environment with `extra` set (replacing variables of the same name).
std::vector<std::string> Environment(const std::vector<std::pair<std::string, std::string>>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry(*e);
    const std::string name = entry.substr(0, entry.find('='));
    const bool replaced = std::any_of(extra.begin(), extra.end(), [&](const auto& kv) { return kv.first == name; });
    if (!replaced) env.push_back(entry);
  }
  for (const auto& [name, value] : extra) env.push_back(name + "=" + value);
  return env;
}

// The result points into `strings`, which must outlive it unchanged; posix_spawn finds the end of
// each list by the closing nullptr.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (std::string& s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

// posix_spawn with standard output and error to /dev/null; other descriptors are inherited.
pid_t SpawnWith(const std::string& path, std::vector<std::string> argv, std::vector<std::string> env) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args = Pointers(argv);
  std::vector<char*> envp = Pointers(env);
  pid_t pid = -1;
  // The path is used as given, without a PATH search. Failure comes back as the return value and
  // becomes -1, which callers test for.
  if (posix_spawn(&pid, path.c_str(), &actions, nullptr, args.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Gives 0 when the window has no usable process id or is already gone, which matches no started
// program. Xlib hands out format 32 data as longs, even where a long has 64 bits, hence the cast.
// The atom is looked up once, so all calls must concern the same X server.
unsigned long PidOf(Display* x, Window w) {
  static Atom pidAtom = XInternAtom(x, "_NET_WM_PID", False);
  Atom type;
  int format;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  unsigned long pid = 0;
  if (XGetWindowProperty(x, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
          Success &&
      data && count == 1 && format == 32)
    pid = *reinterpret_cast<unsigned long*>(data);
  if (data) XFree(data);
  return pid;
}

}  // namespace

std::string ProgramBeside(const std::string& name) {
  char self[4096] = {};
  // readlink adds no terminator, so the string is built from the returned length.
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string dir = n > 0 ? std::string(self, std::size_t(n)) : std::string();
  dir = dir.substr(0, dir.rfind('/'));
  return dir + "/" + name;
}

// Each failure leaves its reason in error_ and returns early; a missing openbox is not a failure,
// the display then runs without a window manager.
TestDisplay::TestDisplay(int width, int height) {
  const std::string xvfb = FindTool("Xvfb");
  if (xvfb.empty()) {
    error_ = "Xvfb is not installed";
    return;
  }
  int fds[2];
  // Made without close-on-exec, so that the server inherits the write end under the number passed
  // with -displayfd.
  if (pipe(fds) != 0) {
    error_ = "no pipe";
    return;
  }
  // Xvfb picks a free display number and writes it to the pipe once it takes connections.
  server_ = SpawnWith(xvfb,
                      {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                       std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp", "-noreset"},
                      Environment({}));
  // With this copy open, read would never see end of file if the server died before writing its
  // number.
  close(fds[1]);
  std::string number;
  for (;;) {
    pollfd p{fds[0], POLLIN, 0};
    // The ten seconds apply to each byte, not to the whole start.
    if (poll(&p, 1, 10000) <= 0) break;
    char c;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (server_ < 0 || number.empty()) {
    error_ = "Xvfb did not start";
    return;
  }
  name_ = ":" + number;
  // Xlib's default handler ends the process on an error, such as a query about a window just
  // destroyed. The setting is process-wide, so it covers MapWatch's connections too.
  XSetErrorHandler(IgnoreXErrors);
  x_ = XOpenDisplay(name_.c_str());
  if (!x_) {
    error_ = "cannot open display " + name_;
    return;
  }
  const std::string openbox = FindTool("openbox");
  if (openbox.empty()) return;
  wm_ = SpawnWith(openbox, {"openbox"}, Environment({{"DISPLAY", name_}}));
  // The window manager is running once it has announced itself on the root window.
  const Atom check = XInternAtom(x_, "_NET_SUPPORTING_WM_CHECK", False);
  // At most 500 looks 10 ms apart, about 5 s; running out of them is not reported as an error.
  for (int i = 0; i < 500 && wm_ > 0; ++i) {
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(x_, DefaultRootWindow(x_), check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                       &data);
    if (data) XFree(data);
    if (count == 1) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// The window manager ends before the server it is connected to.
TestDisplay::~TestDisplay() {
  if (x_) XCloseDisplay(x_);
  if (wm_ > 0) EndProcess(wm_, 1000);
  if (server_ > 0) EndProcess(server_, 2000);
}

// The inherited DISPLAY and QT_QPA_PLATFORM are replaced, so an offscreen setting of the caller's
// cannot keep the window off the display. The caller has to pass the pid to EndProcess.
pid_t Spawn(const TestDisplay& display, const Program& program) {
  std::vector<std::pair<std::string, std::string>> env = program.env;
  env.emplace_back("DISPLAY", display.name());
  env.emplace_back("QT_QPA_PLATFORM", "xcb");
  std::vector<std::string> argv{program.path};
  argv.insert(argv.end(), program.args.begin(), program.args.end());
  return SpawnWith(program.path, argv, Environment(env));
}

void EndProcess(pid_t pid, int graceMs) {
  // kill would take 0 as the caller's own process group and -1 as every process it may signal.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(graceMs);
  while (SteadyClock::now() < deadline) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  kill(pid, SIGKILL);
  // SIGKILL cannot be ignored, so this wait reaps the child instead of leaving a zombie.
  waitpid(pid, nullptr, 0);
}

// Waits without a time limit; -1 stands for a tool that did not start or was ended by a signal.
int RunTool(const TestDisplay& display, const std::vector<std::string>& argv) {
  const pid_t pid = SpawnWith(argv.front(), argv, Environment({{"DISPLAY", display.name()}}));
  if (pid < 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

MapWatch::MapWatch(const TestDisplay& display) : x_(XOpenDisplay(display.name().c_str())) {
  if (!x_) return;
  XSelectInput(x_, DefaultRootWindow(x_), SubstructureNotifyMask);
  // The round trip ensures the server has the selection before the caller starts the program; left
  // in Xlib's buffer, it could come too late for the first window.
  XSync(x_, False);
}

MapWatch::~MapWatch() {
  if (x_) XCloseDisplay(x_);
}

// Handles queued events until one shows a window of `pid`, discarding those of other processes.
// Override-redirect windows, such as menus, do not count. The time returned is when the event was
// handled here.
std::optional<MapWatch::Mapped> MapWatch::Wait(pid_t pid, std::chrono::milliseconds timeout) {
  if (!x_) return std::nullopt;
  const auto deadline = SteadyClock::now() + timeout;
  const auto ofProcess = [&](Window w) { return PidOf(x_, w) == static_cast<unsigned long>(pid); };
  for (;;) {
    while (XPending(x_)) {
      XEvent e;
      XNextEvent(x_, &e);
      if (e.type == CreateNotify && !e.xcreatewindow.override_redirect &&
          e.xcreatewindow.parent == DefaultRootWindow(x_)) {
        // A new top-level window: its own map event also comes when a window manager maps
        // it inside a frame.
        const Window w = e.xcreatewindow.window;
        XSelectInput(x_, w, StructureNotifyMask);
        XWindowAttributes a{};
        // The window may have been mapped before the selection above took effect, and then no
        // event would come, so its present state is asked as well.
        if (XGetWindowAttributes(x_, w, &a) && a.map_state == IsViewable && ofProcess(w))
          return Mapped{w, SteadyClock::now()};
      } else if (e.type == MapNotify && !e.xmap.override_redirect && ofProcess(e.xmap.window)) {
        return Mapped{e.xmap.window, SteadyClock::now()};
      }
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
    // Less than 1 ms left truncates to 0 and counts as timed out.
    if (left.count() <= 0) return std::nullopt;
    pollfd p{ConnectionNumber(x_), POLLIN, 0};
    poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 50)));
  }
}

// Adds up the run time, in nanoseconds, of the threads alive now, so the sum can drop when a
// thread ends. A process that is gone gives 0.
double ProcessCpuMs(pid_t pid) {
  const std::string base = "/proc/" + std::to_string(pid);
  double ns = 0;
  bool any = false;
  if (DIR* d = opendir((base + "/task").c_str())) {
    while (dirent* e = readdir(d)) {
      if (e->d_name[0] == '.') continue;
      std::ifstream f(base + "/task/" + e->d_name + "/schedstat");
      double run = 0;
      if (f >> run) {
        ns += run;
        any = true;
      }
    }
    closedir(d);
  }
  if (any) return ns / 1e6;
  // No scheduler statistics: the tick counts of the whole process.
  std::ifstream f(base + "/stat");
  std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // The program name stands in parentheses and may itself hold spaces or ')', so the last one ends
  // it. Two characters on begins field 3, which is why the count below starts at 3.
  const auto close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream rest(text.substr(close + 2));
  std::string field;
  double utime = 0, stime = 0;
  for (int i = 3; rest >> field; ++i) {
    if (i == 14) utime = std::atof(field.c_str());
    if (i == 15) {
      stime = std::atof(field.c_str());
      break;
    }
  }
  // With 100 ticks a second, 12 user and 3 system ticks give 150 ms.
  return (utime + stime) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// The kernel gives the peak in kB: 81920 becomes 80. Without that line the result is 0.
double PeakResidentMb(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}

// Returns when the processor time has stood still for quietMs or the timeout has passed, without
// telling which.
void WaitQuiet(pid_t pid, int quietMs, int timeoutMs) {
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
  double last = ProcessCpuMs(pid);
  auto since = SteadyClock::now();
  while (SteadyClock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const double now = ProcessCpuMs(pid);
    // A drop restarts the quiet period just as a rise does.
    if (now != last) {
      last = now;
      since = SteadyClock::now();
    } else if (SteadyClock::now() - since >= std::chrono::milliseconds(quietMs)) {
      return;
    }
  }
}

}  // namespace velbric::bench

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "velbric/window_helpers.h"

namespace velbric {
namespace {

int g_signalPipe[2] = {-1, -1};

// The handler only writes a byte; the window is closed from the event loop.
void OnTerminate(int) {
  const char c = 1;
  [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &c, 1);
}

}  // namespace

void CloseOnTerminate(QWidget* window) {
  // The requests go to the newest main window (a program makes one; tests make several).
  static QPointer<QSocketNotifier> notifier;
  delete notifier.data();
  const bool installed = g_signalPipe[0] >= 0;
  if (!installed && ::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, window);
  QObject::connect(notifier, &QSocketNotifier::activated, window, [window] {
    char buf[16];
    while (::read(g_signalPipe[0], buf, sizeof buf) > 0) {
    }
    window->close();
  });
  if (installed) return;
  struct sigaction sa {};
  sa.sa_handler = OnTerminate;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGHUP, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
}

void EndProgram() { QCoreApplication::exit(0); }

}  // namespace velbric

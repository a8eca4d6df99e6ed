// A program of the build on the test desktop, and the ways of asking it to close.
#include <QTest>
#include <algorithm>
#include <csignal>

#include "velbric/test_desktop.h"
#include "velbric/test_process.h"

namespace velbric::test {

// Returns once the process has started or failed to; its windows may come later, which
// WaitForWindow() covers.
DesktopProgram::DesktopProgram(const QString& program, const QStringList& arguments, const QProcessEnvironment& env,
                               const QString& workingFolder) {
  process_.setProcessEnvironment(env);
  if (!workingFolder.isEmpty()) process_.setWorkingDirectory(workingFolder);
  // Error output goes straight to the test's own, while standard output stays with process_.
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process_.start(program, arguments);
  process_.waitForStarted();
}

DesktopProgram::~DesktopProgram() {
  if (!Running()) return;
  process_.kill();
  // Waits for the killed process to be gone before process_ itself is destroyed.
  process_.waitForFinished();
}

// Gives the first viewable client window of the process whose title is equal to `title`, or starts
// with it when `beginning` is set; 0 when there is none.
unsigned long DesktopProgram::Window(const std::string& title, bool beginning) {
  if (!Running()) return 0;
  for (unsigned long w : ClientWindowsOf(process_.processId())) {
    const std::string t = WindowTitle(w);
    if ((beginning ? t.rfind(title, 0) == 0 : t == title) && WindowViewable(w)) return w;
  }
  return 0;
}

unsigned long DesktopProgram::WaitForWindow(const std::string& title, bool beginning, int timeoutMs) {
  unsigned long found = 0;
  // The wait also stops when the program ends, so a crash does not cost the whole timeout.
  // Window() has then set found to 0.
  static_cast<void>(QTest::qWaitFor([&] { return (found = Window(title, beginning)) != 0 || !Running(); }, timeoutMs));
  return found;
}

bool DesktopProgram::TakesTermination() {
  // Until the program has installed its handler, SIGTERM would simply kill it. Running() is asked
  // again because the wait also succeeds when the program has ended.
  return QTest::qWaitFor([&] { return !Running() || CatchesSignal(process_.processId(), SIGTERM); }, 20000) &&
         Running();
}

void DesktopProgram::Terminate() {
  // Without a process the id is 0, and kill() with 0 would signal the test's own process group.
  if (Running()) ::kill(pid_t(process_.processId()), SIGTERM);
}

// waitForFinished() returns false for a process that has already ended, so that case is taken
// first.
bool DesktopProgram::EndsWithin(int ms) { return !Running() || process_.waitForFinished(ms); }

bool ChooseLastItem(DesktopProgram& program, unsigned long main, const std::string& menuKey) {
  if (!ActivateThroughWindowManager(main)) return false;
  // The program takes Alt+key for its menu once it has seen the activation, which may come
  // after the window manager's: pressed again until the menu is open. The menu then takes the
  // next keys.
  const qint64 pid = program.process().processId();
  // Popups already on the screen are noted, so that only a new one counts as the opened menu.
  const std::vector<unsigned long> before = PopupsOf(pid);
  const auto menuOpen = [&] {
    for (unsigned long w : PopupsOf(pid))
      if (std::find(before.begin(), before.end(), w) == before.end()) return true;
    return false;
  };
  bool open = false;
  for (int attempt = 0; attempt < 3 && !open; ++attempt) {
    if (!PressKeys("Alt+" + menuKey)) return false;
    open = QTest::qWaitFor(menuOpen, 3000);
  }
  // Up goes round from the top of the menu to its last entry, and Return chooses it.
  return open && PressKeys("Up") && PressKeys("Return");
}

void AskToClose(DesktopProgram& program, unsigned long main, CloseWay way) {
  switch (way) {
    case CloseWay::FileExit:
      ChooseLastItem(program, main, "f");
      break;
    case CloseWay::CloseBox:
      CloseThroughWindowManager(main);
      break;
    case CloseWay::AltF4:
      ActivateThroughWindowManager(main);
      PressKeys("Alt+F4");
      break;
    case CloseWay::Terminate:
      program.Terminate();
      break;
  }
}

std::string NameOf(Answer answer) {
  switch (answer) {
    case Answer::Yes: return "Yes";
    case Answer::No: return "No";
    case Answer::Cancel: return "Cancel";
  }
  return "?";
}

// The keys rely on the box opening with the focus on Yes and with No next in the tab order.
bool AnswerQuestion(unsigned long box, Answer answer) {
  if (!ActivateThroughWindowManager(box)) return false;
  switch (answer) {
    case Answer::Yes: return PressKeys("Return");
    case Answer::No: return PressKeys("Tab") && PressKeys("Return");  // from Yes to No
    case Answer::Cancel: return PressKeys("Escape");
  }
  return false;
}

}  // namespace velbric::test

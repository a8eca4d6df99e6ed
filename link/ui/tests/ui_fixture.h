#pragma once
// The link's windows against the simulated controller, through the real serial control on a
// pseudo-terminal, with short time-outs and delays, in the English table.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <memory>
#include <thread>

#include "velbric/link/qxio.h"
#include "velbric/messages.h"
#include "velbric/print_qt.h"
#include "velbric/text.h"
#include "vcontroller.h"

namespace velbric::linkui::test {

class UiFixture : public ::testing::Test {
 protected:
  void SetUp() override { SetUiLanguageOverride(UiLanguage::English); }

  // Time-outs that should not expire are long (a loaded machine must not fail a test); tests
  // that expect a time-out pass a short one.
  void Start(vc::ControllerOptions options, int timeOutMs = 2000) {
    options.ResyncMs = 1000;
    options.BootPromptDelayMs = std::min(options.BootPromptDelayMs, 60);
    sim = std::make_unique<vc::VirtualController>(options);
    ASSERT_TRUE(sim->Start());
    qputenv("VELBRIC_SERIAL_DEVICE", sim->DevicePath().toLocal8Bit());
    comm = std::make_unique<link::CommControl>();
    comm->SetTimeOutInterval(timeOutMs);
    comm->SetDelayMap([](int ms) { return ms > 0 ? 1 : 0; });
    io = std::make_unique<link::QxIO>(*comm);
    io->SetProfile(link::ProfileForConType(options.ConType));
    io->Timings.WakeUpTimeOut = 300;
    io->Timings.IdentifyTimeOut = 2000;
    io->Timings.FirmwarePromptWait = 3000;
    io->Timings.FirmwareReplyWait = 2000;
  }
  // A link with no controller behind it (the windows that only edit settings).
  void StartOffline(int conType) {
    comm = std::make_unique<link::CommControl>();
    io = std::make_unique<link::QxIO>(*comm);
    io->SetProfile(link::ProfileForConType(conType));
  }
  void TearDown() override {
    io.reset();
    comm.reset();
    if (sim) sim->Stop();
    sim.reset();
    qunsetenv("VELBRIC_SERIAL_DEVICE");
    SetUiLanguageOverride(std::nullopt);
  }

  // Waits (a bounded time) until the controller side has caught up with what the PC wrote.
  template <typename Cond>
  static bool Eventually(Cond cond) {
    for (int i = 0; i < 300; ++i) {
      if (cond()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return cond();
  }

  // The simulator's transcript once the line is quiet.
  std::string Transcript() {
    QString last;
    for (int i = 0; i < 50; ++i) {
      const QString now = sim->TranscriptText();
      if (now == last && i > 1) break;
      last = now;
      QCoreApplication::processEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return last.toStdString();
  }

  std::unique_ptr<vc::VirtualController> sim;
  std::unique_ptr<link::CommControl> comm;
  std::unique_ptr<link::QxIO> io;
};

// Clicks a button as the user does.
inline void Click(QPushButton* b) {
  ASSERT_NE(b, nullptr);
  ASSERT_TRUE(b->isVisible() && b->isEnabled());
  QTest::mouseClick(b, Qt::LeftButton);
}

// A scripted message service that runs `onShown` for every box, before it answers.
class HookedMessages : public ScriptedMessages {
 public:
  std::function<void(const Shown&)> onShown;
  Answer message(QWidget* parent, const QString& text, Buttons buttons, Icon icon, const QString& title) override {
    const Answer a = ScriptedMessages::message(parent, text, buttons, icon, title);
    if (onShown) onShown(shown.back());
    return a;
  }
};

}  // namespace velbric::linkui::test

#pragma once
// The remote program's windows in a fresh program folder, against the simulated controller
// through the real serial control on a pseudo-terminal, with the English table.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "vcontroller.h"
#include "velbric/messages.h"
#include "velbric/print_qt.h"
#include "velbric/remoteui/remote_windows.h"
#include "velbric/savefile.h"
#include "velbric/test_home.h"
#include "velbric/text.h"

namespace velbric::remoteui::test {

class RemoteFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUiLanguageOverride(UiLanguage::English);
    home = QString::fromStdString(velbric::test::MakeTempDir("pultane"));
    qputenv("VELBRIC_HOME", home.toLocal8Bit());
  }
  void TearDown() override {
    main.reset();
    if (sim) sim->Stop();
    sim.reset();
    qunsetenv("VELBRIC_SERIAL_DEVICE");
    SetUiLanguageOverride(std::nullopt);
  }

  // A controller of type 4 behind the port.
  void StartController(vc::ControllerOptions options = {}) {
    options.ConType = 4;
    options.ResyncMs = 1000;
    sim = std::make_unique<vc::VirtualController>(options);
    ASSERT_TRUE(sim->Start());
    sim->WatchKeyVariable(320);
    qputenv("VELBRIC_SERIAL_DEVICE", sim->DevicePath().toLocal8Bit());
  }
  // No serial device at all.
  void NoPort() { qputenv("VELBRIC_SERIAL_DEVICE", (home + "/no-such-device").toLocal8Bit()); }

  // The remote window, started and shown.
  void StartRemote() {
    main = std::make_unique<frmMain>();
    main->Comm().SetDelayMap([](int ms) { return ms > 0 ? 1 : 0; });
    main->start();
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
  }

  void WriteHomeFile(const QString& name, const std::string& bytes) {
    ASSERT_TRUE(WriteFileAtomic((home + "/" + name).toStdString(), bytes));
  }
  std::string HomeFile(const QString& name) {
    std::string bytes;
    ReadFileBytes((home + "/" + name).toStdString(), bytes);
    return bytes;
  }

  // Runs `step` once the next modal window is up, unless the returned guard has gone first.
  [[nodiscard]] static std::unique_ptr<QTimer> OnModal(std::function<void(QWidget*)> step) {
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(5);
    QTimer* t = timer.get();
    QObject::connect(t, &QTimer::timeout, [t, step] {
      if (QWidget* w = QApplication::activeModalWidget()) {
        t->stop();
        step(w);
      }
    });
    t->start();
    return timer;
  }

  // The simulator's transcript once the line is quiet.
  std::string Transcript() {
    EXPECT_TRUE(sim->WaitIdle());
    return sim->TranscriptText().toStdString();
  }

  QString home;
  std::unique_ptr<vc::VirtualController> sim;
  std::unique_ptr<frmMain> main;
};

}  // namespace velbric::remoteui::test

#pragma once
// A started main window (offscreen) with its build commands and window commands, one program
// document standing in for the active document, and the simulated controller on a
// pseudo-terminal behind the real serial code, its model chosen in kvx2.ini. The window
// tests of the servo, humanoid and zero-point commands build on it.
#include <gtest/gtest.h>

#include <QAction>
#include <QByteArray>
#include <QFile>
#include <QMenu>
#include <QString>
#include <QToolBar>
#include <memory>
#include <optional>

#include "velbric/buildui/build_commands.h"
#include "velbric/editor_control.h"
#include "velbric/mainwindow/frmMain.h"
#include "velbric/messages.h"
#include "velbric/posture/window_commands.h"
#include "velbric/text.h"
#include "vcontroller.h"

namespace velbric::test {

class StartedIdeFixture : public ::testing::Test {
 protected:
  static QString Home() { return QString::fromLocal8Bit(qgetenv("VELBRIC_HOME")); }

  void SetUp() override { SetUiLanguageOverride(UiLanguage::English); }
  void TearDown() override {
    main.reset();
    editor.reset();
    if (sim) sim->Stop();
    qunsetenv("VELBRIC_SERIAL_DEVICE");
    QFile::remove(Home() + "/kvx2.ini");
    SetUiLanguageOverride(std::nullopt);
  }

  // The simulated controller by `options`, reached through VELBRIC_SERIAL_DEVICE, and a
  // kvx2.ini that selects its model.
  void StartController(const vc::ControllerOptions& options) {
    sim = std::make_unique<vc::VirtualController>(options);
    ASSERT_TRUE(sim->Start());
    qputenv("VELBRIC_SERIAL_DEVICE", sim->DevicePath().toLocal8Bit());
    QFile f(Home() + "/kvx2.ini");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[Controller]\r\nConType = " + QByteArray::number(options.ConType) + "\r\n");
    f.close();
  }

  // The main window with the build commands and the window commands, started.
  void StartMain() {
    main = std::make_unique<FrmMain>();
    editor = std::make_unique<EditorControl>();
    build = new build::BuildCommands(*main, [this] { return ActiveDocument(); });
    windows = new WindowCommands(*main);
    build->otherCommand = [this](const QString& key) { windows->RunCommand(key); };
    main->setBuildHost(build);
    main->start();
  }

  // The program document while `hasDocument`.
  std::optional<build::ActiveDocument> ActiveDocument() const {
    if (!hasDocument) return std::nullopt;
    return build::ActiveDocument{editor.get(), QStringLiteral("prog.bas")};
  }

  // The visible window of type W.
  template <class W>
  W* Window() const {
    for (W* w : main->findChildren<W*>())
      if (w->isVisible()) return w;
    return nullptr;
  }

  // The menus an open servo window switches off.
  bool MenusOn() const {
    return main->menu("mnuSet")->isEnabled() && main->menu("mnuBuild")->isEnabled() &&
           main->menu("mnuController")->isEnabled() && main->toolbar("tBar3")->isEnabled() &&
           main->menuItem("mnuMotorControl")->isEnabled();
  }

  ScriptedMessages messages;
  std::unique_ptr<vc::VirtualController> sim;
  std::unique_ptr<FrmMain> main;
  std::unique_ptr<EditorControl> editor;
  build::BuildCommands* build = nullptr;
  WindowCommands* windows = nullptr;
  bool hasDocument = true;
};

}  // namespace velbric::test

#pragma once
// A started main window (offscreen) with the build commands, the window commands and the
// posture windows plugged in, one program document standing in for the active document,
// and the simulated controller on a pseudo-terminal behind the real serial code.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "link_fixture.h"
#include "velbric/buildui/build_commands.h"
#include "velbric/controls/Servo.h"
#include "velbric/editor_control.h"
#include "velbric/link/qxio.h"
#include "velbric/mainwindow/frmMain.h"
#include "velbric/messages.h"
#include "velbric/posture/frmMove32.h"
#include "velbric/posture/posture_windows.h"
#include "velbric/posture/small_windows.h"
#include "velbric/posture/window_commands.h"
#include "velbric/text.h"
#include "vcontroller.h"

namespace velbric::posture::test {

using link::test::Ctl;
using link::test::E;
using link::test::Join;
using link::test::Pc;

inline QString Home() { return QString::fromLocal8Bit(qgetenv("VELBRIC_HOME")); }

class PostureFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUiLanguageOverride(UiLanguage::English);
    Session() = PostureSession{};
  }
  void TearDown() override {
    main.reset();
    editor.reset();
    if (sim) sim->Stop();
    qunsetenv("VELBRIC_SERIAL_DEVICE");
    QFile::remove(Home() + "/kvx2.ini");
    SetUiLanguageOverride(std::nullopt);
  }

  // The controller of model `conType` and the IDE with that model selected.
  void Start(int conType, vc::Fault fault = vc::Fault::None, int faultAt = 0) {
    vc::ControllerOptions o;
    o.ConType = conType;
    o.FaultKind = fault;
    o.FaultAt = faultAt;
    o.ResyncMs = 1000;
    sim = std::make_unique<vc::VirtualController>(o);
    ASSERT_TRUE(sim->Start());
    qputenv("VELBRIC_SERIAL_DEVICE", sim->DevicePath().toLocal8Bit());
    QFile f(Home() + "/kvx2.ini");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[Controller]\r\nConType = " + QByteArray::number(conType) + "\r\n");
    f.close();
    main = std::make_unique<FrmMain>();
    editor = std::make_unique<EditorControl>();
    build = new build::BuildCommands(*main, [this]() -> std::optional<build::ActiveDocument> {
      if (!hasDocument) return std::nullopt;
      return build::ActiveDocument{editor.get(), QStringLiteral("prog.bas")};
    });
    windows = new WindowCommands(*main);
    build->otherCommand = [this](const QString& key) { windows->RunCommand(key); };
    main->setBuildHost(build);
    main->start();
    main->comm().SetTimeOutInterval(400);
    RegisterPostureWindows(*windows, {main.get(), nullptr, build, [this]() -> std::optional<build::ActiveDocument> {
                                        if (!hasDocument) return std::nullopt;
                                        return build::ActiveDocument{editor.get(), QStringLiteral("prog.bas")};
                                      }});
  }

  // Opens the servo window of the model from the Controller menu.
  template <class W>
  W* OpenServoWindow() {
    main->menuItem("mnuMotorControl")->trigger();
    QApplication::processEvents();
    return main->findChild<W*>();
  }
  template <class W>
  W* Window() const {
    for (W* w : main->findChildren<W*>())
      if (w->isVisible()) return w;
    return nullptr;
  }

  // The bytes the PC sent so far (the fault position of the next one).
  int CountPcBytes() const { return pcBytesCleared_ + PcBytesNow(); }
  int PcBytesNow() const {
    int n = 0;
    for (const auto& e : sim->Transcript()) n += e.dir == '>';
    return n;
  }

  std::string Transcript() {
    EXPECT_TRUE(sim->WaitIdle());
    return sim->TranscriptText().toStdString();
  }
  void ClearTranscript() {
    EXPECT_TRUE(sim->WaitIdle());
    pcBytesCleared_ += PcBytesNow();
    sim->ClearTranscript();
  }
  int pcBytesCleared_ = 0;

  // The user releases a knob's right arrow after one step (Change with the value).
  static void StepUp(controls::Servo* knob) {
    QTest::mousePress(knob->lblRight(), Qt::LeftButton);
    QTest::mouseRelease(knob->lblRight(), Qt::LeftButton);
  }
  static void StepDown(controls::Servo* knob) {
    QTest::mousePress(knob->lblLeft(), Qt::LeftButton);
    QTest::mouseRelease(knob->lblLeft(), Qt::LeftButton);
  }
  static void Click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(4, b->height() / 2)); }

  bool MenusOn() const {
    return main->menu("mnuSet")->isEnabled() && main->menu("mnuBuild")->isEnabled() &&
           main->menu("mnuController")->isEnabled() && main->toolbar("tBar3")->isEnabled() &&
           main->menuItem("mnuMotorControl")->isEnabled();
  }

  std::unique_ptr<vc::VirtualController> sim;
  std::unique_ptr<FrmMain> main;
  std::unique_ptr<EditorControl> editor;
  build::BuildCommands* build = nullptr;
  WindowCommands* windows = nullptr;
  bool hasDocument = true;
  ScriptedMessages messages;
};

// The family-2 RAM read: 247, address low and high, each echoed, then the request and the
// reply.
inline QString Read2(int address, int value) {
  return Join({E({247, address & 255, address >> 8}), Pc({0}), Ctl({value})});
}
inline QString Write2(int address, int value) { return E({248, address & 255, address >> 8, value}); }
// Family 1: 245 / 246 with one address byte.
inline QString Read1(int address, int value) { return Join({E({245, address}), Pc({0}), Ctl({value})}); }
inline QString Write1Confirmed(int address, int value) {
  return Join({E({246, address, value}), Pc({0}), Ctl({value})});
}

}  // namespace velbric::posture::test

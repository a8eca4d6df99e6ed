#pragma once
// The started main window of started_ide_fixture.h with the posture windows plugged in.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <deque>
#include <memory>
#include <vector>

#include "link_fixture.h"
#include "started_ide_fixture.h"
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

class PostureFixture : public velbric::test::StartedIdeFixture {
 protected:
  void SetUp() override {
    StartedIdeFixture::SetUp();
    Session() = PostureSession{};
  }

  // The controller of model `conType` and the IDE with that model selected.
  void Start(int conType, vc::Fault fault = vc::Fault::None, int faultAt = 0) {
    vc::ControllerOptions o;
    o.ConType = conType;
    o.FaultKind = fault;
    o.FaultAt = faultAt;
    o.ResyncMs = 1000;
    ASSERT_NO_FATAL_FAILURE(StartController(o));
    StartMain();
    main->comm().SetTimeOutInterval(400);
    RegisterPostureWindows(*windows, {main.get(), nullptr, build, [this] { return ActiveDocument(); }});
  }

  // Opens the servo window of the model from the Controller menu.
  template <class W>
  W* OpenServoWindow() {
    main->menuItem("mnuMotorControl")->trigger();
    QApplication::processEvents();
    return main->findChild<W*>();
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

};

// The parallel QX-A1: a scripted port library answers the reads with the value and the
// acknowledgement, and confirms the writes.
struct ScriptedParallel : link::test::QueuedParallel<ScriptedParallel> {
  static inline std::vector<uint8_t> sent;
  static inline std::deque<uint8_t> replies;
  static inline bool failSend = false;
  int16_t error = 0;
  uint8_t SendData(uint8_t v) override {
    sent.push_back(v);
    error = failSend ? link::kIoTimeOut : 0;
    return error ? 1 : 0;
  }
  int16_t IoErrNo() override { return error; }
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

/*
 * Tests derive from this fixture, call Start, and hand env to the window they open. Start links a
 * running simulator, the serial port, QxIO and an editor, then stores pointers to them and
 * callbacks in env, so the window works directly on the fixture's members. What the window sent is
 * read back from the simulator's record by Sent or Transcript, and Clear empties that record
 * between steps. All three use the simulator, so they need Start first.
 */
#pragma once
// A humanoid window's world: the simulated controller on a pseudo-terminal behind the real
// serial code, a program folder with its user/ folder and settings, and an editor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <memory>
#include <string>
#include <vector>

#include "velbric/editor_control.h"
#include "velbric/humanoid/robot_definition.h"
#include "velbric/humanoidui/environment.h"
#include "velbric/humanoidui/robot_layout.h"
#include "velbric/link/qxio.h"
#include "velbric/messages.h"
#include "velbric/paths.h"
#include "velbric/savefile.h"
#include "velbric/test_home.h"
#include "velbric/text.h"
#include "link_fixture.h"
#include "vcontroller.h"

namespace velbric::humanoid::test {

class HumanoidFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUiLanguageOverride(UiLanguage::English);
    home = QString::fromStdString(velbric::test::MakeTempDir("hum"));
    // As the IDE's start leaves a new program folder: its user folder with the shipped robots.
    ASSERT_TRUE(ProvideUserFolder(home.toStdString()));
    // This definition outlives a single test, so it is emptied to keep one test's robot out of the
    // next.
    IdeRobotDefinition() = RobotDefinition{};
    env.programFolder = home;
    env.settingsPath = home + QStringLiteral("/kvx2.ini");
  }
  // conType and the resync time overwrite whatever the caller put in options; the other options
  // pass through.
  void Start(int conType, vc::ControllerOptions options = {}) {
    options.ConType = conType;
    options.ResyncMs = 1000;
    sim = std::make_unique<vc::VirtualController>(options);
    ASSERT_TRUE(sim->Start());
    for (int n = 0; n < 32; ++n) sim->SetRam(static_cast<uint16_t>(768 + n), 100);
    // The path is taken from the simulator once it has started. The variable belongs to the whole
    // process, so TearDown removes it.
    qputenv("VELBRIC_SERIAL_DEVICE", sim->DevicePath().toLocal8Bit());
    comm = std::make_unique<link::CommControl>();
    comm->SetTimeOutInterval(2000);
    // Shortens every positive delay to 1 and makes the rest 0: 500 becomes 1.
    comm->SetDelayMap([](int ms) { return ms > 0 ? 1 : 0; });
    io = std::make_unique<link::QxIO>(*comm);
    io->SetProfile(link::ProfileForConType(conType));
    io->SetShowErrors(false);
    editor = std::make_unique<EditorControl>();
    env.io = io.get();
    env.programFolder = home;
    env.settingsPath = home + QStringLiteral("/kvx2.ini");
    // Evaluated at each call, so a test can set noDocument or limits after Start.
    env.activeEditor = [this]() -> EditorControl* { return noDocument ? nullptr : editor.get(); };
    env.readLimits = [this] { return limits; };
    env.insertG24 = &insertG24;
    env.windowLeft = &left;
    env.windowTop = &top;
    env.closed = [this] { ++closedCount; };
  }
  // Users go before what they use: io refers to comm. A window still open holds env's pointers, so
  // a derived fixture closes it before calling this.
  void TearDown() override {
    editor.reset();
    io.reset();
    comm.reset();
    if (sim) sim->Stop();
    qunsetenv("VELBRIC_SERIAL_DEVICE");
    SetUiLanguageOverride(std::nullopt);
  }
  // A user definition in force: servos `used` in use, with the given mirrors.
  void UserRobot(const std::vector<int>& used, const std::vector<std::pair<int, int>>& mirrors = {}) {
    RobotDefinition d = DefaultRobot();
    for (int i : used) d.Motors[static_cast<std::size_t>(i)].MotorUse = true;
    // A pair sets one direction only: {1, 2} gives servo 1 the mirror 2, and servo 2 needs its own
    // pair.
    for (auto [i, j] : mirrors) d.Motors[static_cast<std::size_t>(i)].MotorOpp = static_cast<int16_t>(j);
    ASSERT_TRUE(SaveRobotDefinitionFile((home + QStringLiteral("/user/userRobot.dat")).toStdString(), d));
    ASSERT_TRUE(SetUserRobotEnabled(env.settingsPath.toStdString(), true));
  }
  std::string Transcript() {
    EXPECT_TRUE(sim->WaitIdle());
    return sim->TranscriptText().toStdString();
  }
  // The PC's side of the transcript as operations: "stop", "reset", "peek 832", "poke 960=15",
  // "eeprom? 4032", "eeprom 4064=0", "zero 4080=0", "on 3", "off 3", "servo 3=100",
  // "capture 3", "group 211".
  std::vector<std::string> Sent() {
    EXPECT_TRUE(sim->WaitIdle());
    std::vector<uint8_t> pc;
    // Keeps only the PC's bytes, leaving out what the controller sent back.
    for (const auto& e : sim->Transcript())
      if (e.dir == '>') pc.push_back(e.byte);
    const bool fam1 = io->Profile.ConID == 1;
    std::vector<std::string> ops;
    std::size_t i = 0;
    // Past the end this gives -1, so a command cut short still ends the loop.
    auto next = [&]() -> int { return i < pc.size() ? pc[i++] : -1; };
    // Low byte first: 64 then 3 gives 64 + 768 = 832. A one-byte address has high byte 0.
    auto addr = [&](bool two) {
      const int lo = next();
      const int hi = two ? next() : 0;
      return lo | hi << 8;
    };
    while (i < pc.size()) {
      const int c = next();
      const std::string s = std::to_string(c);
      // Each branch must take its command's full length, or leftover bytes would be read as new
      // commands; a bare next() skips a byte that isn't reported. Addresses go into locals first
      // because + doesn't fix the order in which its operands are evaluated. For 180, one byte is
      // skipped, 224 and 15 give 4064, then come the value and one more skipped byte.
      if (c == 250) ops.push_back("stop");
      else if (c == 252) ops.push_back("reset");
      else if (c == 251) ops.push_back("run");
      else if (c == 247 || c == 245) { const int a = addr(c == 247 && !fam1); next(); ops.push_back("peek " + std::to_string(a)); }
      else if (c == 248 || c == 246) { const int a = addr(c == 248 && !fam1); ops.push_back("poke " + std::to_string(a) + "=" + std::to_string(next())); }
      else if (c == 179) { const int a = addr(true); next(); ops.push_back("eeprom? " + std::to_string(a)); }
      else if (c == 180) { next(); const int a = addr(true); const int v = next(); next(); ops.push_back("eeprom " + std::to_string(a) + "=" + std::to_string(v)); }
      else if (c == 244) { next(); const int a = addr(true); ops.push_back("zero " + std::to_string(a) + "=" + std::to_string(next())); }
      else if (c == 231 || c == 232) ops.push_back((c == 231 ? "on " : "off ") + std::to_string(next()));
      else if (c == 230) { const int n = next(); ops.push_back("servo " + std::to_string(n) + "=" + std::to_string(next())); }
      else if (c == 210) { ops.push_back("capture " + std::to_string(next())); next(); }
      else if (c >= 211 && c <= 214) { for (int k = 0; k < 8; ++k) next(); ops.push_back("group " + s); }
      else if (c >= 215 && c <= 219) { for (int k = 0; k < 6; ++k) next(); ops.push_back("group " + s); }
      else ops.push_back("byte " + s);
    }
    return ops;
  }
  // Waits first, so late bytes of the previous step don't land in the emptied record.
  void Clear() {
    EXPECT_TRUE(sim->WaitIdle());
    sim->ClearTranscript();
  }

  QString home;
  std::unique_ptr<vc::VirtualController> sim;
  std::unique_ptr<link::CommControl> comm;
  std::unique_ptr<link::QxIO> io;
  std::unique_ptr<EditorControl> editor;
  WindowEnvironment env;
  build::MotorLimitTable limits{};
  bool insertG24 = true;
  bool noDocument = false;
  float left = 0, top = 0;
  // Counts calls of env.closed, so a test can check that closing was reported exactly once.
  int closedCount = 0;
};

// Transcript pieces: each byte the PC sends with echo.
inline std::string E(std::initializer_list<int> bytes) { return link::test::E(bytes).toStdString(); }

}  // namespace velbric::humanoid::test

/*
 * Drives the zero-setting windows frmZeroGantrel, frmZero32 and frmZero6 against a simulated
 * controller and compares the commands they send, in order, with lists written out by hand. A test
 * picks the controller with Start, presets its RAM, EEPROM or captured positions, opens the window
 * and clicks its buttons. Clear() between steps drops what was sent before, so that the next
 * Sent() covers one action. A zero value travels as its difference from 100 in one byte: 50 is
 * sent as 206, 99 as 255, 110 as 10. The last test puts a parallel-port controller in place of the
 * serial one and looks into its static memory instead.
 */
#include <QGroupBox>
#include <deque>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include "../src/servo_controls.h"
#include "humanoid_fixture.h"
#include "velbric/controls/Servo.h"
#include "velbric/humanoidui/frmZero32.h"
#include "velbric/humanoidui/frmZero6.h"
#include "velbric/humanoidui/frmZeroGantrel.h"

using namespace velbric;
using namespace velbric::humanoid;
using namespace velbric::humanoid::test;
using Ops = std::vector<std::string>;

namespace {
void Append(Ops& ops, const Ops& more) { ops.insert(ops.end(), more.begin(), more.end()); }
// Gives a RAM write the form Sent() reports it in, so Poke(832, 206) is "poke 832=206"; the lists
// are compared as text, so the spelling must match exactly.
std::string Poke(int a, int v) { return "poke " + std::to_string(a) + "=" + std::to_string(v); }

// Serves the window types that are built from env and started by a bool Open(). A type without
// that pair needs its own fixture, as Zero6 has below.
template <class W>
class ZeroFixture : public HumanoidFixture {
 protected:
  // The window is remembered before Open() runs, so TearDown can still close it when Open() fails
  // and the test gets a null pointer.
  W* OpenWindow() {
    auto* w = new W(env);
    window = w;
    return w->Open() ? w : nullptr;
  }
  // The window is closed before the base fixture is torn down, because it was built on that
  // fixture's env. The QPointer turns null if the window has been deleted meanwhile, so it is not
  // closed through a dangling pointer.
  void TearDown() override {
    if (window) window->close();
    HumanoidFixture::TearDown();
  }
  QPointer<W> window;
};
using ZeroGantrel = ZeroFixture<frmZeroGantrel>;
using Zero32 = ZeroFixture<frmZero32>;
}  // namespace

TEST_F(ZeroGantrel, ReadEditWriteInsertCancel) {
  UserRobot({0, 3, 19});
  Start(4);
  // Servo n's offset lies at RAM 832 + n. 206 is -50 as a signed byte, hence 50, and 255 is -1,
  // hence 99. 60 would give 160, beyond the limit of 150, so that servo shows 100.
  sim->SetRam(832 + 0, 206);  // 50
  sim->SetRam(832 + 3, 255);  // 99
  sim->SetRam(832 + 19, 60);  // no valid offset: 100
  sim->SetCapturedPosition(3, 9);  // held as 0: not written back, not powered before step 10
  frmZeroGantrel* w = OpenWindow();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Gantrel"));
  EXPECT_TRUE(w->ZeroUD(3)->isVisibleTo(w));
  EXPECT_FALSE(w->ZeroUD(4)->isVisibleTo(w));
  EXPECT_FALSE(w->cmdWrite()->isEnabled());
  EXPECT_TRUE(Sent().empty());  // no stop command at load
  Clear();

  QTest::mouseClick(w->cmdRead(), Qt::LeftButton);
  // Captured positions are fetched first and written back at 800 + n before a servo is powered,
  // here for servos 0 and 19. Servo 3 is in use too, but its captured 9 is below the lowest
  // position, 10, so it is left out until the final run. Offsets are peeked just for the three
  // servos in use.
  Ops want{"stop", "group 211", "group 212", "group 213", Poke(960, 15), Poke(800, 100), "on 0",
           Poke(819, 100), "on 19", Poke(960, 3), "peek 832", "peek 835", "peek 851",
           Poke(1255, 201), Poke(1256, 15), Poke(1257, 88), Poke(768, 100), Poke(771, 93), Poke(787, 76)};
  // The closing run powers servos 0 to 23 whether in use or not, which is where servo 3 gets its
  // power.
  for (int n = 0; n < 24; ++n) want.push_back("on " + std::to_string(n));
  EXPECT_EQ(Sent(), want);
  EXPECT_EQ(w->ZeroUD(0)->Value(), 50);
  EXPECT_EQ(w->ZeroUD(3)->Value(), 99);
  EXPECT_EQ(w->ZeroUD(19)->Value(), 100);
  // Servo 4 is not in the definition: its control stays at 100 and disabled, though Insert still
  // prints it.
  EXPECT_EQ(w->ZeroUD(4)->Value(), 100);
  EXPECT_TRUE(w->ZeroUD(0)->isEnabled());
  EXPECT_FALSE(w->ZeroUD(4)->isEnabled());
  EXPECT_TRUE(w->ReadDone());
  EXPECT_FALSE(w->cmdRead()->isEnabled());
  EXPECT_TRUE(w->cmdCancel()->isEnabled());
  EXPECT_EQ(w->pb()->value(), 100);

  // Live changes: 49 snaps to 50 and 50 is written; 151 to 150.
  Clear();
  w->ZeroUD(0)->SetValue(49);
  w->ZeroUD(3)->SetValue(151);
  // One step down takes servo 19 from 100 to 99, which goes out as 255 to RAM 832 + 19 = 851.
  QTest::mouseClick(w->ZeroUD(19)->picDown(), Qt::LeftButton);
  EXPECT_EQ(w->ZeroUD(0)->Value(), 50);
  EXPECT_EQ(w->ZeroUD(3)->Value(), 150);
  EXPECT_EQ(Sent(), (Ops{Poke(832, 206), Poke(835, 50), Poke(851, 255)}));

  // Write: RAM and EEPROM of each servo in use, in order.
  Clear();
  QTest::mouseClick(w->cmdWrite(), Qt::LeftButton);
  // The EEPROM cell of servo n is 4064 + n, next to its RAM cell 832 + n. 150 is stored as 50, and
  // decoding cell 4067 gives 150 again.
  EXPECT_EQ(Sent(), (Ops{Poke(832, 206), "eeprom 4064=206", Poke(835, 50), "eeprom 4067=50", Poke(851, 255),
                        "eeprom 4083=255"}));
  EXPECT_EQ(sim->Eeprom(4064), 206);
  EXPECT_EQ(DecodeZeroOffset(sim->Eeprom(4067)), 150);

  // Insert: four lines, every up/down, hidden ones at 100.
  editor->setText(QString());
  QTest::mouseClick(w->cmdInsert(), Qt::LeftButton);
  // Six values to a line in servo order, so servo 19 is the second value of the fourth line, which
  // starts at servo 18.
  EXPECT_EQ(editor->text(), QStringLiteral("ZERO G6A, 50, 100, 100, 150, 100, 100\r\n"
                                           "ZERO G6B,100, 100, 100, 100, 100, 100\r\n"
                                           "ZERO G6C,100, 100, 100, 100, 100, 100\r\n"
                                           "ZERO G6D,100,  99, 100, 100, 100, 100\r\n"));
  EXPECT_EQ(editor->GetSelectionRange().EndLineNo, 4);

  // Default after Write restores the values written, not those first read.
  w->ZeroUD(0)->SetValue(70);
  Clear();
  QTest::mouseClick(w->cmdDefault(), Qt::LeftButton);
  EXPECT_EQ(w->ZeroUD(0)->Value(), 50);
  EXPECT_EQ(Sent(), (Ops{Poke(832, 206), Poke(835, 50), Poke(851, 255)}));

  // Cancel: back to idle, nothing stored.
  w->ZeroUD(3)->SetValue(120);
  Clear();
  QTest::mouseClick(w->cmdCancel(), Qt::LeftButton);
  EXPECT_EQ(w->ZeroUD(3)->Value(), 150);
  EXPECT_FALSE(w->ReadDone());
  EXPECT_TRUE(w->cmdRead()->isEnabled());
  EXPECT_FALSE(w->cmdInsert()->isEnabled());
  EXPECT_FALSE(w->ZeroUD(0)->isEnabled());
  // Putting the values back may write RAM, but an EEPROM write here would make Cancel store
  // something.
  for (const auto& op : Sent()) EXPECT_EQ(op.rfind("poke", 0), 0u) << op;

  // Closing with the port open resets the controller.
  Clear();
  w->close();
  EXPECT_EQ(Sent(), (Ops{"reset"}));
  EXPECT_EQ(closedCount, 1);
}

// Shows which values outlive a reset: 60 and 140 went to EEPROM through Write, while the later 70
// reached RAM alone and is overwritten when the reset loads the stored offsets.
TEST_F(ZeroGantrel, StoredValuesReadBackAfterAReset) {
  UserRobot({0, 3});
  Start(8);
  sim->SetFactoryZeroSettings();
  sim->SetResetLoadsZeroSettings(true);
  frmZeroGantrel* w = OpenWindow();
  ASSERT_TRUE(w);
  QTest::mouseClick(w->cmdRead(), Qt::LeftButton);
  w->ZeroUD(0)->SetValue(60);
  w->ZeroUD(3)->SetValue(140);
  QTest::mouseClick(w->cmdWrite(), Qt::LeftButton);
  w->ZeroUD(0)->SetValue(70);  // live only: not stored
  w->close();                  // the reset takes the stored offsets into RAM
  // close() sends the reset, and the simulator must have worked it off before its RAM is looked
  // at.
  ASSERT_TRUE(sim->WaitIdle());
  EXPECT_EQ(sim->Ram(832), EncodeZeroOffset(60));
  w = OpenWindow();
  ASSERT_TRUE(w);
  QTest::mouseClick(w->cmdRead(), Qt::LeftButton);
  EXPECT_EQ(w->ZeroUD(0)->Value(), 60);
  EXPECT_EQ(w->ZeroUD(3)->Value(), 140);
}

TEST_F(ZeroGantrel, FailedGroupReadReportsTheLinkCode) {
  UserRobot({0});
  Start(4);
  // The silent controller is noticed through the timeout, so a short one keeps the test quick.
  comm->SetTimeOutInterval(150);
  ScriptedMessages messages;
  frmZeroGantrel* w = OpenWindow();
  ASSERT_TRUE(w);
  Clear();
  // The fault position counts bytes sent by the PC. This window sends nothing while loading, so
  // counting starts with Read's own stop command.
  sim->SetFault(vc::Fault::Silence, 1);  // byte 0 is the stop command, byte 1 the first group command
  QTest::mouseClick(w->cmdRead(), Qt::LeftButton);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("\r\n-4\r\n")) ||
              messages.shown[0].text.contains(QStringLiteral(": -4")))
      << messages.shown[0].text.toStdString();
  EXPECT_FALSE(w->ReadDone());
  EXPECT_TRUE(w->cmdRead()->isEnabled());
}

TEST_F(ZeroGantrel, PimuDefinitionAndNoDocument) {
  Start(9);
  noDocument = true;
  frmZeroGantrel* w = OpenWindow();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Pimu"));
  EXPECT_TRUE(w->ZeroUD(0)->isVisibleTo(w));
  EXPECT_FALSE(w->ZeroUD(5)->isVisibleTo(w));
  EXPECT_EQ(w->Image1()->size(), QSize(564, 422));
  EXPECT_EQ(w->cmdClose()->pos(), QPoint(474, 390));
  // Insert is disabled until a Read has succeeded. It is enabled by hand so that the click reaches
  // the handler and the missing document is what stops it.
  w->cmdInsert()->setEnabled(true);
  QTest::mouseClick(w->cmdInsert(), Qt::LeftButton);  // nothing happens
  EXPECT_TRUE(editor->text().isEmpty());
}

// Open() must fail on the claim alone: one message naming the holder, the window reported closed,
// and not a byte sent on a port that belongs to someone else.
TEST_F(ZeroGantrel, PortHeldByAnotherWindow) {
  Start(4);
  ScriptedMessages messages;
  auto other = io->ClaimPort(QStringLiteral("Debug"));
  ASSERT_TRUE(other);
  auto* w = new frmZeroGantrel(env);
  EXPECT_FALSE(w->Open());
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("Debug")));
  EXPECT_EQ(closedCount, 1);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(Zero32, ZeroTab) {
  Start(3);
  sim->SetRam(832 + 31, 206);
  sim->SetCapturedPosition(5, 191);  // stays switched off
  frmZero32* w = OpenWindow();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("32 Servos Zero Setting Window"));
  EXPECT_EQ(Sent(), (Ops{"stop"}));
  EXPECT_FALSE(w->frame(0)->isEnabled());
  Clear();
  QTest::mouseClick(w->cmdRead(), Qt::LeftButton);
  // Unlike the Gantrel window, this one switches all 32 servos off before capturing. Servo 5's
  // captured 191 is above the highest position, 190, so it gets neither a position nor power.
  Ops want{"stop"};
  for (int n = 0; n < 32; ++n) want.push_back("off " + std::to_string(n));
  Append(want, {"group 211", "group 212", "group 213", "group 214", Poke(960, 15)});
  for (int n = 0; n < 32; ++n)
    if (n != 5) Append(want, {Poke(800 + n, 100), "on " + std::to_string(n)});
  want.push_back(Poke(960, 3));
  for (int n = 0; n < 32; ++n) want.push_back("peek " + std::to_string(832 + n));
  EXPECT_EQ(Sent(), want);
  EXPECT_EQ(w->ZeroUD(31)->Value(), 50);
  EXPECT_TRUE(w->frame(0)->isEnabled());
  // The tabs are locked between Read and Cancel, so the page cannot change while its values are
  // being edited.
  EXPECT_FALSE(w->TS()->isEnabled());
  // Write stores EEPROM only.
  Clear();
  QTest::mouseClick(w->cmdWrite(), Qt::LeftButton);
  want.clear();
  // 4064 + n holds servo n's offset; 100 is stored as 0, and the 50 read for servo 31 as 206.
  for (int n = 0; n < 32; ++n) want.push_back("eeprom " + std::to_string(4064 + n) + "=" + (n == 31 ? "206" : "0"));
  EXPECT_EQ(Sent(), want);
  // Insert.
  editor->setText(QString());
  QTest::mouseClick(w->cmdInsert(), Qt::LeftButton);
  EXPECT_TRUE(editor->text().endsWith(QStringLiteral("ZERO G8D,100, 100, 100, 100, 100, 100, 100,  50\r\n")));
  QTest::mouseClick(w->cmdCancel(), Qt::LeftButton);
  EXPECT_TRUE(w->TS()->isEnabled());
  EXPECT_FALSE(w->frame(0)->isEnabled());
}

TEST_F(Zero32, DirTab) {
  Start(3);
  sim->SetRam(1256, 0x0F);
  frmZero32* w = OpenWindow();
  ASSERT_TRUE(w);
  w->TS()->setCurrentIndex(1);
  EXPECT_EQ(w->CurrentTab(), 1);
  Clear();
  QTest::mouseClick(w->cmdRead(), Qt::LeftButton);
  EXPECT_EQ(Sent(), (Ops{"peek 1255", "peek 1256", "peek 1257", "peek 1258"}));
  // Servo n is bit n % 8 of RAM 1255 + n / 8. With 0x0F in 1256, servos 8 to 11 show 1 and servos
  // 12 to 15 show 0.
  EXPECT_EQ(w->Sdir(8)->Value(), 1);
  EXPECT_EQ(w->Sdir(12)->Value(), 0);
  EXPECT_EQ(w->Sdir(0)->Value(), 0);
  // Toggling servo 9 writes only RAM 1256, servo 9 being the bit of weight 2.
  Clear();
  QTest::mouseClick(w->Sdir(9)->imgDIR(), Qt::LeftButton);
  EXPECT_EQ(w->Sdir(9)->Value(), 0);
  EXPECT_EQ(Sent(), (Ops{Poke(1256, 0x0D)}));
  // Default shows 1 everywhere without a byte; Write stores 255 four times.
  Clear();
  QTest::mouseClick(w->cmdDefault(), Qt::LeftButton);
  EXPECT_TRUE(Sent().empty());
  QTest::mouseClick(w->cmdWrite(), Qt::LeftButton);
  EXPECT_EQ(Sent(), (Ops{"eeprom 4016=255", "eeprom 4017=255", "eeprom 4018=255", "eeprom 4019=255"}));
}

TEST_F(Zero32, InitTab) {
  Start(3);
  sim->SetEeprom(4033, 120);  // every other cell holds 255, as unset EEPROM does
  frmZero32* w = OpenWindow();
  ASSERT_TRUE(w);
  w->TS()->setCurrentIndex(2);
  Clear();
  QTest::mouseClick(w->cmdRead(), Qt::LeftButton);
  Ops want;
  for (int n = 0; n < 32; ++n) want.push_back("eeprom? " + std::to_string(4032 + n));
  EXPECT_EQ(Sent(), want);
  EXPECT_EQ(w->InitUD(0)->Value(), 255);
  EXPECT_EQ(w->InitUD(1)->Value(), 120);
  // A click brings the out-of-range 255 down to 190 in the clicked control alone; servo 0 keeps
  // its 255 until Write.
  QTest::mouseClick(w->InitUD(2)->lblValue(), Qt::LeftButton);
  EXPECT_EQ(w->InitUD(2)->Value(), 190);
  EXPECT_EQ(w->InitUD(0)->Value(), 255);
  // Write stores initial positions within 10..190.
  Clear();
  QTest::mouseClick(w->cmdWrite(), Qt::LeftButton);
  want.clear();
  for (int n = 0; n < 32; ++n) want.push_back("eeprom " + std::to_string(4032 + n) + "=" + (n == 1 ? "120" : "190"));
  EXPECT_EQ(Sent(), want);
  // ... and the controls show what was stored, as Insert then writes it.
  EXPECT_EQ(w->InitUD(0)->Value(), 190);
  EXPECT_EQ(w->InitUD(1)->Value(), 120);
  QTest::mouseClick(w->cmdInsert(), Qt::LeftButton);
  EXPECT_TRUE(editor->text().startsWith(QStringLiteral("INIT G8A,190, 120, 190,"))) << editor->text().toStdString();
  QTest::mouseClick(w->cmdDefault(), Qt::LeftButton);
  EXPECT_EQ(w->InitUD(7)->Value(), 100);
}

namespace {
// Has its own fixture because frmZero6 is started with Load() and show() here. The window is
// otherwise run modally, which would keep the test from going on to its clicks.
class Zero6 : public HumanoidFixture {
 protected:
  frmZero6* LoadWindow() {
    auto* w = new frmZero6(env);
    window = w;
    if (!w->Load()) return nullptr;
    w->show();
    return w;
  }
  void TearDown() override {
    if (window) window->close();
    HumanoidFixture::TearDown();
  }
  QPointer<frmZero6> window;
};
// Family 1: power bits read and written back at RAM 41, positions at 110 + n with the update byte 43.
Ops PowerOn(int n, int before) { return {"peek 41", Poke(41, before | 1 << n)}; }
// A position takes two writes, the value and then the update byte: Servo(1, 110) is "poke
// 111=110", "poke 43=0".
Ops Servo(int n, int v) { return {Poke(110 + n, v), Poke(43, 0)}; }
}  // namespace

TEST_F(Zero6, ConfirmSettingAndZeroSet) {
  Start(1);
  frmZero6* w = LoadWindow();
  ASSERT_TRUE(w);
  EXPECT_EQ(Sent(), (Ops{"stop"}));
  EXPECT_TRUE(w->lblMsg()->text().contains(QStringLiteral("Currnet motor value")));
  EXPECT_EQ(w->chk_Motor(5)->text(), QStringLiteral("Motor 5"));
  Clear();
  QTest::mouseClick(w->cmdOK(), Qt::LeftButton);
  EXPECT_FALSE(w->FrameInit()->isVisible());
  EXPECT_TRUE(w->FrameMotorZero6()->isVisible());
  Ops want{"stop", Poke(40, 255)};
  // Mirrors the power byte at RAM 41, since each power command reads it and writes it back with
  // one more bit. For servo 1 the first PowerOn turns 1 into 3 and the second writes 3 again;
  // after servo 5 it is 63.
  int bits = 0;
  for (int n = 0; n < 6; ++n) {
    want.push_back(Poke(88 + n, 64));
    Append(want, PowerOn(n, bits));
    bits |= 1 << n;
    want.push_back(Poke(122 + n, 0));
    Append(want, Servo(n, 100));
    Append(want, PowerOn(n, bits));
  }
  EXPECT_EQ(Sent(), want);
  EXPECT_TRUE(w->SM(0)->Enabled());
  EXPECT_EQ(w->SM(0)->Font().family(), QStringLiteral("Arial"));
  EXPECT_EQ(w->SM(0)->Font().pointSize(), 9);

  // Knob turned to 89 snaps back to 90 and sends nothing; 90 is sent.
  Clear();
  w->SM_Change(0, 89);
  EXPECT_EQ(w->SM(0)->Value(), 90);
  EXPECT_TRUE(Sent().empty());
  w->SM_Change(0, 90);
  // SetCPos moves the knob without sending: the list below holds a single write for servo 1, the
  // one from SM_Change.
  w->SM(1)->SetCPos(110);
  w->SM_Change(1, 110);
  EXPECT_EQ(Sent(), (Ops{Poke(110, 90), Poke(43, 0), Poke(111, 110), Poke(43, 0)}));

  // Zero Set: 90 -> 246, 110 -> 10, 100 -> 0; then every servo to 100.
  Clear();
  QTest::mouseClick(w->cmd_Insert(), Qt::LeftButton);
  // Each offset goes to RAM 122 + n and then to EEPROM 4080 + n, before any servo moves. The
  // servos are then sent to 100, now the new zero, while the knobs keep their values, as servo 0's
  // 90 shows.
  want = {Poke(122, 246), "zero 4080=246", Poke(123, 10), "zero 4081=10"};
  for (int n = 2; n < 6; ++n) Append(want, {Poke(122 + n, 0), "zero " + std::to_string(4080 + n) + "=0"});
  for (int n = 0; n < 6; ++n) Append(want, Servo(n, 100));
  EXPECT_EQ(Sent(), want);
  EXPECT_EQ(sim->Eeprom(4080), 246);
  EXPECT_EQ(sim->Eeprom(4081), 10);
  EXPECT_EQ(w->SM(0)->Value(), 90);
}

TEST_F(Zero6, CancelTouchesNothingAndFailureIsShown) {
  Start(1);
  {
    frmZero6* w = LoadWindow();
    ASSERT_TRUE(w);
    Clear();
    QTest::mouseClick(w->cmdCancel(), Qt::LeftButton);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(closedCount, 1);
  }
  comm->SetTimeOutInterval(150);
  ScriptedMessages messages;
  frmZero6* w = LoadWindow();
  ASSERT_TRUE(w);
  ASSERT_TRUE(sim->WaitIdle());
  // The controller counts every byte the PC sent since it started: two stop commands so far.
  sim->SetFault(vc::Fault::Silence, 2);
  QTest::mouseClick(w->cmdOK(), Qt::LeftButton);
  EXPECT_TRUE(w->LinkFailed());
  ASSERT_EQ(messages.shown.size(), 1u);
  // Lets pending events run, so that a close still waiting in the event loop is counted as well.
  QApplication::processEvents();
  EXPECT_EQ(closedCount, 2);
}

namespace {
// A 6-servo controller on the parallel port (family 1): RAM reads answer the byte and the
// acknowledgement 85, RAM and zero EEPROM writes confirm the value.
struct ParallelController : link::test::QueuedParallel<ParallelController> {
  // Static, because the transport is made by the factory and the test holds no pointer to it. The
  // contents therefore outlast an instance, and a test clears what it relies on.
  static inline std::vector<uint8_t> sent;
  static inline std::vector<uint8_t> ram = std::vector<uint8_t>(256, 0);
  static inline std::vector<uint8_t> eeprom = std::vector<uint8_t>(65536, 0xFF);
  std::vector<uint8_t> command;
  std::deque<uint8_t> replies;
  // Bytes arrive one at a time and are gathered until the command is complete. The first byte
  // fixes the length: two bytes for 245, three for 246, four for 244. The answer is queued at that
  // point and the buffer emptied, or the next command would be taken for a continuation.
  uint8_t SendData(uint8_t v) override {
    sent.push_back(v);
    command.push_back(v);
    const std::size_t n = command.size();
    switch (command[0]) {
      case 245:  // RAM read: address
        if (n == 2) {
          replies.insert(replies.end(), {ram[command[1]], 85});
          command.clear();
        }
        break;
      case 246:  // RAM write: address, value
        if (n == 3) {
          ram[command[1]] = command[2];
          replies.push_back(command[2]);
          command.clear();
        }
        break;
      case 244:  // zero EEPROM write: address low, high, value
        if (n == 4) {
          // The address comes low byte first: 4082 arrives as 242, 15, and 242 + 15 * 256 = 4082.
          // The array spans all 16-bit addresses, so no index falls outside it.
          eeprom[static_cast<std::size_t>(command[1] | command[2] << 8)] = command[3];
          replies.push_back(command[3]);
          command.clear();
        }
        break;
      // Other commands, such as the stop command 250, count as a single byte and get no answer.
      default:
        command.clear();
    }
    return 0;
  }
  int16_t IoErrNo() override { return 0; }
};
}  // namespace

TEST_F(Zero6, ParallelControllerWithoutThePort) {
  Start(0);
  ParallelController::sent.clear();
  // Set before the window loads, because loading already sends the stop command, found below as
  // the first byte, 250.
  io->SetParallelTransportFactory(&ParallelController::Make);
  frmZero6* w = LoadWindow();
  ASSERT_TRUE(w);
  EXPECT_FALSE(comm->PortOpen());  // the serial port stays closed
  QTest::mouseClick(w->cmdOK(), Qt::LeftButton);
  EXPECT_FALSE(w->LinkFailed());
  EXPECT_EQ(ParallelController::ram[40], 255);
  EXPECT_EQ(ParallelController::ram[41], 0x3F);  // six servos powered
  EXPECT_EQ(ParallelController::ram[110 + 5], 100);
  w->SM(2)->SetCPos(95);
  QTest::mouseClick(w->cmd_Insert(), Qt::LeftButton);
  EXPECT_FALSE(w->LinkFailed());
  // 95 is 5 below 100 and is stored as 251, in EEPROM 4080 + 2 and in RAM 122 + 2 alike.
  EXPECT_EQ(ParallelController::eeprom[4082], EncodeZeroOffset(95));
  EXPECT_EQ(ParallelController::ram[122 + 2], EncodeZeroOffset(95));
  EXPECT_EQ(ParallelController::sent.front(), 250);
  EXPECT_EQ(Transcript(), "");  // nothing on the serial line
  w->close();
  EXPECT_EQ(closedCount, 1);
}

#pragma once
// The simulated controller: plays the controller side of the serial wire protocol on a
// pseudo-terminal, for tests and benchmarks. It serves one pty (the link opens the device
// path), answers every exchange of the link (echoes, information record, program header,
// the download variants including the block transfers at 115200 baud, RAM, EEPROM, servo
// and capture commands, run/stop/reset/step, the bootloader), keeps RAM, EEPROM and
// program memory, records both directions and injects faults.
//
// It runs on a thread of its own; every accessor may be called from any thread.
#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "velbric/link/protocol.h"

namespace velbric::vc {

// The arm controllers' output command: number, level, each echoed.
inline constexpr uint8_t kArmOutput = 227;

enum class Fault {
  None,
  Silence,         // no answer to the chosen byte
  WrongEcho,       // the answer is changed (every bit flipped)
  ExtraByte,       // the answer and one more byte in the same write
  JunkBeforeEcho,  // one junk byte, then the answer, in the same write
  WrongSum,        // the download checksum reply is off by one
  BadHandshake,    // block request answered with 'X' (FaultAt: block number, 1-based)
  EndHandshake,    // block request answered with 'E' (FaultAt: block number, 1-based)
  CloseLine,       // the line is closed instead of the answer
  LateAnswer,      // the answer comes LateMs after the byte
};

// Parses "silence", "wrong-echo", "extra-byte", "junk", "wrong-sum", "bad-handshake",
// "end-handshake", "close", "late"; false for an unknown name.
bool ParseFault(const QString& name, Fault& out);

struct ControllerOptions {
  int ConType = 3;  // decides the family (address tables) and the download the controller takes
  link::ControllerInfo Info{2, 3, 0, 64, 200, 16};
  uint16_t Checksum = 0x1234;  // firmware checksum kept in RAM 1266/1267
  Fault FaultKind = Fault::None;
  // The received byte (0-based count of every byte the PC sent) whose answer is faulty;
  // for the handshake faults the block number.
  int FaultAt = 0;
  int ResyncMs = 1000;          // a command that stalls this long is abandoned
  int LateMs = 150;             // delay of the LateAnswer fault
  int BootPromptDelayMs = 300;  // bootloader start-up after the entry exchange
  QByteArray PromptNoise;       // bytes the bootloader sends before its prompt
  // Motion: how long the motors move after a whole pose, in ms
  // (0: the motion is over at once; below 0: the motors never stop).
  int MotionMs = 0;
  // Direct PC control: the line is a servo board's that listens for servo packets at 19200
  // baud (instead of the controller's 9600).
  bool DirectLine = false;
  // Direct PC control: answer each servo packet with a 7-byte packet whose sixth byte is
  // the servo number.
  bool DirectPacketReplies = false;
  // The controller's thread asks the scheduler for short time slices, so that on a busy
  // machine it answers without waiting long for a processor (the knob-to-wire benchmark). Off,
  // it is scheduled as any thread; on an idle machine the short slices make the link's echoed
  // byte about a third slower while a plain termios echo loop's stays as it is, so the echo
  // benchmark compares the two without them.
  bool ShortTimeSlices = true;
};

// A direct servo packet as the controller took it (19200 baud lines only).
struct DirectPacket {
  QByteArray bytes;   // the 7 bytes
  int baud = 0;       // line speed and stop bits when the packet arrived
  int stopBits = 0;
  bool checksumOk = false;
};

class VirtualController {
 public:
  struct Event {
    char dir;  // '>' PC to controller, '<' controller to PC
    uint8_t byte;
    int baud;  // line speed seen when a PC byte arrived (0 for controller bytes)
    bool garbled;  // a PC byte at a speed the controller was not listening at
  };

  explicit VirtualController(ControllerOptions options = {});
  ~VirtualController();
  VirtualController(const VirtualController&) = delete;
  VirtualController& operator=(const VirtualController&) = delete;

  // Creates the pseudo-terminal (raw, at the settings the controller listens at: 9600 8N1, or
  // 19200 8N2 for the direct line) and starts serving. False on failure.
  bool Start();
  void Stop();
  // The device path the link opens.
  QString DevicePath() const { return devicePath_; }

  // Both directions: ">FA <FA >00 <02 ..." (one token per byte; "@115200" before the
  // first PC byte at a new speed; "?xx" for a byte at a speed the controller did not
  // listen at).
  QString TranscriptText() const;
  std::vector<Event> Transcript() const;
  void ClearTranscript();
  // Called on the controller's thread with each byte it records, as it records it (a PC
  // byte when the controller takes it), so that a watcher is woken by the byte instead of
  // polling the transcript. It runs outside the controller's lock. Empty removes it.
  using TranscriptObserver = std::function<void(const Event&)>;
  void SetTranscriptObserver(TranscriptObserver observer);

  // Waits until the controller has taken every byte sent to it and waits for more, without
  // interruption for `stableMs`. False when that does not happen within `timeoutMs`.
  bool WaitIdle(int stableMs = 30, int timeoutMs = 3000) const;

  // Memories (64 KB each) and state.
  uint8_t Ram(uint16_t a) const;
  void SetRam(uint16_t a, uint8_t v);
  uint8_t Eeprom(uint16_t a) const;
  void SetEeprom(uint16_t a, uint8_t v);
  QByteArray Program(int from, int count) const;
  void SetProgram(int at, const QByteArray& bytes);
  int ProgramLength() const;  // size announced by the last download
  uint8_t OutputPort(uint8_t p) const;
  bool Running() const;
  int StepCount() const;
  int ResetCount() const;
  int BlockSumErrors() const;
  bool DirectControl() const;
  // The firmware received by the bootloader (pages de-transformed, in order) and whether
  // its end marker came.
  QByteArray Firmware() const;
  bool FirmwareComplete() const;
  int FirmwarePageErrors() const;

  // The user switches the controller off and on: it starts in its bootloader and sends
  // the prompt after `delayMs`.
  void PowerCycleToBootloader(int delayMs);

  // What the posture windows need of the controller (vcontroller_servos.cpp).
  // The position a capture (210..219) reports for servo n, as a servo moved by hand does;
  // -1 (the default) reports the servo's RAM position.
  void SetCapturedPosition(int n, int v);

  // The zero-point settings (vcontroller_zero.cpp). A controller fresh from the factory
  // holds no zero offsets, every direction bit 1 and the initial positions 100 in its
  // EEPROM, and the same offsets and directions in its live RAM bytes. With
  // SetResetLoadsZeroSettings(true) a reset takes the stored zero offsets (and direction
  // bits) into the live RAM bytes, as the controller does at power-up.
  void SetFactoryZeroSettings();
  void SetResetLoadsZeroSettings(bool on);

  void SetFault(Fault kind, int at);
  // Whether a request right after a RAM write is answered with the value written (the
  // default), or gets no answer at all.
  void SetWritesConfirmed(bool on);

  // --- Motion (vcontroller_motion.cpp) -------------------------------------------------
  // The whole poses (command 235), point-to-point (177), speed (178), the busy query (176)
  // and the direct servo packets of direct PC control.
  void SetMotionTime(int ms);
  bool MotorsBusy() const;
  int PoseCount() const;         // whole poses taken
  QByteArray LastPose() const;   // the positions of the last whole pose
  int MotionSpeed() const;       // the last speed (178), 0 before any
  int PtpState() const;          // the last point-to-point switch: -1 none yet, 0 off, 1 on
  int BusyPolls() const;         // busy queries answered
  std::vector<DirectPacket> DirectPackets() const;
  void SetInfo(const link::ControllerInfo& info);

  // --- Debugging and direct control (vcontroller_debug.cpp) ---------------------------------
  // A single step runs the statement of the downloaded program at the program counter (the
  // family's counter pair in RAM) as the controller does: the counter moves on to the next
  // statement, or to the constant address of a jump or a call (a call past the program, into
  // a routine of the controller's own, runs whole); a return goes back after the last call.
  // Conditions are not evaluated and variables do not change. A download and a reset put the
  // counter at the start of the code. Where no statement begins, the counter stays. The step
  // is answered with 170 on the next request.
  //
  // A step script replaces this: each step leaves the program counter it names, writes its
  // RAM bytes and holds its answer; steps beyond the script answer 170 and change nothing.
  struct StepEffect {
    uint16_t pc = 0;
    std::vector<std::pair<uint16_t, uint8_t>> ram;
    uint8_t answer = 170;
  };
  void SetStepScript(std::vector<StepEffect> steps);
  // The arm controllers' output command 227 (output number, level), as last set.
  int ArmOutput(uint8_t n) const;
  // The remote-control program running on the controller (vcontroller_remote.cpp): a
  // non-zero byte written into its key variable at `address` is a key press; the program
  // takes it (PlayedKeys, in order) and sets the variable back to 0. Off until called.
  void WatchKeyVariable(uint16_t address);
  std::vector<uint8_t> PlayedKeys() const;

 private:
  struct Abort {};
  struct Closed {};
  void run();
  // A PC byte. `command`: waiting for the next command (no resync time-out, a power cycle
  // may interrupt). `payload`: a byte that follows within the same exchange (block data,
  // firmware pages) and belongs to the speed of the byte that opened it; the PC may change
  // the line settings right after writing it, before it is read here.
  uint8_t rx(bool command = false, bool payload = false);
  void tx(const QByteArray& bytes);
  void answer(const QByteArray& bytes);
  // Records `e` (mu_ held); returns the observer to call once the lock is released.
  std::shared_ptr<const TranscriptObserver> record(const Event& e);
  void echo(uint8_t b) { answer(QByteArray(1, static_cast<char>(b))); }
  uint8_t rxEcho();
  void expectRequest();
  uint16_t rxAddress(bool twoBytes);
  void handleCommand(uint8_t c);
  // A RAM write took place (the family-1 servos take their targets when 43 is cleared).
  void notePoke(uint16_t a, uint8_t v);
  uint8_t capturedPosition(uint32_t a, int n);
  // A reset: the stored zero settings into RAM when asked for (called with mu_ held).
  void loadZeroSettings();
  // After a RAM write (the lock held): the remote program's key pick-up.
  void ramWritten(uint16_t a, uint8_t v);
  void programWrite();
  void blockTransfer(int k);
  void bootloader(int delayMs);
  void closeLine();
  // Debugging and direct control (vcontroller_debug.cpp).
  void onStep();           // steps the program (or applies the next scripted step) and holds the answer
  // The program counter to the start of the code, no call pending (mu_ held).
  void restartProgram();
  // Runs the statement at the program counter (mu_ held).
  void stepProgram();
  void armOutput();        // 227, number, level
  // A command with two argument bytes, each echoed; `store` runs under the lock before the
  // last echo.
  void twoArgumentCommand(uint8_t c, const std::function<void(uint8_t, uint8_t)>& store);
  void holdAnswer(uint8_t v) { held_ = v; }
  // Motion commands and direct packets; false when `c` is none of them.
  bool handleMotionCommand(uint8_t c);
  void directPacket(uint8_t first);
  int stopBits() const;
  int baseBaud() const { return opt_.DirectLine ? 19200 : 9600; }
  int family() const;
  int speed() const;
  uint8_t& ram(uint32_t a) { return ram_[a & 0xFFFF]; }
  // A copy of a field taken under the lock, for the getters the tests call from their thread.
  template <class T>
  T locked(const T& field) const {
    std::lock_guard lock(mu_);
    return field;
  }

  ControllerOptions opt_;
  int master_ = -1;
  int slave_ = -1;
  QString devicePath_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> bootRequest_{-1};
  std::atomic<bool> starving_{false};  // in poll with nothing pending

  mutable std::mutex mu_;
  std::vector<Event> transcript_;
  std::shared_ptr<const TranscriptObserver> observer_;  // under mu_
  std::vector<uint8_t> ram_, eeprom_, program_;
  uint8_t outputs_[256] = {};
  QByteArray pending_;
  int rxCount_ = 0;
  int lastRx_ = -1;
  int expectBaud_ = 9600;
  int lastBaud_ = 9600;
  int programLength_ = 0;
  bool running_ = false;
  bool direct_ = false;
  int steps_ = 0;
  int resets_ = 0;
  int blockSumErrors_ = 0;
  QByteArray firmware_;
  bool firmwareComplete_ = false;
  int firmwarePageErrors_ = 0;
  std::atomic<bool> closed_{false};
  // A byte the controller holds for the next request (a step's answer, the QX-M1's write
  // read-back); any other command drops it.
  int held_ = -1;
  bool writesConfirmed_ = true;  // under mu_
  std::vector<StepEffect> stepScript_;
  bool stepScripted_ = false;
  size_t stepIndex_ = 0;
  std::vector<int64_t> calls_;  // return addresses of the calls the steps made
  // The passes of the counted loops the steps are in, by the address of the loop's test: the
  // steps count them here, the loop variables in RAM are left as they are.
  std::map<int64_t, int64_t> loopCounts_;
  int armOutputs_[256] = {};
  // Posture windows.
  std::vector<int> captured_ = std::vector<int>(32, -1);
  // Zero-point windows.
  bool resetLoadsZero_ = false;
  // Motion state (under mu_).
  std::chrono::steady_clock::time_point busyUntil_{};
  bool busyForever_ = false;
  int poseCount_ = 0;
  QByteArray lastPose_;
  int motionSpeed_ = 0;
  int ptp_ = -1;
  int busyPolls_ = 0;
  std::vector<DirectPacket> directPackets_;
  int lastStopBits_ = 1;  // stop bits of the line when the last bytes were read
  // The remote program (under mu_).
  int keyVariable_ = -1;
  std::vector<uint8_t> playedKeys_;
};

}  // namespace velbric::vc

#pragma once
// A robot controller on the far side of the printer port, simulated at the register level for
// tests. It is a RegisterPort: the protocol's status reads and data writes drive it directly, so
// the pulse-width protocol runs unchanged against it in one thread.
//
// Time: every register access is one tick and every busy loop adds its turns (Elapsed), so the
// widths of the pulses the PC sends are measured in ticks; the controller decodes them with its
// own calibration pair, as the PC does. When the controller sends, it holds ACK low for
// (width + 1) status reads per pulse, which the PC measures as `width` polls.
//
// Line side (the controller's half of the handshakes):
//   a falling data edge while idle is a request: ACK low, wait for data high, ACK high,
//   measure ten low pulses, ACK low, wait for data low, ACK high, wait for data high: byte in.
//   A byte to send is offered by ACK low; data low: ACK high; data high: ten pulses on ACK;
//   data low: ACK low; data high: ACK high: byte out.
// Command side (the parallel controller's protocol): 250 stop, 251 run, 252 reset, 243 step,
// 240 information record (six bytes), 241 lo hi code... then 0: read-back of the code and one
// more byte (85), 242 lo hi: program byte + 85, peek lo [hi]: RAM byte + 85, poke lo [hi] v:
// RAM write confirmed by v, 244 lo hi v: EEPROM write confirmed by v, 254 on port: output.
// Family 1 sends RAM addresses as one byte and peeks/pokes with 245/246, families 2 and 3 with
// two bytes and 247/248.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <vector>

#include "velbric/portio/register_port.h"

namespace velbric::portio {

class SimulatedController final : public RegisterPort {
 public:
  struct Event {
    enum class Kind { Read, Write, Spin };
    Kind kind;
    uint8_t value;  // byte read or written
    int64_t turns;  // busy-loop turns (Spin)
    int64_t time;   // tick at which it happened
  };

  struct Faults {
    bool silent = false;           // answers no request and offers no byte: ACK stays high
    bool ackStuckLow = false;      // ACK is held low throughout
    int squareHigh = 0;            // > 0: ACK is a square wave, high for this many reads...
    int squareLow = 0;             // ...then low for this many (calibration hardware)
    int silentAfterBytes = -1;     // >= 0: goes silent once this many bytes came in
    int corruptReadBackAt = -1;    // >= 0: this read-back byte (0-based) goes out inverted
    uint8_t ackByte = 85;          // the acknowledgement byte after a parallel reply
    bool wrongWriteConfirm = false;// confirmed writes answer the value inverted
    bool refuseOpen = false;       // Open fails: the port is not accessible
  };

  SimulatedController();

  // RegisterPort
  bool Open(uint16_t dataPort, uint16_t statusPort) override;
  void Close() override;
  bool IsOpen() const override { return open_; }
  bool Begin() override;
  void End() override;
  uint8_t ReadStatus() override;
  void WriteData(uint8_t value) override;
  void Elapsed(int64_t turns) override;

  Faults faults;
  // Widths (in PC polls) of the 0 and 1 pulses the controller sends, and the high polls
  // between pulses (at least 1).
  int width0 = 40;
  int width1 = 10;
  int gapPolls = 2;
  // Explicit widths of the ten pulses of the next byte sent (used once).
  void SetNextWidths(const std::array<int, 10>& widths);

  // Command side. When off, bytes are only recorded and nothing is answered.
  bool commandsEnabled = true;
  void SetFamily(int conId) { family_ = conId; }
  std::array<uint8_t, 6> info{1, 2, 4, 32, 64, 8};  // id, major, minor, K, variables, stacks
  std::vector<uint8_t> ram;      // 65536 bytes
  std::vector<uint8_t> program;  // 65536 bytes
  std::vector<uint8_t> eeprom;   // 65536 bytes
  bool running = false;
  int runs = 0, stops = 0, resets = 0, steps = 0;
  std::map<uint8_t, uint8_t> outputs;  // port -> 0/1
  // Runs at each single step (243): a test moves the program counter and offers the answer.
  std::function<void(SimulatedController&)> onStep;
  uint32_t downloadedSize = 0;

  // Byte-level record and raw offers.
  std::vector<uint8_t> received;  // every byte that came in
  std::vector<uint8_t> sent;      // every byte that went out completely
  void Offer(uint8_t byte) { pending_.push_back(byte); }
  size_t pendingBytes() const { return pending_.size(); }
  // Drops any half-done transfer and every pending byte; the line goes idle.
  void ResetLine();

  // Register-level record.
  bool tracing = true;
  std::vector<Event> trace;
  void ClearTrace() { trace.clear(); }
  int64_t now() const { return now_; }
  uint8_t dataRegister() const { return data_; }
  bool ackHigh() const;
  int opens = 0, closes = 0, claims = 0;
  uint16_t openedDataPort = 0, openedStatusPort = 0;  // arguments of the last Open
  bool claimed() const { return claimed_; }
  // From the trace: the data bytes written, the number of status reads, and for every low
  // phase of the data lines (a write of 0x00 followed by one of 0xFF) the busy-loop turns
  // inside it and the turns of the high phase before it.
  std::vector<uint8_t> DataWrites() const;
  int StatusReads() const;
  std::vector<int64_t> LowPhaseTurns() const;
  std::vector<int64_t> GapTurnsBeforeLow() const;

 private:
  enum class Line {
    Idle, RxRequest, RxPulses, RxEnd, RxEndWait, TxAnswered, TxPulses, TxEnd, TxEndWait
  };
  bool LineAck();
  void OnByte(uint8_t byte);
  void Queue(uint8_t byte) { pending_.push_back(byte); }
  bool Silent() const;
  void StartTrain();

  bool open_ = false;
  bool claimed_ = false;
  int64_t now_ = 0;
  uint8_t data_ = 0xFF;
  Line line_ = Line::Idle;
  int64_t pulseStart_ = 0;
  std::vector<int64_t> rxWidths_;
  std::deque<bool> train_;  // ACK level per status read while pulsing
  std::deque<uint8_t> pending_;
  std::vector<std::array<int, 10>> nextWidths_;
  int64_t squareReads_ = 0;
  int quietReads_ = 0;  // reads that show ACK high before the next offer

  // Command parser.
  int family_ = 1;
  std::vector<uint8_t> cmd_;  // command byte and its arguments so far
  enum class Download { None, Code, AwaitZero } download_ = Download::None;
  uint32_t codeIndex_ = 0;
};

}  // namespace velbric::portio

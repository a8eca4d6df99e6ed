/*
 * Plays the controller's side of the pulse protocol as a state machine moved on by the PC's own
 * register accesses. WriteData reacts to data edges and decodes incoming pulses, while ReadStatus
 * plays outgoing pulses one ACK level per read. A completed byte goes to OnByte, which parses
 * commands and queues replies in pending_; a queued byte is offered by ACK low once the line is
 * idle. All accesses share the clock now_ and, while tracing is on, leave events from which the
 * last four methods derive their results.
 */
#include "velbric/portio/sim_controller.h"

#include <algorithm>

namespace velbric::portio {

namespace {
constexpr uint8_t kStatusBase = 0x18;  // select and no-error lines high, as on a live port
constexpr uint8_t kAck = 85;

// The controller watches data line D0; the PC drives all eight together.
bool High(uint8_t data) { return (data & 0x01) != 0; }
}  // namespace

SimulatedController::SimulatedController()
    : ram(65536, 0), program(65536, 0), eeprom(65536, 0xFF) {}

bool SimulatedController::Open(uint16_t dataPort, uint16_t statusPort) {
  ++opens;
  openedDataPort = dataPort;
  openedStatusPort = statusPort;
  if (faults.refuseOpen) return false;
  open_ = true;
  return true;
}

void SimulatedController::Close() {
  if (open_) ++closes;
  open_ = false;
  claimed_ = false;
}

bool SimulatedController::Begin() {
  if (!open_) return false;
  claimed_ = true;
  ++claims;
  return true;
}

void SimulatedController::End() { claimed_ = false; }

void SimulatedController::SetNextWidths(const std::array<int, 10>& widths) {
  nextWidths_.push_back(widths);
}

void SimulatedController::ResetLine() {
  line_ = Line::Idle;
  train_.clear();
  pending_.clear();
  quietReads_ = 0;
  rxWidths_.clear();
}

// Consulted only in the idle state, so a transfer under way still completes. With silentAfterBytes
// at 3, the third byte is still taken in and handled.
bool SimulatedController::Silent() const {
  return faults.silent ||
         (faults.silentAfterBytes >= 0 &&
          received.size() >= static_cast<size_t>(faults.silentAfterBytes));
}

// Shows the level without using up a read, unlike LineAck, and leaves the square wave out of
// account.
bool SimulatedController::ackHigh() const {
  if (faults.ackStuckLow) return false;
  switch (line_) {
    case Line::Idle: return pending_.empty() || Silent() || quietReads_ > 0;
    case Line::RxRequest:
    case Line::RxEnd:
    case Line::TxEndWait: return false;
    case Line::TxPulses: return train_.empty() || train_.front();
    default: return true;
  }
}

bool SimulatedController::LineAck() {
  if (faults.ackStuckLow) return false;
  if (faults.squareHigh > 0) {
    // High 5 and low 3 give a period of 8: reads 0 to 4 are high, 5 to 7 low. At least one low
    // read is forced so that the wave has edges.
    const int64_t period = faults.squareHigh + std::max(faults.squareLow, 1);
    return (squareReads_++ % period) < faults.squareHigh;
  }
  if (line_ == Line::Idle && quietReads_ > 0) {
    --quietReads_;
    return true;
  }
  if (line_ == Line::TxPulses) {
    if (train_.empty()) {
      line_ = Line::TxEnd;
      return true;
    }
    const bool level = train_.front();
    train_.pop_front();
    // The state changes with the last low level, so the next read shows ACK high and ends the
    // tenth pulse for the PC.
    if (train_.empty()) line_ = Line::TxEnd;
    return level;
  }
  return ackHigh();
}

uint8_t SimulatedController::ReadStatus() {
  const bool ack = LineAck();
  const uint8_t status = static_cast<uint8_t>(kStatusBase | (ack ? 0x40 : 0x00));
  if (tracing) trace.push_back({Event::Kind::Read, status, 0, now_});
  ++now_;
  return status;
}

void SimulatedController::Elapsed(int64_t turns) {
  if (tracing) trace.push_back({Event::Kind::Spin, 0, turns, now_});
  now_ += turns;
}

void SimulatedController::StartTrain() {
  std::array<int, 10> widths{};
  // Explicit widths replace the encoding of the pending byte, yet that byte is still the one
  // recorded in sent.
  if (!nextWidths_.empty()) {
    widths = nextWidths_.front();
    nextWidths_.erase(nextWidths_.begin());
  } else {
    const uint8_t byte = pending_.front();
    widths[0] = width0;
    widths[1] = width1;
    for (int k = 2; k < 10; ++k) widths[k] = ((byte >> (k - 2)) & 1) ? width1 : width0;
  }
  train_.clear();
  // Without at least one high read, neighbouring pulses would merge into one.
  const int gap = std::max(gapPolls, 1);
  for (int k = 0; k < 10; ++k) {
    // A negative width counts as 0 and still gives one low read, so the train always has ten
    // pulses.
    for (int i = 0; i < std::max(widths[k], 0) + 1; ++i) train_.push_back(false);
    if (k < 9) {
      for (int i = 0; i < gap; ++i) train_.push_back(true);
    }
  }
}

void SimulatedController::WriteData(uint8_t value) {
  if (tracing) trace.push_back({Event::Kind::Write, value, 0, now_});
  const bool wasHigh = High(data_);
  const bool high = High(value);
  data_ = value;
  const int64_t at = now_;
  ++now_;
  // Only a change of D0 moves the state machine; writing the same level again just costs a tick.
  if (wasHigh == high) return;
  const bool falling = !high;

  switch (line_) {
    case Line::Idle:
      if (!falling || Silent()) break;
      // The same falling edge means two things: an answer if a byte is on offer, otherwise a
      // request to send.
      line_ = pending_.empty() ? Line::RxRequest : Line::TxAnswered;
      break;
    case Line::RxRequest:
      if (!falling) {
        rxWidths_.clear();
        line_ = Line::RxPulses;
      }
      break;
    case Line::RxPulses:
      if (falling) {
        pulseStart_ = at;
      } else {
        // The falling write itself takes a tick, so a pulse with 100 busy-loop turns measures 101.
        rxWidths_.push_back(at - pulseStart_);
        if (rxWidths_.size() == 10) line_ = Line::RxEnd;
      }
      break;
    case Line::RxEnd:
      if (falling) line_ = Line::RxEndWait;
      break;
    case Line::RxEndWait:
      if (!falling) {
        // Samples of 401 and 101 give 251; shorter pulses are 1 bits, as in ReceiveData.
        const int64_t threshold = (rxWidths_[0] + rxWidths_[1]) / 2;
        uint8_t byte = 0;
        for (int k = 2; k < 10; ++k) {
          if (rxWidths_[k] < threshold) byte |= static_cast<uint8_t>(1u << (k - 2));
        }
        // The line is idle before the byte is handled, so a queued reply can be offered at the
        // very next status read.
        line_ = Line::Idle;
        OnByte(byte);
      }
      break;
    case Line::TxAnswered:
      if (!falling) {
        StartTrain();
        line_ = Line::TxPulses;
      }
      break;
    case Line::TxPulses:
      break;
    case Line::TxEnd:
      if (falling) line_ = Line::TxEndWait;
      break;
    case Line::TxEndWait:
      if (!falling) {
        // The byte leaves the queue only after the closing handshake; until then pendingBytes
        // still counts it.
        sent.push_back(pending_.front());
        pending_.pop_front();
        line_ = Line::Idle;
        // The PC still waits to see ACK high before the next byte may be offered.
        quietReads_ = 1;
      }
      break;
  }
}

// Download states come before command parsing, because a code byte may have the same value as a
// command.
void SimulatedController::OnByte(uint8_t byte) {
  received.push_back(byte);
  if (!commandsEnabled) return;

  if (download_ == Download::Code) {
    program[codeIndex_++ & 0xFFFF] = byte;
    if (codeIndex_ >= downloadedSize) download_ = Download::AwaitZero;
    return;
  }
  if (download_ == Download::AwaitZero) {
    download_ = Download::None;
    // A non-zero byte here ends the download without a read-back and is not parsed as a command.
    if (byte != 0) return;
    for (uint32_t i = 0; i < downloadedSize; ++i) {
      uint8_t b = program[i & 0xFFFF];
      if (static_cast<int64_t>(i) == faults.corruptReadBackAt) b = static_cast<uint8_t>(~b);
      Queue(b);
    }
    Queue(kAck);
    return;
  }

  // Bytes collect until the command has all its arguments. An unknown command byte leaves done
  // true and is dropped at once.
  cmd_.push_back(byte);
  const uint8_t c = cmd_[0];
  const size_t args = cmd_.size() - 1;
  const bool narrow = family_ == 1;
  const uint8_t peek = narrow ? 245 : 247;
  const uint8_t poke = narrow ? 246 : 248;
  const size_t ramAddressBytes = narrow ? 1 : 2;
  auto address = [this](size_t bytes) -> uint16_t {
    // Low byte first: 0x34 then 0x12 gives 0x1234. The one-byte form reaches only addresses 0 to
    // 255.
    return static_cast<uint16_t>(cmd_[1] | (bytes == 2 ? cmd_[2] << 8 : 0));
  };
  auto confirm = [this](uint8_t v) { Queue(faults.wrongWriteConfirm ? static_cast<uint8_t>(~v) : v); };

  bool done = true;
  if (c == 250) {
    running = false;
    ++stops;
  } else if (c == 251) {
    running = true;
    ++runs;
  } else if (c == 252) {
    running = false;
    ++resets;
  } else if (c == 243) {
    ++steps;
    if (onStep) onStep(*this);
  } else if (c == 240) {
    for (uint8_t b : info) Queue(b);
  } else if (c == 241) {
    done = args == 2;
    if (done) {
      // Arguments 44 and 1 announce 300 code bytes. A size of 0 skips straight to waiting for the
      // final zero.
      downloadedSize = cmd_[1] | (cmd_[2] << 8);
      codeIndex_ = 0;
      download_ = downloadedSize > 0 ? Download::Code : Download::AwaitZero;
    }
  } else if (c == 242) {
    done = args == 2;
    if (done) {
      Queue(program[address(2)]);
      Queue(faults.ackByte);
    }
  } else if (c == peek) {
    done = args == ramAddressBytes;
    if (done) {
      Queue(ram[address(ramAddressBytes)]);
      Queue(faults.ackByte);
    }
  } else if (c == poke) {
    done = args == ramAddressBytes + 1;
    if (done) {
      ram[address(ramAddressBytes)] = cmd_.back();
      confirm(cmd_.back());
    }
  } else if (c == 244) {
    done = args == 3;
    if (done) {
      eeprom[address(2)] = cmd_.back();
      confirm(cmd_.back());
    }
  } else if (c == 254) {
    done = args == 2;
    if (done) outputs[cmd_[2]] = cmd_[1];
  }
  if (done) cmd_.clear();
}

std::vector<uint8_t> SimulatedController::DataWrites() const {
  std::vector<uint8_t> out;
  for (const Event& e : trace) {
    if (e.kind == Event::Kind::Write) out.push_back(e.value);
  }
  return out;
}

int SimulatedController::StatusReads() const {
  return static_cast<int>(std::count_if(trace.begin(), trace.end(), [](const Event& e) {
    return e.kind == Event::Kind::Read;
  }));
}

// Busy turns per completed low phase; one still open at the end of the trace is left out. A full
// SendData gives twelve entries: the request, ten pulses and the closing handshake, the first and
// last with 0 turns.
std::vector<int64_t> SimulatedController::LowPhaseTurns() const {
  std::vector<int64_t> out;
  bool low = false;
  int64_t turns = 0;
  for (const Event& e : trace) {
    if (e.kind == Event::Kind::Write) {
      if (!low && e.value == 0x00) {
        low = true;
        turns = 0;
      } else if (low && e.value == 0xFF) {
        low = false;
        out.push_back(turns);
      }
    } else if (e.kind == Event::Kind::Spin && low) {
      turns += e.turns;
    }
  }
  return out;
}

// The first entry counts from the start of the trace, later ones from the preceding return to
// 0xFF. Turns after the last low phase are not reported.
std::vector<int64_t> SimulatedController::GapTurnsBeforeLow() const {
  std::vector<int64_t> out;
  bool low = false;
  int64_t turns = 0;
  for (const Event& e : trace) {
    if (e.kind == Event::Kind::Write) {
      if (!low && e.value == 0x00) {
        low = true;
        out.push_back(turns);
      } else if (low && e.value == 0xFF) {
        low = false;
        turns = 0;
      }
    } else if (e.kind == Event::Kind::Spin && !low) {
      turns += e.turns;
    }
  }
  return out;
}

}  // namespace velbric::portio

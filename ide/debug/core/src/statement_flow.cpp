#include "velbric/debugcore/statement_flow.h"

namespace velbric::debug {

namespace {

// Reads the image forward from a statement's first byte; every read is bounded.
class Cursor {
 public:
  Cursor(const ObjectImage& image, int64_t at) : image_(image), pos_(at) {}
  int64_t pos() const { return pos_; }
  std::optional<uint8_t> peek(int64_t ahead = 0) const { return image_.at(pos_ + ahead); }
  std::optional<uint8_t> take() {
    const auto b = image_.at(pos_);
    if (b) ++pos_;
    return b;
  }
  bool skip(int64_t n) {
    if (n < 0 || pos_ + n > image_.size()) return false;
    pos_ += n;
    return true;
  }
  // A 16-bit address, low byte first.
  std::optional<int64_t> address() {
    const auto lo = take();
    const auto hi = take();
    if (!lo || !hi) return std::nullopt;
    return int64_t(*lo) | int64_t(*hi) << 8;
  }
  bool expect(uint8_t b) {
    const auto got = take();
    return got && *got == b;
  }

 private:
  const ObjectImage& image_;
  int64_t pos_;
};

// One operand: 0x10 and 0x11 alone, 0x12 v, 0x15 a, 0x16 a, 0x13 lo hi, 0x1B a m.
bool Operand(Cursor& c) {
  const auto form = c.take();
  if (!form) return false;
  switch (*form) {
    case 0x10:
    case 0x11: return true;
    case 0x12:
    case 0x15:
    case 0x16: return c.skip(1);
    case 0x13:
    case 0x1B: return c.skip(2);
    default: return false;
  }
}

// One operand, and its value when it is a number (0x10, 0x11, 0x12 v, 0x13 lo hi).
bool Operand(Cursor& c, std::optional<int64_t>& number) {
  const auto form = c.peek();
  if (!form) return false;
  Cursor value = c;
  value.skip(1);
  if (!Operand(c)) return false;
  switch (*form) {
    case 0x10: number = 0; break;
    case 0x11: number = 1; break;
    case 0x12: number = value.take(); break;
    case 0x13: number = value.address(); break;
    default: number.reset(); break;
  }
  return true;
}

bool Operands(Cursor& c, int n) {
  for (int i = 0; i < n; ++i)
    if (!Operand(c)) return false;
  return true;
}

// Operands and the one-byte codes between them (operators 0x21..0x2D, comparisons
// 0x30..0x35), through the end byte 0x00.
bool TermsToEnd(Cursor& c) {
  for (;;) {
    const auto b = c.peek();
    if (!b) return false;
    if (*b == 0x00) return c.skip(1);
    if (*b >= 0x21 && *b <= 0x35) {
      c.skip(1);
    } else if (!Operand(c)) {
      return false;
    }
  }
}

// The input functions whose arguments are operands: IN, INKEY and KEYIN, BYTEIN, KELIN,
// STATE, RND, PEEK, ROMPEEK, REMOCON, AIMOTORIN, SONAR, MOTORIN, NOT, TILT, GPS, GPM, GPL.
bool OperandFunction(uint8_t b) {
  return (b >= 0xF0 && b <= 0xFE && b != 0xF3 && b != 0xF5 && b != 0xF7) || b == 0xEF || (b >= 0x90 && b <= 0x93);
}

// The assignment record after 0xD0: the target, the right side, the end byte.
bool Assignment(Cursor& c) {
  if (!Operand(c)) return false;
  const auto f = c.peek();
  if (!f) return false;
  if (*f == 0xF3) {  // AD and RCIN take an operand, FIN a raw byte: the end byte follows a raw byte
    c.skip(1);
    const auto after = c.peek(1);
    if (!after) return false;
    if (*after == 0x00 ? !c.skip(1) : !Operand(c)) return false;
    return c.expect(0x00);
  }
  if (*f == 0xF7) {  // CHOICE: the count, the selector, two bytes per value
    c.skip(1);
    const auto n = c.take();
    return n && Operand(c) && c.skip(2 * int64_t(*n)) && c.expect(0x00);
  }
  if (OperandFunction(*f)) c.skip(1);
  return TermsToEnd(c);
}

// Pairs whose first byte is never 0, through the end byte 0 (PLAY notes).
bool PairsToEnd(Cursor& c) {
  for (;;) {
    const auto first = c.take();
    if (!first) return false;
    if (*first == 0x00) return true;
    if (!c.skip(1)) return false;
  }
}

// A record of a first motor, a count n and n values.
bool MotorRecord(Cursor& c) {
  if (!c.skip(1)) return false;
  const auto n = c.take();
  return n && c.skip(*n);
}

}  // namespace

std::optional<StatementFlow> StatementAt(const ObjectImage& image, int64_t at, int conType, int conId) {
  Cursor c(image, at);
  const auto op = c.take();
  if (!op) return std::nullopt;
  StatementFlow flow;
  bool ok = true;
  switch (*op) {
    // Control flow.
    case 0xC0: ok = c.skip(2) && TermsToEnd(c); break;  // IF: false address, condition
    case 0xC1:  // FOR: variable, start
      flow.loop = StatementFlow::Loop::Start;
      ok = Operand(c) && Operand(c, flow.value);
      break;
    case 0xC3: {  // FOR's test: variable, end, exit
      flow.loop = StatementFlow::Loop::Test;
      ok = Operand(c) && Operand(c, flow.value);
      const auto exit = ok ? c.address() : std::nullopt;
      ok = exit.has_value();
      flow.target = exit.value_or(0);
      break;
    }
    case 0xC2:                                              // NEXT: variable, the test's address
    case 0xC4:                                              // GOTO, ELSE, END
    case 0xC5: {                                            // GOSUB
      if (*op == 0xC2) {
        flow.loop = StatementFlow::Loop::Next;
        ok = Operand(c);
      }
      const auto target = ok ? c.address() : std::nullopt;
      ok = target.has_value();
      flow.kind = *op == 0xC5 ? StatementFlow::Kind::Call : StatementFlow::Kind::Jump;
      flow.target = target.value_or(0);
      break;
    }
    case 0xC6: flow.kind = StatementFlow::Kind::Return; break;
    case 0xC7: {  // ON .. GOTO: selector, count, addresses
      ok = Operand(c);
      const auto n = ok ? c.take() : std::nullopt;
      ok = n && c.skip(2 * int64_t(*n));
      break;
    }
    case 0xC8: ok = c.skip(2); break;  // ON INT GOSUB
    case 0xC9: ok = c.skip(3); break;  // ON TIMER GOSUB: timer code, address
    case 0xCA:                         // TIMEROFF
    case 0xCB:                         // BREAK
    case 0xE9:                         // WAIT
    case 0xEB:                         // RUN
    case 0xBB:                         // MUSIC START, STOP, AUTO, RESTART
    case 0xBC:
    case 0xBD:
    case 0xBE:
    case 0xE0:  // LCDINIT, CLS, CSON, CSOFF
    case 0xE1:
    case 0xE4:
    case 0xE5: break;
    case 0xEA: ok = c.expect(0xE9); break;                // STOP
    case 0xD4: ok = Operand(c) && c.expect(0xE9); break;  // DELAY
    // Sound.
    case 0xCF: ok = PairsToEnd(c); break;  // PLAY, BEEP
    case 0xCE:                             // SOUND
    case 0xD7: ok = TermsToEnd(c); break;  // KELOUT
    case 0xBA: {                           // MUSIC: the address after its notes
      const auto end = c.address();
      ok = end && *end > c.pos() && *end <= image.size();
      if (ok) c.skip(*end - c.pos());
      break;
    }
    // One operand.
    case 0xBF:  // TEMPO
    case 0xD2:  // PULSE
    case 0xD3:  // TOGGLE
    case 0xE6:  // CONT
    case 0xB7:  // AIMOTOR
    case 0xB8: ok = Operand(c); break;  // AIMOTOROFF
    // Two operands.
    case 0xD1:  // OUT (the value may be a bit operand)
    case 0xDF:  // SERVO
    case 0xE7:  // BYTEOUT
    case 0xCC:  // POKE, FASTSERVO, OFFSET
    case 0xCD:  // ROMPOKE
    case 0xDE:  // PWM
    case 0xE2: ok = Operands(c, 2); break;  // LOCATE
    case 0xEE: {
      // The QX-M1's MOVEPOS points at one of its POS records; otherwise fPWM.
      const auto lo = c.peek(), hi = c.peek(1);
      const auto pointed = lo && hi ? image.at(int64_t(*lo) | int64_t(*hi) << 8) : std::nullopt;
      ok = conType == 2 && pointed == uint8_t(0xEF) ? c.skip(2) : Operands(c, 3);
      break;
    }
    case 0xDD: ok = conId == 1 ? c.skip(1) : Operand(c); break;  // SPEED
    case 0xDA:                                                   // MOTOR
    case 0xDB: {                                                 // MOTOROFF
      const auto n = c.peek();
      ok = conId == 1 && n && *n <= 6 ? c.skip(1) : Operand(c);
      break;
    }
    // Fixed records.
    case 0xB6:  // motor setting
    case 0xED:  // PTP
    case 0xE8:  // ACCEL
    case 0xEC: ok = c.skip(1); break;  // DIR of six
    case 0xB2: ok = c.skip(2); break;  // MOVEPOS
    case 0xB4: ok = c.skip(3); break;  // DIR of a group: first, count, mask
    case 0xDC:                         // MOVE, ZERO of six; the QX-M1's POS
    case 0xD9:
    case 0xEF: ok = c.skip(6); break;
    case 0xB0:  // MOVE, POS, ZERO, INIT of a group
    case 0xB1:
    case 0xB3:
    case 0xB5:
    case 0xB9:  // GETMOTORSET
    case 0x94: ok = MotorRecord(c); break;  // MOTORMODE
    // Assignments, I/O, display.
    case 0xD0: ok = Assignment(c); break;
    case 0xD6: ok = c.skip(1) && Operand(c); break;                // TX, ETX: rate, value
    case 0xD5: ok = c.skip(1) && Operand(c) && c.skip(2); break;  // RX, ERX: rate, variable, label
    case 0xE3: {  // PRINT: a list through its end byte, or a format, the value and a digit count
      const auto form = c.take();
      if (form == uint8_t(0x18)) {
        std::optional<uint8_t> b;
        do b = c.take();
        while (b && *b != 0x00);
        ok = b.has_value();
      } else {
        ok = form && *form >= 0x19 && *form <= 0x1B && Operand(c) && c.skip(1);
      }
      break;
    }
    default:
      if (*op >= 0xA0 && *op <= 0xAE) {  // the ACCEL, GYRO and TILT settings
        ok = MotorRecord(c);
        break;
      }
      return std::nullopt;
  }
  if (!ok) return std::nullopt;
  flow.next = c.pos();
  return flow;
}

}  // namespace velbric::debug

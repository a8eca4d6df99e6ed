/*
 * Carries out a single compiled statement on a connected controller at once. DecodeStatement reads
 * the statement's bytes into a LineStatement, and one of the Run functions, chosen by the caller
 * for the controller, checks its ranges, opens the link, halts the program or switches to direct
 * control, sends the data and closes the link again. SyncSpeeds and FamilyOneMove work out servo
 * speeds for controllers whose speeds are written ahead of the positions. The gripper words bypass
 * decoding: GripperBytes turns the text into a fixed byte sequence and RunGripper sends it.
 */
#include "velbric/debugcore/direct_control.h"

#include <algorithm>
#include <cstdlib>

namespace velbric::debug {

namespace {

constexpr int kSixServos = 6;
constexpr int kMaxServo = 31;
constexpr int kArmServos = 4;
constexpr int kArmMaxPort = 6;

// An operand read at `at`: its value and the address of what follows.
struct Operand {
  int value = 0;
  int64_t next = 0;
};

// Accepts constant operands only, so a statement whose operand is any other form is not decoded.
// Forms 16 and 17 carry their value in the form byte itself; 19 is followed by the low byte, then
// the high byte: 19, 44, 1 gives 44 + 256 = 300 and a next address three further on.
std::optional<Operand> ReadOperand(const ObjectImage& image, int64_t at, bool wordAllowed) {
  const auto kind = image.at(at);
  if (!kind) return std::nullopt;
  switch (*kind) {
    case 16: return Operand{0, at + 1};
    case 17: return Operand{1, at + 1};
    case 18: {
      const auto b = image.at(at + 1);
      if (!b) return std::nullopt;
      return Operand{*b, at + 2};
    }
    case 19: {
      if (!wordAllowed) return std::nullopt;
      const auto lo = image.at(at + 1), hi = image.at(at + 2);
      if (!lo || !hi) return std::nullopt;
      return Operand{*lo | *hi << 8, at + 3};
    }
    default: return std::nullopt;
  }
}

// On false `out` keeps the bytes read so far, so callers must not use it then.
bool ReadBytes(const ObjectImage& image, int64_t at, int count, std::vector<uint8_t>& out) {
  out.clear();
  for (int i = 0; i < count; ++i) {
    const auto b = image.at(at + i);
    if (!b) return false;
    out.push_back(*b);
  }
  return true;
}

// Positions a MOVEPOS may take from the statement it points at: unchanged or 10..190.
bool PlausiblePositions(const std::vector<uint8_t>& targets) {
  return std::all_of(targets.begin(), targets.end(), [](uint8_t t) { return t == 0 || (t >= 10 && t <= 190); });
}

// The move data of a statement with opcode `code` at `at`.
bool ReadMove(const ObjectImage& image, int64_t at, uint8_t code, bool groupAllowed, LineStatement& s) {
  // Set before the bytes are read, so after a false result `s` is half filled; DecodeStatement
  // drops it and returns an empty statement.
  s.kind = LineStatement::Kind::Move;
  if (code == op::kMoveSix || code == op::kPos) {
    s.firstServo = 0;
    return ReadBytes(image, at + 1, kSixServos, s.targets);
  }
  if (code == op::kMoveGroup && groupAllowed) {
    // A group record holds the first servo, a count and that many targets: 6, 2, 100, 0 after the
    // opcode means servo 6 goes to 100 and servo 7 stays. Neither byte is checked against a
    // controller's servo count here; the Run functions do that.
    const auto first = image.at(at + 1), count = image.at(at + 2);
    if (!first || !count) return false;
    s.firstServo = *first;
    return ReadBytes(image, at + 3, *count, s.targets);
  }
  return false;
}

}  // namespace

// Every failure returns a fresh empty statement, not the partly filled `s`, so a truncated or
// unsupported statement cannot reach the controller as a shorter move.
LineStatement DecodeStatement(const ObjectImage& image, int64_t at, int conType, LineVariant variant) {
  LineStatement s;
  const auto code = image.at(at);
  if (!code) return {};
  // 238/239 are MOVEPOS/POS on the QX-M1 alone; elsewhere 238 is another statement.
  const bool posCodes = conType == 2;
  const bool groupAllowed = variant == LineVariant::General;
  switch (*code) {
    case op::kOut:
    case op::kServo: {
      // The number may not be a word, but the value may. A servo position of 300 is therefore
      // decoded whole and refused later as PositionTooLarge, where a cut to one byte would have
      // sent 44.
      const auto a = ReadOperand(image, at + 1, false);
      if (!a) return {};
      const auto b = ReadOperand(image, a->next, true);
      if (!b) return {};
      s.kind = *code == op::kOut ? LineStatement::Kind::Out : LineStatement::Kind::Servo;
      s.number = a->value;
      s.value = b->value;
      return s;
    }
    case op::kMoveSix:
    case op::kMoveGroup:
      if (!ReadMove(image, at, *code, groupAllowed, s)) return {};
      return s;
    case op::kPos:
      if (!posCodes || !ReadMove(image, at, *code, false, s)) return {};
      return s;
    case op::kMovePos: {
      if (!posCodes) return {};
      const auto lo = image.at(at + 1), hi = image.at(at + 2);
      if (!lo || !hi) return {};
      // The statement holds only the address of a record elsewhere in the image, low byte first.
      // Following it is bounded by at(), and both the opcode found there and its six values must
      // fit a move before they are used, since an address may point at unrelated bytes.
      const int64_t target = *lo | *hi << 8;
      const auto targetCode = image.at(target);
      if (!targetCode || (*targetCode != op::kPos && *targetCode != op::kMoveSix)) return {};
      if (!ReadMove(image, target, *targetCode, false, s) || !PlausiblePositions(s.targets)) return {};
      return s;
    }
    default: return {};
  }
}

// Scales speeds so that all moving servos arrive together: the one with the longest way gets
// kFullSpeed and the others a share in proportion, so distances of 40 and 20 give full and half
// speed. A target of 0 means the servo stays and gets speed 0. A position missing from `current`
// counts as 0. When nothing has to move the result is nullopt, which also keeps the division below
// from dividing by zero.
std::optional<std::vector<uint8_t>> SyncSpeeds(const std::vector<uint8_t>& targets,
                                               const std::vector<uint8_t>& current) {
  const size_t n = targets.size();
  std::vector<int> d(n, 0);
  int dmax = 0;
  for (size_t i = 0; i < n; ++i) {
    if (targets[i] == 0) continue;
    const int c = i < current.size() ? current[i] : 0;
    d[i] = std::abs(int(targets[i]) - c);
    dmax = std::max(dmax, d[i]);
  }
  if (dmax == 0) return std::nullopt;
  std::vector<uint8_t> speed(n, 0);
  for (size_t i = 0; i < n; ++i) {
    const int q = d[i] * kFullSpeed;
    int v = q / dmax;
    // Comparing twice the remainder with the divisor rounds without floating point: 5 / 2 leaves v
    // = 2 on a tie and stays 2, while 7 / 2 leaves 3 on a tie and becomes 4.
    const int r2 = 2 * (q % dmax);
    if (r2 > dmax || (r2 == dmax && (v & 1))) ++v;  // halves go to the even neighbour
    speed[i] = static_cast<uint8_t>(v);
  }
  return speed;
}

namespace {

// Closes the port and gives the outcome.
LineOutcome Finish(DirectLink& link, LineOutcome outcome) {
  link.Close();
  return outcome;
}

// The family-1 move of `servos` servos through `readRam`/`writeRam`; false on a link failure.
template <class Read, class Write>
bool FamilyOneMove(const std::vector<uint8_t>& t, int servos, Read readRam, Write writeRam, bool& moved) {
  // `moved` tells the two successes apart: true with `moved` false means each servo is already at
  // its target and the caller has no positions to send. `t` must hold at least `servos` entries.
  // The speeds are written here, before the caller writes positions, so a servo does not set off
  // at an old speed.
  moved = false;
  uint8_t mode = 0;
  if (!readRam(47, mode)) return false;
  std::vector<uint8_t> speed(size_t(servos), kFullSpeed);
  // Bit 64 of the mode byte chooses speeds matched by distance; without it each servo keeps the
  // full speed set above and no positions are read.
  if (mode & 64) {
    std::vector<uint8_t> current(size_t(servos), 0);
    // Servos without a target are not read; their entry stays 0, which SyncSpeeds ignores.
    for (int i = 0; i < servos; ++i)
      if (t[size_t(i)] != 0 && !readRam(uint16_t(116 + i), current[size_t(i)])) return false;
    const auto s = SyncSpeeds(std::vector<uint8_t>(t.begin(), t.begin() + servos), current);
    if (!s) return true;  // nowhere to go
    speed = *s;
  }
  for (int i = 0; i < servos; ++i)
    if (!writeRam(uint16_t(88 + i), speed[size_t(i)])) return false;
  moved = true;
  return true;
}

}  // namespace

// Range checks come before Open, so a refused line never touches the port. Once Open has been
// tried, every way out passes through Finish, so the port is closed on failure as well. The ||
// chains stop at the first failing step, and nothing more is sent after it.
LineOutcome RunGeneralLine(const LineStatement& s, int family, DirectLink& link) {
  using K = LineStatement::Kind;
  switch (s.kind) {
    case K::None: return LineOutcome::NothingSent;
    case K::Out:
      if ((family == 1 && s.number > 11) || (family == 2 && s.number > 31)) return LineOutcome::NothingSent;
      if (!link.Open() || !link.StopProgram() || !link.SetOutputPort(s.number, s.value != 0 ? 1 : 0))
        return Finish(link, LineOutcome::LinkFailed);
      return Finish(link, LineOutcome::Sent);
    case K::Servo:
      if ((family == 1 && s.number > 5) || (family == 2 && s.number > 31)) return LineOutcome::NothingSent;
      if (s.value > 255) return LineOutcome::PositionTooLarge;
      if (!link.Open() || !link.StopProgram() || !link.WriteServoPos(s.number, uint8_t(s.value)))
        return Finish(link, LineOutcome::LinkFailed);
      return Finish(link, LineOutcome::Sent);
    case K::Move: break;
  }
  if (family == 1) {
    // Six servos; a group naming servos beyond them is not for this controller.
    std::vector<uint8_t> t(kSixServos, 0);
    // Spreads the targets over a full table of six before the port is opened. A 0 beyond servo 5
    // is harmless and skipped, but a real target there refuses the whole line instead of sending
    // part of it.
    for (size_t i = 0; i < s.targets.size(); ++i) {
      const int servo = s.firstServo + int(i);
      if (s.targets[i] == 0) continue;
      if (servo >= kSixServos) return LineOutcome::NothingSent;
      t[size_t(servo)] = s.targets[i];
    }
    if (!link.Open() || !link.StopProgram()) return Finish(link, LineOutcome::LinkFailed);
    bool moved = false;
    const bool ok = FamilyOneMove(
        t, kSixServos, [&](uint16_t a, uint8_t& v) { return link.ReadRamByte(a, v); },
        [&](uint16_t a, uint8_t v) { return link.WriteRamByte(a, v); }, moved);
    if (!ok) return Finish(link, LineOutcome::LinkFailed);
    if (moved)
      for (int i = 0; i < kSixServos; ++i)
        if (t[size_t(i)] != 0 && !link.WriteServoPos(i, t[size_t(i)])) return Finish(link, LineOutcome::LinkFailed);
    return Finish(link, LineOutcome::Sent);
  }
  if (!link.Open() || !link.StopProgram()) return Finish(link, LineOutcome::LinkFailed);
  // Here servos past kMaxServo are dropped one by one and the rest of the group still moves;
  // positions go out without any speeds.
  for (size_t i = 0; i < s.targets.size(); ++i) {
    const int servo = s.firstServo + int(i);
    if (s.targets[i] == 0 || servo > kMaxServo) continue;
    if (!link.WriteServoPos(servo, s.targets[i])) return Finish(link, LineOutcome::LinkFailed);
  }
  return Finish(link, LineOutcome::Sent);
}

namespace {

// The QX-M1's own RAM protocol.
bool M1Read(DirectLink& link, uint16_t a, uint8_t& v) {
  // Only the low byte of the address is sent, so this protocol reaches addresses 0 to 255; those
  // used here, up to 119, fit.
  return link.SendByteEcho(245) && link.SendByteEcho(uint8_t(a)) && link.RequestByte(v);
}
bool M1Write(DirectLink& link, uint16_t a, uint8_t v) {
  uint8_t reply = 0;
  // The controller's reply must equal the value written, so a write it did not take over counts as
  // a link failure.
  return link.SendByteEcho(246) && link.SendByteEcho(uint8_t(a)) && link.SendByteEcho(v) &&
         link.RequestByte(reply) && reply == v;
}

}  // namespace

LineOutcome RunQxM1Line(const LineStatement& s, DirectLink& link) {
  using K = LineStatement::Kind;
  switch (s.kind) {
    case K::None: return LineOutcome::NothingSent;
    case K::Out:
      if (s.number > kArmMaxPort) return LineOutcome::NothingSent;
      if (!link.Open() || !link.SendByteEcho(250) || !link.SendByteEcho(254) ||
          !link.SendByteEcho(s.value != 0 ? 1 : 0) || !link.SendByteEcho(uint8_t(s.number)))
        return Finish(link, LineOutcome::LinkFailed);
      return Finish(link, LineOutcome::Sent);
    case K::Servo:
      if (s.number >= kArmServos) return LineOutcome::NothingSent;
      if (s.value > 255) return LineOutcome::PositionTooLarge;
      // The order matches that of a move: speed first, then position, and the write to address 43
      // last, after the data it follows is in place.
      if (!link.Open() || !link.SendByteEcho(250) || !M1Write(link, uint16_t(88 + s.number), kFullSpeed) ||
          !M1Write(link, uint16_t(110 + s.number), uint8_t(s.value)) || !M1Write(link, 43, 0))
        return Finish(link, LineOutcome::LinkFailed);
      return Finish(link, LineOutcome::Sent);
    case K::Move: break;
  }
  // Cuts the move down to the four servos of this controller. For a servo below firstServo the
  // subtraction wraps to a huge index, which is why i >= firstServo is tested before `k` is used.
  // Targets for servo 4 and up are left out without refusing the line.
  std::vector<uint8_t> t(kArmServos, 0);
  for (int i = 0; i < kArmServos; ++i) {
    const size_t k = size_t(i - s.firstServo);
    if (i >= s.firstServo && k < s.targets.size()) t[size_t(i)] = s.targets[k];
  }
  if (!link.Open() || !link.SendByteEcho(250)) return Finish(link, LineOutcome::LinkFailed);
  bool moved = false;
  const bool ok = FamilyOneMove(
      t, kArmServos, [&](uint16_t a, uint8_t& v) { return M1Read(link, a, v); },
      [&](uint16_t a, uint8_t v) { return M1Write(link, a, v); }, moved);
  if (!ok) return Finish(link, LineOutcome::LinkFailed);
  if (moved) {
    for (int i = 0; i < kArmServos; ++i)
      if (t[size_t(i)] != 0 && !M1Write(link, uint16_t(110 + i), t[size_t(i)]))
        return Finish(link, LineOutcome::LinkFailed);
    if (!M1Write(link, 43, 0)) return Finish(link, LineOutcome::LinkFailed);
  }
  return Finish(link, LineOutcome::Sent);
}

// Differs from RunGeneralLine in calling DirectControlOn where that stops the program, and in the
// arm's limits of four servos and port 6. Positions are written without speeds.
LineOutcome RunQxM2Line(const LineStatement& s, DirectLink& link) {
  using K = LineStatement::Kind;
  switch (s.kind) {
    case K::None: return LineOutcome::NothingSent;
    case K::Out:
      if (s.number > kArmMaxPort) return LineOutcome::NothingSent;
      if (!link.Open() || !link.DirectControlOn() || !link.SetOutputPort(s.number, s.value != 0 ? 1 : 0))
        return Finish(link, LineOutcome::LinkFailed);
      return Finish(link, LineOutcome::Sent);
    case K::Servo:
      if (s.number >= kArmServos) return LineOutcome::NothingSent;
      if (s.value > 255) return LineOutcome::PositionTooLarge;
      if (!link.Open() || !link.DirectControlOn() || !link.WriteServoPos(s.number, uint8_t(s.value)))
        return Finish(link, LineOutcome::LinkFailed);
      return Finish(link, LineOutcome::Sent);
    case K::Move: break;
  }
  if (!link.Open() || !link.DirectControlOn()) return Finish(link, LineOutcome::LinkFailed);
  for (size_t i = 0; i < s.targets.size(); ++i) {
    const int servo = s.firstServo + int(i);
    if (servo >= kArmServos || s.targets[i] == 0) continue;
    if (!link.WriteServoPos(servo, s.targets[i])) return Finish(link, LineOutcome::LinkFailed);
  }
  return Finish(link, LineOutcome::Sent);
}

// Strips spaces only; a tab at either end stays and keeps a word from matching.
std::string TrimBlanks(std::string_view s) {
  const size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  const size_t e = s.find_last_not_of(' ');
  return std::string(s.substr(b, e - b + 1));
}

// Changes only the bytes a to z, so the bytes of a UTF-8 Korean keyword pass through and can be
// compared directly.
std::string UpperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return out;
}

std::optional<std::vector<uint8_t>> GripperBytes(std::string_view line) {
  const size_t quote = line.find('\'');
  // Cuts off a trailing comment, so "open ' grip" still gives OPEN. A quote in first place is left
  // standing, and such a line then matches neither word.
  if (quote != std::string_view::npos && quote > 0) line = line.substr(0, quote);
  const std::string word = UpperAscii(TrimBlanks(line));
  // Opening and closing send the same two commands with their last bytes swapped, so the two
  // settings are always opposite.
  if (word == "OPEN" || word == "열기") return std::vector<uint8_t>{227, 10, 1, 227, 11, 0};
  if (word == "CLOSE" || word == "닫기") return std::vector<uint8_t>{227, 10, 0, 227, 11, 1};
  return std::nullopt;
}

LineOutcome RunGripper(const std::vector<uint8_t>& bytes, DirectLink& link) {
  if (!link.Open()) return Finish(link, LineOutcome::LinkFailed);
  for (uint8_t b : bytes)
    if (!link.SendByteEcho(b)) return Finish(link, LineOutcome::LinkFailed);
  return Finish(link, LineOutcome::Sent);
}

}  // namespace velbric::debug

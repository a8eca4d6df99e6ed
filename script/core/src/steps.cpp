/*
 * Turns poses and box texts into step texts, reads step texts back into actions, and packs direct
 * servo commands. Writing and reading share the prefixes and the fixed field width, so a pose can
 * be found by its length and its fields by their offset. Numbers are read through LeadingNumber,
 * which yields 0 for text without a number, and bounds are applied on reading, not on writing.
 */
#include "velbric/script/steps.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "velbric/ini.h"

namespace velbric::script {

namespace {

constexpr std::string_view kMove24 = "MOVE24 ";
constexpr std::string_view kMove6 = "MOVE6 ";

// A text shorter than the prefix is no error: substr stops at its end and the comparison fails.
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

std::string Field(uint8_t v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%3u", static_cast<unsigned>(v));
  return buf;
}

// The length depends on n alone, since a uint8_t needs at most 3 digits: 7 + 24 x 3 + 23 x 2 = 125
// and 6 + 6 x 3 + 5 x 2 = 34. IsPoseStep relies on this.
std::string BuildPose(std::string_view prefix, const Pose& p, int n) {
  std::string s(prefix);
  for (int k = 0; k < n; ++k) {
    if (k) s += ", ";
    s += Field(p[k]);
  }
  return s;
}

// Field k of a pose text whose fields begin after `prefixLength` characters.
uint8_t PoseField(std::string_view t, std::size_t prefixLength, int k) {
  // A field and its separator take 5 characters, so field 3 of a MOVE24 text starts at 7 + 15 =
  // 22. A field without a number reads as 0 and becomes 10.
  return BoundPose(LeadingInteger(t.substr(prefixLength + 5 * k, 3)));
}

Pose ReadPose(std::string_view t, std::size_t prefixLength, int n) {
  Pose p;
  // With 6 servos the other 18 positions stay at the centre.
  p.fill(kPoseCentre);
  for (int k = 0; k < n; ++k) p[k] = PoseField(t, prefixLength, k);
  return p;
}

}  // namespace

int ServoCount(int conType) { return conType == kSerialController ? 24 : 6; }

std::string BuildMove24Step(const Pose& p) { return BuildPose(kMove24, p, 24); }
std::string BuildMove6Step(const Pose& p) { return BuildPose(kMove6, p, 6); }
std::string BuildPoseStep(int conType, const Pose& p) {
  return conType == kSerialController ? BuildMove24Step(p) : BuildMove6Step(p);
}

std::string ShortNumberText(double v) {
  // Negative zero compares equal to 0 as well and so loses its sign.
  if (v == 0) return "0";
  char buf[64];
  // to_chars picks the shorter notation, so 100000 comes out as 1e+05; the branch below rewrites
  // it as 100000.
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  std::string s(buf, r.ptr);
  // Whole numbers of any size are written without an exponent.
  if (s.find('e') != std::string::npos && std::nearbyint(v) == v && std::fabs(v) < 1e18) {
    std::snprintf(buf, sizeof buf, "%.0f", v);
    s = buf;
  }
  return s;
}

double LeadingNumber(std::string_view text) {
  const auto n = IniLeadingNumber(std::string(text));
  return n ? *n : 0.0;
}

long long LeadingInteger(std::string_view text) {
  const double r = std::nearbyint(LeadingNumber(text));
  constexpr double lo = double(std::numeric_limits<int>::min()), hi = double(std::numeric_limits<int>::max());
  // The bound is applied while the value is still a double, because converting one that long long
  // cannot hold is undefined.
  return static_cast<long long>(std::clamp(r, lo, hi));
}

std::string DelayStep(std::string_view secondsText) {
  return "DELAY " + ShortNumberText(LeadingNumber(secondsText) * 1000);
}
std::string SpeedStep(std::string_view levelText) { return "SPEED " + ShortNumberText(LeadingNumber(levelText)); }
std::string GotoStep(std::string_view lineText) { return "GOTO " + ShortNumberText(LeadingNumber(lineText)); }

std::string TrimBlanks(std::string_view text) {
  // Only the space character counts as a blank; tabs and line ends stay in the text.
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

uint8_t BoundPose(long long v) { return static_cast<uint8_t>(std::clamp<long long>(v, kPoseMin, kPoseMax)); }

bool IsPoseStep(std::string_view t, int conType) {
  if (conType == kSerialController) return t.size() == kMove24Length && StartsWith(t, kMove24);
  return t.size() == kMove6Length && StartsWith(t, kMove6);
}

std::optional<Pose> PoseOfStep(std::string_view text, int conType) {
  const std::string t = TrimBlanks(text);
  if (!IsPoseStep(t, conType)) return std::nullopt;
  return conType == kSerialController ? ReadPose(t, kMove24.size(), 24) : ReadPose(t, kMove6.size(), 6);
}

StepAction RecogniseRunStep(std::string_view text, int conType) {
  const std::string t = TrimBlanks(text);
  StepAction a;
  if (t.empty()) return a;
  const bool serial = conType == kSerialController;
  if (IsPoseStep(t, conType)) {
    a.kind = StepKind::Pose;
    a.servos = ServoCount(conType);
    // The dereference holds because IsPoseStep has just accepted the same text and type, and
    // trimming it again changes nothing.
    a.pose = *PoseOfStep(t, conType);
  } else if (serial && t == "PTP ALLON") {
    a.kind = StepKind::PtpOn;
  } else if (serial && t == "PTP ALLOFF") {
    a.kind = StepKind::PtpOff;
  } else if (serial && StartsWith(t, "SPEED ")) {
    a.kind = StepKind::Speed;
    // The cut at 5 leaves the blank before the number, which LeadingNumber skips. SPEED 999 gives
    // 255.
    a.value = std::clamp<long long>(LeadingInteger(std::string_view(t).substr(5)), 0, 255);
  } else if (StartsWith(t, "DELAY ")) {
    a.kind = StepKind::Delay;
    a.value = LeadingInteger(std::string_view(t).substr(5));
  } else if (StartsWith(t, "GOTO ")) {
    a.kind = StepKind::Goto;
    a.value = LeadingInteger(std::string_view(t).substr(4));
  } else if (t[0] == '\'') {
    a.kind = StepKind::Comment;
  } else {
    a.kind = StepKind::Other;
  }
  return a;
}

uint8_t PacketChecksum(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
  const unsigned s = (unsigned(b0) + b1 + b2 + b3) % 256;
  // The five bytes then add up to a multiple of 256. For 0x80, 0, 0x05, 0xDC the sum is 353, the
  // rest 97 and the result 159 (0x9F). The outer remainder turns 256 into 0 when the rest is 0.
  return static_cast<uint8_t>((256 - s) % 256);
}

ServoPacket DirectServoPacket(int servo, uint8_t position) {
  // Position 100 gives 1500, sent as 0x05 and 0xDC. Even position 255 gives 3050, which fits two
  // bytes.
  const unsigned p = unsigned(position) * 10 + 500;
  const auto b1 = static_cast<uint8_t>(servo);
  const auto b2 = static_cast<uint8_t>(p / 256);
  const auto b3 = static_cast<uint8_t>(p % 256);
  return {0x80, b1, b2, b3, PacketChecksum(0x80, b1, b2, b3), 0, 0};
}

}  // namespace velbric::script

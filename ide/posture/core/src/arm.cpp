#include "velbric/posture/arm.h"

#include <cmath>
#include <cstdio>

#include "velbric/posture/insert_text.h"

namespace velbric::posture {

namespace {
double Radians(double degrees) { return degrees * kArmPi / 180; }
double Degrees(double radians) { return radians * 180 / kArmPi; }

// The arccosine as the arm's formulas write it; defined for -1 < x < 1.
double ArcCos(double x) { return std::atan(-x / std::sqrt(1 - x * x)) + 2 * std::atan(1.0); }

std::u16string Fixed(double v, int decimals) {
  char buf[64];
  // Four integer digits at least, the sign in front of them.
  const int width = 4 + 1 + decimals;
  std::snprintf(buf, sizeof buf, "%0*.*f", width, decimals, std::fabs(v));
  std::u16string s(buf, buf + std::char_traits<char>::length(buf));
  bool zero = true;
  for (char16_t c : s)
    if (c >= u'1' && c <= u'9') zero = false;
  if (v < 0 && !zero) s.insert(s.begin(), u'-');
  return s;
}
}  // namespace

ArmPoint ArmForward(int p1, int p2) {
  const double a1 = Radians(p1 - kArmOffset1);
  const double a2 = Radians(p2 - kArmOffset2);
  return {kArmLink * (std::cos(a1) + std::sin(a2)), kArmLink * (std::sin(a1) + std::cos(a2))};
}

std::optional<ArmAngles> ArmInverse(double V, double H) {
  // H must be above 0: at 0 the quotient has no value, and below 0 the plain arctangent
  // points the opposite way, so the angles would put the tip at the mirrored point and the
  // arm would swing across instead of stepping.
  if (!std::isfinite(V) || !std::isfinite(H) || !(H > 0)) return std::nullopt;
  const double x = std::sqrt(V * V + H * H) / (2 * kArmLink);
  if (!(x < 1)) return std::nullopt;  // at or beyond the reach
  const double t = Degrees(std::atan(V / H));
  const double b = Degrees(ArcCos(x));
  ArmAngles out;
  out.a1 = 90 - (b + t);
  out.a2 = 2 * (90 - b) - out.a1 - 90;
  if (!std::isfinite(out.a1) || !std::isfinite(out.a2)) return std::nullopt;
  return out;
}

std::u16string ArmText2(double v) { return Fixed(v, 2); }
std::u16string ArmText1(double v) { return Fixed(v, 1); }

std::optional<ArmStep> ArmStepTarget(const ArmStepRequest& r) {
  double V = LeadingNumber(r.VText);
  double H = LeadingNumber(r.HText);
  const double d = r.Up ? r.Delta : -r.Delta;
  (r.Axis == 0 ? V : H) += d;
  const std::optional<ArmAngles> a = ArmInverse(V, H);
  if (!a) return std::nullopt;
  const double p1 = std::nearbyint(a->a1 + kArmOffset1);  // halves to even
  const double p2 = std::nearbyint(a->a2 + kArmOffset2);
  if (p1 < r.Min1 || p1 > r.Max1 || p2 < r.Min2 || p2 > r.Max2) return std::nullopt;
  ArmStep s;
  s.V = V;
  s.H = H;
  s.Position1 = int(p1);
  s.Position2 = int(p2);
  s.VText = ArmText1(V);
  s.HText = ArmText1(H);
  return s;
}

}  // namespace velbric::posture

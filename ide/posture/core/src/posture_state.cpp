/*
 * Holds the rules of the 32-servo window as functions of the layout, the model number and the
 * folding flags. ServosShown decides how many servos a model has; LastGroupShown turns that into a
 * frame index, and LayoutGroups and GroupsToCapture both stop at it, so a frame that is not shown
 * is not captured. A layout switch passes through the session: HandOverState fills the table and
 * sets a flag, which TakeHandOver reports once and clears.
 */
#include "velbric/posture/posture_state.h"

#include <algorithm>

namespace velbric::posture {

int GroupCount(Layout layout) { return layout == Layout::G8 ? 4 : 5; }
int ServosPerGroup(Layout layout) { return layout == Layout::G8 ? 8 : 6; }
int ServosInLayout(Layout layout) { return GroupCount(layout) * ServosPerGroup(layout); }

int ServosShown(Layout layout, int conType) {
  if (layout == Layout::G8) return conType == 4 || conType == 8 ? 24 : 32;
  return conType == 4 ? 24 : 30;
}

int LastGroupShown(Layout layout, int conType) {
  // Each count is a multiple of its group size, so the division is exact: 24 servos give index 2
  // in G8 (24 / 8 - 1) and 3 in G6 (24 / 6 - 1).
  return ServosShown(layout, conType) / ServosPerGroup(layout) - 1;
}

int GroupOf(Layout layout, int servo) { return servo / ServosPerGroup(layout); }
int FirstServo(Layout layout, int group) { return group * ServosPerGroup(layout); }

// The two ranges adjoin without overlapping: 211 to 214 for G8, 215 to 219 for G6.
int GroupCaptureCommand(Layout layout, int group) { return (layout == Layout::G8 ? 211 : 215) + group; }

std::string GroupLinePrefix(Layout layout, int group) {
  std::string s = layout == Layout::G8 ? "MOVE G8" : "MOVE G6";
  s += char('A' + group);
  s += ',';
  return s;
}

std::u16string PowerBoxCaption(Layout layout, const std::u16string& motorText, int servo) {
  std::u16string s = motorText;
  if (layout == Layout::G8) s += u' ';
  for (char c : std::to_string(servo)) s += char16_t(c);
  return s;
}

std::u16string WindowCaption(Layout layout, const std::u16string& text4501, int servosShown) {
  // Stays null for G8 with 32 servos, where the text is returned as it is.
  const char16_t* head = nullptr;
  if (servosShown == 24)
    head = u"24";
  else if (layout == Layout::G6)
    head = u"30";
  if (!head) return text4501;
  std::u16string s = text4501;
  // The first two characters (Mid$ replaces only as many as the text has).
  for (size_t i = 0; i < 2 && i < s.size(); ++i) s[i] = head[i];
  return s;
}

GroupLayout LayoutGroups(Layout layout, int conType, const std::array<bool, 5>& hidden) {
  GroupLayout out;
  const int last = LastGroupShown(layout, conType);
  int top = kFrameTop;
  for (int g = 0; g <= last; ++g) {
    FrameGeometry& f = out.Frames[size_t(g)];
    f.Visible = true;
    f.Folded = hidden[size_t(g)];
    f.Top = top;
    f.Height = f.Folded ? kFoldedHeight : kFrameHeight;
    f.ButtonTop = f.Top - 30;
    // Each frame starts below the one before, so folding one moves up all that follow. The second
    // top after an open frame is 420 + 1995 + 45 = 2460.
    top = f.Top + f.Height + kFrameGap;
  }
  // The smallest servo count still gives index 2, so this entry exists and was filled by the loop.
  // Entries after it stay at their defaults, not visible.
  const FrameGeometry& lastFrame = out.Frames[size_t(last)];
  out.WindowHeight = lastFrame.Top + lastFrame.Height + kWindowMargin;
  return out;
}

std::array<bool, 5> GroupsToCapture(Layout layout, int conType, const std::array<bool, 5>& hidden) {
  std::array<bool, 5> out{};
  const int last = LastGroupShown(layout, conType);
  for (int g = 0; g <= last; ++g) out[size_t(g)] = !hidden[size_t(g)];
  return out;
}

void HandOverState(PostureSession& session, Layout from, const std::array<ServoState, 32>& current) {
  // A switch from G6 covers 30 servos, so what an earlier G8 hand-over stored for servos 30 and 31
  // survives it.
  const int n = ServosInLayout(from);
  for (int i = 0; i < n; ++i) session.ServoStateTable[size_t(i)] = current[size_t(i)];
  session.StateHandedOver = true;
}

bool TakeHandOver(PostureSession& session) {
  const bool was = session.StateHandedOver;
  session.StateHandedOver = false;
  return was;
}

int ClampPosition(int position, int lowest, int highest) {
  // The order decides when lowest is above highest: the result is then highest.
  if (position < lowest) position = lowest;
  if (position > highest) position = highest;
  return position;
}

bool CapturedPositionCounts(int v) { return v >= 10 && v <= 190; }

bool CaptureMovesKnob(int v, int knobValue) {
  // A difference of one is ignored: with the knob at 100, readings 99 to 101 leave it alone and
  // 102 moves it.
  return CapturedPositionCounts(v) && (v > knobValue + 1 || v < knobValue - 1);
}

}  // namespace velbric::posture

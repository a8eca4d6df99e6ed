#pragma once
// The 32-servo posture window's state and layouts, without a window.
//
// The window exists in two layouts that are one window: Layout::G8 (frmMove32, four groups
// of eight servos, G8A..G8D) and Layout::G6 (frmMove32_G6, five groups of six, G6A..G6E).
// The servo state crosses a switch between them in PostureSession::ServoStateTable; the
// folding of the group frames lives in PostureSession::HiddenGroups. Geometry is in twips.
#include <array>
#include <cstdint>
#include <string>

namespace velbric::posture {

enum class Layout { G8, G6 };

struct ServoState {
  int16_t Position = 0;
  bool Enabled = false;  // powered
};

// What the posture windows keep from their opening to the IDE's exit (never saved).
struct PostureSession {
  std::array<ServoState, 32> ServoStateTable{};
  bool StateHandedOver = false;
  std::array<bool, 5> HiddenGroups{};  // by group frame; true = folded
  int16_t PosLabelDigits = 0;          // digits of the counter in inserted POS labels
};

// ---- layouts ----
int GroupCount(Layout layout);       // 4 or 5
int ServosPerGroup(Layout layout);   // 8 or 6
int ServosInLayout(Layout layout);   // 32 or 30: the servos a switch hands over
// The servos the window shows for a model: G8 24 for ConType 4 and 8, else 32; G6 24 for
// ConType 4, else 30.
int ServosShown(Layout layout, int conType);
// The index of the last group frame shown.
int LastGroupShown(Layout layout, int conType);
// The group of a servo and a group's first servo.
int GroupOf(Layout layout, int servo);
int FirstServo(Layout layout, int group);
// The group capture command: 211 + g (G8) or 215 + g (G6).
int GroupCaptureCommand(Layout layout, int group);
// "MOVE G8A," .. "MOVE G8D," or "MOVE G6A," .. "MOVE G6E,".
std::string GroupLinePrefix(Layout layout, int group);
// The power box caption of servo n from text 4507: "Motor 0" (G8) or "Motor0" (G6).
std::u16string PowerBoxCaption(Layout layout, const std::u16string& motorText, int servo);
// The window caption from text 4501: with 24 servos its first two characters become "24";
// in G6 with 30 servos they become "30"; otherwise it is unchanged.
std::u16string WindowCaption(Layout layout, const std::u16string& text4501, int servosShown);

// ---- group frames ----
struct FrameGeometry {
  bool Visible = false;
  int Top = 0;
  int Height = 0;
  bool Folded = false;
  int ButtonTop = 0;  // the fold button: the frame's top minus 30
};
struct GroupLayout {
  std::array<FrameGeometry, 5> Frames{};
  int WindowHeight = 0;
};
inline constexpr int kFrameTop = 420;
inline constexpr int kFrameHeight = 1995;
inline constexpr int kFoldedHeight = 255;
inline constexpr int kFrameGap = 45;
inline constexpr int kWindowMargin = 600;
// LayoutGroups: the frames of the layout for the model and the folding.
GroupLayout LayoutGroups(Layout layout, int conType, const std::array<bool, 5>& hidden);
// The frames Capture All captures: shown and not folded, in rising order.
std::array<bool, 5> GroupsToCapture(Layout layout, int conType, const std::array<bool, 5>& hidden);

// ---- the layout switch ----
// Writes the state of the servos the layout has (0..31 in G8, 0..29 in G6) into the table;
// the other entries keep their content. Marks the state as handed over.
void HandOverState(PostureSession& session, Layout from, const std::array<ServoState, 32>& current);
// The opening takes the hand-over once: true when it was set (and clears it).
bool TakeHandOver(PostureSession& session);

// ---- positions ----
// Raised to the lowest, then lowered to the highest (a read position shown in its limits).
int ClampPosition(int position, int lowest, int highest);
// A captured position counts only within 10..190.
bool CapturedPositionCounts(int v);
// A single capture moves the knob only when it counts and differs from the knob by more
// than one.
bool CaptureMovesKnob(int v, int knobValue);

}  // namespace velbric::posture

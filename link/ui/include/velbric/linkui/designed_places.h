#pragma once
// Windows laid out as they were designed: each control at its place and size, given in twips
// (15 to the pixel at 96 dots per inch). English texts fit the designed sizes; a text of
// another string table that needs more room widens its control (text_room.h), and the boxes
// that hold it grow with it (BoxRoom), so nothing ever stands smaller than designed.
#include <QRect>
#include <vector>

class QWidget;

namespace velbric::linkui {

// Pixels of a length in twips.
int Px(int twips);
// A rectangle given in twips, in pixels.
QRect Tw(int left, int top, int width, int height);

// Puts `control` at its designed rectangle (twips).
void Place(QWidget* control, int left, int top, int width, int height);
// Puts a label (or another control) that takes the size its text needs at its designed
// top-left corner (twips); `height` in pixels when the row gives it one, else its own.
void PlaceSized(QWidget* control, int left, int top, int height = 0);
// Gives a control that takes the size its text needs that size, once its text is in (never
// lower than the height its row gave it).
void SizeToText(QWidget* control);
// Widens a label of a designed size to its text (WidenToText), and to where its letters
// reach when drawn: a few glyphs reach past their advance.
void WidenLabelToText(QWidget* label);
// Heightens a control of a designed size whose text needs more height (letters of another
// script); its width stays.
void HeightenToText(QWidget* control);

// The room a box leaves beside and below its children as designed: taken before the
// children grow, kept when they have (Grow). A window keeps it at a fixed size.
class BoxRoom {
 public:
  explicit BoxRoom(QWidget* box);
  // Widens and heightens the box (never narrower or lower than it is) so that its children
  // stand inside it with the room it was designed with. Returns the box's new size.
  QSize Grow();
  // The designed room right of and below the children.
  int right() const { return right_; }
  int bottom() const { return bottom_; }

 private:
  QWidget* box_;
  int right_ = 0, bottom_ = 0;
};

// Captions that stand left of a column of boxes starting at `column`: where the longest one
// is too long for the room before the column, they all move left together (keeping one left
// edge), down to `kCaptionMinLeft` from their box's edge; where that is not enough, the
// column moves right. Returns the column's left edge, `gap` pixels right of the longest
// caption at least.
inline constexpr int kCaptionMinLeft = 6;
int CaptionsBefore(const std::vector<QWidget*>& captions, int column, int gap);

// Moves each control down by `dy` pixels.
void MoveDown(const std::vector<QWidget*>& controls, int dy);

}  // namespace velbric::linkui

#pragma once
// The step list of the script program: rows 1..Rows()-1 hold the step texts, the last row is
// always present and always empty (where the next step is appended), row 0 is the header.
// The current step is the insertion point, the run position, the step the motor window
// rewrites and the row a double-click acts on; it always names a row 1..Rows()-1.
#include <functional>
#include <string>
#include <vector>

#include "velbric/formats.h"

namespace velbric::script {

// The most step rows a script holds (the empty last row included).
inline constexpr int kMaxRows = static_cast<int>(formats::kMaxScriptSteps) + 1;
static_assert(kMaxRows == 32767);

class ScriptGrid {
 public:
  ScriptGrid() { Reset(); }

  // One empty step, the current step on it.
  void Reset();
  // Replaces the steps with `steps` (the empty last row is added); current step 1.
  void Load(std::vector<std::string> steps);

  int Rows() const { return static_cast<int>(rows_.size()) + 1; }  // header included
  int StepCount() const { return Rows() - 2; }                      // steps before the empty row
  int CurrentStep() const { return current_; }
  // The text of row r (1..Rows()-1); empty for any other row.
  const std::string& Text(int r) const;
  // Sets the text of row r (1..Rows()-2, or the last row, after which a new empty row is
  // appended so the last row stays empty). False for other rows.
  bool SetText(int r, const std::string& text);
  // Moves the current step to row r when it is a row 1..Rows()-1; false otherwise.
  bool MoveTo(int r);

  // InsertStep: `text` goes before the current step, which moves one row on. False (nothing
  // changes) when the grid is full.
  bool InsertStep(const std::string& text);
  // Delete Line: the current step is removed (not the empty last row); the current step keeps
  // its row number. False when nothing was deleted.
  bool DeleteLine();
  // Insert Line: an empty step at the current step, which stays on it.
  bool InsertLine();

  // The texts of rows 1..Rows()-1, the empty last row included.
  const std::vector<std::string>& AllRows() const { return rows_; }
  // The clipboard text of Copy: every row's text (last row included) followed by CR LF.
  std::string CopyText() const;

  // Called after the current step moved, with the old and new row (the highlight).
  std::function<void(int from, int to)> OnCurrentMoved;

 private:
  void setCurrent(int r);
  std::vector<std::string> rows_;  // rows_[i] is row i + 1
  int current_ = 1;
};

}  // namespace velbric::script

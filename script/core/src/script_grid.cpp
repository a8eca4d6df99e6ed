/*
 * Keeps the step rows and the current step in agreement while rows are loaded, inserted, changed
 * and deleted. InsertStep, InsertLine and SetText test the row bound before they touch rows_, so a
 * refused call changes nothing. The current step moves through setCurrent, which runs the callback
 * once rows_ is in its new state.
 */
#include "velbric/script/script_grid.h"

namespace velbric::script {

namespace {
const std::string kEmpty;
}

void ScriptGrid::Reset() {
  rows_.assign(1, std::string());
  setCurrent(1);
}

void ScriptGrid::Load(std::vector<std::string> steps) {
  // Surplus steps are dropped from the end: 32766 remain, and the empty row makes 32767.
  if (static_cast<int>(steps.size()) > kMaxRows - 1) steps.resize(kMaxRows - 1);
  rows_ = std::move(steps);
  rows_.emplace_back();
  setCurrent(1);
}

const std::string& ScriptGrid::Text(int r) const {
  if (r < 1 || r >= Rows()) return kEmpty;
  return rows_[r - 1];
}

bool ScriptGrid::SetText(int r, const std::string& text) {
  if (r < 1 || r >= Rows()) return false;
  if (r == Rows() - 1) {
    // Without this an empty write to the last row would add another empty row.
    if (text.empty()) return true;
    if (Rows() - 1 >= kMaxRows) return false;
    rows_.emplace_back();
  }
  rows_[r - 1] = text;
  return true;
}

bool ScriptGrid::MoveTo(int r) {
  if (r < 1 || r >= Rows()) return false;
  setCurrent(r);
  return true;
}

void ScriptGrid::setCurrent(int r) {
  const int from = current_;
  current_ = r;
  if (OnCurrentMoved) OnCurrentMoved(from, r);
}

bool ScriptGrid::InsertStep(const std::string& text) {
  if (Rows() - 1 >= kMaxRows) return false;
  rows_.insert(rows_.begin() + (current_ - 1), text);
  setCurrent(current_ + 1);
  return true;
}

bool ScriptGrid::DeleteLine() {
  if (current_ == Rows() - 1) return false;
  rows_.erase(rows_.begin() + (current_ - 1));
  // The row number stays, so no callback runs although the row now holds the following text.
  return true;
}

bool ScriptGrid::InsertLine() {
  if (Rows() - 1 >= kMaxRows) return false;
  rows_.insert(rows_.begin() + (current_ - 1), std::string());
  return true;
}

std::string ScriptGrid::CopyText() const {
  std::string out;
  for (const std::string& r : rows_) {
    out += r;
    out += "\r\n";
  }
  return out;
}

}  // namespace velbric::script

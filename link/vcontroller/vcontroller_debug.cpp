// The simulated controller's side of debugging and direct control: single steps that move
// the program counter, and the arm controllers' output command.
#include <algorithm>
#include <tuple>

#include "vcontroller.h"
#include "velbric/debugcore/debug_view.h"
#include "velbric/debugcore/statement_flow.h"

namespace velbric::vc {

namespace {
// The code follows the program header.
constexpr int kCodeStart = int(std::tuple_size_v<link::ProgramHeaderBytes>);

// Counts the passes of a counted loop for the step at `pc`; leaves the loop, setting `next`,
// when its test finds the count past the end.
void CountLoop(std::map<int64_t, int64_t>& counts, const debug::StatementFlow& flow, int64_t pc, int64_t& next) {
  using Loop = debug::StatementFlow::Loop;
  switch (flow.loop) {
    case Loop::None: break;
    case Loop::Start:  // the test follows at once
      if (flow.value)
        counts[flow.next] = *flow.value;
      else
        counts.erase(flow.next);  // a start the steps cannot know
      break;
    case Loop::Test: {
      // Left once the count has passed a known end; with an unknown start or end the loop
      // goes on, as a condition that is not evaluated does.
      const auto count = counts.find(pc);
      if (count != counts.end() && flow.value && count->second > *flow.value) {
        counts.erase(count);
        next = flow.target;
      }
      break;
    }
    case Loop::Next:
      if (const auto count = counts.find(flow.target); count != counts.end()) ++count->second;
      break;
  }
}
}  // namespace

void VirtualController::SetStepScript(std::vector<StepEffect> steps) {
  std::lock_guard lock(mu_);
  stepScript_ = std::move(steps);
  stepScripted_ = true;
  stepIndex_ = 0;
}

void VirtualController::restartProgram() {
  const debug::MemoryLayout m = debug::LayoutFor(family());
  ram(m.pcLow) = uint8_t(kCodeStart);
  ram(m.pcHigh) = 0;
  calls_.clear();
  loopCounts_.clear();
}

void VirtualController::stepProgram() {
  const debug::MemoryLayout m = debug::LayoutFor(family());
  const int64_t pc = ram(m.pcLow) | ram(m.pcHigh) << 8;
  const int64_t length = std::clamp<int64_t>(programLength_, 0, int64_t(program_.size()));
  std::vector<uint8_t> obj(1, 0);  // the image as the compiler hands it over: element a + 1 is address a
  obj.insert(obj.end(), program_.begin(), program_.begin() + length);
  const auto flow = debug::StatementAt(debug::ObjectImage(obj, length), pc, opt_.ConType, family());
  if (!flow) return;
  int64_t next = flow->next;
  switch (flow->kind) {
    case debug::StatementFlow::Kind::Jump: next = flow->target; break;
    case debug::StatementFlow::Kind::Call:
      if (flow->target < length) {
        calls_.push_back(flow->next);
        next = flow->target;
      }
      break;
    case debug::StatementFlow::Kind::Return:
      if (!calls_.empty()) {
        next = calls_.back();
        calls_.pop_back();
      }
      break;
    case debug::StatementFlow::Kind::Next: break;
  }
  CountLoop(loopCounts_, *flow, pc, next);
  ram(m.pcLow) = uint8_t(next & 0xFF);
  ram(m.pcHigh) = uint8_t((next >> 8) & 0xFF);
}

int VirtualController::ArmOutput(uint8_t n) const {
  std::lock_guard lock(mu_);
  return armOutputs_[n];
}

void VirtualController::onStep() {
  uint8_t answer = 170;
  {
    std::lock_guard lock(mu_);
    if (!stepScripted_) {
      stepProgram();
    } else if (stepIndex_ < stepScript_.size()) {
      const StepEffect& s = stepScript_[stepIndex_++];
      const debug::MemoryLayout m = debug::LayoutFor(family());
      ram(m.pcLow) = static_cast<uint8_t>(s.pc & 0xFF);
      ram(m.pcHigh) = static_cast<uint8_t>(s.pc >> 8);
      for (const auto& [a, v] : s.ram) ram(a) = v;
      answer = s.answer;
    }
  }
  holdAnswer(answer);
}

void VirtualController::armOutput() {
  twoArgumentCommand(kArmOutput, [this](uint8_t n, uint8_t level) { armOutputs_[n] = level; });
}

void VirtualController::twoArgumentCommand(uint8_t c, const std::function<void(uint8_t, uint8_t)>& store) {
  echo(c);
  const uint8_t a = rxEcho();
  const uint8_t b = rx();
  {
    std::lock_guard lock(mu_);
    store(a, b);  // the state changes before the last echo, which the PC waits for
  }
  echo(b);
}

}  // namespace velbric::vc

/*
 * Lets a test compare a whole exchange with the controller as one string, without hardware. Calls
 * that can fail go through log(), which appends their text to `calls` and decides their result;
 * joined() then gives the sequence. Reads are answered from `ram`, `group` and `replies`, which
 * the test fills before the run. Nothing clears `calls`, so use a new object for each run.
 */
#pragma once
// A DirectLink that records every call as text and fails the call numbered `failAt`.
#include <string>
#include <vector>

#include "velbric/debugcore/direct_link.h"

namespace velbric::debug::test {

class FakeLink : public DirectLink {
 public:
  std::vector<std::string> calls;
  // Close and Delay take up an index too but cannot fail; -1 matches no call.
  int failAt = -1;  // 0-based index of the call that fails
  uint8_t ram[256] = {};
  std::array<uint8_t, 8> group{};
  std::vector<uint8_t> replies;  // RequestByte answers, in order (then the last byte sent)

  bool Open() override { return log("open"); }
  void Close() override { calls.push_back("close"); }
  void Delay(int ms) override { calls.push_back("delay " + std::to_string(ms)); }
  bool StopProgram() override { return log("stop"); }
  bool SetOutputPort(int p, int v) override { return log("out " + std::to_string(p) + " " + std::to_string(v)); }
  bool WriteServoPos(int n, uint8_t v) override { return log("servo " + std::to_string(n) + " " + std::to_string(v)); }
  // Only the low address byte selects the cell, so 256 reads `ram[0]`, while the log keeps the
  // full address.
  bool ReadRamByte(uint16_t a, uint8_t& v) override {
    v = ram[a & 0xFF];
    return log("peek " + std::to_string(a));
  }
  // Only logged: `ram` keeps its value, so a later read does not see the write.
  bool WriteRamByte(uint16_t a, uint8_t v) override {
    return log("poke " + std::to_string(a) + " " + std::to_string(v));
  }
  bool DirectControlOn() override { return log("direct"); }
  bool SetMotorOn(int n, bool on) override { return log(std::string(on ? "on " : "off ") + std::to_string(n)); }
  bool WriteCapturedPos(int n, uint8_t v) override {
    return log("captured " + std::to_string(n) + " " + std::to_string(v));
  }
  bool CaptureGroup(int c, int count, std::array<uint8_t, 8>& out) override {
    out = group;
    return log("group " + std::to_string(c) + " " + std::to_string(count));
  }
  bool SendByteEcho(uint8_t b) override {
    last_ = b;
    return log("e" + std::to_string(b));
  }
  bool RequestByte(uint8_t& r) override {
    if (!replies.empty()) {
      r = replies.front();
      replies.erase(replies.begin());
    } else {
      r = last_;
    }
    return log("req");
  }

  std::string joined() const {
    std::string s;
    for (const auto& c : calls) s += (s.empty() ? "" : ", ") + c;
    return s;
  }

 private:
  // Only the one matching call returns false; later calls succeed again, so a sequence that
  // wrongly goes on shows up in `calls`.
  bool log(std::string c) {
    calls.push_back(std::move(c));
    return int(calls.size()) - 1 != failAt;
  }
  uint8_t last_ = 0;
};

}  // namespace velbric::debug::test

// Direct Group Control and Capture Line without the link: line recognition, block collection
// and order, the rewritten line and the two-press state machine.
#include <gtest/gtest.h>

#include <map>

#include "fake_link.h"
#include "velbric/debugcore/group_control.h"

namespace velbric::debug {
namespace {

using test::FakeLink;

struct Doc : LineDocument {
  std::vector<std::string> lines;
  int caret = 0;
  std::string name = "/home/u/a.bas";
  int LineCount() const override { return int(lines.size()); }
  std::string LineText(int l) const override { return lines.at(size_t(l)); }
  int CaretLine() const override { return caret; }
  std::string FileName() const override { return name; }
  void ReplaceLine(int l, const std::string& t) override { lines.at(size_t(l)) = t; }
};

// Compiles "MOVE Gxx, a, b, ..." by hand: group record with the positions, blanks as 0.
struct HandCompiler : LineCompiler {
  std::vector<std::string> compiled;
  std::optional<CompiledLine> CompileLine(const std::string& text) override {
    compiled.push_back(text);
    const auto g = AsGroupMoveLine(text);
    if (!g) return std::nullopt;
    std::vector<uint8_t> obj(17, 0);
    obj.insert(obj.end(), {176, uint8_t(g->group->firstServo), uint8_t(g->group->size)});
    std::vector<uint8_t> pos(size_t(g->group->size), 0);
    size_t field = 0, at = text.find(',');
    while (at != std::string::npos && field < pos.size()) {
      const size_t next = text.find(',', at + 1);
      const std::string f = text.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
      if (f.find_first_of("0123456789") != std::string::npos) pos[field] = uint8_t(std::stoi(f));
      ++field;
      at = next;
    }
    obj.insert(obj.end(), pos.begin(), pos.end());
    obj.push_back(196);
    return CompiledLine{ObjectImage(obj, int64_t(obj.size()) - 1), 16};
  }
};

TEST(GroupLines, Recognition) {
  EXPECT_TRUE(AsGroupMoveLine("move g6a, 100, 100, 100"));
  EXPECT_TRUE(AsGroupMoveLine("동작 그룹8B, 100"));
  EXPECT_FALSE(AsGroupMoveLine("MOVE G24, 100, 100"));
  EXPECT_FALSE(AsGroupMoveLine("MOVE G6A"));
  EXPECT_FALSE(AsGroupMoveLine("MOVE G6A, 100:"));
  EXPECT_FALSE(AsGroupMoveLine("   "));
  EXPECT_FALSE(AsGroupMoveLine("' MOVE G6A, 100"));
  const auto g = AsGroupMoveLine("  move g6b, 1");
  ASSERT_TRUE(g);
  EXPECT_EQ(g->keyword, "move");
  EXPECT_EQ(g->groupToken, "g6b");
  EXPECT_EQ(g->group->firstServo, 6);
  EXPECT_EQ(g->group->readCommand, 216);
}

TEST(GroupControl, BlockIsContiguousOneFamilyEachGroupOnceInTextOrder) {
  Doc doc;
  doc.lines = {"MOVE G6A, 10", "MOVE G6B, 20", "MOVE G6A, 30", "MOVE G6C, 40", "MOVE G8A, 50"};
  doc.caret = 2;
  const auto b = CollectGroupBlock(doc, 2);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->top, 1);
  EXPECT_EQ(b->bottom, 3);
  HandCompiler compiler;
  FakeLink link;
  DirectGroupControl(doc, compiler, link);
  EXPECT_EQ(link.joined(), "open, delay 100, stop, servo 6 20, servo 0 30, servo 12 40, close");
  // Not a group line under the caret: nothing at all.
  doc.lines[2] = "' MOVE G6A, 30";
  FakeLink idle;
  DirectGroupControl(doc, compiler, idle);
  EXPECT_EQ(idle.joined(), "");
}

TEST(GroupControl, LeftOutPositionsAreNotSentAndFailuresEnd) {
  Doc doc;
  doc.lines = {"MOVE G6A, 100, , 120", "MOVE G6B, 50, 60"};
  HandCompiler compiler;
  FakeLink link;
  DirectGroupControl(doc, compiler, link);
  EXPECT_EQ(link.joined(), "open, delay 100, stop, servo 0 100, servo 2 120, servo 6 50, servo 7 60, close");
  FakeLink failing;
  failing.failAt = 4;  // servo 2
  DirectGroupControl(doc, compiler, failing);
  EXPECT_EQ(failing.joined(), "open, delay 100, stop, servo 0 100, servo 2 120, close");
  FakeLink noStop;
  noStop.failAt = 2;
  DirectGroupControl(doc, compiler, noStop);
  EXPECT_EQ(noStop.joined(), "open, delay 100, stop, close");
}

// A port open the link refuses (another link operation is still waiting) ends either command
// at once: nothing is sent, nothing armed, even though the link then answers later calls as
// if they had succeeded.
TEST(GroupControl, ARefusedOpenEndsBothCommandsWithNothingDone) {
  Doc doc;
  doc.lines = {"MOVE G6A, 100, , 120"};
  HandCompiler compiler;
  FakeLink group;
  group.failAt = 0;
  DirectGroupControl(doc, compiler, group);
  EXPECT_EQ(group.joined(), "open, close");
  CaptureState state;
  for (bool armed : {false, true}) {
    state = {armed, 0, doc.name};
    FakeLink capture;
    capture.failAt = 0;
    EXPECT_EQ(CaptureLine(doc, compiler, capture, state), CaptureOutcome::LinkFailed);
    EXPECT_EQ(capture.joined(), "open, close");
    EXPECT_EQ(state.armed, armed);
    EXPECT_EQ(doc.lines[0], "MOVE G6A, 100, , 120");
  }
}

TEST(CaptureLine, TwoPressesOnASixServoLine) {
  Doc doc;
  doc.lines = {"x", "  MOVE G6A, 100, 45, , 120, 80, 100 ' first pose"};
  doc.caret = 1;
  HandCompiler compiler;
  CaptureState state;
  FakeLink first;
  EXPECT_EQ(CaptureLine(doc, compiler, first, state), CaptureOutcome::Released);
  EXPECT_EQ(first.joined(), "open, delay 100, stop, off 0, off 1, off 3, off 4, off 5, close");
  EXPECT_TRUE(state.armed);
  EXPECT_EQ(state.lineNo, 1);
  EXPECT_EQ(state.fileName, "/home/u/a.bas");

  FakeLink second;
  second.group = {101, 47, 90, 118, 79, 100};
  EXPECT_EQ(CaptureLine(doc, compiler, second, state), CaptureOutcome::Captured);
  EXPECT_EQ(doc.lines[1], "  MOVE G6A,101,  47,    , 118,  79, 100");
  EXPECT_EQ(second.joined(),
            "open, delay 100, stop, group 215 6, captured 0 101, on 0, captured 1 47, on 1, captured 3 118, on 3, "
            "captured 4 79, on 4, captured 5 100, on 5, close");
  EXPECT_FALSE(state.armed);
  EXPECT_EQ(state.lineNo, 0);
  EXPECT_EQ(state.fileName, "");
}

TEST(CaptureLine, EightServoLineLosesItsIndentationAndOutOfRangeReadsStayEmpty) {
  Doc doc;
  doc.lines = {"    MOVE G8B, 100, 100, 100"};
  HandCompiler compiler;
  CaptureState state{true, 0, doc.name};
  FakeLink link;
  link.group = {99, 101, 0, 0, 0, 0, 0, 0};
  link.group[2] = 195;  // read out of range for a servo the line gives: empty, not written
  EXPECT_EQ(CaptureLine(doc, compiler, link, state), CaptureOutcome::Captured);
  EXPECT_EQ(doc.lines[0], "MOVE G8B, 99, 101,    ,    ,    ,    ,    ,    ");
  EXPECT_EQ(link.joined(), "open, delay 100, stop, group 212 8, captured 8 99, on 8, captured 9 101, on 9, close");
}

// The lead-in is what stands before the line's own keyword: a "move" in the comment of a
// Korean-keyword line is not the keyword, and the captured line keeps no part of the comment.
TEST(CaptureLine, KoreanKeywordLineWithMoveInItsComment) {
  Doc doc;
  doc.lines = {"  \xEB\x8F\x99\xEC\x9E\x91 G6A, 100 ' move slowly"};  // 동작
  HandCompiler compiler;
  CaptureState state{true, 0, doc.name};
  FakeLink link;
  link.group = {101, 47, 90, 118, 79, 100};
  EXPECT_EQ(CaptureLine(doc, compiler, link, state), CaptureOutcome::Captured);
  EXPECT_EQ(doc.lines[0], "  \xEB\x8F\x99\xEC\x9E\x91 G6A,101,    ,    ,    ,    ,    ");
}

TEST(CaptureLine, StateMachine) {
  Doc doc;
  doc.lines = {"MOVE G6A, 100", "MOVE G6B, 100", "", "MOVE G24, 100, 100", "LOOP:"};
  HandCompiler compiler;
  CaptureState state;
  FakeLink l1;
  doc.caret = 0;
  CaptureLine(doc, compiler, l1, state);
  EXPECT_TRUE(state.armed);
  // A press on another line disarms and acts as a first press there.
  doc.caret = 1;
  FakeLink l2;
  EXPECT_EQ(CaptureLine(doc, compiler, l2, state), CaptureOutcome::Released);
  EXPECT_EQ(l2.joined(), "open, delay 100, stop, off 6, close");
  EXPECT_EQ(state.lineNo, 1);
  // Blank and label lines do nothing and keep the state.
  for (int line : {2, 4}) {
    doc.caret = line;
    FakeLink l;
    EXPECT_EQ(CaptureLine(doc, compiler, l, state), CaptureOutcome::Nothing);
    EXPECT_EQ(l.joined(), "");
    EXPECT_TRUE(state.armed);
  }
  // The same line in a document saved under another name: a first press again.
  doc.caret = 1;
  doc.name = "/home/u/b.bas";
  FakeLink l3;
  EXPECT_EQ(CaptureLine(doc, compiler, l3, state), CaptureOutcome::Released);
  EXPECT_EQ(state.fileName, "/home/u/b.bas");
  // A failed group read leaves line and state.
  FakeLink l4;
  l4.failAt = 3;
  EXPECT_EQ(CaptureLine(doc, compiler, l4, state), CaptureOutcome::LinkFailed);
  EXPECT_EQ(doc.lines[1], "MOVE G6B, 100");
  EXPECT_TRUE(state.armed);
}

TEST(CaptureLine, AnUnknownGroupWordStopsTheControllerOnly) {
  struct AnyCompiler : LineCompiler {
    std::optional<CompiledLine> CompileLine(const std::string&) override {
      std::vector<uint8_t> obj(17, 0);
      obj.insert(obj.end(), {176, 0, 24, 100, 100});
      obj.insert(obj.end(), 22, 0);
      obj.push_back(196);
      return CompiledLine{ObjectImage(obj, int64_t(obj.size()) - 1), 16};
    }
  } compiler;
  Doc doc;
  doc.lines = {"MOVE G24, 100, 100"};
  CaptureState state;
  FakeLink link;
  EXPECT_EQ(CaptureLine(doc, compiler, link, state), CaptureOutcome::Nothing);
  EXPECT_EQ(link.joined(), "open, delay 100, stop, close");
  EXPECT_FALSE(state.armed);
}

TEST(CaptureLine, ReadLineValuesIsBounded) {
  std::vector<uint8_t> obj(17, 0);
  obj.insert(obj.end(), {176, 30, 8, 100, 100, 100});  // servos 30..37, three positions only
  EXPECT_FALSE(ReadLineValues(ObjectImage(obj, int64_t(obj.size()) - 1), 16));
  obj.insert(obj.end(), {1, 2, 3, 4, 5});
  const auto v = ReadLineValues(ObjectImage(obj, int64_t(obj.size()) - 1), 16);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->values[30], 100);
  EXPECT_EQ(v->values[31], 100);  // servos beyond 31 are not stored
}

}  // namespace
}  // namespace velbric::debug

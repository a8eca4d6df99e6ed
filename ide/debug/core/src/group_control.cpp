/*
 * Works on source lines that move a named servo group, in two ways. DirectGroupControl gathers the
 * neighbouring group lines around the caret, compiles each and sends its positions. CaptureLine
 * goes the other way in two calls on the same line: the first switches the motors off so the
 * joints can be moved by hand, the second reads the positions and rewrites the line. CaptureState
 * links the two calls, and ReadLineValues supplies both paths with the compiled values.
 */
#include "velbric/debugcore/group_control.h"

#include <cstring>

#include "velbric/debugcore/direct_control.h"
#include "velbric/line_tokens.h"

namespace velbric::debug {

namespace {

// Word, Korean alias, size, first servo and read command. CollectGroupBlock uses an entry's place
// in this table as its index, so group pointers must point into it. The last servo of any group is
// 31, which keeps lookups by servo within the 32 values of a line.
constexpr GroupWord kGroups[] = {
    {"G6A", "그룹6A", 6, 0, 215},  {"G6B", "그룹6B", 6, 6, 216},  {"G6C", "그룹6C", 6, 12, 217},
    {"G6D", "그룹6D", 6, 18, 218}, {"G6E", "그룹6E", 6, 24, 219}, {"G8A", "그룹8A", 8, 0, 211},
    {"G8B", "그룹8B", 8, 8, 212},  {"G8C", "그룹8C", 8, 16, 213}, {"G8D", "그룹8D", 8, 24, 214},
};

bool IsMoveKeyword(std::string_view upper) { return upper == "MOVE" || upper == "동작"; }

// Blank, or a label (ends in ':' once trailing blanks are gone).
bool BlankOrLabel(std::string_view text) {
  const std::string t = TrimBlanks(text);
  return t.empty() || t.back() == ':';
}

bool InRange(uint8_t v) { return v >= 10 && v <= 190; }

// Opens, waits for the controller and stops its program; false (port closed) on failure.
// An open the link refuses (another link operation is still waiting) ends the command
// there: the link would go on answering the later calls without sending anything.
bool ControllerStart(DirectLink& link) {
  if (link.Open()) {
    link.Delay(100);
    if (link.StopProgram()) return true;
  }
  link.Close();
  return false;
}

}  // namespace

const GroupWord* FindGroupWord(std::string_view upperToken) {
  for (const GroupWord& g : kGroups)
    if (upperToken == g.word || upperToken == g.alias) return &g;
  return nullptr;
}

// Needs three tokens, the keyword, the group and at least one more, so a bare "MOVE G6A" is not a
// group line.
std::optional<GroupLine> AsGroupMoveLine(std::string_view text) {
  if (BlankOrLabel(text)) return std::nullopt;
  const LineTokens t = SplitLineTokens(text);
  if (t.tokens.size() < 3 || !IsMoveKeyword(UpperAscii(t.tokens[0]))) return std::nullopt;
  const GroupWord* g = FindGroupWord(UpperAscii(t.tokens[1]));
  if (!g) return std::nullopt;
  return GroupLine{t.tokens[0], t.tokens[1], g};
}

std::optional<LineValues> ReadLineValues(const ObjectImage& image, int64_t lineStart) {
  const auto first = image.at(lineStart + 1), count = image.at(lineStart + 2);
  if (!first || !count) return std::nullopt;
  LineValues v;
  v.first = *first;
  v.count = *count;
  // Values for servos past 31 are read but not stored, while `count` keeps the number from the
  // record; anyone looping over `count` must check the servo again, as DirectGroupControl does.
  for (int j = 0; j < v.count; ++j) {
    const auto p = image.at(lineStart + 3 + j);
    if (!p) return std::nullopt;
    const int servo = v.first + j;
    if (servo >= 0 && servo < 32) v.values[size_t(servo)] = *p;
  }
  return v;
}

std::optional<Block> CollectGroupBlock(const LineDocument& doc, int caret) {
  if (caret < 0 || caret >= doc.LineCount()) return std::nullopt;
  const auto own = AsGroupMoveLine(doc.LineText(caret));
  if (!own) return std::nullopt;
  const int size = own->group->size;
  bool collected[std::size(kGroups)] = {};
  collected[own->group - kGroups] = true;
  Block b{caret, caret};
  // Has a side effect: a line that joins marks its group as used. Each group therefore enters the
  // block once, and a repeat ends the scan.
  const auto joins = [&](int line) {
    const auto g = AsGroupMoveLine(doc.LineText(line));
    if (!g || g->group->size != size || collected[g->group - kGroups]) return false;
    collected[g->group - kGroups] = true;
    return true;
  };
  // The downward scan runs first and so has first claim on a group: with the caret on G6B, G6A
  // both above and below, the lower G6A joins and the upper one stops the upward scan. The bounds
  // test must stay ahead of joins, which reads the line.
  for (int line = caret + 1; line < doc.LineCount() && joins(line); ++line) b.bottom = line;
  for (int line = caret - 1; line >= 0 && joins(line); --line) b.top = line;
  return b;
}

void DirectGroupControl(LineDocument& doc, LineCompiler& compiler, DirectLink& link) {
  const auto block = CollectGroupBlock(doc, doc.CaretLine());
  if (!block || !ControllerStart(link)) return;
  for (int line = block->top; line <= block->bottom; ++line) {
    const auto compiled = compiler.CompileLine(doc.LineText(line));
    // A line that does not compile or yield values is passed over and the others still move; a
    // failed write ends the whole command.
    if (!compiled) continue;
    const auto values = ReadLineValues(compiled->image, compiled->lineStart);
    if (!values) continue;
    for (int j = 0; j < values->count; ++j) {
      const int servo = values->first + j;
      if (servo < 0 || servo >= 32 || values->values[size_t(servo)] == 0) continue;
      if (!link.WriteServoPos(servo, values->values[size_t(servo)])) {
        link.Close();
        return;
      }
    }
  }
  link.Close();
}

std::string CapturedLineText(std::string_view leadIn, const GroupLine& line, const LineValues& values,
                             const std::array<uint8_t, 8>& read, std::array<bool, 8>& written) {
  const GroupWord& g = *line.group;
  std::string text = (g.size == 6 ? std::string(leadIn) : std::string()) + line.keyword + ' ' + line.groupToken;
  written.fill(false);
  for (int i = 0; i < g.size; ++i) {
    const int servo = g.firstServo + i;
    // The first value takes three places and later ones four, giving aligned columns: 100 and 95
    // become ",100,  95". InRange limits numbers to three digits, so the padding below cannot go
    // negative.
    const size_t width = i == 0 ? 3 : 4;
    text += ',';
    // A servo is left blank when the line gave it no usable position or the reading is out of
    // range. `written` records the rest, and CaptureLine powers up only those.
    if (!InRange(values.values[size_t(servo)]) || !InRange(read[size_t(i)])) {
      text += std::string(width, ' ');
      continue;
    }
    const std::string number = std::to_string(read[size_t(i)]);
    text += std::string(width - number.size(), ' ') + number;
    written[size_t(i)] = true;
  }
  return text;
}

CaptureOutcome CaptureLine(LineDocument& doc, LineCompiler& compiler, DirectLink& link, CaptureState& state) {
  const int caret = doc.CaretLine();
  if (caret < 0 || caret >= doc.LineCount()) return CaptureOutcome::Nothing;
  const std::string text = doc.LineText(caret);
  if (BlankOrLabel(text)) return CaptureOutcome::Nothing;
  const LineTokens tokens = SplitLineTokens(text);  // a copy of its own: the waits below let events run
  if (tokens.tokens.size() < 3) return CaptureOutcome::Nothing;
  // Motors released for another line or file do not count, so moving the caret starts again with a
  // release.
  if (state.armed && (doc.FileName() != state.fileName || caret != state.lineNo)) state.armed = false;
  if (!IsMoveKeyword(UpperAscii(tokens.tokens[0]))) return CaptureOutcome::Nothing;
  // The lead-in: what stands before the keyword. The keyword is the line's first token, so
  // a "move" further on (in a comment of a 동작 line) is never taken for it.
  const size_t at = text.find(tokens.tokens[0]);
  const std::string leadIn = text.substr(0, at == std::string::npos ? 0 : at);
  const auto compiled = compiler.CompileLine(text);
  if (!compiled) return CaptureOutcome::Nothing;
  const auto values = ReadLineValues(compiled->image, compiled->lineStart);
  if (!values) return CaptureOutcome::Nothing;
  if (!ControllerStart(link)) return CaptureOutcome::LinkFailed;
  const GroupWord* g = FindGroupWord(UpperAscii(tokens.tokens[1]));
  if (!g) {
    link.Close();
    return CaptureOutcome::Nothing;
  }
  if (!state.armed) {
    for (int i = 0; i < g->size; ++i) {
      const int servo = g->firstServo + i;
      // Only servos the line gives a position from 10 to 190 are released; the others keep their
      // motor state. A failure here leaves the state unarmed, so the next call releases again.
      if (InRange(values->values[size_t(servo)]) && !link.SetMotorOn(servo, false)) {
        link.Close();
        return CaptureOutcome::LinkFailed;
      }
    }
    state = {true, caret, doc.FileName()};
    link.Close();
    return CaptureOutcome::Released;
  }
  std::array<uint8_t, 8> read{};
  if (!link.CaptureGroup(g->readCommand, g->size, read)) {
    link.Close();
    return CaptureOutcome::LinkFailed;
  }
  std::array<bool, 8> written{};
  const GroupLine line{tokens.tokens[0], tokens.tokens[1], g};
  const std::string newText = CapturedLineText(leadIn, line, *values, read, written);
  for (int i = 0; i < g->size; ++i) {
    if (!written[size_t(i)]) continue;
    const int servo = g->firstServo + i;
    // The captured position is sent before its motor is switched on, so the servo has its new
    // target when power returns. A failure returns with the state still armed and the line
    // unchanged, so the next call captures again.
    if (!link.WriteCapturedPos(servo, read[size_t(i)]) || !link.SetMotorOn(servo, true)) {
      link.Close();
      return CaptureOutcome::LinkFailed;
    }
  }
  state = {};
  doc.ReplaceLine(caret, newText);
  link.Close();
  return CaptureOutcome::Captured;
}

}  // namespace velbric::debug

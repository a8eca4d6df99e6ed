#pragma once
// Direct Group Control and Capture Line: the block of group MOVE lines around the caret sent
// to the robot, and a pose taken from the robot into the caret line in two presses.
// Controller family 2 only; nothing here reports to the user (failures end quietly).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "velbric/debugcore/direct_link.h"
#include "velbric/debugcore/object_image.h"

namespace velbric::debug {

struct GroupWord {
  const char* word;   // G6A ...
  const char* alias;  // 그룹6A ...
  int size;           // 6 or 8 (the group's family)
  int firstServo;
  int readCommand;    // the controller's group read
};

// The group of an upper-cased token (word or Korean alias); nullptr when none.
const GroupWord* FindGroupWord(std::string_view upperToken);

// The first two tokens of a group MOVE line (as written) and its group; nullopt when the line
// is not one (blank, label, fewer than 3 tokens, not MOVE/동작, no group word).
struct GroupLine {
  std::string keyword, groupToken;
  const GroupWord* group = nullptr;
};
std::optional<GroupLine> AsGroupMoveLine(std::string_view text);

// The positions of one compiled group line: LineServoValues by servo, 0 where not given.
struct LineValues {
  int first = 0, count = 0;
  std::array<uint8_t, 32> values{};
};
// Reads servo, count and positions after the statement code at `lineStart`; nullopt when the
// record runs past the image.
std::optional<LineValues> ReadLineValues(const ObjectImage& image, int64_t lineStart);

// The document the tools work on (lines 0-based; texts UTF-8).
class LineDocument {
 public:
  virtual ~LineDocument() = default;
  virtual int LineCount() const = 0;
  virtual std::string LineText(int line) const = 0;
  virtual int CaretLine() const = 0;  // where the selection ends
  virtual std::string FileName() const = 0;
  // Replaces the line with `text` (the line count stays) and puts the caret at its start.
  virtual void ReplaceLine(int line, const std::string& text) = 0;
};

// The single-line compile: the image and the start of the line's code, or nullopt when the
// line did not compile.
struct CompiledLine {
  ObjectImage image;
  int64_t lineStart = 0;
};
class LineCompiler {
 public:
  virtual ~LineCompiler() = default;
  virtual std::optional<CompiledLine> CompileLine(const std::string& text) = 0;
};

// Lines top..bottom of the block around `caret`; nullopt when the caret line is not a group
// MOVE line. Contiguous, one family, each group at most once.
struct Block {
  int top = 0, bottom = 0;
};
std::optional<Block> CollectGroupBlock(const LineDocument& doc, int caret);

void DirectGroupControl(LineDocument& doc, LineCompiler& compiler, DirectLink& link);

// The state of the two presses; lives as long as the IDE.
struct CaptureState {
  bool armed = false;
  int lineNo = 0;
  std::string fileName;
};

// The rewritten line of a second press: the lead-in (six-servo groups only), the two tokens,
// one field per servo of the group ("," and the read position right-aligned in 3 characters
// for the first, 4 for the others; blanks where the line gave no position or the read one is
// outside 10..190). `written` receives, per group position, whether it is written back.
std::string CapturedLineText(std::string_view leadIn, const GroupLine& line, const LineValues& values,
                             const std::array<uint8_t, 8>& read, std::array<bool, 8>& written);

enum class CaptureOutcome { Nothing, Released, Captured, LinkFailed };
CaptureOutcome CaptureLine(LineDocument& doc, LineCompiler& compiler, DirectLink& link, CaptureState& state);

}  // namespace velbric::debug

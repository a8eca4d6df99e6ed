#pragma once
// Where a controller goes after one statement of the compiler's code: the statement's length,
// read from its code by the byte forms the compiler's generators write, and the constant
// address of a jump, a call or a loop's return to its test. The simulated controller steps
// downloaded programs with it. Every read is bounded by the image.
//
// Lengths the code alone does not give are told apart as the controller does: the model
// (0xEE is MOVEPOS on the QX-M1 when its address points at a POS record, fPWM otherwise), the
// family (family 1 writes the SPEED value and a MOTOR/MOTOROFF number 0..6 as a raw byte), and
// within an assignment the end byte (FIN's raw value beside AD's operand). Raw data (FILL) and
// a PRINT text holding a double-byte character are read as the controller reads them, as
// statements and as a list that ends at the first 0.
#include <cstdint>
#include <optional>

#include "velbric/debugcore/object_image.h"

namespace velbric::debug {

struct StatementFlow {
  enum class Kind {
    Next,    // on to the next statement (conditions and selections are not evaluated)
    Jump,    // GOTO, ELSE, END, and NEXT back to its loop's test: on at `target`
    Call,    // GOSUB, ACTION's call: on at `target`, back to `next` on the RETURN
    Return,  // RETURN: back after the last call
  };
  // The parts of a counted loop, which a stepper may count itself: FOR's first half sets the
  // count (to `value` when the start is a number), the loop's test (just after it, a Next that
  // may leave the loop for `target`) compares the count with `value` when the end is a number,
  // and NEXT (a Jump back to the test at `target`) counts one more.
  enum class Loop { None, Start, Test, Next };
  Kind kind = Kind::Next;
  int64_t next = 0;    // the address right after the statement
  int64_t target = 0;  // Jump and Call; a loop's test: the address after its NEXT
  Loop loop = Loop::None;
  std::optional<int64_t> value;  // a loop's start or end when it is a number
};

// The statement whose code begins at image address `at`, for model `conType` of family
// `conId`; nullopt when no statement begins there or its code runs past the image.
std::optional<StatementFlow> StatementAt(const ObjectImage& image, int64_t at, int conType, int conId);

}  // namespace velbric::debug

#pragma once
// Compile error codes and the compiler's message table in English and Korean.
//
// A failed stage leaves its error code and a short context text (a statement name from this
// table, or the offending source text); ComposeErrorMsg turns the two into the message the
// hosts show after the line number:
//   " Line" CR LF "Error " <code> " : " "[" <context> "] " <text of the code>
#include <string>
#include <string_view>

namespace velbric::compiler {

// cmdLang value that selects the Korean texts; every other value selects English.
inline constexpr int kLangKorean = 1;

// Error codes besides the 1..52 of the passes and generators.
inline constexpr int kErrOneByteChars = 53;     // a double-byte character in a PRINT string
inline constexpr int kErrNotSupported = 999;   // command not allowed, or keyword that is no statement
inline constexpr int kErrProgramTooBig = 1000;  // object buffer full

// Message codes used as contexts or pieces.
namespace msg {
inline constexpr int kFor = 1;               // open FOR at the end of the text
inline constexpr int kIf = 2;                // open IF at the end of the text
inline constexpr int kControllerError = 3;   // context of a disallowed command
inline constexpr int kAssign = 68;           // context of an assignment
inline constexpr int kMemoryError = 84;      // context of error 1000
inline constexpr int kLinePiece = 85;        // " Line"
inline constexpr int kErrorPiece = 86;       // "Error "
inline constexpr int kNotSupportedText = 139;
inline constexpr int kTooBigText = 140;
inline constexpr int kOtherErrorText = 141;
inline constexpr int kOneByteCharsText = 162;  // text of error 53
}  // namespace msg

// The text of a message code (1..159, 161, 162) in the language that cmdLang selects; empty for a
// code without a text.
std::u16string_view GetMessage(int code, int cmdLang);

// The message code holding the text of an error code: 86 + code for 1..52, 162 for 53, 139
// for 999, 140 for 1000, 141 for every other value.
int ErrorTextCode(int error);

// The full message for an error code and its context (the context is shown as given).
std::u16string ComposeErrorMsg(int error, std::u16string_view context, int cmdLang);

}  // namespace velbric::compiler

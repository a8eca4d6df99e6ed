#pragma once
// The compile engine: object image and code buffer, label references, the compile state that
// the statement generators share, and the registry of statement generators.
//
// Writing a statement generator
// -----------------------------
// One source file per statement family in compiler/src/gen/<family>.cpp (its tests in
// compiler/tests/gen/<family>_test.cpp); both folders are globbed, nothing else needs editing.
// A generator is a function
//
//     int16_t StmtGoto(Engine& e, int32_t& first, int32_t& last);
//
// first is the index of the statement's keyword token (of the name token for an assignment),
// last the index of the statement's last token (a trailing comment already removed). Read the
// tokens with e.tokens()[i] (index 0 and indices past the end read as a token of kind None).
// Emit code only with e.EmitByte / e.EmitAddress, fill placeholders with e.PutObjByte /
// e.PatchAddress, and leave label operands with e.AddLabelRef(kind, tokenIndex). Return 0 on
// success or an error code (1..53, 160, 999, kErrFault); never set Bas_Error: the statement
// pass stores the code with the statement's context message. A generator may throw nothing
// on purpose; an exception escaping it ends the compile with kErrFault on that line.
//
// Register it at namespace scope in the same file, by command number (namespace cmd of
// commands.h):
//
//     VELBRIC_STATEMENT(cmd::GOTO, StmtGoto);
//     VELBRIC_STATEMENT_FOR_MODEL(cmd::MOVEPOS, 2, StmtMovePosModel2);  // Con_Type 2 only
//     VELBRIC_ASSIGNMENT(StmtAssign);  // a line that starts with a name or name.bit
//
// The statement pass calls the generator registered for the keyword's command number (the
// Con_Type-specific one first) when the command is in its dispatch table (StatementContext
// gives the context message of each); it also calls the ENDIF generator with first = last = 0
// to close a one-line IF. Registration happens during static initialisation, which is why every
// user of kvx2_core links it whole (target kvx2_core_whole).
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "commands.h"
#include "lexer.h"
#include "messages.h"
#include "velbric/compiler/VELBRICv2.h"

namespace velbric::compiler {

class Engine;

// Error code for a fault the statements do not code themselves (an address byte above 255,
// an operand without an encoding, an internal failure). Shown with message 141 "Occur error.".
inline constexpr int16_t kErrFault = 1001;

// ---- object image ----
inline constexpr int32_t kObjBufferSize = 80000;  // ObjBuffer indices 0..80000
inline constexpr int32_t kMaxImageLength = 65535;  // length field and addresses have 16 bits
inline constexpr int32_t kHeaderLength = 16;

// ---- labels ----
struct LabelRef {
  uint8_t kind = 0;          // 0 GOTO .. 19 MOVEPOS G32 (see LabelRefKind)
  int32_t line = 0;          // CurrentLine of the referring statement
  std::u16string name;       // the label operand's text as written
  int32_t patchPos = 0;      // ObjBuffer index of the low byte of the placeholder
};

namespace ref {
inline constexpr uint8_t kGoto = 0, kGosub = 1, kOnGoto = 2, kRx = 3, kOnTimer = 4, kOnInt = 5,
                         kMovePosModel2 = 6, kMovePosG6A = 7, kMovePosG6B = 8, kMovePosG6C = 9,
                         kMovePosG6D = 10, kMovePosG6E = 11, kMovePosG8A = 12, kMovePosG8B = 13,
                         kMovePosG8C = 14, kMovePosG8D = 15, kMovePosG12 = 16, kMovePosG16 = 17,
                         kMovePosG24 = 18, kMovePosG32 = 19;
inline constexpr uint8_t kKindCount = 20;
}  // namespace ref

// ---- declarations ----
struct Symbol {
  std::u16string name;        // upper-case
  int16_t address = 0;        // RAM address of a variable, 0 for a constant
  uint8_t kind = 0;           // 2 BYTE, 3 INTEGER, 4 + size class for a constant
  int32_t value = 0;          // value of a constant
  int32_t dim = 0;            // -1 for a variable, 0 for a constant
  uint8_t operandBytes[2] = {0, 0};  // 0x15/0x16 and the address byte of a variable
};

// SymbolTable, 1-based (element 0 unused); FindSymbol semantics (upper-cased, first wins).
class SymbolTable {
 public:
  SymbolTable() { Clear(); }
  int32_t Count() const { return static_cast<int32_t>(items_.size()) - 1; }
  int32_t Find(std::u16string_view name) const { return index_.Find(name); }  // 0 when none
  // Appends the symbol (its name must be upper-case) and returns its index.
  int32_t Add(Symbol symbol);
  Symbol* At(int64_t i) { return i >= 1 && i < static_cast<int64_t>(items_.size()) ? &items_[i] : nullptr; }
  const Symbol* At(int64_t i) const {
    return i >= 1 && i < static_cast<int64_t>(items_.size()) ? &items_[i] : nullptr;
  }
  void Clear() { items_.assign(1, Symbol{}); index_.Clear(); }

 private:
  std::vector<Symbol> items_;
  NameIndex index_;
};

// ---- control flow blocks ----
struct ForRecord {
  int32_t line = 0;
  std::u16string varName;     // upper-case
  int32_t testAddress = 0;    // object address of the FOR's C3
  int32_t exitPatchPos = 0;   // buffer index of the low byte of the C3 address field
};

struct IfClause {
  int32_t line = 0;
  int32_t falsePatchPos = 0;
  int32_t endJumpPos = -1;
};

inline constexpr int16_t kMaxIfDepth = 10;

// ---- generators ----
using Generator = int16_t (*)(Engine& e, int32_t& first, int32_t& last);

inline constexpr int16_t kAnyModel = -1;
inline constexpr int16_t kAssignmentCommand = -2;  // registry key of the assignment

struct GeneratorRegistration {
  GeneratorRegistration(int command, Generator generator, int conType = kAnyModel);
};

// The generator the statement pass calls for a command (Con_Type-specific first), or nullptr.
Generator FindGenerator(int command, int conType);

// Registrations refused because their key was taken already (tests expect none).
int RejectedGeneratorRegistrations();

// The context message code of a statement command (Part of the dispatch table), or 0 when the
// command is no statement.
int16_t StatementContext(int command);

#define VELBRIC_GEN_CAT2(a, b) a##b
#define VELBRIC_GEN_CAT(a, b) VELBRIC_GEN_CAT2(a, b)
#define VELBRIC_STATEMENT(command, function)                                              \
  static const ::velbric::compiler::GeneratorRegistration VELBRIC_GEN_CAT(velbricGen_, \
                                                                          __LINE__){(command), (function)}
#define VELBRIC_STATEMENT_FOR_MODEL(command, conType, function) \
  static const ::velbric::compiler::GeneratorRegistration VELBRIC_GEN_CAT(   \
      velbricGen_, __LINE__){(command), (function), (conType)}
#define VELBRIC_ASSIGNMENT(function)                                                      \
  static const ::velbric::compiler::GeneratorRegistration VELBRIC_GEN_CAT(velbricGen_, \
                                                                          __LINE__){        \
      ::velbric::compiler::kAssignmentCommand, (function)}

// ---- the engine ----
// One per control instance; holds the private compile state. The members below are what the
// statement generators use; the driver and the statement pass live in compile.cpp and
// statements.cpp.
class Engine {
 public:
  explicit Engine(VELBRICv2& control);

  VELBRICv2& control() { return control_; }
  const VELBRICv2& control() const { return control_; }
  int16_t ConType() const;
  uint8_t ConID() const;

  // -- code buffer --
  // Appends b at ObjPos + 1. Past the 80000-byte buffer ObjPos stays 80000, the byte goes to
  // index 80000 and the compile fails with error 1000 (context "Memory Error").
  void EmitByte(uint8_t b) {
    if (objPos_ + 1 > kObjBufferSize) return EmitByteAtTheEnd(b);
    objBuffer_[static_cast<size_t>(++objPos_)] = b;
  }
  // Emits LoByte(address), HiByte(address).
  void EmitAddress(int32_t address);
  // ObjBuffer(index) = b; indices outside 0..80000 are ignored.
  void PutObjByte(int32_t index, uint8_t b);
  // ObjBuffer(index); 0 outside 0..80000.
  uint8_t GetObjByte(int32_t index) const;
  // Writes LoByte(address) at index and HiByte(address) at index + 1.
  void PatchAddress(int32_t index, int32_t address);
  static uint8_t LoByte(int32_t v) { return v >= 0 && v <= 65535 ? static_cast<uint8_t>(v % 256) : 0; }
  static uint8_t HiByte(int32_t v) { return v >= 0 && v <= 65535 ? static_cast<uint8_t>(v / 256) : 0; }
  // The object address of the next byte (= index of the last byte written).
  int32_t ObjPos() const { return objPos_; }
  std::span<const uint8_t> ObjBuffer() const { return {objBuffer_.get(), static_cast<size_t>(kObjBufferSize) + 1}; }

  // -- tokens and lines --
  const TokenList& tokens() const { return lex.tokens; }
  TokenList& tokens() { return lex.tokens; }
  LineTokenRange range(int32_t line) const;
  const SourceLines& lines() const { return source; }

  // -- labels --
  LabelTable& labels() { return lex.labels; }
  const LabelTable& labels() const { return lex.labels; }
  // Appends a label reference for the token at tokenIndex (Line = CurrentLine, Name = its
  // text, PatchPos = ObjPos + 1) and emits its placeholder 0x00 0x00.
  void AddLabelRef(uint8_t kind, int32_t tokenIndex);
  const std::vector<LabelRef>& labelRefs() const { return labelRefs_; }  // element 0 unused

  // -- statement pass state --
  int32_t CurrentLine = 0;
  uint8_t OneLineIf = 0;
  int32_t OneLineNext = 0;

  // -- declarations --
  SymbolTable symbols;
  int32_t NextVarAddress = 64;
  // Publishes a declared variable in TotalVars, VarNAME, VarPOS, VarTYPE and VarDIM.
  void PublishVariable(const Symbol& variable);

  // -- control flow --
  std::vector<ForRecord> forStack;        // element 0 unused; innermost last
  int32_t ForCount() const { return static_cast<int32_t>(forStack.size()) - 1; }
  int16_t IfDepth = 0;
  std::vector<int16_t> ifClauseCount;     // indices 0..IfDepth
  std::vector<std::vector<IfClause>> ifStack;  // [level 0..10][clause 0..]
  // Every level back to its one empty clause, keeping the room the levels took.
  void ClearIfStack();
  int16_t ElseIfPending = 0;

  // -- sound --
  int16_t PlayOctave = 1;
  uint8_t PlayTempo = 7;
  int16_t MusicOctave = 3;

  // -- commands --
  CommandFlags& commandFlags() { return flags_; }
  bool CommandEnabled(int command) const { return flags_.Enabled(command); }

  // ---- driver (used by VELBRICv2 and the tests) ----
  void ResetCompileState();
  void WriteObjHeader();
  void CopyObjCode();
  // The statement pass: every line, label resolution and the end-of-text checks.
  void GenerateCode();
  void GenerateLine(int32_t first, int32_t last);
  void ResolveLabels();
  // Called once per line of each pass with the progress 0..100.
  void Yield(int percent);

  // The lexer's output of the current compile.
  LexerOutput lex;
  SourceLines source;

 private:
  void Fail(int16_t error, std::u16string context);
  void FailWithMessage(int16_t error, int messageCode);
  void MisplacedLabel(const std::u16string& upperName, int32_t referringLine);

  VELBRICv2& control_;
  CommandFlags flags_;
  CompileCallback callback_;
  CompileCallback activeCallback_;  // callback_ as it was when the running compile began
  ClockSource clock_;
  DelayHandler delay_;
  bool compiling_ = false;
  void EmitByteAtTheEnd(uint8_t b);
  // Zero beyond ObjPos and objWritten_, the highest index written since the buffer was last
  // cleared other than by EmitByte.
  void ClearObjBuffer();
  // Indices 0..kObjBufferSize, taken zeroed from the system: a page of it is only touched when
  // a compile writes there, and a short program writes a few of its 80,000 bytes.
  struct FreeBuffer {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<uint8_t[], FreeBuffer> objBuffer_;
  int32_t objWritten_ = 0;
  int32_t objPos_ = 0;
  std::vector<LabelRef> labelRefs_;
  friend class VELBRICv2;
};

}  // namespace velbric::compiler

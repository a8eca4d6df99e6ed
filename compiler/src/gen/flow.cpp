// Control flow: IF / ELSEIF / ELSE / ENDIF (block and one-line), FOR / NEXT, GOSUB, RETURN,
// the three ON forms and the one-byte controller commands (GOTO and END are in jumps.cpp).
//
// Opcodes: C0 IF (false address, condition, 00), C1/C3 FOR, C2 NEXT, C4 jump, C5 call,
// C6 return, C7 ON..GOTO, C8 ON INT, C9 ON TIMER, CA TIMEROFF, CB BREAK, E9 WAIT, EA E9 STOP,
// EB RUN. Every address field is 16 bits, low byte first; open fields are written 00 00 and
// patched when their target is known.
#include "gen/operands.h"

namespace velbric::compiler {

namespace {

bool IsKeyword(const Token& t, int command) { return t.kind == TokenKind::Keyword && t.code == command; }
bool IsOperator(const Token& t, int index) { return t.kind == TokenKind::Operator && t.code == index; }

// The open IF level's clause count (0 at level 0 or when the tables are out of shape).
int16_t ClauseCount(const Engine& e) {
  if (e.IfDepth < 0 || e.IfDepth >= static_cast<int16_t>(e.ifClauseCount.size())) return 0;
  return e.ifClauseCount[e.IfDepth];
}

IfClause* Clause(Engine& e, int16_t level, int16_t k) {
  if (level < 1 || level >= static_cast<int16_t>(e.ifStack.size()) || k < 1) return nullptr;
  auto& clauses = e.ifStack[level];
  if (k >= static_cast<int16_t>(clauses.size())) return nullptr;
  return &clauses[k];
}

// Comparison codes of conditions.
int ComparisonCode(const Token& t) {
  if (t.kind != TokenKind::Operator) return -1;
  switch (t.code) {
    case op::kLess: return 0x30;
    case op::kGreater: return 0x31;
    case op::kLessEqual: return 0x32;
    case op::kGreaterEqual: return 0x33;
    case op::kNotEqual: return 0x34;
    case op::kEqual: return 0x35;
    default: return -1;
  }
}

// One comparison in tokens f..l: left operand, comparison code, right operand.
int16_t CompileCondition(Engine& e, int32_t f, int32_t l) {
  if (l - f != 2) return err::kCondition;
  const TokenList& t = e.tokens();
  if (int16_t error = EncodeOperand(e, t[f], true)) return error;
  const int code = ComparisonCode(t[f + 1]);
  if (code < 0) return err::kCondition;
  e.EmitByte(static_cast<uint8_t>(code));
  return EncodeOperand(e, t[f + 2], true);
}

int16_t IfBody(Engine& e, int32_t first, int32_t last) {
  const TokenList& t = e.tokens();
  const bool forElseIf = e.ElseIfPending != 0;
  // 1. The last THEN of the line counts.
  int32_t then = 0;
  for (int32_t i = first + 1; i <= last; ++i)
    if (IsKeyword(t[i], cmd::THEN)) then = i;
  if (then == 0) return err::kNoThen;
  // 2. IF a op b THEN, or IF a op b AND|OR c op d THEN.
  const int32_t n = then - first;
  if (n != 4 && n != 8) return err::kCondition;
  // ELSEIF continues its block on the following lines; a statement after its THEN would be
  // lost, so it is refused.
  if (forElseIf && last > then) return err::kWrongSyntax;
  // 3. A new level for IF.
  if (!forElseIf) {
    if (e.IfDepth >= kMaxIfDepth) return err::kIfTooDeep;
    e.IfDepth = static_cast<int16_t>(e.IfDepth + 1);
    e.ifClauseCount.resize(static_cast<size_t>(e.IfDepth) + 1, 0);
    e.ifClauseCount[e.IfDepth] = 0;
    if (e.ifStack.size() <= static_cast<size_t>(e.IfDepth)) e.ifStack.resize(static_cast<size_t>(e.IfDepth) + 1);
    e.ifStack[e.IfDepth].assign(1, IfClause{});
  }
  if (e.IfDepth < 1 || static_cast<size_t>(e.IfDepth) >= e.ifClauseCount.size()) return kErrFault;
  // 4. The next clause of this level.
  const int16_t k = static_cast<int16_t>(e.ifClauseCount[e.IfDepth] + 1);
  e.ifClauseCount[e.IfDepth] = k;
  auto& clauses = e.ifStack[e.IfDepth];
  if (clauses.size() <= static_cast<size_t>(k)) clauses.resize(static_cast<size_t>(k) + 1);
  // 5. C0 and the false address, patched later.
  IfClause& clause = clauses[k];
  clause.line = e.CurrentLine;
  e.EmitByte(0xC0);
  clause.falsePatchPos = e.ObjPos() + 1;
  clause.endJumpPos = -1;
  e.EmitByte(0x00);
  e.EmitByte(0x00);
  // 6., 7. The condition.
  if (int16_t error = CompileCondition(e, first + 1, first + 3)) return error;
  if (n == 8) {
    if (IsKeyword(t[first + 4], cmd::AND))
      e.EmitByte(0x27);
    else if (IsKeyword(t[first + 4], cmd::OR))
      e.EmitByte(0x28);
    else
      return err::kCondition;
    if (int16_t error = CompileCondition(e, first + 5, first + 7)) return error;
  }
  // 8. End of the condition.
  e.EmitByte(0x00);
  // 9. A one-line IF goes on after THEN.
  if (last > then) {
    e.OneLineIf = 1;
    e.OneLineNext = then + 1;
  }
  return 0;
}

int16_t StmtIf(Engine& e, int32_t& first, int32_t& last) {
  const int16_t error = IfBody(e, first, last);
  e.ElseIfPending = 0;
  return error;
}

int16_t StmtElse(Engine& e, int32_t& first, int32_t& last) {
  const int16_t k = ClauseCount(e);
  if (k < 1) return err::kNoIf;
  IfClause* clause = Clause(e, e.IfDepth, k);
  if (clause == nullptr) return kErrFault;
  // The last clause already ended in an ELSE: a second ELSE (or an ELSEIF after it) would
  // leave the earlier jump without a target.
  if (clause->endJumpPos != -1) return err::kWrongSyntax;
  e.EmitByte(0xC4);
  clause->endJumpPos = e.ObjPos() + 1;
  e.EmitByte(0x00);
  e.EmitByte(0x00);
  e.PatchAddress(clause->falsePatchPos, e.ObjPos());
  if (last > first) {
    if (e.OneLineIf != 1) return err::kWrongSyntax;
    e.OneLineIf = 2;
    e.OneLineNext = first + 1;
  }
  return 0;
}

int16_t StmtElseIf(Engine& e, int32_t& first, int32_t& last) {
  int32_t elseFirst = first, elseLast = first;
  if (int16_t error = StmtElse(e, elseFirst, elseLast)) return error;
  e.ElseIfPending = -1;
  return StmtIf(e, first, last);
}

int16_t StmtEndIf(Engine& e, int32_t& first, int32_t& last) {
  if (first != last) return err::kSyntax;
  const int16_t count = ClauseCount(e);
  if (count < 1) return err::kNoIf;
  for (int16_t k = count; k >= 1; --k) {
    IfClause* clause = Clause(e, e.IfDepth, k);
    if (clause == nullptr) continue;
    e.PatchAddress(clause->endJumpPos == -1 ? clause->falsePatchPos : clause->endJumpPos, e.ObjPos());
  }
  e.IfDepth = static_cast<int16_t>(e.IfDepth - 1);
  if (e.IfDepth <= 0) {
    e.IfDepth = 0;
    e.ifClauseCount.assign(1, 0);
    e.ClearIfStack();
  } else {
    e.ifClauseCount.resize(static_cast<size_t>(e.IfDepth) + 1);
  }
  return 0;
}

int16_t StmtFor(Engine& e, int32_t& first, int32_t& last) {
  const TokenList& t = e.tokens();
  if (last != first + 5) return err::kSyntax;
  e.EmitByte(0xC1);
  if (!IsOperator(t[first + 2], op::kEqual) || t[first + 1].kind != TokenKind::Name ||
      !IsKeyword(t[first + 4], cmd::TO))
    return err::kSyntax;
  const Symbol* s = e.symbols.At(e.symbols.Find(t[first + 1].text));
  if (s == nullptr) return err::kNotDeclared;
  if (!IsVariableSymbol(*s)) return err::kOnlyVariable;
  ForRecord record;
  record.line = e.CurrentLine;
  record.varName = UpperCase(t[first + 1].text);
  if (int16_t error = EncodeOperand(e, t[first + 1], true)) return error;
  if (int16_t error = EncodeOperand(e, t[first + 3], true)) return error;
  record.testAddress = e.ObjPos();
  e.EmitByte(0xC3);
  if (int16_t error = EncodeOperand(e, t[first + 1], true)) return error;
  if (int16_t error = EncodeOperand(e, t[first + 5], true)) return error;
  record.exitPatchPos = e.ObjPos() + 1;
  e.EmitByte(0x00);
  e.EmitByte(0x00);
  e.forStack.push_back(std::move(record));
  return 0;
}

int16_t StmtNext(Engine& e, int32_t& first, int32_t& last) {
  const TokenList& t = e.tokens();
  if (last != first && last != first + 1) return err::kSyntax;
  e.EmitByte(0xC2);
  if (e.ForCount() < 1) return err::kNoFor;
  const ForRecord top = e.forStack.back();
  if (last == first + 1) {
    if (UpperCase(t[first + 1].text) != top.varName) return err::kForNextName;
    if (int16_t error = EncodeOperand(e, t[first + 1], true)) return error;
  } else {
    // The loop variable's operand bytes, as the FOR's C3 holds them.
    e.EmitByte(e.GetObjByte(top.testAddress + 2));
    e.EmitByte(e.GetObjByte(top.testAddress + 3));
  }
  e.EmitAddress(top.testAddress);
  e.PatchAddress(top.exitPatchPos, e.ObjPos());
  e.forStack.pop_back();
  return 0;
}

int16_t StmtGosub(Engine& e, int32_t& first, int32_t& last) {
  if (last != first + 1) return err::kSyntax;
  e.EmitByte(0xC5);
  e.AddLabelRef(ref::kGosub, first + 1);
  return 0;
}

int16_t OneByte(Engine& e, int32_t first, int32_t last, uint8_t code) {
  if (last != first) return err::kSyntax;
  e.EmitByte(code);
  return 0;
}

int16_t StmtReturn(Engine& e, int32_t& first, int32_t& last) { return OneByte(e, first, last, 0xC6); }
int16_t StmtBreak(Engine& e, int32_t& first, int32_t& last) { return OneByte(e, first, last, 0xCB); }
int16_t StmtWait(Engine& e, int32_t& first, int32_t& last) { return OneByte(e, first, last, 0xE9); }
int16_t StmtRun(Engine& e, int32_t& first, int32_t& last) { return OneByte(e, first, last, 0xEB); }
int16_t StmtTimerOff(Engine& e, int32_t& first, int32_t& last) { return OneByte(e, first, last, 0xCA); }
int16_t StmtStop(Engine& e, int32_t& first, int32_t& last) {
  if (last != first) return err::kSyntax;
  e.EmitByte(0xEA);
  e.EmitByte(0xE9);
  return 0;
}

int16_t StmtOn(Engine& e, int32_t& first, int32_t& last) {
  const TokenList& t = e.tokens();
  if (last - first < 3) return err::kSyntax;
  const Token& second = t[first + 1];
  // ON x GOTO l1, l2, ...
  if ((second.kind == TokenKind::Number || second.kind == TokenKind::Name) && IsKeyword(t[first + 2], cmd::GOTO)) {
    e.EmitByte(0xC7);
    const int16_t operandError = EncodeOperand(e, second, true);
    e.EmitByte(0x00);
    const int32_t countIndex = e.ObjPos();
    int16_t listError = 0;
    int32_t count = 0;
    for (int32_t p = first + 3; p <= last;) {
      if (++count > 255) {
        listError = err::kTooManyLabels;
        break;
      }
      e.AddLabelRef(ref::kOnGoto, p);
      if (p + 1 < last) {
        if (t[p + 1].kind != TokenKind::Comma) {
          listError = err::kSyntax;
          break;
        }
        p += 2;
      } else {
        p += 1;
      }
    }
    if (operandError == 0 && listError == 0) e.PutObjByte(countIndex, static_cast<uint8_t>(count));
    return listError ? listError : operandError;
  }
  // ON TIMER (n) GOSUB label
  if (IsKeyword(second, cmd::TIMER)) {
    if (last != first + 6 || !IsOperator(t[first + 2], op::kOpen) || t[first + 3].kind != TokenKind::Number ||
        !IsOperator(t[first + 4], op::kClose) || !IsKeyword(t[first + 5], cmd::GOSUB))
      return err::kSyntax;
    e.EmitByte(0xC9);
    const int64_t n = NumberTokenValue(t[first + 3]);
    if (n < 0 || n > 10) return err::kOverRange;
    e.EmitByte(n == 0 ? 0x0D : static_cast<uint8_t>(25 * n));
    e.AddLabelRef(ref::kOnTimer, first + 6);
    return 0;
  }
  // ON INT GOSUB label
  if (IsKeyword(second, cmd::INT) && IsKeyword(t[first + 2], cmd::GOSUB)) {
    if (last != first + 3) return err::kSyntax;
    e.EmitByte(0xC8);
    e.AddLabelRef(ref::kOnInt, first + 3);
    return 0;
  }
  return err::kSyntax;
}

}  // namespace

VELBRIC_STATEMENT(cmd::IF, StmtIf);
VELBRIC_STATEMENT(cmd::ELSE, StmtElse);
VELBRIC_STATEMENT(cmd::ELSEIF, StmtElseIf);
VELBRIC_STATEMENT(cmd::ENDIF, StmtEndIf);
VELBRIC_STATEMENT(cmd::FOR, StmtFor);
VELBRIC_STATEMENT(cmd::NEXT, StmtNext);
VELBRIC_STATEMENT(cmd::GOSUB, StmtGosub);
VELBRIC_STATEMENT(cmd::ON, StmtOn);
VELBRIC_STATEMENT(cmd::RETURN, StmtReturn);
VELBRIC_STATEMENT(cmd::BREAK, StmtBreak);
VELBRIC_STATEMENT(cmd::TIMEROFF, StmtTimerOff);
VELBRIC_STATEMENT(cmd::WAIT, StmtWait);
VELBRIC_STATEMENT(cmd::STOP, StmtStop);
VELBRIC_STATEMENT(cmd::RUN, StmtRun);

}  // namespace velbric::compiler

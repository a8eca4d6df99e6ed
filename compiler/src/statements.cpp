// The statement pass: one line after the other to the statement generators, then the label
// references and the checks of blocks left open at the end of the text.
#include <array>
#include <exception>
#include <utility>

#include "codegen.h"

namespace velbric::compiler {

namespace {

// Command number -> context message of the statement (0: the keyword is no statement).
constexpr std::array<std::pair<int, int16_t>, 79> kStatementContexts{{
    {cmd::DIM, 4},          {cmd::CONST, 10},       {cmd::IF, 48},          {cmd::ELSE, 49},
    {cmd::ELSEIF, 51},      {cmd::ENDIF, 50},       {cmd::FOR, 46},         {cmd::NEXT, 47},
    {cmd::GOTO, 44},        {cmd::ON, 62},          {cmd::GOSUB, 45},       {cmd::RETURN, 42},
    {cmd::OUT, 11},         {cmd::PULSE, 22},       {cmd::TOGGLE, 41},      {cmd::BREAK, 52},
    {cmd::BYTEOUT, 19},     {cmd::POKE, 21},        {cmd::ROMPOKE, 20},     {cmd::SERVO, 34},
    {cmd::PWM, 17},         {cmd::END, 57},         {cmd::DELAY, 35},       {cmd::ZERO, 32},
    {cmd::MOTOR, 24},       {cmd::MOVE, 7},         {cmd::SPEED, 28},       {cmd::KELOUT, 5},
    {cmd::LCDINIT, 59},     {cmd::PRINT, 37},       {cmd::CLS, 58},         {cmd::LOCATE, 16},
    {cmd::CSON, 60},        {cmd::CSOFF, 61},       {cmd::CONT, 31},        {cmd::MOTOROFF, 26},
    {cmd::BEEP, 43},        {cmd::PLAY, 38},        {cmd::SOUND, 6},        {cmd::TX, 12},
    {cmd::RX, 14},          {cmd::TIMEROFF, 56},    {cmd::ACCEL, 30},       {cmd::WAIT, 53},
    {cmd::STOP, 55},        {cmd::RUN, 54},         {cmd::DIR, 9},          {cmd::PTP, 23},
    {cmd::MOVEPOS, 63},     {cmd::POS, 64},         {cmd::FASTSERVO, 33},   {cmd::REMARK, 40},
    {cmd::FUNC, 29},        {cmd::INIT, 8},         {cmd::ERX, 15},         {cmd::ETX, 13},
    {cmd::MUSIC, 39},       {cmd::TEMPO, 36},       {cmd::FPWM, 18},        {cmd::AIMOTOR, 25},
    {cmd::AIMOTOROFF, 27},  {cmd::HIGHSPEED, 65},   {cmd::OPEN, 66},        {cmd::CLOSE, 67},
    {cmd::MOVE24, 7},       {cmd::GETMOTORSET, 142}, {cmd::GYROSET, 144},   {cmd::GYRODIR, 143},
    {cmd::GYROSENSE, 145},  {cmd::FILL, 151},       {cmd::ACTION, 152},     {cmd::OFFSET, 153},
    {cmd::ACCELSET, 155},   {cmd::ACCELDIR, 154},   {cmd::ACCELSENSE, 156}, {cmd::TILTSET, 158},
    {cmd::TILTDIR, 157},    {cmd::TILTSENSE, 159},  {cmd::MOTORMODE, 161},
}};

// Spreads the pairs into an array indexed by command number; keywords without a pair keep 0. The
// list's declared size of 79 has to match its entries: after removing one without lowering the
// size, a trailing {0, 0} would reset the context of command 0, DIM, and DIM would no longer count
// as a statement.
constexpr std::array<int16_t, kCommandCount> BuildContextTable() {
  std::array<int16_t, kCommandCount> table{};
  for (const auto& [command, context] : kStatementContexts) table[command] = context;
  return table;
}
constexpr std::array<int16_t, kCommandCount> kContextOf = BuildContextTable();

// Registered generators.
struct Registry {
  // Generators for all controller models, one slot per command number; null where none is
  // registered.
  std::array<Generator, kCommandCount> general{};
  struct ModelEntry {
    int command;
    int conType;
    Generator generator;
  };
  // Searched from front to back. The pair of command and conType is unique here, which
  // GeneratorRegistration ensures.
  std::vector<ModelEntry> byModel;
  std::array<bool, kCommandCount> hasModel{};  // some model has a generator of its own
  // Kept apart because an assignment starts with a name, not a keyword, and so has no slot of its
  // own in the command arrays.
  Generator assignment = nullptr;
  // Counts registrations for a command number out of range as well as real duplicates.
  int duplicates = 0;
};

// The registry is built on first use, so registration objects in other source files can reach it
// during static initialisation, whatever order those files are initialised in.
Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

// Context of an undefined label, by reference kind.
int16_t UndefinedLabelContext(uint8_t kind) {
  // Indexed by reference kind, giving GOTO, GOSUB, ON..GOTO, RX, ON..TIMER and ON..INT. The codes
  // don't simply ascend: GOTO is 70 and GOSUB 69. Kinds from 6 up are reported as MOVEPOS.
  static constexpr int16_t kContexts[6] = {70, 69, 71, 72, 73, 74};
  return kind < 6 ? kContexts[kind] : 75;
}

// The bytes that must stand at a label before a MOVEPOS may refer to it. Kind 8, for example, is
// entry 8 - 6 = 2: it needs 0xB1 followed by 0x06, and a mismatch is reported with message 77,
// "MOVEPOS G6B". The fields are wider than a byte so that -1 can't be confused with a byte value.
struct TargetCheck {
  int16_t first;   // required byte at the label's address
  int16_t second;  // required byte after it, -1 for none
  int16_t context;
};
// MOVEPOS targets, reference kinds 6..19.
constexpr TargetCheck kTargetChecks[14] = {
    {0xEF, -1, 76},   {0xB1, 0x00, 76}, {0xB1, 0x06, 77}, {0xB1, 0x0C, 78}, {0xB1, 0x12, 79},
    {0xB1, 0x18, 146}, {0xB1, 0x00, 80}, {0xB1, 0x08, 81}, {0xB1, 0x10, 82}, {0xB1, 0x18, 83},
    {0xB1, 0x00, 147}, {0xB1, 0x00, 148}, {0xB1, 0x00, 149}, {0xB1, 0x00, 150},
};

// Runs a generator; an exception escaping it becomes kErrFault.
int16_t RunGenerator(Generator generator, Engine& e, int32_t first, int32_t last) {
  try {
    return generator(e, first, last);
  } catch (...) {
    return kErrFault;
  }
}

}  // namespace

// Works only by its side effect on the registry. The first registration for a slot stays; later
// ones are counted and dropped. A null generator is ignored without being counted.
GeneratorRegistration::GeneratorRegistration(int command, Generator generator, int conType) {
  Registry& r = TheRegistry();
  if (generator == nullptr) return;
  if (command == kAssignmentCommand) {
    if (r.assignment) ++r.duplicates; else r.assignment = generator;
    return;
  }
  if (command < 0 || command >= kCommandCount) {
    ++r.duplicates;
    return;
  }
  if (conType == kAnyModel) {
    if (r.general[command]) ++r.duplicates; else r.general[command] = generator;
    return;
  }
  // Only the same command with the same model collides. A model entry may stand beside a general
  // generator for that command, and FindGenerator then prefers the model entry.
  for (const auto& m : r.byModel)
    if (m.command == command && m.conType == conType) {
      ++r.duplicates;
      return;
    }
  r.byModel.push_back({command, conType, generator});
  // Without this flag FindGenerator would never search byModel for the command.
  r.hasModel[command] = true;
}

// Prefers the generator of the given model, then the general one. The result is null if neither
// exists, so callers must test it.
Generator FindGenerator(int command, int conType) {
  const Registry& r = TheRegistry();
  if (command == kAssignmentCommand) return r.assignment;
  if (command < 0 || command >= kCommandCount) return nullptr;
  if (!r.hasModel[command]) return r.general[command];
  for (const auto& m : r.byModel)
    if (m.command == command && m.conType == conType) return m.generator;
  // Reached when only other models have their own generator for this command.
  return r.general[command];
}

int RejectedGeneratorRegistrations() { return TheRegistry().duplicates; }

int16_t StatementContext(int command) {
  return command >= 0 && command < kCommandCount ? kContextOf[command] : 0;
}

// Stores the bare context, not the finished message, and replaces any earlier error. It doesn't
// set Bas_Error_Line; that is left to the caller.
void Engine::Fail(int16_t error, std::u16string context) {
  control_.Bas_Error = error;
  control_.Bas_Error_Msg = std::move(context);
}

void Engine::FailWithMessage(int16_t error, int messageCode) {
  Fail(error, std::u16string(GetMessage(messageCode, control_.cmdLang)));
}

// Generates the lines in order and stops at the first error, recording its line. Labels are
// resolved only after the last line, because a reference may point forward to code not yet
// generated. Blocks left open are checked last, so a label error is reported ahead of them.
void Engine::GenerateCode() {
  VELBRICv2& c = control_;
  const int32_t total = c.TotalLines;
  c.LineObjPos.assign(static_cast<size_t>(total) + 1, 0);
  OneLineIf = 0;
  LineRanges::Walker ranges(lex.ranges);
  for (int32_t i = 1; i <= total; ++i) {
    CurrentLine = i;
    if (activeCallback_) Yield(60 + static_cast<int>(40LL * i / total));
    // Taken before the line is generated, so it marks where the line's code starts. A line that
    // emits nothing shares its position with the next one.
    if (static_cast<int32_t>(c.LineObjPos.size()) > i) c.LineObjPos[i] = objPos_;
    const LineTokenRange r = ranges.Next(i);
    GenerateLine(r.first, r.last);
    // A one-line IF has no ENDIF in the text, so its block is closed here by the ENDIF generator
    // with an empty token range. The flag is cleared so that the next line starts fresh.
    if (OneLineIf != 0) {
      if (Generator endIf = FindGenerator(cmd::ENDIF, ConType())) RunGenerator(endIf, *this, 0, 0);
      OneLineIf = 0;
    }
    // Tested only while there is no error, so the size message can't replace the actual cause.
    if (c.Bas_Error <= 0 && objPos_ > kMaxImageLength) FailWithMessage(kErrProgramTooBig, msg::kMemoryError);
    if (c.Bas_Error > 0) {
      c.Bas_Error_Line = i;
      return;
    }
  }
  ResolveLabels();
  if (c.Bas_Error > 0) return;
  // Error 29 reads "NEXT is not exist." and 33 below "No exist ENDIF." An open FOR is reported
  // ahead of an open IF, with the line taken from entry 1 however many loops are open.
  if (ForCount() > 0) {
    FailWithMessage(29, msg::kFor);
    c.Bas_Error_Line = forStack[1].line;
  } else if (IfDepth > 0) {
    FailWithMessage(33, msg::kIf);
    // If the stack holds no entry for this depth, the report falls back to CurrentLine, which the
    // loop left at the last line.
    const bool known = IfDepth < static_cast<int16_t>(ifStack.size()) && ifStack[IfDepth].size() > 1;
    c.Bas_Error_Line = known ? ifStack[IfDepth][1].line : CurrentLine;
  }
}

// Handles the tokens first to last, both included. Normally one statement takes the whole rest of
// the line; the loop goes round again only after a label or for the statement inside a one-line IF
// or ELSE.
void Engine::GenerateLine(int32_t first, int32_t last) {
  TokenList& t = tokens();
  // Dropping the comment before the length test makes a line holding only a comment end here
  // without code.
  if (t[last].kind == TokenKind::Comment) --last;
  if (last - first + 1 <= 0) return;
  int32_t i = first;
  while (i <= last) {
    const Token& token = t[i];
    switch (token.kind) {
      case TokenKind::Keyword: {
        const int command = token.code;
        // Tested before the generator lookup, so a disallowed command gives the controller error
        // whether or not a generator exists for it.
        if (!CommandEnabled(command)) {
          FailWithMessage(kErrNotSupported, msg::kControllerError);
          return;
        }
        const int16_t context = StatementContext(command);
        const Generator generator = context ? FindGenerator(command, ConType()) : nullptr;
        if (!generator) {
          Fail(kErrNotSupported, std::u16string(token.text));
          return;
        }
        const int16_t error = RunGenerator(generator, *this, i, last);
        if (error != 0) {
          FailWithMessage(error, context);
          return;
        }
        // After a one-line IF or its ELSE, work goes on at the token OneLineNext names. That index
        // must lie beyond i, otherwise the loop would never end.
        const bool goOn = (command == cmd::IF && OneLineIf == 1) || (command == cmd::ELSE && OneLineIf == 2);
        if (!goOn || OneLineNext <= i) return;
        i = OneLineNext;
        break;
      }
      case TokenKind::Name:
      case TokenKind::DotName: {
        const Generator assign = FindGenerator(kAssignmentCommand, ConType());
        const int16_t error = assign ? RunGenerator(assign, *this, i, last) : kErrNotSupported;
        if (error != 0) FailWithMessage(error, msg::kAssign);
        return;
      }
      case TokenKind::LabelDef: {
        LabelEntry* label = labels().At(labels().Find(token.text));
        if (!label) {
          Fail(24, std::u16string(token.text));
          return;
        }
        // The label marks the position of the next code emitted, so one alone on its line refers
        // to the following statement.
        label->address = objPos_;
        if (last <= i) return;
        ++i;
        break;
      }
      // A number where a statement should begin is a numeric label. It is entered in the label
      // table and its token changed to LabelDef; i stays put, so the next round takes the LabelDef
      // case and sets the address. A number already in the table gives error 13.
      case TokenKind::Number: {
        if (labels().Find(token.text) != 0) {
          Fail(13, std::u16string(token.text));
          return;
        }
        labels().Add(token.text);
        t.SetKind(i, TokenKind::LabelDef);
        break;
      }
      default:
        return;
    }
  }
}

// Writes the final address into every recorded reference, stopping at the first that fails. Each
// error here sets its own line, that of the reference or of the misplaced label, since CurrentLine
// no longer fits.
void Engine::ResolveLabels() {
  VELBRICv2& c = control_;
  for (const LabelRef& r : labelRefs_) {
    const LabelEntry* label = labels().At(labels().Find(r.name));
    if (!label) {
      FailWithMessage(25, UndefinedLabelContext(r.kind));
      c.Bas_Error_Line = r.line;
      return;
    }
    if (label->address < 0) {
      // The label is defined where no statement begins (inside or after a statement), so the
      // statement pass never gave it an address: point at its definition.
      MisplacedLabel(label->name, r.line);
      return;
    }
    if (r.kind >= ref::kMovePosModel2 && r.kind < ref::kKindCount) {
      const TargetCheck& check = kTargetChecks[r.kind - ref::kMovePosModel2];
      // An address counts the bytes before the label, while GetObjByte counts from 1, hence + 1
      // for the byte at the label and + 2 for the one after it.
      const bool ok = GetObjByte(label->address + 1) == check.first &&
                      (check.second < 0 || GetObjByte(label->address + 2) == check.second);
      if (!ok) {
        FailWithMessage(51, check.context);
        c.Bas_Error_Line = r.line;
        return;
      }
    }
    PatchAddress(r.patchPos, label->address);
  }
}

// Error 6 on the line where a label is defined out of place; the label as written is the
// context.
void Engine::MisplacedLabel(const std::u16string& upperName, int32_t referringLine) {
  VELBRICv2& c = control_;
  const TokenList& t = tokens();
  for (int32_t line = 1; line <= lex.ranges.Total(); ++line) {
    const LineTokenRange r = lex.ranges.Range(line);
    for (int32_t k = r.first; k <= r.last; ++k) {
      // The table's name is in upper case, so the token is converted before comparing; the message
      // still shows the spelling used in the program.
      if (t[k].kind == TokenKind::LabelDef && UpperCase(t[k].text) == upperName) {
        Fail(6, std::u16string(t[k].text));
        c.Bas_Error_Line = line;
        return;
      }
    }
  }
  // No definition was found among the tokens, so the line of the reference is the best place to
  // point at.
  Fail(6, upperName);
  c.Bas_Error_Line = referringLine;
}

}  // namespace velbric::compiler

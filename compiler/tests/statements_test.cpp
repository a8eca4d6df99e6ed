// The statement pass, label definitions and label resolution, through whole compiles.
#include "compile_fixture.h"

namespace velbric::compiler::testing {
namespace {

using Bytes = std::vector<uint8_t>;

// Small programs and their code, byte for byte (header and closing jump checked apart).
struct Golden {
  const char* name;
  std::vector<std::u16string_view> lines;
  Bytes code;  // from address 16, closing jump included
  std::vector<int32_t> lineObjPos;
};

class GoldenImage : public CompileTest, public ::testing::WithParamInterface<Golden> {};

TEST_P(GoldenImage, CompilesByteForByte) {
  const Golden& g = GetParam();
  ASSERT_EQ(Compile(g.lines), 0) << Message();
  EXPECT_EQ(Code(), g.code);
  EXPECT_EQ(basic.TotalBytes, 16 + static_cast<int32_t>(g.code.size()));
  EXPECT_EQ(basic.ObjCode[15], basic.TotalBytes & 0xFF);
  EXPECT_EQ(basic.ObjCode[16], basic.TotalBytes >> 8);
  EXPECT_EQ(basic.LineObjPos, g.lineObjPos);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, GoldenImage,
    ::testing::Values(
        // A numeric label and a jump to it on the same line.
        Golden{"NumericLabel", {u"10 GOTO 10"}, {0xC4, 0x10, 0x00, 0xC4, 0x13, 0x00}, {0, 16}},
        // Backward and forward references resolve alike; labels match regardless of case.
        Golden{"ForwardAndBack",
               {u"begin:", u"GOTO later", u"END", u"Later: GOTO BEGIN"},
               {0xC4, 0x16, 0x00, 0xC4, 0x13, 0x00, 0xC4, 0x10, 0x00, 0xC4, 0x19, 0x00},
               {0, 16, 16, 19, 22}},
        // A label after the last statement stands at the closing jump.
        Golden{"LabelAtEnd", {u"GOTO done", u"done:"}, {0xC4, 0x13, 0x00, 0xC4, 0x13, 0x00}, {0, 16, 19}},
        // Comments, empty lines and lines beginning with a string, operator or comma give no code.
        Golden{"NoCodeLines",
               {u"' remark", u"", u"\"text\"", u"+ 1", u", 2", u"END ' stop"},
               {0xC4, 0x10, 0x00, 0xC4, 0x13, 0x00},
               {0, 16, 16, 16, 16, 16, 16}},
        // Korean keywords compile like the English ones.
        Golden{"Korean", {u"\uCC98\uC74C:", u"\uAC00\uAE30 \uCC98\uC74C", u"\uB05D"},
               {0xC4, 0x10, 0x00, 0xC4, 0x13, 0x00, 0xC4, 0x16, 0x00}, {0, 16, 16, 19}},
        // A numeric label before a statement on the same line.
        Golden{"NumberThenStatement", {u"GOTO 20", u"20 END"}, {0xC4, 0x13, 0x00, 0xC4, 0x13, 0x00, 0xC4, 0x16, 0x00},
               {0, 16, 19}}),
    [](const auto& info) { return std::string(info.param.name); });

// Whole programs through the pass and the control-flow statements: block and one-line IF
// (the pass goes on after THEN and ELSE and closes the IF after the line) and FOR.
INSTANTIATE_TEST_SUITE_P(
    ControlFlow, GoldenImage,
    ::testing::Values(
        Golden{"BlockIf",
               {u"DIM A AS BYTE", u"IF A = 1 THEN", u"WAIT", u"ELSEIF A = 2 THEN", u"RUN", u"ELSE", u"STOP", u"ENDIF"},
               {0xC0, 0x1C, 0x00, 0x15, 0x40, 0x35, 0x11, 0x00, 0xE9, 0xC4, 0x2B, 0x00, 0xC0, 0x29, 0x00, 0x15,
                0x40, 0x35, 0x12, 0x02, 0x00, 0xEB, 0xC4, 0x2B, 0x00, 0xEA, 0xE9, 0xC4, 0x2B, 0x00},
               {0, 16, 16, 0x18, 0x19, 0x25, 0x26, 0x29, 0x2B}},
        Golden{"OneLineIf",
               {u"DIM A AS BYTE", u"IF A = 1 THEN GOTO L", u"L: END"},
               {0xC0, 0x1B, 0x00, 0x15, 0x40, 0x35, 0x11, 0x00, 0xC4, 0x1B, 0x00, 0xC4, 0x1B, 0x00, 0xC4, 0x1E, 0x00},
               {0, 16, 16, 0x1B}},
        Golden{"OneLineIfElse",
               {u"DIM A AS BYTE", u"IF A = 1 THEN ELSE GOTO L", u"L: END"},
               {0xC0, 0x1B, 0x00, 0x15, 0x40, 0x35, 0x11, 0x00, 0xC4, 0x1E, 0x00, 0xC4, 0x1E, 0x00, 0xC4, 0x1E, 0x00,
                0xC4, 0x21, 0x00},
               {0, 16, 16, 0x1E}},
        // The ENDIF after THEN closes the IF; the implicit one after the line finds none and is ignored.
        Golden{"OneLineIfEndIf",
               {u"DIM A AS BYTE", u"IF A = 1 THEN ENDIF"},
               {0xC0, 0x18, 0x00, 0x15, 0x40, 0x35, 0x11, 0x00, 0xC4, 0x18, 0x00},
               {0, 16, 16}},
        Golden{"ForNext",
               {u"DIM A AS BYTE", u"FOR A = 1 TO 10", u"WAIT", u"NEXT"},
               {0xC1, 0x15, 0x40, 0x11, 0xC3, 0x15, 0x40, 0x12, 0x0A, 0x21, 0x00, 0xE9, 0xC2, 0x15, 0x40, 0x14, 0x00,
                0xC4, 0x21, 0x00},
               {0, 16, 16, 0x1B, 0x1C}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CompileTest, OpenBlocksAtTheEndOfTheText) {
  EXPECT_EQ(Compile({u"DIM A AS BYTE", u"IF A = 1 THEN", u"FOR A = 1 TO 2", u"IF A = 2 THEN", u"ENDIF"}), 29);
  EXPECT_EQ(basic.Bas_Error_Line, 3);
  EXPECT_EQ(Message(), " Line\r\nError 29 : [FOR] NEXT is not exist.");
  EXPECT_EQ(Compile({u"DIM A AS BYTE", u"IF A = 1 THEN", u"IF A = 2 THEN", u"ENDIF"}), 33);
  EXPECT_EQ(basic.Bas_Error_Line, 2);
  EXPECT_EQ(Message(), " Line\r\nError 33 : [IF] No exist ENDIF.");
}

TEST_F(CompileTest, GotoAutoOnModelsWithTheActionRoutine) {
  for (int16_t type : {4, 8, 9}) {
    basic.Con_Type = type;
    ASSERT_EQ(Compile({u"GOTO AUTO"}), 0) << type;
    EXPECT_EQ(Code(), (Bytes{0xD0, 0x15, 0x40, 0x10, 0x00, 0xC4, 0x28, 0x27, 0xC4, 0x18, 0x00}));
  }
  basic.Con_Type = 0;
  EXPECT_EQ(Compile({u"END", u"GOTO AUTO"}), 25);  // a label named AUTO on other models
  EXPECT_EQ(basic.Bas_Error_Line, 2);
  EXPECT_EQ(Message(), " Line\r\nError 25 : [GOTO] No exist used label name.");
}

// Errors of the pass: code, line and the composed message.
struct PassError {
  const char* name;
  std::vector<std::u16string_view> lines;
  int16_t error;
  int32_t line;
  const char* message;  // English
};

class StatementPassError : public CompileTest, public ::testing::WithParamInterface<PassError> {};

TEST_P(StatementPassError, StopsWithCodeLineAndMessage) {
  const PassError& p = GetParam();
  EXPECT_EQ(Compile(p.lines), p.error);
  EXPECT_EQ(basic.Bas_Error, p.error);
  EXPECT_EQ(basic.Bas_Error_Line, p.line);
  EXPECT_EQ(Message(), p.message);
  EXPECT_EQ(basic.TotalBytes, 0);
  EXPECT_EQ(basic.ObjCode, (Bytes{0}));
}

INSTANTIATE_TEST_SUITE_P(
    Errors, StatementPassError,
    ::testing::Values(
        PassError{"DuplicateNumericLabel", {u"20 END", u"20 END"}, 13, 2,
                  " Line\r\nError 13 : [20] Exist same label name already."},
        // Resolution runs after every line: a later error of the pass wins over an undefined label.
        PassError{"UndefinedLabelAfterAllLines", {u"GOTO nowhere", u"END", u"GOTO nowhere2"}, 25, 1,
                  " Line\r\nError 25 : [GOTO] No exist used label name."},
        PassError{"LaterPassErrorFirst", {u"GOTO nowhere", u"5 END", u"5 END"}, 13, 3,
                  " Line\r\nError 13 : [5] Exist same label name already."},
        PassError{"KeywordThatIsNoStatement", {u"END", u"then"}, 999, 2,
                  " Line\r\nError 999 : [then] No support command."},
        PassError{"GroupWordAtLineStart", {u"G6A"}, 999, 1, " Line\r\nError 999 : [G6A] No support command."},
        PassError{"GeneratorError", {u"END", u"GOTO"}, 23, 2, " Line\r\nError 23 : [GOTO] Wrong command syntax."},
        PassError{"EndWithOperand", {u"END 1"}, 23, 1, " Line\r\nError 23 : [END] Wrong command syntax."},
        // A label defined where no statement begins never gets an address: its jumps would go
        // to address 0, so the label's position is reported on its own line.
        PassError{"LabelInsideStatement", {u"GOTO Here", u"\"x\" Here: END"}, 6, 2,
                  " Line\r\nError 6 : [Here] Wrong label name or label position."}),
    [](const auto& info) { return std::string(info.param.name); });

// More labels than a 16-bit count holds: every one keeps its own address.
TEST_F(CompileTest, MoreThan32767Labels) {
  std::u16string text;
  for (int k = 0; k < 33000; ++k) {
    if (k == 32999) text += u"END\r\n";
    const std::string label = "L" + std::to_string(k) + ":\r\n";
    text.append(label.begin(), label.end());
  }
  text += u"END\r\nGOTO L32999\r\nGOTO L0\r\nGOTO L32998";
  ASSERT_EQ(basic.Compile(text), 0) << Message();
  EXPECT_EQ(basic.TotalLines, 33005);
  EXPECT_EQ(Code(), (Bytes{0xC4, 0x10, 0x00, 0xC4, 0x13, 0x00, 0xC4, 0x13, 0x00, 0xC4, 0x10, 0x00, 0xC4, 0x10,
                           0x00, 0xC4, 0x1F, 0x00}));
}

TEST_F(CompileTest, MisplacedLabelWithoutReferencesIsHarmless) {
  EXPECT_EQ(Compile({u"\"x\" Here: END", u"END"}), 0);
}

TEST_F(CompileTest, KoreanMessages) {
  basic.cmdLang = 1;
  ASSERT_EQ(Compile({u"GOTO"}), 23);
  EXPECT_EQ(basic.Bas_Error_Msg, u"번째 줄에서\r\n에러 23 : [GOTO(가기)] 명령어의 형식이 맞지 않습니다.");
  basic.cmdLang = 3;
  ASSERT_EQ(Compile({u"GOTO"}), 23);
  EXPECT_EQ(Message(), " Line\r\nError 23 : [GOTO] Wrong command syntax.");
}

// ---- the pass and the resolution on a prepared engine ----

class PassTest : public CompileTest {
 protected:
  // Resets the engine and tokenizes text the way Compile does, without running the pass.
  void Prepare(const std::vector<std::u16string_view>& lines) {
    Engine& e = basic.engine();
    e.ResetCompileState();
    e.WriteObjHeader();
    for (int i = 0; i < kHeaderLength; ++i) e.EmitByte(e.GetObjByte(i + 1));
    SplitLines(Program(lines), e.source);
    basic.TotalLines = e.source.Total();
    ASSERT_FALSE(TokenizeLines(e.source, e.lex));
  }
};

TEST_F(PassTest, OpenForIsReportedOnTheOutermostForLine) {
  Prepare({u"END", u"END"});
  Engine& e = basic.engine();
  e.forStack.push_back(ForRecord{7, u"A", 0, 0});
  e.forStack.push_back(ForRecord{9, u"B", 0, 0});
  e.IfDepth = 1;  // an open IF too: the FOR is reported
  e.ifClauseCount.push_back(1);
  e.ifStack[1].push_back(IfClause{5, 0, -1});
  e.GenerateCode();
  EXPECT_EQ(basic.Bas_Error, 29);
  EXPECT_EQ(basic.Bas_Error_Line, 7);
  EXPECT_EQ(Utf8(basic.Bas_Error_Msg), "FOR");
}

TEST_F(PassTest, OpenIfIsReportedOnTheInnermostIfLine) {
  Prepare({u"END"});
  Engine& e = basic.engine();
  e.IfDepth = 2;
  e.ifClauseCount = {0, 1, 2};
  e.ifStack[1].push_back(IfClause{3, 0, -1});
  e.ifStack[2].push_back(IfClause{6, 0, -1});
  e.ifStack[2].push_back(IfClause{8, 0, -1});
  e.GenerateCode();
  EXPECT_EQ(basic.Bas_Error, 33);
  EXPECT_EQ(basic.Bas_Error_Line, 6);
  EXPECT_EQ(Utf8(basic.Bas_Error_Msg), "IF");
}

TEST_F(PassTest, UndefinedLabelIsReportedBeforeAnOpenFor) {
  Prepare({u"GOTO nowhere"});
  Engine& e = basic.engine();
  e.forStack.push_back(ForRecord{1, u"A", 0, 0});
  e.GenerateCode();
  EXPECT_EQ(basic.Bas_Error, 25);
}

// MOVEPOS references check the first bytes at their label.
struct TargetCase {
  uint8_t kind;
  Bytes good;        // bytes at the label that pass
  int16_t context;   // message code of the failure
};

class MovePosTarget : public PassTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(MovePosTarget, MustStandBeforeThePosOfItsForm) {
  const TargetCase& c = GetParam();
  for (bool matching : {true, false}) {
    Prepare({u"P:", u"GOTO P"});
    Engine& e = basic.engine();
    e.labels().At(1)->address = e.ObjPos();
    Bytes at = c.good;
    if (!matching) at.back() ^= 0x01;
    for (uint8_t b : at) e.EmitByte(b);
    e.CurrentLine = 2;
    e.AddLabelRef(c.kind, e.range(2).last);  // the token P of line 2
    e.ResolveLabels();
    if (matching) {
      EXPECT_EQ(basic.Bas_Error, 0) << int(c.kind);
      EXPECT_EQ(e.GetObjByte(e.labelRefs().back().patchPos), 16);
    } else {
      EXPECT_EQ(basic.Bas_Error, 51) << int(c.kind);
      EXPECT_EQ(basic.Bas_Error_Line, 2);
      EXPECT_EQ(basic.Bas_Error_Msg, GetMessage(c.context, 0));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, MovePosTarget,
                         ::testing::Values(TargetCase{6, {0xEF}, 76}, TargetCase{7, {0xB1, 0x00}, 76},
                                           TargetCase{8, {0xB1, 0x06}, 77}, TargetCase{9, {0xB1, 0x0C}, 78},
                                           TargetCase{10, {0xB1, 0x12}, 79}, TargetCase{11, {0xB1, 0x18}, 146},
                                           TargetCase{12, {0xB1, 0x00}, 80}, TargetCase{13, {0xB1, 0x08}, 81},
                                           TargetCase{14, {0xB1, 0x10}, 82}, TargetCase{15, {0xB1, 0x18}, 83},
                                           TargetCase{16, {0xB1, 0x00}, 147}, TargetCase{17, {0xB1, 0x00}, 148},
                                           TargetCase{18, {0xB1, 0x00}, 149}, TargetCase{19, {0xB1, 0x00}, 150}));

TEST_F(PassTest, UndefinedLabelContextByReferenceKind) {
  const int16_t contexts[] = {70, 69, 71, 72, 73, 74, 75, 75, 75, 75, 75, 75, 75, 75, 75, 75, 75, 75, 75, 75};
  for (uint8_t kind = 0; kind < 20; ++kind) {
    Prepare({u"GOTO missing"});
    Engine& e = basic.engine();
    e.CurrentLine = 1;
    e.AddLabelRef(kind, e.range(1).last);
    e.ResolveLabels();
    EXPECT_EQ(basic.Bas_Error, 25);
    EXPECT_EQ(basic.Bas_Error_Msg, GetMessage(contexts[kind], 0)) << int(kind);
  }
}

TEST(GeneratorRegistry, EveryKeyRegisteredOnce) {
  EXPECT_EQ(RejectedGeneratorRegistrations(), 0);
  EXPECT_NE(FindGenerator(cmd::GOTO, 0), nullptr);
  EXPECT_NE(FindGenerator(cmd::END, 7), nullptr);
  EXPECT_EQ(FindGenerator(-5, 0), nullptr);
  EXPECT_EQ(FindGenerator(kCommandCount, 0), nullptr);
}

TEST(GeneratorRegistry, StatementContextsFollowTheDispatchTable) {
  int statements = 0;
  for (int c = 0; c < kCommandCount; ++c) statements += StatementContext(c) != 0;
  EXPECT_EQ(statements, 79);
  EXPECT_EQ(StatementContext(cmd::MOVE24), 7);
  EXPECT_EQ(StatementContext(cmd::MOTORMODE), 161);
  EXPECT_EQ(StatementContext(cmd::THEN), 0);
  EXPECT_EQ(StatementContext(-1), 0);
}

}  // namespace
}  // namespace velbric::compiler::testing

// The control as a whole: creation, the compile driver, re-entry, the host hooks.
#include <stdexcept>
#include <string>

#include "compile_fixture.h"

namespace velbric::compiler::testing {
namespace {

using Bytes = std::vector<uint8_t>;

// Reads a control that has never compiled, so each value here is what the constructor leaves.
// Other tests lean on some of them: the dispatch tests write 2 over Con_ID's 1 and 0 over
// cmdLang's 1 to prove that the put arrived.
TEST(ControlCreation, StartsWithTheDocumentedValues) {
  VELBRICv2 basic;
  EXPECT_EQ(basic.Con_ID, 1);
  EXPECT_EQ(basic.Con_Type, 0);
  EXPECT_EQ(basic.Con_MajorVer, 1);
  EXPECT_EQ(basic.Con_MinorVer, 0);
  EXPECT_EQ(basic.cmdLang, 1);
  EXPECT_EQ(basic.TotalCommands, 138);
  EXPECT_EQ(basic.Major, 2);
  EXPECT_EQ(basic.Minor, 7);
  EXPECT_EQ(basic.Bas_Error, 0);
  EXPECT_EQ(basic.TotalBytes, 0);
  EXPECT_TRUE(basic.ObjCode.empty());
  EXPECT_TRUE(basic.LineObjPos.empty());
  EXPECT_TRUE(basic.VarNAME.empty());
  // Every command flag is clear at creation.
  for (int c = 0; c < kCommandCount; ++c) EXPECT_FALSE(basic.engine().CommandEnabled(c)) << c;
}

// A compile switches every command on for itself: the host clears all flags first, yet END
// compiles and all flags read as set afterwards. A host that wants a command off must therefore
// clear its flag while the compile is running, as the next test does.
TEST_F(CompileTest, CommandFlagsOfTheHostDoNotStopACompile) {
  basic.CommandUnuseAll();
  EXPECT_EQ(Compile({u"END"}), 0);
  for (int c = 0; c < kCommandCount; ++c) EXPECT_TRUE(basic.engine().CommandEnabled(c)) << c;
}

TEST_F(CompileTest, CommandDisallowedDuringTheCompileStopsIt) {
  basic.SetCompileCallback([this](CompilePhase phase, int16_t percent) {
    // Clearing the flag before Compile would be undone, so it happens in a yield of the running
    // compile. The name is given in lower case and still matches END.
    if (phase == CompilePhase::Yield && percent >= 60) basic.CommandUnuse(u"end");
  });
  EXPECT_EQ(Compile({u"END"}), 999);
  EXPECT_EQ(basic.Bas_Error_Line, 1);
  EXPECT_EQ(Message(), " Line\r\nError 999 : [Controller Error : ] No support command.");
}

TEST_F(CompileTest, CallbackSeesBeginOneYieldPerLineAndPassAndEnd) {
  std::vector<std::pair<CompilePhase, int16_t>> seen;
  basic.SetCompileCallback([&](CompilePhase phase, int16_t percent) { seen.emplace_back(phase, percent); });
  ASSERT_EQ(Compile({u"END", u"END", u"END", u"END"}), 0);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front().first, CompilePhase::Begin);
  EXPECT_EQ(seen.back().first, CompilePhase::End);
  int yields = 0;
  // Starting from 0 also makes the first comparison reject a negative percentage; after that each
  // yield may repeat or raise the value but not lower it.
  int16_t last = 0;
  for (auto [phase, percent] : seen) {
    if (phase != CompilePhase::Yield) continue;
    ++yields;
    EXPECT_GE(percent, last);
    EXPECT_LE(percent, 100);
    last = percent;
  }
  // Three passes each yield once per line, so four lines give 12 yields, with Begin and End not
  // counted.
  EXPECT_EQ(yields, 3 * 4);
  EXPECT_EQ(last, 100);
}

TEST_F(CompileTest, CompileStartedFromTheCallbackIsRefused) {
  int16_t nested = 0;
  InvokeStatus nestedInvoke = InvokeStatus::Ok;
  basic.SetCompileCallback([&](CompilePhase phase, int16_t percent) {
    // The guard on nested lets the attempt happen once: the refused call stores a nonzero result,
    // and later yields return early.
    if (phase != CompilePhase::Yield || percent < 60 || nested != 0) return;
    nested = basic.Compile(u"GOTO nowhere");
    const DispatchValue text = std::u16string(u"END");
    nestedInvoke = basic.Invoke(0x6003013A, DispatchKind::Method, {&text, 1}, nullptr);
  });
  // The outer compile must succeed although both inner calls came in the middle of it, one
  // straight through Compile and one through the dispatch id of the same method.
  ASSERT_EQ(Compile({u"10 GOTO 20", u"20 END"}), 0);
  EXPECT_EQ(nested, VELBRICv2::kCompileBusy);
  EXPECT_EQ(nestedInvoke, InvokeStatus::Busy);
  // Code starts at offset 16 of the image, addresses are low byte first. GOTO 20 at 16 jumps to
  // 0x13, which is 19; END at 19 is a jump to itself; the closing jump at 22 (0x16) also targets
  // itself and ends the program.
  EXPECT_EQ(Code(), (Bytes{0xC4, 0x13, 0x00, 0xC4, 0x13, 0x00, 0xC4, 0x16, 0x00}));
  // The refused calls must not store their own text either, so SourceText still holds the outer
  // program.
  EXPECT_EQ(basic.SourceText, Program({u"10 GOTO 20", u"20 END"}));
  EXPECT_FALSE(basic.IsCompiling());
  // And the control compiles again afterwards.
  basic.SetCompileCallback({});
  EXPECT_EQ(Compile({u"END"}), 0);
}

TEST_F(CompileTest, SourceTextChangedFromTheCallbackLeavesTheRunningCompileWhole) {
  // The host replaces SourceText with a short, freshly allocated text while the lines are
  // cut and tokenized: the compile still reads the text it was given.
  basic.SetCompileCallback([&](CompilePhase phase, int16_t) {
    if (phase == CompilePhase::Yield) basic.SourceText = std::u16string(u"X") + std::u16string(1, u'Y');
  });
  // The long middle line pushes the source past the small-string size, so its characters live on
  // the heap. A compile that merely pointed into SourceText would then read freed or overwritten
  // memory after the first yield.
  ASSERT_EQ(Compile({u"10 GOTO 20", u"' a comment long enough to leave the short-string buffer", u"20 END"}), 0);
  // The comment line adds no code, so the bytes equal those of the two-line program without it.
  EXPECT_EQ(Code(), (Bytes{0xC4, 0x13, 0x00, 0xC4, 0x13, 0x00, 0xC4, 0x16, 0x00}));
}

TEST_F(CompileTest, CallbackReplacedFromItselfKeepsTheRunningCompile) {
  int calls = 0;
  basic.SetCompileCallback([&](CompilePhase, int16_t) {
    ++calls;
    // This assignment replaces the very function that is executing. The control has to keep the
    // running one alive until the compile ends, or its captures would be gone.
    basic.SetCompileCallback([&](CompilePhase, int16_t) { calls += 1000; });
  });
  ASSERT_EQ(Compile({u"END", u"END"}), 0);
  // One Begin, three passes over two lines and one End make 8 calls, all to the first callback; a
  // single call to the replacement would add 1000.
  EXPECT_EQ(calls, 1 + 3 * 2 + 1);
  ASSERT_EQ(Compile({u"END"}), 0);  // the next compile has the new one
  EXPECT_GE(calls, 1000);
}

TEST_F(CompileTest, HostFailureInsideTheCallbackIsACompileErrorNotAnException) {
  int ends = 0;
  basic.SetCompileCallback([&](CompilePhase phase, int16_t percent) {
    if (phase == CompilePhase::End) {
      ++ends;
      // End is reported even after the compile has failed, and this second exception must not
      // replace the error already recorded.
      throw std::runtime_error("host failure at the end");
    }
    if (phase == CompilePhase::Yield && percent > 60) throw std::runtime_error("host failure");
  });
  EXPECT_EQ(Compile({u"END", u"END"}), kErrFault);
  EXPECT_EQ(basic.Bas_Error_Line, 1);
  EXPECT_EQ(Message(), " Line\r\nError 1001 : [] Occur error.");
  EXPECT_EQ(basic.TotalBytes, 0);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(basic.IsCompiling());
  // A failing End handler alone does not change the result.
  basic.SetCompileCallback([](CompilePhase phase, int16_t) {
    if (phase == CompilePhase::End) throw std::runtime_error("host failure at the end");
  });
  EXPECT_EQ(Compile({u"END"}), 0);
  // The smallest image: 16 bytes before the code, 3 for END and 3 for the closing jump.
  EXPECT_EQ(basic.TotalBytes, 22);
}

TEST_F(CompileTest, FailingClockLeavesTheDateBytesZero) {
  basic.SetClock([]() -> CompileClock { throw std::runtime_error("no clock"); });
  ASSERT_EQ(Compile({u"END"}), 0);
  // Offsets 9 to 14 hold the date. The check on the byte at offset 1 shows that the rest of the
  // header is still written when the clock throws.
  EXPECT_EQ(std::vector<uint8_t>(basic.ObjCode.begin() + 9, basic.ObjCode.begin() + 15), Bytes(6, 0));
  EXPECT_EQ(basic.ObjCode[1], 'T');
}

TEST_F(CompileTest, LexerErrorResetsTheLineTable) {
  ASSERT_EQ(Compile({u"END", u"END", u"END"}), 0);
  // Slot 0 is a placeholder, so line n is at index n. Each END takes three bytes: 16, 19, 22.
  ASSERT_EQ(basic.LineObjPos, (std::vector<int32_t>{0, 16, 19, 22}));
  ASSERT_NE(Compile({u"END", u"A = !"}), 0);
  EXPECT_EQ(basic.Bas_Error, 1);
  EXPECT_EQ(basic.Bas_Error_Line, 2);
  EXPECT_EQ(Message(), " Line\r\nError 1 : [!] Occur syntax analysis processing error.");
  EXPECT_EQ(basic.TotalLines, 2);
  // Two lines plus the placeholder, all zero: neither the 16 and 19 of the earlier compile nor a
  // partial result remains. Start and length are filled because the lines are cut before the bad
  // character is met.
  EXPECT_EQ(basic.LineObjPos, (std::vector<int32_t>{0, 0, 0}));
  EXPECT_EQ(basic.LineStartPos, (std::vector<int32_t>{0, 1, 6}));
  EXPECT_EQ(basic.LineLength, (std::vector<int32_t>{0, 3, 5}));
  EXPECT_EQ(basic.TotalBytes, 0);
  // A failed compile leaves a single zero byte in ObjCode, not an empty array, while TotalBytes is
  // 0.
  EXPECT_EQ(basic.ObjCode, (Bytes{0}));
}

TEST_F(CompileTest, FailedCompileLeavesNoImageAndTheNextStartsClean) {
  ASSERT_EQ(Compile({u"END"}), 0);
  ASSERT_EQ(Compile({u"GOTO nowhere"}), 25);
  EXPECT_EQ(basic.TotalBytes, 0);
  EXPECT_EQ(basic.ObjCode, (Bytes{0}));
  ASSERT_EQ(Compile({u"x: GOTO x"}), 0);
  EXPECT_EQ(basic.Bas_Error_Line, 0);
  EXPECT_TRUE(basic.Bas_Error_Msg.empty());
  EXPECT_EQ(Code(), (Bytes{0xC4, 0x10, 0x00, 0xC4, 0x13, 0x00}));
}

TEST_F(CompileTest, LineTableCountsUtf16UnitsAndCrLf) {
  ASSERT_EQ(basic.Compile(u"END\r\n\uB05D\r\n\r\n  END  \r\n"), 0);
  EXPECT_EQ(basic.TotalLines, 4);
  // Positions count from 1 and include the two units of each line end: 1 + 3 + 2 = 6, 6 + 1 + 2 =
  // 9, 9 + 0 + 2 = 11. The final line end opens no fifth line.
  EXPECT_EQ(basic.LineStartPos, (std::vector<int32_t>{0, 1, 6, 9, 11}));
  EXPECT_EQ(basic.LineLength, (std::vector<int32_t>{0, 3, 1, 0, 7}));
  EXPECT_EQ(basic.LineObjPos, (std::vector<int32_t>{0, 16, 19, 22, 22}));
}

TEST_F(CompileTest, KeywordsFoundByTheLexerFillTheCommandWords) {
  ASSERT_EQ(Compile({u"GOTO x", u"x: END"}), 0);
  // Each keyword overwrites the one before, so the last in the source, END, is what remains after
  // GOTO.
  EXPECT_EQ(basic.EngCmd, u"END");
  EXPECT_EQ(basic.KorCmd, u"끝");
}

TEST(DelayTime, WaitsOnlyForOneToSixtyThousandMilliseconds) {
  VELBRICv2 basic;
  std::vector<int32_t> waits;
  basic.SetDelayHandler([&](int32_t ms) { waits.push_back(ms); });
  // Both limits are inclusive: 1 and 60000 reach the handler, while 0, -5 and 60001 are dropped
  // without a call.
  for (int32_t ms : {0, -5, 60001, 1, 60000}) basic.DelayTime(ms);
  EXPECT_EQ(waits, (std::vector<int32_t>{1, 60000}));
}

TEST(HanjaConversion, DoesNothing) {
  VELBRICv2 basic;
  basic.Wan2Jo(u"\uD55C");
  EXPECT_EQ(basic.Jo2Wan(), u"");
}

// A compile sees none of the bytes the one before it left in the code buffer: a MOVEPOS whose
// label ends the program finds no POS there, also right after a compile that had one there.
TEST_F(CompileTest, ACompileSeesNoBytesTheOneBeforeLeft) {
  const std::vector<std::u16string_view> withPos = {u"MOVEPOS G6A, P1", u"P1: POS G6A, 100, 100"};
  const std::vector<std::u16string_view> withoutPos = {u"MOVEPOS G6A, P1", u"P1:"};
  EXPECT_EQ(Compile(withoutPos), 51);
  ASSERT_EQ(Compile(withPos), 0);
  const Bytes first = basic.ObjCode;
  // This is the compile that matters: the buffer has just held a POS at the address where P1 now
  // ends the program, and the result must still be 51, as it was before any POS was compiled.
  EXPECT_EQ(Compile(withoutPos), 51);
  EXPECT_EQ(basic.Bas_Error_Line, 1);
  ASSERT_EQ(Compile(withPos), 0);
  EXPECT_EQ(basic.ObjCode, first);
}

}  // namespace
}  // namespace velbric::compiler::testing

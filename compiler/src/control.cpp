// The compiler control: creation, the compile driver and the command-table members.
#include <chrono>
#include <new>
#include <thread>

#include "codegen.h"
#include "velbric/compiler/VELBRICv2.h"

namespace velbric::compiler {

namespace {

// Version information of the library.
constexpr int16_t kVersionMajor = 2;
constexpr int16_t kVersionMinor = 7;
constexpr char16_t kCompanyName[] = u"Velbric";
constexpr char16_t kFileDescription[] = u"";

// Marks an instance as compiling for the lifetime of one Compile call.
class CompilingScope {
 public:
  explicit CompilingScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~CompilingScope() { flag_ = false; }

 private:
  bool& flag_;
};

// Puts a command's words into the control's EngCmd, KorCmd, JpnCmd and ChnCmd.
void TakeCommandWords(VELBRICv2& c, CommandStrings&& words) {
  c.EngCmd = std::move(words.eng);
  c.KorCmd = std::move(words.kor);
  c.JpnCmd = std::move(words.jpn);
  c.ChnCmd = std::move(words.chn);
}

}  // namespace

Engine::Engine(VELBRICv2& control) : control_(control) {
  objBuffer_.reset(static_cast<uint8_t*>(std::calloc(static_cast<size_t>(kObjBufferSize) + 1, 1)));
  if (!objBuffer_) throw std::bad_alloc();
  ifClauseCount.assign(1, 0);
  ClearIfStack();
  forStack.assign(1, ForRecord{});
  labelRefs_.reserve(16);
}

void Engine::ClearIfStack() {
  ifStack.resize(kMaxIfDepth + 1);
  for (std::vector<IfClause>& level : ifStack) level.assign(1, IfClause{});
}

void Engine::Yield(int percent) {
  if (activeCallback_) activeCallback_(CompilePhase::Yield, static_cast<int16_t>(percent));
}

void Engine::ResetCompileState() {
  VELBRICv2& c = control_;
  // 1. Lines, tokens, labels, label references, symbols.
  source.Clear();
  c.TotalLines = 0;
  c.LineLength.assign(1, 0);
  c.LineStartPos.assign(1, 0);
  lex.Clear();
  labelRefs_.clear();
  symbols.Clear();
  // 2. RAM for variables.
  NextVarAddress = 64;
  // 3. The variable table.
  c.VarNAME.assign(1, std::u16string());
  c.VarPOS.assign(1, 0);
  c.VarTYPE.assign(1, 0);
  c.VarDIM.assign(1, 0);
  c.TotalVars = 0;
  // 4. Blocks.
  forStack.assign(1, ForRecord{});
  ifClauseCount.assign(1, 0);
  ClearIfStack();
  IfDepth = 0;
  ElseIfPending = 0;
  // 5. The image.
  ClearObjBuffer();
  objPos_ = 0;
  c.TotalBytes = 0;
  c.ObjCode.assign(1, 0);
  // 6. Errors.
  c.Bas_Error = 0;
  c.Bas_Error_Line = 0;
  c.Bas_Error_Msg.clear();
  // 7. Sound.
  PlayOctave = 1;
  PlayTempo = 7;
  MusicOctave = 3;
  // 8.
  c.Remark.clear();
  CurrentLine = 0;
  OneLineIf = 0;
  OneLineNext = 0;
  // 9. Every compile starts with every command allowed.
  flags_.UseAll();
}

VELBRICv2::VELBRICv2() : engine_(std::make_unique<Engine>(*this)) {
  Major = kVersionMajor;
  Minor = kVersionMinor;
  CompanyName = kCompanyName;
  FileDescription = kFileDescription;
  TotalCommands = static_cast<int16_t>(kHighestCommand);
  Con_ID = 1;
  Con_MajorVer = 1;
  Con_MinorVer = 0;
  cmdLang = 1;
}

VELBRICv2::~VELBRICv2() = default;

bool VELBRICv2::IsCompiling() const { return engine_->compiling_; }

void VELBRICv2::SetCompileCallback(CompileCallback callback) { engine_->callback_ = std::move(callback); }
void VELBRICv2::SetDelayHandler(DelayHandler handler) { engine_->delay_ = std::move(handler); }
void VELBRICv2::SetClock(ClockSource clock) { engine_->clock_ = std::move(clock); }

int16_t VELBRICv2::Compile(const std::u16string& Editor_Text) {
  Engine& e = *engine_;
  if (e.compiling_) return kCompileBusy;
  CompilingScope scope(e.compiling_);
  // The host may set another callback from its callback: the running compile keeps its own.
  e.activeCallback_ = e.callback_;
  const CompileCallback& callback = e.activeCallback_;
  // The host's End handler runs once; a failure inside it is the host's own and is not
  // passed on.
  bool finished = false;
  const auto finish = [&] {
    if (finished) return;
    finished = true;
    try {
      if (callback) callback(CompilePhase::End, 100);
    } catch (...) {
    }
  };
  const auto fail = [&] {
    TotalBytes = 0;
    ObjCode.assign(1, 0);
    finish();
    try {
      Bas_Error_Msg = ComposeErrorMsg(Bas_Error, Bas_Error_Msg, cmdLang);
    } catch (...) {
      Bas_Error_Msg.clear();
    }
    return Bas_Error;
  };
  try {
    if (callback) callback(CompilePhase::Begin, 0);
    e.ResetCompileState();
    e.WriteObjHeader();
    e.objPos_ = kHeaderLength;

    // Lines and tokens. A blank text is the empty program: no lines, header and closing jump.
    SourceText = Editor_Text;
    ProgressFn progress;
    // The host runs while the lines are cut and may change its text or SourceText then: the
    // lines keep their own copy, taken before the first progress report. Without a host
    // callback nothing runs in between and the lines view SourceText.
    if (callback) {
      progress = [&e](int percent) { e.Yield(percent); };
      if (!SourceText.empty()) SplitLines(SourceText, e.source, progress);
    } else if (!SourceText.empty()) {
      SplitLinesInPlace(SourceText, e.source);
    }
    TotalLines = e.source.Total();
    const LexError lexError = TokenizeLines(e.source, e.lex, progress);
    // The tokens hold what the passes need of the lines: the line table moves to the hosts'
    // members instead of being copied beside it. The text stays: the tokens view it.
    if (TotalLines > 0) {
      LineStartPos = std::move(e.source.startPos);
      LineLength = std::move(e.source.length);
      e.source.startPos.clear();
      e.source.length.clear();
    }
    if (e.lex.lastCommand >= 0) {
      CommandStrings words;
      compiler::GetCommandString(e.lex.lastCommand, words);
      TakeCommandWords(*this, std::move(words));
    }
    if (lexError) {
      Bas_Error = static_cast<int16_t>(lexError.code);
      Bas_Error_Msg = lexError.text;
      Bas_Error_Line = lexError.line;
      // The line table belongs to this text now: no stale code addresses.
      LineObjPos.assign(static_cast<size_t>(TotalLines) + 1, 0);
      return fail();
    }

    // Statements, labels, open blocks.
    e.GenerateCode();
    if (Bas_Error != 0) return fail();

    // The closing jump to itself, then the length.
    const int32_t a = e.ObjPos();
    e.EmitByte(0xC4);
    e.EmitAddress(a);
    if (Bas_Error == 0 && e.ObjPos() > kMaxImageLength) {
      Bas_Error = kErrProgramTooBig;
      Bas_Error_Msg = GetMessage(msg::kMemoryError, cmdLang);
    }
    if (Bas_Error != 0) {
      Bas_Error_Line = 0;
      return fail();
    }
    e.PutObjByte(15, Engine::LoByte(e.ObjPos()));
    e.PutObjByte(16, Engine::HiByte(e.ObjPos()));
    TotalBytes = e.ObjPos();
    e.CopyObjCode();
    finish();
    return 0;
  } catch (...) {
    // Out of memory, a failure of the host's handler, or another failure the passes do not
    // code themselves.
    Bas_Error = kErrFault;
    Bas_Error_Line = e.CurrentLine;
    Bas_Error_Msg.clear();
    return fail();
  }
}

void VELBRICv2::DelayTime(int32_t TimeInterval) {
  if (TimeInterval < 1 || TimeInterval > 60000) return;
  if (engine_->delay_) {
    engine_->delay_(TimeInterval);
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(TimeInterval));
}

int16_t VELBRICv2::IsCommand(const std::u16string& txt_str) {
  CommandStrings words{EngCmd, KorCmd, JpnCmd, ChnCmd};
  const int found = compiler::IsCommand(txt_str, words);
  if (found >= 0) TakeCommandWords(*this, std::move(words));
  return static_cast<int16_t>(found);
}

void VELBRICv2::GetCommandString(int16_t CmdNum) {
  if (CmdNum < 0 || CmdNum > kHighestCommand) return;
  CommandStrings words;
  compiler::GetCommandString(CmdNum, words);
  TakeCommandWords(*this, std::move(words));
}

void VELBRICv2::HelpCmd(int16_t CmdNo) {
  HelpStrings help;
  compiler::HelpCmd(CmdNo, help);
  EngHelpMsg = std::move(help.eng);
  KorHelpMsg = std::move(help.kor);
  JpnHelpMsg = std::move(help.jpn);
  ChnHelpMsg = std::move(help.chn);
}

void VELBRICv2::Wan2Jo(const std::u16string&) {}
std::u16string VELBRICv2::Jo2Wan() { return std::u16string(); }

void VELBRICv2::CommandUseAll() { engine_->commandFlags().UseAll(); }
void VELBRICv2::CommandUnuseAll() { engine_->commandFlags().UnuseAll(); }
void VELBRICv2::CommandUse(const std::u16string& cmdstr) { engine_->commandFlags().Use(cmdstr); }
void VELBRICv2::CommandUnuse(const std::u16string& cmdstr) { engine_->commandFlags().Unuse(cmdstr); }

}  // namespace velbric::compiler

#pragma once
// The BASIC compiler control VELBRICv2 (shared library libkvx2.so).
//
// Hosts create one instance, set Filename, Con_ID and Con_Type, call Compile with the whole
// program text (lines ended by CR LF) and read the results from the public properties:
// Bas_Error (0 = success), Bas_Error_Line, Bas_Error_Msg, TotalBytes and ObjCode (elements
// 1..TotalBytes), the line table and the variable table. Array properties keep element 0
// empty; hosts read elements 1..n. An empty vector stands for an empty VARIANT.
//
// Every property is a plain public member that a host may also write. The same members are
// reachable late-bound through Invoke(dispatch id, ...), which never throws.
//
// A compile runs on the caller's thread. It calls the host's compile callback when it starts,
// once per source line in each of its three passes (with the progress 0..100, so that the host
// can repaint its progress window and run its event loop) and when it ends. A Compile started
// from that callback is refused: it returns kCompileBusy (Invoke returns InvokeStatus::Busy)
// and leaves the running compile and every property untouched.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velbric::compiler {

class Engine;

// Date and time written into the image header.
struct CompileClock {
  int year = 2000;  // full year; the header keeps year mod 100
  int month = 1;
  int day = 1;
  int hour = 0;  // 0..23
  int minute = 0;
  int second = 0;
};

// A value passed through the dispatch interface (the VARIANT of the control's interface).
using DispatchValue = std::variant<std::monostate, int16_t, int32_t, uint8_t, std::u16string,
                                   std::vector<uint8_t>, std::vector<int16_t>,
                                   std::vector<int32_t>, std::vector<std::u16string>>;

enum class DispatchKind { Method, PropertyGet, PropertyPut };

enum class InvokeStatus : int32_t {
  Ok = 0,
  MemberNotFound,  // no member with that dispatch id
  WrongKind,       // a method called as a property, a property put on a method, ...
  BadParamCount,   // wrong number of arguments
  TypeMismatch,    // an argument that cannot be converted to the member's type
  Overflow,        // a number outside the member's range
  Busy,            // Compile refused while a compile of the same instance runs
  Failed,          // an unexpected failure inside the member (reported, never thrown)
};

enum class DispatchType { None, I2, I4, U1, Str, Variant };

struct DispatchMember {
  std::u16string_view name;
  int32_t id;
  bool isMethod;
  DispatchType type;  // property type, or method result type
  int argCount;       // methods: number of arguments
};

enum class CompilePhase { Begin, Yield, End };
// Begin: show the progress window (percent 0). Yield: one step of a pass with the progress
// 0..100; the host may run its event loop here. End: the compile is over (unload the window).
using CompileCallback = std::function<void(CompilePhase phase, int16_t percent)>;
// Waits the given milliseconds for DelayTime (the host runs its event loop meanwhile).
using DelayHandler = std::function<void(int32_t milliseconds)>;
using ClockSource = std::function<CompileClock()>;

class VELBRICv2 {
 public:
  static constexpr int16_t kCompileBusy = -1;

  VELBRICv2();
  ~VELBRICv2();
  VELBRICv2(const VELBRICv2&) = delete;
  VELBRICv2& operator=(const VELBRICv2&) = delete;

  // ---- properties, in the interface's member order ----
  int16_t Bas_Error = 0;
  int32_t Bas_Error_Line = 0;
  std::u16string Bas_Error_Msg;
  uint8_t Con_ID = 1;
  int16_t Con_Type = 0;
  uint8_t Con_MajorVer = 1;
  uint8_t Con_MinorVer = 0;
  int32_t TotalBytes = 0;
  int16_t TotalCommands = 138;
  std::vector<uint8_t> ObjCode;
  int32_t TotalLines = 0;
  std::vector<int32_t> LineObjPos;
  std::vector<int32_t> LineStartPos;
  std::vector<int32_t> LineLength;
  int16_t TotalVars = 0;
  std::vector<std::u16string> VarNAME;
  std::vector<int16_t> VarPOS;
  std::vector<uint8_t> VarTYPE;
  std::vector<int32_t> VarDIM;
  std::u16string SourceText;
  std::u16string EngCmd;
  std::u16string KorCmd;
  std::u16string JpnCmd;
  std::u16string ChnCmd;
  int16_t Major = 2;
  int16_t Minor = 7;
  std::u16string CompanyName;
  std::u16string FileDescription;
  uint8_t HCode1 = 0;
  uint8_t HCode2 = 0;
  int16_t cmdLang = 1;
  std::u16string KorHelpMsg;
  std::u16string EngHelpMsg;
  std::u16string JpnHelpMsg;
  std::u16string ChnHelpMsg;
  std::u16string Filename;
  std::u16string Remark;

  // ---- methods ----
  void DelayTime(int32_t TimeInterval);
  int16_t IsCommand(const std::u16string& txt_str);
  // Returns Bas_Error of this compile, or kCompileBusy when refused (see above).
  int16_t Compile(const std::u16string& Editor_Text);
  void HelpCmd(int16_t CmdNo);
  void GetCommandString(int16_t CmdNum);
  void Wan2Jo(const std::u16string& H_Str);
  std::u16string Jo2Wan();
  void CommandUseAll();
  void CommandUnuseAll();
  void CommandUse(const std::u16string& cmdstr);
  void CommandUnuse(const std::u16string& cmdstr);

  // ---- dispatch interface ----
  // Calls a member by dispatch id. Arguments are converted to the member's types as
  // late binding does (numbers between widths with a range check, numbers to text and text
  // to numbers). Never throws.
  InvokeStatus Invoke(int32_t dispid, DispatchKind kind, std::span<const DispatchValue> args,
                      DispatchValue* result) noexcept;
  // The members of the interface with their dispatch ids.
  static std::span<const DispatchMember> Members();
  // The dispatch id of a member name (letter case ignored), or 0 when there is none.
  static int32_t DispatchIdOf(std::u16string_view name);

  // ---- host hooks ----
  void SetCompileCallback(CompileCallback callback);
  void SetDelayHandler(DelayHandler handler);  // default: sleeps on the calling thread
  void SetClock(ClockSource clock);            // default: the local time of the computer
  bool IsCompiling() const;

  // The compiler's internals (statement generators, tests).
  Engine& engine() { return *engine_; }

 private:
  std::unique_ptr<Engine> engine_;
};

}  // namespace velbric::compiler

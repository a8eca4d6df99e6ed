// The control's dispatch interface: members by dispatch id, with late-binding conversions.
#include <charconv>
#include <limits>
#include <string>
#include <type_traits>

#include "commands.h"
#include "velbric/compiler/VELBRICv2.h"

namespace velbric::compiler {

namespace {

using T = DispatchType;

// Each row holds the name, the dispatch id, whether it is a method, the value type and the
// method's argument count. Properties carry 0 as their count because Invoke works out their
// argument count from the access kind instead. A row alone does not make a member callable: its id
// also needs a case in Invoke's switch, or calls end in MemberNotFound.
constexpr DispatchMember kMembers[] = {
    {u"Bas_Error", 0x400300D7, false, T::I2, 0},
    {u"Bas_Error_Line", 0x400300D8, false, T::I4, 0},
    {u"Bas_Error_Msg", 0x400300D9, false, T::Str, 0},
    {u"Con_ID", 0x400300DA, false, T::U1, 0},
    {u"Con_Type", 0x4003014D, false, T::I2, 0},
    {u"Con_MajorVer", 0x400300DB, false, T::U1, 0},
    {u"Con_MinorVer", 0x400300DC, false, T::U1, 0},
    {u"TotalBytes", 0x400300DD, false, T::I4, 0},
    {u"TotalCommands", 0x400300DE, false, T::I2, 0},
    {u"ObjCode", 0x400300DF, false, T::Variant, 0},
    {u"TotalLines", 0x400300E0, false, T::I4, 0},
    {u"LineObjPos", 0x400300E1, false, T::Variant, 0},
    {u"LineStartPos", 0x400300E2, false, T::Variant, 0},
    {u"LineLength", 0x400300E3, false, T::Variant, 0},
    {u"TotalVars", 0x400300E4, false, T::I2, 0},
    {u"VarNAME", 0x400300E5, false, T::Variant, 0},
    {u"VarPOS", 0x400300E6, false, T::Variant, 0},
    {u"VarTYPE", 0x400300E7, false, T::Variant, 0},
    {u"VarDIM", 0x400300E8, false, T::Variant, 0},
    {u"SourceText", 0x400300E9, false, T::Str, 0},
    {u"EngCmd", 0x400300EA, false, T::Str, 0},
    {u"KorCmd", 0x400300EB, false, T::Str, 0},
    {u"JpnCmd", 0x4003014B, false, T::Str, 0},
    {u"ChnCmd", 0x4003014C, false, T::Str, 0},
    {u"Major", 0x400300EC, false, T::I2, 0},
    {u"Minor", 0x400300ED, false, T::I2, 0},
    {u"CompanyName", 0x400300EE, false, T::Str, 0},
    {u"FileDescription", 0x400300EF, false, T::Str, 0},
    {u"HCode1", 0x400300F0, false, T::U1, 0},
    {u"HCode2", 0x400300F1, false, T::U1, 0},
    {u"cmdLang", 0x40030148, false, T::I2, 0},
    {u"KorHelpMsg", 0x400300F2, false, T::Str, 0},
    {u"EngHelpMsg", 0x400300F3, false, T::Str, 0},
    {u"JpnHelpMsg", 0x40030149, false, T::Str, 0},
    {u"ChnHelpMsg", 0x4003014A, false, T::Str, 0},
    {u"Filename", 0x400300F4, false, T::Str, 0},
    {u"Remark", 0x400300F5, false, T::Str, 0},
    {u"DelayTime", 0x60030148, true, T::None, 1},
    {u"IsCommand", 0x600300E7, true, T::I2, 1},
    {u"Compile", 0x6003013A, true, T::None, 1},
    {u"HelpCmd", 0x6003013D, true, T::None, 1},
    {u"GetCommandString", 0x60030140, true, T::None, 1},
    {u"Wan2Jo", 0x60030141, true, T::None, 1},
    {u"Jo2Wan", 0x60030142, true, T::Str, 0},
    {u"CommandUseAll", 0x60030144, true, T::None, 0},
    {u"CommandUnuseAll", 0x60030145, true, T::None, 0},
    {u"CommandUse", 0x60030146, true, T::None, 1},
    {u"CommandUnuse", 0x60030147, true, T::None, 1},
};

// The pointer refers to the static table, so it stays valid after the call; an unknown id gives
// null, which Invoke must test before reading the row.
const DispatchMember* FindMember(int32_t id) {
  for (const DispatchMember& m : kMembers)
    if (m.id == id) return &m;
  return nullptr;
}

// A value as a number, as late binding converts it: numbers as they are, text holding a
// decimal integer (blanks around it allowed), Empty as 0.
bool ToNumber(const DispatchValue& v, int64_t& out) {
  if (std::holds_alternative<std::monostate>(v)) {
    out = 0;
    return true;
  }
  // The comma expression stores the value and then yields true. Widening to 64 bits keeps the
  // sign, so the int16_t -1 stays -1, while a uint8_t gives 0 to 255.
  if (auto p = std::get_if<int16_t>(&v)) return out = *p, true;
  if (auto p = std::get_if<int32_t>(&v)) return out = *p, true;
  if (auto p = std::get_if<uint8_t>(&v)) return out = *p, true;
  if (auto p = std::get_if<std::u16string>(&v)) {
    std::u16string_view s = TrimSpaces(*p);
    // Twenty characters are just enough for the longest int64_t, -9223372036854775808 with its
    // sign. Longer text is refused even if it is only padded with zeros, and blank text is no
    // number, unlike Empty.
    if (s.empty() || s.size() > 20) return false;
    std::string ascii;
    for (char16_t c : s) {
      // Rejecting everything beyond ASCII makes the narrowing to char lossless; otherwise a wide
      // character could be cut down to something that looks like a digit.
      if (c > 127) return false;
      ascii.push_back(static_cast<char>(c));
    }
    const char* b = ascii.data();
    const char* end = b + ascii.size();
    // std::from_chars accepts a leading minus but no plus, so the plus is stepped over here. A
    // lone "+" leaves an empty range, which from_chars reports as invalid.
    if (*b == '+') ++b;
    auto [ptr, ec] = std::from_chars(b, end, out);
    // The whole text must be consumed: "12.5" stops at the point and fails. Digits too large for
    // int64_t also fail here, so ToInt reports them as TypeMismatch and not as Overflow.
    return ec == std::errc() && ptr == end;
  }
  // Array values end up here, as they have no numeric form.
  return false;
}

// Converts through int64_t first, so that a value that is no number and a number that does not fit
// get different answers: for a uint8_t, "abc" is TypeMismatch and "300" is Overflow. The target is
// written only on success, so a failed property write keeps the old value.
template <typename Int>
InvokeStatus ToInt(const DispatchValue& v, Int& out) {
  int64_t n = 0;
  if (!ToNumber(v, n)) return InvokeStatus::TypeMismatch;
  if (n < std::numeric_limits<Int>::min() || n > std::numeric_limits<Int>::max()) return InvokeStatus::Overflow;
  out = static_cast<Int>(n);
  return InvokeStatus::Ok;
}

// Numbers become their decimal text, so the int16_t -5 gives "-5". Arrays give TypeMismatch and
// leave the target as it was.
InvokeStatus ToText(const DispatchValue& v, std::u16string& out) {
  if (auto p = std::get_if<std::u16string>(&v)) {
    out = *p;
    return InvokeStatus::Ok;
  }
  // This test has to come before ToNumber, which would turn Empty into 0 and so yield the text "0"
  // where an empty string is wanted.
  if (std::holds_alternative<std::monostate>(v)) {
    out.clear();
    return InvokeStatus::Ok;
  }
  int64_t n = 0;
  if (!ToNumber(v, n)) return InvokeStatus::TypeMismatch;
  const std::string digits = std::to_string(n);
  // The digits and the minus sign are ASCII, whose codes are the same in UTF-16, so copying char
  // by char is a full conversion.
  out.assign(digits.begin(), digits.end());
  return InvokeStatus::Ok;
}

// An array property: read as the array (Empty when it has no elements), written from an
// array of the same element type or from Empty.
template <typename Vec>
InvokeStatus Access(Vec& member, DispatchKind kind, std::span<const DispatchValue> args, DispatchValue* result) {
  if (kind == DispatchKind::PropertyGet) {
    // A caller may pass no result; the read then succeeds and the value is dropped.
    if (result) {
      if (member.empty()) *result = std::monostate{};
      else *result = member;
    }
    return InvokeStatus::Ok;
  }
  // Reading args[0] relies on Invoke having checked that a PropertyPut brings exactly one
  // argument.
  if (std::holds_alternative<std::monostate>(args[0])) {
    member.clear();
    return InvokeStatus::Ok;
  }
  // The element type must match exactly; unlike numbers and text, arrays are not converted, and a
  // mismatch leaves the member unchanged.
  if (auto p = std::get_if<Vec>(&args[0])) {
    member = *p;
    return InvokeStatus::Ok;
  }
  return InvokeStatus::TypeMismatch;
}

// As a non-template, this overload wins over the array template for text members, so they are
// written through ToText and accept numbers and Empty too. An empty string is read as a string,
// not as Empty.
InvokeStatus Access(std::u16string& member, DispatchKind kind, std::span<const DispatchValue> args,
                    DispatchValue* result) {
  if (kind == DispatchKind::PropertyGet) {
    if (result) *result = member;
    return InvokeStatus::Ok;
  }
  return ToText(args[0], member);
}

// The constraint sets this template apart from the array one, whose signature is otherwise
// identical, and makes it the better match for integer members. Their writes are range-checked by
// ToInt: 256 written to a uint8_t member gives Overflow.
template <typename Int>
  requires std::is_integral_v<Int>
InvokeStatus Access(Int& member, DispatchKind kind, std::span<const DispatchValue> args, DispatchValue* result) {
  if (kind == DispatchKind::PropertyGet) {
    if (result) *result = member;
    return InvokeStatus::Ok;
  }
  return ToInt(args[0], member);
}

}  // namespace

std::span<const DispatchMember> VELBRICv2::Members() { return kMembers; }

// Both sides are upper-cased, so lookup ignores case: "totalbytes" finds TotalBytes. The result 0
// means not found, since no row uses 0 as its id.
int32_t VELBRICv2::DispatchIdOf(std::u16string_view name) {
  const std::u16string wanted = UpperCase(name);
  for (const DispatchMember& m : kMembers)
    if (UpperCase(m.name) == wanted) return m.id;
  return 0;
}

// Checks run in a fixed order: id, kind, argument count, and only then argument conversion. Since
// the function is noexcept, an exception that got past the catch would end the program, so the try
// covers the entire body.
InvokeStatus VELBRICv2::Invoke(int32_t dispid, DispatchKind kind, std::span<const DispatchValue> args,
                               DispatchValue* result) noexcept {
  try {
    const DispatchMember* m = FindMember(dispid);
    if (!m) return InvokeStatus::MemberNotFound;
    if (m->isMethod) {
      if (kind != DispatchKind::Method) return InvokeStatus::WrongKind;
      if (static_cast<int>(args.size()) != m->argCount) return InvokeStatus::BadParamCount;
    } else {
      if (kind == DispatchKind::Method) return InvokeStatus::WrongKind;
      // A write takes the new value as its one argument and a read takes none, so a property read
      // with an index is refused with BadParamCount.
      const size_t wanted = kind == DispatchKind::PropertyPut ? 1 : 0;
      if (args.size() != wanted) return InvokeStatus::BadParamCount;
    }
    // Cleared before dispatch, so a method without a value, or a call whose conversion fails,
    // leaves Empty and not an old value. Calls refused by the checks above, and property writes,
    // leave the caller's result untouched.
    if (result && kind != DispatchKind::PropertyPut) *result = std::monostate{};

    // The ids repeat those in kMembers and must be kept in step with them. For properties, the
    // member's C++ type picks the Access overload, and with it the conversion rules.
    switch (dispid) {
      case 0x400300D7: return Access(Bas_Error, kind, args, result);
      case 0x400300D8: return Access(Bas_Error_Line, kind, args, result);
      case 0x400300D9: return Access(Bas_Error_Msg, kind, args, result);
      case 0x400300DA: return Access(Con_ID, kind, args, result);
      case 0x4003014D: return Access(Con_Type, kind, args, result);
      case 0x400300DB: return Access(Con_MajorVer, kind, args, result);
      case 0x400300DC: return Access(Con_MinorVer, kind, args, result);
      case 0x400300DD: return Access(TotalBytes, kind, args, result);
      case 0x400300DE: return Access(TotalCommands, kind, args, result);
      case 0x400300DF: return Access(ObjCode, kind, args, result);
      case 0x400300E0: return Access(TotalLines, kind, args, result);
      case 0x400300E1: return Access(LineObjPos, kind, args, result);
      case 0x400300E2: return Access(LineStartPos, kind, args, result);
      case 0x400300E3: return Access(LineLength, kind, args, result);
      case 0x400300E4: return Access(TotalVars, kind, args, result);
      case 0x400300E5: return Access(VarNAME, kind, args, result);
      case 0x400300E6: return Access(VarPOS, kind, args, result);
      case 0x400300E7: return Access(VarTYPE, kind, args, result);
      case 0x400300E8: return Access(VarDIM, kind, args, result);
      case 0x400300E9: return Access(SourceText, kind, args, result);
      case 0x400300EA: return Access(EngCmd, kind, args, result);
      case 0x400300EB: return Access(KorCmd, kind, args, result);
      case 0x4003014B: return Access(JpnCmd, kind, args, result);
      case 0x4003014C: return Access(ChnCmd, kind, args, result);
      case 0x400300EC: return Access(Major, kind, args, result);
      case 0x400300ED: return Access(Minor, kind, args, result);
      case 0x400300EE: return Access(CompanyName, kind, args, result);
      case 0x400300EF: return Access(FileDescription, kind, args, result);
      case 0x400300F0: return Access(HCode1, kind, args, result);
      case 0x400300F1: return Access(HCode2, kind, args, result);
      case 0x40030148: return Access(cmdLang, kind, args, result);
      case 0x400300F2: return Access(KorHelpMsg, kind, args, result);
      case 0x400300F3: return Access(EngHelpMsg, kind, args, result);
      case 0x40030149: return Access(JpnHelpMsg, kind, args, result);
      case 0x4003014A: return Access(ChnHelpMsg, kind, args, result);
      case 0x400300F4: return Access(Filename, kind, args, result);
      case 0x400300F5: return Access(Remark, kind, args, result);

      case 0x60030148: {  // DelayTime
        int32_t ms = 0;
        // Arguments are converted in full before the method runs, so a failed conversion returns
        // its status with no side effect of the call.
        if (auto s = ToInt(args[0], ms); s != InvokeStatus::Ok) return s;
        DelayTime(ms);
        return InvokeStatus::Ok;
      }
      case 0x600300E7: {  // IsCommand
        std::u16string word;
        if (auto s = ToText(args[0], word); s != InvokeStatus::Ok) return s;
        const int16_t found = IsCommand(word);
        if (result) *result = found;
        return InvokeStatus::Ok;
      }
      case 0x6003013A: {  // Compile
        std::u16string text;
        if (auto s = ToText(args[0], text); s != InvokeStatus::Ok) return s;
        // A Compile that arrives while another is running is turned away before it starts. The
        // test follows the conversion, so an unusable argument reports TypeMismatch even while
        // busy.
        if (IsCompiling()) return InvokeStatus::Busy;
        Compile(text);
        return InvokeStatus::Ok;
      }
      case 0x6003013D: {  // HelpCmd
        int16_t no = 0;
        if (auto s = ToInt(args[0], no); s != InvokeStatus::Ok) return s;
        HelpCmd(no);
        return InvokeStatus::Ok;
      }
      case 0x60030140: {  // GetCommandString
        int16_t no = 0;
        if (auto s = ToInt(args[0], no); s != InvokeStatus::Ok) return s;
        GetCommandString(no);
        return InvokeStatus::Ok;
      }
      case 0x60030141: {  // Wan2Jo
        std::u16string text;
        if (auto s = ToText(args[0], text); s != InvokeStatus::Ok) return s;
        Wan2Jo(text);
        return InvokeStatus::Ok;
      }
      case 0x60030142:  // Jo2Wan
        // Jo2Wan is called only if the caller takes a value; without a result pointer the call
        // just reports Ok.
        if (result) *result = Jo2Wan();
        return InvokeStatus::Ok;
      case 0x60030144:
        CommandUseAll();
        return InvokeStatus::Ok;
      case 0x60030145:
        CommandUnuseAll();
        return InvokeStatus::Ok;
      // Both ids take one list as text and share its conversion; the dispatch id then selects the
      // method.
      case 0x60030146:
      case 0x60030147: {
        std::u16string list;
        if (auto s = ToText(args[0], list); s != InvokeStatus::Ok) return s;
        if (dispid == 0x60030146) CommandUse(list); else CommandUnuse(list);
        return InvokeStatus::Ok;
      }
    }
    // Reached when an id is in kMembers but has no case above.
    return InvokeStatus::MemberNotFound;
  } catch (...) {
    // Turns any C++ exception, such as a failed allocation, into a status, as none may leave this
    // noexcept function.
    return InvokeStatus::Failed;
  }
}

}  // namespace velbric::compiler

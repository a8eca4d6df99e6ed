// The dispatch interface: every member by its id, conversions, and no exception ever.
#include <map>
#include <string>

#include "compile_fixture.h"

namespace velbric::compiler::testing {
namespace {

// The interface as the hosts bind to it.
const std::map<std::u16string, int32_t> kInterface = {
    {u"Bas_Error", 0x400300D7},      {u"Bas_Error_Line", 0x400300D8}, {u"Bas_Error_Msg", 0x400300D9},
    {u"Con_ID", 0x400300DA},         {u"Con_Type", 0x4003014D},       {u"Con_MajorVer", 0x400300DB},
    {u"Con_MinorVer", 0x400300DC},   {u"TotalBytes", 0x400300DD},     {u"TotalCommands", 0x400300DE},
    {u"ObjCode", 0x400300DF},        {u"TotalLines", 0x400300E0},     {u"LineObjPos", 0x400300E1},
    {u"LineStartPos", 0x400300E2},   {u"LineLength", 0x400300E3},     {u"TotalVars", 0x400300E4},
    {u"VarNAME", 0x400300E5},        {u"VarPOS", 0x400300E6},         {u"VarTYPE", 0x400300E7},
    {u"VarDIM", 0x400300E8},         {u"SourceText", 0x400300E9},     {u"EngCmd", 0x400300EA},
    {u"KorCmd", 0x400300EB},         {u"JpnCmd", 0x4003014B},         {u"ChnCmd", 0x4003014C},
    {u"Major", 0x400300EC},          {u"Minor", 0x400300ED},          {u"CompanyName", 0x400300EE},
    {u"FileDescription", 0x400300EF}, {u"HCode1", 0x400300F0},        {u"HCode2", 0x400300F1},
    {u"cmdLang", 0x40030148},        {u"KorHelpMsg", 0x400300F2},     {u"EngHelpMsg", 0x400300F3},
    {u"JpnHelpMsg", 0x40030149},     {u"ChnHelpMsg", 0x4003014A},     {u"Filename", 0x400300F4},
    {u"Remark", 0x400300F5},         {u"DelayTime", 0x60030148},      {u"IsCommand", 0x600300E7},
    {u"Compile", 0x6003013A},        {u"HelpCmd", 0x6003013D},        {u"GetCommandString", 0x60030140},
    {u"Wan2Jo", 0x60030141},         {u"Jo2Wan", 0x60030142},         {u"CommandUseAll", 0x60030144},
    {u"CommandUnuseAll", 0x60030145}, {u"CommandUse", 0x60030146},    {u"CommandUnuse", 0x60030147},
};

TEST(Dispatch, MembersAreTheInterface) {
  std::map<std::u16string, int32_t> members;
  // Copying the members into a map makes the comparison independent of their order, while a
  // missing, extra, renamed or renumbered member fails it. Hosts may bind by number, so an id must
  // not change once published.
  for (const DispatchMember& m : VELBRICv2::Members()) members[std::u16string(m.name)] = m.id;
  EXPECT_EQ(members, kInterface);
  // A name that is no member gives 0, and Invoke in turn answers id 0 with MemberNotFound, so 0
  // must not be used as a member's id. The two lookups after it show that letter case does not
  // matter.
  EXPECT_EQ(VELBRICv2::DispatchIdOf(u"basic"), 0);
  EXPECT_EQ(VELBRICv2::DispatchIdOf(u"compile"), 0x6003013A);
  EXPECT_EQ(VELBRICv2::DispatchIdOf(u"CMDLANG"), 0x40030148);
}

// A value of the member's own type, different from what a fresh control holds.
DispatchValue Sample(DispatchType type, int32_t id) {
  // The value must have exactly the type the property reads back as, since the round trip compares
  // type and content. Variant says only that the member is an array, so the id picks the element
  // type: bytes for ObjCode and VarTYPE, 16-bit for VarPOS, strings for VarNAME, 32-bit for the
  // others. A new array property with another element type needs its own case here.
  switch (type) {
    case DispatchType::I2: return int16_t{3};
    // 70000 does not fit in 16 bits, so a path that narrowed the value would be noticed.
    case DispatchType::I4: return int32_t{70000};
    case DispatchType::U1: return uint8_t{2};
    case DispatchType::Str: return std::u16string(u"x\uD55C");
    case DispatchType::Variant:
      if (id == 0x400300DF || id == 0x400300E7) return std::vector<uint8_t>{0, 1, 2};
      if (id == 0x400300E6) return std::vector<int16_t>{0, 64};
      if (id == 0x400300E5) return std::vector<std::u16string>{u"", u"A"};
      return std::vector<int32_t>{0, 5};
    case DispatchType::None: break;
  }
  return std::monostate{};
}

TEST(Dispatch, EveryPropertyReadsAndWritesThroughItsId) {
  for (const DispatchMember& m : VELBRICv2::Members()) {
    if (m.isMethod) continue;
    // A new control for each property keeps one write from influencing the next and guarantees
    // that the sample differs from what was there.
    VELBRICv2 basic;
    const DispatchValue value = Sample(m.type, m.id);
    SCOPED_TRACE(Utf8(std::u16string(m.name)));
    EXPECT_EQ(basic.Invoke(m.id, DispatchKind::PropertyPut, {&value, 1}, nullptr), InvokeStatus::Ok);
    DispatchValue read;
    EXPECT_EQ(basic.Invoke(m.id, DispatchKind::PropertyGet, {}, &read), InvokeStatus::Ok);
    // Comparing two variants checks the held alternative before the value, so an int16 3 returned
    // as an int32 3 would fail.
    EXPECT_EQ(read, value);
    // Wrong use of a property.
    EXPECT_EQ(basic.Invoke(m.id, DispatchKind::Method, {}, &read), InvokeStatus::WrongKind);
    // A get takes no argument and a put takes exactly one; both are refused by count, whatever the
    // value.
    EXPECT_EQ(basic.Invoke(m.id, DispatchKind::PropertyGet, {&value, 1}, &read), InvokeStatus::BadParamCount);
    EXPECT_EQ(basic.Invoke(m.id, DispatchKind::PropertyPut, {}, nullptr), InvokeStatus::BadParamCount);
  }
}

TEST(Dispatch, PropertiesAreTheTypedMembers) {
  VELBRICv2 basic;
  // Neither value has the member's own type: a 32-bit 2 goes into the byte Con_ID, and text with
  // blanks around the digit is converted to 0 for cmdLang.
  const DispatchValue two = int32_t{2}, lang = std::u16string(u" 0 ");
  ASSERT_EQ(basic.Invoke(0x400300DA, DispatchKind::PropertyPut, {&two, 1}, nullptr), InvokeStatus::Ok);
  ASSERT_EQ(basic.Invoke(0x40030148, DispatchKind::PropertyPut, {&lang, 1}, nullptr), InvokeStatus::Ok);
  EXPECT_EQ(basic.Con_ID, 2);
  EXPECT_EQ(basic.cmdLang, 0);
  basic.Compile(u"END");
  DispatchValue bytes, total;
  ASSERT_EQ(basic.Invoke(0x400300DF, DispatchKind::PropertyGet, {}, &bytes), InvokeStatus::Ok);
  ASSERT_EQ(basic.Invoke(0x400300DD, DispatchKind::PropertyGet, {}, &total), InvokeStatus::Ok);
  EXPECT_EQ(std::get<int32_t>(total), 22);
  EXPECT_EQ(std::get<std::vector<uint8_t>>(bytes), basic.ObjCode);
}

TEST(Dispatch, ConversionsAreCheckedNotTruncated) {
  VELBRICv2 basic;
  // One property put and the status it must return; the rows run in order against the same
  // control.
  struct Case {
    int32_t id;
    DispatchValue value;
    InvokeStatus status;
  };
  // A number outside the member's range gives Overflow, but text that cannot be converted gives
  // TypeMismatch, even when it consists of digits only and is merely too long. Con_ID is unsigned,
  // so -1 overflows just as 300 does.
  const Case cases[] = {
      {0x400300DA, int32_t{300}, InvokeStatus::Overflow},           // Con_ID is a byte
      {0x400300DA, int16_t{-1}, InvokeStatus::Overflow},
      {0x4003014D, int32_t{40000}, InvokeStatus::Overflow},         // Con_Type is 16-bit
      {0x4003014D, std::u16string(u"4x"), InvokeStatus::TypeMismatch},
      {0x4003014D, std::u16string(u"99999999999999999999999"), InvokeStatus::TypeMismatch},
      {0x4003014D, std::vector<uint8_t>{1}, InvokeStatus::TypeMismatch},
      {0x400300DF, int16_t{1}, InvokeStatus::TypeMismatch},          // ObjCode takes a byte array
      {0x400300DF, std::vector<int32_t>{1}, InvokeStatus::TypeMismatch},
      {0x400300F4, int32_t{12}, InvokeStatus::Ok},                   // a number becomes text
      {0x400300DF, std::monostate{}, InvokeStatus::Ok},              // Empty clears
  };
  for (const Case& c : cases) {
    EXPECT_EQ(basic.Invoke(c.id, DispatchKind::PropertyPut, {&c.value, 1}, nullptr), c.status) << std::hex << c.id;
  }
  // Refused puts must leave the old value: Con_ID and Con_Type still hold what the constructor
  // gave them.
  EXPECT_EQ(basic.Con_ID, 1);
  EXPECT_EQ(basic.Con_Type, 0);
  EXPECT_EQ(basic.Filename, u"12");
  EXPECT_EQ(basic.Invoke(0x12345678, DispatchKind::Method, {}, nullptr), InvokeStatus::MemberNotFound);
  EXPECT_EQ(basic.Invoke(0, DispatchKind::PropertyGet, {}, nullptr), InvokeStatus::MemberNotFound);
}

TEST(Dispatch, EveryMethodRunsThroughItsId) {
  VELBRICv2 basic;
  std::vector<int32_t> waits;
  basic.SetDelayHandler([&](int32_t ms) { waits.push_back(ms); });
  // The arguments are taken by value so that the list outlives the Invoke call that views it.
  // Leaving out result passes null, which methods accept when the caller wants no return value.
  const auto call = [&](int32_t id, std::vector<DispatchValue> args, DispatchValue* result = nullptr) {
    return basic.Invoke(id, DispatchKind::Method, args, result);
  };
  DispatchValue r;
  EXPECT_EQ(call(0x60030148, {int32_t{5}}), InvokeStatus::Ok);  // DelayTime
  EXPECT_EQ(waits, (std::vector<int32_t>{5}));
  // The lookup ignores case, returns the command's number and, as a side effect, puts its word
  // into EngCmd.
  EXPECT_EQ(call(0x600300E7, {std::u16string(u"move")}, &r), InvokeStatus::Ok);  // IsCommand
  EXPECT_EQ(r, DispatchValue(int16_t{39}));
  EXPECT_EQ(basic.EngCmd, u"MOVE");
  // Blanks are not trimmed here: with one in front the word is no command, and the result is -1.
  EXPECT_EQ(call(0x600300E7, {std::u16string(u" move")}, &r), InvokeStatus::Ok);
  EXPECT_EQ(r, DispatchValue(int16_t{-1}));
  EXPECT_EQ(call(0x6003013A, {std::u16string(u"END")}), InvokeStatus::Ok);  // Compile
  EXPECT_EQ(basic.TotalBytes, 22);
  // HelpCmd returns nothing through Invoke; its answer is read from the help text properties.
  // GetCommandString works likewise through the command words, and its number may arrive as a
  // 32-bit value.
  EXPECT_EQ(call(0x6003013D, {int16_t{13}}), InvokeStatus::Ok);  // HelpCmd
  EXPECT_EQ(basic.EngHelpMsg, u"GOTO [Position Label]");
  EXPECT_EQ(call(0x60030140, {int32_t{41}}), InvokeStatus::Ok);  // GetCommandString
  EXPECT_EQ(basic.KorCmd, u"켈출력");
  EXPECT_EQ(call(0x60030141, {std::u16string(u"a")}), InvokeStatus::Ok);  // Wan2Jo
  EXPECT_EQ(call(0x60030142, {}, &r), InvokeStatus::Ok);                  // Jo2Wan
  EXPECT_EQ(r, DispatchValue(std::u16string()));
  EXPECT_EQ(call(0x60030144, {}), InvokeStatus::Ok);  // CommandUseAll
  EXPECT_TRUE(basic.engine().CommandEnabled(cmd::MOVE));
  // One call takes several commands, separated by commas with blanks allowed; both flags are
  // checked because each must be cleared.
  EXPECT_EQ(call(0x60030147, {std::u16string(u"move, dim")}), InvokeStatus::Ok);  // CommandUnuse
  EXPECT_FALSE(basic.engine().CommandEnabled(cmd::MOVE));
  EXPECT_FALSE(basic.engine().CommandEnabled(cmd::DIM));
  EXPECT_EQ(call(0x60030145, {}), InvokeStatus::Ok);  // CommandUnuseAll
  EXPECT_FALSE(basic.engine().CommandEnabled(cmd::END));
  EXPECT_EQ(call(0x60030146, {std::u16string(u"end")}), InvokeStatus::Ok);  // CommandUse
  EXPECT_TRUE(basic.engine().CommandEnabled(cmd::END));

  // Wrong argument counts and kinds.
  for (const DispatchMember& m : VELBRICv2::Members()) {
    if (!m.isMethod) continue;
    // One argument more than the method declares, so a method without parameters gets one and a
    // method with one gets two. The count must be reported as wrong before anything runs.
    std::vector<DispatchValue> tooMany(m.argCount + 1, DispatchValue(int16_t{1}));
    EXPECT_EQ(call(m.id, tooMany), InvokeStatus::BadParamCount);
    EXPECT_EQ(basic.Invoke(m.id, DispatchKind::PropertyGet, {}, &r), InvokeStatus::WrongKind);
    // An array converts to neither a number nor a string, so it is refused by each method with one
    // parameter, whichever type that parameter has.
    if (m.argCount == 1) {
      EXPECT_EQ(call(m.id, {std::vector<int32_t>{1}}), InvokeStatus::TypeMismatch);
    }
  }
  // HelpCmd takes a 16-bit number, which ends at 32767; 70000 is refused, not wrapped to 4464.
  EXPECT_EQ(call(0x6003013D, {int32_t{70000}}), InvokeStatus::Overflow);
}

TEST(Dispatch, NeverThrowsOnAHostFailure) {
  VELBRICv2 basic;
  basic.SetDelayHandler([](int32_t) { throw std::runtime_error("host failure"); });
  // 10 lies inside the 1 to 60000 range, so the delay handler really is called and its exception
  // has to be turned into Failed at the Invoke boundary.
  const DispatchValue ms = int32_t{10};
  EXPECT_EQ(basic.Invoke(0x60030148, DispatchKind::Method, {&ms, 1}, nullptr), InvokeStatus::Failed);
}

}  // namespace
}  // namespace velbric::compiler::testing

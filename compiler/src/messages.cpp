/*
 * Turns numeric message and error codes into the English or Korean text a user sees. A constant
 * table of rows is converted at compile time into an index by code, so GetMessage needs only a
 * range check and two array reads. ComposeErrorMsg builds the complete error text from several
 * such lookups and asks ErrorTextCode which message belongs to the error. The data is constant and
 * the functions keep no state, so they can be called in any order.
 */
#include "messages.h"

#include <array>

namespace velbric::compiler {
namespace {

// The views point at string literals, so what GetMessage returns stays valid for the whole run.
// The code is stored in the row because position and code differ: code 1 sits at position 0, and
// after the gap at 160, code 161 sits at position 159 and code 162 at 160.
struct MessageRow {
  int code;
  std::u16string_view eng;
  std::u16string_view kor;
};

// Message codes 1..159 and 161. Texts are the product's own, spacing included. Code 162, the
// text of error 53, was added after them.
constexpr MessageRow kMessages[] = {
    {1, u"FOR", u"FOR(반복)"},
    {2, u"IF", u"IF(만약)"},
    {3, u"Controller Error : ", u"컨트롤러 에러 : "},
    {4, u"DIM", u"DIM(선언)"},
    {5, u"KELOUT", u"KELOUT(켈출력)"},
    {6, u"SOUND", u"SOUND(소리)"},
    {7, u"MOVE", u"MOVE(동작)"},
    {8, u"INIT", u"INIT(초기)"},
    {9, u"DIR", u"DIR(방향)"},
    {10, u"CONST", u"CONST(상수)"},
    {11, u"OUT", u"OUT(출력)"},
    {12, u"TX", u"TX(송신)"},
    {13, u"eTX", u"eTX(데이타송신)"},
    {14, u"RX", u"RX(수신)"},
    {15, u"eRX", u"eRX(데이타수신)"},
    {16, u"LOCATE", u"LOCATE(화면위치)"},
    {17, u"PWM", u"PWM(펄스폭)"},
    {18, u"fPWM", u"fPWM(주파수펄스)"},
    {19, u"BYTEOUT", u"BYTEOUT(바이트출력)"},
    {20, u"ROMPOKE", u"ROMPOKE(롬쓰기)"},
    {21, u"POKE", u"POKE(램쓰기)"},
    {22, u"PULSE", u"PULSE(펄스)"},
    {23, u"PTP", u"PTP(점대점)"},
    {24, u"MOTOR", u"MOTOR(모터설정)"},
    {25, u"AIMOTOR", u"AIMOTOR(로봇모터설정)"},
    {26, u"MOTOROFF", u"MOTOROFF(모터해제)"},
    {27, u"AIMOTOROFF", u"AIMOTOROFF(로봇모터해제)"},
    {28, u"SPEED", u"SPEED(속도)"},
    {29, u"FUNC", u"FUNC(기능)"},
    {30, u"ACCEL", u"ACCEL(가속)"},
    {31, u"CONT", u"CONT(글자밝기)"},
    {32, u"ZERO", u"ZERO(영점)"},
    {33, u"FASTSERVO", u"FASTSERVO(빠른서보)"},
    {34, u"SERVO", u"SERVO(서보)"},
    {35, u"DELAY", u"DELAY(지연)"},
    {36, u"TEMPO", u"TEMPO(박자)"},
    {37, u"PRINT", u"PRINT(화면출력)"},
    {38, u"PLAY", u"PLAY(연주)"},
    {39, u"MUSIC", u"MUSIC(음악)"},
    {40, u"REMARK", u"REMARK(설명)"},
    {41, u"TOGGLE", u"TOGGLE(반전)"},
    {42, u"RETURN", u"RETURN(복귀)"},
    {43, u"BEEP", u"BEEP(삑)"},
    {44, u"GOTO", u"GOTO(가기)"},
    {45, u"GOSUB", u"GOSUB(호출)"},
    {46, u"FOR", u"FOR(반복)"},
    {47, u"NEXT", u"NEXT(다음)"},
    {48, u"IF", u"IF(만약)"},
    {49, u"ELSE", u"ELSE(아니면)"},
    {50, u"ENDIF", u"ENDIF(만약끝)"},
    {51, u"ELSEIF", u"ELSEIF(그렇지않고만약)"},
    {52, u"BREAK", u"BREAK(중단)"},
    {53, u"WAIT", u"WAIT(대기)"},
    {54, u"RUN", u"RUN(실행)"},
    {55, u"STOP", u"STOP(정지)"},
    {56, u"TIMEROFF", u"TIMEROFF(시간해제)"},
    {57, u"END", u"END(끝)"},
    {58, u"CLS", u"CLS(화면지움)"},
    {59, u"LCDINIT", u"LCDINIT(화면초기)"},
    {60, u"CSON", u"CSON(커서보임)"},
    {61, u"CSOFF", u"CSOFF(커서감춤)"},
    {62, u"ON", u"ON(처리)"},
    {63, u"MOVEPOS", u"MOVEPOS(동작위치)"},
    {64, u"POS", u"POS(모터위치)"},
    {65, u"HIGHSPEED", u"HIGHSPEED(고속동작)"},
    {66, u"OPEN", u"OPEN(열기)"},
    {67, u"CLOSE", u"CLOSE(닫기)"},
    {68, u"Assign(=)", u"대입(=)"},
    {69, u"GOSUB", u"GOSUB(호출)"},
    {70, u"GOTO", u"GOTO(가기)"},
    {71, u"ON..GOTO", u"ON..GOTO(처리..가기)"},
    {72, u"RX", u"RX(수신)"},
    {73, u"ON..TIMER", u"ON..TIMER(처리..시간)"},
    {74, u"ON..INT", u"ON..INT(처리..끼어들기)"},
    {75, u"MOVEPOS", u"MOVEPOS(동작위치)"},
    {76, u"MOVEPOS G6A", u"MOVEPOS G6A(동작위치 그룹6A)"},
    {77, u"MOVEPOS G6B", u"MOVEPOS G6B(동작위치 그룹6B)"},
    {78, u"MOVEPOS G6C", u"MOVEPOS G6C(동작위치 그룹6C)"},
    {79, u"MOVEPOS G6D", u"MOVEPOS G6D(동작위치 그룹6D)"},
    {80, u"MOVEPOS G8A", u"MOVEPOS G8A(동작위치 그룹8A)"},
    {81, u"MOVEPOS G8B", u"MOVEPOS G8B(동작위치 그룹8B)"},
    {82, u"MOVEPOS G8C", u"MOVEPOS G8C(동작위치 그룹8C)"},
    {83, u"MOVEPOS G8D", u"MOVEPOS G8D(동작위치 그룹8D)"},
    {84, u"Memory Error", u"메모리 에러"},
    {85, u" Line", u"번째 줄에서"},
    {86, u"Error ", u"에러 "},
    {87, u"Occur syntax analysis processing error.", u"구문처리 에러가 발생했습니다."},
    {88, u"Wrong variable name.", u"변수명이 잘못되었습니다."},
    {89, u"Wrong variable name or number.", u"변수명 또는 숫자가 잘못되었습니다."},
    {90, u"Wrong symbol.", u"기호가 잘못되었습니다."},
    {91, u"No end of strings.", u"문자열의 끝이 존재하지 않습니다."},
    {92, u"Wrong label name or label position.", u"라벨명 또는 라벨의 위치가  잘못되었습니다."},
    {93, u"Unknown contents.", u"내용을 알 수 없습니다."},
    {94, u"Can't use reserved words at label name.", u"라벨명에 예약어를 사용할 수 없습니다."},
    {95, u"Too long variable name.", u"변수명이 너무 깁니다."},
    {96, u"Can't support negative number.", u"음수는 지원하지 않습니다."},
    {97, u"Too big number.", u"큰 숫자가 사용되었습니다."},
    {98, u"Too long number.", u"숫자가 너무 깁니다."},
    {99, u"Exist same label name already.", u"같은 이름의 라벨이 존재합니다."},
    {100, u"Wrong declaration of variable or constant.", u"변수(상수) 선언이 잘못되었습니다."},
    {101, u"This variable name(or constant name) is declared already.", u"이미 선언된 변수명(상수명)입니다."},
    {102, u"Can't assign value at constant.", u"상수에 값을 입력할 수 없습니다."},
    {103, u"This variable name(or constant name) is not declared.", u"선언되어 있지 않은 변수명(상수명)이 사용되었습니다."},
    {104, u"Use 'variable = ?'", u"'변수 = ?'의 형식으로 선언하여야 합니다."},
    {105, u"Wrong right side.", u"의 우측항이 잘못되었습니다."},
    {106, u"Can't use integer-type.", u"정수형은 사용할 수 없습니다."},
    {107, u"Only variable, constant and number.", u"변수, 상수, 숫자만 사용가능합니다."},
    {108, u"This symbol or command is used impertinently.", u"사용될 수 없는 기호나 명령어가 사용되었습니다."},
    {109, u"Wrong command syntax.", u"명령어의 형식이 맞지 않습니다."},
    {110, u"Occur error on label processing.", u"라벨처리에 에러가 발생했습니다."},
    {111, u"No exist used label name.", u"라벨이 존재하지 않습니다."},
    {112, u"Only variable.", u"변수만 사용이 가능합니다."},
    {113, u"FOR is not exist.", u"FOR(반복)문이 존재하지 않습니다."},
    {114, u"Check variable name in FOR and NEXT", u"FOR(반복)문과 변수명이 일치하지 않습니다."},
    {115, u"NEXT is not exist.", u"NEXT(다음)문이 존재하지 않습니다."},
    {116, u"THEN is not exist.", u"THEN(이면)문이 존재하지 않습니다."},
    {117, u"Wrong condition.", u"조건식이 올바르지 않습니다."},
    {118, u"No exist IF.", u"IF(만약)문이 존재하지 않습니다."},
    {119, u"No exist ENDIF.", u"ENDIF(만약끝)문이 존재하지 않습니다."},
    {120, u"Wrong bit.", u"비트가 이미 지정되었습니다."},
    {121, u"Wrong bit.", u"비트 지정이 잘못되었습니다."},
    {122, u"Must be a number from 0 to 15 in bit", u"비트는 0-15사이의 숫자로 지정하여야 합니다."},
    {123, u"Too many labels. (max. 255)", u"사용할 라벨의 수가 255개를 넘을 수 없습니다."},
    {124, u"Can't use bit in bit-type.", u"비트형 변수는 비트지정을 할 수 없습니다."},
    {125, u"Can't use variable in bit.", u"비트 지정에 변수를 사용할 수 없습니다."},
    {126, u"Wrong syntax.", u"형식이 올바르지 않습니다."},
    {127, u"Over range.", u"사용할 수 있는 숫자의 범위를 벗어났습니다."},
    {128, u"Only number or constant.", u"숫자 또는 상수만 사용할 수 있습니다."},
    {129, u"Only strings.", u"문자열만 사용할 수 있습니다."},
    {130, u"No music length.", u"음정에 대한 길이를 지정하지 않았습니다."},
    {131, u"Wrong number.", u"진수 설정이 잘못되었습니다."},
    {132, u"Wrong expression.", u"진수 표현이 잘못되었습니다."},
    {133, u"Wrong strings in PLAY or MUSIC.", u"연주 문자열이 잘못되었습니다."},
    {134, u"Only byte-type variable.", u"바이트형 변수만 사용이 가능합니다."},
    {135, u"Over 255 numbers.", u"사용할 값의 수가 255개를 넘을 수 없습니다."},
    {136, u"No exist POS.", u"POS(모터위치) 문이 존재하지 않습니다."},
    {137, u"No exist POS6x or POS8x.", u"POS6x(모터위치6x) 또는 POS8x(모터위치8x) 문이 존재하지 않습니다."},
    {138, u"No support command on this setting controller.", u"설정된 컨트롤러에서는 지원되지 않는 명령어입니다."},
    {139, u"No support command.", u"지원되지 않는 명령어를 사용하였습니다."},
    {140, u"Too big program size.", u"프로그램 크기가 너무 큽니다."},
    {141, u"Occur error.", u"에러가 발생했습니다."},
    {142, u"GETMOTORSET", u"GETMOTORSET(모터입력설정)"},
    {143, u"GYRODIR", u"GYRODIR(자이로방향)"},
    {144, u"GYROSET", u"GYROSET(자이로설정)"},
    {145, u"GYROSENSE", u"GYROSENSE(자이로감도)"},
    {146, u"MOVEPOS G6E", u"MOVEPOS G6E(동작위치 그룹6E)"},
    {147, u"MOVEPOS G12", u"MOVEPOS G12(동작위치 그룹12)"},
    {148, u"MOVEPOS G16", u"MOVEPOS G16(동작위치 그룹16)"},
    {149, u"MOVEPOS G24", u"MOVEPOS G24(동작위치 그룹24)"},
    {150, u"MOVEPOS G32", u"MOVEPOS G32(동작위치 그룹32)"},
    {151, u"FILL", u"FILL(채움)"},
    {152, u"ACTION", u"ACTION(행동)"},
    {153, u"OFFSET", u"OFFSET(옵셋)"},
    {154, u"ACCELDIR", u"ACCELDIR(가속도방향)"},
    {155, u"ACCELSET", u"ACCELSET(가속도설정)"},
    {156, u"ACCELSENSE", u"ACCELSENSE(가속도감도)"},
    {157, u"TILTDIR", u"TILTDIR(기울기방향)"},
    {158, u"TILTSET", u"TILTSET(기울기설정)"},
    {159, u"TILTSENSE", u"TILTSENSE(기울기감도)"},
    {161, u"MOTORMODE", u"MOTORMODE(모터모드)"},
    {162, u"A string here can hold only one-byte characters.", u"이 문자열에는 1바이트 문자만 사용할 수 있습니다."},
};

// Sets both the size of the index and the limit GetMessage checks. It must not be lower than the
// highest code in kMessages: BuildIndex would then write outside its array, which a constant
// evaluation rejects, so the build would stop. Raise it together with a new highest row.
constexpr int kMaxMessageCode = 162;

// Position of each code in kMessages, -1 where a code has no text.
constexpr std::array<int, kMaxMessageCode + 1> BuildIndex() {
  // One element more than the highest code, because codes index it directly and element 0 exists
  // too.
  std::array<int, kMaxMessageCode + 1> index{};
  // Position 0 is a real row, so zero can't mark a gap. Without this fill, codes 0 and 160 would
  // both yield the text of code 1, "FOR".
  for (int& i : index) i = -1;
  // Rows may stand in any order, since each one files its own position under its code. If two rows
  // shared a code, the later one would win without any message.
  for (int i = 0; i < static_cast<int>(std::size(kMessages)); ++i) index[static_cast<std::size_t>(kMessages[i].code)] = i;
  return index;
}
// Being constexpr, the index is ready before any code runs, so GetMessage also works while other
// objects are being constructed at program start.
constexpr auto kMessageIndex = BuildIndex();

}  // namespace

// Returns an empty view for a code without a text, so callers can append the result without
// testing it first. The view refers to constant data and needs no release.
std::u16string_view GetMessage(int code, int cmdLang) {
  // The negative test has to come before the cast below, which would turn -1 into a huge index.
  if (code < 0 || code > kMaxMessageCode) return {};
  int i = kMessageIndex[static_cast<std::size_t>(code)];
  // Within the accepted range only codes 0 and 160 end here.
  if (i < 0) return {};
  const MessageRow& row = kMessages[i];
  return cmdLang == kLangKorean ? row.kor : row.eng;
}

// Errors 1 to 52 find their text by offset, so rows 87 to 138 of the table must stay in the order
// of the error codes. Error 25, for example, gives 86 + 25 = 111, "No exist used label name."
// Inserting a row in that block would shift the text of every error after it. Zero, negative and
// unlisted codes share the general text, so there is always something to show.
int ErrorTextCode(int error) {
  if (error >= 1 && error <= 52) return msg::kErrorPiece + error;
  if (error == kErrOneByteChars) return msg::kOneByteCharsText;
  if (error == kErrNotSupported) return msg::kNotSupportedText;
  if (error == kErrProgramTooBig) return msg::kTooBigText;
  return msg::kOtherErrorText;
}

// Appends the pieces in their fixed order. Error 25 with context GOTO in English gives " Line", a
// line break, then "Error 25 : [GOTO] No exist used label name." The leading blank of the first
// piece separates it from the line number the host puts in front. Only the table texts follow
// cmdLang; the context must already be in the right language, and an empty one leaves "[]".
std::u16string ComposeErrorMsg(int error, std::u16string_view context, int cmdLang) {
  std::u16string out;
  out += GetMessage(msg::kLinePiece, cmdLang);
  out += u"\r\n";
  out += GetMessage(msg::kErrorPiece, cmdLang);
  // Decimal digits of the code, minus sign for a negative one (no leading blank).
  long long v = error;
  // The value was widened first, so that negating even the lowest int can't overflow.
  if (v < 0) {
    out += u'-';
    v = -v;
  }
  // Ample room: a 64-bit value has at most 19 decimal digits, and the sign is already in the
  // output.
  char16_t digits[24];
  int n = 0;
  // Digits arrive lowest first, so 25 is stored as '5', '2' and the loop after this one reads the
  // buffer backwards. Testing at the end makes error 0 print one "0" instead of nothing.
  do {
    digits[n++] = static_cast<char16_t>(u'0' + v % 10);
    v /= 10;
  } while (v > 0);
  while (n > 0) out += digits[--n];
  out += u" : [";
  out += context;
  out += u"] ";
  // The number printed above is the error code itself, while the text is looked up under its
  // message code; the two must not be mixed up.
  out += GetMessage(ErrorTextCode(error), cmdLang);
  return out;
}

}  // namespace velbric::compiler

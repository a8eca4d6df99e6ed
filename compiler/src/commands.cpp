/*
 * Keeps the reserved words as one table of rows indexed by command number and answers questions
 * about them: which number a word has, which words and help text a number has, and which commands
 * are switched on. Two look-up tables derived from the rows during compilation serve the word
 * search, which first rejects impossible lengths and first letters, then probes a hash table. Both
 * sides must use the same upper-casing and hash steps, or words stop being found. The enable flags
 * are a separate per-object array, filled from comma-separated word lists by scanning the rows
 * directly.
 */
#include "commands.h"

#include <array>
#include <cstdint>

namespace velbric::compiler {
namespace {

// English, Korean, Japanese, Chinese; the last two columns hold the English word.
constexpr CommandRow kCommands[kCommandCount] = {
    {u"DIM", u"선언", u"DIM", u"DIM"},  // 0
    {u"AS", u"는", u"AS", u"AS"},  // 1
    {u"BYTE", u"바이트", u"BYTE", u"BYTE"},  // 2
    {u"INTEGER", u"정수", u"INTEGER", u"INTEGER"},  // 3
    {u"CONST", u"상수", u"CONST", u"CONST"},  // 4
    {u"IF", u"만약", u"IF", u"IF"},  // 5
    {u"THEN", u"이면", u"THEN", u"THEN"},  // 6
    {u"ELSE", u"아니면", u"ELSE", u"ELSE"},  // 7
    {u"ELSEIF", u"그렇지않고만약", u"ELSEIF", u"ELSEIF"},  // 8
    {u"ENDIF", u"만약끝", u"ENDIF", u"ENDIF"},  // 9
    {u"FOR", u"반복", u"FOR", u"FOR"},  // 10
    {u"TO", u"부터", u"TO", u"TO"},  // 11
    {u"NEXT", u"다음", u"NEXT", u"NEXT"},  // 12
    {u"GOTO", u"가기", u"GOTO", u"GOTO"},  // 13
    {u"ON", u"처리", u"ON", u"ON"},  // 14
    {u"GOSUB", u"호출", u"GOSUB", u"GOSUB"},  // 15
    {u"RETURN", u"복귀", u"RETURN", u"RETURN"},  // 16
    {u"IN", u"입력", u"IN", u"IN"},  // 17
    {u"OUT", u"출력", u"OUT", u"OUT"},  // 18
    {u"PULSE", u"펄스", u"PULSE", u"PULSE"},  // 19
    {u"TOGGLE", u"반전", u"TOGGLE", u"TOGGLE"},  // 20
    {u"AND", u"그리고", u"AND", u"AND"},  // 21
    {u"OR", u"또는", u"OR", u"OR"},  // 22
    {u"MOD", u"나머지", u"MOD", u"MOD"},  // 23
    {u"XOR", u"배타합", u"XOR", u"XOR"},  // 24
    {u"BREAK", u"중단", u"BREAK", u"BREAK"},  // 25
    {u"RND", u"난수", u"RND", u"RND"},  // 26
    {u"BYTEIN", u"바이트입력", u"BYTEIN", u"BYTEIN"},  // 27
    {u"BYTEOUT", u"바이트출력", u"BYTEOUT", u"BYTEOUT"},  // 28
    {u"PEEK", u"램읽기", u"PEEK", u"PEEK"},  // 29
    {u"POKE", u"램쓰기", u"POKE", u"POKE"},  // 30
    {u"ROMPEEK", u"롬읽기", u"ROMPEEK", u"ROMPEEK"},  // 31
    {u"ROMPOKE", u"롬쓰기", u"ROMPOKE", u"ROMPOKE"},  // 32
    {u"SERVO", u"서보", u"SERVO", u"SERVO"},  // 33
    {u"PWM", u"펄스폭", u"PWM", u"PWM"},  // 34
    {u"END", u"끝", u"END", u"END"},  // 35
    {u"DELAY", u"지연", u"DELAY", u"DELAY"},  // 36
    {u"ZERO", u"영점", u"ZERO", u"ZERO"},  // 37
    {u"MOTOR", u"모터설정", u"MOTOR", u"MOTOR"},  // 38
    {u"MOVE", u"동작", u"MOVE", u"MOVE"},  // 39
    {u"SPEED", u"속도", u"SPEED", u"SPEED"},  // 40
    {u"KELOUT", u"켈출력", u"KELOUT", u"KELOUT"},  // 41
    {u"LCDINIT", u"화면초기", u"LCDINIT", u"LCDINIT"},  // 42
    {u"PRINT", u"화면출력", u"PRINT", u"PRINT"},  // 43
    {u"CLS", u"화면지움", u"CLS", u"CLS"},  // 44
    {u"LOCATE", u"화면위치", u"LOCATE", u"LOCATE"},  // 45
    {u"CSON", u"커서보임", u"CSON", u"CSON"},  // 46
    {u"CSOFF", u"커서감춤", u"CSOFF", u"CSOFF"},  // 47
    {u"CONT", u"글자밝기", u"CONT", u"CONT"},  // 48
    {u"MOTOROFF", u"모터해제", u"MOTOROFF", u"MOTOROFF"},  // 49
    {u"BEEP", u"삑", u"BEEP", u"BEEP"},  // 50
    {u"PLAY", u"연주", u"PLAY", u"PLAY"},  // 51
    {u"SOUND", u"소리", u"SOUND", u"SOUND"},  // 52
    {u"INKEY", u"키입력", u"INKEY", u"INKEY"},  // 53
    {u"STATE", u"출력상태", u"STATE", u"STATE"},  // 54
    {u"CHOICE", u"선택", u"CHOICE", u"CHOICE"},  // 55
    {u"INT", u"끼어들기", u"INT", u"INT"},  // 56
    {u"TX", u"송신", u"TX", u"TX"},  // 57
    {u"RX", u"수신", u"RX", u"RX"},  // 58
    {u"TIMER", u"시간", u"TIMER", u"TIMER"},  // 59
    {u"HEX", u"십육진", u"HEX", u"HEX"},  // 60
    {u"DEC", u"십진", u"DEC", u"DEC"},  // 61
    {u"FORMAT", u"형식", u"FORMAT", u"FORMAT"},  // 62
    {u"TIMEROFF", u"시간해제", u"TIMEROFF", u"TIMEROFF"},  // 63
    {u"SOUT", u"순환출력", u"SOUT", u"SOUT"},  // 64
    {u"SIN", u"순환입력", u"SIN", u"SIN"},  // 65
    {u"FIN", u"주파수입력", u"FIN", u"FIN"},  // 66
    {u"KELIN", u"켈입력", u"KELIN", u"KELIN"},  // 67
    {u"ACCEL", u"가속", u"ACCEL", u"ACCEL"},  // 68
    {u"WAIT", u"대기", u"WAIT", u"WAIT"},  // 69
    {u"STOP", u"정지", u"STOP", u"STOP"},  // 70
    {u"RUN", u"실행", u"RUN", u"RUN"},  // 71
    {u"DIR", u"방향", u"DIR", u"DIR"},  // 72
    {u"PTP", u"점대점", u"PTP", u"PTP"},  // 73
    {u"MOVEPOS", u"동작위치", u"MOVEPOS", u"MOVEPOS"},  // 74
    {u"POS", u"모터위치", u"POS", u"POS"},  // 75
    {u"FASTSERVO", u"빠른서보", u"FASTSERVO", u"FASTSERVO"},  // 76
    {u"REMARK", u"설명", u"REMARK", u"REMARK"},  // 77
    {u"FUNC", u"기능", u"FUNC", u"FUNC"},  // 78
    {u"INIT", u"초기", u"INIT", u"INIT"},  // 79
    {u"AD", u"변환", u"AD", u"AD"},  // 80
    {u"KEYIN", u"키보드", u"KEYIN", u"KEYIN"},  // 81
    {u"ERX", u"데이타수신", u"ERX", u"ERX"},  // 82
    {u"ETX", u"데이타송신", u"ETX", u"ETX"},  // 83
    {u"EFFECT", u"음향", u"EFFECT", u"EFFECT"},  // 84
    {u"MUSIC", u"음악", u"MUSIC", u"MUSIC"},  // 85
    {u"START", u"시작", u"START", u"START"},  // 86
    {u"AUTO", u"자동", u"AUTO", u"AUTO"},  // 87
    {u"RESTART", u"재시작", u"RESTART", u"RESTART"},  // 88
    {u"TEMPO", u"박자", u"TEMPO", u"TEMPO"},  // 89
    {u"FPWM", u"주파수펄스", u"FPWM", u"FPWM"},  // 90
    {u"BIN", u"이진", u"BIN", u"BIN"},  // 91
    {u"G6A", u"그룹6A", u"G6A", u"G6A"},  // 92
    {u"G6B", u"그룹6B", u"G6B", u"G6B"},  // 93
    {u"G6C", u"그룹6C", u"G6C", u"G6C"},  // 94
    {u"G6D", u"그룹6D", u"G6D", u"G6D"},  // 95
    {u"G8A", u"그룹8A", u"G8A", u"G8A"},  // 96
    {u"G8B", u"그룹8B", u"G8B", u"G8B"},  // 97
    {u"G8C", u"그룹8C", u"G8C", u"G8C"},  // 98
    {u"G8D", u"그룹8D", u"G8D", u"G8D"},  // 99
    {u"REMOCON", u"리모콘", u"REMOCON", u"REMOCON"},  // 100
    {u"NOT", u"부정", u"NOT", u"NOT"},  // 101
    {u"AIMOTORIN", u"AI모터입력", u"AIMOTORIN", u"AIMOTORIN"},  // 102
    {u"SONAR", u"초음파", u"SONAR", u"SONAR"},  // 103
    {u"AIMOTOR", u"AI모터설정", u"AIMOTOR", u"AIMOTOR"},  // 104
    {u"AIMOTOROFF", u"AI모터해제", u"AIMOTOROFF", u"AIMOTOROFF"},  // 105
    {u"G12", u"그룹12", u"G12", u"G12"},  // 106
    {u"G16", u"그룹16", u"G16", u"G16"},  // 107
    {u"HIGHSPEED", u"고속동작", u"HIGHSPEED", u"HIGHSPEED"},  // 108
    {u"SETON", u"사용설정", u"SETON", u"SETON"},  // 109
    {u"SETOFF", u"사용해제", u"SETOFF", u"SETOFF"},  // 110
    {u"ALLON", u"모두설정", u"ALLON", u"ALLON"},  // 111
    {u"ALLOFF", u"모두해제", u"ALLOFF", u"ALLOFF"},  // 112
    {u"OPEN", u"열기", u"OPEN", u"OPEN"},  // 113
    {u"CLOSE", u"닫기", u"CLOSE", u"CLOSE"},  // 114
    {u"RCIN", u"조종기입력", u"RCIN", u"RCIN"},  // 115
    {u"MOVE24", u"동작24", u"MOVE24", u"MOVE24"},  // 116
    {u"MOTORIN", u"모터입력", u"MOTORIN", u"MOTORIN"},  // 117
    {u"GETMOTORSET", u"모터입력설정", u"GETMOTORSET", u"GETMOTORSET"},  // 118
    {u"G24", u"그룹24", u"G24", u"G24"},  // 119
    {u"GYROSET", u"자이로설정", u"GYROSET", u"GYROSET"},  // 120
    {u"GYRODIR", u"자이로방향", u"GYRODIR", u"GYRODIR"},  // 121
    {u"GYROSENSE", u"자이로감도", u"GYROSENSE", u"GYROSENSE"},  // 122
    {u"G32", u"그룹32", u"G32", u"G32"},  // 123
    {u"G6E", u"그룹6E", u"G6E", u"G6E"},  // 124
    {u"FILL", u"채움", u"FILL", u"FILL"},  // 125
    {u"ACTION", u"행동", u"ACTION", u"ACTION"},  // 126
    {u"OFFSET", u"옵셋", u"OFFSET", u"OFFSET"},  // 127
    {u"ACCELSET", u"가속도설정", u"ACCELSET", u"ACCELSET"},  // 128
    {u"ACCELDIR", u"가속도방향", u"ACCELDIR", u"ACCELDIR"},  // 129
    {u"ACCELSENSE", u"가속도감도", u"ACCELSENSE", u"ACCELSENSE"},  // 130
    {u"TILTSET", u"기울기설정", u"TILTSET", u"TILTSET"},  // 131
    {u"TILTDIR", u"기울기방향", u"TILTDIR", u"TILTDIR"},  // 132
    {u"TILTSENSE", u"기울기감도", u"TILTSENSE", u"TILTSENSE"},  // 133
    {u"TILT", u"기울기", u"TILT", u"TILT"},  // 134
    {u"GPS", u"단거리", u"GPS", u"GPS"},  // 135
    {u"GPM", u"중거리", u"GPM", u"GPM"},  // 136
    {u"GPL", u"장거리", u"GPL", u"GPL"},  // 137
    {u"MOTORMODE", u"모터모드", u"MOTORMODE", u"MOTORMODE"},  // 138
};

// Static storage matters here: CommandWords returns a reference to this row for a bad number, and
// that reference has to outlive the call.
constexpr CommandRow kEmptyRow{};

// Rows exist only for commands that have a syntax line, so no is a search key and not an index.
// There are no Japanese or Chinese fields because HelpCmd leaves those texts empty.
struct HelpRow {
  int no;
  std::u16string_view eng;
  std::u16string_view kor;
};

// Syntax lines shown by the editor's syntax tip.
constexpr HelpRow kHelp[] = {
    {0, u"DIM [Var. Name] AS [Var. Type]", u"선언 [변수명] 는 [변수형]"},
    {4, u"CONST [Const Name] = [Num.]", u"상수 [상수명] = [수치값]"},
    {5, u"IF [Condition] THEN", u"만약 [조건식] 이면"},
    {8, u"ELSEIF [Condition] THEN", u"그렇지않고만약 [조건식] 이면"},
    {10, u"FOR [Var.] = [Start Num.] TO [Stop Num.]", u"반복 [반복변수] = [시작] 부터 [끝]"},
    {12, u"NEXT [Var.]", u"다음 [반복변수]"},
    {13, u"GOTO [Position Label]", u"가기 [위치라벨]"},
    {14, u"ON [Var.] GOTO [Position Label], ...", u"처리 [변수] 가기 [위치라벨], ..."},
    {15, u"GOSUB [Position Label]", u"호출 [위치라벨]"},
    {17, u"IN([Port])", u"입력([포트])"},
    {18, u"OUT [Port], [Value]", u"출력 [포트], [출력값]"},
    {19, u"PULSE [Port]", u"펄스 [포트]"},
    {20, u"TOGGLE [Port]", u"반전 [포트]"},
    {27, u"BYTEIN([BytePort])", u"바이트입력([단위포트])"},
    {28, u"BYTEOUT [BytePort], [Value]", u"바이트출력 [단위포트], [출력값]"},
    {29, u"PEEK([RAM Addr.])", u"램읽기([램영역])"},
    {30, u"POKE [RAM Addr.], [Data]", u"램쓰기 [램영역], [데이터]"},
    {31, u"ROMPEEK([ROM Addr.])", u"롬읽기([롬영역])"},
    {32, u"ROMPOKE [ROM Addr.], [Data]", u"롬쓰기 [롬영역], [데이터]"},
    {33, u"SERVO [Servo No], [Degree]", u"서보 [서보번호], [각도]"},
    {34, u"PWM [Port], [Pulse Width]", u"펄스폭 [포트], [펄스간격]"},
    {36, u"DELAY [Time]", u"지연 [시간간격]"},
    {37, u"ZERO <Group,> [Degree], ...", u"영점 <그룹,> [각도], ..."},
    {38, u"MOTOR [Motor No] or <Group>", u"모터 [모터번호] 또는 <그룹>"},
    {39, u"MOVE <Group,> [Degree], ...", u"동작 <그룹,> [각도], ..."},
    {40, u"SPEED [Value]", u"속도 [속도값]"},
    {41, u"KELOUT [Data], ...", u"켈출력 [데이터], ..."},
    {43, u"PRINT [Strings]", u"화면출력 [문자열]"},
    {45, u"LOCATE [x], [y]", u"화면위치 [x위치], [y위치]"},
    {48, u"CONT [Value]", u"글자밝기 [밝기값]"},
    {49, u"MOTOROFF [Motor No] or <Group>", u"모터해제 [모터번호] 또는 <그룹>"},
    {62, u"FORAMT([Var.], [BIN/DEC/HEX], [Number])", u"형식([변수], [이진/십진/십육진], [자릿수])"},
    {66, u"ADIN([Freq. Range])", u"ADIN(주파수범위])"},
    {72, u"DIR <Group,> [Direction 1], ...", u"방향 <그룹,> [방향 1], ..."},
    {74, u"MOVEPOS [Position Label]", u"동작위치 [라벨명]"},
    {75, u"POS <Group,> [Degree 1], ...", u"모터위치 <그룹,> [각도 1], ..."},
};

// Longest word of the table is shorter than this; longer words are never commands.
constexpr std::size_t kMaxWordLength = 24;

// The words of every column in an open-addressed hash table, built while compiling: a look-up
// hashes the word as it upper-cases it and mostly compares one word.
constexpr std::uint32_t kFnvBasis = 2166136261u;
// FNV-1a order, xor before multiply, applied to a whole UTF-16 unit at a time instead of to bytes.
// Unsigned overflow wraps modulo 2^32, which the hash relies on.
constexpr std::uint32_t HashStep(std::uint32_t h, char16_t c) { return (h ^ c) * 16777619u; }
// Used only to build the table. FindCommand repeats the same fold inline, so a change to the start
// value or the step has to reach both.
constexpr std::uint32_t WordHash(std::u16string_view word) {
  std::uint32_t h = kFnvBasis;
  for (char16_t c : word) h = HashStep(h, c);
  return h;
}

// A negative no marks a free slot, which is how both insertion and search know where a probe chain
// ends. The view points at a string literal, so it stays valid for the whole run.
struct WordSlot {
  std::u16string_view word;
  std::int16_t no = -1;
};
// 139 rows give at most 278 different words, since two columns repeat the English one, so about 14
// percent of the slots fill up. The free slots keep chains short and guarantee that a probe loop
// ends.
constexpr std::size_t kWordSlots = 2048;  // a power of two, well above the table's words

// Stores the words as written in the rows. FindCommand searches for upper-cased text, so a row
// holding a lower-case letter could never be matched.
constexpr std::array<WordSlot, kWordSlots> BuildWordSlots() {
  std::array<WordSlot, kWordSlots> slots{};
  // Command numbers in order, columns in order: the first entry of a word wins.
  for (int no = 0; no < kCommandCount; ++no) {
    for (int c = 0; c < 4; ++c) {
      const std::u16string_view word = kCommands[no].column(c);
      if (word.empty()) continue;
      // Linear probing: the mask replaces a modulo and wraps slot 2047 round to slot 0.
      // FindCommand must walk the slots in this same order.
      for (std::size_t i = WordHash(word) & (kWordSlots - 1);; i = (i + 1) & (kWordSlots - 1)) {
        if (slots[i].no < 0) {
          slots[i] = WordSlot{word, static_cast<std::int16_t>(no)};
          break;
        }
        // The word is already present, so its earlier number stays. For row 0 the Japanese and
        // Chinese DIM both end here, having met the slot that the English DIM took.
        if (slots[i].word == word) break;
      }
    }
  }
  return slots;
}
constexpr std::array<WordSlot, kWordSlots> kWordSlotTable = BuildWordSlots();

// Whether some word of the table has this length and begins with this ASCII character: most
// names of a program are no command and are told so without hashing them.
using WordShapes = std::array<std::array<bool, 128>, kMaxWordLength + 1>;
// Indexed by length, then first character: "AI모터입력" sets the entry for length 6 and 'A'. Words
// that start with Hangul leave no mark, so a search may consult this table only for an ASCII first
// character.
constexpr WordShapes BuildWordShapes() {
  WordShapes shapes{};
  for (int no = 0; no < kCommandCount; ++no) {
    for (int c = 0; c < 4; ++c) {
      const std::u16string_view word = kCommands[no].column(c);
      // The two bounds keep both indexes inside the arrays. A table word longer than
      // kMaxWordLength would be left out here and also refused by FindCommand, so such a word
      // needs a larger limit.
      if (!word.empty() && word.size() <= kMaxWordLength && word[0] < 0x80) shapes[word.size()][word[0]] = true;
    }
  }
  return shapes;
}
constexpr WordShapes kWordShapes = BuildWordShapes();

}  // namespace

// Expects c >= 0x80, as UpperChar handles the ASCII range itself. Each unit maps to exactly one
// unit, so text never changes length; a letter without a single-unit capital in these ranges, such
// as 0xDF, comes back as it is.
char16_t UpperCharBeyondAscii(char16_t c) {
  auto minus = [c](int d) { return static_cast<char16_t>(c - d); };
  // 0xF7 is the division sign, which sits among the small letters but has no capital.
  if (c >= 0xE0 && c <= 0xFE) return c == 0xF7 ? c : minus(0x20);  // Latin-1
  // The capital of this letter lies outside Latin-1, so the fixed distance of 0x20 does not apply.
  if (c == 0xFF) return 0x178;
  if (c >= 0x100 && c <= 0x17F) {  // Latin Extended-A
    // This and the next case yield ASCII letters from non-ASCII input, so a word spelled with
    // 0x131 followed by F is found as IF.
    if (c == 0x131) return u'I';
    if (c == 0x17F) return u'S';
    // In these ranges capitals are even and the small letter follows: 0x101 becomes 0x100, while
    // 0x100 stays.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return (c & 1) ? minus(1) : c;
    // Here the parity is reversed, with capitals odd: 0x13A becomes 0x139. Testing the wrong
    // parity would turn capitals into unrelated letters.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c : minus(1);
    return c;
  }
  if (c >= 0x3AC && c <= 0x3CE) {  // Greek
    if (c == 0x3AC) return 0x386;
    if (c >= 0x3AD && c <= 0x3AF) return minus(0x25);
    // Final sigma shares its capital with 0x3C3. It must be caught before the next range, where
    // subtracting 0x20 would give the unassigned 0x3A2.
    if (c == 0x3C2) return 0x3A3;
    if (c >= 0x3B1 && c <= 0x3CB) return minus(0x20);
    if (c == 0x3CC) return 0x38C;
    // Only 0x3CD and 0x3CE get this far, giving 0x38E and 0x38F.
    if (c >= 0x3CD) return minus(0x3F);
    return c;
  }
  if (c >= 0x430 && c <= 0x44F) return minus(0x20);  // Cyrillic
  if (c >= 0x450 && c <= 0x45F) return minus(0x50);
  if (c >= 0x2170 && c <= 0x217F) return minus(0x10);  // small Roman numerals
  if (c >= 0x24D0 && c <= 0x24E9) return minus(0x1A);  // circled small letters
  if (c >= 0xFF41 && c <= 0xFF5A) return minus(0x20);  // full-width letters
  return c;
}

std::u16string UpperCase(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out) c = UpperChar(c);
  return out;
}

// The result is a view into the caller's text, so it is valid only as long as that text. For text
// made only of blanks, b runs up to e and the result is empty; the second loop then stops at once.
std::u16string_view TrimSpaces(std::u16string_view text) {
  std::size_t b = 0;
  std::size_t e = text.size();
  while (b < e && text[b] == u' ') ++b;
  while (e > b && text[e - 1] == u' ') --e;
  return text.substr(b, e - b);
}

const CommandRow& CommandWords(int no) {
  if (no < 0 || no >= kCommandCount) return kEmptyRow;
  return kCommands[no];
}

// Upper-cases into a stack buffer and hashes in the same pass, so a search allocates nothing.
// Blanks are not trimmed: " IF" has length 3 and starts with a blank, which no table word does, so
// the result is -1.
int FindCommand(std::u16string_view word) {
  // Guards everything below: word[0] needs a non-empty word, and the length serves both as an
  // index into kWordShapes and as the fill count of buf.
  if (word.empty() || word.size() > kMaxWordLength) return -1;
  // The first letter is converted before the range test because the shape table holds capitals,
  // and because a non-ASCII letter may turn into an ASCII one.
  const char16_t first = UpperChar(word[0]);
  // "X1" stops here, since no two-character word begins with X. A first character of 0x80 or above
  // skips the test and goes on to the hash.
  if (first < 0x80 && !kWordShapes[word.size()][first]) return -1;
  char16_t buf[kMaxWordLength];
  std::uint32_t h = kFnvBasis;
  for (std::size_t i = 0; i < word.size(); ++i) {
    buf[i] = UpperChar(word[i]);
    h = HashStep(h, buf[i]);
  }
  // Covers only the units just written; the rest of buf is uninitialised.
  const std::u16string_view upper(buf, word.size());
  for (std::size_t i = h & (kWordSlots - 1);; i = (i + 1) & (kWordSlots - 1)) {
    const WordSlot& slot = kWordSlotTable[i];
    // Entries are never removed, so a free slot proves that the word is not further along the
    // chain.
    if (slot.no < 0) return -1;
    // The full comparison is needed because different words can land in the same chain.
    if (slot.word == upper) return slot.no;
  }
}

// Leaving words alone on a miss means a caller can pass in its current values and keep them, as
// VELBRICv2::IsCommand does with the control's properties.
int IsCommand(std::u16string_view txt, CommandStrings& words) {
  int no = FindCommand(txt);
  if (no >= 0) GetCommandString(no, words);
  return no;
}

void GetCommandString(int cmdNum, CommandStrings& words) {
  // kHighestCommand has to stay one below kCommandCount, because this test is all that bounds the
  // index into kCommands.
  if (cmdNum < 0 || cmdNum > kHighestCommand) return;
  const CommandRow& row = kCommands[cmdNum];
  // Copies the text into strings the caller owns, which it may then move from, as the control
  // does.
  words.eng.assign(row.eng);
  words.kor.assign(row.kor);
  words.jpn.assign(row.jpn);
  words.chn.assign(row.chn);
}

void HelpCmd(int cmdNo, HelpStrings& help) {
  // Clearing comes first so that a miss cannot leave the previous command's help behind. Number 13
  // then gets its GOTO line, while 6, which has no row, leaves all four empty.
  help.eng.clear();
  help.kor.clear();
  help.jpn.clear();
  help.chn.clear();
  for (const HelpRow& row : kHelp) {
    if (row.no == cmdNo) {
      help.eng.assign(row.eng);
      help.kor.assign(row.kor);
      return;
    }
  }
}

// Engine::ResetCompileState calls this for each compile, after the Begin callback, so restrictions
// set before that point do not carry into the passes.
void CommandFlags::UseAll() { flags_.fill(-1); }
void CommandFlags::UnuseAll() { flags_.fill(0); }
void CommandFlags::Use(std::u16string_view list) { Store(list, -1); }
void CommandFlags::Unuse(std::u16string_view list) { Store(list, 0); }

// A result of -1 from FindCommand can be passed straight in: Flag answers 0 for it, so it counts
// as not enabled.
bool CommandFlags::Enabled(int no) const { return Flag(no) != 0; }

std::int16_t CommandFlags::Flag(int no) const {
  // The range is tested while no is still signed; after the cast a negative number would be a huge
  // index.
  if (no < 0 || no >= kCommandCount) return 0;
  return flags_[static_cast<std::size_t>(no)];
}

// The value is kept as given, not reduced to -1 or 0, so Flag hands back exactly what was stored.
void CommandFlags::SetFlag(int no, std::int16_t value) {
  if (no < 0 || no >= kCommandCount) return;
  flags_[static_cast<std::size_t>(no)] = value;
}

// For "if, 반복,,xyz" the loop looks up IF (5), then 반복 (10), skips the empty item and finds no row
// for XYZ, so two flags change. Flags of words not in the list keep their value.
void CommandFlags::Store(std::u16string_view list, std::int16_t value) {
  // This string owns the upper-cased copy that rest and every item view, so it must live until the
  // loop ends.
  const std::u16string upper = UpperCase(TrimSpaces(list));
  std::u16string_view rest = upper;
  // Only the English and Korean columns are consulted; the other two repeat the English one.
  auto lookUp = [&](std::u16string_view word) {
    for (int no = 0; no < kCommandCount; ++no) {
      // Returns at the first matching row, so one item changes at most one flag.
      if (kCommands[no].kor == word || kCommands[no].eng == word) {
        flags_[static_cast<std::size_t>(no)] = value;
        return;
      }
    }
  };
  for (;;) {
    std::size_t comma = rest.find(u',');
    if (comma == std::u16string_view::npos) {
      // rest is already trimmed at both ends, so the last item needs no further trimming. It is
      // empty for an empty list or after a trailing comma.
      if (!rest.empty()) lookUp(rest);
      return;
    }
    // Since rest never starts with a blank, an item made only of blanks shows up as a comma at
    // position 0 and is skipped here.
    if (comma > 0) lookUp(TrimSpaces(rest.substr(0, comma)));
    // Dropping at least the comma shortens rest on each round, so the loop ends. With the comma in
    // last place, substr starts at the end of the text, which is allowed and yields an empty view.
    rest = TrimSpaces(rest.substr(comma + 1));
  }
}

}  // namespace velbric::compiler

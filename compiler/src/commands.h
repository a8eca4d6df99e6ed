#pragma once
// The dialect's reserved words, their syntax help lines and the per-command enable flags.
//
// Every reserved word has a command number 0..138 and four written forms (English, Korean,
// Japanese and Chinese column; the last two hold the English word). The rest of the compiler
// only ever compares command numbers: use the constants in namespace `cmd` below.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace velbric::compiler {

inline constexpr int kCommandCount = 139;    // command numbers 0..138
inline constexpr int kHighestCommand = 138;  // the control's TotalCommands

// Command numbers, named after the English word.
namespace cmd {
inline constexpr int DIM = 0, AS = 1, BYTE = 2, INTEGER = 3, CONST = 4, IF = 5, THEN = 6, ELSE = 7,
                     ELSEIF = 8, ENDIF = 9, FOR = 10, TO = 11, NEXT = 12, GOTO = 13, ON = 14, GOSUB = 15,
                     RETURN = 16, IN = 17, OUT = 18, PULSE = 19, TOGGLE = 20, AND = 21, OR = 22, MOD = 23,
                     XOR = 24, BREAK = 25, RND = 26, BYTEIN = 27, BYTEOUT = 28, PEEK = 29, POKE = 30,
                     ROMPEEK = 31, ROMPOKE = 32, SERVO = 33, PWM = 34, END = 35, DELAY = 36, ZERO = 37,
                     MOTOR = 38, MOVE = 39, SPEED = 40, KELOUT = 41, LCDINIT = 42, PRINT = 43, CLS = 44,
                     LOCATE = 45, CSON = 46, CSOFF = 47, CONT = 48, MOTOROFF = 49, BEEP = 50, PLAY = 51,
                     SOUND = 52, INKEY = 53, STATE = 54, CHOICE = 55, INT = 56, TX = 57, RX = 58, TIMER = 59,
                     HEX = 60, DEC = 61, FORMAT = 62, TIMEROFF = 63, SOUT = 64, SIN = 65, FIN = 66,
                     KELIN = 67, ACCEL = 68, WAIT = 69, STOP = 70, RUN = 71, DIR = 72, PTP = 73,
                     MOVEPOS = 74, POS = 75, FASTSERVO = 76, REMARK = 77, FUNC = 78, INIT = 79, AD = 80,
                     KEYIN = 81, ERX = 82, ETX = 83, EFFECT = 84, MUSIC = 85, START = 86, AUTO = 87,
                     RESTART = 88, TEMPO = 89, FPWM = 90, BIN = 91, G6A = 92, G6B = 93, G6C = 94, G6D = 95,
                     G8A = 96, G8B = 97, G8C = 98, G8D = 99, REMOCON = 100, NOT = 101, AIMOTORIN = 102,
                     SONAR = 103, AIMOTOR = 104, AIMOTOROFF = 105, G12 = 106, G16 = 107, HIGHSPEED = 108,
                     SETON = 109, SETOFF = 110, ALLON = 111, ALLOFF = 112, OPEN = 113, CLOSE = 114,
                     RCIN = 115, MOVE24 = 116, MOTORIN = 117, GETMOTORSET = 118, G24 = 119, GYROSET = 120,
                     GYRODIR = 121, GYROSENSE = 122, G32 = 123, G6E = 124, FILL = 125, ACTION = 126,
                     OFFSET = 127, ACCELSET = 128, ACCELDIR = 129, ACCELSENSE = 130, TILTSET = 131,
                     TILTDIR = 132, TILTSENSE = 133, TILT = 134, GPS = 135, GPM = 136, GPL = 137,
                     MOTORMODE = 138;
}  // namespace cmd

// Upper-casing as the dialect does it for keywords, labels and symbols: Latin, Greek and
// Cyrillic letters (including their full-width and circled forms) are upper-cased; Hangul,
// digits and everything else stay as they are.
char16_t UpperCharBeyondAscii(char16_t c);
inline char16_t UpperChar(char16_t c) {
  if (c < 0x80) return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 0x20) : c;
  return UpperCharBeyondAscii(c);
}
std::u16string UpperCase(std::u16string_view text);
// Removes leading and trailing blanks (character 32 only; tabs stay).
std::u16string_view TrimSpaces(std::u16string_view text);

// One row of the command table. column(0..3) = English, Korean, Japanese, Chinese.
struct CommandRow {
  std::u16string_view eng, kor, jpn, chn;
  constexpr std::u16string_view column(int c) const { return c == 0 ? eng : c == 1 ? kor : c == 2 ? jpn : chn; }
};
// The row of command number no; an empty row for numbers outside 0..138.
const CommandRow& CommandWords(int no);

// The command number of a word (upper-cased, then compared exactly with every column), or -1.
// No side effects; this is the look-up behind IsCommand and the lexer.
int FindCommand(std::u16string_view word);

// The control's EngCmd, KorCmd, JpnCmd and ChnCmd properties.
struct CommandStrings {
  std::u16string eng, kor, jpn, chn;
};
// IsCommand: the command number of txt or -1; when found, words gets the row's four forms,
// otherwise words is left as it was.
int IsCommand(std::u16string_view txt, CommandStrings& words);
// GetCommandString: for 0..138 copies the row into words; any other number changes nothing.
void GetCommandString(int cmdNum, CommandStrings& words);

// The control's EngHelpMsg, KorHelpMsg, JpnHelpMsg and ChnHelpMsg properties.
struct HelpStrings {
  std::u16string eng, kor, jpn, chn;
};
// HelpCmd: always sets all four; jpn and chn become empty, eng and kor the syntax line of the
// command (empty for a command without one and for numbers outside 0..138).
void HelpCmd(int cmdNo, HelpStrings& help);

// CommandEnabled: one flag per command; -1 allowed, 0 not allowed (non-zero counts as allowed).
// All flags are 0 when constructed.
class CommandFlags {
 public:
  void UseAll();    // CommandUseAll
  void UnuseAll();  // CommandUnuseAll
  // CommandUse / CommandUnuse: a comma-separated list of English or Korean command words.
  // Items are trimmed of blanks and upper-cased; empty and unknown items are skipped.
  void Use(std::u16string_view list);
  void Unuse(std::u16string_view list);
  // False for numbers outside 0..138.
  bool Enabled(int no) const;
  std::int16_t Flag(int no) const;  // 0 for numbers outside 0..138
  void SetFlag(int no, std::int16_t value);  // ignored for numbers outside 0..138

 private:
  void Store(std::u16string_view list, std::int16_t value);
  std::array<std::int16_t, kCommandCount> flags_{};
};

}  // namespace velbric::compiler

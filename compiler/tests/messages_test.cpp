/*
 * Checks the message texts and how an error message is put together from them. ErrorTextCode turns
 * an error number into a text code, GetMessage returns the text of a code in the chosen language,
 * and ComposeErrorMsg joins several such texts with the number and a context string. Error numbers
 * and text codes are separate series: error 13 is about a duplicate label, while text 13 is the
 * word eTX. Language 1 is Korean, and the other values tried here give English.
 */
#include "messages.h"

#include <gtest/gtest.h>

#include <string>

#include "velbric/codepage.h"

namespace velbric::compiler {
namespace {

std::string U8(std::u16string_view s) { return Utf16ToUtf8(s); }

struct ComposeCase {
  int error;
  const char* context;
  int lang;
  const char* expected;
};

// The first row is text 85, CR LF, text 86, the number 5, the context in brackets and text 91. The
// line number itself is not part of the result, which begins with the words that follow it. The
// context is inserted unchanged, also when it is empty, and an error number without its own text
// gets the general one but still shows its number, even a negative one.
TEST(MessagesTest, ComposesMessagesPieceByPiece) {
  const ComposeCase cases[] = {
      {5, "PRINT", 0, " Line\r\nError 5 : [PRINT] No end of strings."},
      {5, "PRINT(화면출력)", 1, "번째 줄에서\r\n에러 5 : [PRINT(화면출력)] 문자열의 끝이 존재하지 않습니다."},
      {999, "Controller Error : ", 0, " Line\r\nError 999 : [Controller Error : ] No support command."},
      {1000, "Memory Error", 0, " Line\r\nError 1000 : [Memory Error] Too big program size."},
      {25, "GOSUB", 0, " Line\r\nError 25 : [GOSUB] No exist used label name."},
      {13, "20", 0, " Line\r\nError 13 : [20] Exist same label name already."},
      {99, "X", 0, " Line\r\nError 99 : [X] Occur error."},
      {-3, "X", 0, " Line\r\nError -3 : [X] Occur error."},
      {0, "", 0, " Line\r\nError 0 : [] Occur error."},
      {160, "IF", 3, " Line\r\nError 160 : [IF] Occur error."},
      {6, "A:", 2, " Line\r\nError 6 : [A:] Wrong label name or label position."},
      {6, "A:", 1, "번째 줄에서\r\n에러 6 : [A:] 라벨명 또는 라벨의 위치가  잘못되었습니다."},
      {1000, "메모리 에러", 1, "번째 줄에서\r\n에러 1000 : [메모리 에러] 프로그램 크기가 너무 큽니다."},
      {-32768, "", 1, "번째 줄에서\r\n에러 -32768 : [] 에러가 발생했습니다."},
      {53, "PRINT", 0, " Line\r\nError 53 : [PRINT] A string here can hold only one-byte characters."},
      {53, "PRINT(화면출력)", 1, "번째 줄에서\r\n에러 53 : [PRINT(화면출력)] 이 문자열에는 1바이트 문자만 사용할 수 있습니다."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(U8(ComposeErrorMsg(c.error, Utf8ToUtf16(c.context), c.lang)), c.expected)
        << "error " << c.error << " lang " << c.lang;
  }
}

TEST(MessagesTest, ErrorCodesMapToTheirTexts) {
  // Errors 1 and 52 both lie 86 below their text codes. Codes 139 to 141 belong to errors 999 and
  // 1000 and to the general text, so error 53 continues at 162 and not at 139. Numbers on either
  // side of the known ones fall back to 141.
  const std::pair<int, int> cases[] = {{1, 87},    {5, 91},     {52, 138},   {999, 139}, {1000, 140},
                                       {0, 141},   {53, 162},   {54, 141},   {99, 141},   {160, 141}, {998, 141},
                                       {1001, 141}, {-1, 141},  {32767, 141}};
  for (auto [error, text] : cases) EXPECT_EQ(ErrorTextCode(error), text) << error;
}

TEST(MessagesTest, TextsAreExactInBothLanguages) {
  struct Row {
    int code;
    const char* eng;
    const char* kor;
  };
  // Blanks at the ends of the texts matter, because messages are joined without separators: "
  // Line" begins with one and "Error " ends with one. Codes 120 and 121 read the same in English
  // and differ only in Korean, so a code cannot be told from its English text.
  const Row rows[] = {
      {1, "FOR", "FOR(반복)"},
      {3, "Controller Error : ", "컨트롤러 에러 : "},
      {13, "eTX", "eTX(데이타송신)"},
      {18, "fPWM", "fPWM(주파수펄스)"},
      {68, "Assign(=)", "대입(=)"},
      {74, "ON..INT", "ON..INT(처리..끼어들기)"},
      {76, "MOVEPOS G6A", "MOVEPOS G6A(동작위치 그룹6A)"},
      {84, "Memory Error", "메모리 에러"},
      {85, " Line", "번째 줄에서"},
      {86, "Error ", "에러 "},
      {104, "Use 'variable = ?'", "'변수 = ?'의 형식으로 선언하여야 합니다."},
      {114, "Check variable name in FOR and NEXT", "FOR(반복)문과 변수명이 일치하지 않습니다."},
      {120, "Wrong bit.", "비트가 이미 지정되었습니다."},
      {121, "Wrong bit.", "비트 지정이 잘못되었습니다."},
      {122, "Must be a number from 0 to 15 in bit", "비트는 0-15사이의 숫자로 지정하여야 합니다."},
      {136, "No exist POS.", "POS(모터위치) 문이 존재하지 않습니다."},
      {141, "Occur error.", "에러가 발생했습니다."},
      {150, "MOVEPOS G32", "MOVEPOS G32(동작위치 그룹32)"},
      {159, "TILTSENSE", "TILTSENSE(기울기감도)"},
      {161, "MOTORMODE", "MOTORMODE(모터모드)"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(U8(GetMessage(r.code, 0)), r.eng) << r.code;
    EXPECT_EQ(U8(GetMessage(r.code, 2)), r.eng) << r.code;
    EXPECT_EQ(U8(GetMessage(r.code, 3)), r.eng) << r.code;
    EXPECT_EQ(U8(GetMessage(r.code, 1)), r.kor) << r.code;
  }
}

TEST(MessagesTest, EveryCodeOfTheTableHasBothTextsAndNoOtherCodeHasOne) {
  // The range runs past both ends of the table and over its one gap, code 160. A code added to the
  // table has to be added to the condition below as well.
  for (int code = -2; code <= 200; ++code) {
    const bool inTable = (code >= 1 && code <= 159) || code == 161 || code == 162;
    EXPECT_EQ(!GetMessage(code, 0).empty(), inTable) << code;
    EXPECT_EQ(!GetMessage(code, 1).empty(), inTable) << code;
  }
  // The ends of the 16-bit range lie far outside the table and must also give an empty text.
  EXPECT_TRUE(GetMessage(-32768, 1).empty());
  EXPECT_TRUE(GetMessage(32767, 0).empty());
}

}  // namespace
}  // namespace velbric::compiler

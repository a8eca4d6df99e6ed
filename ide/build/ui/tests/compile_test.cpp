// Compiling the active document: directives, include expansion and its line map, error
// reports at the right line of the right file, the success text and the object file, and
// the motor limits.
#include <QFileInfo>

#include "build_fixture.h"
#include "velbric/directives.h"

namespace velbric::build::test {
namespace {

const QString kCrLf = "\r\n";
// Compiles cleanly and declares exactly one variable, which is why the object file size below
// allows for one variable record. It ends in CR LF, so a test can append or prepend directive
// lines without joining two statements.
const QString kGood = "DIM A AS BYTE\r\nA = 1\r\nMAIN:\r\nGOTO MAIN\r\n";

// Each test gets a fresh main window with ConType 3 as its starting model. A test sets the editor
// text, calls the build commands directly, then reads the outcome from the compiler, the build
// flags, the status panel, the editor highlight and the recorded boxes.
class Compile : public BuildFixture {
 protected:
  // The base SetUp has to come first: it creates the temporary folder from which Start() builds
  // the document's file name and the include folder.
  void SetUp() override {
    BuildFixture::SetUp();
    Start();
  }
  // The only box shown since the last call; fails when there is not exactly one.
  ScriptedMessages::Shown OneBox() {
    // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that returns a
    // value. Execution therefore goes on, and the next line must cope with an empty list.
    EXPECT_EQ(messages.shown.size(), 1u) << messages.messageTexts().join(" | ").toStdString();
    ScriptedMessages::Shown s = messages.shown.empty() ? ScriptedMessages::Shown{} : messages.shown.back();
    // Clearing here lets a test call this once per loop pass and count only the boxes of that
    // pass.
    messages.shown.clear();
    return s;
  }
  // A failed ASSERT leaves only this helper, so the calling test still runs its remaining lines
  // after a failed compile.
  void CompileOk() {
    build->CompileDocument();
    ASSERT_EQ(basic().Bas_Error, 0) << QString::fromStdU16String(basic().Bas_Error_Msg).toStdString();
    ASSERT_TRUE(build->ProgramCompiled);
  }
  QString usage() const { return QString::fromUtf8(kIncludeUsage); }
};

TEST_F(Compile, SuccessShowsTheSizeAndWritesTheObjectFile) {
  SetProgram(kGood);
  // Set by hand so that the false expected below proves that a successful compile resets it.
  build->ProgramDownloaded = true;
  CompileOk();
  EXPECT_FALSE(build->ProgramDownloaded);
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(status(1), QString("[Total %1 Bytes] is created. - prog.bas").arg(basic().TotalBytes));
  EXPECT_GT(basic().TotalBytes, 16);
  QFile obj(folder + "/prog.obj");
  ASSERT_TRUE(obj.open(QIODevice::ReadOnly));
  const QByteArray bytes = obj.readAll();
  // Header, one variable record, the image.
  ASSERT_EQ(bytes.size(), 129 + 35 + basic().TotalBytes);
  // The image starts at index 1 of ObjCode, hence the + 1, and it is the last part of the object
  // file.
  EXPECT_EQ(bytes.right(basic().TotalBytes),
            QByteArray(reinterpret_cast<const char*>(basic().ObjCode.data() + 1), basic().TotalBytes));
  // Both include tables are emptied after the compile.
  EXPECT_EQ(build->IncludeFileTable.size(), 1u);
  // One entry is the empty state of these tables, so the expected size is 1 and not 0.
  EXPECT_EQ(build->IncludeLineMap.size(), 1u);
}

// A text of only spaces and line ends leaves the flags, the status text and the previous image
// alone. A real compile comes first so that there is a result that could be lost.
TEST_F(Compile, BlankDocumentChangesNothing) {
  SetProgram(kGood);
  CompileOk();
  const QString before = status(1);
  const int bytes = basic().TotalBytes;
  build->ProgramDownloaded = true;
  SetProgram("   \r\n\r\n  \r\n");
  build->CompileDocument();
  EXPECT_EQ(status(1), before);
  EXPECT_TRUE(build->ProgramCompiled);
  EXPECT_TRUE(build->ProgramDownloaded);
  EXPECT_EQ(basic().TotalBytes, bytes);
}

// With hasDocument false the fixture's callback returns nullopt. Both commands and the limit
// reader must accept that without a box, and the limits keep their defaults of 10 to 190.
TEST_F(Compile, NoActiveDocumentDoesNothing) {
  hasDocument = false;
  build->runCommand("mnuMake");
  build->runCommand("mnuAllRun");
  build->ReadLimitDirectives();
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_FALSE(build->ProgramCompiled);
  for (const MotorLimit& m : build->MotorLimits) {
    EXPECT_EQ(m.Min, 10);
    EXPECT_EQ(m.Max, 190);
  }
}

TEST_F(Compile, ErrorInTheDocumentSelectsItsLine) {
  SetProgram("DIM A AS BYTE\r\nA = 1\r\nA = = 2\r\nEND\r\n");
  build->ProgramCompiled = true;
  build->CompileDocument();
  ASSERT_NE(basic().Bas_Error, 0);
  EXPECT_FALSE(build->ProgramCompiled);
  // Editor lines count from 0 while the box counts from 1: the faulty statement is the third line,
  // so the highlight is 2 and the box text begins with "3".
  EXPECT_EQ(editor->LineHighlight(), 2);
  EXPECT_EQ(editor->GetSelectionRange().EndLineNo, 2);
  EXPECT_EQ(editor->GetSelectionRange().EndColNo, 0);
  EXPECT_EQ(status(1), "Code Error - prog.bas");
  const auto box = OneBox();
  EXPECT_EQ(box.title, "Compile Error");
  EXPECT_EQ(box.icon, MessageService::Icon::Critical);
  // The line number is put directly before the compiler's message with nothing in between; the
  // message brings its own wording for the line.
  EXPECT_EQ(box.text, "3" + QString::fromStdU16String(basic().Bas_Error_Msg));
}

TEST_F(Compile, ErrorOnTheFirstLine) {
  SetProgram("A = = 2\r\n");
  build->CompileDocument();
  EXPECT_EQ(editor->LineHighlight(), 0);
  EXPECT_TRUE(OneBox().text.startsWith("1"));
}

// A double-byte character in a PRINT string, or as the first character of a string assigned
// for its value, is refused for what it is, in both languages of the compiler's messages;
// other characters compile as before, one that CP949 lacks as "?".
TEST_F(Compile, AStringWithADoubleByteCharacterNamesItsReason) {
  struct Case {
    int16_t lang;
    const char* line;
    const char* text;
  };
  const Case cases[] = {
      {0, "PRINT \"한\"", "1 Line\r\nError 53 : [PRINT] A string here can hold only one-byte characters."},
      {0, "PRINT \"你好\"", "1 Line\r\nError 53 : [PRINT] A string here can hold only one-byte characters."},
      {0, "DIM A AS BYTE\r\nA = \"가\"",
       "2 Line\r\nError 53 : [Assign(=)] A string here can hold only one-byte characters."},
      {1, "PRINT \"한\"", "1번째 줄에서\r\n에러 53 : [PRINT(화면출력)] 이 문자열에는 1바이트 문자만 사용할 수 있습니다."},
      {1, "PRINT \"你好\"", "1번째 줄에서\r\n에러 53 : [PRINT(화면출력)] 이 문자열에는 1바이트 문자만 사용할 수 있습니다."},
      {1, "DIM A AS BYTE\r\nA = \"가\"",
       "2번째 줄에서\r\n에러 53 : [대입(=)] 이 문자열에는 1바이트 문자만 사용할 수 있습니다."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Selects the language of the compiler's message, 0 for English and 1 for Korean, so it must
    // be set before the compile that produces the message.
    basic().cmdLang = c.lang;
    SetProgram(QString::fromUtf8(c.line) + kCrLf);
    build->CompileDocument();
    EXPECT_EQ(basic().Bas_Error, 53);
    EXPECT_EQ(OneBox().text, QString::fromUtf8(c.text));
  }
  basic().cmdLang = 0;
  for (const char* line : {"PRINT \"?\"", "PRINT \"A\"", "PRINT \"😀\""}) {
    SCOPED_TRACE(line);
    SetProgram(QString::fromUtf8(line) + kCrLf);
    CompileOk();
    messages.shown.clear();
  }
  // An assigned character CP949 lacks compiles to the image of "?" (after the header, which
  // holds the time of the compile).
  const auto image = [&](const char* value) {
    SetProgram("DIM A AS BYTE\r\nA = \"" + QString::fromUtf8(value) + "\"" + kCrLf);
    CompileOk();
    messages.shown.clear();
    return QByteArray(reinterpret_cast<const char*>(basic().ObjCode.data() + 1), basic().TotalBytes).mid(16);
  };
  const QByteArray question = image("?");
  // The explicit length is needed because the sequence ends in a zero byte, which would be dropped
  // if the literal were read as a C string.
  EXPECT_TRUE(question.contains(QByteArray("\xD0\x15\x40\x12\x3F\x00", 6)));
  EXPECT_EQ(image("é"), question);
  EXPECT_EQ(image("😀"), question);
}

TEST_F(Compile, IncludeExpandsInPlaceAndMapsErrorsBackToTheFile) {
  WriteFile(folder + "/lib.bas", "DIM B AS BYTE\r\nB = = 1\r\n");
  SetProgram("DIM A AS BYTE\r\n'$INCLUDE \"lib.bas\"\r\nA = 1\r\n");
  const QString statusBefore = status(1);
  build->CompileDocument();
  ASSERT_NE(basic().Bas_Error, 0);
  // The expanded text: the directive line emptied, the file's lines right after it.
  EXPECT_EQ(QString::fromStdU16String(basic().SourceText),
            "DIM A AS BYTE\r\n\r\nDIM B AS BYTE\r\nB = = 1\r\nA = 1\r\n\r\n");
  const auto box = OneBox();
  const QString msg = QString::fromStdU16String(basic().Bas_Error_Msg);
  EXPECT_EQ(box.title, "Compile Error");
  EXPECT_EQ(box.text, "File : LIB.BAS" + kCrLf + "2" + msg + kCrLf + kCrLf + "2 : B = = 1" + kCrLf);
  EXPECT_EQ(status(1), statusBefore);
  EXPECT_EQ(editor->LineHighlight(), -1);
}

TEST_F(Compile, ErrorAfterAnIncludeIsOnTheDocumentsOwnLine) {
  WriteFile(folder + "/lib.bas", "DIM B AS BYTE\r\nB = 1\r\nB = 2\r\n");
  SetProgram("DIM A AS BYTE\r\n'$INCLUDE \"lib.bas\"\r\nA = = 1\r\n");
  build->CompileDocument();
  EXPECT_EQ(editor->LineHighlight(), 2);
  EXPECT_TRUE(OneBox().text.startsWith("3"));
}

TEST_F(Compile, NestedIncludesKoreanFormAndNamesAsWritten) {
  // Backslashes as folder separators, names in any letter case.
  WriteFile(folder + "/sub/Part.Bas", "'$포함파일 \"sub\\inner.bas\"\r\nX = = 1\r\n");
  // The nested name is written as sub\inner.bas inside a file that is already in sub, so names
  // resolve against the include folder and not against the folder of the including file.
  WriteFile(folder + "/sub/inner.bas", "DIM X AS BYTE\r\n");
  SetProgram("'$INCLUDE \"sub\\PART.BAS\"\r\nEND\r\n");
  build->CompileDocument();
  ASSERT_NE(basic().Bas_Error, 0);
  EXPECT_EQ(QString::fromStdU16String(basic().SourceText), "\r\n\r\nDIM X AS BYTE\r\nX = = 1\r\nEND\r\n\r\n");
  const QString text = OneBox().text;
  EXPECT_TRUE(text.startsWith("File : SUB\\PART.BAS\r\n2")) << text.toStdString();
}

struct IncludeCase {
  const char* line;
  int id;
};

TEST_F(Compile, IncludeErrorsStopBeforeTheCompiler) {
  // A file that includes itself isn't detected as such; the expansion ends when it reaches the
  // line limit, which gives 5012.
  WriteFile(folder + "/self.bas", "'$INCLUDE \"self.bas\"\r\n");
  const IncludeCase cases[] = {
      {"'$INCLUDE lib.bas", 5010},         {"'$INCLUDE \"\"", 5010},         {"'$INCLUDE \"a\"b.bas\"", 5010},
      {"'$INCLUDE \"missing.bas\"", 5011}, {"'$INCLUDE \"self.bas\"", 5012}, {"'$포함파일 없는파일", 5010},
  };
  const QString texts[] = {"Error in ('$INCLUDE) syntax", "Include file is not exist !",
                           "Program lines can not be exceeded 20,000."};
  // A good compile first leaves Bas_Error at 0 and a known size and status, so any later change
  // would show that the compiler had run.
  SetProgram(kGood);
  CompileOk();
  const int bytes = basic().TotalBytes;
  const QString statusBefore = status(1);
  for (const IncludeCase& c : cases) {
    SCOPED_TRACE(c.line);
    // The faulty last line is a trap: if the compiler ran despite the bad directive, Bas_Error
    // would no longer be 0.
    SetProgram(kGood + QString::fromUtf8(c.line) + kCrLf + "A = = 1\r\n");
    build->CompileDocument();
    EXPECT_FALSE(build->ProgramCompiled);
    EXPECT_EQ(basic().Bas_Error, 0);  // the compiler did not run
    EXPECT_EQ(basic().TotalBytes, bytes);
    EXPECT_EQ(status(1), statusBefore);
    const auto box = OneBox();
    EXPECT_EQ(box.title, "Error : ");
    EXPECT_EQ(box.icon, MessageService::Icon::Critical);
    // The ids run from 5010 in the order of the texts, so 5012 picks texts[2], the line limit
    // message.
    EXPECT_EQ(box.text, texts[c.id - 5010] + kCrLf + usage());
  }
}

TEST_F(Compile, IncludeLimitOfTwentyThousandLines) {
  QByteArray big;
  // One copy stays just below the limit and two make 39,980 lines, so the limit has to count the
  // lines of all includes together.
  for (int i = 0; i < 19990; ++i) big += "' filler\r\n";
  WriteFile(folder + "/big.bas", big);
  SetProgram("'$INCLUDE \"big.bas\"\r\n'$INCLUDE \"big.bas\"\r\n");
  build->CompileDocument();
  EXPECT_EQ(OneBox().text, "Program lines can not be exceeded 20,000." + kCrLf + usage());
}

TEST_F(Compile, LastValidDeviceLineWins) {
  // Covers lower case, surrounding blanks and a word that is no model. The last line, AB, raises
  // no box and doesn't undo the QXM2 before it.
  SetProgram("'$device qxb2\r\n" + kGood + "  '$DEVICE QXM2  \r\n'$DEVICE AB\r\n");
  build->CompileDocument();
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(main->link().Profile.ConType, 5);
  EXPECT_EQ(status(3), "QX-M2 Serial");
  EXPECT_TRUE(main->menuItem("mnuQXM2")->isChecked());
  EXPECT_TRUE(build->ProgramCompiled);
  // The selection stays after the compile.
  SetProgram(kGood);
  build->CompileDocument();
  EXPECT_EQ(main->link().Profile.ConType, 5);
}

TEST_F(Compile, KoreanDeviceLine) {
  SetProgram(QString::fromUtf8("'$컨트롤러 qxa1s\r\n") + kGood);
  build->CompileDocument();
  EXPECT_EQ(main->link().Profile.ConType, 1);
  EXPECT_EQ(basic().Con_ID, 1);
}

TEST_F(Compile, UnknownModelIsReportedAndTheCompileGoesOn) {
  SetProgram("'$DEVICE QXB2\r\n" + kGood + "'$DEVICE QX9\r\n'$DEVICE QXM2\r\n");
  build->CompileDocument();
  const auto box = OneBox();
  EXPECT_EQ(box.title, QString::fromUtf8("구문처리 에러"));
  EXPECT_EQ(box.text, QString::fromUtf8("컨트롤러 설정 구문('$DEVICE)에 오류가 있습니다.\r\n"
                                        "사용법 : '$DEVICE(또는 '$컨트롤러) 컨트롤러종류(QXA1 또는 QXB1)"));
  // One device line and the four lines of kGood come first, so the bad line has index 5.
  EXPECT_EQ(editor->LineHighlight(), 5);
  // The rows before the bad line stay applied; the line after it is not read.
  EXPECT_EQ(main->link().Profile.ConType, 4);
  EXPECT_TRUE(build->ProgramCompiled);
  EXPECT_TRUE(status(1).startsWith("[Total "));
}

// Device lines are taken from the document's own text and not from the expanded one, so the model
// stays at the ConType 3 set by Start().
TEST_F(Compile, DeviceLineInsideAnIncludedFileIsNotApplied) {
  WriteFile(folder + "/dev.bas", "'$DEVICE QXM2\r\n");
  SetProgram("'$INCLUDE \"dev.bas\"\r\n" + kGood);
  build->CompileDocument();
  EXPECT_EQ(main->link().Profile.ConType, 3);
  EXPECT_TRUE(build->ProgramCompiled);
}

TEST_F(Compile, CompileSetsTheFamilyOfTheSelectedModel) {
  build->applyControllerModel(1);
  // A deliberately wrong family: the compile must replace it with the one of model 1 chosen above.
  basic().Con_ID = 3;
  SetProgram(kGood);
  CompileOk();
  EXPECT_EQ(basic().Con_ID, 1);
  EXPECT_EQ(QString::fromStdU16String(basic().Filename), fileName);
}

TEST_F(Compile, MotorLimits) {
  // Motor 2.5 counts as motor 2, LIMITX is not taken as a limit line and leaves motor 1 at its
  // default, motor 31 is accepted, and of the two lines for motor 4 the later one wins.
  SetProgram(QString::fromUtf8("'$LIMIT 3, 40, 160\r\n'$제한 5,20,120\r\n'$LIMIT 2.5, 10, 100\r\n"
                               "'$LIMITX 1, 10, 100\r\n'$LIMIT 31, 10, 190\r\n'$LIMIT 4, 30, 100\r\n"
                               "'$LIMIT 4, 50, 60\r\n"));
  build->ReadLimitDirectives();
  EXPECT_TRUE(messages.shown.empty());
  const MotorLimitTable& t = build->MotorLimits;
  EXPECT_EQ(t[3].Min, 40);
  EXPECT_EQ(t[3].Max, 160);
  EXPECT_EQ(t[5].Min, 20);
  EXPECT_EQ(t[5].Max, 120);
  EXPECT_EQ(t[2].Max, 100);
  EXPECT_EQ(t[1].Max, 190);
  EXPECT_EQ(t[4].Min, 50);
  EXPECT_EQ(t[4].Max, 60);
}

TEST_F(Compile, MalformedLimitLinesAreReportedAtTheirLine) {
  // In turn: a motor number above 31, a minimum equal to the maximum, a minimum below 10, a
  // maximum above 190, and a missing maximum.
  for (const char* bad : {"'$LIMIT 32, 10, 190", "'$LIMIT 3, 100, 100", "'$LIMIT 3, 9, 100", "'$LIMIT 3, 10, 191",
                          "'$LIMIT 3, 50"}) {
    SCOPED_TRACE(bad);
    SetProgram("'$LIMIT 4, 30, 100\r\nEND\r\n" + QString(bad) + "\r\n'$LIMIT 6, 30, 100\r\n");
    build->ReadLimitDirectives();
    const auto box = OneBox();
    EXPECT_EQ(box.title, QString::fromUtf8("구문처리 에러"));
    EXPECT_EQ(box.text, QString::fromUtf8("모터값 제한 구문('$LIMIT)에 오류가 있습니다.\r\n"
                                          "사용법 : '$LIMIT(또는 '$제한) 모터번호, 최소값, 최대값"));
    EXPECT_EQ(editor->LineHighlight(), 2);
    EXPECT_EQ(build->MotorLimits[4].Min, 30);
    // Reading stops at the bad line: motor 4 above it has its new limit, while motor 6 below it
    // keeps the default.
    EXPECT_EQ(build->MotorLimits[6].Min, 10);
  }
  // Every reading starts from the defaults.
  SetProgram("END\r\n");
  // The loop left motor 4 at a minimum of 30, so getting 10 from a text without limit lines shows
  // that the table is reset on each reading.
  build->ReadLimitDirectives();
  EXPECT_EQ(build->MotorLimits[4].Min, 10);
}

}  // namespace
}  // namespace velbric::build::test

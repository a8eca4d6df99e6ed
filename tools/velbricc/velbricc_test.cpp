// velbricc as a process: arguments, files, exit codes and output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "velbric/savefile.h"
#include "velbric/test_command.h"
#include "velbric/test_home.h"

namespace {

struct Outcome {
  int exitCode = -1;
  std::string out, err;
};

class VelbriccTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = velbric::test::MakeTempDir(); }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = Path(name);
    EXPECT_TRUE(velbric::WriteFileAtomic(path, bytes));
    return path;
  }

  static std::string Quote(const std::string& s) { return velbric::test::ShellQuote(s); }

  // `as` goes before the command (setpriv, to run it as another user).
  Outcome Velbricc(const std::vector<std::string>& args, const std::string& as = "") {
    std::string command = as + Quote(VELBRICC_PATH);
    for (const auto& a : args) command += " " + Quote(a);
    command += " >" + Quote(Path("out.txt")) + " 2>" + Quote(Path("err.txt"));
    Outcome r;
    const int status = std::system(command.c_str());
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    velbric::ReadFileBytes(Path("out.txt"), r.out);
    velbric::ReadFileBytes(Path("err.txt"), r.err);
    return r;
  }

  std::string ReadBytes(const std::string& path) {
    std::string bytes;
    EXPECT_TRUE(velbric::ReadFileBytes(path, bytes));
    return bytes;
  }

  // Compiles src under an address-space limit of limitKib, its error output to err.txt; the exit
  // code, -1 when velbricc did not exit.
  int CompileUnderLimit(const std::string& src, int limitKib) {
    const std::string command = "ulimit -v " + std::to_string(limitKib) + "; " + Quote(VELBRICC_PATH) + " " +
                                Quote(src) + " 2>" + Quote(Path("err.txt"));
    const int status = std::system(("sh -c " + Quote(command)).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string dir_;
};

TEST_F(VelbriccTest, WritesTheImage) {
  // Line feeds only: velbricc hands the text over with CR LF.
  const std::string src = Write("prog.bas", "10 GOTO 10\nEND\n");
  const Outcome r = Velbricc({"--filename", "C:\\robots\\walk", "--date", "2008-03-05 14:07:09", "--image",
                          Path("prog.obj"), src});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(ReadBytes(Path("prog.obj")),
            std::string("walk    \x08\x03\x05\x0E\x07\x09\x19\x00"
                        "\xC4\x10\x00\xC4\x13\x00\xC4\x16\x00",
                        25));
}

TEST_F(VelbriccTest, ReadsCp949AndTakesTheNameFromTheFile) {
  // "가기 10" CR "10 끝" in CP949, lone CR line ends.
  const std::string src = Write("kor.bas", "\xB0\xA1\xB1\xE2 10\r10 \xB3\xA1\r");
  const Outcome r = Velbricc({"--date", "2024-12-31 23:59:58", "--image", Path("kor.obj"), src});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(ReadBytes(Path("kor.obj")),
            std::string("kor.bas \x18\x0C\x1F\x17\x3B\x3A\x19\x00"
                        "\xC4\x13\x00\xC4\x13\x00\xC4\x16\x00",
                        25));
}

TEST_F(VelbriccTest, CompileErrorGoesToStderrWithTheLine) {
  const std::string src = Write("bad.bas", "END\r\nGOTO nowhere\r\n");
  Outcome r = Velbricc({"--image", Path("bad.obj"), src});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "2 Line\r\nError 25 : [GOTO] No exist used label name.\n");
  EXPECT_FALSE(velbric::ReadFileBytes(Path("bad.obj"), r.out));
  r = Velbricc({"--lang", "ko", src});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "2번째 줄에서\r\n에러 25 : [GOTO(가기)] 라벨이 존재하지 않습니다.\n");
}

// A double-byte character in a PRINT string, or as the first character of a string assigned
// for its value, names its own reason; "?", "A" and a character CP949 lacks (taken as "?")
// compile.
TEST_F(VelbriccTest, AStringWithADoubleByteCharacterNamesItsReason) {
  struct Case {
    const char* text;
    const char* english;
    const char* korean;
  };
  const Case cases[] = {
      {"PRINT \"한\"\r\n", "1 Line\r\nError 53 : [PRINT] A string here can hold only one-byte characters.\n",
       "1번째 줄에서\r\n에러 53 : [PRINT(화면출력)] 이 문자열에는 1바이트 문자만 사용할 수 있습니다.\n"},
      {"PRINT \"你好\"\r\n", "1 Line\r\nError 53 : [PRINT] A string here can hold only one-byte characters.\n",
       "1번째 줄에서\r\n에러 53 : [PRINT(화면출력)] 이 문자열에는 1바이트 문자만 사용할 수 있습니다.\n"},
      {"DIM A AS BYTE\r\nA = \"가\"\r\n",
       "2 Line\r\nError 53 : [Assign(=)] A string here can hold only one-byte characters.\n",
       "2번째 줄에서\r\n에러 53 : [대입(=)] 이 문자열에는 1바이트 문자만 사용할 수 있습니다.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string src = Write("wide.bas", c.text);
    Outcome r = Velbricc({src});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, c.english);
    r = Velbricc({"--lang", "ko", src});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, c.korean);
  }
  for (const char* text : {"PRINT \"?\"\r\n", "PRINT \"A\"\r\n", "PRINT \"😀\"\r\n"}) {
    const Outcome r = Velbricc({Write("narrow.bas", text)});
    EXPECT_EQ(r.exitCode, 0) << text << r.err;
  }
  // An assigned character CP949 lacks is the "?" PRINT writes for it: the same image.
  const auto image = [&](const std::string& value) {
    const std::string src = Write("value.bas", "DIM A AS BYTE\r\nA = \"" + value + "\"\r\n");
    const Outcome r = Velbricc({"--date", "2024-12-31 23:59:58", "--image", Path("value.obj"), src});
    EXPECT_EQ(r.exitCode, 0) << value << r.err;
    return ReadBytes(Path("value.obj"));
  };
  const std::string question = image("?");
  EXPECT_NE(question.find("\xD0\x15\x40\x12\x3F\x00"), std::string::npos);
  EXPECT_EQ(image("é"), question);
  EXPECT_EQ(image("😀"), question);
}

TEST_F(VelbriccTest, PrintsTheTables) {
  const std::string src = Write("t.bas", "END\r\n\r\n  END\r\n");
  const Outcome r = Velbricc({"--tables", src});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out,
            "# lines: LineObjPos LineStartPos LineLength\n16 1 3\n19 6 0\n19 8 5\n"
            "# variables: name position type dim\n");
}

// Comment lines count in the line table with their lengths in UTF-16 units (a four-byte
// character takes two), whatever their line ends, and a comment is the text of an unfinished
// empty string's error when no token stands between them.
TEST_F(VelbriccTest, CommentLinesKeepTheirPlaceInTheTablesAndMessages) {
  const std::string src = Write("c.bas", "' caf\xC3\xA9 \xF0\x9F\x98\x80\r\nEND\n\t' " + std::string(300, 'x') +
                                             "\r\r\n  ' last");
  Outcome r = Velbricc({"--tables", src});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out,
            "# lines: LineObjPos LineStartPos LineLength\n16 1 9\n16 12 3\n19 17 303\n19 322 0\n19 324 8\n"
            "# variables: name position type dim\n");
  r = Velbricc({Write("s.bas", "' a comment\r\n\r\n  \"\r\n")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "3 Line\r\nError 5 : [' a comment] No end of strings.\n");
}

// An error names the file's line however many comment and empty lines stand around it: the
// scanner's, a statement's, an undefined label's referring line, the open FOR's and IF's.
TEST_F(VelbriccTest, ErrorsNameTheirLinesAmongCommentAndEmptyLines) {
  const struct {
    const char* text;
    const char* error;  // the start of the error output
  } cases[] = {
      {"' a\r\n\r\n' b\r\n#\r\n", "4 Line\r\nError 1 : [#]"},
      {"' a\r\nGOTO L\r\n' b\r\n\r\n", "2 Line\r\nError 25 : [GOTO]"},
      {"DIM A AS BYTE\r\n' x\r\nFOR A = 1 TO 2\r\n' y\r\n", "3 Line\r\nError 29 : [FOR]"},
      {"DIM A AS BYTE\r\nIF A = 1 THEN\r\n\r\nIF A = 2 THEN\r\n' z\r\nENDIF\r\n' end", "2 Line\r\nError 33 : [IF]"},
      {"' a\n\nB = 1\n' c", "3 Line\r\nError 17 : [Assign(=)]"},
  };
  for (const auto& c : cases) {
    for (const bool tables : {false, true}) {
      std::vector<std::string> args = {Write("e.bas", c.text)};
      if (tables) args.insert(args.begin(), "--tables");
      const Outcome r = Velbricc(args);
      EXPECT_EQ(r.exitCode, 1) << c.text;
      EXPECT_EQ(r.err.substr(0, std::string(c.error).size()), c.error) << c.text;
    }
  }
}

TEST_F(VelbriccTest, UnreadableFileExits2) {
  const Outcome r = Velbricc({Path("missing.bas")});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("cannot read"), std::string::npos) << r.err;
}

// A wrong command line is told on standard error, naming what is wrong, before the usage;
// nothing goes to standard output, and the exit code is 2 whatever the fault.
TEST_F(VelbriccTest, AWrongCommandLineSaysWhatIsWrongAndExits2) {
  const struct {
    std::vector<std::string> args;
    std::string problem;
  } cases[] = {
      {{}, "no FILE"},
      {{"--lang", "fr", "x.bas"}, "--lang is en or ko"},
      {{"--con-id", "256", "x.bas"}, "--con-id needs a number 0..255"},
      {{"--con-type", "10", "x.bas"}, "--con-type needs a model number 0..9"},
      {{"--date", "2008-3-5", "x.bas"}, "--date needs \"YYYY-MM-DD HH:MM:SS\""},
      {{"--bogus", "x.bas"}, "unknown option --bogus"},
      {{"a.bas", "b.bas"}, "unexpected argument b.bas"},
      {{"x.bas", "--image"}, "--image needs a file"},
  };
  for (const auto& c : cases) {
    const Outcome r = Velbricc(c.args);
    SCOPED_TRACE(c.problem);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), "velbricc: " + c.problem + "\n");
    EXPECT_EQ(r.err.find("usage: velbricc"), r.err.find('\n') + 1) << r.err;
  }
}

// The image is never written over the program it is compiled from, by whatever name it is
// reached: velbricc refuses before compiling, and the program stays as it was.
TEST_F(VelbriccTest, RefusesAnImageThatIsTheProgramFile) {
  const std::string text = "DIM A AS BYTE\r\nA = 1\r\nEND\r\n";
  ASSERT_EQ(::mkdir(Path("sub").c_str(), 0755), 0);
  enum class Lead { Name, SymLink, HardLink };
  const struct {
    const char* name;
    std::string image;  // made to lead to the program as `lead` says
    Lead lead;
  } cases[] = {
      {"the same name", Path("prog.bas"), Lead::Name},
      {"another path", Path("sub/../prog.bas"), Lead::Name},
      {"a symbolic link", Path("sym.obj"), Lead::SymLink},
      {"a hard link", Path("hard.obj"), Lead::HardLink},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string src = Write("prog.bas", text);
    if (c.lead == Lead::SymLink) {
      ::unlink(c.image.c_str());
      ASSERT_EQ(::symlink(src.c_str(), c.image.c_str()), 0);
    } else if (c.lead == Lead::HardLink) {
      ::unlink(c.image.c_str());
      ASSERT_EQ(::link(src.c_str(), c.image.c_str()), 0);
    }
    const Outcome r = Velbricc({"--con-type", "4", "--image", c.image, src});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "velbricc: the image " + c.image + " is the program file " + src + "; nothing written\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(ReadBytes(src), text);
  }
}

// File names are the bytes given: a CP949 name ("한" as C7 D1) is read and written as a UTF-8
// one is, and names the program in the image header as the same name in UTF-8 does.
TEST_F(VelbriccTest, FileNamesAreTheBytesGiven) {
  const std::string date = "2008-03-05 14:07:09";
  const auto compile = [&](const std::string& program, const std::string& image, std::vector<std::string> more) {
    Write(program, "END\r\n");
    more.insert(more.end(), {"--date", date, "--image", Path(image), Path(program)});
    const Outcome r = Velbricc(more);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::string bytes;
    EXPECT_TRUE(velbric::ReadFileBytes(Path(image), bytes)) << image;
    return bytes;
  };
  const std::string header("\xC7\xD1.bas  \x08\x03\x05\x0E\x07\x09\x16\x00", 16);
  EXPECT_EQ(compile("\xED\x95\x9C.bas", "utf8.obj", {}).substr(0, 16), header);
  EXPECT_EQ(compile("\xC7\xD1.bas", "\xC7\xD1.obj", {}).substr(0, 16), header);
  EXPECT_EQ(compile("p.bas", "p.obj", {"--filename", "\xC7\xD1.bas"}).substr(0, 16), header);
}

TEST_F(VelbriccTest, AcceptsAUtf8ByteOrderMark) {
  const std::string plain = Write("plain.bas", "10 GOTO 10\r\nEND\r\n");
  const std::string marked = Write("marked.bas", "\xEF\xBB\xBF" "10 GOTO 10\r\nEND\r\n");
  Outcome r = Velbricc({"--filename", "p", "--date", "2008-03-05 14:07:09", "--image", Path("plain.obj"), plain});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  r = Velbricc({"--filename", "p", "--date", "2008-03-05 14:07:09", "--image", Path("marked.obj"), marked});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(ReadBytes(Path("marked.obj")), ReadBytes(Path("plain.obj")));
}

TEST_F(VelbriccTest, ReadsOnlyRegularFilesAndWritesDevicesInPlace) {
  // A FIFO would wait for a writer for ever, /dev/zero would fill the memory.
  ASSERT_EQ(::mkfifo(Path("fifo.bas").c_str(), 0600), 0);
  for (const std::string& input : {Path("fifo.bas"), std::string("/dev/zero")}) {
    const Outcome r = Velbricc({input});
    EXPECT_EQ(r.exitCode, 2) << input;
    EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
  }
  // The image may go to standard output; a link to a device leaves the device in place.
  const std::string src = Write("prog.bas", "END\r\n");
  Outcome r = Velbricc({"--filename", "p", "--date", "2008-03-05 14:07:09", "--image", "/dev/stdout", src});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, std::string("p       \x08\x03\x05\x0E\x07\x09\x16\x00\xC4\x10\x00\xC4\x13\x00", 22));
  ASSERT_EQ(::symlink("/dev/null", Path("null.obj").c_str()), 0);
  r = Velbricc({"--image", Path("null.obj"), src});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  struct stat st {};
  ASSERT_EQ(::lstat(Path("null.obj").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// An image is written only where the system lets velbricc open the file for writing: as an
// ordinary user, onto the user's own read-only file in the user's own folder, velbricc fails
// with the reason and the file stays as it was; root may write it.
TEST_F(VelbriccTest, AnImageOntoAReadOnlyFileFailsWithTheReason) {
  const bool root = geteuid() == 0;
  const std::string image("p       \x08\x03\x05\x0E\x07\x09\x16\x00\xC4\x10\x00\xC4\x13\x00", 22);
  struct Case {
    const char* name;
    bool asRoot;
    int exitCode;
    bool written;
  } cases[] = {{"an ordinary user", false, 2, false}, {"root", true, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.asRoot && !root) {
      std::cout << "  case \"" << c.name << "\" skipped: needs this test to run as root\n";
      continue;
    }
    // An ordinary user's run, from a root test, is nobody's under setpriv, in nobody's folder.
    const bool drop = root && !c.asRoot;
    if (const std::string why = drop ? velbric::test::CannotRunAsOrdinaryUser() : ""; !why.empty()) {
      std::cout << "  case \"" << c.name << "\" skipped: " << why << "\n";
      continue;
    }
    const std::string folder = Path(c.asRoot ? "root" : "user");
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string src = folder + "/prog.bas", out = folder + "/prog.obj";
    ASSERT_TRUE(velbric::WriteFileAtomic(src, "END\r\n"));
    ASSERT_TRUE(velbric::WriteFileAtomic(out, "old image"));
    ASSERT_EQ(::chmod(out.c_str(), 0444), 0);
    if (drop) {
      for (const std::string& p : {folder, src, out}) ASSERT_EQ(::chown(p.c_str(), velbric::test::OrdinaryUid(), velbric::test::OrdinaryGid()), 0) << p;
    }
    const Outcome r = Velbricc({"--filename", "p", "--date", "2008-03-05 14:07:09", "--image", out, src},
                               drop ? velbric::test::AsOrdinaryUserCommand() : "");
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_EQ(r.err, c.written ? "" : "velbricc: cannot write " + out + ": " + std::strerror(EACCES) + "\n");
    EXPECT_EQ(ReadBytes(out), c.written ? image : "old image");
    struct stat st {};
    ASSERT_EQ(::stat(out.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
  }
}

#if defined(__SANITIZE_ADDRESS__)
#define VELBRICC_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELBRICC_ADDRESS_SANITIZER 1
#endif
#endif

TEST_F(VelbriccTest, RunningOutOfMemoryIsAClearErrorAndExitCode) {
#ifdef VELBRICC_ADDRESS_SANITIZER
  GTEST_SKIP() << "the address sanitizer cannot start under an address-space limit";
#endif
  // 32 MB of program text (two million lines of six tokens) under a 160 MB address-space
  // limit: the text alone takes 64 MB as UTF-16, its tokens some 140 MB more.
  std::string text;
  for (int i = 0; i < 2000000; ++i) text += "A = A + 1 ' xx\r\n";
  EXPECT_EQ(CompileUnderLimit(Write("big.bas", text), 160000), 3);
  EXPECT_EQ(ReadBytes(Path("err.txt")), "velbricc: out of memory\n");
}

TEST_F(VelbriccTest, ALongProgramOfBlankLinesTakesNoMoreMemoryThanItsLines) {
#ifdef VELBRICC_ADDRESS_SANITIZER
  GTEST_SKIP() << "the address sanitizer cannot start under an address-space limit";
#endif
  // A million blank lines (2 MB) need a few tens of MB; the compile must not set aside room for
  // tokens those lines never have, which a 120 MB address-space limit would refuse.
  std::string text;
  for (int i = 0; i < 1000000; ++i) text += "\r\n";
  EXPECT_EQ(CompileUnderLimit(Write("blank.bas", text + "END\r\n"), 120000), 0);
  EXPECT_EQ(ReadBytes(Path("err.txt")), "");
}

}  // namespace

// --image /dev/stdout (and /dev/fd/1, /proc/self/fd/1) writes into standard output wherever it
// leads: a pipe, a file appended to, a file the surrounding commands also write to.
TEST_F(VelbriccTest, WritesTheImageIntoStandardOutputWhereverItLeads) {
  const std::string src = Write("prog.bas", "END\r\n");
  const std::string image("p       \x08\x03\x05\x0E\x07\x09\x16\x00\xC4\x10\x00\xC4\x13\x00", 22);
  const std::string out = Path("out.bin");
  for (const std::string target : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"}) {
    const std::string velbricc = Quote(VELBRICC_PATH) + " --filename p --date '2008-03-05 14:07:09' --image " +
                                 target + " " + Quote(src);
    struct Case {
      std::string shell;  // run by sh; writes `out`
      std::string before, after;
    };
    const Case cases[] = {
        {velbricc + " | cat >" + Quote(out), "", image},
        {velbricc + " >>" + Quote(out), "old\n", "old\n" + image},
        {"{ echo A; " + velbricc + "; echo B; } >" + Quote(out), "old\n", "A\n" + image + "B\n"},
    };
    for (const Case& c : cases) {
      ASSERT_TRUE(velbric::WriteFileAtomic(out, c.before));
      const int status = std::system(("sh -c " + Quote("set -e; " + c.shell) + " 2>" + Quote(Path("err.txt"))).c_str());
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.shell << "\n" << ReadBytes(Path("err.txt"));
      EXPECT_EQ(ReadBytes(out), c.after) << c.shell;
    }
  }
}

TEST_F(VelbriccTest, HelpPrintsTheUsageAndExits0) {
  const Outcome r = Velbricc({"--help"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out.rfind("usage: velbricc", 0), 0u) << r.out;
  for (const char* option : {"--con-type", "--con-id", "--image", "--tables", "--help"})
    EXPECT_NE(r.out.find(option), std::string::npos) << option;
  // --con-id takes what its help says (and no more: 256 is a wrong command line).
  EXPECT_NE(r.out.find("--con-id N     controller family 0..255"), std::string::npos) << r.out;
  EXPECT_EQ(Velbricc({"--con-id", "0", Write("p.bas", "END\r\n")}).exitCode, 0);
  EXPECT_EQ(Velbricc({"--con-id", "255", Path("p.bas")}).exitCode, 0);
  EXPECT_EQ(r.err, "");
}

// Without --con-id the model names the controller family, as the IDE's model selection does;
// --con-id still wins. The gripper's waits and ports differ between family 1 and the others.
TEST_F(VelbriccTest, TheModelGivesTheFamilyUnlessTheFamilyIsGiven) {
  const std::string src = Write("grip.bas", "OPEN\r\nEND\r\n");
  const auto image = [&](std::vector<std::string> args) {
    args.insert(args.end(), {"--filename", "p", "--date", "2008-03-05 14:07:09", "--image", Path("grip.obj"), src});
    const Outcome r = Velbricc(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return ReadBytes(Path("grip.obj"));
  };
  const std::string family1 = image({"--con-id", "1"});
  const std::string family2 = image({"--con-id", "2"});
  ASSERT_NE(family1, family2);
  // A QX-B2 (model 4) image: family 2's longer waits, 40 bytes.
  EXPECT_EQ(family2.size(), 40u);
  const int familyOfModel[10] = {1, 1, 1, 2, 2, 2, 3, 2, 2, 2};
  for (int model = 0; model < 10; ++model) {
    const std::string m = std::to_string(model);
    EXPECT_EQ(image({"--con-type", m}), image({"--con-type", m, "--con-id", std::to_string(familyOfModel[model])}))
        << "model " << model;
    EXPECT_EQ(image({"--con-type", m, "--con-id", "1"}), family1) << "model " << model;
  }
  EXPECT_EQ(image({"--con-type", "4"}), family2);
  for (const char* model : {"-1", "10"}) {
    const Outcome r = Velbricc({"--con-type", model, src});
    EXPECT_EQ(r.exitCode, 2) << model;
    EXPECT_NE(r.err.find("usage:"), std::string::npos) << r.err;
  }
}

// An image named as long as the folder takes a name (255 bytes), or with 83 Korean letters, is
// written, and written again over itself; nothing else is left beside it.
TEST_F(VelbriccTest, WritesAnImageOfTheLongestNameTheFolderTakes) {
  std::string korean;
  for (int i = 0; i < 83; ++i) korean += "\xED\x95\x9C";  // 83 x U+D55C
  const std::string src = Write("prog.bas", "END\r\n");
  const auto compile = [&](const std::string& image) {
    const Outcome r =
        Velbricc({"--con-type", "4", "--filename", "p", "--date", "2008-03-05 14:07:09", "--image", image, src});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    return ReadBytes(image);
  };
  const std::string want = compile(Path("short.obj"));
  ASSERT_GT(want.size(), 16u);
  EXPECT_EQ(std::remove(Path("short.obj").c_str()), 0);
  for (const std::string& name : {std::string(251, 'a') + ".obj", korean + ".obj"}) {
    SCOPED_TRACE(name.size());
    const std::string image = Path(name);
    EXPECT_EQ(compile(image), want);
    EXPECT_EQ(compile(image), want);  // over itself
    EXPECT_EQ(std::remove(image.c_str()), 0);
  }
  std::string listed;
  if (DIR* d = ::opendir(dir_.c_str())) {
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(d))
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
    ::closedir(d);
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) listed += n + " ";
  }
  EXPECT_EQ(listed, "err.txt out.txt prog.bas ");
}

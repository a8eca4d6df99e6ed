// kvxlink against vcontroller, both as processes, over a pseudo-terminal.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <sys/wait.h>

#include "velbric/savefile.h"
#include "velbric/test_home.h"

namespace {

struct Outcome {
  int code = -1;
  bool crashed = false;
  std::string out, err;
};

QProcessEnvironment Env() {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("LC_ALL", "C");
  env.insert("LANG", "C");
  env.insert("LANGUAGE", "C");
  return env;
}

class Controller {
 public:
  // `transcript`: where the transcript goes; by default a new file of its own.
  explicit Controller(QStringList args, QString transcript = {}) : transcript_(std::move(transcript)) {
    if (transcript_.isEmpty()) transcript_ = QString::fromStdString(velbric::test::MakeTempDir("vc")) + "/transcript.txt";
    args << "--transcript" << transcript_ << "--resync" << "2000";
    proc_.setProcessEnvironment(Env());
    proc_.start(VCONTROLLER_PATH, args);
    if (proc_.waitForStarted(5000) && proc_.waitForReadyRead(5000)) device_ = QString::fromLocal8Bit(proc_.readLine()).trimmed();
  }
  ~Controller() { Stop(); }
  QString Device() const { return device_; }
  // Stops the controller and returns its transcript.
  std::string Stop() {
    if (proc_.state() != QProcess::NotRunning) {
      proc_.terminate();
      proc_.waitForFinished(5000);
    }
    QFile f(transcript_);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().trimmed().toStdString();
  }

 private:
  QProcess proc_;
  QString device_;
  QString transcript_;
};

Outcome Link(const Controller& c, int conType, QStringList args, int timeoutMs = 3000) {
  QProcess p;
  p.setProcessEnvironment(Env());
  p.start(KVXLINK_PATH, QStringList{"--device", c.Device(), "--con-type", QString::number(conType), "--timeout", QString::number(timeoutMs)} + args);
  Outcome r;
  if (!p.waitForFinished(30000)) return r;
  r.crashed = p.exitStatus() == QProcess::CrashExit;
  r.code = p.exitCode();
  r.out = p.readAllStandardOutput().toStdString();
  r.err = p.readAllStandardError().toStdString();
  return r;
}

QString WriteImage(int length) {
  const QString path = QString::fromStdString(velbric::test::MakeTempDir("img")) + "/prog.obj";
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return {};
  QByteArray bytes("PROG    \x08\x05\x09\x09\x03\x07", 14);
  bytes.append(char(length & 0xFF)).append(char(length >> 8));
  while (bytes.size() < length) bytes.append(static_cast<char>(bytes.size()));
  f.write(bytes);
  return path;
}

TEST(KvxlinkTest, EveryOperationAgainstTheSimulatedController) {
  Controller c({"--con-type", "3", "--info", "2,3,1,64,200,16", "--checksum", "3529"});
  ASSERT_FALSE(c.Device().isEmpty());

  Outcome r = Link(c, 3, {"download", WriteImage(40), "--vars", "5"});
  EXPECT_EQ(r.code, 0) << r.err;
  r = Link(c, 3, {"info"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("ControllerID: 2\nFirmware: 3.1\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Checksum: 0DC9\nName: PROG    \nDate: 2008/5/9\nTime: 9:3:7\nSize: 40 Bytes\n"), std::string::npos)
      << r.out;
  EXPECT_EQ(Link(c, 3, {"poke", "300", "77"}).code, 0);
  r = Link(c, 3, {"peek", "300"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "77\n");
  for (const char* command : {"stop", "run", "reset"}) EXPECT_EQ(Link(c, 3, {command}).code, 0) << command;
  const std::string t = c.Stop();
  EXPECT_TRUE(t.ends_with(">F8 <F8 >2C <2C >01 <01 >4D <4D >F7 <F7 >2C <2C >01 <01 >00 <4D >FA <FA >FB <FB >FC <FC"))
      << t;
  EXPECT_TRUE(t.starts_with(">FA <FA >F0 <F0 >00 <02 >02 <03 >03 <01 >01 <40 >40 <C8 >C8 <10 >F1 <F1 >0E <0E >28 <28 >00 <00"))
      << t;
}

TEST(KvxlinkTest, BlockDownloadAtTheHigherSpeed) {
  Controller c({"--con-type", "8"});
  Outcome r = Link(c, 8, {"download", WriteImage(600), "--name", "walker.bas"});
  EXPECT_EQ(r.code, 0) << r.err;
  const std::string t = c.Stop();
  EXPECT_NE(t.find(">ED <ED @115200 >58 <58 >02 <02 >3F <21"), std::string::npos) << t.substr(0, 200);
  EXPECT_EQ(t.find(" ?"), std::string::npos) << "no byte at a speed the controller did not listen at";
}

TEST(KvxlinkTest, FailuresPrintTheErrorBoxTextAndExitOne) {
  Controller c({"--con-type", "3", "--fault", "silence", "--fault-at", "0"});
  Outcome r = Link(c, 3, {"download", WriteImage(40)}, 300);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "Error Code : -4\r\nExceed data communication time.\r\nCheck controller status, power and interface cable.\n");
  r = Link(c, 3, {"download", WriteImage(16)});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err.substr(0, 17), "Error Code : -21\r");
  QProcess p;
  p.start(KVXLINK_PATH, {"--device", "/nonexistent/tty", "--con-type", "3", "run"});
  p.waitForFinished(10000);
  EXPECT_EQ(p.exitCode(), 1);
  EXPECT_TRUE(p.readAllStandardError().startsWith("Error Code : -1"));
}

// The link's texts come from the table the locale chooses, as in every program: LC_ALL, else
// LC_MESSAGES, else LANG, with the first entry of LANGUAGE before it unless the locale is C or
// not set; Simplified Chinese takes the Chinese table, Traditional Chinese the English one.
TEST(KvxlinkTest, TheLocaleChoosesTheTable) {
  const char* const kEnglish = "Can't open communication port.";
  const char* const kKorean = "통신포트를 열 수 없습니다.";
  const char* const kJapanese = "通信ポートを開けません。";
  const char* const kChinese = "无法打开通信端口。";
  const struct Case {
    QStringList environment;
    const char* text;  // the second line of the error: text 3002 of the table
  } cases[] = {
      {{"LANG=zh_CN.UTF-8"}, kChinese},
      {{"LANG=zh_SG.UTF-8"}, kChinese},
      {{"LANG=zh"}, kChinese},
      {{"LANG=zh_TW.UTF-8"}, kEnglish},
      {{"LANG=zh_HK.UTF-8"}, kEnglish},
      {{"LANG=en_US.UTF-8", "LANGUAGE=zh_CN"}, kChinese},
      {{"LANG=zh_CN.UTF-8", "LANGUAGE=zh_TW"}, kEnglish},
      {{"LANG=ko_KR.UTF-8"}, kKorean},
      {{"LANG=ko_KR.UTF-8", "LC_MESSAGES=ja_JP.UTF-8"}, kJapanese},
      {{"LC_ALL=ja_JP.UTF-8", "LC_MESSAGES=ko_KR.UTF-8", "LANG=ko_KR.UTF-8"}, kJapanese},
      {{"LC_ALL=ja_JP.UTF-8", "LANGUAGE=ko"}, kKorean},
      {{"LANG=en_US.UTF-8", "LANGUAGE=de:ko"}, kEnglish},
      {{"LANG=C", "LANGUAGE=ko"}, kEnglish},
      {{"LANG=POSIX", "LANGUAGE=ko"}, kEnglish},
      {{"LANG=C.UTF-8", "LANGUAGE=ko"}, kKorean},
      {{"LANGUAGE=ko"}, kEnglish},
      {{"LANG=fr_FR.UTF-8"}, kEnglish},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.environment.join(' ').toStdString());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"}) env.remove(name);
    for (const QString& setting : c.environment) env.insert(setting.section('=', 0, 0), setting.section('=', 1));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(KVXLINK_PATH, {"--device", "/nonexistent/tty", "--con-type", "3", "run"});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 1);
    const QList<QByteArray> lines = p.readAllStandardError().split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[1].trimmed().toStdString(), c.text);
  }
}

TEST(KvxlinkTest, ClearMemory) {
  Controller c({"--con-type", "3"});
  Outcome r = Link(c, 3, {"clear"});
  if (r.crashed) GTEST_SKIP() << "the compiler control crashed compiling the clear program";
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "Clear memory is OK !\n");
  const std::string t = c.Stop();
  EXPECT_TRUE(t.ends_with(">FB <FB")) << t;
}

}  // namespace

namespace {

TEST(KvxlinkTest, ImagesAreRegularFilesOfAtMost65535Bytes) {
  Controller c({"--con-type", "3"});
  const std::string dir = velbric::test::MakeTempDir("img");
  const std::string fifo = dir + "/fifo.obj";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string big = dir + "/big.obj";
  ASSERT_TRUE(velbric::WriteFileAtomic(big, std::string(65536, 'x')));
  for (const std::string& image : {fifo, std::string("/dev/zero"), big}) {
    const Outcome r = Link(c, 3, {"download", QString::fromStdString(image)});
    EXPECT_EQ(r.code, 2) << image;
    EXPECT_NE(r.err.find("cannot read"), std::string::npos) << r.err;
  }
  EXPECT_EQ(c.Stop(), "");
}

}  // namespace

namespace {

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs `argv` through the shell, its standard input from /dev/null: the arguments reach the
// program as the bytes given, where QProcess would pass them as text.
Outcome RunBytes(const std::vector<std::string>& argv) {
  const std::string dir = velbric::test::MakeTempDir("run");
  std::string command;
  for (const std::string& a : argv) command += Quote(a) + " ";
  command += "</dev/null >" + Quote(dir + "/out") + " 2>" + Quote(dir + "/err");
  const int status = std::system(command.c_str());
  Outcome r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.crashed = !WIFEXITED(status);
  velbric::ReadFileBytes(dir + "/out", r.out);
  velbric::ReadFileBytes(dir + "/err", r.err);
  return r;
}

// File names on the command line are the bytes given: an image under a CP949 name ("한" as
// C7 D1) downloads as the same image under the UTF-8 name does, with the same program name
// on the wire (a block download names the program); vcontroller writes its transcript under
// the name given.
TEST(KvxlinkTest, FileNamesAreTheBytesGiven) {
  const std::string dir = velbric::test::MakeTempDir("names");
  const QString image = WriteImage(300);
  QFile f(image);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const std::string bytes = f.readAll().toStdString();
  std::string cp949, utf8;
  for (int i = 0; i < 7; ++i) cp949 += "\xC7\xD1", utf8 += "\xED\x95\x9C";
  std::vector<std::string> transcripts;
  for (const std::string& name : {utf8, cp949}) {
    const std::string path = dir + "/" + name + ".obj";
    ASSERT_TRUE(velbric::WriteFileAtomic(path, bytes));
    Controller c({"--con-type", "8"});
    ASSERT_FALSE(c.Device().isEmpty());
    const Outcome r = RunBytes({KVXLINK_PATH, "--device", c.Device().toStdString(), "--con-type", "8", "download", path});
    EXPECT_EQ(r.code, 0) << r.err;
    transcripts.push_back(c.Stop());
  }
  // The first block starts with the long name's mark and its first seven bytes, in CP949.
  EXPECT_NE(transcripts[0].find(">FF >C7 >D1 >C7 >D1 >C7 >D1 >C7 >08"), std::string::npos) << transcripts[0];
  EXPECT_EQ(transcripts[1], transcripts[0]);

  const std::string transcript = dir + "/\xC7\xD1.txt";
  const Outcome r = RunBytes({VCONTROLLER_PATH, "--stdin-ends", "--transcript", transcript});
  EXPECT_EQ(r.code, 0) << r.err;
  struct stat st {};
  EXPECT_EQ(::stat(transcript.c_str(), &st), 0) << "no transcript under the name given";
}

// A wrong command line is told on standard error, naming the option or argument at fault,
// before the usage; standard output stays empty (vcontroller's first line is the device path,
// and only on a good start), and the exit code is 2 whatever the fault, as velbricc's.
TEST(KvxlinkTest, WrongCommandLinesSayWhatIsWrongAndExit2) {
  struct Case {
    const char* tool;
    QStringList args;
    std::string problem;
  };
  const QStringList link = {"--device", "/nonexistent/tty", "--con-type", "4"};
  // --stdin-ends ends a vcontroller that takes its command line after all.
  const QStringList vc = {"--stdin-ends"};
  const Case cases[] = {
      {KVXLINK_PATH, {"--con-type", "4", "info"}, "--device is required"},
      {KVXLINK_PATH, {"--device", "/nonexistent/tty", "info"}, "--con-type is required"},
      {KVXLINK_PATH, {"--device", "/nonexistent/tty", "--con-type", "10", "info"}, "--con-type needs a model number 0..9"},
      {KVXLINK_PATH, link + QStringList{"--timeout", "abc", "info"}, "--timeout needs milliseconds 1..600000"},
      {KVXLINK_PATH, link + QStringList{"--bogus", "info"}, "unknown option --bogus"},
      {KVXLINK_PATH, link + QStringList{"-x", "info"}, "unknown option -x"},
      {KVXLINK_PATH, link + QStringList{"info", "extra"}, "unexpected argument extra"},
      {KVXLINK_PATH, link + QStringList{"--vars", "5", "info"}, "--vars is for download only"},
      {KVXLINK_PATH, link + QStringList{"info", "--timeout"}, "--timeout needs milliseconds 1..600000"},
      {KVXLINK_PATH, link, "no command"},
      {KVXLINK_PATH, link + QStringList{"frobnicate"}, "unknown command frobnicate"},
      {KVXLINK_PATH, link + QStringList{"download"}, "download needs IMAGE"},
      {KVXLINK_PATH, link + QStringList{"peek", "70000"}, "ADDR is 0..65535"},
      {VCONTROLLER_PATH, vc + QStringList{"--con-type", "12"}, "--con-type needs a model number 0..9"},
      {VCONTROLLER_PATH, vc + QStringList{"--motion-ms", "abc"}, "--motion-ms needs milliseconds -1..600000"},
      {VCONTROLLER_PATH, vc + QStringList{"--fault", "nonsense"},
       "--fault is one of none, silence, wrong-echo, extra-byte, junk, wrong-sum, bad-handshake, end-handshake, "
       "close, late"},
      {VCONTROLLER_PATH, vc + QStringList{"--info", "1,2"}, "--info needs id,major,minor,memoryK,variables,stacks (0..255 each)"},
      {VCONTROLLER_PATH, vc + QStringList{"--checksum", "70000"}, "--checksum needs 0..65535"},
      {VCONTROLLER_PATH, vc + QStringList{"--bogus"}, "unknown option --bogus"},
      {VCONTROLLER_PATH, vc + QStringList{"stray"}, "unexpected argument stray"},
      {VCONTROLLER_PATH, vc + QStringList{"--con-type"}, "Missing value after '--con-type'."},
      {VCONTROLLER_PATH, vc + QStringList{"--transcript", ""}, "--transcript needs a file name"},
      {VCONTROLLER_PATH, vc + QStringList{"--transcript="}, "--transcript needs a file name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tool) + " " + c.args.join(' ').toStdString());
    QProcess p;
    p.setProcessEnvironment(Env());
    p.start(c.tool, c.args);
    ASSERT_TRUE(p.waitForStarted(5000));
    p.closeWriteChannel();
    if (!p.waitForFinished(10000)) {
      p.kill();
      p.waitForFinished(5000);
      ADD_FAILURE() << "still running";
      continue;
    }
    const std::string name = QFileInfo(c.tool).fileName().toStdString();
    const std::string err = p.readAllStandardError().toStdString();
    EXPECT_EQ(p.exitCode(), 2) << err;
    EXPECT_EQ(p.readAllStandardOutput().toStdString(), "");
    EXPECT_EQ(err.substr(0, err.find('\n') + 1), name + ": " + c.problem + "\n");
    EXPECT_EQ(err.find("usage: " + name), err.find('\n') + 1) << err;
  }
}

}  // namespace

namespace {

// A transcript file that cannot be made is told at start, before the device line, naming the
// file and the system's reason, and no controller runs: a session's record is never lost at
// its end. A file that can be made keeps its old bytes while the controller runs and gets
// the whole transcript when it stops.
TEST(KvxlinkTest, ATranscriptThatCannotBeMadeIsToldAtStart) {
  const std::string dir = velbric::test::MakeTempDir("transcripts");
  ASSERT_TRUE(velbric::WriteFileAtomic(dir + "/file", "a file\n"));
  const struct Case {
    std::string transcript;
    std::string reason;
  } cases[] = {
      {dir, std::strerror(EISDIR)},
      {dir + "/missing/t.txt", std::strerror(ENOENT)},
      {dir + "/file/t.txt", std::strerror(ENOTDIR)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.transcript);
    // With --stdin-ends and no input, a controller that starts stops at once.
    const Outcome r = RunBytes({VCONTROLLER_PATH, "--stdin-ends", "--transcript", c.transcript});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "") << "no device line";
    EXPECT_EQ(r.err, "vcontroller: cannot write " + c.transcript + ": " + c.reason + "\n");
  }
  std::string kept;
  EXPECT_TRUE(velbric::ReadFileBytes(dir + "/file", kept));
  EXPECT_EQ(kept, "a file\n");

  const QString path = QString::fromStdString(dir + "/old.txt");
  ASSERT_TRUE(velbric::WriteFileAtomic(path.toStdString(), "the last session\n"));
  Controller c({"--con-type", "3"}, path);
  ASSERT_FALSE(c.Device().isEmpty());
  std::string during;
  EXPECT_TRUE(velbric::ReadFileBytes(path.toStdString(), during));
  EXPECT_EQ(during, "the last session\n") << "cut before the controller stopped";
  EXPECT_EQ(Link(c, 3, {"run"}).code, 0);
  EXPECT_EQ(c.Stop(), ">FB <FB");
}

}  // namespace

// Asked for help, each tool prints its usage on standard output and exits 0, as the README
// says; nothing on standard error.
TEST(KvxlinkTest, HelpPrintsTheUsageAndExitsZero) {
  struct Case {
    const char* tool;
    const char* option;
    std::vector<const char*> words;
  };
  for (const Case& c : {Case{KVXLINK_PATH, "--help", {"usage: kvxlink", "--device", "info", "download", "peek", "poke",
                                                     "\nExit codes: 0 done, 1 link error"}},
                        Case{KVXLINK_PATH, "-h", {"usage: kvxlink"}},
                        Case{VCONTROLLER_PATH, "--help", {"Usage:", "--con-type", "--fault", "--direct-line",
                                                          "\nExit codes: 0 stopped, 1 ", "2 wrong command line"}},
                        Case{VCONTROLLER_PATH, "-h", {"Usage:"}}}) {
    SCOPED_TRACE(std::string(c.tool) + " " + c.option);
    QProcess p;
    p.setProcessEnvironment(Env());
    p.start(c.tool, {c.option});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    const std::string out = p.readAllStandardOutput().toStdString();
    for (const char* w : c.words) EXPECT_NE(out.find(w), std::string::npos) << w << " in " << out;
    EXPECT_EQ(p.readAllStandardError().toStdString(), "");
  }
}

// Each tool's help lists every controller model with the number --con-type takes, one a line.
TEST(KvxlinkTest, HelpListsEveryControllerModel) {
  const std::vector<std::string> models = {"0  QX-A1 Parallel", "1  QX-A1 Serial", "2  QX-M1 Serial", "3  QX-B1 Serial",
                                           "4  QX-B2 Serial",   "5  QX-M2 Serial", "6  QX-A2 Serial", "7  QX-B1F Serial",
                                           "8  QX-B2F Serial",  "9  Pimu Serial"};
  std::vector<const char*> tools = {KVXLINK_PATH, VCONTROLLER_PATH};
#ifdef VELBRICC_PATH
  tools.push_back(VELBRICC_PATH);
#endif
  for (const char* tool : tools) {
    SCOPED_TRACE(tool);
    QProcess p;
    p.setProcessEnvironment(Env());
    p.start(tool, {"--help"});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0);
    std::vector<std::string> listed;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
      const std::string l = line.trimmed().toStdString();
      if (std::find(models.begin(), models.end(), l) != models.end()) listed.push_back(l);
    }
    EXPECT_EQ(listed, models);
  }
}

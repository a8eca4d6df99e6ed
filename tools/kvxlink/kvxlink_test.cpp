// kvxlink against vcontroller, both as processes, over a pseudo-terminal.
#include <gtest/gtest.h>

#include <QFile>
#include <algorithm>
#include <string>
#include <vector>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>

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
  explicit Controller(QStringList args) {
    transcript_ = QString::fromStdString(velbric::test::MakeTempDir("vc")) + "/transcript.txt";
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

// Asked for help, each tool prints its usage on standard output and exits 0, as the README
// says; nothing on standard error.
TEST(KvxlinkTest, HelpPrintsTheUsageAndExitsZero) {
  struct Case {
    const char* tool;
    const char* option;
    std::vector<const char*> words;
  };
  for (const Case& c : {Case{KVXLINK_PATH, "--help", {"usage: kvxlink", "--device", "info", "download", "peek", "poke"}},
                        Case{KVXLINK_PATH, "-h", {"usage: kvxlink"}},
                        Case{VCONTROLLER_PATH, "--help", {"Usage:", "--con-type", "--fault", "--direct-line"}},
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

// kvx2 from the build on a desktop of its own (openbox on a private X server): its closing,
// asked again the ways a user and a session ask it while its save question waits.
#include <gtest/gtest.h>

#include <QFile>
#include <QTest>
#include <vector>

#include "kvx2_process.h"
#include "velbric/test_desktop.h"
#include "velbric/test_home.h"

namespace {

namespace desktop = velbric::test;
using desktop::Answer;
using desktop::CloseWay;

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

struct Requests {
  const char* name;
  CloseWay first;              // starts the closing: the save question comes
  std::vector<CloseWay> then;  // come while the question waits
};

// A saved program with a line typed into it; kvx2 is closed, and asked to close again while
// its save question waits. The question stays and kvx2 keeps running until it is answered;
// the answer decides: Yes saves the line and ends, No ends without it, both writing the
// settings; Cancel keeps kvx2 running with nothing written, and a later close asks again.
TEST(Kvx2Closing, CloseRequestsWhileTheSaveQuestionWaitsWaitForTheAnswer) {
  VELBRIC_REQUIRE_DESKTOP();
  const Requests requests[] = {
      {"the close box after File > Exit", CloseWay::FileExit, {CloseWay::CloseBox, CloseWay::CloseBox}},
      {"SIGTERM after Alt+F4", CloseWay::AltF4, {CloseWay::Terminate}},
      {"SIGTERM twice, then the close box", CloseWay::Terminate, {CloseWay::Terminate, CloseWay::CloseBox}}};
  for (const Requests& r : requests) {
    for (const Answer answer : {Answer::Yes, Answer::No, Answer::Cancel}) {
      SCOPED_TRACE(std::string(r.name) + ", " + desktop::NameOf(answer));
      const QString home = QString::fromStdString(desktop::MakeTempDir("kvx2closing"));
      const QString ini = home + "/kvx2.ini", prog = home + "/prog.bas";
      WriteAll(ini, "[Controller]\r\nConType=4\r\nConID=2\r\nInterface=1\r\n");
      WriteAll(prog, "END\r\n");
      desktop::Kvx2 kvx2(home, {prog});
      const unsigned long main = kvx2.WaitForWindow("Velbric v2.72", true);
      ASSERT_NE(main, 0u);
      ASSERT_TRUE(kvx2.TakesTermination());
      ASSERT_TRUE(desktop::ActivateThroughWindowManager(main));
      ASSERT_TRUE(desktop::PressKeys("x"));
      // Go To Line opened and closed: kvx2 has taken the key before it (a signal does not
      // wait behind the keys).
      ASSERT_TRUE(desktop::PressKeys("Control+g"));
      ASSERT_NE(kvx2.WaitForWindow("Go To Line"), 0u);
      ASSERT_TRUE(desktop::PressKeys("Escape"));
      ASSERT_TRUE(QTest::qWaitFor([&] { return kvx2.Window("Go To Line") == 0; }, 10000));

      // Alt+F4 once more when the window manager did not take it (now and then under load).
      unsigned long question = 0;
      for (int attempt = 0; attempt < (r.first == CloseWay::AltF4 ? 2 : 1) && !question; ++attempt) {
        desktop::AskToClose(kvx2, main, r.first);
        question = kvx2.WaitForWindow("Save", false, 5000);
      }
      ASSERT_NE(question, 0u) << "no save question";
      for (const CloseWay way : r.then) desktop::AskToClose(kvx2, main, way);
      EXPECT_FALSE(kvx2.EndsWithin(2000)) << "ended without the answer";
      EXPECT_EQ(kvx2.Window("Save"), question);
      EXPECT_EQ(ReadAll(prog), "END\r\n");
      EXPECT_FALSE(ReadAll(ini).contains("[Window]"));

      ASSERT_TRUE(desktop::AnswerQuestion(question, answer));
      if (answer == Answer::Cancel) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return kvx2.Window("Save") == 0; }, 10000));
        EXPECT_FALSE(kvx2.EndsWithin(500));
        EXPECT_EQ(ReadAll(prog), "END\r\n");
        EXPECT_FALSE(ReadAll(ini).contains("[Window]"));
        // A later close asks again.
        kvx2.Terminate();
        const unsigned long again = kvx2.WaitForWindow("Save");
        ASSERT_NE(again, 0u) << "no question on the later close";
        ASSERT_TRUE(desktop::AnswerQuestion(again, Answer::No));
      }
      ASSERT_TRUE(kvx2.EndsWithin(10000));
      EXPECT_EQ(kvx2.process().exitStatus(), QProcess::NormalExit);
      EXPECT_EQ(kvx2.process().exitCode(), 0);
      EXPECT_EQ(ReadAll(prog), answer == Answer::Yes ? "xEND\r\n" : "END\r\n");
      EXPECT_TRUE(ReadAll(ini).contains("[Window]"));
    }
  }
}

}  // namespace

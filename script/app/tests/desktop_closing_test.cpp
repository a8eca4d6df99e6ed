// Dravanelle from the build on a desktop of its own (openbox on a private X server): its
// closing, asked again the ways a user and a session ask it while its question, or the save
// dialog its Yes opens, waits.
#include <gtest/gtest.h>

#include <QFile>
#include <QTest>
#include <vector>

#include "vcontroller.h"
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

struct Requests {
  const char* name;
  CloseWay first;              // starts the closing: the question comes
  std::vector<CloseWay> then;  // come while the question (and the save dialog) waits
};

// A comment step added to the untitled script; Dravanelle is closed, and asked to close again
// while its question waits and, after Yes, while the save dialog waits. It keeps running
// until it is answered: Yes saves the script under the name given and ends, No ends without
// it, both writing dv.ini; Cancel keeps it running with nothing written, and a later close
// asks again.
TEST(DravanelleClosing, CloseRequestsWhileTheQuestionWaitsWaitForTheAnswer) {
  VELBRIC_REQUIRE_DESKTOP();
  velbric::vc::ControllerOptions options;
  options.ConType = 4;
  velbric::vc::VirtualController sim(options);
  ASSERT_TRUE(sim.Start());
  const Requests requests[] = {
      {"the close box after File > Exit", CloseWay::FileExit, {CloseWay::CloseBox, CloseWay::CloseBox}},
      {"SIGTERM after Alt+F4", CloseWay::AltF4, {CloseWay::Terminate}},
      {"SIGTERM twice, then the close box", CloseWay::Terminate, {CloseWay::Terminate, CloseWay::CloseBox}}};
  for (const Requests& r : requests) {
    for (const Answer answer : {Answer::Yes, Answer::No, Answer::Cancel}) {
      SCOPED_TRACE(std::string(r.name) + ", " + desktop::NameOf(answer));
      const QString home = QString::fromStdString(desktop::MakeTempDir("dvclosing"));
      const QString ini = home + "/dv.ini", script = home + "/walk.dvf";
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert("VELBRIC_HOME", home);
      env.insert("HOME", home);  // the folder the save dialog starts in
      env.insert("VELBRIC_SERIAL_DEVICE", sim.DevicePath());
      env.insert("QT_QPA_PLATFORM", "xcb");
      env.insert("LC_ALL", "en_US.UTF-8");
      desktop::DesktopProgram dravanelle(QStringLiteral(DRAVANELLE_PATH), {}, env);
      const unsigned long main = dravanelle.WaitForWindow("Dravanelle v2.72", true);
      ASSERT_NE(main, 0u);
      ASSERT_TRUE(dravanelle.TakesTermination());
      // Edit > Comment Line "abc".
      ASSERT_TRUE(desktop::ChooseLastItem(dravanelle, main, "e"));
      const unsigned long comment = dravanelle.WaitForWindow("Input Comment");
      ASSERT_NE(comment, 0u);
      ASSERT_TRUE(desktop::ActivateThroughWindowManager(comment));
      for (const char* key : {"a", "b", "c", "Return"}) ASSERT_TRUE(desktop::PressKeys(key));
      ASSERT_TRUE(QTest::qWaitFor([&] { return dravanelle.Window("Input Comment") == 0; }, 10000));

      // Alt+F4 once more when the window manager did not take it (now and then under load).
      unsigned long question = 0;
      for (int attempt = 0; attempt < (r.first == CloseWay::AltF4 ? 2 : 1) && !question; ++attempt) {
        desktop::AskToClose(dravanelle, main, r.first);
        question = dravanelle.WaitForWindow("Save", false, 5000);
      }
      ASSERT_NE(question, 0u) << "no question";
      const auto askAgain = [&](const char* waiting) {
        SCOPED_TRACE(waiting);
        for (const CloseWay way : r.then) desktop::AskToClose(dravanelle, main, way);
        EXPECT_FALSE(dravanelle.EndsWithin(2000)) << "ended without the answer";
        EXPECT_NE(dravanelle.Window(waiting), 0u);
        EXPECT_FALSE(QFile::exists(ini));
        EXPECT_FALSE(QFile::exists(script));
      };
      askAgain("Save");

      ASSERT_TRUE(desktop::AnswerQuestion(question, answer));
      if (answer == Answer::Yes) {
        const unsigned long saveAs = dravanelle.WaitForWindow("Save As...");
        ASSERT_NE(saveAs, 0u) << "no save dialog";
        askAgain("Save As...");
        ASSERT_TRUE(desktop::ActivateThroughWindowManager(saveAs));
        for (const char* key : {"w", "a", "l", "k", "Return"}) ASSERT_TRUE(desktop::PressKeys(key));
      }
      if (answer == Answer::Cancel) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return dravanelle.Window("Save") == 0; }, 10000));
        EXPECT_FALSE(dravanelle.EndsWithin(500));
        EXPECT_FALSE(QFile::exists(ini));
        // A later close asks again.
        dravanelle.Terminate();
        const unsigned long again = dravanelle.WaitForWindow("Save");
        ASSERT_NE(again, 0u) << "no question on the later close";
        ASSERT_TRUE(desktop::AnswerQuestion(again, Answer::No));
      }
      ASSERT_TRUE(dravanelle.EndsWithin(10000));
      EXPECT_EQ(dravanelle.process().exitStatus(), QProcess::NormalExit);
      EXPECT_EQ(dravanelle.process().exitCode(), 0);
      EXPECT_EQ(ReadAll(script).contains("'abc"), answer == Answer::Yes);
      EXPECT_EQ(QFile::exists(script), answer == Answer::Yes);
      EXPECT_TRUE(ReadAll(ini).startsWith("[Window]\r\n"));
    }
  }
  sim.Stop();
}

}  // namespace

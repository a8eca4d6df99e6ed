// Forvex from the build, started on a program folder: a new one gets the shipped robots and
// pictures in its user folder, so its picture list offers them; a user folder that is there
// is left exactly as it is.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <csignal>

#include "velbric/test_home.h"
#include "velbric/test_process.h"

namespace {

using velbric::test::FileTree;

const QString kShipped = QStringLiteral(VELBRIC_SOURCE_DIR "/resources/user");

// Forvex's environment headless, on the program folder `home` (none: the folder rule's own).
QProcessEnvironment ForvexEnvironment(const QString& home) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  if (home.isEmpty())
    env.remove("VELBRIC_HOME");
  else
    env.insert("VELBRIC_HOME", home);
  env.insert("QT_QPA_PLATFORM", "offscreen");
  return env;
}

void RunForvex(const QString& home) {
  const velbric::test::TerminatedRun run =
      velbric::test::RunUntilTerminated(QStringLiteral(FORVEX_PATH), ForvexEnvironment(home));
  ASSERT_TRUE(run.ready);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, 0);
}

TEST(ForvexSmoke, NewProgramFolderGetsTheShippedRobots) {
  const QMap<QString, QByteArray> shipped = FileTree(kShipped);
  ASSERT_TRUE(shipped.contains("gantrel.dat") && shipped.contains("pimu_servo.gif"));
  const QString home = QString::fromStdString(velbric::test::MakeTempDir("forvexhome"));
  ASSERT_NO_FATAL_FAILURE(RunForvex(home));
  EXPECT_EQ(FileTree(home + "/user"), shipped);
}

TEST(ForvexSmoke, UserFolderThatIsThereIsLeftAsItIs) {
  const QString home = QString::fromStdString(velbric::test::MakeTempDir("forvexhome"));
  ASSERT_TRUE(QDir(home).mkpath("user"));
  for (const QString& name : QDir(kShipped).entryList(QDir::Files))
    ASSERT_TRUE(QFile::copy(kShipped + "/" + name, home + "/user/" + name));
  {
    QFile changed(home + "/user/gantrel.dat");
    ASSERT_TRUE(changed.open(QIODevice::WriteOnly | QIODevice::Truncate));
    changed.write("[PICTURE]\r\nRobot=mine.gif\r\n");
  }
  ASSERT_TRUE(QFile::remove(home + "/user/pimu.dat"));
  const QMap<QString, QByteArray> before = FileTree(home + "/user");
  ASSERT_NO_FATAL_FAILURE(RunForvex(home));
  EXPECT_EQ(FileTree(home + "/user"), before);
}

// The build writes the programs and their `resources` into build/bin and no `user` folder:
// the first start of a program there (as `make run` starts kvx2) makes it. Here on a folder
// laid out as the build's: the program and its resources.
TEST(ForvexSmoke, FirstStartInTheBuildsFolderMakesTheUserFolder) {
  const QString bin = QString::fromStdString(velbric::test::MakeTempDir("forvexbin"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(FORVEX_PATH), bin + "/Forvex"));
  ASSERT_TRUE(QFile::link(QFileInfo(QStringLiteral(FORVEX_PATH)).absolutePath() + "/resources", bin + "/resources"));
  QProcessEnvironment env = ForvexEnvironment(QString());
  env.insert("HOME", bin + "/home");
  const velbric::test::TerminatedRun run = velbric::test::RunUntilTerminated(bin + "/Forvex", env);
  ASSERT_TRUE(run.ready);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(FileTree(bin + "/user"), FileTree(kShipped));
  EXPECT_FALSE(QFileInfo::exists(bin + "/home")) << "the build's folder is the program folder";
}

// The entries of `folder` whose names begin with `prefix`, hidden ones included.
QStringList EntriesStartingWith(const QString& folder, const QString& prefix) {
  return QDir(folder).entryList({prefix + QLatin1Char('*')}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// A first start ended by a signal between copying the shipped robots and naming the copy
// `user` leaves its staging folder behind. While that start runs, another start makes `user`
// and leaves the running one's folder alone; once it has ended, the next start removes it.
TEST(ForvexSmoke, AStartRemovesTheCopyOfAnEndedStart) {
  const QMap<QString, QByteArray> shipped = FileTree(kShipped);
  const QString home = QString::fromStdString(velbric::test::MakeTempDir("forvexhome"));
  velbric::test::HeldStart held(home, {QStringLiteral(FORVEX_PATH)}, ForvexEnvironment(home));
  ASSERT_TRUE(held.Copied(shipped)) << "the held start did not copy the shipped robots";

  ASSERT_NO_FATAL_FAILURE(RunForvex(home));
  EXPECT_EQ(FileTree(home + "/user"), shipped);
  EXPECT_EQ(EntriesStartingWith(home, QStringLiteral(".user")), QStringList{QFileInfo(held.Staging()).fileName()});

  ASSERT_TRUE(held.End(SIGTERM));
  EXPECT_EQ(FileTree(held.Staging()), shipped) << "the signal ended the start at its hold";

  ASSERT_NO_FATAL_FAILURE(RunForvex(home));
  EXPECT_EQ(EntriesStartingWith(home, QStringLiteral(".user")), QStringList{});
  EXPECT_EQ(FileTree(home + "/user"), shipped);
}

}  // namespace

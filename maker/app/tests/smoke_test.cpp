// Forvex from the build, started on a program folder: a new one gets the shipped robots and
// pictures in its user folder, so its picture list offers them; a user folder that is there
// is left exactly as it is.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTest>
#include <csignal>

#include "velbric/test_home.h"
#include "velbric/test_process.h"

namespace {

const QString kShipped = QStringLiteral(VELBRIC_SOURCE_DIR "/resources/user");

// Every file under `folder`, by its name there, with its bytes.
QMap<QString, QByteArray> Tree(const QString& folder) {
  QMap<QString, QByteArray> files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    files[QDir(folder).relativeFilePath(path)] = f.readAll();
  }
  return files;
}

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
  const QMap<QString, QByteArray> shipped = Tree(kShipped);
  ASSERT_TRUE(shipped.contains("gantrel.dat") && shipped.contains("pimu_servo.gif"));
  const QString home = QString::fromStdString(velbric::test::MakeTempDir("forvexhome"));
  ASSERT_NO_FATAL_FAILURE(RunForvex(home));
  EXPECT_EQ(Tree(home + "/user"), shipped);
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
  const QMap<QString, QByteArray> before = Tree(home + "/user");
  ASSERT_NO_FATAL_FAILURE(RunForvex(home));
  EXPECT_EQ(Tree(home + "/user"), before);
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
  EXPECT_EQ(Tree(bin + "/user"), Tree(kShipped));
  EXPECT_FALSE(QFileInfo::exists(bin + "/home")) << "the build's folder is the program folder";
}

// The entries of `folder` whose names begin with `prefix`, hidden ones included.
QStringList EntriesStartingWith(const QString& folder, const QString& prefix) {
  return QDir(folder).entryList({prefix + QLatin1Char('*')}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// A start of Forvex on `home` that holds after copying the shipped robots into its staging
// folder, before naming it `user` (a hook of the tests), until a signal ends it.
class HeldStart {
 public:
  explicit HeldStart(const QString& home) : staging_(home + QStringLiteral("/.user-")) {
    QProcessEnvironment env = ForvexEnvironment(home);
    env.insert("VELBRIC_TEST_HOLD_USER_COPY", "1");
    process_.setProcessEnvironment(env);
    process_.setProcessChannelMode(QProcess::ForwardedChannels);
    process_.start(QStringLiteral(FORVEX_PATH), {});
    if (process_.waitForStarted(20000)) staging_ += QString::number(process_.processId());
  }
  ~HeldStart() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished();
    }
  }
  QString Staging() const { return staging_; }
  // True once the staging folder holds the whole copy (the start is then at its hold).
  bool Copied(const QMap<QString, QByteArray>& shipped) {
    return QTest::qWaitFor([&] { return Tree(staging_) == shipped || process_.state() == QProcess::NotRunning; }, 20000) &&
           process_.state() == QProcess::Running;
  }
  // Ends the start with a termination signal, as a session's end or `kill` does.
  bool Terminate() {
    ::kill(pid_t(process_.processId()), SIGTERM);
    return process_.waitForFinished(20000) && process_.exitStatus() == QProcess::CrashExit;
  }

 private:
  QProcess process_;
  QString staging_;
};

// A first start ended by a signal between copying the shipped robots and naming the copy
// `user` leaves its staging folder behind. While that start runs, another start makes `user`
// and leaves the running one's folder alone; once it has ended, the next start removes it.
TEST(ForvexSmoke, AStartRemovesTheCopyOfAnEndedStart) {
  const QMap<QString, QByteArray> shipped = Tree(kShipped);
  const QString home = QString::fromStdString(velbric::test::MakeTempDir("forvexhome"));
  HeldStart held(home);
  ASSERT_TRUE(held.Copied(shipped)) << "the held start did not copy the shipped robots";

  ASSERT_NO_FATAL_FAILURE(RunForvex(home));
  EXPECT_EQ(Tree(home + "/user"), shipped);
  EXPECT_EQ(EntriesStartingWith(home, QStringLiteral(".user")), QStringList{QFileInfo(held.Staging()).fileName()});

  ASSERT_TRUE(held.Terminate());
  EXPECT_EQ(Tree(held.Staging()), shipped) << "the signal ended the start at its hold";

  ASSERT_NO_FATAL_FAILURE(RunForvex(home));
  EXPECT_EQ(EntriesStartingWith(home, QStringLiteral(".user")), QStringList{});
  EXPECT_EQ(Tree(home + "/user"), shipped);
}

}  // namespace

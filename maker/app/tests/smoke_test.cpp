// Forvex from the build, started on a program folder: a new one gets the shipped robots and
// pictures in its user folder, so its picture list offers them; a user folder that is there
// is left exactly as it is.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>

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

void RunForvex(const QString& home) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("VELBRIC_HOME", home);
  env.insert("QT_QPA_PLATFORM", "offscreen");
  const velbric::test::TerminatedRun run = velbric::test::RunUntilTerminated(QStringLiteral(FORVEX_PATH), env);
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

}  // namespace

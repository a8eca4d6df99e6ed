// kvxlink started from an installed suite, as an ordinary user: the program and its
// `resources` in a folder the user cannot write, so that its program folder is the per-user
// folder. kvxlink resolves the program folder at start (it reads the port library setting)
// and, with no controller on its device, ends at once.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcessEnvironment>
#include <QString>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "velbric/savefile.h"
#include "velbric/test_command.h"
#include "velbric/test_home.h"
#include "velbric/test_process.h"

namespace {

namespace fs = std::filesystem;
using velbric::test::CommandOutcome;
using velbric::test::FileTree;
using P = fs::perms;

const std::string kBuilt = QFileInfo(QStringLiteral(KVXLINK_PATH)).absolutePath().toStdString();

QMap<QString, QByteArray> TreeOf(const std::string& folder) { return FileTree(QString::fromStdString(folder)); }

// Makes `path` a folder of the ordinary user's, of `mode`.
void MakeUsersFolder(const std::string& path, P mode) {
  fs::create_directories(path);
  ASSERT_EQ(::chown(path.c_str(), velbric::test::OrdinaryUid(), velbric::test::OrdinaryGid()), 0) << path;
  fs::permissions(path, mode);
}

const P kReadOnlyFolder = P(0555), kReadOnlyFile = P(0444);

class InstalledSuite : public testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = velbric::test::CannotRunAsOrdinaryUser(); !why.empty()) GTEST_SKIP() << why;
    // The program with the libraries it loads from its own folder, and the shipped resources.
    for (const auto& e : fs::directory_iterator(kBuilt)) {
      const std::string name = e.path().filename().string();
      if (name == "kvxlink" || (name.starts_with("lib") && name.find(".so") != std::string::npos))
        fs::copy_file(e.path(), install_ + "/" + name);
    }
    fs::copy(kBuilt + "/resources", install_ + "/resources", fs::copy_options::recursive);
    // Read-only in its modes, as a read-only package store or `chmod -R a-w` leaves it.
    velbric::test::SetTreeModes(install_, kReadOnlyFolder, kReadOnlyFile);
    fs::permissions(install_ + "/kvxlink", kReadOnlyFolder);
    MakeUsersFolder(home_, P::owner_all);
  }
  void TearDown() override {
    std::error_code ec;
    // Writable again, for the removal at exit.
    if (fs::exists(install_, ec)) velbric::test::SetTreeModes(install_, P::owner_all, P::owner_all);
  }

  // The installed kvxlink as the ordinary user, on a device where no controller answers.
  std::vector<std::string> Command() const {
    std::vector<std::string> words = velbric::test::AsOrdinaryUser();
    words.insert(words.end(), {install_ + "/kvxlink", "--device", install_ + "/no-device", "--con-type", "3", "info"});
    return words;
  }
  // Runs Command() with HOME `home_` and neither XDG_DATA_HOME nor VELBRIC_HOME unless
  // `settings` (NAME=VALUE) give them.
  CommandOutcome Start(const std::vector<std::string>& settings = {}) const {
    std::vector<std::string> words{"-u", "VELBRIC_HOME", "-u", "XDG_DATA_HOME", "LC_ALL=C", "HOME=" + home_};
    words.insert(words.end(), settings.begin(), settings.end());
    for (const std::string& w : Command()) words.push_back(w);
    return velbric::test::RunCommand("env", words, "/");
  }
  // Ships `bytes` as the installation's file `name` (an upgrade).
  void Ship(const std::string& name, const std::string& bytes) const {
    const std::string path = install_ + "/resources/" + name;
    fs::permissions(fs::path(path).parent_path(), P::owner_write, fs::perm_options::add);
    fs::permissions(path, P::owner_write, fs::perm_options::add);
    ASSERT_TRUE(velbric::WriteFileAtomic(path, bytes));
    fs::permissions(path, kReadOnlyFile);
    fs::permissions(fs::path(path).parent_path(), kReadOnlyFolder);
  }
  std::string PerUser() const { return home_ + "/.local/share/velbric"; }
  QMap<QString, QByteArray> Shipped() const { return TreeOf(install_ + "/resources/user"); }

  std::string install_ = velbric::test::MakeTempDir("install");
  std::string home_ = velbric::test::MakeTempDir("userhome");
};

// What a start with no controller prints: the link's error, and nothing about folders.
void ExpectAPlainStart(const CommandOutcome& r) {
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err.rfind("Error Code : ", 0), 0u) << r.err;
}

// The first start makes the per-user folder with the shipped robots in `user`, whole and the
// user's own to change (folders the user may enter and write, files the user may write),
// however read-only they were shipped, and nothing else: no copy of the resources.
TEST_F(InstalledSuite, AFirstStartGivesTheUserAWholeUserFolderOfTheirOwn) {
  const QMap<QString, QByteArray> shipped = Shipped();
  ASSERT_TRUE(shipped.contains("gantrel.dat") && shipped.contains("pimu.dat"));
  ExpectAPlainStart(Start());
  EXPECT_EQ(velbric::test::FolderNames(PerUser()), std::vector<std::string>{"user"});
  EXPECT_EQ(TreeOf(PerUser() + "/user"), shipped);
  for (const auto& e : fs::recursive_directory_iterator(PerUser())) {
    struct stat st {};
    ASSERT_EQ(::stat(e.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, velbric::test::OrdinaryUid()) << e.path();
    const mode_t owner = S_ISDIR(st.st_mode) ? S_IRWXU : S_IRUSR | S_IWUSR;
    EXPECT_EQ(st.st_mode & owner, owner) << e.path();
  }
}

// An installation that ships no robots gives the per-user folder no user folder, and no word.
TEST_F(InstalledSuite, AnInstallationWithoutRobotsMakesAnEmptyFolderSilently) {
  fs::permissions(install_ + "/resources", P::owner_write, fs::perm_options::add);
  velbric::test::SetTreeModes(install_ + "/resources/user", P::owner_all, P::owner_all);
  fs::remove_all(install_ + "/resources/user");
  fs::permissions(install_ + "/resources", kReadOnlyFolder);
  ExpectAPlainStart(Start());
  EXPECT_TRUE(fs::is_directory(PerUser()));
  EXPECT_EQ(velbric::test::FolderNames(PerUser()), std::vector<std::string>{});
}

// After an upgrade, a user who deletes `user` gets the robots of the installed version.
TEST_F(InstalledSuite, AfterAnUpgradeANewUserFolderHoldsTheNewRobots) {
  ExpectAPlainStart(Start());
  ASSERT_EQ(TreeOf(PerUser() + "/user"), Shipped());
  ASSERT_NO_FATAL_FAILURE(Ship("user/gantrel.dat", "[PICTURE]\r\nRobot=gantrel2.gif\r\n"));
  fs::remove_all(PerUser() + "/user");
  ExpectAPlainStart(Start());
  EXPECT_EQ(TreeOf(PerUser() + "/user"), Shipped());
  EXPECT_EQ(TreeOf(PerUser() + "/user").value("gantrel.dat"), QByteArray("[PICTURE]\r\nRobot=gantrel2.gif\r\n"));
}

// A first start ended by SIGKILL in the middle of making the per-user folder (its robots
// copied, not yet named `user`) leaves nothing a later start takes as whole: the next start
// removes the copy and makes `user` whole.
TEST_F(InstalledSuite, AFirstStartKilledInTheMiddleLeavesNothingHalfMade) {
  const QMap<QString, QByteArray> shipped = Shipped();
  {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("VELBRIC_HOME");
    env.remove("XDG_DATA_HOME");
    env.insert("HOME", QString::fromStdString(home_));
    QStringList command;
    for (const std::string& w : Command()) command << QString::fromStdString(w);
    velbric::test::HeldStart held(QString::fromStdString(PerUser()), command, env);
    ASSERT_TRUE(held.Copied(shipped)) << "the held start did not copy the shipped robots";
    ASSERT_TRUE(held.End(SIGKILL));
    EXPECT_EQ(velbric::test::FolderNames(PerUser()),
              std::vector<std::string>{QFileInfo(held.Staging()).fileName().toStdString()});
  }
  ExpectAPlainStart(Start());
  EXPECT_EQ(velbric::test::FolderNames(PerUser()), std::vector<std::string>{"user"});
  EXPECT_EQ(TreeOf(PerUser() + "/user"), shipped);
}

// A start that cannot make the per-user folder or its `user` says so, naming the folder and
// the system's reason, and goes on as any start; nothing is left half made, and a later start
// that can make it does.
TEST_F(InstalledSuite, AFolderThatCannotBeMadeIsNamedAndALaterStartMakesIt) {
  const std::string data = velbric::test::MakeTempDir("data");
  const struct Case {
    const char* name;
    std::vector<std::string> settings;
    std::string folder;  // the per-user folder
    std::string unmade;  // what cannot be made
    int reason;
    std::function<void()> block, unblock;
  } cases[] = {
      {"HOME is a file", {"HOME=" + home_ + "/file"}, home_ + "/file/.local/share/velbric",
       home_ + "/file/.local/share/velbric", ENOTDIR,
       [&] { ASSERT_TRUE(velbric::WriteFileAtomic(home_ + "/file", "")); },
       [&] { fs::remove(home_ + "/file"); MakeUsersFolder(home_ + "/file", P::owner_all); }},
      {"XDG_DATA_HOME is a folder the user cannot write", {"XDG_DATA_HOME=" + data}, data + "/velbric", data + "/velbric",
       EACCES, [&] { MakeUsersFolder(data, kReadOnlyFolder); }, [&] { fs::permissions(data, P::owner_all); }},
      {"the per-user folder is one the user cannot write", {}, PerUser(), PerUser() + "/user", EACCES,
       [&] { MakeUsersFolder(PerUser(), kReadOnlyFolder); }, [&] { fs::permissions(PerUser(), P::owner_all); }},
  };
  const CommandOutcome plain = Start();
  ExpectAPlainStart(plain);
  fs::remove_all(PerUser());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(c.block());
    const CommandOutcome r = Start(c.settings);
    EXPECT_EQ(r.exitCode, plain.exitCode);
    EXPECT_EQ(r.err, "kvxlink: cannot make " + c.unmade + ": " + std::strerror(c.reason) + "\n" + plain.err);
    if (fs::is_directory(c.folder)) {
      EXPECT_EQ(velbric::test::FolderNames(c.folder), std::vector<std::string>{});
    }
    ASSERT_NO_FATAL_FAILURE(c.unblock());
    const CommandOutcome again = Start(c.settings);
    EXPECT_EQ(again.err, plain.err);
    EXPECT_EQ(TreeOf(c.folder + "/user"), Shipped());
  }
}

}  // namespace

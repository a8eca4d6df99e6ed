/*
 * Builds throw-away add-on folders on disk and checks what the add-on functions make of them.
 * ScanAddOns turns descriptor files into menu items, ResolveAddOnProgram turns a descriptor's
 * program name into a path, StartAddOn runs such a path, and RemoveComDat clears one leftover
 * file. Folder supplies the home directory, the programs and the descriptors; each test then
 * compares the captions, or the state of the disk, with what it expects.
 */
#include <gtest/gtest.h>

#include "velbric/print_qt.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <filesystem>

#include "velbric/mainwindow/addons.h"
#include "velbric/test_home.h"

namespace fs = std::filesystem;
using namespace velbric;

namespace {

// A fresh home with its addon folder. home must stay declared before addon, whose initialiser
// reads it.
struct Folder {
  QString home = QString::fromStdString(test::MakeTempDir("addon"));
  QString addon = home + "/addon";
  Folder() { QDir().mkpath(addon); }

  // A failed ASSERT_TRUE here returns from write() only; the test that called it goes on.
  void write(const QString& rel, const QByteArray& bytes, bool exec = false) const {
    QDir().mkpath(QFileInfo(addon + "/" + rel).path());
    QFile f(addon + "/" + rel);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    if (exec) f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
  }
  void program(const QString& rel) const { write(rel, "#!/bin/sh\nexit 0\n", true); }
  // A null filename leaves the Filename key out, while "" writes the key with no value; the tests
  // need both cases.
  void descriptor(const QString& name, const QByteArray& filename, const QByteArray& menu = "ENG=Tool") const {
    write(name, "[EXECUTION]\r\n" + (filename.isNull() ? QByteArray() : "Filename=" + filename + "\r\n") +
                    "[MENU]\r\n" + menu + "\r\n");
  }
};

QStringList Captions(const std::vector<AddOnItem>& items) {
  QStringList out;
  for (const auto& i : items) out << i.caption;
  return out;
}

}  // namespace

TEST(AddOns, OrderIgnoresCaseAndCaptionFollowsLanguage) {
  Folder f;
  f.program("b.sh");
  f.program("a.sh");
  f.descriptor("b.add", "b.sh", "ENG=&Bee\r\nKOR=KB");
  f.descriptor("A.add", "a.sh", "ENG=&Ay\r\nKOR=\r\nETC=Etc-A");
  f.descriptor("c.add", " a.sh ", "JPN=J");  // no ENG, no ETC: the file name
  const auto eng = ScanAddOns(f.home, 0);
  EXPECT_EQ(Captions(eng), QStringList({"&Ay", "&Bee", "c.add"}));
  EXPECT_EQ(eng[0].programPath, QFileInfo(f.addon + "/a.sh").canonicalFilePath());
  // In language 1 the empty KOR of A.add counts as missing, so ETC is used; c.add has neither and
  // shows its file name.
  EXPECT_EQ(Captions(ScanAddOns(f.home, 1)), QStringList({"Etc-A", "KB", "c.add"}));
  // b.add has neither JPN nor ETC and falls to its file name: its ENG caption is not borrowed for
  // another language.
  EXPECT_EQ(Captions(ScanAddOns(f.home, 2)), QStringList({"Etc-A", "b.add", "J"}));
}

// A descriptor saved by a Windows editor with the UTF-8 byte-order mark before [EXECUTION].
TEST(AddOns, AByteOrderMarkedDescriptorIsRead) {
  Folder f;
  f.program("a.sh");
  f.write("a.add", "\xEF\xBB\xBF[EXECUTION]\r\nFilename=a.sh\r\n[MENU]\r\nENG=Tool\r\n");
  const auto items = ScanAddOns(f.home, 0);
  EXPECT_EQ(Captions(items), QStringList({"Tool"}));
}

TEST(AddOns, UnusableProgramsGetNoItemAndUseNoIndex) {
  Folder f;
  const QString outside = QString::fromStdString(test::MakeTempDir("outside"));
  // A real executable, so that only its place outside the addon folder can be the reason to refuse
  // it.
  QFile::copy("/bin/true", outside + "/tool");
  f.program("good.sh");
  f.program("sub/deeper.sh");
  f.write("plain.txt", "not a program");  // not executable
  QDir().mkpath(f.addon + "/folder");
  fs::create_symlink((outside + "/tool").toStdString(), (f.addon + "/link-out").toStdString());
  fs::create_symlink((f.addon + "/good.sh").toStdString(), (f.addon + "/link-in").toStdString());

  f.descriptor("01.add", "0");
  f.descriptor("02.add", "");
  f.descriptor("03.add", QByteArray());  // key missing
  f.descriptor("04.add", "missing.sh");
  f.descriptor("05.add", "../outside/tool");
  f.descriptor("06.add", (outside + "/tool").toUtf8());
  f.descriptor("07.add", "/bin/sh");
  f.descriptor("08.add", "link-out");
  f.descriptor("09.add", "plain.txt");
  f.descriptor("10.add", "folder");
  f.descriptor("11.add", "sub/../../addon/good.sh", "ENG=Dotted");  // stays inside: allowed
  f.descriptor("12.add", "link-in", "ENG=LinkIn");
  // The descriptor holds a single backslash, which is taken as a folder separator and finds
  // sub/deeper.sh.
  f.descriptor("13.add", "sub\\deeper.sh", "ENG=Backslash");
  f.descriptor("14.add", "good.sh", "ENG=Good");
  // A valid descriptor but for the leading dot of its name, which alone keeps it out of the list.
  f.write(".hidden.add", "[EXECUTION]\nFilename=good.sh\n[MENU]\nENG=Hidden\n");
  EXPECT_EQ(Captions(ScanAddOns(f.home, 0)), QStringList({"Dotted", "LinkIn", "Backslash", "Good"}));
}

TEST(AddOns, AtMostTenItemsInListOrder) {
  Folder f;
  f.program("p.sh");
  // Two padded digits keep name order equal to number order (d02 before d10), so c10 and c11 are
  // the ones dropped.
  for (int i = 0; i < 12; ++i) f.descriptor(QString("d%1.add").arg(i, 2, 10, QChar('0')), "p.sh", QString("ENG=c%1").arg(i).toUtf8());
  const auto items = ScanAddOns(f.home, 0);
  ASSERT_EQ(items.size(), 10u);
  EXPECT_EQ(items.front().caption, "c0");
  EXPECT_EQ(items.back().caption, "c9");
}

TEST(AddOns, NoFolderNoItems) {
  const QString home = QString::fromStdString(test::MakeTempDir("none"));
  EXPECT_TRUE(ScanAddOns(home, 0).empty());
  RemoveComDat(home);  // nothing to remove, nothing fails
}

TEST(AddOns, ComDatRemovedOnlyWhenRegularFile) {
  Folder f;
  f.write("com.dat", "x");
  RemoveComDat(f.home);
  EXPECT_FALSE(QFileInfo::exists(f.addon + "/com.dat"));

  const QString keep = QString::fromStdString(test::MakeTempDir("keep")) + "/precious";
  QFile k(keep);
  ASSERT_TRUE(k.open(QIODevice::WriteOnly));
  k.write("data");
  k.close();
  fs::create_symlink(keep.toStdString(), (f.addon + "/com.dat").toStdString());
  RemoveComDat(f.home);
  EXPECT_TRUE(fs::is_symlink((f.addon + "/com.dat").toStdString()));
  EXPECT_TRUE(QFileInfo::exists(keep));
  // Frees the name for the folder made next; only the link goes, not its target.
  fs::remove((f.addon + "/com.dat").toStdString());

  QDir().mkpath(f.addon + "/com.dat");
  RemoveComDat(f.home);
  EXPECT_TRUE(QFileInfo(f.addon + "/com.dat").isDir());
}

TEST(AddOns, StartsProgramWithoutArgumentsInsideAddonOnly) {
  Folder f;
  const QString marker = f.home + "/started";
  // The script writes its argument count and working directory, so a start without arguments
  // inside the addon folder gives "0:" and that folder's path.
  f.write("tool.sh", ("#!/bin/sh\necho \"$#:$(pwd)\" > '" + marker + "'\n").toUtf8(), true);
  const QString path = ResolveAddOnProgram(f.addon, "tool.sh");
  ASSERT_FALSE(path.isEmpty());
  ASSERT_TRUE(StartAddOn(f.home, path));
  QElapsedTimer t;
  t.start();
  while (!QFileInfo::exists(marker) && t.elapsed() < 10000) QTest::qWait(20);
  // The shell creates the marker before echo fills it, so its existence alone does not mean that
  // the text is there.
  QTest::qWait(50);
  QFile m(marker);
  ASSERT_TRUE(m.open(QIODevice::ReadOnly));
  EXPECT_EQ(m.readAll().trimmed(), "0:" + QFileInfo(f.addon).canonicalFilePath().toUtf8());

  EXPECT_FALSE(StartAddOn(f.home, "/bin/true"));
  QFile::remove(f.addon + "/tool.sh");
  EXPECT_FALSE(StartAddOn(f.home, path));  // removed since start-up: nothing happens
}

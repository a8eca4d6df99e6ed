/*
 * Exercises fetching, caching and settings for update texts against real files and a small HTTP
 * server in the same process. The file cases build their input in a temporary folder with Put,
 * then call the code under test on it; the HTTP cases change one shared reply between fetches. A
 * fetch that fails is expected to give an empty text, so the tests compare texts rather than error
 * codes.
 */
#include <gtest/gtest.h>

#include "velbric/print_qt.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include "velbric/mainwindow/update_info.h"
#include "velbric/test_home.h"

using namespace velbric;

namespace {
QString Dir() { return QString::fromStdString(test::MakeTempDir("upd")); }
// Replaces the whole file, and the data is complete on return because QFile closes in its
// destructor. A failed ASSERT leaves only Put; the calling test runs on.
void Put(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}
}  // namespace

TEST(UpdateFetch, FileAddressesAndFailures) {
  const QString dir = Dir();
  Put(dir + "/updatee.info", "New firmware\nand more\n");
  Put(dir + "/korean.info", QString::fromUtf8("새 버전\n").toUtf8());
  const QString base = QUrl::fromLocalFile(dir).toString() + "/";
  EXPECT_EQ(FetchUpdateText(base + "updatee.info"), "New firmware\nand more\n");
  EXPECT_EQ(FetchUpdateText(base + "korean.info"), QString::fromUtf8("새 버전\n"));
  EXPECT_EQ(FetchUpdateText(base + "missing.info"), "");
  EXPECT_EQ(FetchUpdateText(""), "");
  EXPECT_EQ(FetchUpdateText("ftp://127.0.0.1/x"), "");
  EXPECT_EQ(FetchUpdateText("not an address"), "");
  EXPECT_EQ(FetchUpdateText("http://127.0.0.1:1/updatee.info", 2000), "");  // refused
  // One byte over the limit: the text must be dropped whole, not cut to the limit.
  Put(dir + "/huge.info", QByteArray(kUpdateTextMaxBytes + 1, 'x'));
  EXPECT_EQ(FetchUpdateText(base + "huge.info"), "");
}

TEST(UpdateFetch, ErrorStatusAndSilentServerGiveNoText) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  QByteArray reply;
  // The handlers run in this thread, so they get their turn only while FetchUpdateText processes
  // events. They hold `reply` by reference and therefore send whatever it contains at that moment.
  QObject::connect(&server, &QTcpServer::newConnection, [&] {
    QTcpSocket* s = server.nextPendingConnection();
    QObject::connect(s, &QTcpSocket::readyRead, s, [s, &reply] {
      s->readAll();
      if (!reply.isEmpty()) s->write(reply);
    });
  });
  const QString url = QString("http://127.0.0.1:%1/updatee.info").arg(server.serverPort());
  reply = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello";
  EXPECT_EQ(FetchUpdateText(url, 3000), "hello");
  // The body is not empty, so an empty result can only come from the status.
  reply = "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot found";
  EXPECT_EQ(FetchUpdateText(url, 3000), "");
  reply.clear();  // accepts and never answers
  QElapsedTimer t;
  t.start();
  EXPECT_EQ(FetchUpdateText(url, 300), "");
  // The bound is far above the 300 ms time-out, which leaves room for a slow machine while still
  // catching an endless wait.
  EXPECT_LT(t.elapsed(), 5000);
}

TEST(UpdateCache, NewTextRules) {
  const QString dir = Dir();
  const QString cache = dir + "/updatee.info";
  EXPECT_FALSE(IsUpdateTextNew("", cache));
  EXPECT_TRUE(IsUpdateTextNew("abc", cache));  // no cache
  struct Case {
    const char* cached;
    const char* text;
    bool isNew;
  } cases[] = {
      {"abc", "abc", false},  {"abcdef", "abc", false},  // the cache begins with the text
      {"ab", "abc", true},    {"abd", "abc", true},     {"", "abc", true},
      {"a\nb\n", "a\nb\n", false}, {"a\r\nb", "a\nb", true},
  };
  for (const Case& c : cases) {
    // Each round overwrites the cache, so the cases do not depend on each other.
    Put(cache, c.cached);
    EXPECT_EQ(IsUpdateTextNew(c.text, cache), c.isNew) << c.cached << " / " << c.text;
  }
  const QString korean = QString::fromUtf8("펌웨어 2.1\n");
  ASSERT_TRUE(WriteUpdateCache(cache, korean));
  EXPECT_FALSE(IsUpdateTextNew(korean, cache));
  QString error;
  // The parent folder is missing, so the write must fail and fill the error text.
  EXPECT_FALSE(WriteUpdateCache(dir + "/no/such/folder/x.info", "t", &error));
  EXPECT_FALSE(error.isEmpty());
}

TEST(UpdateSettingsFile, EmptyAddressByDefault) {
  const QString dir = Dir();
  UpdateSettings s = LoadUpdateSettings(dir);
  EXPECT_TRUE(s.updateBaseAddress.isEmpty());
  EXPECT_EQ(s.specialMenuCode, "tolk");
  Put(dir + "/update.ini", "[Update]\nUpdateBaseAddress = file:///srv/x/\nSpecialMenuCode=abcd\n");
  s = LoadUpdateSettings(dir);
  EXPECT_EQ(s.updateBaseAddress, "file:///srv/x/");
  EXPECT_EQ(s.specialMenuCode, "abcd");
  // Saved by a Windows editor with the UTF-8 byte-order mark: the section is still read.
  Put(dir + "/update.ini", "\xEF\xBB\xBF[Update]\r\nUpdateBaseAddress = file:///srv/y/\r\n");
  EXPECT_EQ(LoadUpdateSettings(dir).updateBaseAddress, "file:///srv/y/");
}

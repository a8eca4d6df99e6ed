/*
 * Gets the update text from an http, https or file address and decides whether it is news compared
 * with the copy cached on disk. The addresses come from update.ini in the program folder. Fetched
 * and cached bytes go through the same decoder, so the two can be compared as strings. Fetching
 * blocks its caller in a nested event loop, and the cache changes only when WriteUpdateCache is
 * called.
 */
#include "velbric/mainwindow/update_info.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include "velbric/codepage.h"
#include "velbric/ini.h"
#include "velbric/savefile.h"
#include "velbric/text.h"

namespace velbric {

namespace {
QString IniText(const std::string& file, const char* key, const QString& def) {
  const std::string v = ReadIni("Update", key, def.toStdString(), file);
  return QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size()));
}
}  // namespace

UpdateSettings LoadUpdateSettings(const QString& programFolder) {
  const std::string file = QDir(programFolder).filePath(QStringLiteral("update.ini")).toStdString();
  UpdateSettings s;
  s.updateBaseAddress = IniText(file, "UpdateBaseAddress", QString());
  s.productWebAddress = IniText(file, "ProductWebAddress", LoadText(3056));
  // The fallback is the value the struct starts with, so a missing key leaves it unchanged.
  s.specialMenuCode = IniText(file, "SpecialMenuCode", s.specialMenuCode);
  return s;
}

QString DecodeUpdateBytes(const QByteArray& bytes) {
  const std::string utf8 = DecodeProgramBytes(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString FetchUpdateText(const QString& address, int timeoutMs) {
  if (address.trimmed().isEmpty()) return {};
  const QUrl url(address.trimmed(), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https") &&
                         scheme != QLatin1String("file")))
    return {};

  QNetworkAccessManager manager;
  QNetworkRequest request(url);
  request.setTransferTimeout(timeoutMs);
  // Redirects may go from http to https but not from https back to http.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  QNetworkReply* reply = manager.get(request);
  QEventLoop loop;
  QTimer guard;  // ends the wait even when the transfer timer never starts
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, reply, &QNetworkReply::abort);
  // abort() also makes the reply emit finished, so a timeout, an oversized download and a normal
  // end all leave the loop through this connection.
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  bool tooLong = false;
  QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, &tooLong](qint64 received, qint64 total) {
    // total is -1 while the size is unknown, so the bytes received are checked too. A text of
    // exactly the limit passes.
    if (received > kUpdateTextMaxBytes || total > kUpdateTextMaxBytes) {
      tooLong = true;
      reply->abort();
    }
  });
  // The extra 500 ms lets the transfer timeout act first: with 5000 the guard fires at 5500.
  guard.start(timeoutMs + 500);
  // A reply that is already finished would not emit the signal that ends the loop, so the wait is
  // skipped.
  if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);

  QString text;
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  // A file address has no HTTP status, so a missing one counts as success.
  const bool httpOk = !status.isValid() || (status.toInt() >= 200 && status.toInt() < 300);
  if (reply->error() == QNetworkReply::NoError && httpOk && !tooLong) {
    const QByteArray bytes = reply->readAll();
    if (bytes.size() <= kUpdateTextMaxBytes) text = DecodeUpdateBytes(bytes);
  }
  return text;
}

bool IsUpdateTextNew(const QString& text, const QString& cachePath) {
  if (text.isEmpty()) return false;
  // Only a regular file is read, and no more of it than an update text may hold.
  std::string bytes;
  if (!ReadFileBytes(QFile::encodeName(cachePath).toStdString(), bytes, nullptr, kUpdateTextMaxBytes)) return true;
  const QString cached = DecodeUpdateBytes(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  // A prefix match counts as seen: with "abcd" cached, "abc" is not new, but with "abc" cached,
  // "abcd" is.
  return !cached.startsWith(text);
}

bool WriteUpdateCache(const QString& cachePath, const QString& text, QString* error) {
  const QByteArray bytes = text.toUtf8();
  std::string why;
  const bool ok = WriteFileAtomic(QFile::encodeName(cachePath).toStdString(),
                                  std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), &why);
  if (!ok && error) *error = QString::fromStdString(why);
  return ok;
}

}  // namespace velbric

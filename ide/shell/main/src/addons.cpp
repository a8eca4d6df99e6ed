/*
 * Finds the add-on programs that *.add files in the program folder's addon folder describe, and
 * starts them. ScanAddOns reads each descriptor, has ResolveAddOnProgram turn its relative program
 * name into a checked absolute path, and returns the captions and paths for a menu. StartAddOn
 * takes such a path back and runs the same checks again, as the disk may have changed since the
 * scan.
 */
#include "velbric/mainwindow/addons.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "velbric/ini.h"

namespace velbric {

namespace {

QString ReadDescriptor(const QString& descriptor, const char* section, const char* key) {
  const std::string value = ReadIni(section, key, "0", descriptor.toStdString());
  QString v = QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())).trimmed();
  // The default passed to ReadIni is "0", so a missing key and a value written as 0 both end as an
  // empty string, which the callers treat as not set.
  if (v == QLatin1String("0")) v.clear();
  return v;
}

const char* CaptionKey(int cmdLang) {
  switch (cmdLang) {
    case 1: return "KOR";
    case 2: return "JPN";
    case 3: return "CHN";
    default: return "ENG";
  }
}

bool IsInside(const QString& folder, const QString& path) {
  // The added slash keeps a sibling out: with the folder /p/addon, the path /p/addon2/x does not
  // match.
  const QString prefix = folder.endsWith('/') ? folder : folder + '/';
  return path.startsWith(prefix) && path.size() > prefix.size();
}

}  // namespace

QString AddOnFolder(const QString& programFolder) {
  return QDir(programFolder).filePath(QStringLiteral("addon"));
}

QString ResolveAddOnProgram(const QString& addOnFolder, const QString& relative) {
  QString rel = relative.trimmed();
  if (rel.isEmpty()) return {};
  rel.replace('\\', '/');  // descriptors written on Windows use '\'
  if (QDir::isAbsolutePath(rel)) return {};
  const QString base = QFileInfo(addOnFolder).canonicalFilePath();
  if (base.isEmpty()) return {};
  // canonicalFilePath resolves links and .. steps and is empty for a file that does not exist, so
  // the inside test sees the real place, not the written one.
  const QString resolved = QFileInfo(QDir(base).filePath(rel)).canonicalFilePath();
  if (resolved.isEmpty() || !IsInside(base, resolved)) return {};
  struct stat st {};
  const QByteArray native = QFile::encodeName(resolved);
  if (::stat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  if (::access(native.constData(), X_OK) != 0) return {};
  return resolved;
}

std::vector<AddOnItem> ScanAddOns(const QString& programFolder, int cmdLang) {
  std::vector<AddOnItem> items;
  const QString folder = AddOnFolder(programFolder);
  QDir dir(folder);
  if (!dir.exists()) return items;
  // Ordinary files only (hidden files left out), by name without regard to case.
  QFileInfoList files = dir.entryInfoList({QStringLiteral("*.add")}, QDir::Files | QDir::NoDotAndDotDot,
                                          QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& info : files) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (!info.isFile()) continue;
    const QString descriptor = info.absoluteFilePath();
    const QString program = ReadDescriptor(descriptor, "EXECUTION", "Filename");
    if (program.isEmpty()) continue;
    const QString path = ResolveAddOnProgram(folder, program);
    if (path.isEmpty()) continue;
    QString caption = ReadDescriptor(descriptor, "MENU", CaptionKey(cmdLang));
    if (caption.isEmpty()) caption = ReadDescriptor(descriptor, "MENU", "ETC");
    if (caption.isEmpty()) caption = info.fileName();
    // Further descriptors are read but not kept, as the menu has only this many places.
    if (static_cast<int>(items.size()) < kMaxAddOnItems) items.push_back({caption, path, info.fileName()});
  }
  return items;
}

void RemoveComDat(const QString& programFolder) {
  const std::string path = QDir(AddOnFolder(programFolder)).filePath(QStringLiteral("com.dat")).toStdString();
  // The error_code overloads do not throw, and symlink_status looks at a link itself, so a link
  // named com.dat stays.
  std::error_code ec;
  if (std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::regular)
    std::filesystem::remove(path, ec);
}

bool StartAddOn(const QString& programFolder, const QString& programPath) {
  const QString folder = AddOnFolder(programFolder);
  const QString base = QFileInfo(folder).canonicalFilePath();
  if (base.isEmpty() || !IsInside(base, programPath)) return false;
  // Cuts the folder and its slash off, as ResolveAddOnProgram refuses absolute paths: /p/addon/a/b
  // becomes a/b.
  const QString checked = ResolveAddOnProgram(folder, programPath.mid(base.size() + 1));
  if (checked.isEmpty()) return false;
  return QProcess::startDetached(checked, {}, base);
}

}  // namespace velbric

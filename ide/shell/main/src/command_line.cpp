#include "velbric/mainwindow/command_line.h"

#include <string_view>

#include "velbric/codepage.h"

namespace velbric {

std::optional<QString> CommandLinePath(const QString& commandLine) {
  if (commandLine.isEmpty()) return std::nullopt;
  QString name = commandLine;
  if (commandLine.startsWith('"')) name.remove(0, 1);
  if (commandLine.endsWith('"') && !name.isEmpty()) name.chop(1);
  return name;
}

CommandLine CommandLineText(const QList<QByteArray>& arguments) {
  const QByteArray joined = arguments.join(' ');
  const std::string_view bytes(joined.constData(), static_cast<std::size_t>(joined.size()));
  if (IsValidUtf8(bytes)) return {QString::fromUtf8(joined), true};
  // Each part of the path that is UTF-8 as it is; in a part that is not, every byte outside
  // ASCII as \xNN (bytes of another code page may also pass for a few UTF-8 characters).
  std::string shown;
  std::size_t start = 0;
  while (start <= bytes.size()) {
    std::size_t end = bytes.find('/', start);
    if (end == std::string_view::npos) end = bytes.size();
    const std::string_view part = bytes.substr(start, end - start);
    if (IsValidUtf8(part)) {
      shown.append(part);
    } else {
      for (const char c : part) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
          shown += c;
          continue;
        }
        static constexpr char kHex[] = "0123456789ABCDEF";
        shown += "\\x";
        shown += kHex[b >> 4];
        shown += kHex[b & 0xF];
      }
    }
    if (end < bytes.size()) shown += '/';
    start = end + 1;
  }
  return {QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size())), false};
}

}  // namespace velbric

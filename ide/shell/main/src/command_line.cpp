#include "velbric/mainwindow/command_line.h"

namespace velbric {

std::optional<QString> CommandLinePath(const QString& commandLine) {
  if (commandLine.isEmpty()) return std::nullopt;
  QString name = commandLine;
  if (commandLine.startsWith('"')) name.remove(0, 1);
  if (commandLine.endsWith('"') && !name.isEmpty()) name.chop(1);
  return name;
}

QString CommandLineText(const QStringList& arguments) { return arguments.join(' '); }

}  // namespace velbric

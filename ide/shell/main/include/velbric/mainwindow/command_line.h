#pragma once
// The IDE's command line: the whole argument text is one file path. One leading and one
// trailing double quote are dropped (each tested on the unchanged text); the text is never
// split at blanks. nullopt for an empty command line (a new untitled document is made).
#include <QString>
#include <QStringList>
#include <optional>

namespace velbric {

std::optional<QString> CommandLinePath(const QString& commandLine);
// The argument text of a program started with `arguments` (argv[1..]): joined by one blank.
QString CommandLineText(const QStringList& arguments);

}  // namespace velbric

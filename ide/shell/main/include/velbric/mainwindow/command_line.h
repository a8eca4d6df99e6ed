#pragma once
// The IDE's command line: the whole argument text is one file path. One leading and one
// trailing double quote are dropped (each tested on the unchanged text); the text is never
// split at blanks. nullopt for an empty command line (a new untitled document is made).
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace velbric {

std::optional<QString> CommandLinePath(const QString& commandLine);

// The argument text of a program, taken from the bytes it was given (argv[1..]), joined by
// one blank. The windows take only UTF-8 file names: when the bytes are not UTF-8, `utf8` is
// false and `text` shows the name as best it can: the folders and file names that are UTF-8
// as they are, in the others each byte outside ASCII as \xNN.
struct CommandLine {
  QString text;
  bool utf8 = true;
};
CommandLine CommandLineText(const QList<QByteArray>& arguments);

}  // namespace velbric

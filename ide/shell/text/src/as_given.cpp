#include "velbric/as_given.h"

#include <QTextDocument>

namespace velbric {

namespace {
const QString kMark = QStringLiteral("[*]");
}

QString AsWindowTitle(const QString& text) {
  QString title = text;
  return title.replace(kMark, kMark + kMark);
}

QString ShownTitle(const QString& title) {
  // In each run of marks one of an odd number stands for the modified mark (shown as nothing
  // here); of the rest, each pair shows one.
  QString out;
  qsizetype at = 0;
  while (at < title.size()) {
    if (!QStringView(title).sliced(at).startsWith(kMark)) {
      out += title.at(at++);
      continue;
    }
    qsizetype run = 0;
    while (QStringView(title).sliced(at).startsWith(kMark)) {
      ++run;
      at += kMark.size();
    }
    for (qsizetype i = 0; i < run / 2; ++i) out += kMark;
  }
  return out;
}

QString AsCaption(const QString& text) {
  QString caption = text;
  return caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString AsToolTip(const QString& text) {
  if (!Qt::mightBeRichText(text)) return text;
  return QStringLiteral("<p style=\"white-space:pre\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

}  // namespace velbric

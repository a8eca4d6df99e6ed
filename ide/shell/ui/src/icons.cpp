#include "velbric/icons.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

static void InitIconResources() { Q_INIT_RESOURCE(velbric_icons); }

namespace velbric {
namespace {

QString IconPath(const QString& name) { return QStringLiteral(":/velbric/icons/%1.svg").arg(name); }

}  // namespace

bool HasProjectIcon(const QString& name) {
  InitIconResources();
  return !name.isEmpty() && QFile::exists(IconPath(name));
}

QIcon ProjectIcon(const QString& name) {
  static QHash<QString, QIcon> cache;
  if (auto it = cache.constFind(name); it != cache.constEnd()) return it.value();
  QIcon icon;
  if (HasProjectIcon(name)) {
    QSvgRenderer svg(IconPath(name));
    if (svg.isValid()) {
      // Drawn at each size (and twice that for dense screens) so no size is a scaled bitmap.
      for (int size : {16, 20, 24, 32, 48, 64, 128}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
      }
    }
  }
  cache.insert(name, icon);
  return icon;
}

}  // namespace velbric

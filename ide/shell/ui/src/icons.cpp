#include "velbric/icons.h"

#include <QApplication>
#include <QFile>
#include <QIconEngine>
#include <QSet>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <iterator>
#include <memory>

static void InitIconResources() { Q_INIT_RESOURCE(velbric_icons); }

namespace velbric {
namespace {

QString IconPath(const QString& name) { return QStringLiteral(":/velbric/icons/%1.svg").arg(name); }

// The sizes an icon is drawn at (and twice that for dense screens), so no size is a
// scaled bitmap of a much smaller one.
constexpr int kSizes[] = {16, 20, 24, 32, 48, 64, 128};

// An icon drawn at each of kSizes, each size drawn the first time it is asked for: a program
// starts without drawing the sizes it never shows. A size that is not one of kSizes comes,
// as from a set of bitmaps, from the smallest drawn size that covers it (the largest when
// none does), scaled down, so every size looks as if all were drawn at once.
class DrawnIconEngine : public QIconEngine {
 public:
  explicit DrawnIconEngine(std::shared_ptr<QSvgRenderer> svg) : shared_(std::make_shared<Shared>()) {
    shared_->svg = std::move(svg);
  }
  QIconEngine* clone() const override { return new DrawnIconEngine(*this); }
  QString key() const override { return QStringLiteral("velbric-drawn"); }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    draw(size);
    return shared_->drawn.pixmap(size, 1.0, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
    const int side = baseSize(size);
    const QSize drawn(side, side);
    return drawn.width() > size.width() || drawn.height() > size.height() ? drawn.scaled(size, Qt::KeepAspectRatio)
                                                                            : drawn;
  }
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    const QPaintDevice* device = painter->device();
    const qreal dpr = device ? device->devicePixelRatio() : qApp->devicePixelRatio();
    painter->drawPixmap(rect, pixmap(rect.size() * dpr, mode, state));
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    QList<QSize> sizes;
    if (mode == QIcon::Normal && state == QIcon::Off)
      for (int side : kSizes) sizes.append(QSize(side, side));
    return sizes;
  }

 private:
  struct Shared {
    std::shared_ptr<QSvgRenderer> svg;
    QIcon drawn;  // the sizes drawn so far
    QSet<int> sides;
  };

  // The drawn size a request is served from: the smallest whose area covers it, else the
  // largest.
  static int baseSize(const QSize& size) {
    const qint64 area = qint64(size.width()) * size.height();
    for (int side : kSizes)
      if (qint64(side) * side >= area) return side;
    return kSizes[std::size(kSizes) - 1];
  }

  void draw(const QSize& size) {
    const int side = baseSize(size);
    if (shared_->sides.contains(side)) return;
    shared_->sides.insert(side);
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    shared_->svg->render(&painter);
    painter.end();
    shared_->drawn.addPixmap(pixmap);
  }

  std::shared_ptr<Shared> shared_;
};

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
    auto svg = std::make_shared<QSvgRenderer>(IconPath(name));
    if (svg->isValid()) icon = QIcon(new DrawnIconEngine(std::move(svg)));
  }
  cache.insert(name, icon);
  return icon;
}

}  // namespace velbric

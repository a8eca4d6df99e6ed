#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QSet>
#include <QStringList>

#include "velbric/icons.h"

using namespace velbric;

TEST(ProjectIcons, EveryProgramHasItsOwnIconDrawnAtEverySize) {
  const QStringList programs{"kvx2", "Dravanelle", "Pultane", "Forvex", "document"};
  QSet<QByteArray> seen;
  for (const QString& name : programs) {
    SCOPED_TRACE(name.toStdString());
    ASSERT_TRUE(HasProjectIcon(name));
    const QIcon icon = ProjectIcon(name);
    ASSERT_FALSE(icon.isNull());
    for (int size : {16, 32, 48}) {
      const QImage image = icon.pixmap(size, size).toImage();
      EXPECT_EQ(image.size(), QSize(size, size));
      // Drawn, not blank: some pixels are opaque and some are not one colour.
      int opaque = 0;
      QSet<QRgb> colours;
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
          if (qAlpha(image.pixel(x, y)) > 200) ++opaque;
          colours.insert(image.pixel(x, y));
        }
      EXPECT_GT(opaque, size * size / 5);
      EXPECT_GT(colours.size(), 3);
    }
    const QImage i32 = icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_FALSE(seen.contains(QByteArray(reinterpret_cast<const char*>(i32.constBits()), i32.sizeInBytes())));
    seen.insert(QByteArray(reinterpret_cast<const char*>(i32.constBits()), i32.sizeInBytes()));
  }
  EXPECT_FALSE(HasProjectIcon("no-such-icon"));
  EXPECT_TRUE(ProjectIcon("no-such-icon").isNull());
}

// Each size is drawn when it is first asked for; what is shown is the same as from an icon
// that holds every drawn size at once: the drawn sizes, a size between them scaled down from
// the next larger one, a size beyond them from the largest, the disabled look.
TEST(ProjectIcons, SizesDrawnWhenAskedForLookAsIfAllWereDrawn) {
  QIcon all;
  QSvgRenderer svg(QStringLiteral(":/velbric/icons/save.svg"));
  ASSERT_TRUE(svg.isValid());
  for (int size : {16, 20, 24, 32, 48, 64, 128}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter);
    painter.end();
    all.addPixmap(pixmap);
  }
  const QIcon icon = ProjectIcon(QStringLiteral("save"));
  ASSERT_FALSE(icon.isNull());
  EXPECT_EQ(icon.availableSizes(), all.availableSizes());
  for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active})
    for (int size : {22, 16, 40, 24, 200, 128, 18}) {
      SCOPED_TRACE(::testing::Message() << "mode " << mode << ", size " << size);
      EXPECT_EQ(icon.actualSize(QSize(size, size), mode), all.actualSize(QSize(size, size), mode));
      const QImage got = icon.pixmap(size, mode).toImage().convertToFormat(QImage::Format_ARGB32);
      const QImage want = all.pixmap(size, mode).toImage().convertToFormat(QImage::Format_ARGB32);
      EXPECT_EQ(got, want);
    }
}

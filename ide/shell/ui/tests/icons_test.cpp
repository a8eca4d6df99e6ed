#include <gtest/gtest.h>

#include <QImage>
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

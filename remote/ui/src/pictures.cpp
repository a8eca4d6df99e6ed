/*
 * Loads the remote's embedded pictures by name and turns a picture, scaled to a given size, into a
 * window-system region built from rectangles.
 */
#include <QFile>
#include <QRegion>

#include "velbric/remote/region.h"
#include "velbric/remoteui/remote_windows.h"

// Outside any namespace, as the resource initialiser needs.
static void InitRemotePictures() { Q_INIT_RESOURCE(remote_pictures); }

namespace velbric::remoteui {

std::optional<QRegion> PictureRegion(const QImage& picture, QSize size) {
  if (picture.isNull() || size.isEmpty()) return std::nullopt;
  // Four bytes a pixel, which the QRgb cast below relies on.
  QImage img = picture.convertToFormat(QImage::Format_RGB32);
  // Fast scaling repeats or drops pixels and blends none, so no new colours appear at the edges.
  if (img.size() != size) img = img.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  const auto rects = remote::MakeRegionRects(img.width(), img.height(), [&img](int x, int y) {
    return static_cast<uint32_t>(reinterpret_cast<const QRgb*>(img.constScanLine(y))[x]);
  });
  QRegion region;
  // Right and bottom lie just outside: left 2 and right 5 give a width of 3.
  for (const remote::RegionRect& r : rects) region += QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
  return region;
}

QImage RemotePicture(const QString& name) {
  // Runs once, before the first ":/" path is opened.
  static const bool initialised = (InitRemotePictures(), true);
  (void)initialised;
  return QImage(QStringLiteral(":/velbric/remote/%1.png").arg(name));
}

}  // namespace velbric::remoteui

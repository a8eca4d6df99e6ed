// Draws the pictures of the remote-control program: the remote's body, its 32 keys, the
// small remote of the key settings window and the window icon. Every picture has the size
// its place asks for, at 15 twips to the pixel, and a pure white outside: the windows take
// their outline from the pixels that are not pure white.
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <string>
#include <vector>

#include "velbric/remote/region.h"
#include "velbric/remote/remote_layout.h"
#include "velbric/tool_main.h"

using namespace velbric::remote;

namespace {

const QColor kBody(0x7d, 0x8b, 0xa0);
const QColor kBodyDark(0x4a, 0x55, 0x66);
const QColor kBodyLight(0xa9, 0xb5, 0xc6);

// Lengths in the layout tables are in twips. At 15 to the pixel, 1905 twips come to 127 pixels.
int Px(int twips) { return TwipsToPixels(twips); }
// Position and size are converted separately, so the rectangle has the same width and height as
// the picture KeyPicture makes for that key, whatever its position.
QRectF PxRect(const TwipsRect& r) { return QRectF(Px(r.left), Px(r.top), Px(r.width), Px(r.height)); }

// A new QImage starts with undefined pixels, so the fill must come before any painting. RGB32 has
// no alpha: antialiased edges blend with the white and come out as opaque tints, which count as
// part of the outline.
QImage WhiteImage(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Qt::white);
  return img;
}

// The kind chooses both the colour and the shape of a key. Number, Lower and Centre share one
// rounded rectangle and differ just in colour.
enum class KeyKind { Number, Lower, Power, Small, Up, Down, Left, Right, Centre };

// Keys are numbered from 1. The special keys are picked out first, so the default case sees what
// is left: 1 to 10, 22 and 24 become Number, while 15 or 23, for example, become Lower.
KeyKind KindOf(int n) {
  switch (n) {
    case 16: return KeyKind::Power;
    case 19:
    case 25: return KeyKind::Small;
    case 11: return KeyKind::Up;
    case 12: return KeyKind::Down;
    case 13: return KeyKind::Right;
    case 14: return KeyKind::Left;
    case 26: return KeyKind::Centre;
    default: return n <= 10 || n == 22 || n == 24 ? KeyKind::Number : KeyKind::Lower;
  }
}

QColor FaceOf(KeyKind kind, int n) {
  switch (kind) {
    case KeyKind::Power: return QColor(0xd9, 0x3b, 0x32);
    // The two Small keys are told apart by number: 25 is green, 19 yellow.
    case KeyKind::Small: return n == 25 ? QColor(0x5c, 0xc0, 0x6a) : QColor(0xf0, 0xc4, 0x3c);
    case KeyKind::Up:
    case KeyKind::Down:
    case KeyKind::Left:
    case KeyKind::Right: return QColor(0x9c, 0xc8, 0xf0);
    case KeyKind::Centre: return QColor(0xf3, 0xf6, 0xfa);
    case KeyKind::Number: return QColor(0xe9, 0xec, 0xf1);
    case KeyKind::Lower: return QColor(0xd4, 0xe6, 0xe4);
  }
  return Qt::lightGray;
}

// A key face filling `r`, with an edge and a light top.
void DrawFace(QPainter& p, const QPainterPath& shape, const QColor& face) {
  // The gradient spans the shape's own bounds, so large and small keys get the same shading from
  // top to bottom. The painter keeps this pen and brush afterwards; a caller that draws more must
  // set its own.
  const QRectF r = shape.boundingRect();
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, face.lighter(112));
  g.setColorAt(1, face.darker(108));
  p.setPen(QPen(face.darker(160), 1));
  p.setBrush(g);
  p.drawPath(shape);
}

// `n` runs from 1 to kButtonCount and is not checked here; the table is indexed with n - 1.
QImage KeyPicture(int n) {
  const TwipsRect place = kKeyPlaces[n - 1];
  const int w = Px(place.width), h = Px(place.height);
  QImage img = WhiteImage(w, h);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const KeyKind kind = KindOf(n);
  const QColor face = FaceOf(kind, n);
  // Half a pixel of inset on each side puts the one-pixel edge exactly on the outermost pixels. On
  // the image border itself, half of the stroke would be cut off.
  const QRectF r(0.5, 0.5, w - 1.0, h - 1.0);
  QPainterPath shape;
  switch (kind) {
    case KeyKind::Power:
    case KeyKind::Small: shape.addEllipse(r); break;
    case KeyKind::Up: {
      // Wider at the top, like the upper arm of a direction pad.
      shape.moveTo(r.left() + 4, r.top());
      shape.lineTo(r.right() - 4, r.top());
      shape.quadTo(r.right(), r.top(), r.right() - 2, r.top() + 4);
      shape.lineTo(r.right() - 8, r.bottom());
      shape.lineTo(r.left() + 8, r.bottom());
      shape.lineTo(r.left() + 2, r.top() + 4);
      // This curve ends where the path began, so the shape needs no closing call.
      shape.quadTo(r.left(), r.top(), r.left() + 4, r.top());
      break;
    }
    case KeyKind::Down: {
      shape.moveTo(r.left() + 8, r.top());
      shape.lineTo(r.right() - 8, r.top());
      shape.lineTo(r.right() - 2, r.bottom() - 4);
      shape.quadTo(r.right(), r.bottom(), r.right() - 4, r.bottom());
      shape.lineTo(r.left() + 4, r.bottom());
      shape.quadTo(r.left(), r.bottom(), r.left() + 2, r.bottom() - 4);
      // The path stops at the lower left corner; closing it adds the slanted left side back up to
      // the start.
      shape.closeSubpath();
      break;
    }
    case KeyKind::Left:
    case KeyKind::Right: {
      // The radius follows the width: a key 20 pixels wide gets 8, leaving 3 of its 19 inner
      // pixels flat at the top, provided the key is tall enough for that radius.
      shape.addRoundedRect(r, w / 2.5, w / 2.5);
      break;
    }
    default: shape.addRoundedRect(r, 4, 4); break;
  }
  DrawFace(p, shape, face);
  // The arrows of the direction pad, faint so that the key's label stays readable.
  p.setPen(Qt::NoPen);
  p.setBrush(face.darker(125));
  const QPointF c = r.center();
  QPolygonF arrow;
  // Arrow sizes are fixed in pixels and do not scale with the key. Up and down arrows sit 10
  // pixels left of the centre, left and right ones near the top edge. Other kinds leave the
  // polygon empty, and nothing is drawn for them.
  switch (kind) {
    case KeyKind::Up: arrow << QPointF(c.x() - 14, c.y() + 2) << QPointF(c.x() - 10, c.y() - 3) << QPointF(c.x() - 6, c.y() + 2); break;
    case KeyKind::Down: arrow << QPointF(c.x() - 14, c.y() - 2) << QPointF(c.x() - 10, c.y() + 3) << QPointF(c.x() - 6, c.y() - 2); break;
    case KeyKind::Left: arrow << QPointF(c.x() + 3, r.top() + 5) << QPointF(c.x() - 3, r.top() + 9) << QPointF(c.x() + 3, r.top() + 13); break;
    case KeyKind::Right: arrow << QPointF(c.x() - 3, r.top() + 5) << QPointF(c.x() + 3, r.top() + 9) << QPointF(c.x() - 3, r.top() + 13); break;
    default: break;
  }
  if (!arrow.isEmpty()) p.drawPolygon(arrow);
  return img;
}

// The outline runs clockwise from the top left. The corner sizes, 24 above and 30 below, are plain
// pixels, so a width much under 65 would make the corners overlap.
QPainterPath BodyPath(double w, double h, double margin) {
  // A long body, slightly narrower at its waist, rounded at both ends.
  QPainterPath path;
  const double l = margin, r = w - margin, t = margin, b = h - margin;
  const double waist = w * 0.035;
  path.moveTo(l + 24, t);
  path.lineTo(r - 24, t);
  path.quadTo(r, t, r, t + 24);
  // The inner points are control points that the edge does not reach: it bends in by about 0.55 of
  // `waist`. At a width of 100, `waist` is 3.5 and the bend about 1.9 pixels. The left side
  // mirrors this.
  path.cubicTo(r, h * 0.45, r - waist, h * 0.6, r - waist * 0.3, b - 30);
  path.quadTo(r, b, r - 30, b);
  path.lineTo(l + 30, b);
  path.quadTo(l, b, l + waist * 0.3, b - 30);
  path.cubicTo(l + waist, h * 0.6, l, h * 0.45, l, t + 24);
  path.quadTo(l, t, l + 24, t);
  return path;
}

// The margin must be at least half the 1.5 pen width, or the image border clips the outline.
void DrawBody(QPainter& p, double w, double h, double margin) {
  const QPainterPath body = BodyPath(w, h, margin);
  QLinearGradient g(0, 0, w, 0);
  g.setColorAt(0, kBody.darker(115));
  g.setColorAt(0.35, kBodyLight);
  g.setColorAt(1, kBody.darker(125));
  p.setPen(QPen(kBodyDark, 1.5));
  p.setBrush(g);
  p.drawPath(body);
}

QImage RemotePicture() {
  const int w = Px(kRemoteWidth), h = Px(kRemoteHeight);
  QImage img = WhiteImage(w, h);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  DrawBody(p, w, h, 1.5);
  // The infrared window at the top.
  QLinearGradient lens(0, 6, 0, 14);
  lens.setColorAt(0, QColor(0x60, 0x10, 0x18));
  lens.setColorAt(1, QColor(0x25, 0x05, 0x08));
  p.setPen(Qt::NoPen);
  p.setBrush(lens);
  p.drawRoundedRect(QRectF(w / 2.0 - 18, 6, 36, 9), 4, 4);
  // The name plate.
  QFont f(QStringLiteral("DejaVu Sans"));
  // A size in pixels keeps the lettering the same whatever the screen resolution.
  f.setPixelSize(10);
  f.setBold(true);
  p.setFont(f);
  p.setPen(QColor(0x2c, 0x34, 0x40));
  p.drawText(QRectF(0, 22, w, 14), Qt::AlignCenter, QStringLiteral("PULTANE"));
  // Sockets under the keys.
  p.setBrush(kBodyDark.lighter(110));
  p.setPen(Qt::NoPen);
  for (const TwipsRect& k : kKeyPlaces) {
    // Each socket is larger than its key by 1 pixel at the left, top and right and 1.5 below, so a
    // dark rim shows around the key picture. A 30 by 15 key gets a 32 by 17.5 socket.
    const QRectF r = PxRect(k).adjusted(-1, -1, 1, 1.5);
    p.drawRoundedRect(r, 5, 5);
  }
  // The panel of the system buttons.
  p.setBrush(kBody.lighter(118));
  p.setPen(QPen(kBodyDark, 1));
  // In pixels this is 127 by 96 at (8, 348). It is painted after the sockets and covers whatever
  // parts of them lie beneath it.
  p.drawRoundedRect(QRectF(Px(120), Px(5220), Px(1905), Px(1440)), 8, 8);
  return img;
}

QImage SmallRemotePicture() {
  const int w = Px(kSmallRemoteWidth), h = Px(kSmallRemoteHeight);
  QImage img = WhiteImage(w, h);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  DrawBody(p, w, h, 1.5);
  // Here the keys are painted into the picture itself, with plain shapes and no arrows, whereas
  // RemotePicture leaves them to the separate key pictures.
  for (int n = 1; n <= kButtonCount; ++n) {
    const QRectF r = PxRect(kSmallKeyPlaces[n - 1]).adjusted(0, 0, 0, 0);
    const KeyKind kind = KindOf(n);
    QPainterPath shape;
    if (kind == KeyKind::Power || kind == KeyKind::Small)
      shape.addEllipse(r.adjusted(1, 0, -1, 0));
    else
      shape.addRoundedRect(r, 3, 3);
    DrawFace(p, shape, FaceOf(kind, n));
  }
  return img;
}

QImage IconPicture() {
  // The icon has an alpha channel and is transparent outside the body, not white.
  QImage img(32, 32, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(9, 1);
  p.scale(14.0 / Px(kRemoteWidth), 30.0 / Px(kRemoteHeight));
  // The body is drawn at full size and scaled down to 14 by 30 pixels, so its fixed corners shrink
  // with it. Calling DrawBody with 14 by 30 directly would make the outline cross itself.
  DrawBody(p, Px(kRemoteWidth), Px(kRemoteHeight), 1.5);
  // The red dot and the key grid below are given in icon pixels, so the scaling must be undone
  // first.
  p.resetTransform();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xd9, 0x3b, 0x32));
  p.drawEllipse(QRectF(18, 4, 4, 4));
  p.setBrush(QColor(0xe9, 0xec, 0xf1));
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 3; ++col) p.drawRect(QRectF(11 + col * 4, 11 + row * 4, 2.5, 2.5));
  return img;
}

bool Save(const QImage& img, const QString& path) {
  // Qt chooses the file format from the suffix of `path`.
  if (img.save(path)) return true;
  std::fprintf(stderr, "remote_art: cannot write %s\n", qPrintable(path));
  return false;
}

const char kUsage[] =
    "usage: remote_art FOLDER\n"
    "       remote_art --help\n";

const char kHelp[] =
    "Draws the remote-control program's pictures (remote.png, remote_small.png, pultane.png,\n"
    "key01.png .. key32.png) into FOLDER, a folder that exists (a helper of the build: the\n"
    "pictures are resources/remote). \"--\" before FOLDER takes a name that begins with \"-\".\n"
    "  --help   print this help\n"
    "Exit codes: 0 drawn, 1 a picture not written (named on stderr), 2 wrong command line.\n";

int Main(int argc, char** argv) {
  // The command line is read before Qt's: an option Qt would take is unknown here too.
  std::vector<std::string> operands;
  // A result of 0 or more is an exit code and ends the program; a negative one means the operands
  // are ready.
  if (const int code = velbric::ParseOperands("remote_art", kUsage, kHelp, {"FOLDER"}, argc, argv, operands); code >= 0)
    return code;
  // Must be set before the application object is made, which reads it. The tool then runs without
  // a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt sees the program name alone. It keeps a reference to this count, so the variable has to
  // outlive `app`.
  int qtArgc = 1;
  // Drawing the name plate's text needs a live QGuiApplication, so it comes before the first
  // picture.
  QGuiApplication app(qtArgc, argv);
  const QString out = QString::fromLocal8Bit(operands[0]);
  // The first failed save stops the chain and also the loop below; pictures already written stay
  // in the folder.
  bool ok = Save(RemotePicture(), out + "/remote.png") && Save(SmallRemotePicture(), out + "/remote_small.png") &&
            Save(IconPicture(), out + "/pultane.png");
  for (int n = 1; n <= kButtonCount && ok; ++n)
    ok = Save(KeyPicture(n), out + QStringLiteral("/key%1.png").arg(n, 2, 10, QLatin1Char('0')));
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) { return velbric::RunTool("remote_art", Main, argc, argv, 1); }

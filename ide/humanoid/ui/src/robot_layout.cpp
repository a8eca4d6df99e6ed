/*
 * Holds the robot definition that the windows share and lays out a window from it.
 * LoadRobotDefinition has to come first, as it fills the definition and gives the label its
 * picture; PlaceRobotControls then reads the motor places, and SizeRobotWindow the size of the
 * picture. BuiltInRobotPicture supplies a picture for a label that has not had one loaded.
 */
#include "velbric/humanoidui/robot_layout.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>

#include "velbric/paths.h"
#include "velbric/scrolled_content.h"

// Q_INIT_RESOURCE must stand outside any namespace.
static void InitHumanoidPictures() { Q_INIT_RESOURCE(humanoid_pictures); }

namespace velbric::humanoid {
namespace {

// The outer size of a fixed dialog holds a 3-pixel border on each side and a 22-pixel title
// bar; the client area is the rest.
constexpr int kFrameWidth = 6, kFrameHeight = 28;
// 15 twips to a pixel is 96 dots per inch, a twip being 1/1440 inch.
constexpr double kTwipsPerPixel = 15.0;

bool OrdinaryFile(const QString& path) { return IsOrdinaryFile(path.toStdString()); }

QString FileName(const QString& s) { return QString::fromStdString(GetFileName(s.toStdString())); }

}  // namespace

// One object for the whole process, returned by reference: a new load overwrites what the windows
// already open read.
RobotDefinition& IdeRobotDefinition() {
  static RobotDefinition def;
  return def;
}

QString RobotDefinitionPathFor(const QString& programFolder, const QString& fileName) {
  return QString::fromStdString(RobotFilePath(programFolder.toStdString(), fileName.toStdString()));
}

// False means the definition file failed, and the label is then untouched. A missing or unreadable
// picture still gives true and leaves the old picture, so the label's size stays usable.
bool LoadRobotDefinition(const QString& programFolder, const QString& fileName, RobotForm form, QLabel* image) {
  const QString path = RobotDefinitionPathFor(programFolder, fileName);
  RobotDefinition& def = IdeRobotDefinition();
  if (!LoadRobotDefinitionFile(path.toStdString(), def)) return false;
  if (image) {
    const std::string& name = form == RobotForm::ServoWindow ? def.RobotPicture : def.ZeroPicture;
    // The picture lies beside the definition; a name with a folder part is taken by its file name.
    const QString picture = QFileInfo(path).absolutePath() + QLatin1Char('/') + FileName(QString::fromStdString(name));
    QPixmap pix;
    if (OrdinaryFile(picture) && pix.load(picture)) {
      image->setPixmap(pix);
      image->resize(pix.size());
      image->update();
    }
  }
  return true;
}

void PlaceRobotControls(RobotForm form, QLabel* image, const std::array<QWidget*, kRobotMotors>& controls) {
  const RobotDefinition& def = IdeRobotDefinition();
  for (int i = 0; i < kRobotMotors; ++i) {
    QCoreApplication::processEvents();
    QWidget* c = controls[static_cast<std::size_t>(i)];
    if (!c) continue;
    const RobotMotorEntry& e = def.Motors[static_cast<std::size_t>(i)];
    const int x = form == RobotForm::ServoWindow ? e.MotorLeft : e.ZeroLeft;
    const int y = form == RobotForm::ServoWindow ? e.MotorTop : e.ZeroTop;
    // Places are relative to the picture: a label at x 10 and a MotorLeft of 50 put the control at
    // 60.
    c->move(image->x() + x, image->y() + y);
    c->setVisible(e.MotorUse);
    if (e.MotorUse) c->raise();
  }
}

void SizeRobotWindow(RobotForm form, ScrolledContent* room, QLabel* image, QWidget* closeButton) {
  const int w = image->width(), h = image->height();
  const TwipSize outer = form == RobotForm::ServoWindow ? ServoWindowSize(w, h, kTwipsPerPixel, kTwipsPerPixel)
                                                        : ZeroWindowSize(w, h, kTwipsPerPixel, kTwipsPerPixel);
  // The computed size is the outer one, so the frame is taken off: 9000 twips give 600 pixels and
  // a content width of 594.
  room->setContentSize(QSize(static_cast<int>(outer.width / kTwipsPerPixel) - kFrameWidth,
                             static_cast<int>(outer.height / kTwipsPerPixel) - kFrameHeight));
  if (form == RobotForm::ZeroWindow && closeButton) {
    const PixelPoint p = ZeroCloseButtonPos(w, h);
    closeButton->move(p.x, p.y);
  }
}

QPixmap BuiltInRobotPicture(RobotForm form) {
  // The pictures are compiled into this (static) library.
  static const bool registered = [] {
    // Resources in a static library are not registered by themselves; the static initialiser does
    // it once, before the first lookup below.
    InitHumanoidPictures();
    return true;
  }();
  (void)registered;
  QPixmap pix(form == RobotForm::ServoWindow ? QStringLiteral(":/humanoid/gantrel_servo.gif")
                                             : QStringLiteral(":/humanoid/gantrel_zero.gif"));
  if (pix.isNull()) {
    // A plain picture of the expected size keeps the sizes computed from the label valid.
    pix = QPixmap(form == RobotForm::ServoWindow ? QSize(kServoPictureWidth, kServoPictureHeight)
                                                 : QSize(kZeroPictureWidth, kZeroPictureHeight));
    pix.fill(QColor(0xee, 0xf2, 0xf6));
  }
  return pix;
}

}  // namespace velbric::humanoid

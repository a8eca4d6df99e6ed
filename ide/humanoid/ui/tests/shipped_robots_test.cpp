// The shipped robot definitions and their pictures: the pictures lie beside the definitions
// in the user folder, in a format the layout maker offers there, at the windows' built-in
// sizes; the windows' built-in pictures are the shipped Gantrel pictures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>

#include "velbric/humanoid/robot_definition.h"
#include "velbric/humanoidui/robot_layout.h"
#include "velbric/savefile.h"
#include "velbric/test_home.h"

using namespace velbric;
using namespace velbric::humanoid;

namespace {
const QString kUser = QStringLiteral(VELBRIC_SOURCE_DIR "/resources/user/");

RobotDefinition Shipped(const char* name) {
  std::string bytes;
  EXPECT_TRUE(ReadFileBytes(kUser.toStdString() + name, bytes)) << name;
  return ParseRobotDefinition(bytes);
}
}  // namespace

TEST(ShippedRobots, PicturesInTheUserFolderInAFormatTheLayoutMakerOffers) {
  struct Case {
    const char* definition;
    bool zero;
    QSize size;
  } const cases[] = {{"gantrel.dat", false, {340, 438}},
                     {"gantrel.dat", true, {564, 422}},
                     {"pimu.dat", false, {340, 438}},
                     {"pimu.dat", true, {564, 422}}};
  for (const Case& c : cases) {
    const RobotDefinition d = Shipped(c.definition);
    const QString name = QString::fromStdString(c.zero ? d.ZeroPicture : d.RobotPicture);
    SCOPED_TRACE(std::string(c.definition) + " " + name.toStdString());
    ASSERT_NE(name, QLatin1String(kNoPicture));
    const QString suffix = QFileInfo(name).suffix().toLower();
    EXPECT_TRUE(suffix == "bmp" || suffix == "jpg" || suffix == "gif");
    EXPECT_TRUE(IsOrdinaryFile((kUser + name).toStdString()));
    const QImage picture(kUser + name);
    EXPECT_EQ(picture.size(), c.size);
  }
}

TEST(ShippedRobots, BuiltInPicturesAreTheShippedGantrelPictures) {
  const RobotDefinition d = Shipped("gantrel.dat");
  const auto same = [](const QImage& a, const QImage& b) {
    return a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
  };
  EXPECT_TRUE(same(BuiltInRobotPicture(RobotForm::ServoWindow).toImage(),
                   QImage(kUser + QString::fromStdString(d.RobotPicture))));
  EXPECT_TRUE(same(BuiltInRobotPicture(RobotForm::ZeroWindow).toImage(),
                   QImage(kUser + QString::fromStdString(d.ZeroPicture))));
}

// A picture named by a definition is shown only from an ordinary file: a hidden file or a
// folder of that name leaves the window's picture; the same picture as an ordinary file is
// shown.
TEST(ShippedRobots, OnlyOrdinaryPictureFilesAreShown) {
  const QString home = QString::fromStdString(velbric::test::MakeTempDir("pic"));
  QDir(home).mkpath(QStringLiteral("user/folder.gif"));
  ASSERT_TRUE(QFile::copy(kUser + QStringLiteral("pimu_zero.gif"), home + QStringLiteral("/user/.hidden.gif")));
  ASSERT_TRUE(QFile::copy(kUser + QStringLiteral("pimu_zero.gif"), home + QStringLiteral("/user/zero.gif")));
  const struct {
    const char* picture;
    bool shown;
  } cases[] = {{".hidden.gif", false}, {"folder.gif", false}, {"zero.gif", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.picture);
    RobotDefinition d = DefaultRobot();
    d.ZeroPicture = c.picture;
    ASSERT_TRUE(SaveRobotDefinitionFile((home + QStringLiteral("/user/userRobot.dat")).toStdString(), d));
    QLabel image;
    const QPixmap before = BuiltInRobotPicture(RobotForm::ZeroWindow);
    image.setPixmap(before);
    ASSERT_TRUE(LoadRobotDefinition(home, QStringLiteral("userRobot.dat"), RobotForm::ZeroWindow, &image));
    EXPECT_EQ(image.pixmap().cacheKey() != before.cacheKey(), c.shown);
  }
}

// The windows read the definitions, the shipped ones too, from the program folder's user
// folder only: a user folder without gantrel.dat gives no definition (the shipped copy in the
// resources is not read), and a gantrel.dat changed there is the one followed.
TEST(ShippedRobots, DefinitionsAreReadFromTheProgramFoldersUserFolderOnly) {
  const QString home = QString::fromStdString(velbric::test::MakeTempDir("userdir"));
  ASSERT_TRUE(QDir(home).mkpath(QStringLiteral("user")));
  EXPECT_EQ(RobotDefinitionPathFor(home, QStringLiteral("gantrel.dat")), home + QStringLiteral("/user/gantrel.dat"));
  IdeRobotDefinition() = RobotDefinition{};
  EXPECT_FALSE(LoadRobotDefinition(home, QStringLiteral("gantrel.dat"), RobotForm::ServoWindow, nullptr));
  for (const RobotMotorEntry& e : IdeRobotDefinition().Motors) EXPECT_FALSE(e.MotorUse);

  RobotDefinition mine = DefaultRobot();
  mine.Motors[5].MotorUse = true;
  ASSERT_TRUE(SaveRobotDefinitionFile((home + QStringLiteral("/user/gantrel.dat")).toStdString(), mine));
  ASSERT_TRUE(LoadRobotDefinition(home, QStringLiteral("gantrel.dat"), RobotForm::ServoWindow, nullptr));
  for (int i = 0; i < kRobotMotors; ++i) EXPECT_EQ(IdeRobotDefinition().Motors[size_t(i)].MotorUse, i == 5) << i;
}

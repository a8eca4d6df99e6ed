// What the layout maker saves is what the IDE's humanoid windows lay themselves out from:
// the maker's window saves, then the IDE's own loading steps (choice of file, definition with
// picture, control placement) run on the saved files.
#include "maker_fixture.h"
#include "velbric/humanoidui/robot_layout.h"

namespace velbric::maker::test {
namespace {

class MakerToIde : public MakerFixture {
 protected:
  // The IDE's side of one window: its picture and its 24 controls.
  struct IdeWindow {
    QWidget window;
    QLabel* image = new QLabel(&window);
    std::array<QWidget*, kMotorCount> controls{};
    IdeWindow() {
      image->move(10, 20);
      for (auto& c : controls) c = new QWidget(&window);
    }
  };
};

TEST_F(MakerToIde, TheHumanoidWindowsFollowTheSavedLayout) {
  writePicture("front.bmp", 340, 438);
  writePicture("zero.jpg", 564, 422, "JPG");
  Start();
  main->setBackgroundPicture(0, QPixmap(QString::fromStdString(home + "/user/front.bmp")), "front.bmp");
  main->rtab()->setCurrentIndex(1);
  main->setBackgroundPicture(1, QPixmap(QString::fromStdString(home + "/user/zero.jpg")), "zero.jpg");
  for (int i : {0, 5, 6, 12, 17, 23}) click(main->chkM(i));
  // Motor 17 moved on the zero page, motor 5 on the servo page (to the far left).
  QTest::mousePress(main->icon(1, 17), Qt::LeftButton, {}, QPoint(4, 4));
  QTest::mouseMove(main->icon(1, 17), QPoint(104, 34));
  QTest::mouseRelease(main->icon(1, 17), Qt::LeftButton, {}, QPoint(104, 34));
  main->rtab()->setCurrentIndex(0);
  QTest::mousePress(main->icon(0, 5), Qt::LeftButton, {}, QPoint(4, 4));
  QTest::mouseMove(main->icon(0, 5), QPoint(-100, 54));
  QTest::mouseRelease(main->icon(0, 5), Qt::LeftButton, {}, QPoint(-100, 54));
  // Motor 12 becomes a right arm servo mirrored by motor 0.
  QTest::mouseClick(main->icon(0, 12), Qt::LeftButton, {}, QPoint(4, 4));
  main->cmbMotorGroup()->setCurrentIndex(2);
  main->cmbOppMotor()->setCurrentIndex(0);
  click(main->cmdChange());
  click(main->chkUse());
  click(main->cmdSave());
  ASSERT_FALSE(main->changed());

  // The IDE: the switch picks userRobot.dat, whatever the controller model.
  ASSERT_TRUE(humanoid::UserRobotEnabled(home + "/kvx2.ini"));
  const humanoid::RobotChoice choice = humanoid::ChooseRobotDefinition(true, 9);
  ASSERT_EQ(choice.fileName, "userRobot.dat");
  const QString folder = QString::fromStdString(home);
  const QString file = QString::fromStdString(choice.fileName);

  struct Page {
    humanoid::RobotForm form;
    int page;
    QSize picture;
  };
  for (const Page& pg :
       {Page{humanoid::RobotForm::ServoWindow, 0, {340, 438}}, Page{humanoid::RobotForm::ZeroWindow, 1, {564, 422}}}) {
    IdeWindow ide;
    ASSERT_TRUE(humanoid::LoadRobotDefinition(folder, file, pg.form, ide.image));
    EXPECT_EQ(ide.image->pixmap().size(), pg.picture) << pg.page;
    humanoid::PlaceRobotControls(pg.form, ide.image, ide.controls);
    for (int i = 0; i < kMotorCount; ++i) {
      const bool inUse = main->chkM(i)->isChecked();
      EXPECT_EQ(!ide.controls[i]->isHidden(), inUse) << "page " << pg.page << " motor " << i;
      if (inUse) {
        EXPECT_EQ(ide.controls[i]->pos() - ide.image->pos(), main->icon(pg.page, i)->pos())
            << "page " << pg.page << " motor " << i;
      }
    }
  }
  EXPECT_EQ(humanoid::IdeRobotDefinition().Motors, main->definition().Motors);
  EXPECT_EQ(main->definition().Motors[5].MotorLeft, -2);
  EXPECT_EQ(main->definition().Motors[17].ZeroLeft, 72 + 100);
  EXPECT_EQ(main->definition().Motors[17].ZeroTop, 12 + 5 * 16 + 30);
  EXPECT_EQ(humanoid::IdeRobotDefinition().Motors[12].MotorGroup, humanoid::kRightArm);
  EXPECT_EQ(humanoid::MirrorOf(humanoid::IdeRobotDefinition(), 12), 0);
}

}  // namespace
}  // namespace velbric::maker::test

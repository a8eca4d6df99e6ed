// The layout maker window with real widgets and mouse events: start-up, motor boxes,
// selection, properties, New, page switching and icon dragging.
#include <QStyleOptionComboBox>

#include "maker_fixture.h"

namespace velbric::maker::test {
namespace {

using Answer = MessageService::Answer;

// Drives the real window with Qt test events and checks the widgets and the stored layout side by
// side. A test that needs files writes them before Start, because the window takes up the saved
// layout as it starts. MakerWindow tests call Start themselves, while MakerDrag starts in SetUp
// with motor 0 ticked. Where two indexes are given, as in icon(1, 5), the first is the page (0
// motor control, 1 zero setting) and the second the motor. Each page keeps its own icon places,
// but both share one selection.
class MakerWindow : public MakerFixture {};

TEST_F(MakerWindow, StartsOnTheDefaultLayoutWithoutASavedFile) {
  Start();
  EXPECT_EQ(main->windowTitle(), "Forvex v2.72");
  for (int i = 0; i < kMotorCount; ++i) {
    EXPECT_FALSE(main->chkM(i)->isChecked()) << i;
    EXPECT_EQ(main->chkM(i)->text(), QString::number(i));
    EXPECT_FALSE(main->icon(0, i)->isVisible()) << i;
    EXPECT_FALSE(main->icon(1, i)->isVisible()) << i;
  }
  EXPECT_FALSE(main->chkUse()->isChecked());
  EXPECT_EQ(main->robotPictureName(), "nopicture");
  EXPECT_EQ(main->zeroPictureName(), "nopicture");
  EXPECT_EQ(main->selectedMotor(), -1);
  EXPECT_EQ(main->currentPage(), 0);
  EXPECT_FALSE(main->frameMotor()->isVisible());
  EXPECT_FALSE(main->changed());
  // Texts from the string table.
  EXPECT_EQ(main->cmdNew()->text(), "New Setting");
  EXPECT_EQ(main->chkUse()->text(), "Use user-defined robot setting");
  EXPECT_EQ(main->frameMotor()->title(), "Properties of current motor");
  EXPECT_EQ(main->rtab()->tabText(0), "Robot motor control window");
  EXPECT_EQ(main->rtab()->tabText(1), "Robot zero setting window");
  QStringList groups;
  for (int i = 0; i < main->cmbMotorGroup()->count(); ++i) groups << main->cmbMotorGroup()->itemText(i);
  EXPECT_EQ(groups, QStringList({"L_Leg", "L_Arm", "R_Arm", "R_Leg", "Etc."}));
  // One entry for each motor, so a list index is also a motor number.
  EXPECT_EQ(main->cmbOppMotor()->count(), 24);
  // Icons and outlines at their sizes, icons at the default places.
  EXPECT_EQ(main->icon(0, 13)->size(), QSize(77, 27));
  EXPECT_EQ(main->icon(1, 13)->size(), QSize(55, 15));
  // Default places run down columns of twelve. Motor 13 is row 1 of the second column: x is 8 + 80
  // on page 0 with rows 28 apart, and 12 + 60 on page 1 with rows 16 apart.
  EXPECT_EQ(main->icon(0, 13)->pos(), QPoint(88, 8 + 28));
  EXPECT_EQ(main->icon(1, 13)->pos(), QPoint(72, 12 + 16));
  // An outline is 4 pixels smaller than its icon both ways, so it sits 2 pixels inside on each
  // side. The drag tests below count on that offset of 2.
  EXPECT_EQ(main->s(0)->size(), QSize(73, 23));
  EXPECT_EQ(main->s(1)->size(), QSize(51, 11));
  EXPECT_EQ(main->iconPicture(0, false).size(), QSize(77, 27));
  EXPECT_EQ(main->iconPicture(1, true).size(), QSize(55, 15));
  // The designed client area at 15 twips per pixel: 10170 x 8160 twips.
  if (main->twipsPerPixelX() == 15 && main->twipsPerPixelY() == 15) {
    EXPECT_EQ(main->size(), QSize(678, 544));
    EXPECT_EQ(main->rtab()->size(), QSize(489, 505));
    EXPECT_EQ(main->p(0)->size(), QSize(473, 469));
    EXPECT_EQ(main->p(1)->size(), QSize(473, 497));
  }
}

// The separator under Save Setting keeps clear of the button: it lies at its designed
// 1320 twips, with the button's edge and the use box's caption each a few pixels away.
TEST_F(MakerWindow, TheSeparatorKeepsClearOfTheButtonAbove) {
  Start();
  auto* line = main->findChild<QFrame*>(QStringLiteral("Line1"));
  ASSERT_NE(line, nullptr);
  // 1320 / 15 = 88. At another twips ratio only the two gaps below are checked.
  if (main->twipsPerPixelY() == 15) {
    EXPECT_EQ(line->y(), 88);
  }
  // QRect::bottom() is the last row inside the rectangle, so a difference of 4 means 3 free rows
  // between button and line.
  EXPECT_GE(line->geometry().top() - main->cmdSave()->geometry().bottom(), 4);
  EXPECT_GE(main->chkUse()->geometry().top() - line->geometry().bottom(), 2);
}

TEST_F(MakerWindow, EveryCaptionFitsItsControlInEveryLanguage) {
  for (UiLanguage lang : {UiLanguage::English, UiLanguage::Korean, UiLanguage::Japanese, UiLanguage::Chinese}) {
    SetUiLanguageOverride(lang);
    Start();
    for (QLabel* label : main->frameMotor()->findChildren<QLabel*>()) {
      // This label shows the selected motor's number, not a caption.
      if (label == main->lblMotorNo()) continue;
      EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
          << static_cast<int>(lang) << " " << label->text().toStdString();
    }
    for (QComboBox* list : {main->cmbMotorGroup(), main->cmbOppMotor()}) {
      QStyleOptionComboBox opt;
      opt.initFrom(list);
      // The style's edit field is measured rather than the whole box, since the arrow takes part
      // of the width.
      const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, list);
      for (int i = 0; i < list->count(); ++i)
        EXPECT_LE(list->fontMetrics().horizontalAdvance(list->itemText(i)), field.width())
            << static_cast<int>(lang) << " " << list->itemText(i).toStdString();
    }
    for (QPushButton* button : main->findChildren<QPushButton*>())
      EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()) + 6, button->width())
          << static_cast<int>(lang) << " " << button->text().toStdString();
    // Start builds the new window before the pointer lets go of the old one, so without this two
    // windows would exist at once.
    main.reset();
  }
}

TEST_F(MakerWindow, MotorBoxShowsAndHidesBothIconsAndDropsTheSelection) {
  Start();
  click(main->chkM(5));
  EXPECT_TRUE(main->definition().Motors[5].MotorUse);
  EXPECT_TRUE(main->icon(0, 5)->isVisible());
  // isVisible() also needs every parent to be shown, so page 1 must be in front before its icon
  // can pass.
  main->rtab()->setCurrentIndex(1);
  EXPECT_TRUE(main->icon(1, 5)->isVisible());
  EXPECT_EQ(main->icon(0, 5)->pos(), QPoint(8, 8 + 5 * 28));
  EXPECT_TRUE(main->changed());

  QTest::mouseClick(main->icon(1, 5), Qt::LeftButton, {}, QPoint(10, 5));
  EXPECT_EQ(main->selectedMotor(), 5);
  EXPECT_TRUE(main->frameMotor()->isVisible());
  EXPECT_EQ(main->lblMotorNo()->text(), "5");
  EXPECT_EQ(main->cmbMotorGroup()->currentText(), "L_Leg");
  EXPECT_EQ(main->cmbOppMotor()->currentIndex(), 5);
  // Pixmaps have no comparison by content, so both sides are turned into images. Selecting on one
  // page highlights the motor's icon on both.
  EXPECT_EQ(main->icon(0, 5)->pixmap().toImage(), main->iconPicture(0, true).toImage());
  EXPECT_EQ(main->icon(1, 5)->pixmap().toImage(), main->iconPicture(1, true).toImage());
  // A press on page 1 leaves page 0's outline around the motor's page-0 icon.
  EXPECT_TRUE(main->s(0)->isVisibleTo(main->p(0)));
  EXPECT_FALSE(main->s(1)->isVisibleTo(main->p(1)));

  click(main->chkM(5));
  EXPECT_EQ(main->selectedMotor(), -1);
  EXPECT_FALSE(main->frameMotor()->isVisible());
  // Page 0 is behind page 1 here, where isVisible() would be false in any case; isVisibleTo() asks
  // whether the icon itself was hidden.
  EXPECT_FALSE(main->icon(0, 5)->isVisibleTo(main->p(0)));
  EXPECT_FALSE(main->icon(1, 5)->isVisible());
  EXPECT_EQ(main->icon(0, 5)->pixmap().toImage(), main->iconPicture(0, false).toImage());
}

TEST_F(MakerWindow, ChangeStoresGroupAndMirrorOnlyWhenPressed) {
  Start();
  click(main->chkM(2));
  QTest::mouseClick(main->icon(0, 2), Qt::LeftButton, {}, QPoint(5, 5));
  main->cmbMotorGroup()->setCurrentIndex(4);
  main->cmbOppMotor()->setCurrentIndex(20);
  // The lists are only an edit buffer: the definition still has the defaults, group 0 and the
  // motor as its own mirror, until Change is pressed.
  EXPECT_EQ(main->definition().Motors[2].MotorGroup, 0);
  EXPECT_EQ(main->definition().Motors[2].MotorOpp, 2);
  click(main->cmdChange());
  EXPECT_EQ(main->definition().Motors[2].MotorGroup, 4);
  EXPECT_EQ(main->definition().Motors[2].MotorOpp, 20);
  // Switching pages keeps the selection and its frame.
  main->rtab()->setCurrentIndex(1);
  EXPECT_EQ(main->currentPage(), 1);
  EXPECT_EQ(main->selectedMotor(), 2);
  EXPECT_TRUE(main->frameMotor()->isVisible());
}

TEST_F(MakerWindow, NewAnsweredNoChangesNothingAndYesResetsTheShownPage) {
  writePicture("front.bmp", 100, 80);
  writePicture("zero.bmp", 120, 60);
  // Only motor 1 has a section; the test relies on it being ticked from the file, not by a click.
  WriteAll(definitionPath(), "[PICTURE]\r\nRobot=front.bmp\r\nZero=zero.bmp\r\n[MOTOR1_PROPERTY]\r\nMotorUse=1\r\n");
  WriteAll(settingsPath(), "[USER_ROBOT_SET]\r\nUse=1\r\n");
  Start();
  ASSERT_TRUE(main->chkM(1)->isChecked());
  ASSERT_TRUE(main->chkUse()->isChecked());

  // The answer has to be in the script before the click that opens the box.
  messages->answers = {Answer::No};
  click(main->cmdNew());
  ASSERT_EQ(messages->messageTexts(), QStringList{"Would you like to reset the settings?"});
  EXPECT_TRUE(main->chkM(1)->isChecked());
  EXPECT_TRUE(main->chkUse()->isChecked());
  EXPECT_EQ(main->robotPictureName(), "front.bmp");
  // Neither loading the files nor answering No marks the layout as changed.
  EXPECT_FALSE(main->changed());

  // The page in front decides which picture New clears: with page 1 shown the zero picture goes
  // and front.bmp stays. The motor boxes, the use box and the selection are reset as well.
  main->rtab()->setCurrentIndex(1);
  QTest::mouseClick(main->icon(1, 1), Qt::LeftButton, {}, QPoint(3, 3));
  messages->answers = {Answer::Yes};
  click(main->cmdNew());
  EXPECT_FALSE(main->chkM(1)->isChecked());
  EXPECT_FALSE(main->chkUse()->isChecked());
  EXPECT_EQ(main->selectedMotor(), -1);
  EXPECT_FALSE(main->frameMotor()->isVisible());
  EXPECT_EQ(main->zeroPictureName(), "nopicture");
  EXPECT_TRUE(main->p(1)->picture().isNull());
  EXPECT_EQ(main->robotPictureName(), "front.bmp");
  EXPECT_FALSE(main->p(0)->picture().isNull());
  EXPECT_TRUE(main->changed());
}

// Drags on page 0 (473 x 469 pixels at 15 twips per pixel) with real mouse events.
class MakerDrag : public MakerFixture {
 protected:
  // The base SetUp must come first, as it sets the program folder that Start works on. Ticking
  // motor 0 shows its icon, which can then take the mouse.
  void SetUp() override {
    MakerFixture::SetUp();
    Start();
    click(main->chkM(0));
    icon = main->icon(0, 0);
  }
  // Size of page 0's area in pixels: 7095 / 15 = 473 and 7035 / 15 = 469, with fractions cut off
  // at other ratios.
  QPoint areaPx() const {
    return QPoint(static_cast<int>(7095 / main->twipsPerPixelX()), static_cast<int>(7035 / main->twipsPerPixelY()));
  }
  // Owned by the window, so it is valid only while main lives.
  MotorIcon* icon = nullptr;
};

TEST_F(MakerDrag, ReleaseMovesTheIconByTheMouseMotion) {
  QTest::mousePress(icon, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_TRUE(main->dragging());
  EXPECT_EQ(main->s(0)->pos(), QPoint(8 + 2, 8 + 2));
  QTest::mouseMove(icon, QPoint(40, 30));
  // Positions are relative to the icon, which stays put during the drag, so (110, 60) against the
  // press at (10, 10) is a motion of (100, 50).
  QTest::mouseMove(icon, QPoint(110, 60));
  EXPECT_EQ(icon->pos(), QPoint(8, 8));  // the icon waits for the release
  EXPECT_EQ(main->s(0)->pos(), QPoint(8 + 2 + 100, 8 + 2 + 50));
  QTest::mouseRelease(icon, Qt::LeftButton, {}, QPoint(110, 60));
  EXPECT_FALSE(main->dragging());
  // The icon lands 2 pixels up and left of the outline: 110 - 2 = 108 and 60 - 2 = 58.
  EXPECT_EQ(icon->pos(), QPoint(108, 58));
  EXPECT_EQ(main->definition().Motors[0].MotorLeft, 108);
  EXPECT_EQ(main->definition().Motors[0].MotorTop, 58);
  EXPECT_FALSE(main->s(0)->isVisibleTo(main->p(0)));
}

TEST_F(MakerDrag, TheOutlineStopsAtTheAreaEdges) {
  QTest::mousePress(icon, Qt::LeftButton, {}, QPoint(10, 10));
  QTest::mouseMove(icon, QPoint(-500, -500));
  QTest::mouseRelease(icon, Qt::LeftButton, {}, QPoint(-500, -500));
  // The outline stops at 0, and taking off its offset of 2 gives -2, so a stored place can be
  // slightly negative.
  EXPECT_EQ(main->definition().Motors[0].MotorLeft, -2);
  EXPECT_EQ(main->definition().Motors[0].MotorTop, -2);

  QTest::mousePress(icon, Qt::LeftButton, {}, QPoint(10, 10));
  QTest::mouseMove(icon, QPoint(2000, 2000));
  // The far bound uses the icon's size, not the outline's 73 x 23: 473 - 77 = 396 and 469 - 27 =
  // 442.
  EXPECT_EQ(main->s(0)->pos(), areaPx() - QPoint(77, 27));
  // Back left by 10: the outline moves 10 from where the bound stopped it.
  QTest::mouseMove(icon, QPoint(1990, 2000));
  // Each move counts from the previous mouse position. Counted from the press, 1990 would still be
  // past the edge and the outline would stay at 396 instead of 386.
  EXPECT_EQ(main->s(0)->pos(), areaPx() - QPoint(77 + 10, 27));
  QTest::mouseRelease(icon, Qt::LeftButton, {}, QPoint(1990, 2000));
  EXPECT_EQ(main->definition().Motors[0].MotorLeft, areaPx().x() - 77 - 10 - 2);
  EXPECT_EQ(main->definition().Motors[0].MotorTop, areaPx().y() - 27 - 2);
}

TEST_F(MakerDrag, OnlyTheLeftButtonSelectsAndDrags) {
  QTest::mousePress(icon, Qt::RightButton, {}, QPoint(10, 10));
  EXPECT_EQ(main->selectedMotor(), -1);
  EXPECT_FALSE(main->dragging());
  QTest::mouseRelease(icon, Qt::RightButton, {}, QPoint(10, 10));

  // The right button during a left drag freezes the outline until it is let go.
  QTest::mousePress(icon, Qt::LeftButton, {}, QPoint(10, 10));
  QTest::mousePress(icon, Qt::RightButton, {}, QPoint(10, 10));
  QTest::mouseMove(icon, QPoint(60, 60));
  EXPECT_EQ(main->s(0)->pos(), QPoint(10, 10));
  QTest::mouseRelease(icon, Qt::RightButton, {}, QPoint(60, 60));
  EXPECT_TRUE(main->dragging());
  QTest::mouseMove(icon, QPoint(70, 10));
  // Neither the frozen move nor the right release at (60, 60) updates that position, so the step
  // runs from the press at (10, 10) to (70, 10), which is 60 right and 0 down.
  EXPECT_EQ(main->s(0)->pos(), QPoint(10 + 60, 10));  // from the last position the drag saw
  QTest::mouseRelease(icon, Qt::LeftButton, {}, QPoint(70, 10));
  EXPECT_EQ(main->definition().Motors[0].MotorLeft, 68);
}

TEST_F(MakerDrag, APressWithoutMoveSelectsAndKeepsThePlace) {
  // Ticking the box in SetUp has already marked the layout changed, so the flag is compared with
  // its earlier value, not with false.
  const bool changedBefore = main->changed();
  QTest::mouseClick(icon, Qt::LeftButton, {}, QPoint(30, 12));
  EXPECT_EQ(main->selectedMotor(), 0);
  EXPECT_EQ(icon->pos(), QPoint(8, 8));
  EXPECT_EQ(main->definition().Motors[0].MotorLeft, 8);
  EXPECT_EQ(main->changed(), changedBefore);
}

TEST_F(MakerDrag, DragsOnTheZeroPageMoveTheZeroPlace) {
  main->rtab()->setCurrentIndex(1);
  MotorIcon* zero = main->icon(1, 0);
  QTest::mousePress(zero, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(main->s(1)->isVisibleTo(main->p(1)));
  QTest::mouseMove(zero, QPoint(25, 45));
  QTest::mouseRelease(zero, Qt::LeftButton, {}, QPoint(25, 45));
  // Motor 0 starts at (12, 12) on this page, and the motion of (20, 40) brings it to (32, 52).
  // MotorLeft below keeps its default of 8.
  EXPECT_EQ(main->definition().Motors[0].ZeroLeft, 32);
  EXPECT_EQ(main->definition().Motors[0].ZeroTop, 52);
  EXPECT_EQ(main->definition().Motors[0].MotorLeft, 8);
  EXPECT_FALSE(main->s(1)->isVisibleTo(main->p(1)));
  EXPECT_TRUE(main->s(0)->isVisibleTo(main->p(0)));  // the selection's outline on page 0
}

}  // namespace
}  // namespace velbric::maker::test

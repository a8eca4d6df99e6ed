// The layout maker's files and pictures through its window: Save and Load of the definition
// and of the IDE's switch, the picture dialog, clearing, fitting and closing with changes.
#include <QListWidget>
#include <QTimer>
#include <functional>

#include "maker_fixture.h"
#include "velbric/scrolled_content.h"
#include "velbric/test_windows.h"
#include "velbric/icons.h"
#include "velbric/maker/frmLoadPicture.h"

namespace velbric::maker::test {
namespace {

using Answer = MessageService::Answer;

// The text a save of the built-in layout leaves in a new file, built from the layout's table:
// two columns of twelve, 28 pixels apart on the servo picture and 16 on the zero picture.
std::string DefaultLayoutText() {
  std::string t = "[PICTURE]\r\nRobot=nopicture\r\nZero=nopicture\r\n";
  for (int i = 0; i < 24; ++i) {
    const int row = i % 12;
    t += "[MOTOR" + std::to_string(i) + "_PROPERTY]\r\n";
    t += "MotorNo= " + std::to_string(i) + "\r\n";
    t += "MotorGroup= " + std::to_string(i / 6) + "\r\n";
    t += "MotorLeft= " + std::string(i < 12 ? "8" : "88") + "\r\n";
    t += "MotorTop= " + std::to_string(8 + 28 * row) + "\r\n";
    t += "MotorUse=0\r\n";
    t += "MotorOpp= " + std::to_string(i) + "\r\n";
    t += "ZeroLeft= " + std::string(i < 12 ? "12" : "72") + "\r\n";
    t += "ZeroTop= " + std::to_string(12 + 16 * row) + "\r\n";
  }
  return t;
}

class MakerFiles : public MakerFixture {
 protected:
  // Opens the picture dialog with the button and runs `steps` on it while it is shown.
  void withPictureDialog(const std::function<void(FrmLoadPicture*)>& steps) {
    bool ran = false;
    QTimer::singleShot(0, main.get(), [&] {
      auto* dialog = qobject_cast<FrmLoadPicture*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      ran = true;
      steps(dialog);
      if (dialog->isVisible()) dialog->reject();
    });
    click(main->cmdLoadPic());
    EXPECT_TRUE(ran);
  }
  static void clickEntry(FrmLoadPicture* d, const QString& name) {
    const auto items = d->picFile()->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << name.toStdString();
    QListWidget* list = d->picFile();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items[0]).center());
  }
};

TEST_F(MakerFiles, SaveRightAfterStartWritesTheDefaultLayoutAndTheSwitch) {
  Start();
  click(main->cmdSave());
  EXPECT_TRUE(messages->shown.empty());
  EXPECT_EQ(ReadAll(definitionPath()), DefaultLayoutText());
  EXPECT_EQ(ReadAll(settingsPath()), "[USER_ROBOT_SET]\r\nUse=0\r\n");
  // The text begins as a reader of the format expects.
  EXPECT_EQ(ReadAll(definitionPath())
                .rfind("[PICTURE]\r\nRobot=nopicture\r\nZero=nopicture\r\n[MOTOR0_PROPERTY]\r\n"
                       "MotorNo= 0\r\nMotorGroup= 0\r\nMotorLeft= 8\r\nMotorTop= 8\r\n"
                       "MotorUse=0\r\nMotorOpp= 0\r\nZeroLeft= 12\r\nZeroTop= 12\r\n",
                       0),
            0u);
}

TEST_F(MakerFiles, StartLoadsTheSavedDefinitionSoSaveKeepsIt) {
  writePicture("front.gif", 50, 40, "BMP");  // a bitmap named .gif: decided by content
  WriteAll(definitionPath(),
           "[PICTURE]\r\nRobot=front.gif\r\n[MOTOR5_PROPERTY]\r\nMotorUse=1\r\nMotorLeft=-2\r\nMotorGroup= 3\r\n");
  WriteAll(settingsPath(), "[Port]\r\nCOMMport=2\r\n[USER_ROBOT_SET]\r\nUse=1\r\n");
  Start();
  EXPECT_TRUE(main->chkM(5)->isChecked());
  EXPECT_TRUE(main->icon(0, 5)->isVisible());
  EXPECT_EQ(main->icon(0, 5)->pos(), QPoint(-2, 8 + 5 * 28));
  EXPECT_TRUE(main->chkUse()->isChecked());
  EXPECT_EQ(main->robotPictureName(), "front.gif");
  EXPECT_EQ(main->p(0)->size(), QSize(50, 40));
  EXPECT_FALSE(main->changed());

  click(main->cmdSave());
  const auto back = ReadRobotSetting(home);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->definition.Motors[5].MotorUse);
  EXPECT_EQ(back->definition.Motors[5].MotorLeft, -2);
  EXPECT_EQ(back->definition.Motors[5].MotorGroup, 3);
  EXPECT_EQ(back->definition.RobotPicture, "front.gif");
  EXPECT_TRUE(back->use);
  EXPECT_EQ(ReadAll(settingsPath()), "[Port]\r\nCOMMport=2\r\n[USER_ROBOT_SET]\r\nUse=1\r\n");
}

TEST_F(MakerFiles, LoadWithoutAFileChangesNothing) {
  Start();
  click(main->chkM(3));
  click(main->chkUse());
  EXPECT_FALSE(main->loadRobotSetting());
  click(main->cmdLoad());
  EXPECT_TRUE(main->chkM(3)->isChecked());
  EXPECT_TRUE(main->chkUse()->isChecked());
  EXPECT_TRUE(main->changed());
  EXPECT_TRUE(messages->shown.empty());
}

TEST_F(MakerFiles, LoadFollowsTheFileAndKeepsPicturesItCannotFind) {
  writePicture("front.bmp", 90, 70);
  Start();
  // Page 0 shows a picture the next file does not name.
  main->setBackgroundPicture(0, QPixmap(QString::fromStdString(home + "/user/front.bmp")), "front.bmp");
  click(main->chkM(3));
  click(main->chkM(4));
  QTest::mouseClick(main->icon(0, 3), Qt::LeftButton, {}, QPoint(2, 2));
  QTest::mouseClick(main->icon(0, 3), Qt::LeftButton, {}, QPoint(2, 2));
  ASSERT_EQ(main->selectedMotor(), 3);

  WriteAll(definitionPath(),
           "[PICTURE]\r\nRobot=nopicture\r\nZero=missing.bmp\r\n"
           "[MOTOR3_PROPERTY]\r\nMotorUse=2\r\nMotorGroup=4\r\nMotorOpp=21\r\nMotorLeft=50\r\n"
           "[MOTOR4_PROPERTY]\r\nMotorUse=abc\r\n[MOTOR6_PROPERTY]\r\nMotorUse=-1\r\n");
  WriteAll(settingsPath(), "[USER_ROBOT_SET]\r\nUse= 7\r\n");
  click(main->cmdLoad());
  EXPECT_TRUE(main->chkM(3)->isChecked());
  EXPECT_FALSE(main->chkM(4)->isChecked());
  EXPECT_TRUE(main->chkM(6)->isChecked());
  EXPECT_EQ(main->icon(0, 3)->pos(), QPoint(50, 92));  // MotorTop missing: the built-in 92
  EXPECT_TRUE(main->chkUse()->isChecked());
  EXPECT_EQ(main->robotPictureName(), "front.bmp");
  EXPECT_FALSE(main->p(0)->picture().isNull());
  EXPECT_EQ(main->zeroPictureName(), "nopicture");
  // The selected motor stays selected and its frame shows what was loaded.
  EXPECT_EQ(main->selectedMotor(), 3);
  EXPECT_TRUE(main->frameMotor()->isVisible());
  EXPECT_EQ(main->cmbMotorGroup()->currentIndex(), 4);
  EXPECT_EQ(main->cmbOppMotor()->currentIndex(), 21);
  // Page 0 kept a picture the file does not name: that is still unsaved.
  EXPECT_TRUE(main->changed());

  // A load that takes the selected motor out of use drops the selection.
  WriteAll(definitionPath(), "[MOTOR6_PROPERTY]\r\nMotorUse=1\r\n");
  click(main->cmdLoad());
  EXPECT_EQ(main->selectedMotor(), -1);
  EXPECT_FALSE(main->frameMotor()->isVisible());

  // A file that names the picture the page shows leaves nothing unsaved; one that names a
  // missing picture for a page without one neither.
  WriteAll(definitionPath(), "[PICTURE]\r\nRobot=front.bmp\r\nZero=missing.bmp\r\n");
  click(main->cmdLoad());
  EXPECT_EQ(main->robotPictureName(), "front.bmp");
  EXPECT_FALSE(main->changed());
}

TEST_F(MakerFiles, LoadFitsTheWindowToAPictureItBrings) {
  writePicture("front.bmp", 600, 500);
  WriteAll(definitionPath(), "[PICTURE]\r\nRobot=front.bmp\r\n");
  Start();
  const QSize fitted = main->size();
  const QSize tab = main->rtab()->size();
  // New on page 0 clears the picture and gives the window its designed size back; Load brings
  // the picture back and the window fits it again, as at start.
  messages->answers = {Answer::Yes};
  click(main->cmdNew());
  ASSERT_NE(main->size(), fitted);
  click(main->cmdLoad());
  EXPECT_EQ(main->robotPictureName(), "front.bmp");
  EXPECT_EQ(main->size(), fitted);
  EXPECT_EQ(main->rtab()->size(), tab);
  const QRect area(main->p(0)->mapTo(main->rtab(), QPoint(0, 0)), main->p(0)->size());
  EXPECT_TRUE(main->rtab()->rect().contains(area));
  if (main->twipsPerPixelX() == 15 && main->twipsPerPixelY() == 15) {
    EXPECT_EQ(tab, QSize(489 + 127, 505 + 31));
  }
}

// A save that fails says so, with the file that could not be written and the system's reason,
// and keeps the changes.
TEST_F(MakerFiles, AFailedSaveIsReportedWithTheReasonAndKeepsTheChanges) {
  const struct {
    const char* name;
    std::string folderInTheWay;  // a folder made where this file belongs
    std::string fileInTheWay;    // a file made where this folder belongs
    std::string file;            // the file or folder named
    std::string reason;          // the system's reason; empty: any (the library words it)
  } cases[] = {
      {"no user folder can be made", "", home + "/user", home + "/user", ""},
      {"the definition cannot be written", definitionPath(), "", definitionPath(), "Is a directory"},
      {"the IDE's settings cannot be written", settingsPath(), "", settingsPath(), "Is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(home + "/user");
    std::filesystem::remove_all(settingsPath());
    if (!c.fileInTheWay.empty()) WriteAll(c.fileInTheWay, "in the way");
    if (!c.folderInTheWay.empty()) std::filesystem::create_directories(c.folderInTheWay);
    messages->shown.clear();
    Start();
    click(main->chkM(7));
    click(main->cmdSave());
    ASSERT_EQ(messages->shown.size(), 1u);
    const std::string said = messages->shown[0].text.toStdString();
    const std::string head = "The robot settings could not be saved.\n" + c.file + ": ";
    EXPECT_EQ(said.substr(0, head.size()), head) << said;
    EXPECT_GT(said.size(), head.size()) << said;
    if (!c.reason.empty()) {
      EXPECT_EQ(said.substr(std::min(head.size(), said.size())), c.reason) << said;
    }
    EXPECT_EQ(messages->shown[0].icon, MessageService::Icon::Critical);
    EXPECT_TRUE(main->changed());
    main->hide();
    main.reset();
  }
}

TEST_F(MakerFiles, ClosingWithChangesAsks) {
  Start();
  main->close();  // nothing changed: no question
  EXPECT_TRUE(messages->shown.empty());
  EXPECT_FALSE(main->isVisible());

  main->show();
  click(main->chkM(9));
  messages->answers = {Answer::Cancel};
  EXPECT_FALSE(main->close());
  EXPECT_TRUE(main->isVisible());
  ASSERT_EQ(messages->messageTexts(), QStringList{"The robot settings have changed. Would you like to save them?"});
  EXPECT_EQ(messages->shown[0].buttons, MessageService::Buttons::YesNoCancel);

  messages->answers = {Answer::No};
  EXPECT_TRUE(main->close());
  EXPECT_FALSE(std::filesystem::exists(definitionPath()));
  EXPECT_FALSE(std::filesystem::exists(settingsPath()));

  main->show();
  messages->answers = {Answer::Yes};
  EXPECT_TRUE(main->close());
  const auto saved = ReadRobotSetting(home);
  ASSERT_TRUE(saved);
  EXPECT_TRUE(saved->definition.Motors[9].MotorUse);
}

// While the closing's question waits, further close requests (the window manager's, a
// termination signal) belong to that closing: the window stays, and only the answer ends it.
TEST_F(MakerFiles, CloseRequestsWhileTheQuestionWaitsWaitForTheAnswer) {
  const struct {
    const char* name;
    bool byWindowManager;
    Answer answer;
  } cases[] = {{"close(), Yes", false, Answer::Yes}, {"window manager, No", true, Answer::No},
               {"window manager, Cancel", true, Answer::Cancel}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(home + "/user");
    Start();
    click(main->chkM(9));
    int questions = 0;
    bool stood = true;
    messages->shown.clear();
    messages->answers = {c.answer};
    messages->whileShown = [&] {
      stood = velbric::test::CloseRequestsAgain(main.get()) && stood;
      ++questions;
    };
    if (c.byWindowManager) velbric::test::WindowManagerCloses(main.get());
    else main->close();
    QApplication::processEvents();
    messages->whileShown = nullptr;
    EXPECT_EQ(questions, 1);
    EXPECT_TRUE(stood);
    EXPECT_EQ(main->isVisible(), c.answer == Answer::Cancel);
    EXPECT_EQ(std::filesystem::exists(definitionPath()), c.answer == Answer::Yes);
    main->hide();
    main.reset();
  }
}

TEST_F(MakerFiles, ClosingStaysOpenWhenTheSaveFails) {
  WriteAll(home + "/user", "not a folder");
  Start();
  click(main->chkM(9));
  messages->answers = {Answer::Yes};
  EXPECT_FALSE(main->close());
  EXPECT_TRUE(main->isVisible());
  EXPECT_EQ(messages->shown.size(), 2u);  // the question and the failure
  EXPECT_TRUE(main->changed());
}

// The program's own icon on its window and on its picture dialog.
TEST_F(MakerFiles, WindowAndPictureDialogShowTheProgramsIcon) {
  Start();
  const QImage own = ProjectIcon(QStringLiteral("Forvex")).pixmap(32, 32).toImage();
  ASSERT_FALSE(own.isNull());
  EXPECT_EQ(main->windowIcon().pixmap(32, 32).toImage(), own);
  withPictureDialog([&](FrmLoadPicture* d) { EXPECT_EQ(d->windowIcon().pixmap(32, 32).toImage(), own); });
}

// A picture's file name shows in the list as it is, characters of markup and all; the
// picture it names is the one taken.
TEST_F(MakerFiles, PictureNamesShowAsTheyAre) {
  const QString name = QStringLiteral("<i>robot&amp;[*].bmp");
  writePicture(name.toStdString(), 40, 30);
  Start();
  withPictureDialog([&](FrmLoadPicture* d) {
    ASSERT_EQ(d->picFile()->count(), 1);
    EXPECT_EQ(d->picFile()->item(0)->data(Qt::DisplayRole).toString(), name);
    clickEntry(d, name);
    click(d->cmdOK());
  });
  EXPECT_EQ(main->robotPictureName(), name.toStdString());
}

// A new program folder has the shipped robots' pictures in its user folder: the list offers
// them.
TEST_F(MakerFiles, NewProgramFolderOffersTheShippedPictures) {
  Start();
  withPictureDialog([&](FrmLoadPicture* d) {
    QStringList names;
    for (int i = 0; i < d->picFile()->count(); ++i) names << d->picFile()->item(i)->text();
    EXPECT_EQ(names, QStringList({"gantrel_servo.gif", "gantrel_zero.gif", "pimu_servo.gif", "pimu_zero.gif"}));
    clickEntry(d, "pimu_servo.gif");
    click(d->cmdOK());
  });
  EXPECT_EQ(main->robotPictureName(), "pimu_servo.gif");
  EXPECT_EQ(main->p(0)->size(), QSize(340, 438));
}

TEST_F(MakerFiles, PictureDialogListsPreviewsAndTakesThePicture) {
  writePicture("b_front.bmp", 600, 500);
  writePicture("a_zero.JPG", 30, 20, "JPG");
  writePicture("c_anim.gif", 20, 20, "BMP");
  writePicture(".hidden.bmp", 10, 10);
  WriteAll(home + "/user/notes.txt", "x");
  WriteAll(home + "/user/broken.bmp", "this is no picture");
  Start();
  const QPixmap before = main->p(0)->picture();

  // Cancel after a preview changes nothing.
  withPictureDialog([&](FrmLoadPicture* d) {
    EXPECT_EQ(d->windowTitle(), "Load background picture");
    QStringList names;
    for (int i = 0; i < d->picFile()->count(); ++i) names << d->picFile()->item(i)->text();
    EXPECT_EQ(names, QStringList({"a_zero.JPG", "b_front.bmp", "broken.bmp", "c_anim.gif"}));
    clickEntry(d, "b_front.bmp");
    EXPECT_EQ(d->picRobot()->size(), QSize(600, 500));
    if (main->twipsPerPixelX() == 15) {
      EXPECT_DOUBLE_EQ(d->outerWidthTwips(), 9000 + 2610);
      EXPECT_DOUBLE_EQ(d->outerHeightTwips(), 7500 + 1080);
    }
    click(d->cmdCancel());
  });
  EXPECT_EQ(main->robotPictureName(), "nopicture");
  EXPECT_TRUE(main->p(0)->picture().isNull());

  // OK gives page 0 the picture and fits the window: 9000 x 7500 twips with page 1 at its
  // designed 7455 twips.
  withPictureDialog([&](FrmLoadPicture* d) {
    clickEntry(d, "b_front.bmp");
    click(d->cmdOK());
  });
  EXPECT_EQ(main->robotPictureName(), "b_front.bmp");
  EXPECT_EQ(main->p(0)->size(), QSize(600, 500));
  EXPECT_TRUE(main->changed());
  if (main->twipsPerPixelX() == 15 && main->twipsPerPixelY() == 15) {
    EXPECT_EQ(main->rtab()->size(), QSize(489 + 127, 505 + 31));
    // Outer 12195 x 9135 twips, less the frame (120 x 510).
    EXPECT_EQ(main->size(), QSize((12195 - 120) / 15, (9135 - 510) / 15));
  }

  // A double click on page 1 takes the picture at once; an unreadable file is reported and
  // not taken.
  main->rtab()->setCurrentIndex(1);
  withPictureDialog([&](FrmLoadPicture* d) {
    clickEntry(d, "broken.bmp");
    EXPECT_EQ(messages->shown.size(), 1u);
    EXPECT_TRUE(d->pictureFileName().empty());
    click(d->cmdOK());
  });
  EXPECT_EQ(main->zeroPictureName(), "nopicture");
  withPictureDialog([&](FrmLoadPicture* d) {
    const auto items = d->picFile()->findItems("a_zero.JPG", Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    QListWidget* list = d->picFile();
    const QPoint at = list->visualItemRect(items[0]).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    EXPECT_FALSE(d->isVisible());
  });
  EXPECT_EQ(main->zeroPictureName(), "a_zero.JPG");
  EXPECT_EQ(main->p(1)->size(), QSize(30, 20));
  EXPECT_EQ(main->robotPictureName(), "b_front.bmp");
}

TEST_F(MakerFiles, PictureDialogPreviewsWhatTheArrowKeysChoose) {
  writePicture("a.bmp", 40, 30);
  writePicture("b.bmp", 50, 20);
  Start();
  withPictureDialog([&](FrmLoadPicture* d) {
    d->picFile()->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(d->pictureFileName().empty());  // the focus alone chooses nothing
    QTest::keyClick(d->picFile(), Qt::Key_Down);
    QTest::keyClick(d->picFile(), Qt::Key_Down);
    EXPECT_EQ(d->pictureFileName(), "b.bmp");
    EXPECT_EQ(d->picRobot()->size(), QSize(50, 20));
    QTest::keyClick(d, Qt::Key_Return);  // OK is the default button
    EXPECT_FALSE(d->isVisible());
  });
  EXPECT_EQ(main->robotPictureName(), "b.bmp");
}

TEST_F(MakerFiles, PictureDialogTakesNothingFromAFileGoneSinceTheListWasFilled) {
  writePicture("a.bmp", 40, 30);
  writePicture("b.bmp", 50, 20);
  Start();
  withPictureDialog([&](FrmLoadPicture* d) {
    clickEntry(d, "a.bmp");
    std::filesystem::remove(home + "/user/b.bmp");
    clickEntry(d, "b.bmp");
    EXPECT_EQ(messages->shown.size(), 1u);
    EXPECT_TRUE(d->pictureFileName().empty());
    EXPECT_TRUE(d->picRobot()->pixmap().isNull());
    click(d->cmdOK());
  });
  // Page 0 neither shows a.bmp under the name b.bmp nor anything else.
  EXPECT_EQ(main->robotPictureName(), "nopicture");
  EXPECT_TRUE(main->p(0)->picture().isNull());
  EXPECT_FALSE(main->changed());
}

TEST_F(MakerFiles, ClearingAPageKeepsTheOther) {
  writePicture("front.bmp", 600, 500);
  writePicture("zero.bmp", 700, 300);
  WriteAll(definitionPath(), "[PICTURE]\r\nRobot=front.bmp\r\nZero=zero.bmp\r\n");
  Start();
  ASSERT_EQ(main->zeroPictureName(), "zero.bmp");

  main->rtab()->setCurrentIndex(1);
  messages->answers = {Answer::No};
  click(main->cmdPicClear());
  EXPECT_EQ(messages->messageTexts(), QStringList{"Would you like to clear the background pictures?"});
  EXPECT_EQ(main->zeroPictureName(), "zero.bmp");

  messages->answers = {Answer::Yes};
  click(main->cmdPicClear());
  EXPECT_EQ(main->zeroPictureName(), "nopicture");
  EXPECT_TRUE(main->p(1)->picture().isNull());
  EXPECT_EQ(main->robotPictureName(), "front.bmp");
  if (main->twipsPerPixelX() == 15 && main->twipsPerPixelY() == 15) {
    EXPECT_EQ(main->p(1)->size(), QSize(473, 469));
    // Page 0 alone: 9000 x 7500 twips.
    EXPECT_EQ(main->rtab()->size(), QSize(489 + 127, 505 + 31));
  }
  // Clearing page 0 too brings the designed window back.
  main->rtab()->setCurrentIndex(0);
  messages->answers = {Answer::Yes};
  click(main->cmdPicClear());
  if (main->twipsPerPixelX() == 15 && main->twipsPerPixelY() == 15) {
    EXPECT_EQ(main->rtab()->size(), QSize(489, 505));
    EXPECT_EQ(main->size(), QSize(678, 544));
  }
}

TEST_F(MakerFiles, WindowsThatGrowStayOnTheScreen) {
  writePicture("wide.bmp", 560, 300);
  Start();
  const QRect free = main->screen()->availableGeometry();
  auto inside = [&](QWidget* w) { return free.contains(w->frameGeometry()); };
  // The main window close to the screen's right and bottom edges: fitting to a wider picture
  // moves it back.
  main->move(free.right() + 1 - main->frameGeometry().width() - 10, free.bottom() + 1 - main->frameGeometry().height());
  ASSERT_TRUE(inside(main.get()));
  withPictureDialog([&](FrmLoadPicture* d) {
    // The dialog too, when its preview grows it.
    d->move(free.right() + 1 - d->frameGeometry().width(), free.top());
    clickEntry(d, "wide.bmp");
    EXPECT_GT(d->width(), 651);
    EXPECT_TRUE(inside(d)) << d->frameGeometry().x() << " " << d->frameGeometry().width();
    click(d->cmdOK());
  });
  ASSERT_EQ(main->robotPictureName(), "wide.bmp");
  EXPECT_GT(main->width(), 678);
  EXPECT_TRUE(inside(main.get())) << main->frameGeometry().x() << " " << main->frameGeometry().width() << " in "
                                  << free.width();
}

TEST_F(MakerFiles, AHugePictureIsHeldWholeAndTheWindowScrollsIt) {
  Start();
  QPixmap huge(2500, 2300);
  huge.fill(Qt::white);
  main->setBackgroundPicture(0, huge, "huge.bmp");
  if (main->twipsPerPixelX() == 15 && main->twipsPerPixelY() == 15) {
    // 37500 x 34500 twips: the tab and the contents take the whole picture ...
    EXPECT_EQ(main->rtab()->size(),
              QSize(std::lround(489 + (37500 - 7095) / 15.0), std::lround(505 + (34500 - 7035) / 15.0)));
    EXPECT_EQ(main->content()->contentSize(),
              QSize(std::lround((37500 + 3195 - 120) / 15.0), std::lround((34500 + 1635 - 510) / 15.0) - 20));
  }
  // ... and the window as much of them as the screen holds.
  QApplication::processEvents();
  const QRect free = main->screen()->availableGeometry();
  EXPECT_LE(main->width(), free.width());
  EXPECT_LE(main->height(), free.height());
  EXPECT_TRUE(free.contains(main->frameGeometry()));
}

}  // namespace
}  // namespace velbric::maker::test

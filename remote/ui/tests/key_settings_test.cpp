#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "remote_fixture.h"
#include "velbric/formats.h"
#include "velbric/test_windows.h"

namespace velbric::remoteui::test {
namespace {

class KeySettings : public RemoteFixture {
 protected:
  frmSetBtn* OpenSettings() {
    QTest::mouseClick(main->cmdRemocon(), Qt::LeftButton);
    frmSetBtn* w = main->SetBtnWindow();
    EXPECT_NE(w, nullptr);
    if (w) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
    }
    return w;
  }
  // Double-clicks key n's row as the user does.
  void DoubleClickRow(frmSetBtn* w, int n) {
    QTableWidget* grid = w->Grid();
    grid->scrollToItem(grid->item(n - 1, 1));
    const QPoint at = grid->visualItemRect(grid->item(n - 1, 1)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
  }
  // Opens key n's dialog by a double-click on its row and runs `steps` in it; false when no
  // key dialog came up.
  [[nodiscard]] bool InKeyDialog(frmSetBtn* w, int n, const std::function<void(frmSet*)>& steps) {
    bool seen = false;
    const auto watch = OnModal([&](QWidget* modal) {
      auto* set = qobject_cast<frmSet*>(modal);
      if (!set) return;
      seen = true;
      steps(set);
    });
    DoubleClickRow(w, n);
    return seen;
  }
};

// Tab leaves the key grid for the next control, Shift+Tab for the one before; the arrow keys
// move between its cells; Tab goes once through every control of the window.
TEST_F(KeySettings, TabLeavesTheGridAndGoesOnceThroughTheWindow) {
  NoPort();
  ScriptedMessages messages;
  StartRemote();
  frmSetBtn* w = OpenSettings();
  ASSERT_NE(w, nullptr);
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  QTableWidget* grid = w->Grid();
  velbric::test::ExpectGridKeys(grid, 0, 1, w->optDown(0), w->cmdClose(), "Grid");
  velbric::test::ExpectGridKeys(grid, 30, 2, w->optDown(0), w->cmdClose(), "Grid, key 31");
  grid->setFocus();
  const QStringList round = velbric::test::TabRound(grid);
  EXPECT_EQ(round, QStringList({"optDown(0)", "cmdDownload", "cmdClose", "Grid"}));
  EXPECT_THAT(velbric::test::NotInTabRound(w, round), testing::IsEmpty());
  EXPECT_EQ(velbric::test::TabRound(grid, true), QStringList({"cmdClose", "cmdDownload", "optDown(0)", "Grid"}));
}

TEST_F(KeySettings, TheGridShowsTheRecordsAndTheMode) {
  NoPort();
  WriteHomeFile("plt.ini", "[BTN_03]\r\nBT_03_LABEL=Wave\r\nBT_03_FILE=/s/wave.dvf\r\nBT_03_TAG=wave hello\r\n"
                           "[Download]\r\nPC_Type=0\r\n");
  ScriptedMessages messages;
  StartRemote();
  frmSetBtn* w = OpenSettings();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Grid()->rowCount(), 32);
  EXPECT_EQ(w->Grid()->horizontalHeaderItem(3)->text(), "Tip");
  EXPECT_EQ(w->cell(3, 0), "3");
  EXPECT_EQ(w->cell(3, 1), "Wave");
  EXPECT_EQ(w->cell(3, 2), "/s/wave.dvf");
  EXPECT_EQ(w->cell(3, 3), "wave hello");
  EXPECT_EQ(w->cell(4, 1), "4");
  EXPECT_TRUE(w->optDown(1)->isChecked());
  // The mode changes when the window closes, not before.
  QTest::mouseClick(w->optDown(0), Qt::LeftButton);
  EXPECT_FALSE(main->PcControlMode());
  QTest::mouseClick(w->cmdClose(), Qt::LeftButton);
  EXPECT_TRUE(main->PcControlMode());
  EXPECT_EQ(main->SetBtnWindow(), nullptr);
  // Opened again, the window loads the mode anew.
  w = OpenSettings();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->optDown(0)->isChecked());
  EXPECT_EQ(w->cell(3, 1), "Wave");
}

TEST_F(KeySettings, DeletingAKeysSettingEmptiesItForGood) {
  NoPort();
  ScriptedMessages messages;
  StartRemote();
  frmSetBtn* w = OpenSettings();
  ASSERT_NE(w, nullptr);
  messages.answers = {MessageService::Answer::No, MessageService::Answer::Yes};
  w->Grid()->setFocus();
  w->Grid()->setCurrentCell(4, 1);
  QTest::keyClick(w->Grid(), Qt::Key_Delete);
  EXPECT_EQ(w->cell(5, 1), "5");  // No keeps it
  QTest::keyClick(w->Grid(), Qt::Key_Delete);
  ASSERT_EQ(messages.shown.size(), 3u);  // the start-up port message and two questions
  EXPECT_EQ(messages.shown[2].text, "Delete button setting ?");
  EXPECT_EQ(messages.shown[2].title, "Verify");
  EXPECT_EQ(messages.shown[2].buttons, MessageService::Buttons::YesNo);
  EXPECT_EQ(w->cell(5, 1), "");
  EXPECT_EQ(main->lblNum(5)->text(), "5");  // until Close
  QTest::mouseClick(w->cmdClose(), Qt::LeftButton);
  EXPECT_EQ(main->lblNum(5)->text(), "");
  main->close();
  main.reset();
  StartRemote();
  EXPECT_EQ(main->lblNum(5)->text(), "");
  EXPECT_EQ(main->lblNum(6)->text(), "6");
}

TEST_F(KeySettings, OneKeysDialogEditsTheRecord) {
  NoPort();
  ScriptedMessages messages;
  StartRemote();
  const std::string script = (home + "/walk.dvf").toStdString();
  ASSERT_TRUE(WriteFileAtomic(script, std::string(formats::ScriptHeader()) + "DELAY 100\r"));
  messages.files = {std::nullopt, (home + "/missing.dvf"), QString::fromStdString(script), home + "/walk"};
  frmSetBtn* w = OpenSettings();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(InKeyDialog(w, 7, [&](frmSet* set) {
    EXPECT_EQ(set->lblno()->text(), "7");
    EXPECT_TRUE(set->txtfname()->isReadOnly());
    QTest::mouseClick(set->cmdCMMD(), Qt::LeftButton);  // cancelled
    QTest::mouseClick(set->cmdCMMD(), Qt::LeftButton);  // a file that is not there
    EXPECT_EQ(set->txtfname()->text(), "");
    QTest::mouseClick(set->cmdCMMD(), Qt::LeftButton);
    EXPECT_EQ(set->txtfname()->text(), QString::fromStdString(script));
    EXPECT_EQ(messages.shown.back().filter, frmSet::kFilter);
    set->txtfname()->clear();
    QTest::mouseClick(set->cmdCMMD(), Qt::LeftButton);  // typed without the extension
    EXPECT_EQ(set->txtfname()->text(), QString::fromStdString(script));
    set->txtLabel()->setText("  Walk  ");
    set->txtTag()->setText(" go ");
    QTest::mouseClick(set->cmdOK(), Qt::LeftButton);
  }));
  EXPECT_EQ(main->RemoteButtons()[6].Label, "Walk");
  EXPECT_EQ(main->RemoteButtons()[6].File, script);
  EXPECT_EQ(main->RemoteButtons()[6].Tag, "go");
  EXPECT_EQ(w->cell(7, 1), "Walk");
  EXPECT_EQ(w->SelectedButtonRow(), 7);

  // A key of the small remote opens the same dialog; Cancel changes nothing, and the
  // browse result is dropped with it.
  bool seen = false;
  auto watch = OnModal([&](QWidget* modal) {
    auto* set = qobject_cast<frmSet*>(modal);
    ASSERT_NE(set, nullptr);
    seen = true;
    EXPECT_EQ(set->lblno()->text(), "12");
    QTest::mouseClick(set->cmdDelete(), Qt::LeftButton);
    set->txtLabel()->setText("Down");
    QTest::keyClick(set, Qt::Key_Escape);
  });
  QTest::mouseClick(w->lblbtn(12), Qt::LeftButton);
  ASSERT_TRUE(seen);
  EXPECT_EQ(main->RemoteButtons()[11].Label, "12");
  EXPECT_EQ(w->SelectedButtonRow(), 12);

  QTest::mouseClick(w->cmdClose(), Qt::LeftButton);
  EXPECT_EQ(main->lblNum(7)->text(), "Walk");
  EXPECT_EQ(main->lblNum(7)->toolTip(), "go");
}

// The script-file field, which takes no typing, looks it: it shows the window's colour
// where the fields that take typing show the text-field colour.
TEST_F(KeySettings, TheScriptFileFieldLooksReadOnly) {
  NoPort();
  ScriptedMessages messages;
  StartRemote();
  frmSetBtn* w = OpenSettings();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(InKeyDialog(w, 3, [](frmSet* set) {
    const auto inside = [](QLineEdit* field) {
      return field->grab().toImage().pixelColor(field->width() - 6, field->height() / 2);
    };
    EXPECT_TRUE(set->txtfname()->isReadOnly());
    EXPECT_EQ(inside(set->txtfname()), set->palette().color(QPalette::Window));
    EXPECT_NE(inside(set->txtfname()), inside(set->txtLabel()));
    EXPECT_EQ(inside(set->txtLabel()), inside(set->txtTag()));
    QTest::keyClick(set, Qt::Key_Escape);
  }));
}

// The remote closed (a termination request) while a key's dialog is open over the key
// settings: the settings are stored, and the windows go without pulling the dialog from
// under its caller.
// The window manager's close request (the close box openbox draws, Alt+F4) closes the window
// as its Close button does: the remote shows the new labels and takes the download mode.
TEST_F(KeySettings, EveryWayOfClosingShowsTheNewLabels) {
  for (const bool byWindowManager : {false, true}) {
    ScriptedMessages messages;
    NoPort();
    StartRemote();
    frmSetBtn* w = OpenSettings();
    ASSERT_NE(w, nullptr);
    messages.answers = {MessageService::Answer::Yes};
    w->Grid()->setFocus();
    w->Grid()->setCurrentCell(4, 1);
    QTest::keyClick(w->Grid(), Qt::Key_Delete);
    ASSERT_EQ(w->cell(5, 1), "");
    QTest::mouseClick(w->optDown(0), Qt::LeftButton);
    ASSERT_EQ(main->lblNum(5)->text(), "5");
    if (byWindowManager)
      velbric::test::WindowManagerCloses(w);
    else
      QTest::mouseClick(w->cmdClose(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(main->SetBtnWindow(), nullptr) << byWindowManager;
    EXPECT_EQ(main->lblNum(5)->text(), "") << byWindowManager;
    EXPECT_TRUE(main->PcControlMode()) << byWindowManager;
    main->close();
    main.reset();
    QFile::remove(home + "/plt.ini");
  }
}

TEST_F(KeySettings, TheRemoteClosedWhileAKeysDialogIsOpen) {
  NoPort();
  ScriptedMessages messages;
  StartRemote();
  frmSetBtn* w = OpenSettings();
  ASSERT_NE(w, nullptr);
  QTest::mouseClick(w->optDown(1), Qt::LeftButton);
  bool seen = false;
  auto watch = OnModal([&](QWidget* modal) {
    seen = true;
    main->close();
    QTest::qWait(20);  // what the event loop does next, deferred deletions included
    modal->close();    // as the application's quit closes it
  });
  DoubleClickRow(w, 6);
  ASSERT_TRUE(seen);
  QTest::qWait(20);
  EXPECT_FALSE(main->isVisible());
  EXPECT_NE(HomeFile("plt.ini").find("PC_Type=0"), std::string::npos);
}

}  // namespace
}  // namespace velbric::remoteui::test

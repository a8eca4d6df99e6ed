// Controller model selection on the real main window: every row of the profile table and
// each thing it sets, the three ways a row is applied, and the command lists.
#include <QAction>
#include <QFile>
#include <QMenu>
#include <QToolBar>

#include "build_fixture.h"
#include "velbric/paths.h"
#include "velbric/profiles.h"

namespace velbric::build::test {
namespace {

// Holds the expected state of the main window, link profile and compiler after one controller
// model is applied. The tests apply a model from stored settings, by a direct call or through its
// menu item, then ExpectRow compares all of these with the row.
struct Row {
  int conType;
  const char* item;
  const char* caption;  // English status text
  int conId, interface;
  bool debugZero;
  const char* humanoidCaption;  // nullptr: the humanoid command is disabled
  const char* humanoidTip;
  // Compared only when humanoidCaption is set, so the 0 in the other rows is not checked.
  int image;
  bool firmware;
  const char* list;  // command list file under an English user interface
};

// Rows stand in conType order, so kRows[3] is the row of model 3; keep that order when adding one.
// The list does not follow conId: row 6 has conId 3 but shares qxb1e.cmd with the conId 2 rows.
const Row kRows[] = {
    {0, "mnuQXA1P", "QX-A1 Parallel", 1, 0, true, nullptr, nullptr, 0, false, "qxa1e.cmd"},
    {1, "mnuQXA1S", "QX-A1 Serial", 1, 1, true, nullptr, nullptr, 0, false, "qxa1e.cmd"},
    {2, "mnuQXM1", "QX-M1 Serial", 1, 1, false, nullptr, nullptr, 0, false, "qxm1e.cmd"},
    {3, "mnuQXB1S", "QX-B1 Serial", 2, 1, true, nullptr, nullptr, 0, true, "qxb1e.cmd"},
    {4, "mnuQXB2", "QX-B2 Serial", 2, 1, true, "Gantrel Motor Control", "Gantrel", 60, true, "qxb1e.cmd"},
    {5, "mnuQXM2", "QX-M2 Serial", 2, 1, false, nullptr, nullptr, 0, false, "qxm2e.cmd"},
    {6, "mnuQXA2", "QX-A2 Serial", 3, 1, true, nullptr, nullptr, 0, false, "qxb1e.cmd"},
    {7, "mnuQXB1F", "QX-B1F Serial", 2, 1, true, nullptr, nullptr, 0, true, "qxb1e.cmd"},
    {8, "mnuQXB2F", "QX-B2F Serial", 2, 1, true, "Gantrel Motor Control", "Gantrel", 60, true, "qxb1e.cmd"},
    {9, "mnuQXPimu", "Pimu Serial", 2, 1, true, "Pimu Motor Control", "Pimu", 61, true, "qxb1e.cmd"},
};
const char* const kItems[] = {"mnuQXA1P", "mnuQXA1S", "mnuQXM1", "mnuQXB1S", "mnuQXB2",
                              "mnuQXM2",  "mnuQXA2",  "mnuQXB1F", "mnuQXB2F", "mnuQXPimu"};

class ProfileRows : public BuildFixture {
 protected:
  void ExpectRow(const Row& r) {
    SCOPED_TRACE(r.item);
    EXPECT_EQ(main->menuItem("mnuDebug")->isEnabled(), r.debugZero);
    EXPECT_EQ(main->menuItem("mnuZero")->isEnabled(), r.debugZero);
    // Exactly one item may be checked: for row 4 mnuQXB2 is, and the other nine must not be.
    for (const char* item : kItems) EXPECT_EQ(main->menuItem(item)->isChecked(), QString(item) == r.item) << item;
    QAction* humanoid = main->menuItem("mnuMotorControlGantrel");
    QAction* button = main->toolButton("tBar3", "gantrel");
    EXPECT_EQ(humanoid->isEnabled(), r.humanoidCaption != nullptr);
    EXPECT_EQ(button->isEnabled(), r.humanoidCaption != nullptr);
    // A row without a humanoid command leaves the earlier caption and tooltip in place, so these
    // are compared only when the command is enabled.
    if (r.humanoidCaption) {
      EXPECT_EQ(humanoid->text(), r.humanoidCaption);
      EXPECT_EQ(button->toolTip(), r.humanoidTip);
      EXPECT_EQ(button->property("Image").toInt(), r.image);
    }
    EXPECT_EQ(main->menuItem("mnuQXB1update")->isVisible(), r.firmware);
    EXPECT_EQ(status(3), r.caption);
    EXPECT_STREQ(ProfileRowFor(r.conType).name, r.caption);  // the name the command-line tools list
    EXPECT_EQ(main->link().Profile.ConType, r.conType);
    EXPECT_EQ(main->link().Profile.ConID, r.conId);
    EXPECT_EQ(main->link().Profile.Interface, r.interface);
    EXPECT_EQ(basic().Con_ID, r.conId);
    EXPECT_EQ(basic().Con_Type, r.conType);
    // The leading slash makes the whole file name match while leaving the folder open.
    EXPECT_TRUE(build->lastCommandSetPath().endsWith(QString("/") + r.list)) << build->lastCommandSetPath().toStdString();
  }
};

TEST_F(ProfileRows, EveryRowAppliedAtStartUpSetsEveryColumn) {
  for (const Row& r : kRows) {
    // The stored ConID and Interface contradict most rows on purpose. Row 1 expects 1 and 1, which
    // can come only from the table, not from the 3 and 0 stored here.
    Start(QByteArray("ConType = ") + QByteArray::number(r.conType) + "\r\nConID = 3\r\nInterface = 0\r\n");
    ExpectRow(r);
    // Each row needs a fresh start-up. The loop ends on SetUp because the framework runs its own
    // TearDown after the test body.
    TearDown();
    SetUp();
  }
}

TEST_F(ProfileRows, ClickingAModelItemAppliesItsRowOverAnyOther) {
  Start();
  // From every row to every visible row, through the menu items.
  for (const Row& from : kRows) {
    for (const Row& to : kRows) {
      // Hidden items are skipped as targets only; their models still serve as the starting state.
      if (!main->menuItem(to.item)->isVisible()) continue;
      // Called directly rather than through the menu, so hidden models can be the starting point
      // too.
      build->applyControllerModel(from.conType);
      main->menuItem(to.item)->trigger();
      ExpectRow(to);
    }
  }
}

TEST_F(ProfileRows, HiddenModelsStayHidden) {
  Start();
  for (const char* item : {"mnuQXA1P", "mnuQXM1", "mnuQXM2", "mnuQXA2"}) {
    // Applying a model must not reveal its item. mnuQXA1P and mnuQXM2 are tested with their own
    // model selected, the other two with model 5.
    build->applyControllerModel(QString(item) == "mnuQXA1P" ? 0 : 5);
    EXPECT_FALSE(main->menuItem(item)->isVisible()) << item;
  }
}

TEST_F(ProfileRows, StoredModelOutsideTheTableSelectsQxB1Serial) {
  // One value above the last row, 9, and one below the first. Both fall back to row 3, whose ConID
  // 2 and Interface 1 also replace the stored 1 and 0.
  for (const char* stored : {"12", "-1"}) {
    Start(QByteArray("ConType = ") + stored + "\r\nConID = 1\r\nInterface = 0\r\n");
    ExpectRow(kRows[3]);
    TearDown();
    SetUp();
  }
}

TEST_F(ProfileRows, QxA1ParallelFromTheSettingsChecksNoVisibleItem) {
  // The stored Interface 1 must give way to the row's 0.
  Start("ConType = 0\r\nConID = 2\r\nInterface = 1\r\n");
  EXPECT_EQ(main->link().Profile.Interface, 0);
  EXPECT_EQ(status(3), "QX-A1 Parallel");
  for (const char* item : kItems)
    if (main->menuItem(item)->isVisible()) {
      EXPECT_FALSE(main->menuItem(item)->isChecked()) << item;
    }
}

TEST_F(ProfileRows, LeavingPimuKeepsItsCaptionAndTooltip) {
  Start("ConType = 9\r\n");
  main->menuItem("mnuQXB1S")->trigger();
  EXPECT_FALSE(main->menuItem("mnuMotorControlGantrel")->isEnabled());
  EXPECT_FALSE(main->toolButton("tBar3", "gantrel")->isEnabled());
  EXPECT_EQ(main->menuItem("mnuMotorControlGantrel")->text(), "Pimu Motor Control");
  EXPECT_EQ(main->toolButton("tBar3", "gantrel")->toolTip(), "Pimu");
}

TEST_F(ProfileRows, KoreanInterfaceLoadsTheKoreanList) {
  // Set before Start, because the list is chosen when the model is applied during start-up.
  SetUiLanguageOverride(UiLanguage::Korean);
  Start("ConType = 5\r\n");
  EXPECT_TRUE(build->lastCommandSetPath().endsWith("/qxm2.cmd")) << build->lastCommandSetPath().toStdString();
  EXPECT_TRUE(build->lastCommandSet().contains(QString::fromUtf8("동작")));  // MOVE
  for (UiLanguage other : {UiLanguage::English, UiLanguage::Japanese, UiLanguage::Chinese}) {
    SetUiLanguageOverride(other);
    // The model is applied again so that the list is chosen anew for the changed language.
    build->applyControllerModel(5);
    EXPECT_TRUE(build->lastCommandSetPath().endsWith("/qxm2e.cmd")) << int(other);
  }
}

TEST_F(ProfileRows, ListInTheProgramFolderIsReadItemByItem) {
  // Covers the parsing rules in one text: commas and line ends separate items, blanks and quotes
  // are stripped, empty items are dropped and letters become upper case, leaving three words.
  WriteFile(Home() + "/qxb1e.cmd", "move , Delay \r\n\r\n\"servo\",,  \r\n");
  Start("ConType = 3\r\n");
  // The full path is compared, not just its end, to show that the program folder's copy wins over
  // the shipped one.
  EXPECT_EQ(build->lastCommandSetPath(), Home() + "/qxb1e.cmd");
  EXPECT_EQ(build->lastCommandSet(), QStringList({"MOVE", "DELAY", "SERVO"}));
  QFile::remove(Home() + "/qxb1e.cmd");
}

TEST_F(ProfileRows, MissingListKeepsTheListBefore) {
  Start("ConType = 3\r\n");
  // Path and items are copied first, so the later comparison is with the state before the failed
  // load.
  const QString before = build->lastCommandSetPath();
  const QStringList items = build->lastCommandSet();
  // An empty resources folder in the program folder hides the shipped lists.
  ASSERT_TRUE(QDir().mkpath(Home() + "/resources"));
  build->LoadCommandSet("nothing.cmd");
  EXPECT_EQ(build->lastCommandSetPath(), before);
  EXPECT_EQ(build->lastCommandSet(), items);
  QDir(Home() + "/resources").removeRecursively();
}

// The shipped lists name only keywords of the compiler, in the language of their file.
TEST_F(ProfileRows, ShippedListsHoldTheCompilersKeywords) {
  Start();
  for (const char* stem : {"qxa1", "qxm1", "qxb1", "qxm2"}) {
    for (bool korean : {true, false}) {
      const QString name = QString(stem) + (korean ? ".cmd" : "e.cmd");
      SCOPED_TRACE(name.toStdString());
      build->LoadCommandSet(name);
      // Must stop here on failure: a failed load keeps the previous list, and the checks below
      // would then test the wrong file.
      ASSERT_TRUE(build->lastCommandSetPath().endsWith("/" + name));
      EXPECT_GE(build->lastCommandSet().size(), 138);
      for (const QString& w : build->lastCommandSet()) {
        // This call has to come first, as it leaves the matched keyword in KorCmd and EngCmd for
        // the comparison that follows. A negative result means the word is no keyword.
        ASSERT_GE(basic().IsCommand(w.toStdU16String()), 0) << w.toStdString();
        EXPECT_EQ(QString::fromStdU16String(korean ? basic().KorCmd : basic().EngCmd), w);
      }
      // ACTION only where a humanoid model uses the list.
      if (!korean) {
        EXPECT_EQ(build->lastCommandSet().contains("ACTION"), QString(stem) == "qxb1");
      }
    }
  }
}

}  // namespace
}  // namespace velbric::build::test

/*
 * Checks the navigator pane against real files written to the test's folder. Most tests point the
 * pane at a folder with setDirPath, then read back its File1 tree: which rows appear, what each
 * column says and how wide it is. Others go through the pane's items to open a document or move
 * the caret, or go through the main window's menu and check that the list follows. The expected
 * rows depend on files existing before the folder is listed, so files are written first.
 */
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QScrollBar>
#include <QListWidget>
#include <QStyle>
#include <QTreeWidget>

#include "docs_fixture.h"

using namespace velbric;
using velbric::test::WriteAll;

namespace {

class NavigatorTest : public velbric::test::DocsFixture {
 protected:
  // Collects the names in column 0 and sorts them, so expectations don't depend on the tree's own
  // order. The sort is case-sensitive, which puts "B.BAS" before "a.bas".
  QStringList listed() const {
    QStringList names;
    FrmNav* nav = docs->navigator();
    for (int i = 0; i < nav->File1->topLevelItemCount(); ++i) names << nav->File1->topLevelItem(i)->text(0);
    names.sort();
    return names;
  }
};

TEST_F(NavigatorTest, ListsProgramAndScriptFilesOrEveryFile) {
  // The mixed-case extensions check that case doesn't matter in the match; "notes.txt" and "x"
  // should appear only when every file is listed.
  for (const char* name : {"a.bas", "B.BAS", "c.Dvf", ".BAS", "notes.txt", "x", ".hidden.bas"})
    WriteAll(path(QLatin1String(name)), "END");
  // A folder with a program file's extension must not turn up among the files.
  ASSERT_TRUE(QDir().mkpath(path("sub.bas")));
  FrmNav* nav = docs->navigator();
  nav->setDirPath(dir);
  EXPECT_EQ(docs->navigatorFolder(), QDir::cleanPath(dir));
  // Names starting with a dot are hidden files here and never listed.
  EXPECT_EQ(listed(), (QStringList{"B.BAS", "a.bas", "c.Dvf"}));
  const QTreeWidgetItem* first = nav->File1->topLevelItem(0);
  // The size in bytes: each file holds just "END".
  EXPECT_EQ(first->text(1), QStringLiteral("3"));
  EXPECT_FALSE(first->text(2).isEmpty());
  EXPECT_EQ(first->data(0, Qt::UserRole).toString(), QDir::cleanPath(dir) + "/" + first->text(0));

  main->menuItem("mnuAllFileList")->trigger();  // checks it and lists again
  EXPECT_EQ(listed(), (QStringList{"B.BAS", "a.bas", "c.Dvf", "notes.txt", "x"}));
  main->menuItem("mnuAllFileList")->trigger();
  EXPECT_EQ(listed().size(), 3);

  // An empty folder gives an empty list; the folder box lists the subfolders.
  nav->setDirPath(path("sub.bas"));
  EXPECT_TRUE(listed().isEmpty());
  nav->setDirPath(dir);
  EXPECT_FALSE(nav->Dir1->findItems(QStringLiteral("sub.bas"), Qt::MatchExactly).isEmpty());
}

TEST_F(NavigatorTest, AFileThatVanishesWhileListingIsSkipped) {
  for (const char* name : {"a.bas", "b.bas", "c.bas"}) WriteAll(path(QLatin1String(name)), "END");
  FrmNav* nav = docs->navigator();
  // The hook deletes b.bas when it is called with that path, in the middle of the listing, so the
  // file was there when setDirPath began.
  nav->beforeMeasure = [this](const QString& p) {
    if (QFileInfo(p).fileName() == QLatin1String("b.bas")) QFile::remove(p);
  };
  nav->setDirPath(dir);
  nav->beforeMeasure = nullptr;
  EXPECT_EQ(listed(), (QStringList{"a.bas", "c.bas"}));
}

TEST_F(NavigatorTest, DoubleClickOpensTheFileUnlessItWasDeleted) {
  WriteAll(path("walk.bas"), "END");
  WriteAll(path("gone.bas"), "END");
  FrmNav* nav = docs->navigator();
  nav->setDirPath(dir);
  QTreeWidgetItem* walk = nav->File1->findItems(QStringLiteral("walk.bas"), Qt::MatchExactly).value(0);
  QTreeWidgetItem* gone = nav->File1->findItems(QStringLiteral("gone.bas"), Qt::MatchExactly).value(0);
  ASSERT_TRUE(walk && gone);
  // Deleted after the listing, so its row is still in the tree and points at a file that no longer
  // exists.
  QFile::remove(path("gone.bas"));
  nav->openFileItem(gone);
  // One document is open from the start; the deleted file adds none, and no message appears.
  EXPECT_EQ(docs->openSlots().size(), 1);
  EXPECT_TRUE(messages->shown.empty());
  nav->openFileItem(walk);
  ASSERT_EQ(docs->openSlots().size(), 2);
  EXPECT_EQ(active()->fileName, QDir::cleanPath(dir) + "/walk.bas");
}

TEST_F(NavigatorTest, SaveAsStartsInTheNavigatorsFolderAndRefreshesItsList) {
  FrmNav* nav = docs->navigator();
  nav->setDirPath(dir);
  EXPECT_TRUE(listed().isEmpty());
  type("END");
  // The scripted answer to the save dialog has to be in place before the command is triggered.
  messages->files = {path("saved.bas")};
  main->menuItem("saveas")->trigger();
  EXPECT_EQ(listed(), QStringList{"saved.bas"});
}

TEST_F(NavigatorTest, LabelLineOutsideTheActiveDocumentDoesNothing) {
  FrmNav* nav = docs->navigator();
  active()->rt->setText(QStringLiteral("A\r\nB"));
  active()->rt->PlaceCaret(1, 1);
  nav->addLabel(QStringLiteral("FAR"), 3);
  nav->addLabel(QStringLiteral("NEAR"), 1);
  nav->gotoLabelItem(nav->Label1->topLevelItem(0));
  EXPECT_EQ(active()->rt->GetSelectionRange(true).EndLineNo, 1);
  nav->gotoLabelItem(nav->Label1->topLevelItem(1));
  EXPECT_EQ(active()->rt->GetSelectionRange(true).EndLineNo, 0);
}

// Each column of the file list is as wide as what it shows: long names that begin alike
// ("big..." and "big2...") are told apart, sizes and dates are whole; a list whose texts fit
// the remembered widths keeps them.
TEST_F(NavigatorTest, FileColumnsFitWhatTheyShow) {
  FrmNav* nav = docs->navigator();
  NavPaneLayout l;
  l.FileWidth = l.SizeWidth = l.DateWidth = 1000;
  l.LabelWidth = l.LineWidth = 1000;
  nav->applyLayout(l);
  // Read back from the widget, since the column's width need not be the number given in the
  // layout.
  const int stored = nav->File1->columnWidth(0);
  ASSERT_TRUE(QDir().mkpath(path("short")));
  WriteAll(path("short/a.bas"), "END");
  nav->setDirPath(path("short"));
  EXPECT_EQ(nav->File1->columnWidth(0), stored);

  ASSERT_TRUE(QDir().mkpath(path("long")));
  const QString names[] = {"big_walking_program_one.bas", "big2_walking_program_two.bas"};
  for (const QString& name : names) WriteAll(path("long/" + name), QByteArray(29800, 'x'));
  nav->setDirPath(path("long"));
  QTreeWidget* list = nav->File1;
  ASSERT_EQ(list->topLevelItemCount(), 2);
  const QFontMetrics fm(list->font());
  for (int i = 0; i < 2; ++i) {
    const QTreeWidgetItem* item = list->topLevelItem(i);
    // The name column also needs room for the row's icon; the size and date columns below need
    // only their text and the 4-pixel margin.
    EXPECT_GE(list->columnWidth(0), fm.horizontalAdvance(item->text(0)) + list->style()->pixelMetric(QStyle::PM_SmallIconSize) + 4)
        << item->text(0).toStdString();
    for (int c = 1; c <= 2; ++c)
      EXPECT_GE(list->columnWidth(c), fm.horizontalAdvance(item->text(c)) + 4) << item->text(c).toStdString();
  }
}

// The five widths all differ, so two fields swapped on the way in or out would show up.
TEST_F(NavigatorTest, LayoutRoundTrip) {
  FrmNav* nav = docs->navigator();
  NavPaneLayout l;
  l.FileWidth = 1500;
  l.SizeWidth = 900;
  l.DateWidth = 1200;
  l.LabelWidth = 1800;
  l.LineWidth = 600;
  nav->applyLayout(l);
  const DocumentHost::NavigatorLayout back = docs->navigatorLayout();
  EXPECT_EQ(back.fileWidth, 1500);
  EXPECT_EQ(back.sizeWidth, 900);
  EXPECT_EQ(back.dateWidth, 1200);
  EXPECT_EQ(back.labelWidth, 1800);
  EXPECT_EQ(back.lineWidth, 600);
}

}  // namespace

// Started at the default size in a folder of programs, the Files pane shows its list whole:
// no column, the date on the right least of all, runs past the pane's edge.
TEST_F(NavigatorTest, TheFilesPaneShowsItsColumnsWholeAtTheDefaultSize) {
  WriteAll(path("walk.bas"), "END");
  const QString ini = qEnvironmentVariable("VELBRIC_HOME") + "/kvx2.ini";
  // Has to be written before StartMain, so that the starting window finds its folder in the
  // settings.
  WriteAll(ini, "[Path]\r\nJobDIR=" + dir.toUtf8() + "\r\n");
  const QString cwd = QDir::currentPath();
  StartMain();
  // A fatal assertion inside StartMain returns only from that function, so the test has to stop
  // itself.
  if (HasFatalFailure()) return;
  QApplication::processEvents();
  QTreeWidget* list = docs->navigator()->File1;
  ASSERT_TRUE(list->isVisible());
  ASSERT_EQ(list->topLevelItemCount(), 1);
  const QHeaderView* header = list->header();
  // Column 2 is the last one, so its position plus its size is the right edge of the whole list.
  EXPECT_LE(header->sectionPosition(2) + header->sectionSize(2), list->viewport()->width());
  EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
  QFile::remove(ini);
  // Puts back the process-wide working folder for the tests that run afterwards.
  QDir::setCurrent(cwd);
}
